#pragma once
// A group of pedestrians standing together facing a common point: one pedestrian per
// place, made when the scene starts, each put back in its place once it has gone and the
// player is at least SpawnDistanceCheck metres away.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "traffic/ESPedestrainCtrl.h"
#include "traffic/HumanTemplate.h"

namespace traffic {

class ESChatSpawnPoint;

class ESChatManager : public engine::Component {
public:
    engine::Ref<engine::Object> Player;
    float SpawnDistanceCheck = 100.6f;  // metres
    engine::Ref<engine::Object> FocusNode;
    std::vector<engine::Ref<ESChatSpawnPoint>> SpawnPoints;
    std::vector<HumanTemplate> humans;
    std::vector<engine::Ref<ESPedestrainCtrl>> ListSpawnedHumans;

    void start() override;
    void remapRefs(const engine::CloneMap& map) override;
};

}  // namespace traffic
