#pragma once
// A zone on the map (a trigger volume on the same object): while the player's car is
// inside it shows its prompt, and once the car has stood still for 0.9 s it opens the
// zone's menu, once per visit: gas station, challenge menu or parking menu.
#include "challenges/ChallengesManager.h"
#include "challenges/GasRefillMenu.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {
class Collider;
}

namespace challenges {

// Seconds the car must stand still inside a zone before its menu opens.
inline constexpr float StopDelay = 0.9f;

class MapTriggerPoints : public engine::Component {
public:
    enum class ItemType { gas = 0, challenge = 1, repairShop = 2, parking = 3 };

    bool isIn = false;
    engine::Ref<GasRefillMenu> gasMenu;
    engine::Ref<ChallengesManager> cm;
    engine::Ref<engine::Object> triggerTxt;
    ItemType itemType = ItemType::gas;
    int zoneNumber = 0;  // a challenge zone's 1-based place among the map's challenge zones

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    void onDisable() override;
    void remapRefs(const engine::CloneMap& map) override;

    // The waiting sequences of the three kinds that open a menu.
    engine::Routine gasStation();
    engine::Routine challenges();
    engine::Routine parkChallenge();

private:
    engine::Routine waitForStop();
    void openMenu();
    void leave();

    engine::RoutineId waiting_{};
    bool waitingRuns_ = false;
    // The car may touch the zone with more than one collider; it is in while any is.
    int playerContacts_ = 0;
};

}  // namespace challenges
