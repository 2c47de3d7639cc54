#pragma once
// Takes a car that lies on its side or roof out of the scene once it has been so for five
// seconds and is far from the player. A traffic car goes back into the pool, so the town's
// traffic never drains away; anything else is removed.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace traffic {

class ESCheckFlip : public engine::Component {
public:
    float mytime = 0.0f;
    engine::Ref<engine::Object> player;

    void start() override;
    void update() override;
    void remapRefs(const engine::CloneMap& map) override { map.remap(player); }
};

}  // namespace traffic
