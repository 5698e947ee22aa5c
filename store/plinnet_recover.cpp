// SPDX-License-Identifier: GPL-3.0-or-later
// plinnet-recover DAMAGED OUT: reads back every record that survives anywhere in the SQLite
// database DAMAGED (with its journal, where one lies beside it) into a new database OUT, through
// SQLite's recovery extension. Rows of tables the damaged schema still names land in those
// tables; rows whose table cannot be told land in OUT's lost_and_found table, with their row id
// and the page they were found on. DAMAGED is never written: the extension reads a copy taken
// beside OUT, removed at the end. Exits 0 when OUT holds all that could be read back.
//
// The damaged file's schema is not trusted: the extension is built to run its statements through
// plinnet_recovery_exec below (cmake/RecoverHelper.cmake), which makes each table and index that
// schema defines with ForeignSchema, and refuses the rest.
#include "sqlite3.h"
#include "sqlite3recover.h"
#include "store/ForeignSchema.h"
#include "store/StoreFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char LostAndFound[] = "lost_and_found";
constexpr int HeaderSize = 100;

bool fail(const std::string &what)
{
    std::fprintf(stderr, "plinnet-recover: %s\n", what.c_str());
    return false;
}

bool failErrno(const std::string &what)
{
    return fail(what + ": " + std::strerror(errno));
}

// Copies from into a new file to; false when from cannot be read (absent: *missing is set).
bool copyFile(const std::string &from, const std::string &to, bool *missing = nullptr)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        if (missing)
            *missing = errno == ENOENT;
        return missing && *missing ? false : failErrno("cannot read " + from);
    }
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        ::close(in);
        return failErrno("cannot create " + to);
    }
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0 || failErrno("cannot read " + from);
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno != EINTR)
                ok = failErrno("cannot write " + to);
            done += w > 0 ? w : 0;
        }
        if (!ok)
            break;
    }
    ::close(in);
    return ::close(out) == 0 && ok;
}

// The extension puts a sound header in place of a damaged one while it reads, but keeps the
// journal-mode bytes and the free-list fields as they were. Bad journal-mode bytes make SQLite
// refuse the file; after random bytes, the free list points at pages that hold notes, which
// would then be skipped as free. So a damaged header gets sound values for those fields first.
bool mendHeader(const std::string &path, bool hasJournal)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return failErrno("cannot open " + path);
    unsigned char header[HeaderSize] = {};
    const bool whole = ::pread(fd, header, sizeof header, 0) == ssize_t(sizeof header);
    bool ok = true;
    if (whole) {
        const unsigned char mode = hasJournal ? 2 : 1;
        const bool modesBad
            = (header[18] != 1 && header[18] != 2) || (header[19] != 1 && header[19] != 2);
        if (modesBad) {
            const unsigned char modes[2] = { mode, mode };
            ok = ::pwrite(fd, modes, 2, 18) == 2;
        }
        if (ok && std::memcmp(header, "SQLite format 3", 16) != 0) {
            const unsigned char none[8] = {};
            ok = ::pwrite(fd, none, sizeof none, 32) == ssize_t(sizeof none);
        }
    }
    ::close(fd);
    return ok || failErrno("cannot mend the header of " + path);
}

void removeDatabase(const std::string &path)
{
    ::unlink(path.c_str());
    for (const char *suffix : StoreFiles::AnyJournal)
        ::unlink((path + suffix).c_str());
}

bool recover(const std::string &input, const std::string &out)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(input.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const std::string error = sqlite3_errmsg(db);
        sqlite3_close(db);
        return fail("cannot open " + input + ": " + error);
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_recover *r = sqlite3_recover_init(db, "main", out.c_str());
    if (!r) {
        sqlite3_close(db);
        return fail("out of memory");
    }
    sqlite3_recover_config(r, SQLITE_RECOVER_LOST_AND_FOUND, const_cast<char *>(LostAndFound));
    sqlite3_recover_run(r);
    const std::string error = sqlite3_recover_errmsg(r) ? sqlite3_recover_errmsg(r) : "";
    const int rc = sqlite3_recover_finish(r);
    sqlite3_close(db);
    return rc == SQLITE_OK || fail("cannot read " + input + " back: " + error);
}

// Whether sql is a definition taken from the damaged file's schema, which the extension keeps in
// its own "recovery" database while it works.
bool isDamagedFilesSchema(sqlite3 *db, const char *sql)
{
    if (!sqlite3_db_filename(db, "recovery"))
        return false;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM recovery.schema WHERE sql = ?1", -1, &stmt, nullptr)
        != SQLITE_OK)
        return false;
    sqlite3_bind_text(stmt, 1, sql, -1, SQLITE_STATIC);
    const bool found = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    return found;
}

bool startsWith(const char *text, const char *prefix)
{
    return sqlite3_strnicmp(text, prefix, int(std::strlen(prefix))) == 0;
}

} // namespace

// Every statement the recovery extension runs. Its own go through as they are; a definition from
// the damaged schema is made alone by ForeignSchema, and a virtual table's, which the extension
// would write straight into the output's schema, not at all (the store has none). A refusal is
// the plain error with which the extension skips that one definition and goes on.
extern "C" int plinnet_recovery_exec(sqlite3 *db, const char *sql,
    int (*callback)(void *, int, char **, char **), void *argument, char **error)
{
    const bool foreign = isDamagedFilesSchema(db, sql);
    if (!foreign && !startsWith(sql, "INSERT INTO sqlite_schema VALUES('table'"))
        return sqlite3_exec(db, sql, callback, argument, error);
    if (error)
        *error = nullptr;
    return foreign && ForeignSchema::create(db, sql) == SQLITE_OK ? SQLITE_OK : SQLITE_ERROR;
}

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: plinnet-recover DAMAGED OUT\n");
        return 2;
    }
    // What is read back is the user's notes: every file made here is theirs alone.
    ::umask(077);
    const std::string damaged = argv[1];
    const std::string out = argv[2];
    // OUT is made here, empty, so that an existing file is never written over.
    const int made
        = ::open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (made < 0) {
        failErrno("cannot create " + out);
        return 1;
    }
    ::close(made);

    const std::string input = out + "-input";
    removeDatabase(input);
    bool noJournal = false;
    bool ok = copyFile(damaged, input);
    const bool hasJournal
        = ok && copyFile(damaged + StoreFiles::Wal, input + StoreFiles::Wal, &noJournal);
    ok = ok && (hasJournal || noJournal) && mendHeader(input, hasJournal) && recover(input, out);
    removeDatabase(input);
    if (!ok) {
        removeDatabase(out);
        return 1;
    }
    return 0;
}
