// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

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

struct Contents
{
    QString text;
    QString refusal; // why the file cannot become a note; empty when it can
};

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

    // How many names were tried in all, taken or found taken.
    qint64 namesTried() const { return m_namesTried; }

private:
    int m_dirFd;
    QHash<QString, int> m_nextNumber;
    qint64 m_namesTried = 0;
};

// Makes the folder path and whatever is missing above it, each new folder the user's alone; a
// folder already there stays as it is. False, with errno set, when one cannot be made.
bool makeFolder(const QString &path);

} // namespace NoteFiles
