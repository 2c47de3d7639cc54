/*
 * Registers the game's products with the platform store, passes purchase requests to it and turns
 * delivered purchases into coins, XP or the no-ads flag in the save. InitializePurchasing sends
 * the product list, onStoreInitialized records that the store is ready, and from then on
 * BuyProductID lets requests through. The goods are granted in processPurchase, when the store
 * delivers, not when the button is pressed. The record of the ready store is static, so it
 * outlives the instance that set it up.
 */
#include "services/IAPManager.h"

#include <sstream>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Services.h"
#include "engine/prefs/Prefs.h"
#include "state/Keys.h"

namespace services {

using namespace engine::platform;

namespace {

constexpr const char* Tag = "iap";
// Transactions remembered as granted; the store completes a purchase long before this many more.
constexpr size_t GrantedMemory = 32;

// The save holds the identifiers as one string, oldest first, each followed by ';': "a;b;" reads
// back as a and b. An identifier must not contain ';' itself, or it would come back in pieces and
// no longer match.
std::vector<std::string> grantedTransactions() {
    std::vector<std::string> out;
    std::istringstream in(engine::prefs().getString(keys::IAPGranted));
    std::string t;
    while (std::getline(in, t, ';'))
        if (!t.empty()) out.push_back(t);
    return out;
}

// Changes the preferences in memory; processPurchase flushes them afterwards, together with the
// grant.
void rememberGranted(const std::string& transaction) {
    std::vector<std::string> list = grantedTransactions();
    list.push_back(transaction);
    // Drops from the front, so the newest survive: with 33 entries, the end minus 32 is one past
    // the beginning, and just the oldest goes. The size test keeps that subtraction inside the
    // list.
    if (list.size() > GrantedMemory) list.erase(list.begin(), list.end() - long(GrantedMemory));
    std::string text;
    for (const std::string& t : list) text += t + ";";
    engine::prefs().setString(keys::IAPGranted, text);
}

}  // namespace

// Returns a reference to the pointer, so onStoreInitialized can assign through it.
StoreService*& IAPManager::initializedStore() {
    static StoreService* s = nullptr;
    return s;
}

void IAPManager::awake() {
    Singleton<IAPManager>::awake();
    // A new instance after a scene change takes over the store's answers.
    if (isTheInstance())
        if (StoreService* s = store(); s && IsInitialized()) s->setListener(this);
}

// A later instance finds the store ready and registers nothing again; awake() has already made it
// the listener. A duplicate that is not the instance stays out altogether.
void IAPManager::start() {
    if (!isTheInstance()) return;
    if (!IsInitialized()) InitializePurchasing();
}

// The isTheInstance() test matters when a duplicate is destroyed: without it, the duplicate would
// cut the live manager off from the store.
void IAPManager::onDestroy() {
    if (StoreService* s = store(); s && isTheInstance()) s->setListener(nullptr);
}

// The recorded store must also be the one installed now. If another has been installed since, the
// pointers differ and this returns false, so the products are registered with the new one.
bool IAPManager::IsInitialized() const {
    StoreService* s = store();
    return s && initializedStore() == s && s->isInitialized();
}

void IAPManager::InitializePurchasing() {
    if (IsInitialized()) return;
    StoreService* s = store();
    if (!s) {
        engine::log::warn(Tag, "no store service in this build; purchases stay unavailable");
        return;
    }
    std::vector<ProductDefinition> products;
    // Consumables can be bought again and again; the no-ads product below is bought once and kept.
    // processPurchase compares against these same strings, so they must not change after
    // registration.
    for (const std::string* id : {&coins1, &coins2, &coins3, &coins4, &coins5, &coins6, &xp1, &xp2, &xp3, &xp4})
        products.push_back({*id, ProductType::Consumable, {}});
    products.push_back({noads, ProductType::NonConsumable, {}});
    // This build's store is the desktop's; the phone stores get their own identifiers.
    products.push_back({kProductIDSubscription, ProductType::Subscription, kProductNameGooglePlaySubscription});
    // The answer comes through onStoreInitialized or onStoreInitializeFailed; IsInitialized()
    // stays false until the first of these has recorded the store.
    s->initialize(std::move(products), this);
}

void IAPManager::onStoreInitialized() {
    engine::log::info(Tag, "OnInitialized: PASS");
    initializedStore() = store();
}

void IAPManager::onStoreInitializeFailed(const std::string& reason) {
    engine::log::warn(Tag, "OnInitializeFailed InitializationFailureReason:" + reason);
}

void IAPManager::BuyProductID(std::string_view productId) {
    if (!IsInitialized()) {
        engine::log::info(Tag, "BuyProductID FAIL. Not initialized.");
        return;
    }
    // The pointer is null for an identifier the store does not know, which ends in the same log
    // line as a product not on sale.
    const Product* p = store()->product(productId);
    if (p && p->availableToPurchase) {
        engine::log::info(Tag, "Purchasing product asychronously: '" + p->definition.id + "'");
        store()->initiatePurchase(productId);
        return;
    }
    engine::log::info(Tag,
                      "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
}

// Looks for the transaction among those already granted, then matches the product, changes the
// balance, notes the transaction and flushes. The lookup has to come first, because the amounts
// are added: the same delivery handled twice would pay twice.
ProcessingResult IAPManager::processPurchase(const PurchaseEvent& args) {
    const std::string& id = args.product->definition.id;
    for (const std::string& t : grantedTransactions())
        if (t == args.transactionId) {
            engine::log::info(Tag, "ProcessPurchase: '" + id + "' of transaction " + t + " was already granted");
            return ProcessingResult::Complete;
        }
    struct Grant {
        const std::string* id;
        std::string_view key;
        float amount;
    };
    // Amounts are added to the balance under the key: 5000 coins and a coins1 purchase make 15000.
    // A new consumable needs a row here as well as a place in InitializePurchasing.
    const Grant grants[] = {{&coins1, keys::Coins, 10000.0f},  {&coins2, keys::Coins, 100000.0f},
                            {&coins3, keys::Coins, 250000.0f}, {&coins4, keys::Coins, 500000.0f},
                            {&coins5, keys::Coins, 1000000.0f}, {&coins6, keys::Coins, 2500000.0f},
                            {&xp1, keys::XP, 500.0f},          {&xp2, keys::XP, 1500.0f},
                            {&xp3, keys::XP, 3500.0f},         {&xp4, keys::XP, 10000.0f}};
    auto& prefs = engine::prefs();
    bool matched = false;
    for (const Grant& g : grants)
        if (id == *g.id) {
            engine::log::info(Tag, "ProcessPurchase: PASS. Product: '" + id + "'");
            prefs.setFloat(g.key, prefs.getFloat(g.key) + g.amount);
            matched = true;
            break;
        }
    if (!matched && id == noads) {
        engine::log::info(Tag, "ProcessPurchase: PASS. Product: '" + id + "'");
        // IAPButton tests for exactly this 1 when it decides whether to hide.
        prefs.setInt(keys::ADS, 1);
        matched = true;
    }
    if (!matched) {
        engine::log::warn(Tag, "ProcessPurchase: FAIL. Unrecognized product: '" + id + "'");
        return ProcessingResult::Complete;
    }
    // The grant and its transaction reach the disk in one transaction before the store
    // forgets the purchase; if they cannot, the purchase stays pending and comes back.
    rememberGranted(args.transactionId);
    if (!prefs.flush()) {
        engine::log::warn(Tag, "ProcessPurchase: the grant of '" + id + "' is not saved yet; the purchase stays pending");
        return ProcessingResult::Pending;
    }
    return ProcessingResult::Complete;
}

void IAPManager::onPurchaseFailed(const Product& product, PurchaseFailureReason reason) {
    engine::log::info(Tag, "OnPurchaseFailed: FAIL. Product: '" + product.definition.storeId +
                               "', PurchaseFailureReason: " + failureReasonName(reason));
}

// Gives an empty string when there is no store, it is not ready, it lists no products or the
// identifier is unknown, so callers need no check before using the text.
std::string IAPManager::GetProductPriceFromStore(std::string_view id) const {
    StoreService* s = store();
    if (!s || !s->isInitialized() || s->products().empty()) return {};
    const Product* p = s->product(id);
    return p ? p->price : std::string();
}

void IAPManager::RestorePurchases() {
    if (!IsInitialized()) {
        engine::log::info(Tag, "RestorePurchases FAIL. Not initialized.");
        return;
    }
    // Only the Apple stores restore on request; everywhere else purchases come back by themselves.
    engine::log::info(Tag, "RestorePurchases FAIL. Not supported on this platform. Current = LinuxPlayer");
}

}  // namespace services
