#pragma once
// The scene's navigation: its walkable-area mesh and one crowd that moves every enabled
// NavAgent along a path on that mesh, with local avoidance between agents, once per
// physics step. Made on demand by scene.system<engine::NavWorld>(); agents wait idle
// until a mesh is set.
#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"

namespace engine {

class NavAgent;

namespace detail {
struct CrowdImpl;
}

class NavWorld : public SceneSystem {
public:
    explicit NavWorld(Scene& scene);
    ~NavWorld() override;
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    // Replaces the mesh; every enabled agent joins it where it stands.
    void setMesh(std::unique_ptr<NavMesh> mesh);
    const NavMesh* mesh() const { return mesh_.get(); }

    void fixedStep(float dt) override;
    // Agents enabled (on the mesh or waiting for one).
    size_t agentCount() const { return agents_.size(); }
    // Agents the crowd moves (enabled and on the mesh).
    int activeAgentCount() const;

    // Module side: NavAgent joins on enable and leaves on disable.
    void add(NavAgent& a);
    void remove(NavAgent& a);
    // Puts an agent into the crowd where its object stands.
    void join(NavAgent& a);
    detail::CrowdImpl* crowd() const { return crowd_.get(); }

private:
    // Makes a crowd big enough for `capacity` agents and puts every agent into it.
    void rebuildCrowd(int capacity);

    std::unique_ptr<NavMesh> mesh_;
    std::unique_ptr<detail::CrowdImpl> crowd_;
    std::vector<NavAgent*> agents_;
};

}  // namespace engine
