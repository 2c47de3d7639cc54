/*
 * Builds the desktop ad, store and games providers from the game's own keys and tables, then plugs
 * them in. attach() hands their addresses to the engine, for its frame loop, and to the platform's
 * global accessors, through which the rest of the game finds them. The destructor takes the global
 * ones back.
 */
#include "services/LocalServices.h"

#include "engine/platform/Services.h"
#include "services/ServiceIds.h"
#include "state/Keys.h"

namespace services {

using namespace engine::platform;

std::filesystem::path defaultStoreCataloguePath() { return std::filesystem::path(TARMAC_ASSET_DIR) / "store.json"; }

namespace {

LocalStoreProvider::Options storeOptions(const LocalServices::Options& o) {
    LocalStoreProvider::Options s;
    s.catalogue = o.catalogue;
    s.pendingKey = std::string(keys::IAPPending);
    s.answerDelay = o.storeDelay;
    s.beforeComplete = o.beforeComplete;
    return s;
}

LocalGamesProvider::Options gamesOptions() {
    LocalGamesProvider::Options g;
    // The achievement table holds string views; the provider's options get their own strings.
    for (const auto& a : ids::Achievements)
        g.achievements.push_back({std::string(a.id), std::string(a.title), std::string(a.description)});
    g.leaderboardTitle = "HIGHEST LEVEL";
    g.playerKey = std::string(keys::GamesPlayer);
    g.achievementsKey = std::string(keys::GamesAchievements);
    g.scorePrefix = std::string(keys::GamesBest);
    return g;
}

}  // namespace

LocalServices::LocalServices() : LocalServices(Options{}) {}

LocalServices::LocalServices(const Options& options)
    : ads(options.ads), store(storeOptions(options)), games(gamesOptions()) {}

LocalServices::~LocalServices() {
    // Withdraws a provider only while it is still the installed one, so a replacement set by
    // another LocalServices stays. The qualified name is needed because the member ads hides the
    // function.
    if (engine::platform::ads() == &ads) installAds(nullptr);
    if (engine::platform::store() == &store) installStore(nullptr);
    if (engine::platform::games() == &games) installGames(nullptr);
}

// The engine and the accessors receive addresses of members, so this object must outlive the
// engine's last frame.
void LocalServices::attach(engine::Engine& engine) {
    engine.addModule(&ads);
    engine.addModule(&store);
    engine.addModule(&games);
    installAds(&ads);
    installStore(&store);
    installGames(&games);
}

}  // namespace services
