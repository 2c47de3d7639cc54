#pragma once
// The on-screen instrument cluster of a map scene and the owner of the player car's fuel
// model: it drains the tank with engine speed, keeps the per-car fuel level and odometer in
// the store, reports an empty tank through "Fuel", and shows needles, scale labels, digital
// speed, clock, trip computer, lamps and the small GPS / rear-view screen.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace dashboard {

class Speedometer : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::Object>;
    using ImageRef = engine::Ref<engine::ui::Image>;
    using TextRef = engine::Ref<engine::ui::Text>;

    // [0] the GPS minimap, [1] the rear-view camera; an empty slot (or a target not drawn
    // yet) shows the matching placeholder colour instead.
    std::array<std::shared_ptr<engine::RenderTexture>, 2> gps;
    std::array<engine::ui::Color, 2> gpsPlaceholder{engine::ui::rgba8(24, 52, 60), engine::ui::rgba8(40, 40, 44)};
    ImageRef gpsImage;
    ObjectRef backupLines;

    static constexpr float MaxAngle = -114.22f;
    static constexpr float MinAngle = 114.22f;
    ObjectRef NeedleTransform;
    ObjectRef RevText;  // label template; its child "RevText" carries the text
    std::array<ImageRef, 2> RevLoad;
    float Rev = 0.0f;
    float RevMax = 10.0f;
    float RevNr = 0.0f;

    static constexpr float MaxAngleSpeed = -115.12f;
    static constexpr float MinAngleSpeed = 115.12f;
    ObjectRef NeedleTransformSpeed;
    ObjectRef SpeedText;  // label template; its child "SpeedText" carries the text
    TextRef Metrics;
    TextRef Speed;
    float Spd = 0.0f;
    float SpdMax = 0.0f;
    float MetricsMultiplyer = 3.6f;
    int Car = 0;
    int Labels = 0;
    int TachMaxSpeed = 0;

    TextRef timeOfDay;

    ImageRef FuelLoad;
    float FuelQ = 0.0f;
    TextRef consum;
    TextRef Range;
    float FuelMax = 10.0f;
    float FuelMin = 0.0f;
    float StartFuel = 0.0f;
    float GasTank = 0.0f;
    float FuelConsumption = 0.0f;
    float testCons = 5.0f;

    TextRef totalDistance;
    TextRef DistanceNow;
    float CarDistanceTotal = 0.0f;
    float CarDistance = 0.0f;
    float TimeSpent = 0.0f;

    std::array<ImageRef, 2> Needels;
    std::vector<ObjectRef> sportAddons;
    std::array<ObjectRef, 3> Lights;  // daytime running lights, low beam, high beam
    std::array<ObjectRef, 2> Engine;  // check engine, skid

    void start() override;
    void update() override;

    void SetData();
    void SetMetrics();
    void setFuel();
    void RevLabels();
    void SpdLabels();
    void setTime();
    void fuelConsumption();
    void distances();
    void checkSport();
    void checkLights();
    void checkEngine();
    void checkBackupCamera();
    float consMetric();
    float rangeMetric();

    // The angle a dial needle or label gets for `value` on a scale from 0 to `full`.
    static float dialAngle(float minAngle, float maxAngle, float value, float full);

private:
    bool miles_ = false;  // "Metrics" non-zero: mph, miles, MPG
    void updateNeedles();
    void buildLabels(const ObjectRef& templ, const char* textChild, const ObjectRef& needle, int intervals,
                     float topValue, float minAngle, float maxAngle);
};

}  // namespace dashboard
