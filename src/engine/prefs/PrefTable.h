#pragma once
// The in-memory working copy behind Prefs: typed entries found by a string_view key
// through an open-addressing index, plus the list of entries changed since the last
// flush. Nothing here allocates once a key exists (text values aside).
#include "engine/prefs/Prefs.h"

#include <cstdint>
#include <cstring>
#include <memory>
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
    // Set once a read of the other numeric type has been logged for this key.
    mutable bool conversionLogged = false;
    uint32_t index = 0;  // its place in the table
    std::string key;
    std::string s;
};

class PrefTable {
public:
    PrefTable();

    // Inline: this is what every getX() of every frame comes down to. Entries never move
    // once made, so the text getString() hands out stays valid (and current) however many
    // keys are added after it.
    const PrefEntry* find(std::string_view key) const {
        const uint32_t index = findIndex(key, hashKey(key));
        return index == npos ? nullptr : &entries_[index];
    }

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
    // Forgets every value and pending change, keeping the entries (and so every text
    // reference handed out) in place: the file is about to be loaded over it.
    void discardAll();
    size_t liveCount() const;
    void clear();

private:
    static uint64_t load64(const char* p) {
        uint64_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static uint64_t load32(const char* p) {
        uint32_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    // Folded 64x64->128 multiply: a strong mix for a couple of cycles.
    static uint64_t mix(uint64_t a, uint64_t b) {
        const unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
        return static_cast<uint64_t>(r) ^ static_cast<uint64_t>(r >> 64);
    }

    // Game keys are short ("Revs", "CarSpeed", "CarHp3"), so the hash reads the last up
    // to eight bytes with two overlapping loads instead of a byte loop.
    [[gnu::always_inline]] static uint64_t hashKey(std::string_view key) {
        constexpr uint64_t Seed0 = 0xa0761d6478bd642full;
        constexpr uint64_t Seed1 = 0xe7037ed1a0b428dbull;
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

    // The same overlapping loads instead of a memcmp call for keys of up to 16 bytes.
    [[gnu::always_inline]] static bool sameKey(const std::string& stored, std::string_view key) {
        const size_t n = key.size();
        if (stored.size() != n) return false;
        const char* a = stored.data();
        const char* b = key.data();
        if (n > 16) return std::memcmp(a, b, n) == 0;
        if (n >= 8) return load64(a) == load64(b) && load64(a + n - 8) == load64(b + n - 8);
        if (n >= 4) return load32(a) == load32(b) && load32(a + n - 4) == load32(b + n - 4);
        for (size_t i = 0; i < n; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }

    uint32_t findIndex(std::string_view key, uint64_t hash) const {  // npos when absent
        const uint64_t tag = hash >> 32;
        for (uint64_t pos = hash & mask_;; pos = (pos + 1) & mask_) {
            const uint64_t slot = slots_[pos];
            if (slot == 0) return npos;
            if ((slot >> 32) == tag) {
                const uint32_t index = uint32_t(slot) - 1;
                if (sameKey(entries_[index].key, key)) return index;
            }
        }
    }
    uint32_t addEntry(std::string_view key, uint64_t hash);  // a new dead, clean entry
    uint32_t findOrAdd(std::string_view key);
    // The entry for `key`, made live with `type` (its old value dropped when the type changes).
    PrefEntry& slotFor(std::string_view key, Prefs::Type type);
    void markDirty(PrefEntry& e);
    void insertSlot(uint32_t index, uint64_t hash);
    void grow();

    static constexpr uint32_t npos = UINT32_MAX;

    // Fixed-size blocks of entries: growing adds a block and moves nothing.
    class Entries {
    public:
        PrefEntry& operator[](uint32_t i) { return blocks_[i >> BlockBits][i & (BlockSize - 1)]; }
        const PrefEntry& operator[](uint32_t i) const { return blocks_[i >> BlockBits][i & (BlockSize - 1)]; }
        uint32_t size() const { return size_; }
        uint32_t capacity() const { return uint32_t(blocks_.size()) * BlockSize; }
        PrefEntry& add() {
            if (size_ == capacity()) blocks_.push_back(std::make_unique<PrefEntry[]>(BlockSize));
            PrefEntry& e = (*this)[size_];
            e.index = size_++;
            return e;
        }
        void clear() {
            blocks_.clear();
            size_ = 0;
        }

    private:
        static constexpr uint32_t BlockBits = 6;
        static constexpr uint32_t BlockSize = 1u << BlockBits;
        std::vector<std::unique_ptr<PrefEntry[]>> blocks_;
        uint32_t size_ = 0;
    };

    Entries entries_;
    // 0 = empty; otherwise the key hash's upper half (a quick reject) over entry index + 1.
    std::vector<uint64_t> slots_;
    uint64_t mask_ = 0;
    // Indices of dirty entries; its capacity always covers every entry, so marking never allocates.
    std::vector<uint32_t> dirty_;
};

}  // namespace engine
