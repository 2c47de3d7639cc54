#pragma once
// The files kept beside the preference store: two rotating backups made with SQLite's
// online backup API at checkpoints, and damaged stores moved aside (never deleted) as
// "<name>.corrupt-<timestamp>" so a player's save can still be rescued by hand.
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class PrefDatabase;

class PrefBackups {
public:
    // n = 1 is the newest backup, n = 2 the one before it.
    static std::filesystem::path backupPath(const std::filesystem::path& file, int n);
    // Copies the live store into a new newest backup; the previous newest becomes the
    // older one. The backups stay as they were when this fails.
    static bool rotate(PrefDatabase& db, const std::filesystem::path& file, std::string& error);
    // Puts the newest backup that checks out and holds every `required` key in place of
    // `file` (which must be gone), skipping damaged ones; when none holds them, the newest
    // that checks out. Logs what it did, or that there was nothing to restore.
    static bool restoreNewest(const std::filesystem::path& file, const std::vector<std::string>& required = {});
    // Renames `file` (and its journal) aside; returns the new name, or empty on failure.
    static std::filesystem::path moveAside(const std::filesystem::path& file, std::string& error);
};

}  // namespace engine
