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
    static constexpr int FastestChoice = 2;
    // A first run on a CPU rasteriser stores FASTEST as the player's choice: the finer
    // levels (shadows, facades) cost it several times the frame. A stored choice stays.
    // Returns whether it stored one.
    static bool chooseForSoftwareGl();
};

}  // namespace menus
