#include "scenes/models/CarStyle.h"

#include "engine/core/Log.h"

namespace scenes {

CarStyle carStyle(const std::string& name) {
    CarStyle s;
    s.name = name;
    if (name == "sedan") return s;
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
        return s;
    }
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
    s.name = "sedan";
    return s;
}

}  // namespace scenes
