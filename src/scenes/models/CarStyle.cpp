/*
 * Turns a style name into a full set of body proportions, then fits that set to one car. The first
 * carStyle overlays a named style's values on the struct's defaults; the second calls it with the
 * look's style and lays the car's own shape fields over the result. Fields that stand alone are
 * taken as given, while the cabin stations and the bed floor are checked against their neighbours,
 * since a bad mix could not be built. Bad input is logged and replaced, so callers get a style
 * back in every case.
 */
#include "scenes/models/CarStyle.h"

#include "engine/core/Log.h"

namespace scenes {

// The struct's defaults are the sedan, so a field that a branch leaves out keeps the sedan's
// value: the hatchback, for instance, keeps cowlHeight 0.66 and tumblehome 0.84. Changing a
// default in the struct therefore shifts the other styles too. Names must match exactly, including
// case.
CarStyle carStyle(const std::string& name) {
    CarStyle s;
    s.name = name;
    if (name == "sedan") return s;
    if (name == "hatchback") {
        // Short tail, the roof running almost to it and a steep hatch.
        s.clearance = 0.15f;
        s.noseHeight = 0.52f;
        s.tailHeight = 0.70f;
        s.beltHeight = 0.66f;
        s.rearWindowBase = 0.05f;
        s.roofRear = 0.13f;
        s.roofFront = 0.53f;
        s.windscreenBase = 0.68f;
        s.tailTaper = 0.94f;
        s.tyreWidth = 0.215f;
        s.rimSpokes = 8;
        return s;
    }
    if (name == "roadster") {
        s.clearance = 0.12f;
        s.noseHeight = 0.42f;
        s.cowlHeight = 0.66f;
        s.beltHeight = 0.70f;
        s.tailHeight = 0.72f;
        s.rearWindowBase = 0.24f;
        s.roofRear = 0.36f;
        s.roofFront = 0.50f;
        s.windscreenBase = 0.62f;
        s.tumblehome = 0.82f;
        s.noseTaper = 0.80f;
        s.tyreWidth = 0.265f;
        s.rimSpokes = 5;
        s.bPillar = false;
        s.convertible = true;
        s.rearSeats = false;
        return s;
    }
    if (name == "pickup") {
        s.clearance = 0.26f;
        s.noseHeight = 0.60f;
        s.cowlHeight = 0.64f;
        s.beltHeight = 0.64f;
        s.tailHeight = 0.64f;
        // The window's base and top lie only 0.01 of the length apart, so the back of the cab is
        // almost upright: 5 cm of lean on a 5 m car. The 0.40 behind it is left for the bed.
        s.rearWindowBase = 0.40f;
        s.roofRear = 0.41f;
        s.roofFront = 0.64f;
        s.windscreenBase = 0.73f;
        s.tumblehome = 0.90f;
        s.noseTaper = 0.92f;
        s.tailTaper = 0.98f;
        s.tyreWidth = 0.265f;
        s.rimSpokes = 6;
        s.loadBed = true;
        s.bedHeight = 0.42f;
        return s;
    }
    if (name == "coupe") {
        s.clearance = 0.14f;
        s.noseHeight = 0.46f;
        s.cowlHeight = 0.64f;
        s.beltHeight = 0.68f;
        s.tailHeight = 0.67f;
        s.rearWindowBase = 0.13f;
        s.roofRear = 0.33f;
        s.roofFront = 0.51f;
        s.windscreenBase = 0.65f;
        s.tumblehome = 0.80f;
        s.tyreWidth = 0.245f;
        s.rimSpokes = 10;
        s.rimColour = {0.55f, 0.56f, 0.58f, 1.0f};
        s.bPillar = false;
        s.rearSeats = false;
        return s;
    }
    // Both share one branch because they set the same fields; s.name still tells them apart.
    if (name == "supercar" || name == "hypercar") {
        const bool hyper = name == "hypercar";
        s.clearance = hyper ? 0.10f : 0.11f;
        s.noseHeight = hyper ? 0.33f : 0.38f;
        s.cowlHeight = hyper ? 0.58f : 0.60f;
        s.beltHeight = hyper ? 0.66f : 0.67f;
        s.tailHeight = hyper ? 0.74f : 0.72f;
        s.rearWindowBase = hyper ? 0.10f : 0.12f;
        s.roofRear = hyper ? 0.43f : 0.40f;
        s.roofFront = hyper ? 0.57f : 0.55f;
        s.windscreenBase = hyper ? 0.75f : 0.73f;
        s.tumblehome = hyper ? 0.66f : 0.72f;
        s.noseTaper = 0.80f;
        s.tailTaper = 0.94f;
        s.tyreWidth = hyper ? 0.30f : 0.285f;
        s.rimSpokes = hyper ? 7 : 5;
        s.rimColour = hyper ? engine::Vec4{0.16f, 0.16f, 0.17f, 1.0f} : engine::Vec4{0.70f, 0.70f, 0.72f, 1.0f};
        s.bPillar = false;
        s.rearWing = hyper;
        s.centreExhaust = true;
        s.rearSeats = false;
        return s;
    }
    if (name == "suv") {
        s.clearance = 0.24f;
        s.noseHeight = 0.56f;
        s.cowlHeight = 0.63f;
        s.beltHeight = 0.66f;
        s.tailHeight = 0.64f;
        s.rearWindowBase = 0.03f;
        s.roofRear = 0.06f;
        s.roofFront = 0.60f;
        s.windscreenBase = 0.70f;
        s.tumblehome = 0.88f;
        s.noseTaper = 0.88f;
        s.tailTaper = 0.94f;
        s.tyreWidth = 0.255f;
        s.rimSpokes = 6;
        s.roofRails = true;
        return s;
    }
    if (name == "wagon") {
        s.clearance = 0.15f;
        s.tailHeight = 0.66f;
        s.rearWindowBase = 0.04f;
        s.roofRear = 0.08f;
        s.roofFront = 0.53f;
        s.windscreenBase = 0.67f;
        s.tumblehome = 0.86f;
        s.tyreWidth = 0.235f;
        s.roofRails = true;
        return s;
    }
    engine::log::warn("models", "unknown car style '" + name + "', building a sedan");
    // Until here s.name holds the unknown name. Resetting it lets later messages name the style
    // that is really in use.
    s.name = "sedan";
    return s;
}

}  // namespace scenes

