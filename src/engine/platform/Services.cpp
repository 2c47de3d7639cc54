/*
 * Holds one bare pointer per service, null until installed; installing again replaces the pointer
 * without deleting the old provider, and installing null withdraws it.
 */
#include "engine/platform/Services.h"

namespace engine::platform {
namespace {
AdService* gAds = nullptr;
StoreService* gStore = nullptr;
GamesService* gGames = nullptr;
}  // namespace

AdService* ads() { return gAds; }
StoreService* store() { return gStore; }
GamesService* games() { return gGames; }

void installAds(AdService* service) { gAds = service; }
void installStore(StoreService* service) { gStore = service; }
void installGames(GamesService* service) { gGames = service; }

}  // namespace engine::platform
