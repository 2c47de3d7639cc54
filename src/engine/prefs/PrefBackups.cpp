/*
 * Keeps two older copies of a preference store beside it and brings one back after damage. rotate
 * writes a new copy and shifts the names along, moveAside takes a damaged store and its journal
 * out of the way, and restoreNewest then fills the freed name from a backup. The checking and
 * copying is done by PrefDatabase, while the file system calls here take error codes instead of
 * throwing.
 */
#include "engine/prefs/PrefBackups.h"

#include "engine/core/Log.h"
#include "engine/prefs/PrefDatabase.h"

#include <algorithm>
#include <ctime>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;
namespace {

fs::path withSuffix(const fs::path& file, const std::string& suffix) { return fs::path(file.string() + suffix); }

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

fs::path PrefBackups::backupPath(const fs::path& file, int n) { return withSuffix(file, ".bak" + std::to_string(n)); }

bool PrefBackups::rotate(PrefDatabase& db, const fs::path& file, std::string& error) {
    // Written under a third name first, so a failed or interrupted copy never costs a
    // good backup.
    const fs::path fresh = withSuffix(file, ".bak-new");
    std::error_code ec;
    if (!db.backupTo(fresh, error)) {
        fs::remove(fresh, ec);
        return false;
    }
    const fs::path newest = backupPath(file, 1);
    // The previous newest moves to .bak2 first, replacing what was there; renaming the fresh copy
    // first would overwrite it.
    if (fs::exists(newest, ec)) fs::rename(newest, backupPath(file, 2), ec);
    // exists clears ec when the file is simply missing, so the very first backup gets past this
    // test.
    if (!ec) fs::rename(fresh, newest, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    return true;
}

bool PrefBackups::restoreNewest(const fs::path& file, const std::vector<std::string>& required) {
    std::error_code ec;
    // Sound backups, newest first, and whether each holds the required keys.
    std::vector<std::pair<fs::path, bool>> usable;
    for (int n = 1; n <= 2; ++n) {
        const fs::path backup = backupPath(file, n);
        if (!fs::exists(backup, ec)) continue;
        std::string reason;
        bool complete = false;
        if (PrefDatabase::check(backup, reason, required, &complete) != PrefDatabase::Status::Ok) {
            log::warn("prefs", "backup " + backup.string() + " is unusable too (" + reason + "); skipping it");
            continue;
        }
        if (!complete) log::warn("prefs", "backup " + backup.string() + " holds no started save; trying it last");
        usable.emplace_back(backup, complete);
    }
    // Stable, so among equally complete backups the newer stays first. With .bak1 incomplete and
    // .bak2 complete, the order becomes .bak2, .bak1.
    std::stable_partition(usable.begin(), usable.end(), [](const auto& b) { return b.second; });
    for (const auto& [backup, complete] : usable) {
        std::string reason;
        if (!PrefDatabase::copy(backup, file, reason)) {
            log::warn("prefs", "could not restore backup " + backup.string() + ": " + reason);
            // A failed copy can leave a partial file, which must not stand as the store if no
            // other backup works.
            fs::remove(file, ec);
            continue;
        }
        log::warn("prefs", "restored " + file.string() + " from backup " + backup.string());
        return true;
    }
    log::warn("prefs", "no usable backup of " + file.string() + "; starting as a fresh installation");
    return false;
}

fs::path PrefBackups::moveAside(const fs::path& file, std::string& error) {
    const std::string base = file.string() + ".corrupt-" + timestamp();
    fs::path aside = base;
    std::error_code ec;
    // Two moves within one second share a timestamp; the second gets "-2" appended, since rename
    // would replace the first file.
    for (int k = 2; fs::exists(aside, ec); ++k) aside = base + "-" + std::to_string(k);
    fs::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    // The journal belongs to the damaged file; left behind, SQLite would replay it into
    // the new one.
    for (const char* companion : {"-wal", "-journal"}) {
        const fs::path from = withSuffix(file, companion);
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, withSuffix(aside, companion), ec);
        if (ec) fs::remove(from, ec);
    }
    // SQLite rebuilds the shared-memory index from the journal, so it is dropped rather than kept.
    fs::remove(withSuffix(file, "-shm"), ec);
    return aside;
}

}  // namespace engine
