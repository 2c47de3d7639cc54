/*
 * Turns the values other code leaves in the preference store into needle angles, texts and lamps,
 * and writes fuel and distance back there. At start the car's row and the units are loaded first,
 * because the fuel baseline and the scale labels are computed from them. Each update then reads
 * revs and speed, drains the tank from those revs, and adds the frame's distance. Consumption and
 * range are derived from the fuel used since StartFuel and the trip so far, and their texts change
 * only when the testCons countdown runs out.
 */
#include "dashboard/Speedometer.h"

#include <algorithm>

#include <cmath>
#include <string>

#include "dashboard/DashboardCars.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "state/Format.h"
#include "state/Keys.h"

namespace dashboard {

namespace {

constexpr float KmhPerMs = fmt::KmhPerMetrePerSecond;
constexpr float MphPerMs = fmt::MphPerMetrePerSecond;
constexpr float MilesPerKm = 0.621371f;
constexpr float MpgFactor = 235.215f;  // litres per 100 km <-> US miles per gallon
constexpr float ConsumptionCap = 99.0f;
constexpr float RefreshSeconds = 5.0f;

std::string wholeNumber(float v) { return std::to_string(int(fmt::roundHalfEven(v))); }

void show(const engine::Ref<engine::Object>& o, bool on) {
    if (engine::Object* obj = o.get()) obj->setActive(on);
}

void turnAboutFace(engine::Object& o, float degrees) { o.transform().localRotation = engine::math::fromEuler({0.0f, 0.0f, degrees}); }

}  // namespace

float Speedometer::dialAngle(float minAngle, float maxAngle, float value, float full) {
    if (!(full > 0.0f)) return minAngle;
    return minAngle + (maxAngle - minAngle) * value / full;
}

// SetData must come first: setFuel needs Car and GasTank, and the label builders need RevNr,
// Labels and TachMaxSpeed. The two templates are hidden here, and buildLabels activates each copy
// it makes.
void Speedometer::start() {
    SetData();
    SetMetrics();
    show(RevText, false);
    show(SpeedText, false);
    setFuel();
    RevLabels();
    SpdLabels();
}

// The needles go first because the fuel drain uses the Rev they set. Fuel runs before distances,
// so consumption is worked out on the trip as it stood after the previous frame.
void Speedometer::update() {
    updateNeedles();
    setTime();
    fuelConsumption();
    distances();
    checkSport();
    checkLights();
    checkEngine();
    checkBackupCamera();
}

void Speedometer::SetData() {
    engine::Prefs& store = engine::prefs();
    Car = store.getInt(keys::Car);
    // Loaded before the row check, so a car without a row still has its own odometer continued
    // rather than overwritten from zero.
    CarDistanceTotal = store.getFloat(keys::carDistance(Car));
    const CarDash* row = carDash(Car);
    if (!row) {
        engine::log::warn("dashboard", "car index " + std::to_string(Car) + " has no dashboard row; keeping the scene values");
        return;
    }
    // Read from the store because miles_ is not set until SetMetrics runs.
    const bool inMiles = store.getInt(keys::Metrics) != 0;
    // In miles a 250 km/h scale becomes 155.34, rounded to 155, and five intervals then put the
    // labels 31 apart.
    SpdMax = inMiles ? fmt::roundHalfEven(row->topKmh * MilesPerKm) : row->topKmh;
    RevNr = row->revNr;
    Labels = row->labels;
    TachMaxSpeed = int(fmt::roundHalfEven(SpdMax));
    GasTank = row->gasTank;
    FuelConsumption = row->fuelConsumption;
}

void Speedometer::SetMetrics() {
    miles_ = engine::prefs().getInt(keys::Metrics) != 0;
    MetricsMultiplyer = miles_ ? MphPerMs : KmhPerMs;
    if (engine::ui::Text* t = Metrics.get()) t->text = miles_ ? "MPH" : "KM/H";
}

// Sets the level and the baseline that consumption is measured from. FuelQ counts tenths of a
// tank, so 5 in a 40 litre tank is 20 litres. Restarting testCons delays the next trip figures by
// five seconds of game time.
void Speedometer::setFuel() {
    engine::Prefs& store = engine::prefs();
    testCons = RefreshSeconds;
    FuelMax = 10.0f;
    FuelMin = 0.0f;
    const keys::KeyName fuelKey = keys::fuelCar(Car);
    if (store.getInt(keys::SOS) != 0) {
        store.setFloat(fuelKey, 10.0f);
        FuelQ = store.getFloat(fuelKey);
        // Deleting the key makes the free fill happen once; otherwise every later call would fill
        // the tank again.
        store.deleteKey(keys::SOS);
    } else {
        FuelQ = store.getFloat(fuelKey);
    }
    if (FuelQ > 0.0f) {
        store.setInt(keys::Fuel, 1);
        StartFuel = FuelQ * GasTank / 10.0f;
    } else {
        store.setInt(keys::Fuel, 0);
        StartFuel = 0.0f;
    }
}

void Speedometer::RevLabels() {
    buildLabels(RevText, "RevText", NeedleTransform, int(fmt::roundHalfEven(RevNr)), RevNr, MinAngle, MaxAngle);
}

void Speedometer::SpdLabels() {
    buildLabels(SpeedText, "SpeedText", NeedleTransformSpeed, Labels, float(TachMaxSpeed), MinAngleSpeed, MaxAngleSpeed);
}

// Places intervals + 1 labels, both ends included, each cloned from the one before it, starting at
// the template. For a top value of 250 and 5 intervals they read 0, 50, 100 and so on up to 250.
void Speedometer::buildLabels(const ObjectRef& templ, const char* textChild, const ObjectRef& needle, int intervals,
                              float topValue, float minAngle, float maxAngle) {
    engine::Object* current = templ.get();
    if (!current) return;
    if (intervals < 1) {
        engine::log::warn("dashboard", std::string("no scale labels for '") + textChild + "': " +
                                           std::to_string(intervals) + " intervals");
        return;
    }
    for (int i = 0; i <= intervals; ++i) {
        const float share = float(i) / float(intervals);
        engine::Object& label = current->clone(current->parent());
        turnAboutFace(label, dialAngle(minAngle, maxAngle, float(i), float(intervals)));
        if (engine::Object* child = label.findChild(textChild)) {
            if (auto* text = child->getComponent<engine::ui::Text>()) text->text = wholeNumber(share * topValue);
            // This sets the world rotation, so it has to follow the label's turn, which would
            // otherwise tilt the number as well.
            child->transform().setRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));  // numbers stay upright
        }
        label.setActive(true);
        current = &label;
    }
    // The clones were added after the needle, so it is moved behind them in sibling order to be
    // drawn on top.
    if (engine::Object* n = needle.get()) n->setAsLastSibling();
}

