#pragma once
// The desktop build's advertisement, store and games-service providers, set up with the
// game's products file, save keys and achievements, and plugged into an engine. The
// program makes one; tests make their own with the options they need.
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/LocalAdProvider.h"
#include "engine/platform/LocalGamesProvider.h"
#include "engine/platform/LocalStoreProvider.h"

namespace services {

std::filesystem::path defaultStoreCataloguePath();  // TARMAC_ASSET_DIR/store.json

class LocalServices {
public:
    struct Options {
        engine::platform::LocalAdProvider::Options ads;
        std::filesystem::path catalogue = defaultStoreCataloguePath();
        double storeDelay = 0.3;
        std::function<void(const std::string&)> beforeComplete;
    };
    LocalServices();
    explicit LocalServices(const Options& options);
    ~LocalServices();
    LocalServices(const LocalServices&) = delete;
    LocalServices& operator=(const LocalServices&) = delete;

    // Adds the providers to the engine's frame loop and makes them this build's services.
    void attach(engine::Engine& engine);

    engine::platform::LocalAdProvider ads;
    engine::platform::LocalStoreProvider store;
    engine::platform::LocalGamesProvider games;
};

}  // namespace services
