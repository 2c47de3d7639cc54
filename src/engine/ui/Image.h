#pragma once
// A coloured rectangle, optionally textured with a CPU image or a render target's texture,
// that can be partly filled: horizontally or vertically from one edge (bars) or radially
// around its centre (gauges).
#include <cstdint>
#include <memory>

#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class FillMethod : uint8_t { None, Horizontal, Vertical, Radial360 };
// Horizontal: Left/Right. Vertical: Top/Bottom. Radial360: the edge the sweep starts at.
enum class FillOrigin : uint8_t { Left, Right, Top, Bottom };

class Image : public Graphic {
public:
    std::shared_ptr<UiImage> image;  // nullptr: plain colour
    uint32_t renderTexture = 0;      // a render target's texture id; wins over `image`
    Rect uvRect{0, 0, 1, 1};         // part of the texture shown, v = 0 at the top row

    FillMethod fillMethod = FillMethod::None;
    FillOrigin fillOrigin = FillOrigin::Left;
    bool fillClockwise = true;

    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float v) { fillAmount_ = math::clamp01(v); }

    void populate(UiMesh& mesh, float groupAlpha) override;

    // The filled shape in the rect's normalised space (0..1, y down) as a convex fan, or
    // fans for radial fills; exposed for tests and custom widgets.
    static std::vector<Vec2> fillPolygon(FillMethod method, FillOrigin origin, bool clockwise, float amount);

private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine::ui
