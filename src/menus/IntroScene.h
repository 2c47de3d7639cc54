#pragma once
// The intro: shows the title for a moment, applies the graphics quality the player chose,
// and moves on to the menu scene in the background.
#include "engine/core/Component.h"

namespace menus {

class IntroScene : public engine::Component {
public:
    void start() override;
    engine::Routine onStart();

    // "Resolution" choice 0, 1, 2 -> quality level 2, 3, 0; -1 for any other value.
    static int qualityForChoice(int choice);
};

}  // namespace menus