void Speedometer::updateNeedles() {
    engine::Prefs& store = engine::prefs();
    const float revs10 = 10.0f * store.getFloat(keys::Revs);
    // The floor of 1 stands for idling and keeps a little fuel burning even when the stored revs
    // are 0.
    Rev = revs10 > 1.0f ? revs10 : 1.0f;

    const float v = store.getFloat(keys::CarSpeed);
    // Between 0.54 and 0.55 m/s the needle holds, so a car creeping at the threshold does
    // not make it flicker between 0 and 2.
    if (v > 0.55f)
        Spd = fmt::roundHalfEven(v * MetricsMultiplyer);
    else if (v < 0.54f)
        Spd = 0.0f;
    // Limits the needle only; the digital text below is made from the unclamped speed.
    if (Spd > SpdMax) Spd = SpdMax;
    if (Rev > RevMax) Rev = RevMax;

    // The needle reads on the labels' scale (0 to the car's RevNr), not on RevMax: on a
    // 7,000 rpm dial 5,000 rpm must point at the 5.
    const float dialTop = RevNr > 0.0f ? RevNr : RevMax;
    // With RevNr 7, a Rev of 5 gives 114.22 - 228.44 * 5 / 7, about -48.9 degrees. Revs above the
    // last label hold the needle at the end of the scale.
    if (engine::Object* n = NeedleTransform.get())
        turnAboutFace(*n, dialAngle(MinAngle, MaxAngle, std::min(Rev, dialTop), dialTop));
    for (const ImageRef& bar : RevLoad)
        if (engine::ui::Image* img = bar.get()) img->setFillAmount(Rev / 10.0f);

    if (engine::ui::Text* t = Speed.get()) t->text = fmt::digitalSpeed(v, MetricsMultiplyer);
    if (engine::Object* n = NeedleTransformSpeed.get())
        turnAboutFace(*n, dialAngle(MinAngleSpeed, MaxAngleSpeed, Spd, SpdMax));
}

