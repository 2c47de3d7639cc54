#pragma once
// The look of a day as data: colour gradients over 0..1 of the clock (0 h .. 24 h) for
// the ambient light and the sun, and for the sky dome, whose horizon colour the fog takes
// so distant ground melts into the sky at every hour.
#include "camera/ColourGradient.h"

namespace camera {

struct LightingPreset {
    ColourGradient AmbientColor;
    ColourGradient DirectionalColor;
    ColourGradient SkyZenith;   // top of the dome
    ColourGradient SkyHorizon;  // the horizon band and the fog

    // The game's day: dark blue night, orange dawn at 6 h, white noon, red dusk at 18 h.
    static LightingPreset standardDay();
};

}  // namespace camera
