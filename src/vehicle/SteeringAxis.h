#pragma once
// The name of the input axis the on-screen steering wheel and the arrow buttons write and
// the input bridge reads, -1 (full left) .. 1 (full right).
#include <string_view>

namespace vehicle {

inline constexpr std::string_view HorizontalAxis = "Horizontal";

}  // namespace vehicle
