#pragma once
// The one object that talks to the store: it registers the products, starts purchases and
// grants what a delivered purchase pays for. A grant is written to the save, together with
// the purchase's transaction, before the purchase is reported complete, so a crash in between
// neither loses it nor grants it twice when the store delivers it again.
#include <string>
#include <string_view>

#include "engine/platform/StoreService.h"
#include "services/Singleton.h"

namespace services {

class IAPManager : public Singleton<IAPManager>, public engine::platform::StoreListener {
public:
    static constexpr const char* TypeName = "IAPManager";

    std::string coins1 = "coins1", coins2 = "coins2", coins3 = "coins3", coins4 = "coins4", coins5 = "coins5",
                coins6 = "coins6";
    std::string xp1 = "xp1", xp2 = "xp2", xp3 = "xp3", xp4 = "xp4";
    std::string noads = "noads";
    static inline std::string kProductIDSubscription = "subscription";
    static inline std::string kProductNameAppleSubscription = "com.tarmac.drive.subscription";
    static inline std::string kProductNameGooglePlaySubscription = "tarmac_drive_subscription";

    void awake() override;
    void start() override;
    void onDestroy() override;

    void InitializePurchasing();
    bool IsInitialized() const;

    void BuyCoins1() { BuyProductID(coins1); }
    void BuyCoins2() { BuyProductID(coins2); }
    void BuyCoins3() { BuyProductID(coins3); }
    void BuyCoins4() { BuyProductID(coins4); }
    void BuyCoins5() { BuyProductID(coins5); }
    void BuyCoins6() { BuyProductID(coins6); }
    void BuyXp1() { BuyProductID(xp1); }
    void BuyXp2() { BuyProductID(xp2); }
    void BuyXp3() { BuyProductID(xp3); }
    void BuyXp4() { BuyProductID(xp4); }
    void BuyNoAds() { BuyProductID(noads); }
    void BuySubscription() { BuyProductID(kProductIDSubscription); }

    void BuyProductID(std::string_view productId);
    std::string GetProductPriceFromStore(std::string_view id) const;
    void RestorePurchases();

    // Store callbacks.
    void onStoreInitialized() override;
    void onStoreInitializeFailed(const std::string& reason) override;
    engine::platform::ProcessingResult processPurchase(const engine::platform::PurchaseEvent& args) override;
    void onPurchaseFailed(const engine::platform::Product& product,
                          engine::platform::PurchaseFailureReason reason) override;

private:
    // Which store finished initialising for the game (shared by every instance).
    static engine::platform::StoreService*& initializedStore();
};

}  // namespace services
