#include "engine/prefs/WalCheck.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace engine {
namespace {

constexpr size_t HeaderSize = 32;
constexpr size_t FrameHeaderSize = 24;
// A larger log than this is not ours (we checkpoint every second); it is not read.
constexpr uintmax_t MaxLogBytes = 64u << 20;

uint32_t bigEndian(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The log's running checksum over `n` bytes (a multiple of 8), words in the log's order.
void checksum(const uint8_t* p, size_t n, bool big, uint32_t& s0, uint32_t& s1) {
    for (size_t i = 0; i + 8 <= n; i += 8) {
        uint32_t a, b;
        if (big) {
            a = bigEndian(p + i);
            b = bigEndian(p + i + 4);
        } else {
            std::memcpy(&a, p + i, 4);
            std::memcpy(&b, p + i + 4, 4);
        }
        s0 += a + s1;
        s1 += b + s0;
    }
}

std::vector<uint8_t> readAll(const std::filesystem::path& file, uintmax_t limit) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > limit) return {};
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// What the last writer's shared index says: frames committed, and how many of them were
// already copied into the file (which a damaged log can no longer take away).
struct IndexState {
    bool known = false;
    uint32_t committed = 0;
    uint32_t copied = 0;
    uint32_t salts[2] = {0, 0};
};

IndexState readIndex(const std::filesystem::path& shm) {
    IndexState st;
    const std::vector<uint8_t> index = readAll(shm, 1u << 20);
    if (index.size() < 100) return st;
    // Native byte order: the header's frame count at 16, its salts at 32, and the
    // checkpoint's copied-frame count right after the two header copies, at 96.
    std::memcpy(&st.committed, index.data() + 16, 4);
    std::memcpy(st.salts, index.data() + 32, 8);
    std::memcpy(&st.copied, index.data() + 96, 4);
    st.known = true;
    return st;
}

}  // namespace

std::string WalCheck::lostCommits(const std::filesystem::path& dbFile) {
    const std::vector<uint8_t> log = readAll(std::filesystem::path(dbFile.string() + "-wal"), MaxLogBytes);
    const IndexState index = readIndex(dbFile.string() + "-shm");
    // Committed frames not yet in the file: the ones a damaged log can cost.
    const bool atRisk = index.known && index.committed > index.copied;
    if (log.size() < HeaderSize)
        return atRisk ? "the save's journal is missing or cut short, so its latest changes were discarded"
                      : std::string();
    const uint8_t* h = log.data();
    const uint32_t magic = bigEndian(h);
    const uint32_t pageSize = bigEndian(h + 8);
    const bool big = (magic & 1) != 0;
    uint32_t s0 = 0, s1 = 0;
    checksum(h, 24, big, s0, s1);
    const bool headerOk = (magic & ~1u) == 0x377f0682 && pageSize >= 512 && pageSize <= 65536 &&
                          (pageSize & (pageSize - 1)) == 0 && s0 == bigEndian(h + 24) && s1 == bigEndian(h + 28);
    if (!headerOk) {
        if (index.known && !atRisk) return {};
        return "the save's journal has a damaged header, so its latest changes were discarded";
    }

    // Walk the frames as recovery will: the chain stops at the first bad one.
    const size_t frameSize = FrameHeaderSize + pageSize;
    const size_t frames = (log.size() - HeaderSize) / frameSize;
    uint32_t recovered = 0;  // frames up to the last good commit
    size_t f = 0;
    for (; f < frames; ++f) {
        const uint8_t* fh = log.data() + HeaderSize + f * frameSize;
        if (std::memcmp(fh + 8, h + 16, 8) != 0) break;  // an older generation's leftovers
        checksum(fh, 8, big, s0, s1);
        checksum(fh + FrameHeaderSize, pageSize, big, s0, s1);
        if (s0 != bigEndian(fh + 16) || s1 != bigEndian(fh + 20) || bigEndian(fh) == 0) break;
        if (bigEndian(fh + 4) != 0) recovered = uint32_t(f + 1);
    }
    uint32_t logSalts[2];
    std::memcpy(logSalts, h + 16, 8);
    if (index.known && index.salts[0] == logSalts[0] && index.salts[1] == logSalts[1])
        return atRisk && recovered < index.committed
                   ? "the save's journal is damaged or cut short, so its latest changes were discarded"
                   : std::string();
    if (index.known && !atRisk) return {};
    // No index to go by: frames of this generation beyond the break that end a commit.
    for (size_t g = f; g < frames; ++g) {
        const uint8_t* fh = log.data() + HeaderSize + g * frameSize;
        if (std::memcmp(fh + 8, h + 16, 8) == 0 && bigEndian(fh + 4) != 0)
            return "the save's journal is damaged, so its latest changes were discarded";
    }
    return {};
}

}  // namespace engine
