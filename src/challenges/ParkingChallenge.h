#pragma once
// The parking run (code 7): 120 seconds to park in as many of the map's marked spaces as
// possible. A space counts once the car covers its four corner zones at the same time, and
// then disappears; the run ends when the time is up or every space is taken.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/Text.h"

namespace engine {
class Collider;
}

namespace challenges {

inline constexpr float ParkingCoinsPerSpace = 400.0f;
inline constexpr float ParkingXpPerSpace = 5.0f;

// One corner zone of a space.
class ParkingSpotTrigger : public engine::Component {
public:
    bool isIn = false;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

private:
    int inside_ = 0;  // the car's colliders inside: it is in until the last one leaves
};

class ParkingSpotsManager : public engine::Component {
public:
    int parks = 0;
    std::vector<engine::Ref<engine::Object>> parkingSpaces;
    void remapRefs(const engine::CloneMap& map) override;
};

// One space with its four corners.
class ParkingSpot : public engine::Component {
public:
    engine::Ref<ParkingSpotTrigger> p1, p2, p3, p4;
    bool isInDone = false;
    engine::Ref<ParkingSpotsManager> pm;
    void lateUpdate() override;
    void remapRefs(const engine::CloneMap& map) override;
};

class ParkingChallenge : public engine::Component {
public:
    int track = 0;
    engine::Ref<engine::ui::PanelAnimator> endAnim;
    engine::Ref<engine::ui::Text> countText, timerText;
    float timer = 120.0f;
    engine::Ref<engine::ui::Text> endParksText, highscore, endCoinsText, endXpText;
    float endCoins = 0.0f, endXp = 0.0f;
    engine::Ref<ParkingSpotsManager> pm;
    bool isDone = false;

    void lateUpdate() override;
    void remapRefs(const engine::CloneMap& map) override;
    void Finish();

private:
    engine::Routine endStart();
    void setHighscore();
    int total() const;
};

}  // namespace challenges
