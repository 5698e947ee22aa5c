// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoteFiles.h"

#include "savednotes/NoteRecord.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace NoteFiles {

namespace {

// Turns note titles into file names and back, reads outside files into note text or a reason for
// refusing them, and writes notes into a folder under numbered names. baseName and titleOf must
// stay opposites, or a title would change on its way through the disk. Folder works from an open
// directory descriptor and remembers between calls which numbers it has used, which files it found
// and which of them already stand for a note, so one object serves one pass of writes. A failure
// comes back as text, or as false with errno set.
const QString Suffix = QStringLiteral(".txt");
// File systems take 255 bytes in a name; the rest is left for " (N).txt".
constexpr qsizetype MaxBaseBytes = 200;
// A UTF-8 text of MaxText UTF-16 code units takes at most three bytes each.
constexpr qsizetype MaxFileBytes = NoteRecord::MaxText * 3;

// Matches numbers from 2 up without leading zeros, the ones fileName writes: " (2)" and " (10)"
// match, " (1)" and " (02)" belong to the title.
const QRegularExpression &twinMark()
{
    static const QRegularExpression mark(QStringLiteral(" \\(([2-9]|[1-9][0-9]+)\\)$"));
    return mark;
}

bool mustEscape(char32_t c)
{
    if (c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029)
        return true;
    // strchr looks at the low byte alone, so U+012F would pass for '/' (0x2F) without the test
    // against 0x80.
    return std::strchr("/\\%<>:\"|?*", int(c)) != nullptr && c < 0x80;
}

QString escaped(char32_t c)
{
    QString out;
    const QByteArray bytes = QString::fromUcs4(&c, 1).toUtf8();
    // One %XX per UTF-8 byte: U+2028 gives "%E2%80%A8". The cast keeps bytes from 0x80 up from
    // turning negative where char is signed.
    for (const char b : bytes)
        out += QStringLiteral("%%1").arg(quint8(b), 2, 16, QLatin1Char('0')).toUpper();
    return out;
}

int hexValue(QChar c)
{
    // Either case is taken, so a name with "%2f" reads back like one with "%2F".
    const int v = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
    return c.unicode() < 0x80 ? v : -1;
}

} // namespace

QString baseName(const QString &title)
{
    const QList<uint> chars = title.toUcs4();
    QStringList parts; // one entry per character, escaped or not, so a cut never splits one
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const char32_t c = chars.at(i);
        const bool first = i == 0;
        // A leading dash reads as an option to other programs, a leading dot hides the file.
        const bool edge = first && (c == '-' || c == '.' || c == ' ');
        // For example, "-a/b" becomes "%2Da%2Fb".
        parts << (edge || mustEscape(c) ? escaped(c) : QString::fromUcs4(&c, 1));
    }
    // A title that ends like a twin's mark keeps its own bracket.
    if (twinMark().match(title).hasMatch()) {
        const qsizetype open = title.lastIndexOf(QLatin1Char('('));
        // open counts UTF-16 units but parts has one entry per character, so the index is counted
        // again in characters. "Plan (2)" becomes "Plan %282)", which twinMark no longer matches.
        const qsizetype at = title.left(open).toUcs4().size();
        parts[at] = escaped(U'(');
    }
    // Without this the file would be called ".txt", a hidden name that filesIn passes over.
    if (parts.isEmpty())
        parts << escaped(U' '); // no title: read back, a lone space is none again
    QString name;
    qsizetype bytes = 0;
    for (const QString &part : std::as_const(parts)) {
        bytes += part.toUtf8().size();
        // Stops before the part that would not fit, so an escape sequence is kept whole or dropped
        // whole.
        if (bytes > MaxBaseBytes)
            break;
        name += part;
    }
    return name;
}

QString fileName(const QString &base, int n)
{
    // All three values go in with one arg call: with chained calls, a "%2F" in base would be taken
    // for a place marker.
    return n <= 1 ? base + Suffix
                  : QStringLiteral("%1 (%2)%3").arg(base, QString::number(n), Suffix);
}

