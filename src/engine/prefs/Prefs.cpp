#include "engine/prefs/Prefs.h"

#include "engine/core/Log.h"
#include "engine/prefs/PrefBackups.h"
#include "engine/prefs/PrefDatabase.h"
#include "engine/prefs/PrefTable.h"
#include "engine/prefs/WalCheck.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <csignal>
#include <system_error>
#include <vector>

namespace engine {
namespace fs = std::filesystem;
namespace {

volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void onStopSignal(int) { gStopSignal = 1; }

const std::string EmptyText;

// Backups during play: at most this often (real seconds), and only after a change.
constexpr double BackupEverySeconds = 180.0;

bool hasPendingLog(const fs::path& file) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(fs::path(file.string() + "-wal"), ec);
    return !ec && size > 0;
}

// What the player is told, from SQLite's or the system's words for a failure.
std::string shortReason(const std::string& error) {
    for (const auto& [word, reason] :
         {std::pair{"not writable", "the data folder is not writable"}, std::pair{"read-only", "the save is read-only"},
          std::pair{"readonly", "the save is read-only"}, std::pair{"full", "the disk is full"},
          std::pair{"too large", "the disk is full"}, std::pair{"locked", "the save is in use by another program"},
          std::pair{"busy", "the save is in use by another program"},
          std::pair{"Permission denied", "the save cannot be read"}})
        if (error.find(word) != std::string::npos) return reason;
    return "the save cannot be written";
}

int toInt(float f) {
    if (!(f == f)) return 0;
    const double r = std::nearbyint(double(f));  // halves to even, as the game rounds
    return r >= double(INT_MAX) ? INT_MAX : r <= double(INT_MIN) ? INT_MIN : int(r);
}

}  // namespace

struct Prefs::Impl {
    PrefTable table;
    std::unique_ptr<PrefDatabase> db;
    fs::path dir;
    fs::path file;  // empty before open(): memory only
    uint32_t pageLimit = 0;
    int failedAttempts = 0;  // opens and saves failed in a row
    bool changedSinceBackup = false;
    bool backupFailing = false;
    bool dueClockStarted = false;
    double lastDue = 0.0;
    bool loaded = false;  // the working copy holds a file's contents (or the file was new)
    // A save exists (or may: its folder could not be searched) that this run could not
    // read whole. Until it can be, nothing is written over it, and once it can, its
    // values replace whatever this run did from its fresh start.
    bool saveUnread = false;
    bool logChecked = false;  // the journal was looked at for lost changes
    bool backupClockStarted = false;
    double lastBackup = 0.0;
    std::vector<std::string> requiredKeys;
    std::function<float(std::string_view)> floatFallback;
    std::string problem;
    std::string notice;

    bool connect();
    bool loadFrom(PrefDatabase& from, std::string& error);
    void repairNonFinite();
    bool soundForBackup() const;
    void backupIfChanged();
    void reportFailure(const std::string& what, const std::string& reason);
    void reportSaved();
};

// Logs the first failure of a run of them only: a full disk would otherwise print a
// line every second.
void Prefs::Impl::reportFailure(const std::string& what, const std::string& reason) {
    problem = reason;
    if (failedAttempts++ == 0) log::warn("prefs", what + "; keeping the values in memory and retrying");
}

void Prefs::Impl::reportSaved() {
    problem.clear();
    if (failedAttempts == 0) return;
    log::info("prefs", "saved again after " + std::to_string(failedAttempts) + " failed attempts");
    failedAttempts = 0;
}

// A float the file holds as infinite (or too big for a float) would be infinite coins;
// it takes the key's first-start value instead, written back so this is said once.
void Prefs::Impl::repairNonFinite() {
    std::vector<std::string> bad;
    for (uint32_t i = 0; i < table.size(); ++i) {
        const PrefEntry& e = table.entry(i);
        if (e.live && e.type == Type::Float && !std::isfinite(e.f)) bad.push_back(e.key);
    }
    for (const std::string& key : bad) {
        const float value = floatFallback ? floatFallback(key) : 0.0f;
        table.setFloat(key, value);
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        log::warn("prefs", "key \"" + key + "\" holds a number out of range in " + file.string() + "; using " +
                               std::string(text, end));
    }
}

