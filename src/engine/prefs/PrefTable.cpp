#include "engine/prefs/PrefTable.h"

#include <bit>
#include <cstring>

namespace engine {
namespace {

constexpr size_t MinSlots = 64;
constexpr uint64_t Seed0 = 0xa0761d6478bd642full;
constexpr uint64_t Seed1 = 0xe7037ed1a0b428dbull;

// Folded 64x64->128 multiply: a strong mix for a couple of cycles.
inline uint64_t mix(uint64_t a, uint64_t b) {
    const unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
    return static_cast<uint64_t>(r) ^ static_cast<uint64_t>(r >> 64);
}

inline uint64_t load64(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline uint64_t load32(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

PrefTable::PrefTable() { clear(); }

// Game keys are short ("Revs", "CarSpeed", "CarHp3"), so the hash reads the last up to
// eight bytes with two overlapping loads instead of a byte loop.
uint64_t PrefTable::hashKey(std::string_view key) {
    const char* p = key.data();
    size_t n = key.size();
    uint64_t h = Seed0 ^ n;
    while (n > 8) {
        h = mix(h ^ load64(p), Seed1);
        p += 8;
        n -= 8;
    }
    uint64_t tail = 0;
    if (n >= 4)
        tail = (load32(p) << 32) | load32(p + n - 4);
    else if (n > 0)
        tail = (uint64_t(uint8_t(p[0])) << 16) | (uint64_t(uint8_t(p[n >> 1])) << 8) | uint8_t(p[n - 1]);
    return mix(h ^ tail, Seed1 ^ key.size());
}

uint32_t PrefTable::findIndex(std::string_view key, uint64_t hash) const {
    const uint64_t tag = hash >> 32;
    for (uint64_t pos = hash & mask_;; pos = (pos + 1) & mask_) {
        const uint64_t slot = slots_[pos];
        if (slot == 0) return npos;
        if ((slot >> 32) == tag) {
            const uint32_t index = uint32_t(slot) - 1;
            if (entries_[index].key == key) return index;
        }
    }
}

const PrefEntry* PrefTable::find(std::string_view key) const {
    const uint32_t index = findIndex(key, hashKey(key));
    return index == npos ? nullptr : &entries_[index];
}

void PrefTable::insertSlot(uint32_t index, uint64_t hash) {
    uint64_t pos = hash & mask_;
    while (slots_[pos] != 0) pos = (pos + 1) & mask_;
    slots_[pos] = (hash & 0xffffffff00000000ull) | (uint64_t(index) + 1);
}

void PrefTable::grow() {
    slots_.assign(slots_.size() * 2, 0);
    mask_ = slots_.size() - 1;
    for (uint32_t i = 0; i < entries_.size(); ++i) insertSlot(i, hashKey(entries_[i].key));
}

uint32_t PrefTable::addEntry(std::string_view key, uint64_t hash) {
    if ((entries_.size() + 1) * 2 > slots_.size()) grow();  // keep the index at most half full
    const uint32_t index = uint32_t(entries_.size());
    entries_.emplace_back().key.assign(key);
    if (dirty_.capacity() < entries_.size()) dirty_.reserve(entries_.capacity());
    insertSlot(index, hash);
    return index;
}

uint32_t PrefTable::findOrAdd(std::string_view key) {
    const uint64_t hash = hashKey(key);
    const uint32_t index = findIndex(key, hash);
    return index != npos ? index : addEntry(key, hash);
}

PrefEntry& PrefTable::slotFor(std::string_view key, Prefs::Type type) {
    const uint32_t index = findOrAdd(key);
    PrefEntry& e = entries_[index];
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
    dirty_.push_back(uint32_t(&e - entries_.data()));
}

void PrefTable::setInt(std::string_view key, int value) {
    PrefEntry& e = slotFor(key, Prefs::Type::Int);
    if (e.i == value) return;
    e.i = value;
    markDirty(e);
}

void PrefTable::setFloat(std::string_view key, float value) {
    PrefEntry& e = slotFor(key, Prefs::Type::Float);
    // Bit comparison, so -0 over 0 still counts as a change and NaN never compares "same".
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

void PrefTable::markAllDirty() {
    for (PrefEntry& e : entries_) markDirty(e);
}

void PrefTable::clear() {
    entries_.clear();
    dirty_.clear();
    slots_.assign(MinSlots, 0);
    mask_ = MinSlots - 1;
}

}  // namespace engine
