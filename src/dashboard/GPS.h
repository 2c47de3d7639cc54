#pragma once
// The live map of the dashboard's small screen and the in-car screen: moves a rig with a
// downward-looking camera high above the player's car and turns it with the car, so the
// map is always heading-up, and keeps the arrow markers over the player (and an opponent)
// and the fixed map markers facing that camera.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Object;
class RenderTexture;
}  // namespace engine

namespace dashboard {

class GPS : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::Object>;

    static constexpr float RigHeight = 250.0f;           // camera rig above the player
    static constexpr float ArrowHeight = 25.0f;          // player arrow above the player
    static constexpr float OpponentArrowHeight = 2.5f;   // opponent arrow above the opponent
    static constexpr float ArrowTilt = 90.0f;            // arrows lie flat
    static constexpr float MarkerTilt = 50.0f;           // fixed markers lean towards the camera

    ObjectRef Player;         // found by the tag "Player"
    ObjectRef Arrow;          // marker above the player's car
    int FoundPlayer = 0;      // 1 once the look-up has run; the GPS is idle before that
    bool opponentToo = false; // also track an opponent
    ObjectRef Opponent;       // found by opponentTag
    ObjectRef opponentArrow;  // marker above the opponent
    std::string opponentTag;
    bool markers = false;     // turn the fixed markers below
    std::vector<ObjectRef> marker;
    // Layer of the map-only objects (arrows): at look-up every other camera of the scene
    // stops drawing it, so the arrows show on the map alone. -1: leave the cameras alone.
    int mapLayer = -1;

    // The map image: the render target of the camera under this rig (nullptr without one).
    std::shared_ptr<engine::RenderTexture> texture() const;

    void awake() override;
    void update() override;

    // Waits for the car to exist, then finds the player (and the opponent, once).
    engine::Routine FindPlayer();

    // Heading of an object: the y angle of its world rotation, degrees.
    static float headingOf(const engine::Object& o);
};

}  // namespace dashboard
