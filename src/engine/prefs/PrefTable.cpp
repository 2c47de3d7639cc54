/*
 * Keeps the working copy of the preferences in memory: a list of entries, and a hash index with
 * linear probing that leads from a key to its list position. Setters and erase change entries and
 * record them as dirty; PrefDatabase::write saves the recorded ones, and clearDirty empties the
 * record. Erasing only marks an entry as dead, so positions stay valid until clear and the index
 * needs no removals.
 */
#include "engine/prefs/PrefTable.h"

#include <bit>

namespace engine {
namespace {

// Must be a power of two, because size - 1 serves as the bit mask for positions.
constexpr size_t MinSlots = 64;

}  // namespace

PrefTable::PrefTable() { clear(); }

void PrefTable::insertSlot(uint32_t index, uint64_t hash) {
    uint64_t pos = hash & mask_;
    while (slots_[pos] != 0) pos = (pos + 1) & mask_;
    // The upper half of the hash is stored with the index plus one, so 0 can mean an empty slot.
    // Entry 0 with hash 0xAAAABBBB00000005 probes from 5 and stores 0xAAAABBBB00000001.
    slots_[pos] = (hash & 0xffffffff00000000ull) | (uint64_t(index) + 1);
}

void PrefTable::grow() {
    slots_.assign(slots_.size() * 2, 0);
    mask_ = slots_.size() - 1;
    for (uint32_t i = 0; i < entries_.size(); ++i) insertSlot(i, hashKey(entries_[i].key));
}

uint32_t PrefTable::addEntry(std::string_view key, uint64_t hash) {
    // Has to come before the entry is added: grow re-indexes the whole list, and the new entry
    // would be indexed twice. With 64 slots, the 33rd entry brings 128.
    if ((entries_.size() + 1) * 2 > slots_.size()) grow();  // keep the index at most half full
    PrefEntry& e = entries_.add();
    e.key.assign(key);
    if (dirty_.capacity() < entries_.size()) dirty_.reserve(entries_.capacity());
    insertSlot(e.index, hash);
    return e.index;
}

uint32_t PrefTable::findOrAdd(std::string_view key) {
    const uint64_t hash = hashKey(key);
    const uint32_t index = findIndex(key, hash);
    return index != npos ? index : addEntry(key, hash);
}

PrefEntry& PrefTable::slotFor(std::string_view key, Prefs::Type type) {
    const uint32_t index = findOrAdd(key);
    PrefEntry& e = entries_[index];
    // Marked here, before the setter compares values: a new key set to 0 already holds 0, yet it
    // has to be saved.
    if (!e.live || e.type != type) {
        e.live = true;
        e.type = type;
        e.i = 0;
        e.f = 0.0f;
        e.s.clear();
        markDirty(e);
    }
    return e;
}

void PrefTable::markDirty(PrefEntry& e) {
    if (e.dirty) return;
    e.dirty = true;
    dirty_.push_back(e.index);
}

void PrefTable::setInt(std::string_view key, int value) {
    PrefEntry& e = slotFor(key, Prefs::Type::Int);
    if (e.i == value) return;
    e.i = value;
    markDirty(e);
}

void PrefTable::setFloat(std::string_view key, float value) {
    PrefEntry& e = slotFor(key, Prefs::Type::Float);
    // Compared as bits: -0 over 0 is a change, and the same NaN again is not.
    if (std::bit_cast<uint32_t>(e.f) == std::bit_cast<uint32_t>(value)) return;
    e.f = value;
    markDirty(e);
}

void PrefTable::setString(std::string_view key, std::string_view value) {
    PrefEntry& e = slotFor(key, Prefs::Type::String);
    if (e.s == value) return;
    e.s.assign(value);
    markDirty(e);
}

void PrefTable::erase(std::string_view key) {
    const uint64_t hash = hashKey(key);
    uint32_t index = findIndex(key, hash);
    if (index != npos) {
        PrefEntry& e = entries_[index];
        if (!e.live) return;
        e.live = false;
        e.i = 0;
        e.f = 0.0f;
        e.s.clear();
        markDirty(e);
        return;
    }
    // Unknown here, but it may still be in a file we could not read yet: keep a dead,
    // dirty entry so the deletion wins when that file comes back.
    markDirty(entries_[addEntry(key, hash)]);
}

void PrefTable::loadClean(std::string_view key, Prefs::Type type, int i, float f, std::string_view s) {
    const uint32_t index = findOrAdd(key);
    PrefEntry& e = entries_[index];
    // An unsaved change or deletion wins over the row from the file.
    if (e.dirty) return;
    e.live = true;
    e.type = type;
    e.i = type == Prefs::Type::Int ? i : 0;
    e.f = type == Prefs::Type::Float ? f : 0.0f;
    if (type == Prefs::Type::String)
        e.s.assign(s);
    else
        e.s.clear();
}

void PrefTable::clearDirty() {
    for (uint32_t index : dirty_) entries_[index].dirty = false;
    dirty_.clear();
}

// Dead entries are included, so the next write repeats their deletions too.
void PrefTable::markAllDirty() {
    for (uint32_t i = 0; i < entries_.size(); ++i) markDirty(entries_[i]);
}

// Unlike erase, this forgets values without recording deletions, so a write right afterwards
// leaves the file's rows alone. Keys and index stay in place.
void PrefTable::discardAll() {
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        PrefEntry& e = entries_[i];
        e.live = false;
        e.dirty = false;
        e.i = 0;
        e.f = 0.0f;
        e.s.clear();
    }
    dirty_.clear();
}

size_t PrefTable::liveCount() const {
    size_t n = 0;
    for (uint32_t i = 0; i < entries_.size(); ++i) n += entries_[i].live ? 1 : 0;
    return n;
}

void PrefTable::clear() {
    entries_.clear();
    dirty_.clear();
    slots_.assign(MinSlots, 0);
    mask_ = MinSlots - 1;
}

}  // namespace engine
