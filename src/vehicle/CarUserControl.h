#pragma once
// The input bridge on the player car: each physics step it turns the intent the pedal,
// selector and steering controls left in the key store into the five inputs of the car's
// one Move call, and drives the car's own displays (speed readout, steering-wheel model,
// rear wing, light groups, parking sensor). Empty light and steering-wheel fields are
// filled at start from the car model's parts of those names.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "vehicle/SteeringAxis.h"

namespace engine {
class Object;
class TextMesh3D;
namespace ui {
class Text;
}
}  // namespace engine

namespace vehicle {

class CarController;
class RearWing;

class CarUserControl : public engine::Component {
public:
    using ObjectList = std::vector<engine::Ref<engine::Object>>;

    engine::Ref<CarController> m_Car;
    float GasInput = 0.0f;
    float BreakInput = 0.0f;
    float ParkInput = 0.0f;
    float acc = 0.0f;
    float bkk = 0.0f;
    float MetricsMultiplyer = 0.0f;

    bool HasSpeedo = false;
    bool TextMeshP = false;
    engine::Ref<engine::TextMesh3D> Speedometer;
    bool simpleText = false;
    engine::Ref<engine::ui::Text> SpeedoSimpleText;

    bool HasSteeringWheel = false;
    engine::Ref<engine::Object> SteeringWheel;
    float h = 0.0f;

    bool HasWing = false;
    engine::Ref<RearWing> wing;

    bool Lights = false;
    ObjectList DRL, LowBeam, HighBeam, ReverseLights, BrakeLights;

    bool hasSensor = false;
    engine::Ref<engine::Object> sensor;

    // The input axis the on-screen wheel and the arrows feed.
    std::string horizontalAxis{HorizontalAxis};

    void awake() override;
    void start() override;
    void fixedUpdate() override;

    void SetMetrics();
    void carDriveCheck();
    void setLights();
    void setSensor();
    void WingCheck();
    // The speed text the readouts show for a speed in metres per second.
    std::string speedText(float metresPerSecond) const;

private:
    void findModelParts();
    void turnSteeringWheel();
    void showSpeed();
};

}  // namespace vehicle
