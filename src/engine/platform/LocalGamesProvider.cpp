/*
 * Keeps sign-in, achievements and best scores, with the name, unlock dates and scores stored
 * through prefs(). signIn() opens a prompt, answerSignIn() takes the name and sets a time, and
 * endFrame() completes the sign-in once that time has passed; initialize() is answered the same
 * way. Until signedIn_ is set, scores, unlocks and the two list overlays do nothing. The row
 * methods build their lists from the options and the prefs on each call.
 */
#include "engine/platform/LocalGamesProvider.h"

#include <algorithm>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Services.h"
#include "engine/prefs/Prefs.h"

namespace engine::platform {

LocalGamesProvider::LocalGamesProvider(Options options) : options_(std::move(options)) {}

LocalGamesProvider::~LocalGamesProvider() {
    if (games() == this) installGames(nullptr);
}

void LocalGamesProvider::initialize(std::function<void()> onInitialized) {
    onInitialized_ = std::move(onInitialized);
    initAt_ = Time::unscaledTime() + options_.answerDelay;
}

void LocalGamesProvider::signIn(std::string_view suggestedName) {
    if (signedIn_ || overlay_ == Overlay::SignIn) return;
    suggested_ = std::string(suggestedName);
    overlay_ = Overlay::SignIn;
}

void LocalGamesProvider::answerSignIn(std::string_view name) {
    if (overlay_ != Overlay::SignIn) return;
    overlay_ = Overlay::None;
    std::string trimmed(name);
    // For a name of spaces alone the first erase removes everything; the second then gets npos +
    // 1, which is 0, and erases nothing more from the empty text.
    trimmed.erase(0, trimmed.find_first_not_of(' '));
    trimmed.erase(trimmed.find_last_not_of(' ') + 1);
    if (trimmed.empty()) {
        log::info("games", "sign-in cancelled");
        return;
    }
    pendingName_ = trimmed;
    signInAt_ = Time::unscaledTime() + options_.answerDelay;
}

const std::string& LocalGamesProvider::playerName() const { return prefs().getString(options_.playerKey); }

void LocalGamesProvider::closeOverlay() {
    // Closing the prompt counts as the empty answer, which cancels the sign-in.
    if (overlay_ == Overlay::SignIn) answerSignIn("");
    overlay_ = Overlay::None;
}

void LocalGamesProvider::showAchievements() {
    if (signedIn_) overlay_ = Overlay::Achievements;
}

void LocalGamesProvider::showLeaderboard(std::string_view leaderboardId) {
    if (!signedIn_) return;
    shownBoard_ = std::string(leaderboardId);
    overlay_ = Overlay::Leaderboard;
}

long long LocalGamesProvider::bestScore(std::string_view leaderboardId) const {
    return prefs().getInt(options_.scorePrefix + std::string(leaderboardId));
}

void LocalGamesProvider::submitScore(std::string_view leaderboardId, long long score) {
    if (!signedIn_) return;
    ++submissions_;
    // A leaderboard keeps each player's best.
    const std::string key = options_.scorePrefix + std::string(leaderboardId);
    // A first score is stored even when it is 0, so hasKey() can tell a player with a score from
    // one without. Values are clamped to int: -5 is stored as 0, 3000000000 as 2147483647.
    if (!prefs().hasKey(key) || score > bestScore(leaderboardId))
        prefs().setInt(key, int(std::clamp<long long>(score, 0, 2147483647LL)));
}

std::string LocalGamesProvider::unlockDate(std::string_view id) const {
    std::istringstream in(prefs().getString(options_.achievementsKey));
    std::string entry;
    while (std::getline(in, entry, ';')) {
        const size_t eq = entry.find('=');
        // The whole text before '=' must match, so looking for "win" does not stop at
        // "win10=2026-12-24".
        if (eq != std::string::npos && std::string_view(entry).substr(0, eq) == id) return entry.substr(eq + 1);
    }
    return {};
}

void LocalGamesProvider::unlockAchievement(std::string_view id) {
    if (!signedIn_ || !unlockDate(id).empty()) return;
    const bool known = std::any_of(options_.achievements.begin(), options_.achievements.end(),
                                   [&](const AchievementInfo& a) { return a.id == id; });
    if (!known) {
        log::warn("games", "no achievement with the id '" + std::string(id) + "'");
        return;
    }
    const std::time_t now = clock_ ? clock_() : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    // Appending needs no duplicate check, because unlockDate() found no entry above.
    prefs().setString(options_.achievementsKey,
                      prefs().getString(options_.achievementsKey) + std::string(id) + "=" + date + ";");
    ++unlocks_;
    log::info("games", "achievement unlocked: " + std::string(id));
}

std::vector<LocalGamesProvider::AchievementRow> LocalGamesProvider::achievementRows() const {
    std::vector<AchievementRow> rows;
    for (const AchievementInfo& a : options_.achievements) {
        std::string date = unlockDate(a.id);
        rows.push_back({&a, !date.empty(), std::move(date)});
    }
    return rows;
}

std::vector<LocalGamesProvider::ScoreRow> LocalGamesProvider::leaderboardRows(std::string_view id) const {
    std::vector<ScoreRow> rows;
    for (const auto& [name, score] : options_.localRows) rows.push_back({name, score, false});
    if (prefs().hasKey(options_.scorePrefix + std::string(id)))
        rows.push_back({playerName().empty() ? std::string("YOU") : playerName(), bestScore(id), true});
    // The player's row was added last and the sort is stable, so a tie ranks below the local
    // names: with the default rows, 17 points come after KENJI's 17.
    std::stable_sort(rows.begin(), rows.end(), [](const ScoreRow& a, const ScoreRow& b) { return a.score > b.score; });
    return rows;
}

void LocalGamesProvider::endFrame() {
    const double now = Time::unscaledTime();
    if (initAt_ >= 0.0 && now >= initAt_) {
        // -1 means nothing is due. It is set before the callback so that an initialize() made from
        // there keeps its new time.
        initAt_ = -1.0;
        if (auto done = std::move(onInitialized_)) done();
    }
    if (signInAt_ >= 0.0 && now >= signInAt_) {
        signInAt_ = -1.0;
        prefs().setString(options_.playerKey, pendingName_);
        signedIn_ = true;
        log::info("games", "signed in as " + pendingName_);
    }
}

}  // namespace engine::platform