void Speedometer::setTime() {
    engine::ui::Text* label = timeOfDay.get();
    if (!label) return;
    const engine::Prefs& store = engine::prefs();
    const float h = store.getFloat(keys::TimeOfDay);
    const float m = store.getFloat(keys::MinutesOfDay);
    const std::string hText = fmt::general(h);
    // Cutting the text drops any fraction instead of rounding it: an hour formatted as 9.5 shows
    // as 09.
    const std::string hour = h < 10.0f ? "0" + hText.substr(0, 1) : hText.substr(0, 2);
    label->text = hour + ":" + fmt::twoDigits(m);
}

// Rev reaches RevMax (10) at full revs, so a rate of 0.004 empties a level of 10 in 2,500 seconds,
// and idling at 1 takes ten times as long. The empty test precedes the drain, so "Fuel" drops to 0
// on the frame after the level reaches zero.
void Speedometer::fuelConsumption() {
    engine::Prefs& store = engine::prefs();
    const float dt = engine::Time::deltaTime();
    if (FuelQ > FuelMax) FuelQ = FuelMax;
    if (FuelQ <= FuelMin) {
        FuelQ = FuelMin;
        store.setInt(keys::Fuel, 0);
    }
    if (engine::ui::Image* gauge = FuelLoad.get()) gauge->setFillAmount(FuelQ / 10.0f);

    // Per unit of time and in proportion to engine speed: idling still burns a tenth of
    // the full-revs rate, and a stopped clock burns nothing.
    FuelQ -= Rev * (FuelConsumption / RevMax) * dt;
    if (FuelQ < FuelMin) FuelQ = FuelMin;  // an empty tank is held at empty, not below

    const keys::KeyName fuelKey = keys::fuelCar(Car);
    if (store.getInt(keys::GasRefill) != 0) {
        store.setFloat(fuelKey, 10.0f);
        store.setInt(keys::Fuel, 1);
        FuelQ = 10.0f;
        // Reads the full level back and moves StartFuel up to it, so the added fuel is not counted
        // against the consumption.
        setFuel();
    } else {
        store.setFloat(fuelKey, FuelQ > 0.0f ? FuelQ : 0.0f);
    }

    if (testCons <= 0.0f) {
        const float c = consMetric();
        // consMetric returns litres per 100 km in either unit system, so 10 becomes about 23.5 MPG
        // here; zero use shows 0 rather than dividing.
        if (miles_) {
            if (auto* t = consum.get()) t->text = fmt::grouped1(c > 0.0f ? MpgFactor / c : 0.0f) + " MPG";
            if (auto* t = Range.get()) t->text = fmt::grouped0(rangeMetric() * MilesPerKm) + " M";
        } else {
            if (auto* t = consum.get()) t->text = fmt::grouped1(c) + " l/100KM";
            if (auto* t = Range.get()) t->text = fmt::grouped0(rangeMetric()) + " KM";
        }
    }
    if (testCons > 0.0f)
        testCons -= dt;
    else
        testCons = RefreshSeconds;
}

