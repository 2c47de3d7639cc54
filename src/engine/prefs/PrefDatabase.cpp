/*
 * Wraps a SQLite connection around a single table of typed keys. open accepts a file only after an
 * integrity and a layout check, switches it to WAL and prepares the two write statements; load
 * then fills a PrefTable, and write sends its dirty entries back in one transaction. Failure codes
 * are sorted by classify into damage and trouble that may pass. check and copy use short-lived
 * connections of their own, and copyStore serves both backing up and restoring.
 */
#include "engine/prefs/PrefDatabase.h"

#include "engine/core/Log.h"
#include "engine/prefs/PrefTable.h"

#include <sqlite3.h>

#include <string_view>
#include <system_error>

namespace engine {
namespace {

using Status = PrefDatabase::Status;

// fval is ANY rather than REAL: a REAL column keeps whole numbers as integers on disk,
// which would bring -0 back as 0. ANY in a STRICT table stores the double as it is.
constexpr const char* CreateTableSql =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
    "ival INTEGER, fval ANY, sval TEXT) STRICT, WITHOUT ROWID";
constexpr const char* SelectSql = "SELECT key, type, ival, fval, sval FROM prefs";
constexpr const char* UpsertSql =
    "INSERT INTO prefs (key, type, ival, fval, sval) VALUES (?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, ival = excluded.ival, "
    "fval = excluded.fval, sval = excluded.sval";
constexpr const char* DeleteSql = "DELETE FROM prefs WHERE key = ?1";

// Owns a prepared statement for one-off queries.
class Statement {
public:
    // sqlite3_prepare_v2 leaves stmt_ null on failure, and finalizing null does nothing, so the
    // destructor needs no test. Callers look at ok before they step.
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK; }
    int prepareCode() const { return rc_; }
    int step() { return sqlite3_step(stmt_); }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

// A connection closed on every path out of a function.
struct Connection {
    sqlite3* db = nullptr;
    // SQLite usually hands out a handle even when opening fails, so it has to be closed then too;
    // closing null is harmless.
    ~Connection() { sqlite3_close_v2(db); }
};

// Extended codes keep the primary code in the low byte: 267 (SQLITE_CORRUPT_VTAB) & 0xff is 11,
// SQLITE_CORRUPT, hence Damaged. Other codes, such as SQLITE_BUSY, give Unavailable, so a store is
// not given up over a passing problem.
Status classify(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ? Status::Damaged : Status::Unavailable;
}

// Must run before another call on the connection, because sqlite3_errmsg describes the most recent
// one. Without a handle, only the general text for the code is available.
std::string describe(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (const int err = db ? sqlite3_system_errno(db) : 0; err != 0)
        text += " (" + std::generic_category().message(err) + ")";
    return text;
}

// The text is fetched before its length, since asking for text may convert the value and change
// the byte count. The view lasts only until the statement is stepped, reset or finalized, so
// whoever keeps the text must copy it.
std::string_view columnText(sqlite3_stmt* stmt, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    return text ? std::string_view(text, size_t(sqlite3_column_bytes(stmt, col))) : std::string_view();
}

Status quickCheck(sqlite3* db, std::string& reason) {
    Statement check(db, "PRAGMA quick_check");
    const int rc = check.ok() ? check.step() : check.prepareCode();
    if (rc != SQLITE_ROW) {
        reason = describe(db, rc);
        return classify(rc);
    }
    const std::string_view verdict = columnText(check.get(), 0);
    if (verdict == "ok") return Status::Ok;
    // The report can run to many lines; one line of it says enough for the log.
    std::string first(verdict.substr(0, 200));
    if (first.rfind("*** in database main ***\n", 0) == 0) first.erase(0, 25);
    for (char& c : first)
        if (c == '\n') c = ' ';
    reason = "integrity check failed: " + first;
    return Status::Damaged;
}

// Ok with hasTable false: an empty database, ready for our table.
Status checkSchema(sqlite3* db, std::string& reason, bool& hasTable) {
    hasTable = false;
    bool hasOther = false;
    Statement objects(db, "SELECT type, name FROM sqlite_schema");
    int rc = objects.ok() ? objects.step() : objects.prepareCode();
    for (; rc == SQLITE_ROW; rc = objects.step()) {
        // Other objects matter only when the prefs table is absent: the file then holds something
        // else, and our table must not be added to it.
        if (columnText(objects.get(), 0) == "table" && columnText(objects.get(), 1) == "prefs")
            hasTable = true;
        else
            hasOther = true;
    }
    if (rc != SQLITE_DONE) {
        reason = describe(db, rc);
        return classify(rc);
    }
    if (!hasTable) {
        if (!hasOther) return Status::Ok;
        reason = "it holds no preference table";
        return Status::Damaged;
    }
    // Preparing the query is enough to prove that the five columns exist; no row is read. A
    // missing column gives SQLITE_ERROR, which counts as damage here although classify would call
    // it unavailable.
    Statement select(db, SelectSql);
    if (!select.ok()) {
        const int rc2 = select.prepareCode();
        reason = "its preference table has the wrong layout: " + describe(db, rc2);
        return (rc2 & 0xff) == SQLITE_ERROR ? Status::Damaged : classify(rc2);
    }
    return Status::Ok;
}

// Rows go through PrefTable::loadClean, which leaves entries with unsaved changes alone. Rows read
// before an error stay in the table, so false can mean a partly filled one.
bool loadRows(sqlite3* db, PrefTable& table, std::string& error) {
    Statement select(db, SelectSql);
    int rc = select.ok() ? select.step() : select.prepareCode();
    for (; rc == SQLITE_ROW; rc = select.step()) {
        sqlite3_stmt* row = select.get();
        if (sqlite3_column_type(row, 0) == SQLITE_NULL) continue;
        const std::string_view key = columnText(row, 0);
        switch (sqlite3_column_int(row, 1)) {
        case int(Prefs::Type::Int):
            table.loadClean(key, Prefs::Type::Int, sqlite3_column_int(row, 2), 0.0f, {});
            break;
        case int(Prefs::Type::Float):
            // Stored from float, so the double converts back exactly.
            table.loadClean(key, Prefs::Type::Float, 0, float(sqlite3_column_double(row, 3)), {});
            break;
        case int(Prefs::Type::String):
            table.loadClean(key, Prefs::Type::String, 0, 0.0f, columnText(row, 4));
            break;
        default:
            log::warn("prefs", "key \"" + std::string(key) + "\" has unknown type " +
                                   std::to_string(sqlite3_column_int(row, 1)) + " in the store; ignored");
        }
    }
    if (rc == SQLITE_DONE) return true;
    error = describe(db, rc);
    return false;
}

// Single self-contained file: no WAL beside it, so it can be checked and copied alone.
bool copyStore(sqlite3* from, const std::filesystem::path& dest, std::string& error) {
    std::error_code ec;
    std::filesystem::remove(dest, ec);
    Connection out;
    int rc = sqlite3_open_v2(dest.c_str(), &out.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        error = describe(out.db, rc);
        return false;
    }
    sqlite3_backup* backup = sqlite3_backup_init(out.db, "main", from, "main");
    if (!backup) {
        error = describe(out.db, sqlite3_errcode(out.db));
        return false;
    }
    // -1 copies all pages in one step, so SQLITE_DONE is the one successful result. The finish
    // call comes before the test because the backup object must be released on failure as well.
    rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        error = describe(out.db, rc);
        return false;
    }
    Statement mode(out.db, "PRAGMA journal_mode = DELETE");
    rc = mode.ok() ? mode.step() : mode.prepareCode();
    if (rc != SQLITE_ROW) {
        error = describe(out.db, rc);
        return false;
    }
    if (quickCheck(out.db, error) != Status::Ok) {
        error = "the copy does not check out: " + error;
        return false;
    }
    return true;
}

void bindKey(sqlite3_stmt* stmt, const std::string& key) {
    sqlite3_bind_text(stmt, 1, key.data(), int(key.size()), SQLITE_STATIC);
}

// Returns the step's code, SQLITE_DONE on success; deleting a key that was never stored succeeds
// too. Text is bound without copying, so the entry must stay unchanged until the step is over.
int writeEntry(sqlite3_stmt* upsert, sqlite3_stmt* erase, const PrefEntry& e) {
    sqlite3_stmt* stmt = e.live ? upsert : erase;
    bindKey(stmt, e.key);
    if (e.live) {
        sqlite3_bind_int(stmt, 2, int(e.type));
        // Resetting a statement keeps its bindings, so the value columns are nulled first;
        // otherwise an int written after a string would carry that string in sval.
        sqlite3_bind_null(stmt, 3);
        sqlite3_bind_null(stmt, 4);
        sqlite3_bind_null(stmt, 5);
        switch (e.type) {
        case Prefs::Type::Int: sqlite3_bind_int(stmt, 3, e.i); break;
        case Prefs::Type::Float: sqlite3_bind_double(stmt, 4, double(e.f)); break;
        case Prefs::Type::String: sqlite3_bind_text(stmt, 5, e.s.data(), int(e.s.size()), SQLITE_STATIC); break;
        }
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc;
}

}  // namespace

PrefDatabase::Opened PrefDatabase::open(const std::filesystem::path& file, uint32_t pageLimit) {
    Opened out;
    std::error_code ec;
    const bool existed = std::filesystem::exists(file, ec);
    // SQLite takes a zero-length file for a new database; for us it is a save that was
    // cut off, and the backups may still have it.
    if (existed && std::filesystem::is_regular_file(file, ec) && std::filesystem::file_size(file, ec) == 0 && !ec) {
        out.status = Status::Damaged;
        out.reason = "the file is empty";
        return out;
    }

    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // The object takes the handle before the result is examined, so an early return below also
    // closes the connection.
    std::unique_ptr<PrefDatabase> db(new PrefDatabase(raw));
    if (rc != SQLITE_OK) {
        out.status = classify(rc);
        out.reason = describe(raw, rc);
        return out;
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, 100);  // another copy of the game holding the write lock briefly
    if (sqlite3_db_readonly(raw, "main") == 1) {
        out.reason = "the file is read-only";
        return out;
    }

    // The checks come before the switch to WAL and the table creation, so a file that is not a
    // sound store is refused before those steps change it.
    if ((out.status = quickCheck(raw, out.reason)) != Status::Ok) return out;
    bool hasTable = false;
    if ((out.status = checkSchema(raw, out.reason, hasTable)) != Status::Ok) return out;
    // The checks left Ok here; going back to Unavailable keeps an early return below from
    // reporting Ok without a db.
    out.status = Status::Unavailable;

    {
        Statement mode(raw, "PRAGMA journal_mode = WAL");
        rc = mode.ok() ? mode.step() : mode.prepareCode();
        if (rc != SQLITE_ROW) {
            out.reason = describe(raw, rc);
            out.status = classify(rc);
            return out;
        }
    }
    // WAL with NORMAL: a commit is in the OS's hands when it returns, so killing the
    // process loses nothing committed; only a power cut can drop the latest commits,
    // and never corrupts. FULL would add an fsync to every once-a-second flush.
    if ((rc = sqlite3_exec(raw, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK) {
        out.reason = describe(raw, rc);
        return out;
    }
    if (!hasTable) {
        if ((rc = sqlite3_exec(raw, CreateTableSql, nullptr, nullptr, nullptr)) != SQLITE_OK) {
            out.reason = describe(raw, rc);
            out.status = classify(rc);
            return out;
        }
        out.created = true;
    }
    // Fails on a table without a unique key column, which no store of ours has.
    if ((rc = sqlite3_prepare_v3(raw, UpsertSql, -1, SQLITE_PREPARE_PERSISTENT, &db->upsert_, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v3(raw, DeleteSql, -1, SQLITE_PREPARE_PERSISTENT, &db->erase_, nullptr)) != SQLITE_OK) {
        out.reason = "its preference table has the wrong layout: " + describe(raw, rc);
        out.status = (rc & 0xff) == SQLITE_ERROR ? Status::Damaged : classify(rc);
        return out;
    }
    {
        // Read before setPageLimit changes it, since a later limit of 0 has to bring this value
        // back.
        Statement maxPages(raw, "PRAGMA max_page_count");
        if (maxPages.ok() && maxPages.step() == SQLITE_ROW) db->defaultMaxPages_ = sqlite3_column_int64(maxPages.get(), 0);
    }
    if (pageLimit != 0) db->setPageLimit(pageLimit);
    out.status = Status::Ok;
    out.db = std::move(db);
    return out;
}

PrefDatabase::Status PrefDatabase::check(const std::filesystem::path& file, std::string& reason,
                                         const std::vector<std::string>& required, bool* complete) {
    Connection c;
    // Opened without the create flag, so a missing file is an error instead of becoming a new
    // empty one.
    const int rc = sqlite3_open_v2(file.c_str(), &c.db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        reason = describe(c.db, rc);
        return classify(rc);
    }
    std::error_code ec;
    if (std::filesystem::file_size(file, ec) == 0 && !ec) {
        reason = "the file is empty";
        return Status::Damaged;
    }
    if (const Status s = quickCheck(c.db, reason); s != Status::Ok) return s;
    bool hasTable = false;
    if (const Status s = checkSchema(c.db, reason, hasTable); s != Status::Ok) return s;
    if (!hasTable) {
        reason = "it holds no preference table";
        return Status::Damaged;
    }
    if (complete) {
        // With nothing required the count alone decides: an empty table is incomplete, one row is
        // enough. With keys a and b required and only a stored, the loop ends with false, while
        // the returned status is still Ok.
        Statement count(c.db, "SELECT count(*) FROM prefs");
        *complete = count.ok() && count.step() == SQLITE_ROW && sqlite3_column_int64(count.get(), 0) > 0;
        Statement has(c.db, "SELECT 1 FROM prefs WHERE key = ?1");
        for (const std::string& key : required) {
            if (!*complete || !has.ok()) break;
            bindKey(has.get(), key);
            *complete = has.step() == SQLITE_ROW;
            sqlite3_reset(has.get());
        }
    }
    return Status::Ok;
}

bool PrefDatabase::copy(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) {
    Connection src;
    const int rc = sqlite3_open_v2(from.c_str(), &src.db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        error = describe(src.db, rc);
        return false;
    }
    return copyStore(src.db, to, error);
}

bool PrefDatabase::loadReadOnly(const std::filesystem::path& file, PrefTable& table, std::string& error) {
    // With changes still in the journal, first as an ordinary reader, which sees them.
    // Without, nothing but the file is read and nothing is made beside it.
    std::error_code ec;
    const uintmax_t journal = std::filesystem::file_size(std::filesystem::path(file.string() + "-wal"), ec);
    if (!ec && journal > 0) {
        Connection c;
        if (sqlite3_open_v2(file.c_str(), &c.db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(c.db, 100);
            bool hasTable = false;
            // If this attempt fails, rows it already loaded stay in the table and the second
            // reading loads over them.
            if (checkSchema(c.db, error, hasTable) == Status::Ok && (!hasTable || loadRows(c.db, table, error)))
                return true;
        }
    }
    // Then with immutable=1: the file as it is, without the shared-memory file a WAL store
    // otherwise needs beside it (which a read-only folder cannot hold) and past a lock.
    std::string uri = "file:";
    for (char c : file.string()) {
        // These characters have a meaning in a URI and would cut or alter the path. "?" is 0x3F,
        // so it becomes "%3F".
        if (c == '%' || c == '?' || c == '#') {
            static constexpr char hex[] = "0123456789ABCDEF";
            uri += '%';
            uri += hex[uint8_t(c) >> 4];
            uri += hex[uint8_t(c) & 15];
        } else {
            uri += c;
        }
    }
    uri += "?immutable=1";
    Connection c;
    const int rc = sqlite3_open_v2(uri.c_str(), &c.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        error = describe(c.db, rc);
        return false;
    }
    bool hasTable = false;
    if (checkSchema(c.db, error, hasTable) != Status::Ok) return false;
    return !hasTable || loadRows(c.db, table, error);
}

PrefDatabase::~PrefDatabase() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    sqlite3_close_v2(db_);
}

bool PrefDatabase::load(PrefTable& table, std::string& error) { return loadRows(db_, table, error); }

// Does not clear the dirty list, so after a failure the same entries can be written again.
bool PrefDatabase::write(const PrefTable& table, std::string& error) {
    if (table.dirty().empty()) return true;
    // IMMEDIATE takes the write lock at once, so a competing writer is met here, within the busy
    // timeout, before an entry has been written.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        for (uint32_t index : table.dirty()) {
            rc = writeEntry(upsert_, erase_, table.entry(index));
            if (rc != SQLITE_DONE) break;
        }
        // Steps succeed with SQLITE_DONE but sqlite3_exec with SQLITE_OK, so after this line rc is
        // SQLITE_OK only if the commit went through.
        if (rc == SQLITE_DONE) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) return true;
    // Fetched before the rollback, which would replace the connection's error text. Some errors
    // make SQLite roll back by itself, hence the autocommit test below.
    error = describe(db_, rc);
    // The previous save stays as it was: nothing of this batch is kept.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

bool PrefDatabase::backupTo(const std::filesystem::path& dest, std::string& error) {
    return copyStore(db_, dest, error);
}

// Asks SQLite whether the path still leads to the open file. If that call fails, moved keeps its 0
// and the answer is false.
bool PrefDatabase::hasMoved() const {
    int moved = 0;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved);
    return moved != 0;
}

// A write that needs more pages than the limit fails with SQLITE_FULL, and write then rolls the
// batch back. SQLite does not set the limit below the current size of the database.
void PrefDatabase::setPageLimit(uint32_t pages) {
    // A number, never a key: pragmas take no bound parameters.
    const std::string sql = "PRAGMA max_page_count = " + std::to_string(pages ? int64_t(pages) : defaultMaxPages_);
    sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
}

// PASSIVE copies what it can without waiting for other connections; the rest stays in the WAL for
// a later checkpoint.
void PrefDatabase::checkpointWal() { sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr); }

}  // namespace engine
