#pragma once
// Turns its object slowly about the vertical axis: the menu's display car goes round so
// the player sees it from every side.
#include "engine/core/Component.h"

namespace menus {

class Turntable : public engine::Component {
public:
    float degreesPerSecond = 12.0f;

    void start() override;
    void update() override;

private:
    float angle_ = 0.0f;
};

}  // namespace menus