// The trip is turned back into km first, since CarDistance is kept in the displayed unit. Starting
// from 40 litres, a level of 9.5 in a 40 litre tank means 2 litres used; over 20 km that is 10
// l/100 km.
float Speedometer::consMetric() {
    const float used = StartFuel - FuelQ * GasTank / 10.0f;
    const float tripKm = miles_ ? CarDistance / MilesPerKm : CarDistance;
    float result = used / tripKm * 100.0f;
    // Fuel used standing still divides by a zero trip (infinity): that is the cap. With
    // nothing used and nothing driven (an empty tank at rest) there is no figure at all,
    // and a level raised behind the baseline's back must not read as negative use.
    if (std::isnan(result) || result < 0.0f) result = 0.0f;
    if (result > ConsumptionCap) result = ConsumptionCap;
    engine::prefs().setFloat(keys::consum, result);
    return result;
}

float Speedometer::rangeMetric() {
    const float litres = FuelQ * GasTank / 10.0f;
    const float c = consMetric();
    // Written as negated comparisons so that NaN also ends in a range of 0. Otherwise 38 litres at
    // 10 l/100 km gives 380 km.
    if (!(c > 0.0f) || !(litres > 0.0f)) return 0.0f;
    return litres / c * 100.0f;
}

void Speedometer::distances() {
    engine::Prefs& store = engine::prefs();
    const float v = store.getFloat(keys::CarSpeed);
    // The frame's game time: capped like the physics is, so a stall adds no more distance
    // than the car really drove, and zero while paused (the last "CarSpeed" stays stored).
    TimeSpent = engine::Time::deltaTime() / 60.0f / 60.0f;

    const char* unit = miles_ ? " M" : " KM";
    if (auto* t = totalDistance.get())
        t->text = fmt::grouped1(miles_ ? CarDistanceTotal * MilesPerKm : CarDistanceTotal) + unit;

    // At 10 m/s this is 36 km/h times the frame's hours, so 100 seconds add 1 km.
    CarDistance += v * (miles_ ? MphPerMs : KmhPerMs) * TimeSpent;
    if (auto* t = DistanceNow.get()) t->text = "Trip: " + fmt::grouped1(CarDistance) + unit;
    store.setFloat(keys::DistanceNow, miles_ ? CarDistance / MilesPerKm : CarDistance);

    // The odometer always accumulates km, whatever the display shows, so the stored total survives
    // a change of units.
    CarDistanceTotal += v * KmhPerMs * TimeSpent;
    store.setFloat(keys::carDistance(Car), CarDistanceTotal);
}

void Speedometer::checkSport() {
    const bool sport = engine::prefs().getInt(keys::Sport) == 1;
    const engine::ui::Color tint = sport ? engine::ui::Color(1.0f, 0.0f, 0.0f, 1.0f) : engine::ui::Color(1.0f);
    for (const ImageRef& n : Needels)
        if (engine::ui::Image* img = n.get()) img->color = tint;
    // Tolerates a shorter list and leaves entries past the second untouched.
    for (size_t i = 0; i < sportAddons.size() && i < 2; ++i) show(sportAddons[i], sport);
}

void Speedometer::checkLights() {
    const engine::Prefs& store = engine::prefs();
    show(Lights[0], store.getInt(keys::DRL) != 0);
    show(Lights[1], store.getInt(keys::LowBeam) != 0);
    show(Lights[2], store.getInt(keys::HighBeam) != 0);
}

void Speedometer::checkEngine() {
    const engine::Prefs& store = engine::prefs();
    show(Engine[0], store.getInt(keys::CheckEngine) != 0);
    show(Engine[1], store.getInt(keys::Skid) != 0);
}

void Speedometer::checkBackupCamera() {
    const bool reversing = engine::prefs().getInt(keys::ReverseL) != 0;
    show(backupLines, reversing);
    engine::ui::Image* screen = gpsImage.get();
    if (!screen) return;
    const size_t slot = reversing ? 1 : 0;
    // Id 0 covers both an empty slot and a texture that has no id yet, and selects the placeholder
    // colour below.
    const uint32_t id = gps[slot] ? gps[slot]->textureId() : 0u;
    screen->renderTexture = id;
    screen->color = id != 0 ? engine::ui::Color(1.0f) : gpsPlaceholder[slot];
}

}  // namespace dashboard
