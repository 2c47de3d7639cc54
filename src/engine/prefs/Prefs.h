#pragma once
// The persistent preference store: named ints, floats and texts in SQLite in the data
// folder. Game code reads and writes an in-memory working copy (cheap, every frame);
// dirty keys reach the disk in one transaction at most once a second of real time, at
// scene switches and at shutdown, so a crash loses at most the last second of writes.
//
// Main thread only. Lookups take a std::string_view and never allocate; setting a key that
// already holds a value of the same type never allocates either (a text value longer than
// the one it replaces may grow its buffer).
//
// Quitting on SIGINT / SIGTERM: call Prefs::installSignalFlush() once at start. The handler
// only sets a flag (that is all a signal handler may safely do); the main loop asks
// Prefs::stopRequested() each frame and, when it is true, calls prefs().close() and returns
// from main. While a stop is pending, flushIfDue() flushes at once rather than waiting for
// its second, so nothing is lost even if the loop reaches the check a frame late. A second
// signal of the same kind kills the process the usual way.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Prefs {
public:
    enum class Type : uint8_t { Int = 0, Float = 1, String = 2 };

    Prefs();
    ~Prefs();  // flushes and closes
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // Opens (creating if needed) `dir/fileName`. A file that is not a valid store is
    // moved aside and the newest good backup restored, or the store starts fresh.
    // Returns false only when nothing can be opened; the store then works in memory
    // and keeps retrying at each flush.
    // The working copy is replaced by the file's contents (a store that was open is
    // flushed and closed first). A missing file is a new installation: backups are only
    // restored over a damaged file, never over one that was removed on purpose.
    bool open(const std::filesystem::path& dir, std::string_view fileName = "tarmac.db");
    // Fills the working copy from `file` without opening it for writing or making
    // anything (a dump of the save); the store then stays memory-only. False, with the
    // reason, when there is no such file or it is not a sound store.
    bool readOnly(const std::filesystem::path& file, std::string& error);
    // Flushes, closes the file and empties the working copy. Until the next open() the
    // store lives in memory only and flushes do nothing.
    void close();
    bool isOpen() const;  // a database connection is up right now
    const std::filesystem::path& path() const;  // the store's file; empty before open()

    // A missing key reads as the type's zero; a number kept as the other numeric type is
    // converted (floats to the nearest int, halves to even), a text reads as zero.
    int getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    // Empty when missing. The reference stays valid until close(), however many keys
    // are added meanwhile, and always shows the key's current text.
    const std::string& getString(std::string_view key) const;
    // Writing a key that holds another type replaces it. Floats come back from the file
    // bit for bit (-0 included); a NaN, which SQLite cannot store, comes back as 0.
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    void deleteKey(std::string_view key);

    // For tools (the save dump) and tests; game code never asks whether a key exists.
    bool hasKey(std::string_view key) const;
    void forEachSorted(const std::function<void(std::string_view key, Type type, int i, float f,
                                                const std::string& s)>& fn) const;

    // Writes every dirty key in one transaction. False (and one log line) on failure;
    // the working copy keeps the values and the next flush retries.
    bool flush();
    // Flushes when at least a second of real time has passed since the last flush.
    // `realSeconds` is the current reading of a real-time clock (Time::unscaledTime()),
    // not a frame delta; the first call only starts the count.
    void flushIfDue(double realSeconds);
    // Flush plus a rotating online backup (two kept); done at scene switches. Backups are
    // also made every few minutes of play and at close. None is made when nothing was
    // saved since the last one, nor of a store that is empty, lacks a required key, or is
    // failing to save.
    void checkpoint();
    size_t dirtyCount() const;

    // Keys every started save holds (the first start's mark). A store without them never
    // becomes a backup, and a backup without them is restored only when none has them.
    void setRequiredKeys(std::vector<std::string> keys);
    // The value a float key takes when the file holds it out of range (infinite): its
    // first-start value. Without one, 0.
    void setFloatFallback(std::function<float(std::string_view key)> fallback);
    // Why progress is not reaching the disk right now ("the disk is full"), empty while
    // saving works. For the screen; the log has the details.
    const std::string& saveProblem() const;
    // Something the player should hear about once, from opening the save ("Some recent
    // progress was lost: ..."); empty when there is nothing to tell.
    const std::string& saveNotice() const;
    void clearSaveNotice();

    // Caps the file at `pages` database pages; a write that would grow it further fails
    // exactly as on a full disk (SQLite's own SQLITE_FULL path). 0 lifts the cap. Kept
    // across reopening. Used to exercise the full-disk handling.
    void setPageLimit(uint32_t pages);

    // See the top of this file.
    static void installSignalFlush();
    static bool stopRequested();

    static const char* typeName(Type type);  // "int", "float", "string"

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// One line of the save dump: "Coins float 15000", "Start int 1", "Name string Player".
// Floats use the shortest text that reads back as the same float, without an exponent
// (0.28, 69420, 300000, 0.0000001).
std::string formatPrefLine(std::string_view key, Prefs::Type type, int i, float f, const std::string& s);

// The game's one store. Tests and tools may open it on any folder.
Prefs& prefs();

}  // namespace engine
