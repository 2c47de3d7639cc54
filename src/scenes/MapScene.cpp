#include "scenes/MapScene.h"

#include <optional>
#include <string>

#include "challenges/ChallengesManager.h"
#include "challenges/GasRefillMenu.h"
#include "challenges/MapTriggerPoints.h"
#include "camera/Ambience.h"
#include "camera/DayNightSetup.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/nav/NavWorld.h"
#include "engine/render/Light.h"
#include "engine/ui/UiFactory.h"
#include "dashboard/InCarSpeed.h"
#include "engine/ui/UiFactory.h"
#include "scenes/MapSceneLinks.h"
#include "scenes/WorldBounds.h"
#include "scenes/ZoneMarkers.h"
#include "scenes/hud/ChallengeHud.h"
#include "scenes/hud/ControlsHud.h"
#include "dashboard/CarUIControls.h"
#include "dashboard/GPS.h"
#include "dashboard/GpsMap.h"
#include "scenes/hud/DashboardHud.h"
#include "scenes/hud/GasStationHud.h"
#include "scenes/hud/NearMissHud.h"
#include "scenes/ServicePanels.h"
#include "scenes/hud/PauseHud.h"
#include "scenes/hud/RunHud.h"
#include "scenes/hud/TouchLayoutEditor.h"
#include "challenges/ConsumptionChallenge.h"
#include "challenges/DistanceChallenge.h"
#include "challenges/DragRaceChallenge.h"
#include "challenges/ParkingChallenge.h"
#include "challenges/RaceCheckpoints.h"
#include "menus/PauseMenuREAL.h"
#include "scenes/maps/MapData.h"
#include "scenes/maps/MapWorld.h"
#include "state/Keys.h"
#include "state/Starter.h"
#include "state/PedestrianDensity.h"
#include "state/TrafficDensity.h"
#include "vehicle/CarSpawner.h"
#include "scenes/CarTemplates.h"
#include "scenes/TrafficCarTemplates.h"
#include "scenes/PedestrianTemplates.h"
#include "scenes/maps/MapNavigation.h"
#include "traffic/ESChatManager.h"
#include "traffic/ESSpawnHuman.h"
#include "traffic/ESSpawnManager.h"
#include "traffic/ES_AI_Multi_thread.h"
#include "traffic/TrafficTags.h"
#include "vehicle/CarController.h"

