#pragma once
// The in-car screen: shows the GPS map, and the rear-view image while reverse is
// selected, by giving the screen's renderer one of two materials.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace dashboard {

class InCarGPS : public engine::Component {
public:
    std::array<engine::Material, 2> gps;            // [0] map image, [1] rear-view image
    engine::Ref<engine::MeshRenderer> gpsImage;     // the in-car screen

    void update() override;

    // Which of `gps` the screen shows now (-1 before the first frame or without a screen).
    int shown() const { return shown_; }

private:
    int shown_ = -1;
};

}  // namespace dashboard