QString titleOf(const QString &fileName)
{
    QString name = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.endsWith(Suffix, Qt::CaseInsensitive))
        name.chop(Suffix.size());
    // Must come before the decoding: "Plan %282) (3)" loses only " (3)" here, and its "(2)"
    // appears afterwards as part of the title.
    name.remove(twinMark());
    // %XX sequences are bytes of UTF-8; anything else stands for itself.
    QByteArray bytes;
    // Start of the stretch not copied yet. In "a%2Fb" the sequence at 1 copies "a", adds the byte
    // 0x2F and moves plain to 4, leaving "b" for the end.
    qsizetype plain = 0;
    for (qsizetype i = 0; i + 2 < name.size(); ++i) {
        if (name.at(i) != QLatin1Char('%') || hexValue(name.at(i + 1)) < 0
            || hexValue(name.at(i + 2)) < 0)
            continue;
        bytes += name.mid(plain, i - plain).toUtf8();
        bytes += char(hexValue(name.at(i + 1)) * 16 + hexValue(name.at(i + 2)));
        i += 2;
        plain = i + 1;
    }
    // Decoded only once all bytes are together, as one character may span several sequences:
    // "%C3%A9" is a single é.
    bytes += name.mid(plain).toUtf8();
    // As a title reads back from a saved note.
    return NoteRecord::trimSpaces(QString::fromUtf8(bytes));
}

QString noteTitle(const QString &fileName, bool *cut)
{
    QString title = titleOf(fileName);
    const bool longer = title.size() > NoteRecord::TitleWidth;
    if (cut)
        *cut = longer;
    if (longer) {
        qsizetype at = NoteRecord::TitleWidth;
        // With the first half of a surrogate pair in the last place, the cut falls one unit
        // earlier, at 29.
        if (title.at(at - 1).isHighSurrogate())
            --at;
        // Trimmed again because the cut can leave a space at the end.
        title = NoteRecord::trimSpaces(title.left(at));
    }
    return title;
}

Contents decode(const QByteArray &bytes)
{
    if (bytes.size() > MaxFileBytes)
        return { {}, QStringLiteral("it is larger than a note can hold") };
    // NUL is valid UTF-8, so the decoder would let it through.
    if (bytes.contains('\0'))
        return { {}, QStringLiteral("it holds a NUL byte") };
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // The conversion runs when the result is assigned to a QString, so the error can be asked for
    // only after that.
    if (utf8.hasError())
        return { {}, QStringLiteral("it is not UTF-8 text") };
    // The byte limit alone is not enough: 2 MiB of ASCII is under its 3 MiB, yet makes twice the
    // units MaxText allows.
    if (text.size() > NoteRecord::MaxText)
        return { {}, QStringLiteral("it is larger than a note can hold") };
    return { text, {} };
}

namespace {

// Reads up to one byte more than a note file may hold; false, with errno set, when it failed.
bool readAll(int fd, QByteArray *bytes)
{
    char buffer[65536];
    // The size is checked between reads, so the last one may go past the limit by up to a buffer.
    // That is enough for decode to refuse the text, and endless input still stops.
    while (bytes->size() <= MaxFileBytes) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        bytes->append(buffer, got);
    }
    return true;
}

Contents readAll(int fd)
{
    QByteArray bytes;
    if (!readAll(fd, &bytes))
        return { {}, QString::fromLocal8Bit(std::strerror(errno)) };
    return decode(bytes);
}

} // namespace

