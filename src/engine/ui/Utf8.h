#pragma once
// Minimal UTF-8 helpers for text layout and text fields. Malformed bytes decode to U+FFFD
// one byte at a time, so bad strings still render (as boxes) and never hang a loop.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::utf8 {

inline constexpr uint32_t kReplacement = 0xFFFD;

// Decodes the code point at `i` and advances `i` past it (at least one byte).
uint32_t next(std::string_view s, size_t& i);
size_t length(std::string_view s);
// Removes the last code point, if any.
void popBack(std::string& s);
// Keeps at most `maxCodepoints` code points.
std::string truncate(std::string_view s, size_t maxCodepoints);
void append(std::string& out, uint32_t cp);

}  // namespace engine::utf8
