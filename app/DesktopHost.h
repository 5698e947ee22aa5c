// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "note/NoteHost.h"

#include <functional>

// The note's host on a real desktop.
class DesktopHost : public NoteHost
{
public:
    // beforeExit runs just before the process ends, to close the store cleanly.
    explicit DesktopHost(std::function<void()> beforeExit = {});

    QString programDirectory() const override;
    QDate currentDate() const override;
    QTime currentTime() const override;
    void information(QWidget *parent, const QString &title, const QString &text) override;
    Answer question(QWidget *parent, const QString &title, const QString &text) override;
    void warning(QWidget *parent, const QString &title, const QString &text) override;
    bool startCopy(QString *error) override;
    [[noreturn]] void endProcess(int status) override;

    // The file a new copy is started from: the program's directory and its fixed name.
    static QString copyPath(const QString &programDirectory);

private:
    std::function<void()> m_beforeExit;
};