Bytes readBytes(const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    // Not blocking on a pipe's other end: only plain files are read.
    const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return { {}, 0, 0, 0, 0, QString::fromLocal8Bit(std::strerror(errno)) };
    struct stat info;
    Bytes out;
    // Asked of the open descriptor, not the path, so the file checked is the one read even if the
    // name changes hands. The read comes last in the chain and runs only when each check before it
    // has passed.
    if (::fstat(fd, &info) != 0)
        out.refusal = QString::fromLocal8Bit(std::strerror(errno));
    else if (S_ISDIR(info.st_mode))
        out.refusal = QStringLiteral("it is a folder");
    else if (!S_ISREG(info.st_mode))
        out.refusal = QStringLiteral("it is not a plain file");
    else if (info.st_size > MaxFileBytes)
        out.refusal = QStringLiteral("it is larger than a note can hold");
    else if (!readAll(fd, &out.bytes))
        out.refusal = QString::fromLocal8Bit(std::strerror(errno));
    if (out.refusal.isEmpty()) {
        out.size = info.st_size;
        // Widened before multiplying, so a 32-bit time_t cannot overflow. The times were taken
        // before the read, so they do not cover a write made during it.
        out.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        out.inode = qint64(info.st_ino);
        out.changed = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    }
    ::close(fd);
    return out;
}

Contents read(const QString &path)
{
    const Bytes file = readBytes(path);
    Contents contents = file.refusal.isEmpty() ? decode(file.bytes) : Contents { {}, file.refusal };
    // Saved as it is, a note with no text would be a record of its title alone, which reads
    // back as a note of an older version.
    if (contents.refusal.isEmpty() && contents.text.isEmpty())
        contents.refusal = QStringLiteral("it is empty");
    return contents;
}

Contents readStandardInput()
{
    return readAll(STDIN_FILENO);
}

Folder::Folder(int dirFd)
    : m_dirFd(dirFd)
{
}

Written Folder::write(const QString &base, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    QByteArray temp;
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < 100; ++tries) {
        // The leading dot and ".part" keep a temporary file left by a crash out of both filesIn
        // and listNames.
        temp = ".plinnet-" + QByteArray::number(QRandomGenerator::global()->generate(), 36)
            + ".part";
        fd = ::openat(
            m_dirFd, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Only a name already in use is worth another random try; any other error would come
        // again.
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return { {}, QString::fromLocal8Bit(std::strerror(errno)) };
    // Takes the error as a value because close and unlinkat may overwrite errno before the message
    // is made.
    const auto failed = [&](int error) {
        if (fd >= 0)
            ::close(fd);
        ::unlinkat(m_dirFd, temp.constData(), 0);
        return Written { {}, QString::fromLocal8Bit(std::strerror(error)) };
    };
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t put = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return failed(errno);
        // write may take fewer bytes than offered, so the loop goes on from where it stopped.
        done += put;
    }
    // The data must reach the disk before the file gets its name, or a crash could leave a note's
    // name on an incomplete file.
    if (::fsync(fd) != 0)
        return failed(errno);
    const int closed = ::close(fd);
    // Cleared before the result is looked at, so that failed does not close the same number twice;
    // it may belong to another file by then.
    fd = -1;
    if (closed != 0)
        return failed(errno);

    // The whole file takes its name only if nothing has it yet: renaming without replacing,
    // else (a file system that cannot) a second link, which never replaces either.
    int &n = m_nextNumber[base];
    // n refers to the entry in m_nextNumber, so its progress is kept. With "a.txt" and "a (2).txt"
    // there, the first write takes 3 and leaves 4 for the next. A new entry is 0 and is raised to
    // 1.
    for (n = qMax(n, 1); n < 1000000; ++n) {
        ++m_namesTried;
        const QString name = fileName(base, n);
        const QByteArray target = QFile::encodeName(name);
        int rc
            = ::renameat2(m_dirFd, temp.constData(), m_dirFd, target.constData(), RENAME_NOREPLACE);
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
            // An EEXIST from here reaches the test below just like one from the rename, and moves
            // on to the next number.
            rc = ::linkat(m_dirFd, temp.constData(), m_dirFd, target.constData(), 0);
            if (rc == 0)
                ::unlinkat(m_dirFd, temp.constData(), 0);
        }
        if (rc == 0) {
            ++n;
            return { name, {} };
        }
        if (errno != EEXIST)
            return failed(errno);
    }
    return failed(EEXIST);
}

