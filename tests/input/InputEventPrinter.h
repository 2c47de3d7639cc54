#pragma once
// Lets test failures show input events as their recorded line, not raw bytes.
#include <ostream>

#include "engine/input/InputEvent.h"

namespace engine {
inline void PrintTo(const InputEvent& e, std::ostream* os) { *os << formatInputEvent(0, e); }
}  // namespace engine
