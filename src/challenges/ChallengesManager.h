#pragma once
// The map's activity switch: reads "ChallengeType" when the map loads, switches on the
// objects of the running challenge and off those of free driving (and the traffic group
// where a challenge asks), and runs the challenge and parking menus that reload the map.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/Text.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace challenges {

// Values of "ChallengeType".
namespace codes {
inline constexpr int FreeDrive = 0;
inline constexpr int Race = 1;
inline constexpr int DragRace = 2;
inline constexpr int LowCons = 3;
inline constexpr int HighCons = 4;
inline constexpr int DistanceTimed = 5;
inline constexpr int DistanceNoCarHit = 6;
inline constexpr int Parking = 7;
}  // namespace codes

// Seconds the loading overlay shows before the reload starts.
inline constexpr float LoadDelay = 2.0f;

class ChallengesManager : public engine::Component {
public:
    using Objects = std::vector<engine::Ref<engine::Object>>;

    engine::Ref<engine::ui::PanelAnimator> challengeMenu;
    int challengeType = 0;
    Objects notInChallenges;
    engine::Ref<engine::Object> AIcars;

    bool hasRace = false, hasDragRace = false, hasLowCons = false, hasHighCons = false;
    bool hasDistanceTimed = false, hasDistanceNoCarHit = false, hasParking = false;
    Objects race, dragRace, lowCons, highCons, distanceTimed, distanceNoCarHit, parkingChallenge;

    // Menu buttons for codes 1..6, in code order.
    std::array<engine::Ref<engine::Object>, 6> challenges;
    engine::Ref<engine::ui::Text> infoText;
    engine::Ref<engine::Object> goBtn;
    int chNr = 0;
    int openedInZone = 0;  // the challenge zone whose stop opened the menu (1-based), 0: none
    std::array<std::string, 6> challengesInfo;
    engine::Ref<engine::Object> loadMenu;
    engine::Ref<engine::ui::PanelAnimator> parkAnim;

    void awake() override;
    void start() override;
    void remapRefs(const engine::CloneMap& map) override;

    void setChallenges();
    void OnStart();

    // Button handlers.
    void openChallengeMenu();
    void pressChallenge(int c);
    void setChallengeInfo();
    void pressStart();
    void openParkingMenu();
    void startPark();

    // Shows the overlay, waits LoadDelay game seconds, then loads build index `s`.
    void loadScene(int s);
    bool loading() const { return loading_; }

    // Whether this map offers challenge `code` (1..7).
    bool offers(int code) const;

private:
    engine::Routine loadSequence(int s);
    Objects* objectsOf(int code);

    bool loading_ = false;
};

}  // namespace challenges