Written Folder::writeOnce(const QString &base, const QString &text)
{
    // Listed once, before this call writes anything, so files that writeOnce itself adds later are
    // not matched against later notes.
    if (!m_listed)
        listNames();
    const QByteArray bytes = text.toUtf8();
    for (const Twin &twin : m_found.value(base)) {
        // With two equal notes and "a.txt" holding their text, the first claims it; the second
        // finds it taken and is written as "a (2).txt".
        if (!m_taken.contains(twin.name) && holds(twin.name, bytes)) {
            m_taken.insert(twin.name);
            return { twin.name, {}, true };
        }
    }
    return write(base, text);
}

void Folder::listNames()
{
    // Set before anything can fail, so a folder that cannot be listed is not tried again for every
    // note.
    m_listed = true;
    // Opens the folder anew because closedir closes the descriptor it was given, and m_dirFd must
    // stay open.
    const int fd = ::openat(m_dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return; // nothing found: every note is written anew
    }
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!name.endsWith(Suffix))
            continue;
        QString base = name.chopped(Suffix.size());
        int n = 1;
        // A base never ends like a twin's mark (baseName sees to that), so this is the twin's.
        const QRegularExpressionMatch mark = twinMark().match(base);
        if (mark.hasMatch()) {
            // "Plan (3).txt" is filed under "Plan" with number 3.
            n = mark.captured(1).toInt();
            base.chop(mark.capturedLength());
        }
        m_found[base].append({ n, name });
    }
    ::closedir(dir);
    // readdir promises no order; sorted, the lowest-numbered match is claimed first.
    for (QList<Twin> &twins : m_found)
        std::sort(
            twins.begin(), twins.end(), [](const Twin &a, const Twin &b) { return a.n < b.n; });
}

