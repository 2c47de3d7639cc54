#pragma once
// The platform services this build runs with. A service that was never installed reads as
// null and the features that need it stay idle. The program (or a test) owns the providers
// and installs them for as long as they live.
namespace engine::platform {

class AdService;
class StoreService;
class GamesService;

AdService* ads();
StoreService* store();
GamesService* games();

void installAds(AdService* service);
void installStore(StoreService* service);
void installGames(GamesService* service);

}  // namespace engine::platform
