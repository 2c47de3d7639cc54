/*
 * Shows the summed odometer of all cars and handles the two social buttons, with all persistent
 * state kept in the prefs store. A press starts socialGet, which pays after a short delay and
 * records the payment, while openSocial goes on to open the page. The recorded flag is what
 * start() reads to hide badges already earned.
 */
#include "menus/AboutMenu.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/Browser.h"
#include "engine/prefs/Prefs.h"
#include "state/Format.h"
#include "state/Keys.h"

namespace menus {

namespace {

constexpr float MilesPerKm = 0.621371f;

bool paid(int s) { return engine::prefs().getInt(keys::socialBonus(s)) != 0; }

}  // namespace

void AboutMenu::start() {
    for (int s = 0; s < 2; ++s)
        if (engine::Object* badge = socialBonus[size_t(s)].get(); badge && paid(s)) badge->setActive(false);
}

void AboutMenu::lateUpdate() {
    // Rebuilt each frame, so a changed unit setting or distance shows at once.
    if (engine::ui::Text* t = distance.get()) t->text = distanceText();
}

float AboutMenu::getDistance() {
    const auto& store = engine::prefs();
    float total = 0.0f;
    for (int i = 0; i < OdometerKeys; ++i) total += store.getFloat(keys::carDistance(i));
    return total;
}

std::string AboutMenu::distanceText() {
    // A nonzero value under this key selects miles, the reverse of what its name suggests. A
    // stored total of 100 then reads 62.1M.
    const bool imperial = engine::prefs().getInt(keys::Metrics) != 0;
    const float total = getDistance() * (imperial ? MilesPerKm : 1.0f);
    return "Total distance driven: " + fmt::grouped1(total) + (imperial ? "M" : "KM");
}

void AboutMenu::openSocial(int s) {
    // Started before the link is looked at, so the bonus does not depend on an address. An index
    // other than 0 or 1 ends in socialGet without paying.
    startRoutine(socialGet(s));
    if (s != 0 && s != 1) return;
    const std::string& url = links[size_t(s)];
    if (url.empty()) {
        engine::log::info("menu", "no address is set for social link " + std::to_string(s) +
                                      " (TARMAC_SOCIAL_LINK" + std::to_string(s) + ")");
        return;
    }
    engine::platform::Browser::open(url);
}

engine::Routine AboutMenu::socialGet(int s) {
    co_await engine::waitSeconds(0.3f);
    // Checked after the wait: two quick presses start two routines, and the second finds the flag
    // set by the first and pays nothing.
    if (s < 0 || s > 1 || paid(s)) co_return;
    auto& store = engine::prefs();
    store.setFloat(keys::Coins, store.getFloat(keys::Coins) + SocialBonusCoins);
    store.setInt(keys::socialBonus(s), 1);
    if (engine::Object* badge = socialBonus[size_t(s)].get()) badge->setActive(false);
}

void AboutMenu::clickBack() {
    if (MainMenuAnimations* a = anim.get()) {
        a->aboutAnim();
        a->ButtonsMain();
    }
}

std::array<std::string, 2> AboutMenu::linksFromEnvironment() {
    std::array<std::string, 2> out;
    // An unset variable leaves the string empty, which openSocial takes as no address; a null
    // pointer must not be assigned to a string.
    for (int s = 0; s < 2; ++s)
        if (const char* v = std::getenv(s == 0 ? "TARMAC_SOCIAL_LINK0" : "TARMAC_SOCIAL_LINK1")) out[size_t(s)] = v;
    return out;
}

// Points the references at the cloned objects. A new Ref member needs a line here, or a clone's
// reference is left out of the remapping.
void AboutMenu::remapRefs(const engine::CloneMap& map) {
    map.remap(distance);
    map.remap(anim);
    for (auto& b : socialBonus) map.remap(b);
}

}  // namespace menus
