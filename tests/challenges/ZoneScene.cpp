/*
 * Builds a small physics scene with one zone, the menus it can open and a box for a car, and lets
 * a test play it frame by frame. The constructor wires everything together but starts nothing: the
 * first run() hands the scene to the engine, and later calls only advance it. In each physics step
 * the car moves itself and stores its speed. A counter on the zone's panel notes each change after
 * the frame's work, and opens() reports that count.
 */
#include "challenges/ZoneScene.h"

#include "challenges/ChallengesManager.h"
#include "challenges/GasRefillMenu.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PanelAnimator.h"
#include "state/Keys.h"

namespace challengestest {
namespace {

using Kind = challenges::MapTriggerPoints::ItemType;

// Counts every flip of a panel's "on", seen once per frame after the frame's work.
class FlipCounter : public engine::Component {
public:
    engine::Ref<engine::ui::PanelAnimator> panel;
    int flips = 0;
    // Compares with the state of the frame before, so a panel that opens and closes within one
    // frame is not counted.
    void lateUpdate() override {
        if (panel && panel->isOn() != last_) {
            last_ = panel->isOn();
            ++flips;
        }
    }

private:
    bool last_ = false;
};

engine::ui::PanelAnimator& makePanel(engine::Scene& s, const char* name) {
    engine::Object& o = s.createObject(name);
    o.addComponent<engine::ui::CanvasGroup>();
    return o.addComponent<engine::ui::PanelAnimator>();
}

}  // namespace

// At 8 m/s a step of 0.02 s moves the body 0.16 m. A negative speed backs the car up and is stored
// as 0, like a car at rest.
void ScriptedCar::fixedUpdate() {
    auto* body = getComponent<engine::RigidBody>();
    body->movePosition(body->position() + engine::Vec3(0.0f, 0.0f, speed * engine::Time::deltaTime()));
    engine::prefs().setFloat(keys::CarSpeed, speed <= 0.28f ? 0.0f : speed);
}

ZoneScene::ZoneScene(Kind kind, float carStartZ) {
    pending_ = std::make_unique<engine::Scene>("zones");
    // The plain pointer stays good after run() moves the owner into the engine, since moving a
    // unique_ptr leaves the object where it is.
    scene_ = pending_.get();
    scene_->system<engine::PhysicsWorld>();

    auto& cm = scene_->createObject("Challenges").addComponent<challenges::ChallengesManager>();
    cm.challengeMenu = makePanel(*scene_, "Challenge Menu");
    cm.parkAnim = makePanel(*scene_, "Parking Menu");
    auto& gas = scene_->createObject("Gas Menu").addComponent<challenges::GasRefillMenu>();
    gas.gasAnim = makePanel(*scene_, "Gas Panel");

    engine::Object& zoneObject = scene_->createObject("Zone");
    auto& box = zoneObject.addComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {8.0f, 3.0f, 2.0f * ZoneHalf};
    zoneObject.transform().localPosition = {0.0f, 1.5f, 0.0f};
    zone_ = &zoneObject.addComponent<challenges::MapTriggerPoints>();
    zone_->itemType = kind;
    zone_->cm = cm;
    zone_->gasMenu = gas;
    prompt_ = &scene_->createObject("Prompt");
    prompt_->setActive(false);
    zone_->triggerTxt = *prompt_;

    auto& counter = scene_->createObject("Counter").addComponent<FlipCounter>();
    // A repair shop has no panel of its own here, so the challenge menu is watched and has to stay
    // shut.
    counter.panel = kind == Kind::gas ? gas.gasAnim.get() : kind == Kind::parking ? cm.parkAnim.get() : cm.challengeMenu.get();

    engine::Object& carObject = scene_->createObject("Car");
    carObject.tag = "Player";
    carObject.transform().localPosition = {0.0f, 0.8f, carStartZ};
    carObject.addComponent<engine::RigidBody>().setKinematic(true);
    carObject.addComponent<engine::BoxCollider>().size = {1.8f, 1.4f, 2.0f * CarHalf};
    car_ = &carObject.addComponent<ScriptedCar>();
}

ZoneScene::~ZoneScene() { engine_.shutdown(); }

int ZoneScene::opens() const {
    // Every open or close of the watched panel; the zones only ever open.
    auto* c = scene_->findComponent<FlipCounter>();
    return c ? c->flips : 0;
}

void ZoneScene::run(double seconds) {
    // Starting this late lets a test still change the scene, such as the car's tag, before the
    // first frame.
    if (!active_) {
        active_ = true;
        engine_.scenes().setActive(std::move(pending_));
    }
    engine_.runFor(seconds);
}

float ZoneScene::carZ() const { return car_->transform().position().z; }

// Goes forwards only. With z = 1 it stops once the car's centre reaches -1.2, or up to a frame's
// travel beyond. The speed stays set, so the caller has to zero it to stop the car; the frame
// limit ends the loop if the car never gets there.
void ZoneScene::driveTo(float z, float speed) {
    car_->speed = speed;
    for (int i = 0; i < 100000 && carZ() + CarHalf < z; ++i) run(1.0 / 60.0);
}

}  // namespace challengestest