bool Prefs::Impl::loadFrom(PrefDatabase& from, std::string& error) {
    if (!from.load(table, error)) return false;
    repairNonFinite();
    return true;
}

// Only a whole, current, started store may become a backup: an empty one (or one
// without the keys of a first start) in the rotation would push out a real save.
bool Prefs::Impl::soundForBackup() const {
    if (!db || saveUnread || failedAttempts != 0 || !table.dirty().empty() || table.liveCount() == 0) return false;
    return std::all_of(requiredKeys.begin(), requiredKeys.end(), [&](const std::string& key) {
        const PrefEntry* e = table.find(key);
        return e && e->live;
    });
}

void Prefs::Impl::backupIfChanged() {
    if (!changedSinceBackup || !soundForBackup()) return;
    std::string error;
    if (PrefBackups::rotate(*db, file, error)) {
        changedSinceBackup = false;
        if (backupFailing) log::info("prefs", "backups of " + file.string() + " work again");
        backupFailing = false;
    } else if (!backupFailing) {
        backupFailing = true;
        log::warn("prefs", "cannot back up " + file.string() + ": " + error + "; trying again later");
    }
}

// The file's contents fill the working copy, except for keys changed in memory since (a
// failed flush, or a start that read the whole save read-only): those are the newer
// truth. A file that had to be recreated after the working copy was loaded gets every
// value; a damaged one that was never loaded is better replaced by its backup. A save
// this run could not read at all wins over the run's own fresh start.
bool Prefs::Impl::connect() {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        reportFailure("cannot create the data folder " + dir.string() + ": " + ec.message(),
                      "the data folder cannot be created");
        return false;
    }
    if (!logChecked) {
        // Before SQLite opens the file: its recovery drops damaged frames silently.
        if (const std::string lost = WalCheck::lostCommits(file); !lost.empty()) {
            log::warn("prefs", file.string() + ": " + lost);
            notice = "Some recent progress was lost: " + lost;
        }
    }
    bool rewriteAll = false;
    PrefDatabase::Opened opened = PrefDatabase::open(file, pageLimit);
    if (opened.status == PrefDatabase::Status::Damaged) {
        std::string error;
        const fs::path aside = PrefBackups::moveAside(file, error);
        if (aside.empty()) {
            reportFailure(file.string() + " is damaged (" + opened.reason + ") and cannot be moved aside: " + error,
                          "the save is damaged and cannot be replaced");
            return false;
        }
        log::warn("prefs", file.string() + " is damaged (" + opened.reason + "); moved it aside as " +
                               aside.filename().string());
        if (!loaded || saveUnread)
            PrefBackups::restoreNewest(file, requiredKeys);
        else
            rewriteAll = true;
        opened = PrefDatabase::open(file, pageLimit);
    }
    if (opened.status != PrefDatabase::Status::Ok) {
        std::string note;
        if (!loaded && !saveUnread) {
            std::error_code sec;
            const fs::file_status st = fs::status(file, sec);
            const bool exists = fs::exists(st);
            // A folder we may not search may still hold a save.
            const bool unknown = !exists && sec && sec != std::errc::no_such_file_or_directory;
            if (exists || unknown) {
                std::string readError;
                const bool read = exists && PrefDatabase::loadReadOnly(file, table, readError);
                if (read) repairNonFinite();
                // Without its journal the file may be behind the real save: shown, never
                // written back.
                if (read && !hasPendingLog(file)) {
                    loaded = true;
                    note = "; its values were read";
                } else {
                    saveUnread = true;
                    note = read ? "; its values were read without its journal, and nothing is saved over it"
                                : "; nothing is saved over it until it can be read";
                }
            }
        }
        // SQLite's own words for this speak of a missing file, which misleads.
        const std::string why = access(dir.c_str(), W_OK) != 0 ? "the data folder is not writable" : opened.reason;
        reportFailure("cannot open " + file.string() + ": " + why + note, shortReason(why));
        return false;
    }
    logChecked = true;
    std::string error;
    if (saveUnread && !opened.created) {
        // The save this run could not read is here after all: it is the player's real
        // progress, and what this run did from its fresh start gives way to it.
        const size_t dropped = table.dirty().size();
        table.discardAll();
        if (!loadFrom(*opened.db, error)) {
            reportFailure("cannot read " + file.string() + ": " + error, shortReason(error));
            return false;
        }
        log::warn("prefs", "the save " + file.string() + " can be read now; its values replace the " +
                               std::to_string(dropped) + " this run had not saved");
        saveUnread = false;
        loaded = true;
        db = std::move(opened.db);
        changedSinceBackup = true;
        backupIfChanged();
        return true;
    }
    if (!loadFrom(*opened.db, error)) {
        reportFailure("cannot read " + file.string() + ": " + error, shortReason(error));
        return false;
    }
    saveUnread = false;
    db = std::move(opened.db);
    if (opened.created || rewriteAll) table.markAllDirty();
    loaded = true;
    return true;
}

