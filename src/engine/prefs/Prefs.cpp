#include "engine/prefs/Prefs.h"

#include "engine/core/Log.h"
#include "engine/prefs/PrefBackups.h"
#include "engine/prefs/PrefDatabase.h"
#include "engine/prefs/PrefTable.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <csignal>
#include <system_error>
#include <vector>

namespace engine {
namespace fs = std::filesystem;
namespace {

volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void onStopSignal(int) { gStopSignal = 1; }

const std::string EmptyText;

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

    bool connect();
    void reportFailure(const std::string& what);
    void reportSaved();
};

// Logs the first failure of a run of them only: a full disk would otherwise print a
// line every second.
void Prefs::Impl::reportFailure(const std::string& what) {
    if (failedAttempts++ == 0) log::warn("prefs", what + "; keeping the values in memory and retrying");
}

void Prefs::Impl::reportSaved() {
    if (failedAttempts == 0) return;
    log::info("prefs", "saved again after " + std::to_string(failedAttempts) + " failed attempts");
    failedAttempts = 0;
}

// The file's contents fill the working copy, except for keys changed in memory since (a
// start that could not open the file, or a failed flush): those are the newer truth. A
// file that had to be recreated after the working copy was loaded gets every value; a
// damaged one that was never loaded is better replaced by its backup.
bool Prefs::Impl::connect() {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        reportFailure("cannot create the data folder " + dir.string() + ": " + ec.message());
        return false;
    }
    bool rewriteAll = false;
    PrefDatabase::Opened opened = PrefDatabase::open(file, pageLimit);
    if (opened.status == PrefDatabase::Status::Damaged) {
        std::string error;
        const fs::path aside = PrefBackups::moveAside(file, error);
        if (aside.empty()) {
            reportFailure(file.string() + " is damaged (" + opened.reason + ") and cannot be moved aside: " + error);
            return false;
        }
        log::warn("prefs", file.string() + " is damaged (" + opened.reason + "); moved it aside as " +
                               aside.filename().string());
        if (!loaded)
            PrefBackups::restoreNewest(file);
        else
            rewriteAll = true;
        opened = PrefDatabase::open(file, pageLimit);
    }
    if (opened.status != PrefDatabase::Status::Ok) {
        std::string readError;
        const bool readAnyway = !loaded && fs::exists(file, ec) && PrefDatabase::loadReadOnly(file, table, readError);
        loaded = loaded || readAnyway;
        // SQLite's own words for this speak of a missing file, which misleads.
        const std::string why = access(dir.c_str(), W_OK) != 0 ? "the data folder is not writable" : opened.reason;
        reportFailure("cannot open " + file.string() + ": " + why + (readAnyway ? "; its values were read" : ""));
        return false;
    }
    std::string error;
    if (!opened.db->load(table, error)) {
        reportFailure("cannot read " + file.string() + ": " + error);
        return false;
    }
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

void Prefs::close() {
    Impl& m = *impl_;
    if (!m.file.empty()) {
        flush();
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
}

bool Prefs::isOpen() const { return impl_->db != nullptr; }

const fs::path& Prefs::path() const { return impl_->file; }

int Prefs::getInt(std::string_view key) const {
    const PrefEntry* e = impl_->table.find(key);
    return e && e->live && e->type == Type::Int ? e->i : 0;
}

float Prefs::getFloat(std::string_view key) const {
    const PrefEntry* e = impl_->table.find(key);
    return e && e->live && e->type == Type::Float ? e->f : 0.0f;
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
        m.reportFailure("cannot save to " + m.file.string() + ": " + error);
        return false;
    }
    if (!m.table.dirty().empty()) m.changedSinceBackup = true;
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
    if (realSeconds - m.lastDue < 1.0) return;
    m.lastDue = realSeconds;
    flush();
}

void Prefs::checkpoint() {
    Impl& m = *impl_;
    flush();
    if (!m.db) return;
    m.db->checkpointWal();
    if (!m.changedSinceBackup) return;
    std::string error;
    if (PrefBackups::rotate(*m.db, m.file, error)) {
        m.changedSinceBackup = false;
        if (m.backupFailing) log::info("prefs", "backups of " + m.file.string() + " work again");
        m.backupFailing = false;
    } else if (!m.backupFailing) {
        m.backupFailing = true;
        log::warn("prefs", "cannot back up " + m.file.string() + ": " + error + "; trying again at the next checkpoint");
    }
}

size_t Prefs::dirtyCount() const { return impl_->table.dirty().size(); }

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
