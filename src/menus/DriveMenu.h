#pragma once
// The map-selection panel of the menu scene: steps through the four maps and a random
// choice (wrapping at both ends), shows each entry's preview, name and the challenge kinds
// the map offers, and launches the chosen map behind the loading overlay.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "menus/MainMenuAnimations.h"

namespace menus {

class DriveMenu : public engine::Component {
public:
    std::vector<engine::Ref<engine::Object>> maps;  // one preview per entry; the last is the random choice
    int mapNr = 0;
    int mapRandomNr = 0;
    engine::Ref<engine::ui::Text> mapName;
    std::vector<engine::Ref<engine::Object>> ticks;  // by position: the challenge kinds listed
    engine::Ref<engine::Object> challanges;
    engine::Ref<engine::Object> loadMenu;
    engine::Ref<MainMenuAnimations> mm;
    engine::Ref<engine::AudioSource> click, engine;

    // Build index of the first map; entry i loads scene i + this.
    static constexpr int FirstMapScene = 2;

    void nextMap();
    void prewMap();
    void playMap();
    // Closes the panel and brings the main menu's button column back, which DRIVE sent away.
    void goBack();

    void setMapData();
    void setChallengeData();
    std::string mapNames() const;
    void playGame(int s);

    // Entries in the list (the previews); at least one.
    int entryCount() const;
    bool isRandomEntry(int entry) const { return entry == entryCount() - 1; }
    // Whether tick `tick` is shown for map entry `entry` (0..3; other entries leave ticks as they are).
    static bool tickShown(int entry, int tick);
    // The map entry the random choice draws: one of the first three maps, never the race track.
    int drawRandomMap() const;
    bool launching() const { return launching_; }

private:
    engine::Routine launch(int s);
    static void play(engine::AudioSource* s);

    bool launching_ = false;
};

}  // namespace menus
