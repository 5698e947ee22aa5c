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
#ifdef Q_OS_LINUX
    // Starts the program at path with no arguments, never through a shell, in a session of its
    // own, with the signals that end a note held back until the note can handle them. 0 with
    // its process id, or the error number.
    static int spawn(const QString &path, qint64 *pid);
#endif

private:
    std::function<void()> m_beforeExit;
};
