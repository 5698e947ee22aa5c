// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// The rename dialog: edits the title of its note. It is made anew for every showing and deletes
// itself when it closes, so it keeps nothing between showings.
//
// The note's rename command is one line:
//     frmInput::showFor(this, Label1, [this](QWidget *w) { m_settings.ApplyCaptions(w); });
// It returns when the dialog has closed; the dialog has then given the focus back to the note's
// control that held it (the text area), so the caller does nothing more.
class frmInput : public QDialog
{
    Q_OBJECT
public:
    // Puts the caption texts in place of the dialog's caption ids (SettingsService::ApplyCaptions).
    using Captions = std::function<void(QWidget *dialog)>;

    // Shows the dialog modally for note, whose title is shown by title, and returns when it has
    // closed. OK puts the new title in title; Cancel, Esc and the close button leave it.
    static void showFor(QWidget *note, QLabel *title, const Captions &captions);

    // Builds and loads the dialog, not yet shown; showFor shows it and waits, tests open() it.
    frmInput(QWidget *note, QLabel *title, const Captions &captions);

    void cmdOK_Click();
    void cmdCancel_Click();

    // Every way of closing ends here: the note gets the keyboard back.
    void done(int result) override;

private:
    void createControls();
    void loadTitle();

public:
    // Fixed controls, each also its objectName; in tab order.
    QLineEdit *InputText = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QLabel *Label = nullptr;

private:
    QLabel *m_title;
    QPointer<QWidget> m_returnFocus;
};
