#pragma once
// An anti-roll bar for one axle of a traffic car: pushes the more compressed side's wheel
// up and the other down in proportion to the difference in suspension travel.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"

namespace traffic {

class ESSpringBalance : public engine::Component {
public:
    engine::Ref<engine::WheelCollider> m_mywheelleft, m_mywheelright;
    float AntiRollFactor = 5000.0f;
    engine::Ref<engine::RigidBody> CarRigidBody;

    void start() override;
    void fixedUpdate() override;
    void remapRefs(const engine::CloneMap& map) override;
};

}  // namespace traffic
