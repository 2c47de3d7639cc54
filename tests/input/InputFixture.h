#pragma once
// A headless engine with the input module and an empty live scene, stepped frame by frame.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"

class InputFixture : public ::testing::Test {
protected:
    explicit InputFixture(engine::InputModule::Options o = {}) : module(std::move(o)) {
        eng.addModule(&module);
        eng.scenes().setActive(std::make_unique<engine::Scene>("input"));
    }
    void frame() { eng.frame(1.0f / 60.0f); }

    engine::Engine eng;
    engine::InputModule module;
};
