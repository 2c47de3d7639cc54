#pragma once
// The traffic's worker job: once per frame it copies every active pool car's target,
// direction, velocity and speed cap into arrays of its own, measures angles, distances and
// speeds on the worker threads (each car writes only its own elements), waits, and writes
// the results and the capped velocities back on the main thread.
#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "traffic/ESVehicleAI.h"

namespace traffic {

class ESSpawnManager;

// The job's inputs and outputs, one element per car.
struct AIBehaviour {
    std::vector<engine::Vec3> targetnodepos, direction, nexttartget, nextdir, vehposfwd, velocity, position;
    std::vector<float> sharpangle, tempangle, checkfirstdist, magnitude, currentspeed, topspeed;
    float deltatime = 0.0f;

    void resize(std::size_t n);
    // The work for car i; touches element i only.
    void Execute(std::size_t i);
};

class ES_AI_Multi_thread : public engine::Component {
public:
    engine::Ref<ESSpawnManager> spawnmanager;
    std::vector<engine::Ref<ESVehicleAI>> vehicleslist;

    void start() override;
    void update() override;
    void remapRefs(const engine::CloneMap& map) override;

    // Runs the job once over the listed cars (update() does this every frame).
    void runJob();

    // Wall time spent in the parallel part so far, and the cars it covered (benchmarks).
    double jobSeconds() const { return jobSeconds_; }
    std::size_t jobCars() const { return jobCars_; }  // cars covered by all runs so far
    std::size_t lastCarCount() const { return active_.size(); }

private:
    double jobSeconds_ = 0.0;
    std::size_t jobCars_ = 0;
    AIBehaviour job_;
    std::vector<ESVehicleAI*> active_;
};

}  // namespace traffic
