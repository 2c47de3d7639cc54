#pragma once
// One place of a chatting group: holds the pedestrian made for it and puts it back there,
// facing the group, once it has gone and the player is far enough away not to see it.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "traffic/ESPedestrainCtrl.h"

namespace traffic {

class ESChatManager;

class ESChatSpawnPoint : public engine::Component {
public:
    engine::Ref<ESPedestrainCtrl> SpawnedHuman;
    engine::Ref<ESChatManager> manager;  // the group (found above the place when unset)

    void start() override;
    void update() override;
    void remapRefs(const engine::CloneMap& map) override;
};

}  // namespace traffic