namespace scenes {
namespace {

using challenges::MapTriggerPoints;

// The guard that puts a car fallen out of the world back on a road: the traffic's lane
// nodes, which lie on every lane of every road, facing along it.
void addWorldBounds(engine::Scene& scene, const maps::MapWorld& world) {
    auto& bounds = scene.createObject("World Bounds").addComponent<WorldBounds>();
    bounds.min = world.boundsMin;
    bounds.max = world.boundsMax;
    bounds.floorY = world.floorY;
    for (const auto& node : world.roadNodes)
        if (node) bounds.roads.push_back({node->transform().position(), node->transform().rotation()});
}

engine::Object& addSun(engine::Scene& scene) {
    engine::Object& sun = scene.createObject("Sun");
    sun.transform().setLocalEulerAngles({48.0f, -35.0f, 0.0f});
    sun.addComponent<engine::Light>(engine::Light::Type::Directional).intensity = 1.05f;
    return sun;
}

vehicle::CarSpawner& addSpawner(engine::Scene& scene, const maps::MapWorld& world) {
    auto& spawner = scene.createObject(mapnames::Spawner).addComponent<vehicle::CarSpawner>();
    spawner.characterList = scenes::carTemplates();
    spawner.spawnPosition = world.startNormal;
    spawner.multiSpawners = true;
    spawner.posRace = world.startRace;
    spawner.posDragRace = world.startDrag;
    spawner.posParking = world.startParking;
    for (const maps::ZoneObject& z : world.zones)
        if (z.kind == maps::ZoneData::Kind::Challenge) spawner.zoneStarts.push_back(z.start);
    // The car stays at the top of the scene: the views and the traffic look for it there.
    spawner.notChild = true;
    return spawner;
}

MapTriggerPoints& addZone(engine::Object& zoneObject, MapTriggerPoints::ItemType kind, challenges::ChallengesManager& cm,
                          challenges::GasRefillMenu& gas, engine::Object& prompt) {
    auto& zone = zoneObject.addComponent<MapTriggerPoints>();
    zone.itemType = kind;
    zone.cm = cm;
    zone.gasMenu = gas;
    zone.triggerTxt = prompt;
    cm.notInChallenges.push_back(zoneObject);
    return zone;
}

// The activities this map's data supports, and the objects each one switches on.
void offerChallenges(challenges::ChallengesManager& cm, const maps::MapData& map, const maps::MapWorld& world) {
    for (const auto& o : world.checkpoints) cm.race.push_back(o);
    cm.hasRace = map.offers(1) && !world.checkpoints.empty();
    for (const auto* o : {&world.dragStartLine, &world.dragStartPosition, &world.dragFinishLine, &world.dragOpponentStart})
        if (*o) cm.dragRace.push_back(*o);
    cm.hasDragRace = map.offers(2) && map.dragStrip.present && !cm.dragRace.empty();
    // The consumption runs and the timed distance run need nothing on the map but its roads;
    // the run among traffic waits for the traffic (offerNoHitRun).
    cm.hasLowCons = map.offers(3);
    cm.hasHighCons = map.offers(4);
    cm.hasDistanceTimed = map.offers(5);
    cm.hasDistanceNoCarHit = false;
    for (const auto& o : world.parkingSpaces) cm.parkingChallenge.push_back(o);
    bool parkingZone = false;
    for (const auto& z : world.zones) parkingZone = parkingZone || z.kind == maps::ZoneData::Kind::Parking;
    cm.hasParking = map.offers(7) && parkingZone && !world.parkingSpaces.empty();
    // Each activity's objects wait switched off; the manager switches on those of the
    // challenge that runs.
    for (auto* list : {&cm.race, &cm.dragRace, &cm.parkingChallenge})
        for (auto& o : *list)
            if (o) o->setActive(false);
}

// Returns the traffic's pool parent ("AI"), which the challenge manager switches on and off.
engine::Object& addActivities(engine::Scene& scene, const maps::MapData& map, const maps::MapWorld& world) {
    auto& cm = scene.createObject(mapnames::Challenges).addComponent<challenges::ChallengesManager>();
    engine::Object& traffic = scene.createObject(mapnames::Traffic);  // the traffic spawner fills it
    cm.AIcars = traffic;
    offerChallenges(cm, map, world);
    hud::ChallengeHud menus = hud::buildChallengeHud(scene, cm);

    auto& gas = scene.createObject(mapnames::GasMenu).addComponent<challenges::GasRefillMenu>();
    hud::buildGasStationHud(scene, gas);

    engine::ui::Canvas& prompts = *menus.canvas;
    if (engine::Object* gasZone = world.gasZone.get())
        addZone(*gasZone, MapTriggerPoints::ItemType::gas, cm, gas,
                hud::addZonePrompt(prompts, "Gas Prompt", "STOP HERE TO REFUEL"));
    else
        engine::log::warn("map", "'" + map.file + "' has no gas station");
    int challengeZones = 0;
    for (const maps::ZoneObject& z : world.zones) {
        if (!z.object) continue;
        const bool parking = z.kind == maps::ZoneData::Kind::Parking;
        MapTriggerPoints& zone = addZone(
            *z.object, parking ? MapTriggerPoints::ItemType::parking : MapTriggerPoints::ItemType::challenge, cm, gas,
            hud::addZonePrompt(prompts, parking ? "Parking Prompt" : "Challenge Prompt",
                               parking ? "STOP HERE FOR THE PARKING CHALLENGE" : "STOP HERE FOR CHALLENGES"));
        if (!parking) zone.zoneNumber = ++challengeZones;
    }
    return traffic;
}

// The traffic: the spawner with the map's pool and models, its cars under "AI", and the
// worker job that steers them. Both sit on top-level objects of their own: every child of
// "AI" counts as a pool car.
void addTraffic(engine::Scene& scene, const maps::MapData& map, engine::Object& pool) {
    traffic::setupTrafficLayers(scene.system<engine::PhysicsWorld>());
    auto& spawner = scene.createObject(mapnames::TrafficSpawner).addComponent<traffic::ESSpawnManager>();
    spawner.vehicles = scenes::trafficCarTemplates(map.traffic.cars);
    spawner.MaxAllowedVehicles = map.traffic.poolSize;
    spawner._spawntype = map.traffic.spawnType == maps::TrafficData::SpawnType::Auto ? traffic::SpawnType::AutoGenerated
                                                                                     : traffic::SpawnType::ManuallyGenerated;
    spawner.SpawnRate = map.traffic.spawnRate;
    spawner.Pvehicles = pool;
    // Cars are set down on their wheels, as the player's car is, not dropped from 3 m.
    spawner.SpawnOffset = {0.0f, 0.3f, 0.0f};
    // Half the pool is already driving when the map starts: the town is alive at once.
    spawner.StartFill = 0.5f;
    scene.createObject(mapnames::TrafficJob).addComponent<traffic::ES_AI_Multi_thread>().spawnmanager = spawner;
}

// The pedestrians: the walkable-area mesh under every agent, the pool of wanderers on the
// paths and the chatting groups' people (none at all, and no mesh, with the density option OFF).
void addPedestrians(engine::Scene& scene, const maps::MapData& map, const maps::MapWorld& world) {
    traffic::setupPedestrianLayers(scene.system<engine::PhysicsWorld>());
    const float density = state::densityScale(state::storedPedestrianDensity());
    if (density <= 0.0f || (world.pedestrianPaths.empty() && world.chatGroups.empty())) return;
    scene.system<engine::NavWorld>().setMesh(maps::buildMapNavMesh(map, world));
    auto& spawner = scene.createObject(mapnames::PedestrianSpawner).addComponent<traffic::ESSpawnHuman>();
    spawner.human = pedestrianTemplate();
    spawner.spawncount = map.pedestrians.poolSize;
    // Half the pool is out walking when the map starts.
    spawner.StartFill = 0.5f;
    for (const auto& g : world.chatGroups)
        if (g)
            if (auto* chat = g->getComponent<traffic::ESChatManager>()) chat->humans = pedestrianTemplates();
}

// Pay of the distance runs' reference run, the map's reference distance (more pays more).
constexpr int ReferenceCoins = 3000;
constexpr int ReferenceXp = 150;

// The distance runs (codes 5 and 6), waiting switched off until the manager starts one.
void addDistanceRuns(engine::Scene& scene, const maps::MapData& map, menus::PauseMenuREAL& pause) {
    auto* cm = scene.findComponent<challenges::ChallengesManager>(true);
    if (!cm) return;
    challenges::DistanceChallenge& run = hud::buildDistanceHud(scene, pause);
    run.track = map.track;
    run.bestDistance = map.referenceDistanceKm;
    run.bestCoins = ReferenceCoins;
    run.bestXP = ReferenceXp;
    cm->distanceTimed.emplace_back(run.object());
    cm->distanceNoCarHit.emplace_back(run.object());
    run.object().setActive(false);
}

// The checkpoint race (code 1): three laps of the map's checkpoints, paid by race time.

void addCheckpointRace(engine::Scene& scene, const maps::MapData& map, const maps::MapWorld& world,
                       menus::PauseMenuREAL& pause) {
    auto* cm = scene.findComponent<challenges::ChallengesManager>(true);
    if (!cm || world.checkpoints.empty()) return;
    challenges::RaceCheckpointsManager& race = hud::buildRaceHud(scene, pause, world.checkpoints);
    race.track = map.track;
    race.timeMax = map.raceTimes[0];
    race.time1 = map.raceTimes[1];
    race.time2 = map.raceTimes[2];
    race.time3 = map.raceTimes[3];
    race.coinRewardMax = 8000;
    race.coinReward = 6000;
    race.xpRewardMax = 150;
    race.xpReward = 110;
    cm->race.emplace_back(race.object());
    race.object().setActive(false);
}

// The parking run (code 7) over the map's parking spaces, likewise.
void addParkingRun(engine::Scene& scene, const maps::MapData& map, const maps::MapWorld& world,
                   menus::PauseMenuREAL& pause) {
    auto* cm = scene.findComponent<challenges::ChallengesManager>(true);
    if (!cm || world.parkingSpaces.empty()) return;
    challenges::ParkingChallenge& run = hud::buildParkingHud(scene, pause, world.parkingSpaces);
    run.track = map.track;
    cm->parkingChallenge.emplace_back(run.object());
    run.object().setActive(false);
}

// The drag race (code 2) on the map's strip: the race with its zones, and the opponent
// standing at its marker, one car up from the player's.
void addDragRace(engine::Scene& scene, const maps::MapData& map, const maps::MapWorld& world,
                 menus::PauseMenuREAL& pause) {
    auto* cm = scene.findComponent<challenges::ChallengesManager>(true);
    engine::Object* marker = world.dragOpponentStart.get();
    if (!cm || !cm->hasDragRace || !marker || !world.dragStartLine || !world.dragStartPosition || !world.dragFinishLine)
        return;
    const hud::DragZones zones{world.dragStartLine.get(), world.dragStartPosition.get(), world.dragFinishLine.get()};
    challenges::DragRaceChallenge& race = hud::buildDragHud(scene, pause, zones);
    race.track = map.track;
    auto& store = engine::prefs();
    const int playerCar = store.getInt(keys::Car);
    engine::Object& opponent =
        scenes::buildDragOpponent(scene, scenes::dragOpponentCar(playerCar), store.getInt(keys::carColor(playerCar)),
                                  marker->transform().position(), marker->transform().rotation());
    race.opponent = opponent.getComponent<vehicle::CarController>();
    for (engine::Object* o : {&race.object(), &opponent}) {
        cm->dragRace.emplace_back(o);
        o->setActive(false);
    }
}

// The fuel runs (codes 3 and 4), likewise.
void addFuelRuns(engine::Scene& scene, const maps::MapData& map, menus::PauseMenuREAL& pause) {
    auto* cm = scene.findComponent<challenges::ChallengesManager>(true);
    if (!cm) return;
    challenges::ConsumptionChallenge& run = hud::buildConsumptionHud(scene, pause);
    run.track = map.track;
    run.minimumKm = map.fuelRunMinimumKm;
    cm->lowCons.emplace_back(run.object());
    cm->highCons.emplace_back(run.object());
    run.object().setActive(false);
}

// The run among traffic (code 6) pays its clean-run bonus for missing the traffic, so the
// map offers it only where traffic will drive: a spawner with cars to place and a density
// above OFF. Decided once the whole scene is built, the spawner included.
void offerNoHitRun(engine::Scene& scene, const maps::MapData& map) {
    auto* cm = scene.findComponent<challenges::ChallengesManager>(true);
    if (!cm) return;
    bool traffic = false;
    for (const traffic::ESSpawnManager* spawner : scene.findComponents<traffic::ESSpawnManager>(true)) {
        const float scale = spawner->useStoredDensity ? state::trafficDensityScale(state::storedTrafficDensity())
                                                      : spawner->densityScale;
        traffic = traffic || (!spawner->vehicles.empty() && spawner->MaxAllowedVehicles > 0 && scale > 0.0f);
    }
    cm->hasDistanceNoCarHit = map.offers(6) && traffic;
}

// What is left of a map that does not load: a word on screen and the way back.
void buildMapError(engine::Scene& scene, const std::string& mapPath, const std::vector<maps::Problem>& problems) {
    engine::Object& cam = scene.createObject("Main Camera");
    cam.tag = "MainCamera";
    cam.addComponent<engine::Camera>();
    engine::ui::Canvas& canvas = engine::ui::createCanvas(scene, mapnames::MapError);
    engine::ui::createText(canvas.object(), "Text", {engine::Vec2(0.5f), engine::Vec2(0.0f), engine::Vec2(900, 80)},
                           "THIS MAP COULD NOT BE LOADED", 36.0f);
    // The first reason, on one line; the log has every one of them.
    if (!problems.empty()) {
        const maps::Problem& p = problems.front();
        std::string reason = (p.path.empty() ? "" : p.path + ": ") + p.message;
        if (reason.size() > 120) reason = reason.substr(0, 117) + "...";
        engine::ui::createText(canvas.object(), "Reason",
                               {engine::Vec2(0.5f), engine::Vec2(0.0f, 60.0f), engine::Vec2(1200, 40)}, reason, 22.0f);
    }
    canvas.object().addComponent<ReturnToMenu>().menuScene = MenuSceneIndex;
    engine::log::error("map", "'" + mapPath + "' did not load; returning to the menu");
}

}  // namespace

bool buildMapScene(engine::Scene& scene, int sceneIndex, const std::string& mapPath) {
    std::vector<maps::Problem> problems;
    const std::optional<maps::MapData> map = maps::loadMap(mapPath, &problems);
    if (!map) {
        buildMapError(scene, mapPath, problems);
        return false;
    }
    if (map->scene != sceneIndex)
        engine::log::warn("map", "'" + map->file + "' is meant for scene " + std::to_string(map->scene) +
                                     ", loaded as scene " + std::to_string(sceneIndex));

    // A map started straight from the command line may be the first run of the game.
    scene.createObject("Starter").addComponent<state::Starter>();
    engine::Object& sun = addSun(scene);
    camera::addDayNight(scene, &sun);
    camera::addAmbience(scene);
    const maps::MapWorld world = maps::buildMapWorld(scene, *map);

    vehicle::CarSpawner& spawner = addSpawner(scene, world);
    addWorldBounds(scene, world);
    // Gateways look for the player's car when they wake, and the spawner makes the car as
    // it wakes: so the gateways come after it in the scene's order.
    if (world.gatewayGroup) world.gatewayGroup->setParent(nullptr);
    MapSceneLinks& links = scene.createObject("Map Links").addComponent<MapSceneLinks>();
    links.spawner = spawner;

    const hud::ControlsHud controls = hud::buildControlsHud(scene);
    links.cameraLabel = controls.cameraView;
    const hud::DashboardHud dash = hud::buildDashboardHud(scene);
    // What photo mode hides: the controls and the dashboard.
    dash.uiControls->allUI.emplace_back(controls.canvas->object());
    if (dash.canvas) dash.uiControls->allUI.emplace_back(dash.canvas->object());
    if (dash.canvas) {
        // The speed, readable from the driver's seat, where the wheel hides the dials.
        engine::ui::Text& speed =
            engine::ui::createText(dash.canvas->object(), "Seat View Speed", {{0.5f, 0.0f}, {0.0f, 112.0f}, {320.0f, 64.0f}},
                                   "0 KM/H", 48.0f, engine::ui::TextAlign::MiddleCenter, engine::ui::Color(1.0f));
        speed.object().setActive(false);
        dash.canvas->object().addComponent<dashboard::InCarSpeed>().label = speed;  // runs while the label is hidden
    }
    // The dashboard's small screen: the GPS map, and the rear view once the rig exists.
    links.speedometer = dash.speedometer;
    // The opponent's arrow where a drag race can run; outside the race the GPS finds no
    // opponent and hides it.
    dashboard::GpsMapOptions gpsOptions;
    gpsOptions.opponentToo = map->dragStrip.present;
    links.gpsTexture = dashboard::buildGpsMap(scene, gpsOptions).texture();
    engine::Object& pool = addActivities(scene, *map, world);
    addTraffic(scene, *map, pool);
    addPedestrians(scene, *map, world);
    hud::buildNearMissHud(scene);
    const hud::PauseHud pause = hud::buildPauseHud(scene);
    pause.menu->uic = dash.uiControls;
    addZoneMarkers(scene, zoneMarkers(world), pause);
    addDistanceRuns(scene, *map, *pause.menu);
    addFuelRuns(scene, *map, *pause.menu);
    addParkingRun(scene, *map, world, *pause.menu);
    addCheckpointRace(scene, *map, world, *pause.menu);
    addDragRace(scene, *map, world, *pause.menu);
    offerNoHitRun(scene, *map);
    buildServiceOverlay(scene);
    // Opened from the options' EDIT LAYOUT: the HUD over the frozen first frame, to arrange.
    // The request is used up here, so a game stopped while editing drives normally next time.
    if (engine::prefs().getInt(keys::HudEdit) == 1) {
        engine::prefs().deleteKey(keys::HudEdit);
        hud::TouchLayoutEditor& editor = hud::buildTouchLayoutEditor(scene, controls);
        editor.menuScene = MenuSceneIndex;
    }
    return true;
}

std::string mapPath(int sceneIndex) {
    for (const MapSceneEntry& e : MapScenes)
        if (e.scene == sceneIndex) return maps::mapsFolder() + "/" + e.file;
    return {};
}

std::string mountainCityPath() { return mapPath(2); }

void buildMountainCity(engine::Scene& scene) { buildMapScene(scene, 2, mountainCityPath()); }

}  // namespace scenes
