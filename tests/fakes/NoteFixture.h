// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FakeNoteHost.h"
#include "FakeNoteStore.h"
#include "FakeSettingsService.h"
#include "FakeTrayService.h"

#include "note/Palette.h"
#include "note/frmMain.h"
#include "savednotes/ColorCycle.h"
#include "savednotes/Preferences.h"

#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>

#include <memory>

// A note window on fake services, started the way a note process starts it: the colour taken
// from the cycle first, then the start-up sequence.
struct NoteFixture
{
    FakeSettingsService settings;
    FakeNoteStore store;
    FakeTrayService tray;
    FakeNoteHost host;
    std::unique_ptr<frmMain> form = std::make_unique<frmMain>(settings, store, tray, host);

    void startUp()
    {
        form->startUp(ColorCycle::take(store, Preferences::autocolor(settings), Palette::Count));
    }

    // The window's fixed controls, found by name as any user of the window finds them.
    template <typename T> T *control(const char *name) const
    {
        T *c = form->findChild<T *>(QLatin1String(name));
        Q_ASSERT_X(c, name, "no such control");
        return c;
    }
    QLabel *title() const { return control<QLabel>("Label1"); }
    QPlainTextEdit *text() const { return control<QPlainTextEdit>("txtWord"); }
    QMenu *noteMenu() const { return control<QMenu>("pmnuTray"); }
    QMenu *savedNotes() const { return control<QMenu>("mnuRecent"); }
};
