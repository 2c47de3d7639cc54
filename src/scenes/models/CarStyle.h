#pragma once
// The shape language of one body style (sedan, hatchback, coupe, supercar, hypercar,
// roadster, wagon, suv, pickup):
// heights as fractions of the car's height, cabin stations as fractions of its length
// (0 at the tail, 1 at the nose) and the details that set the styles apart. The model
// builder scales these to each car's own dimensions.
#include <string>

#include "engine/core/MathUtil.h"
#include "vehicle/CarData.h"

namespace scenes {

struct CarStyle {
    std::string name = "sedan";
    float clearance = 0.16f;  // ground to body bottom, metres

    // Deck line heights, fractions of the car's height.
    float noseHeight = 0.50f;   // top of the front bumper
    float cowlHeight = 0.66f;   // base of the windscreen
    float beltHeight = 0.69f;   // base of the rear window / side window sill
    float tailHeight = 0.68f;   // top of the tail

    // Cabin stations along the length.
    float rearWindowBase = 0.17f;
    float roofRear = 0.29f;
    float roofFront = 0.52f;
    float windscreenBase = 0.66f;

    float tumblehome = 0.84f;  // roof half-width over sill half-width
    float noseTaper = 0.84f;   // half-width at the nose over full half-width
    float tailTaper = 0.90f;

    float tyreWidth = 0.225f;  // metres
    int rimSpokes = 5;
    engine::Vec4 rimColour{0.78f, 0.79f, 0.80f, 1.0f};
    bool bPillar = true;      // split side glass (four doors)
    bool rearWing = false;    // a wing on stalks over the tail
    bool roofRails = false;
    bool centreExhaust = false;  // twin pipes in the middle instead of one each side
    bool convertible = false;    // no roof: a windscreen frame and roll hoops over an open cockpit
    bool rearSeats = true;       // a bench behind the front seats
    bool loadBed = false;        // the cab stops at the rear window; an open bed behind it
    float bedHeight = 0.48f;     // the bed's floor, fraction of the car's height
    bool bonnetScoop = false;
};

// The style named in the catalogue; an unknown name logs a warning and gives a sedan.
CarStyle carStyle(const std::string& name);
// The look's style with the model's own shape fields laid over it. Stations that would not
// make a cabin (out of order) are reported under the car's name and left to the style.
CarStyle carStyle(const vehicle::CarLook& look, const std::string& carName);

}  // namespace scenes
