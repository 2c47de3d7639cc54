#pragma once
// The checkpoint race (code 1): after a three-second countdown with the pedals locked, laps
// of the map's checkpoints in order, only the next one showing; the top bar shows the lap,
// the lap time, the best lap and, from the second lap, the split against the lap before.
// After the last lap the race time is kept as the map's best if faster and paid by bands.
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

// One checkpoint zone: passing it moves the store's counters on and hides it.
class RaceCheckpoints : public engine::Component {
public:
    bool finishLine = false;
    void onTriggerEnter(engine::Collider& other) override;
};

class RaceCheckpointsManager : public engine::Component {
public:
    int track = 0;
    std::vector<engine::Ref<engine::Object>> checkpoints;  // in driving order, the finish line last
    int LapNr = 3;
    bool startRace = false;
    engine::Ref<engine::ui::Text> cntdText;
    float cntd = 4.0f;
    bool hasTopMenu = true;
    engine::Ref<engine::ui::Text> currentTimerText, currentBestLapText, currentLapText;
    float currentTimer = 0.0f;
    float currentBestLap = 9999999.0f;
    int currentLap = 0;
    int lapHolder = 0;
    engine::Ref<engine::ui::PanelAnimator> finalMenu;
    engine::Ref<engine::ui::Text> endTimeText, highScoreText, endCoinsText, endXpText, difText;
    float endTime = 0.0f;
    float endCoins = 0.0f, endXp = 0.0f;
    std::vector<float> difs;
    float difTime = 0.0f;
    int checkNow = 0;
    float timeDifference = 0.0f;
    float timeMax = 0.0f, time1 = 0.0f, time2 = 0.0f, time3 = 0.0f;
    int coinRewardMax = 0, coinReward = 0, xpRewardMax = 0, xpReward = 0;
    bool okDone = false;

    void start() override;
    void lateUpdate() override;
    void remapRefs(const engine::CloneMap& map) override;

    void countdown();
    void checkpointsDeactivation();
    void topmenu();
    void checkLaps();
    void timeDifferences();
    void infoMenu();
    void checkHighScore();
    void calculateEarnings();

private:
    engine::Routine RaceFinish();
    // Which entries of `difs` hold a driven segment's time.
    std::vector<bool> timed_;
};

}  // namespace challenges
