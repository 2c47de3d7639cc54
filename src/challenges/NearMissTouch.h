#pragma once
// Sits on the player's car's root, where the body's collisions arrive, and tells the car's
// near-miss zone which traffic cars touched the body, so those pay no near miss.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "challenges/NearMiss.h"

namespace challenges {

class NearMissTouch : public engine::Component {
public:
    engine::Ref<NearMiss> zone;

    void onCollisionEnter(const engine::Collision& c) override;
    // Cars that stay in contact keep the touch fresh.
    void onCollisionStay(const engine::Collision& c) override;
    void remapRefs(const engine::CloneMap& map) override;

private:
    void heard(const engine::Collision& c);
};

}  // namespace challenges
