/*
 * Polls the preference store each frame and mirrors its text into the label, writing to the label
 * and strip only when something differs.
 */
#include "menus/SaveBanner.h"

#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"

namespace menus {

// A problem hides a notice, whose seconds still run down underneath.
std::string SaveBanner::messageFor(const std::string& problem, const std::string& notice) {
    if (!problem.empty()) return "Progress is not being saved: " + problem;
    return notice;
}

void SaveBanner::start() { update(); }

void SaveBanner::update() {
    engine::Prefs& store = engine::prefs();
    // Real time: the banner must not freeze with a paused game.
    const double now = engine::Time::unscaledTime();
    if (!store.saveNotice().empty()) {
        if (noticeSince_ < 0.0) noticeSince_ = now;
        if (now - noticeSince_ >= noticeSeconds) store.clearSaveNotice();  // told once per run
    }
    // Read after the clearing above, so a notice whose time is up disappears in this same frame.
    const std::string message = messageFor(store.saveProblem(), store.saveNotice());
    if (engine::ui::Text* t = label.get(); t && t->text != message) t->text = message;
    if (engine::Object* s = strip.get(); s && s->activeSelf() != !message.empty()) s->setActive(!message.empty());
}

}  // namespace menus
