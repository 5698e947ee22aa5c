// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QString>
#include <QTime>

class QWidget;

// What ties a note to the machine beyond its two services: the clock, modal message boxes,
// starting another copy of the program and ending the process. Tests pass a fake.
class NoteHost
{
public:
    enum class Answer { Yes, No };

    virtual ~NoteHost() = default;

    // The title of the note's own messages: the program's name.
    static QString messageTitle();
    // The directory that holds the program's executable.
    virtual QString programDirectory() const = 0;
    virtual QDate currentDate() const = 0;
    virtual QTime currentTime() const = 0;
    // An information box with an OK button; returns when the user has closed it.
    virtual void information(QWidget *parent, const QString &title, const QString &text) = 0;
    // A question with Yes (the default) and No, and no icon.
    virtual Answer question(QWidget *parent, const QString &title, const QString &text) = 0;
    // An error the user must know of; returns when the user has closed it.
    virtual void warning(QWidget *parent, const QString &title, const QString &text) = 0;
    // Starts another copy of the program, without arguments and without waiting for it.
    virtual bool startCopy(QString *error) = 0;
    // Tells the user that a copy could not be started, with the error startCopy gave.
    void copyNotStarted(QWidget *parent, const QString &error);
    // Ends this process at once with the status given.
    [[noreturn]] virtual void endProcess(int status) = 0;
};
