#pragma once
// The fixed colours of the driver's panels: lamps of the drive selector and cruise
// control, shared by the panels and the HUD that builds them.
#include "engine/ui/UiTypes.h"

namespace vehicle::colours {

inline constexpr engine::ui::Color IdleLamp = engine::ui::rgba8(138, 138, 138, 255);  // unselected D / R
inline constexpr engine::ui::Color SportOff = engine::ui::rgba8(188, 188, 188, 255);
inline constexpr engine::ui::Color Red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr engine::ui::Color Green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr engine::ui::Color White{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace vehicle::colours