Prefs::Prefs() : impl_(std::make_unique<Impl>()) {}

Prefs::~Prefs() { close(); }

bool Prefs::open(const fs::path& dir, std::string_view fileName) {
    close();
    Impl& m = *impl_;
    m.dir = dir;
    m.file = dir / fs::path(std::string(fileName));
    std::error_code ec;
    m.changedSinceBackup = !fs::exists(PrefBackups::backupPath(m.file, 1), ec);
    return m.connect();
}

bool Prefs::readOnly(const fs::path& file, std::string& error) {
    close();
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        error = "there is no save at " + file.string();
        return false;
    }
    if (!PrefDatabase::loadReadOnly(file, impl_->table, error)) {
        error = "cannot read " + file.string() + ": " + error;
        return false;
    }
    impl_->repairNonFinite();
    return true;
}

void Prefs::close() {
    Impl& m = *impl_;
    if (!m.file.empty()) {
        flush();
        m.backupIfChanged();
        if (!m.table.dirty().empty())
            log::error("prefs", "closing " + m.file.string() + " with " + std::to_string(m.table.dirty().size()) +
                                    " unsaved values");
    }
    m.db.reset();
    m.table.clear();
    m.dir.clear();
    m.file.clear();
    m.failedAttempts = 0;
    m.changedSinceBackup = false;
    m.backupFailing = false;
    m.dueClockStarted = false;
    m.loaded = false;
    m.saveUnread = false;
    m.logChecked = false;
    m.backupClockStarted = false;
    m.problem.clear();
    m.notice.clear();
}

bool Prefs::isOpen() const { return impl_->db != nullptr; }

const fs::path& Prefs::path() const { return impl_->file; }

namespace {

// A number kept as the other numeric type (an edited save, an older build) is read by
// converting it; the first such read of each key is logged.
void logConversion(const PrefEntry& e, const char* asType) {
    if (e.conversionLogged) return;
    e.conversionLogged = true;
    log::warn("prefs", "key \"" + e.key + "\" is stored as " + Prefs::typeName(e.type) + " but read as " + asType +
                           "; converting it");
}

}  // namespace

int Prefs::getInt(std::string_view key) const {
    const PrefEntry* e = impl_->table.find(key);
    if (!e || !e->live) return 0;
    if (e->type == Type::Int) [[likely]]
        return e->i;
    if (e->type != Type::Float) return 0;
    logConversion(*e, "int");
    return toInt(e->f);
}

float Prefs::getFloat(std::string_view key) const {
    const PrefEntry* e = impl_->table.find(key);
    if (!e || !e->live) return 0.0f;
    if (e->type == Type::Float) [[likely]]
        return e->f;
    if (e->type != Type::Int) return 0.0f;
    logConversion(*e, "float");
    return float(e->i);
}

const std::string& Prefs::getString(std::string_view key) const {
    const PrefEntry* e = impl_->table.find(key);
    return e && e->live && e->type == Type::String ? e->s : EmptyText;
}

void Prefs::setInt(std::string_view key, int value) { impl_->table.setInt(key, value); }

void Prefs::setFloat(std::string_view key, float value) { impl_->table.setFloat(key, value); }

void Prefs::setString(std::string_view key, std::string_view value) { impl_->table.setString(key, value); }

void Prefs::deleteKey(std::string_view key) { impl_->table.erase(key); }

bool Prefs::hasKey(std::string_view key) const {
    const PrefEntry* e = impl_->table.find(key);
    return e && e->live;
}

