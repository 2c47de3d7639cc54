#pragma once
// A headless scene with one canvas for UI tests: build widgets under root(), call start(),
// then drive pointers through the canvas and read the results.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override { canvas_ = &engine::ui::createCanvas(*building_, "Canvas"); }

    engine::Object& root() { return canvas_->object(); }
    engine::ui::Canvas& canvas() { return *canvas_; }
    engine::Scene& scene() { return scene_ ? *scene_ : *building_; }
    engine::ui::UiSystem& ui() { return scene().system<engine::ui::UiSystem>(); }

    void start(engine::Vec2 screen = {1280.0f, 720.0f}) {
        scene_ = building_.get();
        eng_.scenes().setActive(std::move(building_));
        ui().setScreenSize(screen);
        ui().layout();
    }

    void down(int finger, engine::Vec2 p) { canvas_->handlePointer(finger, engine::TouchPhase::Began, p); }
    void move(int finger, engine::Vec2 p) { canvas_->handlePointer(finger, engine::TouchPhase::Moved, p); }
    void up(int finger, engine::Vec2 p) { canvas_->handlePointer(finger, engine::TouchPhase::Ended, p); }
    void tap(int finger, engine::Vec2 p) {
        down(finger, p);
        up(finger, p);
    }

    engine::Engine eng_;
    std::unique_ptr<engine::Scene> building_ = std::make_unique<engine::Scene>("ui");
    engine::Scene* scene_ = nullptr;
    engine::ui::Canvas* canvas_ = nullptr;
};

// Places a widget with its top-left corner at (x, y) in canvas units.
inline engine::ui::Place topLeft(float x, float y, float w, float h) {
    return {engine::Vec2(0.0f), engine::Vec2(x, y), engine::Vec2(w, h)};
}

}  // namespace uitest
