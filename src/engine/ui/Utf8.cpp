/*
 * Decodes and encodes UTF-8 on plain byte strings. next() is the base of the reading side: length,
 * popBack and truncate all step with it, so they agree on what counts as one code point, and a
 * broken byte counts as one. append() is the reverse direction and works alone.
 */
#include "engine/ui/Utf8.h"

namespace engine::utf8 {

// `i` must be below s.size(), because the first byte is read without a check.
uint32_t next(std::string_view s, size_t& i) {
    const auto b = [&](size_t k) { return uint8_t(s[k]); };
    uint8_t c = b(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // The lead byte's high bits give the number of bytes to follow; a stray continuation byte or
    // 0xF8 and above gives -1.
    int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + size_t(extra) >= s.size()) {
        ++i;
        return kReplacement;
    }
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes. E2 82
    // AC goes 0x2, 0x82, 0x20AC.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        uint8_t cc = b(i + k);
        if ((cc & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so a valid character right after a broken sequence
            // still decodes.
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms and surrogates are as bad as broken bytes.
    static constexpr uint32_t minimum[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += size_t(extra) + 1;
    return cp;
}

size_t length(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++n) next(s, i);
    return n;
}

void popBack(std::string& s) {
    if (s.empty()) return;
    // Step back over continuation bytes, then check that what remains decodes as one point.
    size_t start = s.size() - 1;
    while (start > 0 && (uint8_t(s[start]) & 0xC0) == 0x80 && s.size() - start < 4) --start;
    size_t j = start;
    next(s, j);
    // For "a" followed by a stray 0x82, the step back reaches "a" but decoding ends before the end
    // of the string, so only the stray byte is removed.
    s.resize(j == s.size() ? start : s.size() - 1);
}

std::string truncate(std::string_view s, size_t maxCodepoints) {
    size_t i = 0, n = 0;
    while (i < s.size() && n < maxCodepoints) {
        next(s, i);
        ++n;
    }
    return std::string(s.substr(0, i));
}

// Expects a valid code point, as surrogates and values above 0x10FFFF are not filtered here.
void append(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

}  // namespace engine::utf8