void Prefs::forEachSorted(
    const std::function<void(std::string_view key, Type type, int i, float f, const std::string& s)>& fn) const {
    const PrefTable& table = impl_->table;
    std::vector<const PrefEntry*> live;
    live.reserve(table.size());
    for (uint32_t i = 0; i < table.size(); ++i)
        if (table.entry(i).live) live.push_back(&table.entry(i));
    std::sort(live.begin(), live.end(), [](const PrefEntry* a, const PrefEntry* b) { return a->key < b->key; });
    for (const PrefEntry* e : live) fn(e->key, e->type, e->i, e->f, e->s);
}

bool Prefs::flush() {
    Impl& m = *impl_;
    if (m.file.empty()) return true;
    if (m.db && m.db->hasMoved()) {
        // Writes would go on into a file nobody can open again.
        log::warn("prefs", m.file.string() + " was deleted or moved while the game ran; saving every value to a new file");
        m.db.reset();
    }
    if (!m.db && !m.connect()) return false;
    std::string error;
    if (!m.db->write(m.table, error)) {
        // Reopened at the next try: a file that turned read-only or was replaced needs a
        // new connection to be written again.
        m.db.reset();
        m.reportFailure("cannot save to " + m.file.string() + ": " + error, shortReason(error));
        return false;
    }
    if (!m.table.dirty().empty()) {
        m.changedSinceBackup = true;
        // Folded into the file at once, so a damaged journal costs no more than a kill.
        m.db->checkpointWal();
    }
    m.table.clearDirty();
    m.reportSaved();
    return true;
}

void Prefs::flushIfDue(double realSeconds) {
    Impl& m = *impl_;
    if (gStopSignal) {
        flush();
        return;
    }
    if (!m.dueClockStarted || realSeconds < m.lastDue) {  // first call, or the clock was reset
        m.dueClockStarted = true;
        m.lastDue = realSeconds;
        return;
    }
    if (!m.backupClockStarted || realSeconds < m.lastBackup) {
        m.backupClockStarted = true;
        m.lastBackup = realSeconds;
    }
    if (realSeconds - m.lastDue < 1.0) return;
    m.lastDue = realSeconds;
    flush();
    if (realSeconds - m.lastBackup >= BackupEverySeconds && m.changedSinceBackup) {
        m.lastBackup = realSeconds;
        m.backupIfChanged();
    }
}

void Prefs::checkpoint() {
    Impl& m = *impl_;
    flush();
    if (!m.db) return;
    m.db->checkpointWal();
    m.backupIfChanged();
}

size_t Prefs::dirtyCount() const { return impl_->table.dirty().size(); }

void Prefs::setRequiredKeys(std::vector<std::string> keys) { impl_->requiredKeys = std::move(keys); }

void Prefs::setFloatFallback(std::function<float(std::string_view key)> fallback) {
    impl_->floatFallback = std::move(fallback);
}

const std::string& Prefs::saveProblem() const { return impl_->problem; }

const std::string& Prefs::saveNotice() const { return impl_->notice; }

void Prefs::clearSaveNotice() { impl_->notice.clear(); }

void Prefs::setPageLimit(uint32_t pages) {
    impl_->pageLimit = pages;
    if (impl_->db) impl_->db->setPageLimit(pages);
}

void Prefs::installSignalFlush() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // One-shot: a second Ctrl-C kills a game whose loop has stopped answering.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool Prefs::stopRequested() { return gStopSignal != 0; }

const char* Prefs::typeName(Type type) {
    switch (type) {
    case Type::Int: return "int";
    case Type::Float: return "float";
    case Type::String: return "string";
    }
    return "?";
}

std::string formatPrefLine(std::string_view key, Prefs::Type type, int i, float f, const std::string& s) {
    std::string line(key);
    line += ' ';
    line += Prefs::typeName(type);
    line += ' ';
    switch (type) {
    case Prefs::Type::Int: line += std::to_string(i); break;
    case Prefs::Type::Float: {
        // Shortest digits that read back as the same float, without an exponent
        // (300000 rather than 3e+05); the largest float needs 39 digits.
        char text[64];
        const auto end = std::to_chars(text, text + sizeof text, f, std::chars_format::fixed).ptr;
        line.append(text, end);
        break;
    }
    case Prefs::Type::String: line += s; break;
    }
    return line;
}

Prefs& prefs() {
    static Prefs store;
    return store;
}

}  // namespace engine
