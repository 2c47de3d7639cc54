#pragma once
// One SQLite connection to a preference file: checks that the file is a sound store,
// loads its rows into the working copy and writes the dirty entries in one transaction
// with statements prepared once. Retries, backup rotation and the log policy live in Prefs.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefTable;

class PrefDatabase {
public:
    enum class Status { Ok, Damaged, Unavailable };

    struct Opened {
        std::unique_ptr<PrefDatabase> db;  // set when status is Ok
        Status status = Status::Unavailable;
        std::string reason;  // why not Ok
        bool created = false;  // the file held no store before
    };

    // Opens `file` for reading and writing (creating it), in WAL mode. Damaged: the file
    // is not a database, fails the integrity check, is empty, or holds something other
    // than a preference table. Unavailable: anything else that stops it (permissions, a
    // missing folder, a lock, an I/O error) - worth retrying, never a reason to discard.
    static Opened open(const std::filesystem::path& file, uint32_t pageLimit);
    // Checks a file (a backup) the same way, without making it a live store. With
    // `complete`, also tells whether it holds a live row for each `required` key and at
    // least one row at all.
    static Status check(const std::filesystem::path& file, std::string& reason,
                        const std::vector<std::string>& required = {}, bool* complete = nullptr);
    // Copies the store in `from` over `to` with SQLite's online backup API.
    static bool copy(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error);
    // Reads the rows of a file that we may read but not write (a read-only data folder).
    static bool loadReadOnly(const std::filesystem::path& file, PrefTable& table, std::string& error);

    ~PrefDatabase();
    PrefDatabase(const PrefDatabase&) = delete;
    PrefDatabase& operator=(const PrefDatabase&) = delete;

    bool load(PrefTable& table, std::string& error);
    // Every dirty entry of `table` in one transaction; rolled back whole on failure.
    bool write(const PrefTable& table, std::string& error);
    // This connection's store copied to `dest` as a single self-contained file, checked.
    bool backupTo(const std::filesystem::path& dest, std::string& error);
    // True when the file this connection writes was deleted or renamed under it.
    bool hasMoved() const;
    void setPageLimit(uint32_t pages);  // 0 = SQLite's default
    // Moves committed pages from the WAL into the file (synced), so scene switches are
    // durable even across a power cut.
    void checkpointWal();

private:
    explicit PrefDatabase(sqlite3* db) : db_(db) {}

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    int64_t defaultMaxPages_ = 0;
};

}  // namespace engine
