#pragma once
// The text on a car's number plate: the plate the player chose in the options, or
// "player" when none is stored.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/TextMesh3D.h"

namespace menus {

class NumberPlate : public engine::Component {
public:
    engine::Ref<engine::TextMesh3D> PlateText;

    void update() override;
    void remapRefs(const engine::CloneMap& map) override;
};

}  // namespace menus
