#pragma once
// A navigation agent: moves its object over the scene's walkable-area mesh towards a
// destination at up to `speed`, steering round other agents, and turns it to face where it
// goes. Joins the crowd when enabled (where the object stands) and leaves when disabled;
// an object moved by hand while enabled is taken up at its new place.
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"

namespace engine {

class NavWorld;

class NavAgent : public Component {
public:
    NavAgent() = default;
    NavAgent(const NavAgent& other);
    ~NavAgent() override;

    float radius = 0.3f;
    float height = 1.8f;
    float acceleration = 8.0f;     // m/s²
    float stoppingDistance = 0.05f;
    bool updateRotation = true;    // face the way it walks

    void setSpeed(float metresPerSecond);
    float speed() const { return speed_; }
    // Heads for the nearest walkable point to `target`; false when none is near it (the
    // agent then stands). Asking for the same place again costs nothing.
    bool setDestination(const Vec3& target);
    bool hasDestination() const { return hasTarget_; }
    Vec3 destination() const { return target_; }
    // A stopped agent stands where it is, keeping its destination for when it goes on.
    void setStopped(bool stopped);
    bool isStopped() const { return stopped_; }
    // Lower numbers are more important: others make way for them, they make way less.
    void setAvoidancePriority(int priority);
    int avoidancePriority() const { return priority_; }
    Vec3 velocity() const;
    // Within the stopping distance of where it is heading (along the ground): the nearest
    // walkable point to its destination; or standing as close to it as its radius lets it
    // come to an edge.
    bool reached() const;
    // In the crowd: enabled, with a mesh under it.
    bool onMesh() const { return slot_ >= 0; }
    // Moves the agent to the nearest walkable point to p at once.
    void warp(const Vec3& p);

    void onEnable() override;
    void onDisable() override;

private:
    friend class NavWorld;
    void pushParams();
    void pushTarget();

    NavWorld* world_ = nullptr;
    int slot_ = -1;          // the crowd's agent index
    bool waiting_ = false;   // to join the crowd at the next step
    bool warnedOffMesh_ = false;
    Vec3 written_{0.0f};     // where the crowd last put the object
    Vec3 target_{0.0f};
    Vec3 heading_{0.0f};     // the walkable point the crowd steers to
    bool headingKnown_ = false;
    bool hasTarget_ = false;
    bool stopped_ = false;
    float speed_ = 1.4f;
    int priority_ = 0;
};

}  // namespace engine
