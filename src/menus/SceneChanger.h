#pragma once
// A trigger zone on a map that takes the player to another scene: when the player's car
// drives in, the loading overlay comes up and the scene `toScene` loads a second later.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace menus {

class SceneChanger : public engine::Component {
public:
    int toScene = 1;
    engine::Ref<engine::Object> loadScreen;

    void onTriggerEnter(engine::Collider& other) override;
    engine::Routine loadSc();

private:
    bool loading_ = false;
};

}  // namespace menus
