/*
 * Turns the upgrade stages stored for the current car into tyre stiffness. start finds the wheels
 * and adds each stage's bonus to startGrip, giving one value for braking and one for the rest of
 * the time. update then writes one of the two to the wheels' forward friction, chosen by the Brk
 * key that the pedals set.
 */
#include "vehicle/WheelUpgrades.h"

#include <array>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/WheelCollider.h"
#include "engine/prefs/Prefs.h"
#include "state/Keys.h"
#include "vehicle/CarController.h"

namespace vehicle {
namespace {

constexpr std::array<float, 4> BrakeBonus{0.1f, 0.35f, 0.65f, 1.0f};
constexpr std::array<float, 4> GripBonus{0.1f, 0.3f, 0.45f, 0.7f};

// The tables hold only positive bonuses, so -1 can mark an unknown stage: 3 gives the last entry,
// while 4 or -1 gives -1.
float bonusOf(const std::array<float, 4>& table, int stage) {
    return stage >= 0 && stage < int(table.size()) ? table[size_t(stage)] : -1.0f;
}

}  // namespace

float WheelUpgrades::brakeBonus(int stage) { return bonusOf(BrakeBonus, stage); }
float WheelUpgrades::gripBonus(int stage) { return bonusOf(GripBonus, stage); }

void WheelUpgrades::findWheels() {
    // A car set up without explicit wheels uses its controller's, in wheel order.
    if (w1 || w2 || w3 || w4) return;
    // Reached only when all four are empty; a single explicit wheel is enough to keep the
    // controller's out.
    if (auto* cc = getComponent<CarController>()) {
        w1 = cc->m_WheelColliders[0];
        w2 = cc->m_WheelColliders[1];
        w3 = cc->m_WheelColliders[2];
        w4 = cc->m_WheelColliders[3];
    }
}

void WheelUpgrades::start() {
    findWheels();
    auto& store = engine::prefs();
    car = store.getInt(keys::Car);

    const int brakeStage = store.getInt(keys::brakeUpgrade(car));
    // Stage 2 makes this startGrip + 0.65. An unknown stage leaves the field's earlier value in
    // use.
    if (const float b = brakeBonus(brakeStage); b >= 0.0f)
        brake = startGrip + b;
    else
        engine::log::warn("tuning", "car " + std::to_string(car) + " has unknown brake stage " +
                                        std::to_string(brakeStage) + "; keeping brake grip " + std::to_string(brake));

    const int gripStage = store.getInt(keys::gripUpgrade(car));
    if (const float g = gripBonus(gripStage); g >= 0.0f)
        grip = startGrip + g;
    else
        engine::log::warn("tuning", "car " + std::to_string(car) + " has unknown grip stage " +
                                        std::to_string(gripStage) + "; keeping grip " + std::to_string(grip));
}

void WheelUpgrades::update() {
    // Only a value of exactly 1 counts as braking. It is read anew on each update, so the
    // stiffness follows the pedal.
    const float stiffness = engine::prefs().getInt(keys::Brk) == 1 ? brake : grip;
    const std::array<std::pair<engine::WheelCollider*, engine::WheelFrictionCurve*>, 4> wheels{
        {{w1.get(), &f1}, {w2.get(), &f2}, {w3.get(), &f3}, {w4.get(), &f4}}};
    for (auto [wheel, curve] : wheels) {
        if (!wheel) continue;
        *curve = wheel->forwardFriction;
        // The curve is copied from the wheel, changed and written back whole, so its other values
        // stay as the wheel had them.
        curve->stiffness = stiffness;
        wheel->forwardFriction = *curve;
    }
}

void WheelUpgrades::remapRefs(const engine::CloneMap& map) {
    map.remap(w1);
    map.remap(w2);
    map.remap(w3);
    map.remap(w4);
}

}  // namespace vehicle
