#pragma once
// The near-miss zone, a trigger volume riding on the player's car a little wider and longer
// than its body: a traffic car that leaves it while the player drives faster than 125 km/h
// flags a near miss ("Nearmiss" = 1) for the banner to pay. A traffic car that actually
// touched the car is no near miss; the zone only hears trigger contacts, so NearMissTouch on
// the car's root tells it which cars touched the body.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class Object;
}  // namespace engine

namespace challenges {

// Faster than this (km/h) when a traffic car leaves the zone makes a near miss.
inline constexpr float NearMissSpeedKmh = 125.0f;
// Game seconds a touch is remembered after the last contact, for a touched car that never
// leaves the zone (it is forgotten at once when it leaves).
inline constexpr float NearMissTouchMemory = 5.0f;

class NearMiss : public engine::Component {
public:
    void onTriggerExit(engine::Collider& other) override;
    void onDisable() override;

    // The traffic car `car` (its body's object) touched the player's car.
    void touched(engine::Object& car);
    // Whether `car` touched the player's car within the last NearMissTouchMemory seconds.
    bool wasTouched(const engine::Object& car) const;

    // The car a collider belongs to: its body's object, or its own for a static collider.
    static engine::Object& carOf(engine::Collider& c);
    // A traffic car's solid collider: tagged "AIVehicle" on its object or its body's.
    static bool isTrafficBody(engine::Collider& c);

private:
    struct Touch {
        engine::Ref<engine::Object> car;
        double at = 0.0;
    };
    void forgetOld();

    std::vector<Touch> touched_;
};

}  // namespace challenges
