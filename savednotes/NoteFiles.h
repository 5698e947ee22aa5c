// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>

// Saved notes as plain text files, one UTF-8 file per note named after its title, for a sync
// folder, version control or an editor.
//
// A title becomes a file name with every character that cannot stand in one (on this system or
// on the others a sync folder reaches) written as %XX, the bytes of its UTF-8 form: '/', '\',
// '%', control characters and line separators, the characters Windows forbids, and a leading
// dash, dot or space. A title that ends like a twin's " (2)" has its bracket
// written so too. Reading a file name back undoes all of it, so titles come back as they were.
namespace NoteFiles {

// The name a note titled title is written under, without ".txt" or a twin's " (N)".
QString baseName(const QString &title);
// The file name for the n-th note that wants base in one folder: base.txt, then "base (2).txt"...
QString fileName(const QString &base, int n);
// The title a file of that name (its last part, ".txt" or not) brings in.
QString titleOf(const QString &fileName);
// titleOf cut to what a saved note keeps (a whole character last); *cut says whether it was.
QString noteTitle(const QString &fileName, bool *cut = nullptr);

struct Contents
{
    QString text;
    QString refusal; // why the file cannot become a note; empty when it can
};

// A plain file's bytes, up to one more than a note file may hold, and its size, modification
// time (nanoseconds since 1970), inode number and status-change time as it was read.
struct Bytes
{
    QByteArray bytes;
    qint64 size = 0;
    qint64 modified = 0;
    qint64 inode = 0;
    qint64 changed = 0; // nanoseconds since 1970: any write or rename moves it, nobody sets it
    QString refusal; // why it was not read; empty when it was
};
Bytes readBytes(const QString &path);

// Reads a file that is to become a note: UTF-8 with no NUL byte, no longer than a note takes,
// and not empty (a saved note's record holds some text after its title).
Contents read(const QString &path);
// The same for standard input, read to its end.
Contents readStandardInput();
// The same checks for bytes that came some other way.
Contents decode(const QByteArray &bytes);

struct Written
{
    QString name; // the file name taken in the folder; empty when nothing was written
    QString error;
    bool unchanged = false; // name held the text already, and was left as it was
};

// A folder that notes are written into, private to the user like the store: files only the user
// can read, in the folder as it is.
class Folder
{
public:
    // dirFd: the folder, open; it stays the caller's.
    explicit Folder(int dirFd);

    // Writes text as fileName(base, n) for the first n whose name is free. The file appears
    // whole or not at all, and no file already there is replaced. Notes that share a base take
    // their numbers in one pass: the names this folder found taken are not tried again.
    Written write(const QString &base, const QString &text);

    // The same, unless a file of base's names that the folder held already (base.txt or a
    // twin, "base (2).txt"...) holds text, byte for byte: that file is then left as it is, and
    // Written::unchanged. Each file found so stands for one note only, so a second note of the
    // same title and text gets a file of its own.
    Written writeOnce(const QString &base, const QString &text);

    // Sets the modification times of the files named, in that order: the first the oldest,
    // StampStep seconds apart, the last at the present second. Whole seconds, and more than
    // one, so that file systems that keep coarse times (FAT keeps two seconds) and the tools
    // that copy the files keep the order. An empty name keeps its place in the order. False,
    // with errno set, when a file's time could not be set; the others are set all the same.
    bool stampInOrder(const QStringList &names);
    static constexpr int StampStep = 2;

    // How many names were tried in all, taken or found taken.
    qint64 namesTried() const { return m_namesTried; }

private:
    struct Twin
    {
        int n;
        QString name;
    };
    void listNames();
    bool holds(const QString &name, const QByteArray &bytes) const;

    int m_dirFd;
    QHash<QString, int> m_nextNumber;
    qint64 m_namesTried = 0;
    bool m_listed = false;
    QHash<QString, QList<Twin>> m_found; // the note files the folder held, by base
    QSet<QString> m_taken; // those found to hold a note of this pass
};

struct FolderFile
{
    QString path; // as it is named in the folder: the note's title comes from it
    QString readFrom; // the file to read: path, or the file in the folder a link leads to
    qint64 size = 0; // of the file read, as the folder was listed
    qint64 modified = 0; // the same file's modification time, in nanoseconds since 1970
    qint64 inode = 0; // the same file's inode number
    qint64 changed = 0; // and its status-change time, in nanoseconds since 1970
};

struct FolderFiles
{
    QList<FolderFile> files;
    // Links that lead out of the folder or to nothing: their paths, and why.
    QList<std::pair<QString, QString>> leftOut;
    QString error; // why the folder could not be read; empty when it could
};

// The note files of a folder, to import: the .txt files in it (the name's case aside), oldest
// first by their modification times, then by their names. Not its sub-folders, its hidden files
// or any other name; a link is followed only to a file inside the folder.
FolderFiles filesIn(const QString &folder);

// Makes the folder path and whatever is missing above it, each new folder the user's alone; a
// folder already there stays as it is. False, with errno set, when one cannot be made.
bool makeFolder(const QString &path);

} // namespace NoteFiles
