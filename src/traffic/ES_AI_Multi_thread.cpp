/*
 * Measures the active cars once per frame in parallel and enforces their speed caps. start() takes
 * the car list from the spawner if there is one; runJob() then rebuilds active_, copies each car
 * into the arrays, runs the maths on the workers and copies the results back. ESVehicleAI bases
 * its choices on those results and answers through topspeed, which the next run reads.
 */
#include "traffic/ES_AI_Multi_thread.h"

#include <chrono>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/jobs/Jobs.h"
#include "traffic/ESSpawnManager.h"
#include "traffic/UCTMath.h"

namespace traffic {

using engine::Vec3;

// Refills with zeros, so a car without a body gets speed 0 instead of a value left by whichever
// car held this slot in the last run.
void AIBehaviour::resize(std::size_t n) {
    for (auto* v : {&targetnodepos, &direction, &nexttartget, &nextdir, &vehposfwd, &velocity, &position})
        v->assign(n, Vec3(0.0f));
    for (auto* v : {&sharpangle, &tempangle, &checkfirstdist, &magnitude, &currentspeed, &topspeed}) v->assign(n, 0.0f);
}

void AIBehaviour::Execute(std::size_t i) {
    const Vec3 p = position[i];
    direction[i] = targetnodepos[i] - p;
    nextdir[i] = nexttartget[i] - p;
    sharpangle[i] = engine::math::angle(vehposfwd[i], nextdir[i]);
    tempangle[i] = engine::math::angle(vehposfwd[i], direction[i]);
    checkfirstdist[i] = UCTMath::CalculateVector3Distance(p, targetnodepos[i]);
    currentspeed[i] = magnitude[i] * SpeedFactor;
    // Scales the velocity down to the cap and keeps its direction: speed 45 with cap 15 leaves a
    // third of it, and cap 0 stops the car. The magnitude test guards the division.
    if (currentspeed[i] > topspeed[i] && magnitude[i] > 0.0f)
        velocity[i] = velocity[i] / magnitude[i] * (topspeed[i] / SpeedFactor);
}

void ES_AI_Multi_thread::start() {
    if (!spawnmanager) spawnmanager = scene().findComponent<ESSpawnManager>(true);
    // The pool's cars; a scene without a spawner keeps the list it was given.
    if (ESSpawnManager* s = spawnmanager.get()) {
        vehicleslist.clear();
        for (ESVehicleAI* ai : s->poolCars()) vehicleslist.emplace_back(ai);
    }
}

void ES_AI_Multi_thread::update() { runJob(); }

void ES_AI_Multi_thread::runJob() {
    // The workers wake while the main thread copies the cars' inputs.
    engine::jobs::wakeWorkers();
    // Cars waiting in the pool are left out: they neither move nor read the results.
    active_.clear();
    // Slot i must mean the same car in the copy, the parallel pass and the write-back, so active_
    // may not change until the run ends.
    for (const auto& r : vehicleslist)
        if (ESVehicleAI* ai = r.get(); ai && ai->isActiveAndEnabled()) active_.push_back(ai);
    const std::size_t n = active_.size();
    job_.resize(n);
    job_.deltatime = engine::Time::deltaTime();
    for (std::size_t i = 0; i < n; ++i) {
        ESVehicleAI& ai = *active_[i];
        const engine::Transform& t = ai.transform();
        job_.targetnodepos[i] = ai.TargetNode ? ai.TargetNode->transform().position() : Vec3(0.0f);
        job_.direction[i] = ai.direction;
        job_.nextdir[i] = ai.Nextdirection;
        job_.nexttartget[i] = ai.NextTarget ? ai.NextTarget->transform().position() : Vec3(1.0f);
        job_.sharpangle[i] = ai.checksharpang;
        job_.tempangle[i] = ai.tempangle;
        job_.checkfirstdist[i] = ai.checkfirstdist;
        job_.currentspeed[i] = ai.currentspeed;
        job_.topspeed[i] = ai.topspeed;
        job_.vehposfwd[i] = t.forward();
        job_.position[i] = t.position();
        if (engine::RigidBody* body = ai.CarRb.get()) {
            job_.velocity[i] = body->velocity();
            job_.magnitude[i] = glm::length(job_.velocity[i]);
        }
    }
    const auto t0 = std::chrono::steady_clock::now();
    // Each car's own wheel objects are posed in the same pass: plain per-car maths that
    // would otherwise run on the main thread every physics step.
    engine::jobs::parallelFor(n, [this](std::size_t i) {
        // Execute() goes first, because poseWheels() needs the speed it has just measured.
        job_.Execute(i);
        active_[i]->poseWheels(job_.currentspeed[i]);
    });
    jobSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    jobCars_ += n;
    for (std::size_t i = 0; i < n; ++i) {
        ESVehicleAI& ai = *active_[i];
        ai.direction = job_.direction[i];
        ai.Nextdirection = job_.nextdir[i];
        ai.checksharpang = job_.sharpangle[i];
        ai.tempangle = job_.tempangle[i];
        ai.checkfirstdist = job_.checkfirstdist[i];
        ai.currentspeed = job_.currentspeed[i];
        // This is the same test as in Execute(), so a car within its cap keeps the velocity its
        // body already has.
        if (engine::RigidBody* body = ai.CarRb.get(); body && job_.currentspeed[i] > job_.topspeed[i])
            body->setVelocity(job_.velocity[i]);
    }
}

void ES_AI_Multi_thread::remapRefs(const engine::CloneMap& map) {
    map.remap(spawnmanager);
    for (auto& v : vehicleslist) map.remap(v);
}

}  // namespace traffic
