#include "camera/LightingPreset.h"

namespace camera {

namespace {

// Key times are written in hours so the table reads like the clock.
constexpr float h(float hours) { return hours / 24.0f; }

}  // namespace

LightingPreset LightingPreset::standardDay() {
    LightingPreset p;
    // Night keeps a little moonlit blue so shapes stay readable under the headlights.
    p.AmbientColor = ColourGradient{
        {h(0.0f), {0.05f, 0.06f, 0.11f}}, {h(4.5f), {0.05f, 0.06f, 0.11f}}, {h(6.0f), {0.28f, 0.22f, 0.24f}},
        {h(8.0f), {0.36f, 0.38f, 0.44f}},    {h(12.0f), {0.42f, 0.44f, 0.48f}},   {h(16.0f), {0.38f, 0.39f, 0.44f}},
        {h(18.3f), {0.30f, 0.21f, 0.20f}},   {h(19.8f), {0.05f, 0.055f, 0.10f}},  {h(24.0f), {0.05f, 0.06f, 0.11f}},
    };
    // The sun is below the horizon from 18 h to 6 h; it goes black just before it sets so
    // nothing is lit from under the ground. Lit in linear light, a warm tint shows more
    // than its numbers suggest: the day's sun is kept close to white.
    p.DirectionalColor = ColourGradient{
        {h(0.0f), {0.0f, 0.0f, 0.0f}},     {h(5.6f), {0.0f, 0.0f, 0.0f}},     {h(6.3f), {0.9f, 0.45f, 0.22f}},
        {h(8.0f), {1.0f, 0.9f, 0.78f}},    {h(12.0f), {1.05f, 1.0f, 0.96f}},  {h(16.0f), {1.0f, 0.91f, 0.8f}},
        {h(17.7f), {0.95f, 0.45f, 0.2f}},  {h(18.4f), {0.0f, 0.0f, 0.0f}},    {h(24.0f), {0.0f, 0.0f, 0.0f}},
    };
    p.SkyZenith = ColourGradient{
        {h(0.0f), {0.008f, 0.012f, 0.035f}}, {h(4.8f), {0.008f, 0.012f, 0.035f}}, {h(6.0f), {0.24f, 0.28f, 0.48f}},
        {h(8.0f), {0.22f, 0.42f, 0.78f}},    {h(16.5f), {0.22f, 0.42f, 0.78f}},   {h(18.3f), {0.18f, 0.2f, 0.4f}},
        {h(19.6f), {0.008f, 0.012f, 0.035f}}, {h(24.0f), {0.008f, 0.012f, 0.035f}},
    };
    p.SkyHorizon = ColourGradient{
        {h(0.0f), {0.025f, 0.03f, 0.055f}}, {h(4.8f), {0.025f, 0.03f, 0.055f}}, {h(6.0f), {0.86f, 0.55f, 0.38f}},
        {h(8.0f), {0.72f, 0.80f, 0.88f}},   {h(16.5f), {0.72f, 0.80f, 0.88f}},  {h(18.2f), {0.86f, 0.46f, 0.3f}},
        {h(19.6f), {0.025f, 0.03f, 0.055f}}, {h(24.0f), {0.025f, 0.03f, 0.055f}},
    };
    return p;
}

}  // namespace camera