namespace scenes {

CarStyle carStyle(const vehicle::CarLook& look, const std::string& carName) {
    CarStyle s = carStyle(look.style);
    const vehicle::CarShape& o = look.shape;
    // Copies only fields the catalogue sets, so an explicit 0 or false still overrides the style.
    auto take = [](auto& into, const auto& from) {
        if (from) into = *from;
    };
    take(s.clearance, o.clearance);
    take(s.noseHeight, o.noseHeight);
    take(s.cowlHeight, o.cowlHeight);
    take(s.beltHeight, o.beltHeight);
    take(s.tailHeight, o.tailHeight);
    take(s.bedHeight, o.bedHeight);
    take(s.tumblehome, o.tumblehome);
    take(s.noseTaper, o.noseTaper);
    take(s.tailTaper, o.tailTaper);
    take(s.tyreWidth, o.tyreWidth);
    take(s.rimSpokes, o.rimSpokes);
    if (o.rimColour) s.rimColour = engine::Vec4(*o.rimColour, 1.0f);
    take(s.convertible, o.convertible);
    take(s.bPillar, o.bPillar);
    take(s.rearSeats, o.rearSeats);
    take(s.rearWing, o.rearWing);
    take(s.roofRails, o.roofRails);
    take(s.centreExhaust, o.centreExhaust);
    take(s.loadBed, o.loadBed);
    take(s.bonnetScoop, o.bonnetScoop);

    // The stations are tried on a copy because they are accepted or refused as a group. Setting
    // only roofRear = 0.50 on a sedan gives 0.50 + 0.03 = 0.53, not below roofFront 0.52, so all
    // four stay the sedan's while the other overrides remain.
    CarStyle cabin = s;
    take(cabin.rearWindowBase, o.rearWindowBase);
    take(cabin.roofRear, o.roofRear);
    take(cabin.roofFront, o.roofFront);
    take(cabin.windscreenBase, o.windscreenBase);
    // A cabin needs room between its stations: a roof at least 15 cm long on a 4.5 m car,
    // windows that lean the right way, and the nose and tail outside it.
    const bool ordered = cabin.rearWindowBase >= 0.0f && cabin.rearWindowBase <= cabin.roofRear &&
                         cabin.roofRear + 0.03f < cabin.roofFront && cabin.roofFront < cabin.windscreenBase &&
                         cabin.windscreenBase < 0.97f;
    if (ordered) {
        s = cabin;
    } else {
        engine::log::warn("models", "car '" + carName +
                                        "': the cabin stations (rearWindowBase, roofRear, roofFront, windscreenBase) are "
                                        "out of order; using the " + s.name + " style's cabin");
    }
    // Checked after the merge, since the car may have changed the bed, the belt or loadBed itself.
    // A pickup with beltHeight lowered to 0.45 keeps its bed at 0.42, above the limit of 0.40, so
    // the floor drops to 0.30.
    if (s.loadBed && s.bedHeight > s.beltHeight - 0.05f) {
        engine::log::warn("models", "car '" + carName + "': bedHeight must sit below beltHeight; using " +
                                        std::to_string(s.beltHeight - 0.15f));
        s.bedHeight = s.beltHeight - 0.15f;
    }
    return s;
}

}  // namespace scenes
