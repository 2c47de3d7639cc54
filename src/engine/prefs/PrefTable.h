#pragma once
// The in-memory working copy behind Prefs: typed entries found by a string_view key
// through an open-addressing index, plus the list of entries changed since the last
// flush. Nothing here allocates once a key exists (text values aside).
#include "engine/prefs/Prefs.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct PrefEntry {
    int i = 0;
    float f = 0.0f;
    Prefs::Type type = Prefs::Type::Int;
    // A deleted key stays as a dead entry: its deletion still has to reach the disk, and
    // setting it again reuses the slot. The game's key set is small and fixed, so dead
    // entries never pile up.
    bool live = false;
    bool dirty = false;
    std::string key;
    std::string s;
};

class PrefTable {
public:
    PrefTable();

    const PrefEntry* find(std::string_view key) const;

    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    void erase(std::string_view key);

    // A value read from the file. Keys changed in memory since the last flush keep their
    // newer in-memory value; every other key takes the file's.
    void loadClean(std::string_view key, Prefs::Type type, int i, float f, std::string_view s);

    const std::vector<uint32_t>& dirty() const { return dirty_; }
    const PrefEntry& entry(uint32_t index) const { return entries_[index]; }
    size_t size() const { return entries_.size(); }  // dead entries included
    void clearDirty();
    void markAllDirty();  // the whole copy must be written (the file was recreated)
    void clear();

private:
    static uint64_t hashKey(std::string_view key);
    uint32_t findIndex(std::string_view key, uint64_t hash) const;  // npos when absent
    uint32_t addEntry(std::string_view key, uint64_t hash);  // a new dead, clean entry
    uint32_t findOrAdd(std::string_view key);
    // The entry for `key`, made live with `type` (its old value dropped when the type changes).
    PrefEntry& slotFor(std::string_view key, Prefs::Type type);
    void markDirty(PrefEntry& e);
    void insertSlot(uint32_t index, uint64_t hash);
    void grow();

    static constexpr uint32_t npos = UINT32_MAX;

    std::vector<PrefEntry> entries_;
    // 0 = empty; otherwise the key hash's upper half (a quick reject) over entry index + 1.
    std::vector<uint64_t> slots_;
    uint64_t mask_ = 0;
    // Indices of dirty entries; its capacity always covers every entry, so marking never allocates.
    std::vector<uint32_t> dirty_;
};

}  // namespace engine