bool Folder::holds(const QString &name, const QByteArray &bytes) const
{
    const int fd = ::openat(m_dirFd, QFile::encodeName(name).constData(),
        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    // Comparing sizes first spares reading files that cannot match.
    bool same = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == bytes.size();
    // One byte more than it should hold tells a file that grew meanwhile.
    QByteArray found(bytes.size() + 1, Qt::Uninitialized);
    qsizetype got = 0;
    while (same && got < found.size()) {
        const ssize_t n = ::read(fd, found.data() + got, size_t(found.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    // Only the bytes read are compared, as the spare one may be uninitialized. A read that failed
    // early leaves got short and counts as different.
    return same && got == bytes.size() && QByteArrayView(found).first(got) == bytes;
}

bool Folder::stampInOrder(const QStringList &names)
{
    // Read once, so that all the steps are counted back from the same second.
    const std::time_t now = std::time(nullptr);
    bool all = true;
    int error = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).isEmpty())
            continue;
        struct timespec times[2];
        times[0].tv_sec = 0;
        times[0].tv_nsec = UTIME_OMIT; // the access time stays
        // Three names get now - 4, now - 2 and now. The index counts empty names too, which leaves
        // their gap in the times.
        times[1].tv_sec = now - std::time_t(names.size() - 1 - i) * StampStep;
        times[1].tv_nsec = 0;
        if (::utimensat(
                m_dirFd, QFile::encodeName(names.at(i)).constData(), times, AT_SYMLINK_NOFOLLOW)
            != 0) {
            all = false;
            // Kept aside because later calls may change errno; with several failures the last one
            // is reported.
            error = errno;
        }
    }
    if (!all)
        errno = error;
    return all;
}

namespace {

// A file with the time it is sorted by, which for a link is that of the file it leads to.
struct Found
{
    FolderFile file;
    struct timespec modified;
};

// The file a link in the folder leads to, when it is a plain file inside the folder (realFolder,
// links resolved); why it is left out otherwise, or nothing for a link to a folder.
std::optional<QString> linkTarget(
    const QString &link, const QString &realFolder, QString *target, struct stat *info)
{
    char resolved[PATH_MAX];
    if (!::realpath(QFile::encodeName(link).constData(), resolved) || ::stat(resolved, info) != 0)
        return QStringLiteral("it is a link to nothing");
    *target = QFile::decodeName(resolved);
    // The slash keeps "/notes-old/a.txt" from passing as inside "/notes".
    if (!target->startsWith(realFolder + QLatin1Char('/')))
        return QStringLiteral("it is a link that leads out of the folder");
    // An empty reason, unlike none at all, tells filesIn to leave the entry out without listing it
    // in leftOut.
    if (!S_ISREG(info->st_mode))
        return QString();
    return std::nullopt;
}

} // namespace

FolderFiles filesIn(const QString &folder)
{
    FolderFiles out;
    char resolved[PATH_MAX];
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir || !::realpath(QFile::encodeName(folder).constData(), resolved)) {
        // The message is made before closedir, which may change errno.
        out.error = QString::fromLocal8Bit(std::strerror(errno));
        if (dir)
            ::closedir(dir);
        return out;
    }
    const QString realFolder = QFile::decodeName(resolved);
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    QList<Found> found;
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name.startsWith(QLatin1Char('.')) || !name.endsWith(Suffix, Qt::CaseInsensitive))
            continue;
        struct stat info;
        // Looks at the entry itself, so a link shows as a link and goes through linkTarget.
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone meanwhile
        Found f { { prefix + name, prefix + name }, info.st_mtim };
        if (S_ISLNK(info.st_mode)) {
            const std::optional<QString> why
                = linkTarget(f.file.path, realFolder, &f.file.readFrom, &info);
            if (why && !why->isEmpty())
                out.leftOut.append({ f.file.path, *why });
            if (why)
                continue;
            f.modified = info.st_mtim;
        } else if (!S_ISREG(info.st_mode)) {
            continue;
        }
        // For a link, info was refilled by linkTarget, so these values describe the file that will
        // be read.
        f.file.size = info.st_size;
        f.file.modified = qint64(f.modified.tv_sec) * 1000000000 + f.modified.tv_nsec;
        f.file.inode = qint64(info.st_ino);
        f.file.changed = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
        found.append(f);
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        if (a.modified.tv_sec != b.modified.tv_sec)
            return a.modified.tv_sec < b.modified.tv_sec;
        if (a.modified.tv_nsec != b.modified.tv_nsec)
            return a.modified.tv_nsec < b.modified.tv_nsec;
        // Names are unique in a folder, so equal times still give the same order on every run.
        return a.file.path < b.file.path;
    });
    for (const Found &f : std::as_const(found))
        out.files.append(f.file);
    return out;
}

bool makeFolder(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    // Each missing folder from the top down, so that none is ever made open to others.
    qsizetype at = clean.startsWith(QLatin1Char('/')) ? 1 : 0;
    // For "/a/b" this makes "/a", then "/a/b": at goes 1, 3, 5 and stops past the length of 4.
    while (at <= clean.size()) {
        qsizetype end = clean.indexOf(QLatin1Char('/'), at);
        if (end < 0)
            end = clean.size();
        const QByteArray folder = QFile::encodeName(clean.left(end));
        struct stat st
        {
        };
        // mkdir can fail with something other than EEXIST on a folder that is there, for example
        // on a read-only file system, so stat has the last word.
        if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST
            && (::stat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode)))
            return false;
        at = end + 1;
    }
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(clean).constData(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode)) {
        // EEXIST passes the loop for a plain file too, which is caught here; a stat that succeeded
        // sets no errno, so it is set by hand.
        errno = ENOTDIR;
        return false;
    }
    return true;
}

} // namespace NoteFiles
