/*
 * Runs the pause menu of a driving scene: freezing and resuming the game, the coin and level
 * labels, the map camera, the coin shop, photo mode, and the ways out to a retry or the main menu.
 * isPause, photoMode_ and loading_ hold its state. update sends the pause control to openPause or
 * closeScreenshot, and loading_ blocks a second scene change once one has begun. retryScene and
 * goToMenu set the time scale back to 1 because the delay in loadSequence is counted in game time.
 */
#include "menus/PauseMenuREAL.h"

#include <string>

#include "dashboard/CarUIControls.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Services.h"
#include "services/ServiceIds.h"
#include "engine/render/ScreenCapture.h"
#include "engine/prefs/Prefs.h"
#include "state/Format.h"
#include "state/ControlBindings.h"
#include "state/Keys.h"
#include "state/Progression.h"

namespace menus {

namespace {

constexpr int MenuScene = 1;

// ads() can be null, in which case there is nothing to register with and the call does nothing.
void listen(engine::platform::AdListener* l, bool on) {
    if (auto* ads = engine::platform::ads()) {
        if (on) ads->addListener(l);
        else ads->removeListener(l);
    }
}

}  // namespace

void PauseMenuREAL::start() {
    // The car starts with the selector in D.
    auto& store = engine::prefs();
    store.setInt(keys::Drive, 1);
    store.setInt(keys::ReverseL, 0);
    store.setInt(keys::Neutral, 0);
    // The button for leaving a challenge shows only while a challenge type is stored; delChal and
    // goToMenu delete that key.
    if (leaveChallengeBtn) leaveChallengeBtn->setActive(store.getInt(keys::ChallengeType) != 0);
    listen(this, true);
    if (auto* ads = engine::platform::ads()) ads->initialize(services::ids::AdGameId, services::ids::AdTestMode);
}

void PauseMenuREAL::onEnable() {
    // Before start has run, adding the listener is left to start. Later enables put back what
    // onDisable removed.
    if (started()) listen(this, true);
}

void PauseMenuREAL::onDisable() { listen(this, false); }

void PauseMenuREAL::onDestroy() { listen(this, false); }

void PauseMenuREAL::showAd() {
    auto* ads = engine::platform::ads();
    // A non-zero ADS value turns the ad off. An ad that is not ready is skipped, not waited for,
    // so callers cannot count on one being shown.
    if (engine::prefs().getInt(keys::ADS) == 0 && ads && ads->isReady(services::ids::InterstitialPlacement))
        ads->show(services::ids::InterstitialPlacement);
}

void PauseMenuREAL::update() {
    // Ignored while a scene is loading: openPause(true) would set the time scale to 0 and stall
    // the delay in loadSequence.
    if (state::ControlBindings::down(state::Action::Pause) && !loading_) {
        // Pause backs out one level: photo mode to the pause menu, the pause menu to the game.
        if (photoMode_) closeScreenshot();
        else openPause(!isPause);
    }
    // Read again each frame, so a change to the stored coins or XP shows while the menu is open.
    if (isPause) getData();
}

void PauseMenuREAL::playClick() {
    if (engine::AudioSource* s = click.get()) s->play();
}

// o is the wanted state, but the panel below is only toggled. Callers therefore have to pass the
// opposite of the current isPause, as update does.
void PauseMenuREAL::openPause(bool o) {
    playClick();
    if (o) {
        // A run's end panel has already frozen the game; resuming must leave it frozen.
        if (!isPause) {
            // Saved only on the change into pause. A second call while paused would otherwise save
            // the frozen 0 and 0, and resuming would leave the game still and silent.
            scaleBeforePause_ = engine::Time::scale();
            volumeBeforePause_ = engine::Audio::volume();
        }
        engine::Time::setScale(0.0f);
        engine::Audio::setVolume(0.0f);
        getMap();
    } else if (isPause) {
        engine::Time::setScale(scaleBeforePause_);
        engine::Audio::setVolume(volumeBeforePause_);
    }
    engine::ui::togglePanel(pauseMenu.get());
    // Closing the pause menu closes the coin shop with it.
    if (iapAnim && iapAnim->isOn()) iapAnim->setBool("on", false);
    isPause = o;
    if (o) getData();
}

void PauseMenuREAL::getData() {
    const auto& store = engine::prefs();
    if (coinsText) coinsText->text = fmt::grouped0(store.getFloat(keys::Coins));
    if (xpText) xpText->text = fmt::grouped0(store.getFloat(keys::XP));
    if (levelText) levelText->text = fmt::grouped0(getLevel(store.getFloat(keys::XP)));
}

// The car is looked up afresh at each opening. If none is found, the camera stays where it was,
// but its zoom is still reset.
void PauseMenuREAL::getMap() {
    Player = scene().findWithTag("Player");
    engine::Camera* cam = mapCam.get();
    if (!cam) return;
    if (engine::Object* car = Player.get()) {
        const engine::Vec3 at = car->transform().position();
        cam->transform().setPosition({at.x, at.y + MapCameraHeight, at.z});
    }
    // Starting from minCam also gives switchMap one of the two sizes it recognises.
    cam->orthographicSize = minCam;
}

// Comparing floats exactly works here because both sizes are assigned straight from these members
// and not calculated.
void PauseMenuREAL::switchMap() {
    playClick();
    engine::Camera* cam = mapCam.get();
    if (!cam) return;
    // Another size (set elsewhere) is left until the menu opens again.
    if (cam->orthographicSize == minCam) cam->orthographicSize = maxCam;
    else if (cam->orthographicSize == maxCam) cam->orthographicSize = minCam;
}

void PauseMenuREAL::openIAP() {
    playClick();
    engine::ui::togglePanel(iapAnim.get());
}

void PauseMenuREAL::loadScene(int s, float w) {
    if (loading_) return;
    // Set before the routine starts, so another click during the delay is ignored. It is cleared
    // again only if the load is refused.
    loading_ = true;
    startRoutine(loadSequence(s, w));
}

engine::Routine PauseMenuREAL::loadSequence(int s, float w) {
    if (loadMenu) loadMenu->setActive(true);
    co_await engine::waitSeconds(w);
    if (!engine::Engine::get().scenes().loadAsync(s)) {
        // Not in the build (a scene assembled in code): stay here rather than hang on the overlay.
        if (loadMenu) loadMenu->setActive(false);
        // Lets the player try another way out after the refused load.
        loading_ = false;
    }
}

void PauseMenuREAL::retryScene(bool ad) {
    if (loading_) return;
    playClick();
    engine::Time::setScale(1.0f);
    // Loads the current scene again by its own build index.
    loadScene(scene().buildIndex, RetryDelay);
    if (ad) showAd();
    engine::prefs().setInt(keys::Drive, 1);
}

// Clears the challenge and unfreezes time, but loads nothing itself.
void PauseMenuREAL::delChal() {
    engine::Time::setScale(1.0f);
    engine::prefs().deleteKey(keys::ChallengeType);
}

// Sells a rescue: with too few coins it opens the coin shop, otherwise it takes the price, stores
// the SOS flag and restarts the scene without an ad. The loading_ check has to come first, because
// retryScene returns early during a load and the coins would already be gone.
void PauseMenuREAL::SOS() {
    if (loading_) return;
    auto& store = engine::prefs();
    const float coins = store.getFloat(keys::Coins);
    if (coins < RescuePrice) {
        openIAP();
        return;
    }
    playClick();
    store.setFloat(keys::Coins, coins - RescuePrice);
    store.setInt(keys::SOS, 1);
    retryScene(false);
}

void PauseMenuREAL::goToMenu() {
    if (loading_) return;
    playClick();
    engine::prefs().deleteKey(keys::ChallengeType);
    engine::Time::setScale(1.0f);
    loadScene(MenuScene, MenuDelay);
    showAd();
}

void PauseMenuREAL::showScreenshotElements(bool on) {
    for (const auto& r : screenshotElements)
        if (engine::Object* o = r.get()) o->setActive(on);
}

// isPause is left unchanged, so leaving photo mode leads back to the same pause. The panel is set
// and not toggled, so it ends up hidden whatever its state was.
void PauseMenuREAL::openScreenshot() {
    if (engine::Object* b = pauseBtn.get()) b->setActive(false);
    engine::Time::setScale(0.0f);
    engine::Audio::setVolume(0.0f);
    if (dashboard::CarUIControls* u = uic.get()) u->closeUI();
    if (pauseMenu) pauseMenu->setBool("on", false);
    showScreenshotElements(true);
    photoMode_ = true;
}

// Time and sound stay frozen here; openPause(false) restores them when the player resumes.
void PauseMenuREAL::closeScreenshot() {
    // A shot still waiting to fire would catch the pause menu: drop it.
    stopRoutine(shutter_);
    shutter_ = {};
    photoMode_ = false;
    if (engine::Object* b = pauseBtn.get()) b->setActive(true);
    if (dashboard::CarUIControls* u = uic.get()) u->openUI();
    if (pauseMenu) pauseMenu->setBool("on", true);
    showScreenshotElements(false);
}

void PauseMenuREAL::takeScreenshot() {
    // One shot at a time: presses during the 1.5 seconds of waits in takescrn are ignored.
    if (!photoMode_ || isRoutineRunning(shutter_)) return;
    shutter_ = startRoutine(takescrn());
}

// Names differ only down to the second. With a four-digit year the result has 41 characters, which
// fits the 64-byte buffer with its terminator.
std::string PauseMenuREAL::screenshotName(const std::tm& t) {
    char buf[64];
    std::strftime(buf, sizeof buf, "MotrizenScreenshot%d-%m-%Y-%H-%M-%S.png", &t);
    return buf;
}

engine::Routine PauseMenuREAL::takescrn() {
    // Real time: the game is frozen while the picture is taken.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Built before the waits, so the name carries the time of the press and not that of the
    // capture.
    const std::string path = (engine::platform::dataFolder() / screenshotName(local)).string();
    showScreenshotElements(false);
    // Gives the hidden elements time to disappear from the screen before the capture is requested.
    co_await engine::waitRealSeconds(0.5f);
    engine::ScreenCapture::request(path);
    // Keeps the elements hidden a little longer, so they do not come back into a capture that is
    // still being made.
    co_await engine::waitRealSeconds(1.0f);
    showScreenshotElements(true);
}

float PauseMenuREAL::getLevel(float xp) { return progression::getLevel(xp); }

void PauseMenuREAL::remapRefs(const engine::CloneMap& map) {
    map.remap(pauseMenu);
    map.remap(mapCam);
    map.remap(Player);
    map.remap(iapAnim);
    map.remap(coinsText);
    map.remap(xpText);
    map.remap(levelText);
    map.remap(loadMenu);
    map.remap(click);
    map.remap(pauseBtn);
    map.remap(uic);
    map.remap(leaveChallengeBtn);
    for (auto& r : screenshotElements) map.remap(r);
}

}  // namespace menus
