#pragma once
// The player's name and number plate as the game shows them: no longer than their option
// fields allow, and on one line, whatever a save (edited by hand, or from another build)
// holds under "Name" and "Plate".
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {
class Prefs;
}

namespace state {

inline constexpr size_t NameLength = 16;  // code points
inline constexpr size_t PlateLength = 8;

// At most `length` code points, line breaks and other control characters as spaces.
std::string oneLine(std::string_view text, size_t length);
std::string storedName(const engine::Prefs& store);
std::string storedPlate(const engine::Prefs& store);

}  // namespace state
