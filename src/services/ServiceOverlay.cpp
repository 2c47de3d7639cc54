/*
 * Puts the desktop providers' state on screen and carries the player's answers back. On each
 * update it polls the ad, store and games providers and shows the card that fits; the button
 * handlers merely call the provider, and the change becomes visible when the next update reads it.
 * Between updates it remembers which games overlay was up, in shown_.
 */
#include "services/ServiceOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/LocalAdProvider.h"
#include "engine/platform/LocalStoreProvider.h"
#include "engine/platform/Services.h"
#include "engine/ui/Text.h"
#include "services/ServiceIds.h"
#include "state/Format.h"

namespace services {

using namespace engine::platform;
using Overlay = LocalGamesProvider::Overlay;
using engine::ui::setText;

namespace {

// Null when no service is installed or when it is not the desktop provider; callers then hide
// their cards or do nothing.
LocalAdProvider* localAds() { return dynamic_cast<LocalAdProvider*>(ads()); }
LocalStoreProvider* localStore() { return dynamic_cast<LocalStoreProvider*>(store()); }
LocalGamesProvider* localGames() { return dynamic_cast<LocalGamesProvider*>(games()); }

// Acts on a change alone, so a card already in the right state is not switched again every frame.
void show(const engine::Ref<engine::Object>& o, bool on) {
    if (engine::Object* p = o.get(); p && p->activeSelf() != on) p->setActive(on);
}

}  // namespace

void ServiceOverlay::update() {
    showAd();
    showConfirm();
    showGames();
}

void ServiceOverlay::showAd() {
    LocalAdProvider* a = localAds();
    const bool playing = a && a->playing();
    show(adCard, playing);
    if (!playing) return;
    setText(adHeadline, a->playingPlacement() == ids::RewardedPlacement ? "WATCH TO THE END FOR YOUR REWARD"
                                                                        : "A WORD FROM OUR SPONSOR");
    // Rounded up, so the count reaches 0 only at the end: with 0.8 seconds left it still says 1.
    // The max keeps an overrun from going negative.
    const int left = int(std::ceil(std::max(0.0, a->duration() - a->elapsed())));
    setText(adCountdown, "ENDS IN " + std::to_string(left));
    show(adSkip, a->canSkip());
}

void ServiceOverlay::showConfirm() {
    LocalStoreProvider* s = localStore();
    const Product* p = s ? s->awaitingConfirm() : nullptr;
    show(confirm, p != nullptr);
    if (p) setText(confirmText, "BUY " + p->title + " FOR " + p->price + "?");
}

void ServiceOverlay::showGames() {
    LocalGamesProvider* g = localGames();
    const Overlay now = g ? g->overlay() : Overlay::None;
    // The name is filled in on the frame the sign-in card appears. Doing it on every update would
    // overwrite what the player is typing.
    if (now == Overlay::SignIn && shown_ != Overlay::SignIn)
        if (engine::ui::InputField* f = nameField.get()) f->setTextWithoutNotify(g->suggestedName());
    // Must follow the test above, which needs the previous frame's value.
    shown_ = now;
    show(signIn, now == Overlay::SignIn);
    show(achievements, now == Overlay::Achievements);
    show(leaderboard, now == Overlay::Leaderboard);
    if (now == Overlay::Achievements) {
        const auto rows = g->achievementRows();
        // Stops at the shortest of the three lists, so a layout with fewer lines than achievements
        // shows the first ones.
        for (size_t i = 0; i < rows.size() && i < achievementTitles.size() && i < achievementStates.size(); ++i) {
            setText(achievementTitles[i], rows[i].info->title + "  -  " + rows[i].info->description);
            setText(achievementStates[i], rows[i].unlocked ? "UNLOCKED " + rows[i].date : "LOCKED");
        }
    } else if (now == Overlay::Leaderboard) {
        setText(leaderboardTitle, g->leaderboardTitle());
        const auto rows = g->leaderboardRows(g->shownLeaderboard());
        const size_t slots = std::min(boardNames.size(), boardScores.size());
        // The player's own row always shows: below the slots, it takes the last one.
        size_t player = rows.size();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].player) player = i;
        for (size_t i = 0; i < slots; ++i) {
            // With 5 slots and the player at index 8, slots 0 to 3 show ranks 1 to 4 and the last
            // shows rank 9. At index 2 the player is already among the slots, and with no player
            // row the index equals rows.size(); both leave the plain order.
            const size_t r = (i + 1 == slots && player >= slots && player < rows.size()) ? player : i;
            // Slots beyond the last row are blanked, since they may still hold text from a longer
            // board.
            const bool has = r < rows.size();
            setText(boardNames[i], has ? std::to_string(r + 1) + ".  " + rows[r].name + (rows[r].player ? "  (YOU)" : "") : "");
            setText(boardScores[i], has ? "LEVEL " + fmt::grouped0(float(rows[r].score)) : "");
        }
    }
}

void ServiceOverlay::skipAd() {
    if (LocalAdProvider* a = localAds()) a->skip();
}

void ServiceOverlay::confirmPurchase(bool buy) {
    if (LocalStoreProvider* s = localStore()) s->confirm(buy);
}

void ServiceOverlay::submitSignIn() {
    // An empty name is also what cancelSignIn sends, so submitting an empty field has the same
    // effect as cancelling.
    if (LocalGamesProvider* g = localGames()) g->answerSignIn(nameField ? nameField->text() : std::string());
}

void ServiceOverlay::cancelSignIn() {
    if (LocalGamesProvider* g = localGames()) g->answerSignIn("");
}

void ServiceOverlay::closeOverlay() {
    if (LocalGamesProvider* g = localGames()) g->closeOverlay();
}

void ServiceOverlay::remapRefs(const engine::CloneMap& map) {
    // Points the references at the clone's own objects. The loops are separate because a braced
    // list of pointers needs a single type, and the object and text references differ.
    for (auto* r : {&adCard, &adSkip, &confirm, &signIn, &achievements, &leaderboard}) map.remap(*r);
    for (auto* r : {&adHeadline, &adCountdown, &confirmText, &leaderboardTitle}) map.remap(*r);
    map.remap(nameField);
    for (auto* list : {&achievementTitles, &achievementStates, &boardNames, &boardScores})
        for (auto& r : *list) map.remap(r);
}

}  // namespace services
