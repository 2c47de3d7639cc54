/*
 * Shows the stored options and writes changes back to the preferences. start fills the panel, the
 * get methods light the icon that matches a stored value, and the option buttons step to the next
 * value, store it and light its icon. The name and the plate are different: their text stays in
 * the input fields until goBack stores it. The visible page is kept only in index, so it is not
 * remembered in the preferences.
 */
#include "menus/OptionsMenu.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/platform/Quality.h"
#include "engine/prefs/Prefs.h"
#include "menus/IntroScene.h"
#include "state/Format.h"
#include "state/Keys.h"
#include "state/PedestrianDensity.h"
#include "state/PlayerText.h"
#include "state/TrafficDensity.h"

namespace menus {

namespace {

// Shows the icon at `shown` and hides the others.
template <size_t N>
void showOnly(const std::array<engine::Ref<engine::Object>, N>& icons, int shown) {
    // An index that matches no icon hides them all, so a value read from the store has to be
    // brought into range first.
    for (size_t i = 0; i < N; ++i)
        if (engine::Object* o = icons[i].get()) o->setActive(int(i) == shown);
}

// A two-way choice: any non-zero counts as 1 and goes to 0, 0 goes to 1.
void flip(std::string_view key, const std::array<engine::Ref<engine::Object>, 2>& icons) {
    const int next = engine::prefs().getInt(key) != 0 ? 0 : 1;
    engine::prefs().setInt(key, next);
    showOnly(icons, next);
}

// Whole percents with halves to the even neighbour, as every whole number the game rounds.
std::string percent(float value) { return fmt::general(fmt::roundHalfEven(value)) + "%"; }

// OFF -> LOW -> NORMAL -> HIGH -> OFF under `key`; read by the next map that starts.
int nextDensity(std::string_view key) {
    // HIGH is 3, so (3 + 1) % 4 wraps to 0, which is OFF.
    const int next = (int(state::storedDensity(key)) + 1) % 4;
    engine::prefs().setInt(key, next);
    return next;
}

}  // namespace

void OptionsMenu::start() {
    auto& store = engine::prefs();
    // Coming back to the menu ends any challenge.
    store.deleteKey(keys::ChallengeType);
    index = 0;
    const float sensitivity = store.getFloat(keys::steeringSensitivity);
    if (sensitivityFill) sensitivityFill->text = percent(sensitivity);
    // The store holds percent and the slider a fraction, so 45 becomes 0.45. Setting it without a
    // notification keeps this setup from acting like a drag by the player, which would store a
    // value through fillUpdate.
    if (sensit) sensit->setValueWithoutNotify(sensitivity / 100.0f);
    if (nicknameInput) nicknameInput->setText(state::storedName(store));
    if (plateInput) plateInput->setText(state::storedPlate(store));
    // Matches index = 0 above. The page button's label is not set here, so its initial text has to
    // be the one that suits page 0.
    showOnly(pages, 0);
    getSteer();
    getResolution();
    getUnit();
    getPedals();
    getTraffic();
    getPedestrians();
}

void OptionsMenu::playClick() {
    if (engine::AudioSource* s = click.get()) s->play();
}

int OptionsMenu::steeringState() {
    const auto& store = engine::prefs();
    const int method = std::clamp(store.getInt(keys::Steering), 0, 2);
    // Method 1 with LR set gives 2 * 1 + 1 = 3. The clamp and the non-zero test keep the result
    // within 0 to 5, whatever numbers are stored.
    return 2 * method + (store.getInt(keys::LR) != 0 ? 1 : 0);
}

void OptionsMenu::getSteer() { showOnly(steering, steeringState()); }

void OptionsMenu::steerSelect() {
    playClick();
    // One button walks through side and method together. From state 3 the next is 4, stored below
    // as Steering 2 and LR 0; from state 5 it wraps to 0.
    const int s = (steeringState() + 1) % 6;
    auto& store = engine::prefs();
    store.setInt(keys::Steering, s / 2);
    store.setInt(keys::LR, s % 2);
    showOnly(steering, s);
}

void OptionsMenu::fillUpdate(float value) {
    // A slider value of 0.05 shows 5% here, while the line below stores 10.
    if (sensitivityFill) sensitivityFill->text = percent(value * 100.0f);
    // The label may show less than the lowest sensitivity; the store never holds less.
    engine::prefs().setFloat(keys::steeringSensitivity, std::max(value * 100.0f, MinSensitivity));
}

void OptionsMenu::getResolution() {
    const int choice = engine::prefs().getInt(keys::Resolution);
    // A stored value outside 0 to 2 shows the first icon, but the store itself is not corrected
    // until the player presses the button.
    showOnly(resolution, choice >= 0 && choice <= 2 ? choice : 0);
}

void OptionsMenu::resolutionsSelect() {
    playClick();
    const int current = engine::prefs().getInt(keys::Resolution);
    // Steps 0 to 1, 1 to 2, and anything else back to 0, so a stray stored value is replaced by a
    // valid one at the first press.
    const int next = current == 0 ? 1 : current == 1 ? 2 : 0;
    engine::prefs().setInt(keys::Resolution, next);
    showOnly(resolution, next);
    // Takes effect at once, without waiting for the next start. next is 0, 1 or 2 here, so the
    // mapping cannot return -1; choice 1, for example, sets level 3.
    engine::platform::Quality::setLevel(IntroScene::qualityForChoice(next));
}

void OptionsMenu::getUnit() { showOnly(units, engine::prefs().getInt(keys::Metrics) != 0 ? 1 : 0); }

void OptionsMenu::unitSelect() {
    playClick();
    flip(keys::Metrics, units);
}

void OptionsMenu::getPedals() { showOnly(pedals, engine::prefs().getInt(keys::Pedals) != 0 ? 1 : 0); }

void OptionsMenu::setPedals() {
    playClick();
    flip(keys::Pedals, pedals);
}

void OptionsMenu::getTraffic() { showOnly(traffic, int(state::storedTrafficDensity())); }

void OptionsMenu::trafficSelect() {
    playClick();
    showOnly(traffic, nextDensity(keys::TrafficDensity));
}

void OptionsMenu::getPedestrians() { showOnly(pedestrians, int(state::storedPedestrianDensity())); }

void OptionsMenu::pedestrianSelect() {
    playClick();
    showOnly(pedestrians, nextDensity(keys::PedestrianDensity));
}

void OptionsMenu::pageSwitch() {
    playClick();
    index = index == 1 ? 0 : 1;
    showOnly(pages, index);
    // The button names the page it leads to.
    if (engine::ui::Text* t = pageLabel.get()) t->text = index == 0 ? MorePage : FirstPage;
}

void OptionsMenu::goBack() {
    // Makes the same three toggles as MainMenu::clickOPTIONS, which undoes them and brings the
    // main buttons back. It must run only while the options panel is open, or the toggles would
    // open it instead.
    if (MainMenuAnimations* a = anim.get()) {
        a->optionsAnim();
        a->ButtonsMain();
        a->bgMain();
    }
    // An emptied field keeps what was stored.
    auto& store = engine::prefs();
    // Outside the switcher check, so the texts are stored even when no switcher is set.
    if (nicknameInput && !nicknameInput->text().empty()) store.setString(keys::Name, nicknameInput->text());
    if (plateInput && !plateInput->text().empty()) store.setString(keys::Plate, plateInput->text());
}

// Passes the panel's references through the clone map, the icon arrays element by element. A
// reference added to the class needs its own line here.
void OptionsMenu::remapRefs(const engine::CloneMap& map) {
    map.remap(sensitivityFill);
    map.remap(sensit);
    for (auto& r : steering) map.remap(r);
    for (auto& r : pedals) map.remap(r);
    for (auto& r : resolution) map.remap(r);
    for (auto& r : units) map.remap(r);
    for (auto& r : pages) map.remap(r);
    map.remap(pageLabel);
    for (auto& r : traffic) map.remap(r);
    for (auto& r : pedestrians) map.remap(r);
    map.remap(nicknameInput);
    map.remap(plateInput);
    map.remap(anim);
    map.remap(click);
}

}  // namespace menus
