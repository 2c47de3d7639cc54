#pragma once
// The map's pause menu: freezes game time and sound behind a panel with the player's
// coins, experience and level and a top-down map around the car, and offers resume, map
// zoom, the coin shop, a paid rescue with a full tank ("SOS"), retry of the map (keeping a
// running challenge), leaving the challenge and the way back to the main menu. Escape
// opens and closes it on a desktop. It also puts the selector in D when the map starts.
#include <ctime>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/platform/AdService.h"
#include "engine/render/Camera.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/Text.h"

namespace dashboard {
class CarUIControls;
}

namespace menus {

// Coins a rescue costs.
inline constexpr float RescuePrice = 2500.0f;
// Seconds of game time the loading overlay shows before a retry or a rescue reload, and
// before the main menu loads.
inline constexpr float RetryDelay = 3.0f;
inline constexpr float MenuDelay = 4.5f;
// Height of the map camera above the car.
inline constexpr float MapCameraHeight = 250.0f;

class PauseMenuREAL : public engine::Component, public engine::platform::AdListener {
public:
    engine::Ref<engine::ui::PanelAnimator> pauseMenu;
    bool isPause = false;
    engine::Ref<engine::Camera> mapCam;
    float minCam = 450.0f;
    float maxCam = 1000.0f;
    engine::Ref<engine::Object> Player;
    engine::Ref<engine::ui::PanelAnimator> iapAnim;
    engine::Ref<engine::ui::Text> coinsText, xpText, levelText;
    engine::Ref<engine::Object> loadMenu;
    engine::Ref<engine::AudioSource> click;
    engine::Ref<engine::Object> pauseBtn;
    engine::Ref<dashboard::CarUIControls> uic;
    // Shown only while a challenge runs (the button that leaves it).
    engine::Ref<engine::Object> leaveChallengeBtn;
    // The screenshot-mode controls, shown only in that mode.
    std::vector<engine::Ref<engine::Object>> screenshotElements;

    void start() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void remapRefs(const engine::CloneMap& map) override;

    // Button handlers.
    // Resume gives back the time scale and volume that opening found: frozen stays frozen.
    void openPause(bool o);
    void switchMap();
    void openIAP();
    void retryScene(bool ad);
    void delChal();
    void SOS();
    void goToMenu();
    // The interstitial on retry and exit, unless advertisements were bought off.
    void showAd();
    // Screenshot mode, entered from the open pause menu: everything hidden but its controls.
    void openScreenshot();
    void closeScreenshot();
    void takeScreenshot();
    // "MotrizenScreenshot24-05-2021-18-07-59.png" for that local time.
    static std::string screenshotName(const std::tm& localTime);

    // Shows the loading overlay, waits `w` seconds of game time, then loads scene `s`.
    // A second call while one waits is ignored, so a double tap never loads (or pays) twice.
    void loadScene(int s, float w);
    bool loading() const { return loading_; }
    bool photoMode() const { return photoMode_; }

    void getData();
    void getMap();
    static float getLevel(float xp);

private:
    engine::Routine loadSequence(int s, float w);
    engine::Routine takescrn();
    void showScreenshotElements(bool on);
    void playClick();

    bool loading_ = false;
    bool photoMode_ = false;
    engine::RoutineId shutter_{};
    // Time scale and volume the pause found, given back on resume.
    float scaleBeforePause_ = 1.0f;
    float volumeBeforePause_ = 1.0f;
};

}  // namespace menus
