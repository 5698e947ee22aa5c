// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "note/NoteHost.h"

#include <QStringList>

#include <functional>

#include <stdexcept>

// A host with a fixed clock that records message boxes, copies started and the process's end.
class FakeNoteHost : public NoteHost
{
public:
    struct Ended : std::runtime_error
    {
        explicit Ended(int s)
            : std::runtime_error("process ended")
            , status(s)
        {
        }
        int status;
    };

    QString programDirectory() const override { return directory; }
    QDate currentDate() const override
    {
        clockReads << QStringLiteral("date");
        return date;
    }
    QTime currentTime() const override
    {
        clockReads << QStringLiteral("time");
        return time;
    }
    void information(QWidget *, const QString &title, const QString &text) override
    {
        record(title, text);
    }
    Answer question(QWidget *, const QString &title, const QString &text) override
    {
        record(title, text);
        return answer;
    }
    void warning(QWidget *, const QString &title, const QString &text) override
    {
        record(title, text);
    }
    bool startCopy(QString *error) override
    {
        ++copiesStarted;
        if (!startSucceeds && error)
            *error = QStringLiteral("/nowhere/plinnet does not exist.");
        return startSucceeds;
    }
    // Throws, so that a test sees the end without the test process ending.
    [[noreturn]] void endProcess(int status) override { throw Ended(status); }

    void record(const QString &title, const QString &text)
    {
        messages << title + QStringLiteral(": ") + text;
        if (onMessage)
            onMessage();
    }

    QString directory = QStringLiteral("/opt/plinnet");
    // Runs while a message box would be open.
    std::function<void()> onMessage;
    QDate date { 2003, 1, 27 };
    QTime time { 21, 5 };
    mutable QStringList clockReads;
    QStringList messages;
    Answer answer = Answer::Yes;
    int copiesStarted = 0;
    bool startSucceeds = true;
};
