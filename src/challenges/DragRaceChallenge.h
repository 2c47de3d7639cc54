#pragma once
// The drag race (code 2): a standing-start sprint down the map's strip against one
// opponent. The player holds the car in the start position, off the start line, for a
// five-second countdown; at "GO" the opponent launches and both clocks run. The race ends
// when the player crosses the finish; whoever crossed first wins.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/Text.h"

namespace engine {
class Collider;
}
namespace vehicle {
class CarController;
}

namespace challenges {

inline constexpr float DragCountdown = 5.0f;
inline constexpr float DragWinCoins = 4500.0f, DragWinXp = 100.0f;
inline constexpr float DragLossCoins = 2000.0f, DragLossXp = 50.0f;
inline constexpr const char* DragCarTag = "DragCar";

// The opponent's body (not its zones): a solid collider on an object, or on a body, tagged "DragCar".
bool isDragCarCollider(engine::Collider& c);

// One zone of the strip; the role flags say which.
class DragRaceTriggers : public engine::Component {
public:
    bool isStartLine = false;
    bool isOnStart = false;
    bool isStartPlayerSensor = false;
    bool isOnStartSensor = false;
    bool isFinishLine = false;
    bool passedFinishLineAI = false;
    bool passedFinishLinePlayer = false;
    int won = 0;  // 1 the player crossed first, 2 the opponent

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

private:
    int playerInside_ = 0;  // the car is in until its last collider leaves
};

class DragRaceChallenge : public engine::Component {
public:
    int track = 0;
    engine::Ref<engine::ui::Text> countdownText;
    engine::Ref<engine::ui::Text> signal;
    float countdown = DragCountdown;
    float timeAI = 0.0f;
    float timePlayer = 0.0f;
    bool raceStart = false;
    engine::Ref<DragRaceTriggers> startSensor, startPositionSensor, finishSensor;
    engine::Ref<engine::ui::PanelAnimator> dragAnim;
    int winner = 0;
    engine::Ref<engine::ui::Text> playerTimeText, AITimeText, highscoreText;
    engine::Ref<engine::ui::Text> title;
    engine::Ref<engine::ui::Text> endCoinsText, endXpText;
    float endCoins = 0.0f, endXp = 0.0f;
    bool okDone = false;
    // The opponent's controller, told to brake once it is past the finish.
    engine::Ref<vehicle::CarController> opponent;

    void start() override;
    void update() override;
    void remapRefs(const engine::CloneMap& map) override;

    void startCountdown();
    void checkWin();
    void checkTimes();
    void endScene();
    void checkHighScore();

private:
    engine::Routine dragEnd();
    bool inPosition() const;
};

}  // namespace challenges
