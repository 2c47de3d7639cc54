/*
 * Fills the loading overlay once, at start: a random tip goes behind the prefix and a random
 * picture is switched on. No picture is switched off here, so the others must already be inactive.
 */
#include "menus/LoadingMenu.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace menus {

// The upper bound is exclusive: five tips give range(0, 4), so 0 to 3. The max turns a count of 1
// into range(0, 1), which can only be 0.
int LoadingMenu::drawTip(int count) { return engine::Random::range(0, std::max(1, count - 1)); }

void LoadingMenu::start() {
    if (tips.empty()) {
        engine::log::warn("menu", "loading overlay '" + object().name + "' has no tips");
    } else if (engine::ui::Text* t = tipTxt.get()) {
        t->text = std::string(TipPrefix) + tips[size_t(drawTip(int(tips.size())))];
    }
    if (images.empty()) {
        engine::log::warn("menu", "loading overlay '" + object().name + "' has no pictures");
        return;
    }
    rnd = engine::Random::range(0, int(images.size()));
    if (engine::Object* o = images[size_t(rnd)].get()) o->setActive(true);
}

}  // namespace menus
