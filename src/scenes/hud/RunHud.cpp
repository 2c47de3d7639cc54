/*
 * Gives each kind of timed challenge a canvas of the same shape and puts that challenge's
 * component on the canvas object. buildRunHud makes the widgets and returns pointers to them; the
 * other builders call it first, add their component and copy the pointers into its fields. The
 * parking, race and drag builders also add trigger components to the world objects they are given.
 * The end panel's retry, free-drive and menu buttons call the shared pause menu directly, not the
 * challenge.
 */
#include "scenes/hud/RunHud.h"

#include <string>

#include "challenges/ChallengeNames.h"
#include "challenges/ChallengesManager.h"
#include "challenges/ConsumptionChallenge.h"
#include "challenges/DistanceChallenge.h"
#include "challenges/DragRaceChallenge.h"
#include "challenges/ParkingChallenge.h"
#include "challenges/RaceCheckpoints.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiFactory.h"
#include "menus/PauseMenuREAL.h"
#include "scenes/ServicePanels.h"
#include "scenes/hud/HudParts.h"
#include "state/Keys.h"

namespace scenes::hud {

namespace codes = challenges::codes;

using engine::Object;
using engine::Vec2;
using namespace engine::ui;

namespace {

const Color Accent = AccentColour;
const Color Muted = MutedColour;

// Returns the value text only, which starts empty. The caption is a sibling named after the row,
// such as "Best Caption", and buildDragHud finds both by these names.
Text* row(Object& panel, const char* name, const char* caption, float y) {
    createText(panel, std::string(name) + " Caption", {Vec2(0.0f), Vec2(60, y), Vec2(240, 44)}, caption, 26.0f,
               TextAlign::MiddleLeft, Muted);
    return &createText(panel, name, {Vec2(0.0f), Vec2(300, y), Vec2(260, 44)}, "", 30.0f, TextAlign::MiddleRight, Accent);
}

// The title of a run's HUD: the name of its code, or of `other` where one HUD serves two
// codes and the map is loading for that one.
const char* runName(int code, int other = -1) {
    // With `code` DistanceTimed and `other` DistanceNoCarHit, a stored DistanceNoCarHit gives that
    // challenge's name; a different stored value falls back to DistanceTimed, even if it belongs
    // to another challenge. The choice is made once, when the HUD is built.
    const int running = engine::prefs().getInt(keys::ChallengeType);
    return challenges::challengeName(running == other ? other : code).data();
}

}  // namespace

RunHud buildRunHud(engine::Scene& scene, menus::PauseMenuREAL& pause, const char* name, const char* title,
                   const char* resultCaption, int sortOrder) {
    RunHud hud;
    Canvas& canvas = createCanvas(scene, name, sortOrder);
    Object& root = canvas.object();
    hud.root = &root;

    // Starts at 100, clear of the pause button, which spans 20 to 84 from the top. It is no
    // raycast target, so it does not catch taps meant for the controls under it.
    Image& top = createImage(root, "Run Info", {Vec2(0.0f), Vec2(20, 100), Vec2(300, 96)}, rgba8(0, 0, 0, 150));
    top.raycastTarget = false;
    hud.top[0] = &createText(top.object(), "Time", {Vec2(0.0f), Vec2(16, 8), Vec2(268, 40)}, "3:20:0", 32.0f,
                             TextAlign::MiddleLeft, Accent);
    hud.top[1] = &createText(top.object(), "Value", {Vec2(0.0f), Vec2(16, 50), Vec2(268, 38)}, "", 28.0f,
                             TextAlign::MiddleLeft);
    hud.warning = &createText(root, "Warning", {Vec2(0.5f, 0.0f), Vec2(0, 150), Vec2(600, 60)}, "", 44.0f,
                              TextAlign::MiddleCenter, rgba8(255, 80, 60));
    // Stays inactive unless a challenge switches it on; buildConsumptionHud is the one builder
    // that passes it on.
    hud.warning->object().setActive(false);

    Object& panel = createImage(root, "Run End", {Vec2(0.5f), Vec2(0.0f), Vec2(620, 520)}, PanelColour).object();
    hud.end = &modalPanel(panel);
    hud.title = &createText(panel, "Title", {Vec2(0.5f, 0.0f), Vec2(0, 24), Vec2(560, 56)}, title, 40.0f,
                            TextAlign::MiddleCenter, Accent);
    // The order is fixed: the builders below read index 0 as the result, 1 as the best, 2 as the
    // coins and 3 as the XP. Rows are 44 high at steps of 50.
    hud.rows = {row(panel, "Result", resultCaption, 100), row(panel, "Best", "BEST", 150),
                row(panel, "Coins", "COINS", 200), row(panel, "XP", "XP", 250)};

    // The `button` lambda captures by reference and is used only inside this function. The click
    // handlers it makes outlive the call, so they copy the Ref and `fn`.
    engine::Ref<menus::PauseMenuREAL> ref(&pause);
    auto button = [&](const char* buttonName, const char* label, float x, auto fn) {
        Button& b = createButton(panel, buttonName, {Vec2(0.5f, 1.0f), Vec2(x, -30), Vec2(180, 60)}, label);
        b.onClick.add([ref, fn] {
            if (ref) fn(*ref);
        });
    };
    button("Retry", "RETRY", -195, [](menus::PauseMenuREAL& m) { m.retryScene(true); });
    button("Free Drive", "FREE DRIVE", 0, [](menus::PauseMenuREAL& m) {
        m.retryScene(false);
        m.delChal();
    });
    button("Main Menu", "MAIN MENU", 195, [](menus::PauseMenuREAL& m) { m.goToMenu(); });
    // A bonus for watching a video, once per run.
    addRewardButton(panel, "Run Reward", {Vec2(0.5f, 1.0f), Vec2(0, -100), Vec2(260, 56)}, RunEndReward);
    return hud;
}

challenges::DistanceChallenge& buildDistanceHud(engine::Scene& scene, menus::PauseMenuREAL& pause) {
    const RunHud hud = buildRunHud(scene, pause, "Distance Challenge", runName(codes::DistanceTimed, codes::DistanceNoCarHit), "DISTANCE");
    auto& run = hud.root->addComponent<challenges::DistanceChallenge>();
    run.timeText = hud.top[0];
    run.distanceText = hud.top[1];
    run.distanceText->text = "0.0 km";
    run.distAnim = hud.end;
    run.endDistanceText = hud.rows[0];
    run.highScoreText = hud.rows[1];
    run.endCoinsText = hud.rows[2];
    run.endXpText = hud.rows[3];
    return run;
}

challenges::ConsumptionChallenge& buildConsumptionHud(engine::Scene& scene, menus::PauseMenuREAL& pause) {
    const RunHud hud = buildRunHud(scene, pause, "Consumption Challenge", runName(codes::LowCons, codes::HighCons), "CONSUMPTION");
    auto& run = hud.root->addComponent<challenges::ConsumptionChallenge>();
    // Of the builders here, this one alone hands the pause menu itself to the challenge component.
    run.pm = pause;
    run.topTimer = hud.top[0];
    run.topConsText = hud.top[1];
    run.warning = hud.warning;
    run.consAnim = hud.end;
    run.endConsText = hud.rows[0];
    run.highScoreConsText = hud.rows[1];
    run.endCoinsText = hud.rows[2];
    run.endXpText = hud.rows[3];
    return run;
}

challenges::ParkingChallenge& buildParkingHud(engine::Scene& scene, menus::PauseMenuREAL& pause,
                                              const std::vector<engine::Ref<engine::Object>>& spaces) {
    const RunHud hud = buildRunHud(scene, pause, "Parking Challenge", runName(codes::Parking), "SPACES");
    auto& tally = hud.root->addComponent<challenges::ParkingSpotsManager>();
    auto& run = hud.root->addComponent<challenges::ParkingChallenge>();
    run.pm = tally;
    run.timerText = hud.top[0];
    run.timerText->text = "2:00";
    run.countText = hud.top[1];
    run.endAnim = hud.end;
    run.endParksText = hud.rows[0];
    run.highscore = hud.rows[1];
    run.endCoinsText = hud.rows[2];
    run.endXpText = hud.rows[3];
    for (const auto& ref : spaces) {
        Object* space = ref.get();
        // An empty Ref is skipped before anything is added, so parkingSpaces holds just the spaces
        // that got a spot.
        if (!space) continue;
        auto& spot = space->addComponent<challenges::ParkingSpot>();
        spot.pm = tally;
        // Pointers to the four fields let the loop fill them by index: k = 0 finds "Corner 1" and
        // sets the first. A missing corner leaves its field untouched, and the space still joins
        // the tally.
        engine::Ref<challenges::ParkingSpotTrigger>* corners[] = {&spot.p1, &spot.p2, &spot.p3, &spot.p4};
        for (int k = 0; k < 4; ++k)
            if (Object* c = space->findChild("Corner " + std::to_string(k + 1)))
                *corners[k] = c->addComponent<challenges::ParkingSpotTrigger>();
        tally.parkingSpaces.push_back(ref);
    }
    return run;
}

challenges::RaceCheckpointsManager& buildRaceHud(engine::Scene& scene, menus::PauseMenuREAL& pause,
                                                 const std::vector<engine::Ref<engine::Object>>& checkpoints) {
    const RunHud hud = buildRunHud(scene, pause, "Checkpoint Race", runName(codes::Race), "RACE TIME");
    auto& race = hud.root->addComponent<challenges::RaceCheckpointsManager>();
    race.currentTimerText = hud.top[0];
    race.currentTimerText->text = "0:00:0";
    race.currentLapText = hud.top[1];
    race.currentLapText->text = "Lap 1/3";
    // A child of the canvas rather than of the info box: x = 36 is the box's 20 plus the labels'
    // 16, so the texts line up, and y = 200 is just below the box's end at 196.
    race.currentBestLapText = createText(*hud.root, "Best Lap", {Vec2(0.0f), Vec2(36, 200), Vec2(268, 34)},
                                         "Best:-:--:-", 24.0f, TextAlign::MiddleLeft, Muted);
    race.cntdText = createText(*hud.root, "Countdown", {Vec2(0.5f), Vec2(0, -80), Vec2(300, 200)}, "3", 160.0f,
                               TextAlign::MiddleCenter, Accent);
    race.difText = createText(*hud.root, "Split", {Vec2(0.5f, 0.0f), Vec2(0, 110), Vec2(300, 50)}, "", 36.0f,
                              TextAlign::MiddleCenter);
    race.finalMenu = hud.end;
    race.endTimeText = hud.rows[0];
    race.highScoreText = hud.rows[1];
    race.endCoinsText = hud.rows[2];
    race.endXpText = hud.rows[3];
    // A gate to aim for: a glowing, see-through box the size of the zone.
    engine::Material glow = engine::Material::glass({1.0f, 0.75f, 0.1f, 0.28f});
    glow.emission = {0.5f, 0.35f, 0.05f};
    for (const auto& ref : checkpoints) {
        Object* cp = ref.get();
        if (!cp) continue;
        // The object's name decides: exactly "FinishLine" marks the finish, and any other name is
        // an ordinary checkpoint.
        cp->addComponent<challenges::RaceCheckpoints>().finishLine = cp->name == "FinishLine";
        // Without a box collider a checkpoint gets no visible gate but still joins the race.
        if (auto* box = cp->getComponent<engine::BoxCollider>()) {
            Object& gate = cp->createChild("Gate");
            // The gate is a child of the checkpoint, so the collider's centre and size apply in
            // the checkpoint's own space and the gate moves and turns with it.
            gate.transform().localPosition = box->centre;
            gate.addComponent<engine::MeshRenderer>(engine::shapes::box(box->size), glow);
        }
        race.checkpoints.push_back(ref);
    }
    return race;
}

challenges::DragRaceChallenge& buildDragHud(engine::Scene& scene, menus::PauseMenuREAL& pause, const DragZones& zones) {
    const RunHud hud = buildRunHud(scene, pause, "Drag Race", runName(codes::DragRace), "YOUR TIME");
    // The box switched off below is the parent of both live labels, so neither is passed to this
    // component.
    auto& race = hud.root->addComponent<challenges::DragRaceChallenge>();
    // The clocks show on the end panel only; the top box would just repeat the countdown.
    hud.top[0]->object().parent()->setActive(false);
    race.countdownText = createText(*hud.root, "Countdown", {Vec2(0.5f), Vec2(0, -60), Vec2(1100, 160)},
                                    "GET IN POSITION!", 90.0f, TextAlign::MiddleCenter);
    // The start light, below the top buttons: a lamp that glows red until "GO".
    race.signal = createText(*hud.root, "Signal", {Vec2(0.5f, 0.0f), Vec2(0, 160), Vec2(120, 120)}, "\u25CF", 100.0f,
                             TextAlign::MiddleCenter, rgba8(230, 40, 30));
    race.dragAnim = hud.end;
    // The heading is passed on here, unlike in the other builders, so the component can change it.
    race.title = hud.title;
    race.playerTimeText = hud.rows[0];
    race.highscoreText = hud.rows[1];
    race.endCoinsText = hud.rows[2];
    race.endXpText = hud.rows[3];
    // The opponent's time right under the player's: the rows below move down one.
    Object& panel = hud.end->object();
    // Best moves from 150 to 200, Coins to 250 and XP to 300, each with its caption, which frees
    // 150 for the opponent. The lookup relies on the names given by row(); a part that is not
    // found is skipped silently.
    for (const char* name : {"Best", "Coins", "XP"})
        for (const std::string& part : {std::string(name), std::string(name) + " Caption"})
            if (Object* o = panel.findChild(part)) rectOf(*o).anchoredPosition.y += 50.0f;
    race.AITimeText = row(panel, "Opponent Time", "OPPONENT", 150);

    // Adds the trigger component to a strip object, lets `role` set its flag and returns it. A
    // null object gives a null sensor, so the HUD still builds when a zone is absent.
    auto zone = [](Object* o, auto role) -> challenges::DragRaceTriggers* {
        if (!o) return nullptr;
        auto& z = o->addComponent<challenges::DragRaceTriggers>();
        role(z);
        return &z;
    };
    race.startSensor = zone(zones.startLine, [](challenges::DragRaceTriggers& z) { z.isStartLine = true; });
    race.startPositionSensor =
        zone(zones.startPosition, [](challenges::DragRaceTriggers& z) { z.isStartPlayerSensor = true; });
    race.finishSensor = zone(zones.finishLine, [](challenges::DragRaceTriggers& z) { z.isFinishLine = true; });
    return race;
}

}  // namespace scenes::hud
