// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoteStart.h"

#include "app/SystemEnd.h"
#include "platform/Spawn.h"

#include <QByteArray>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace NoteStart {

namespace {

// "3" (the socket alone) or "3:4" (the socket and the text).
constexpr char VariableName[] = "PLINNET_STARTED_BY";
constexpr int ShownFd = 3;
constexpr int TextFd = 4;

// What the note writes: one of these, then (after CannotShow) why, then its end.
constexpr char Shown = 'S';
constexpr char CannotShow = 'F';
// Why a note cannot show is a line or two.
constexpr qsizetype MaxWhy = 4096;

int s_shownFd = -1;

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QByteArray readAll(int fd)
{
    QByteArray bytes;
    struct stat st
    {
    };
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        bytes.reserve(qsizetype(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return bytes;
        bytes.append(buffer, n);
    }
}

// The command may have gone (ended by Ctrl+C meanwhile): the note carries on all the same, and no
// SIGPIPE ends it.
void tellAndClose(const QByteArray &words)
{
    if (s_shownFd < 0)
        return;
    qsizetype done = 0;
    while (done < words.size()) {
        const ssize_t n = ::send(
            s_shownFd, words.constData() + done, size_t(words.size() - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    ::close(s_shownFd);
    s_shownFd = -1;
}

qint64 monotonicMs()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Waits until fd can be read or the deadline passes; false at the deadline.
bool readable(int fd, qint64 deadline)
{
    for (;;) {
        const qint64 left = deadline - monotonicMs();
        if (left <= 0)
            return false;
        pollfd p { fd, POLLIN, 0 };
        const int n = ::poll(&p, 1, int(left));
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return true; // the read that follows says what is wrong
    }
}

Outcome notShown(bool ended, const QString &why)
{
    Outcome o;
    o.ended = ended;
    o.whyNot = QStringLiteral("no note could be shown: %1").arg(why);
    return o;
}

// What the started note said on the socket, until its end or the deadline.
Outcome heard(int fd, qint64 pid, qint64 deadline)
{
    const auto stillStarting = [pid] {
        Outcome o;
        o.whyNot = QStringLiteral("the note (process %1) has not shown its window within %2 "
                                  "seconds; it may still show.")
                       .arg(pid)
                       .arg(ShowLimitSeconds);
        return o;
    };
    char first = 0;
    ssize_t n = -1;
    do {
        if (!readable(fd, deadline))
            return stillStarting();
        n = ::read(fd, &first, 1);
    } while (n < 0 && errno == EINTR);
    if (n == 1 && first == Shown) {
        Outcome o;
        o.shown = true;
        return o;
    }
    if (n == 1 && first == CannotShow) {
        QByteArray why;
        char buffer[512];
        while (why.size() < MaxWhy && readable(fd, deadline)) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            why.append(buffer, got);
        }
        return notShown(true, QString::fromUtf8(why).simplified());
    }
    return notShown(true, QStringLiteral("the note ended before its window showed."));
}

#ifdef Q_OS_LINUX
// The text in a memory file of its own, read from its start: no pipe for the command to wait on
// while the note is not reading yet, and nothing on the command line for `ps` to show.
int textFile(const QString &text, int *error)
{
    const int fd = ::memfd_create("plinnet-text", MFD_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    if (!writeAll(fd, text.toUtf8()) || ::lseek(fd, 0, SEEK_SET) != 0) {
        *error = errno;
        ::close(fd);
        return -1;
    }
    return fd;
}
#endif

} // namespace

Outcome startAndWait(const QString &program, const QString *text)
{
#ifdef Q_OS_LINUX
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return notShown(false, errorText(errno));
    Spawn::Given given;
    given.quiet = true;
    given.descriptors.append({ pair[1], ShownFd });
    QByteArray variable = QByteArray(VariableName) + '=' + QByteArray::number(ShownFd);
    int textFd = -1;
    if (text) {
        int error = 0;
        textFd = textFile(*text, &error);
        if (textFd < 0) {
            ::close(pair[0]);
            ::close(pair[1]);
            return notShown(false, errorText(error));
        }
        given.descriptors.append({ textFd, TextFd });
        variable += ':' + QByteArray::number(TextFd);
    }
    given.environment = variable;

    qint64 pid = 0;
    const int error = Spawn::start(program, {}, Spawn::EndingSignals::Held, given, &pid);
    ::close(pair[1]);
    if (textFd >= 0)
        ::close(textFd);
    if (error != 0) {
        ::close(pair[0]);
        return notShown(
            true, QStringLiteral("%1 could not be started: %2").arg(program, errorText(error)));
    }
    // From here on the note goes its own way: Ctrl+C ends the wait, and the command, as any.
    SystemEnd::letSignalsBe();
    const Outcome o = heard(pair[0], pid, monotonicMs() + qint64(ShowLimitSeconds) * 1000);
    ::close(pair[0]);
    return o;
#else
    Q_UNUSED(program);
    Q_UNUSED(text);
    return notShown(
        false, QStringLiteral("a note is started from the command line on Linux only."));
#endif
}

std::optional<QString> takeHandedOver()
{
    const char *value = std::getenv(VariableName);
    if (!value)
        return std::nullopt;
    const QByteArray fds(value);
    ::unsetenv(VariableName);
    const int colon = int(fds.indexOf(':'));
    bool ok = false;
    const int shown = (colon < 0 ? fds : fds.left(colon)).toInt(&ok);
    // Only what the command handed over: a variable left in the environment by something else
    // names no socket here.
    struct stat st
    {
    };
    if (ok && shown == ShownFd && ::fstat(shown, &st) == 0 && S_ISSOCK(st.st_mode)) {
        ::fcntl(shown, F_SETFD, FD_CLOEXEC);
        s_shownFd = shown;
    }
    if (colon < 0)
        return std::nullopt;
    const int textFd = fds.mid(colon + 1).toInt(&ok);
    if (!ok || textFd != TextFd || s_shownFd < 0 || ::fstat(textFd, &st) != 0
        || !S_ISREG(st.st_mode))
        return std::nullopt;
    const QByteArray bytes = readAll(textFd);
    ::close(textFd);
    return QString::fromUtf8(bytes);
}

bool commandWaits()
{
    return s_shownFd >= 0;
}

void tellShown()
{
    tellAndClose(QByteArray(1, Shown));
}

void tellCannotShow(const QString &why)
{
    tellAndClose(CannotShow + why.toUtf8().left(MaxWhy));
}

} // namespace NoteStart
