#pragma once
// The pedestrian pool: a fixed number of pedestrians made switched off when the map starts,
// placed one per spawn tick at a random free path node within 300 m of the player. Part
// of the pool is placed at once, so the pavements are alive from the first second.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "traffic/ESHumanNode.h"
#include "traffic/ESPedestrainCtrl.h"
#include "traffic/HumanTemplate.h"

namespace traffic {

class ESSpawnHuman : public engine::Component {
public:
    HumanTemplate human;
    int spawncount = 50;
    float startime = 0.5f;
    float delaytime = 2.0f;
    float DistApartPlayer = 600.0f;
    float CageSize = 0.5f;
    std::vector<engine::Ref<ESHumanNode>> SpawnPoints;
    std::vector<engine::Ref<ESPedestrainCtrl>> SpawnedHumans;
    std::vector<ESPedestrainCtrl*> ActiveSpawnedHumans, InActiveSpawnedHumans;
    engine::Ref<engine::Object> player;
    // The player's pedestrian density option scales the pool and the ticks per second;
    // read from the store when the map starts unless `useStoredDensity` is off.
    bool useStoredDensity = true;
    float densityScale = 1.0f;
    // Share of the pool placed when the map starts (0: all wait for the tick).
    float StartFill = 0.0f;

    void start() override;
    void update() override;
    void remapRefs(const engine::CloneMap& map) override;

    void spawnhuman();
    // Places a switched-off pool pedestrian at a node; false when it cannot.
    bool placeAt(ESPedestrainCtrl& p, ESHumanNode& node);

private:
    void rebuildLists();
    bool nearPlayer(const ESHumanNode& node) const;
    bool warnedNoPlayer_ = false;
};

}  // namespace traffic
