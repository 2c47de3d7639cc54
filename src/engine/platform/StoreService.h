#pragma once
// What the game asks of a store purchasing service: register products and initialise, look
// products up with their localised prices, and start purchases. The answers arrive later,
// on the main thread, through the one listener given at initialisation. A purchase the
// listener answers with Pending stays with the store and is delivered again.
#include <string>
#include <string_view>
#include <vector>

namespace engine::platform {

enum class ProductType { Consumable, NonConsumable, Subscription };

struct ProductDefinition {
    std::string id;       // the game's identifier
    ProductType type = ProductType::Consumable;
    std::string storeId;  // this store's own identifier (the game's when empty)
};

struct Product {
    ProductDefinition definition;
    std::string title;
    std::string price;  // localised price text, "€0.99"
    bool availableToPurchase = false;
};

enum class PurchaseFailureReason { UserCancelled, ProductUnavailable, PurchasingUnavailable, ExistingPurchasePending, Unknown };
const char* failureReasonName(PurchaseFailureReason reason);

enum class ProcessingResult { Complete, Pending };

struct PurchaseEvent {
    const Product* product = nullptr;
    std::string transactionId;  // unique per purchase; the same on every delivery of it
};

class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void onStoreInitialized() = 0;
    virtual void onStoreInitializeFailed(const std::string& reason) = 0;
    virtual ProcessingResult processPurchase(const PurchaseEvent& purchase) = 0;
    virtual void onPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
};

class StoreService {
public:
    virtual ~StoreService() = default;
    virtual void initialize(std::vector<ProductDefinition> products, StoreListener* listener) = 0;
    // The listener that hears the answers; null while nobody listens (answers then wait).
    virtual void setListener(StoreListener* listener) = 0;
    virtual bool isInitialized() const = 0;
    virtual const std::vector<Product>& products() const = 0;
    // Null for an identifier that is not registered.
    virtual const Product* product(std::string_view id) const = 0;
    virtual void initiatePurchase(std::string_view id) = 0;
};

}  // namespace engine::platform
