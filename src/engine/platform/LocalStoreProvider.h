#pragma once
// The desktop's store: product titles and prices come from a JSON file, initialisation
// answers a little later (and fails when the file is missing or broken), and every purchase
// asks the player in a confirm dialog (drawn by the game from this provider's state).
// A bought purchase is written to the save before the game hears of it and stays there
// until the game completes it, so a purchase interrupted by a crash is delivered again at
// the next start.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/StoreService.h"

namespace engine::platform {

class LocalStoreProvider : public StoreService, public EngineModule {
public:
    struct Options {
        std::filesystem::path catalogue;  // the products file
        std::string pendingKey;           // text key of the save holding unfinished purchases
        double answerDelay = 0.3;         // real seconds before initialisation answers
        // Called between a delivered purchase and its completion (tests stop the process here).
        std::function<void(const std::string& transactionId)> beforeComplete;
    };

    explicit LocalStoreProvider(Options options);
    ~LocalStoreProvider() override;

    void initialize(std::vector<ProductDefinition> products, StoreListener* listener) override;
    void setListener(StoreListener* listener) override { listener_ = listener; }
    bool isInitialized() const override { return state_ == State::Ready; }
    const std::vector<Product>& products() const override { return products_; }
    const Product* product(std::string_view id) const override;
    void initiatePurchase(std::string_view id) override;

    // The confirm dialog: the product waiting for the player's answer (null: none).
    const Product* awaitingConfirm() const;
    void confirm(bool buy);

    // Unfinished purchases in the save: "transaction id" and "product id" pairs.
    struct Pending {
        std::string transactionId;
        std::string productId;
    };
    std::vector<Pending> pending() const;

    void endFrame() override;

private:
    enum class State { Idle, Initialising, Ready, Failed };
    bool loadCatalogue(const std::vector<ProductDefinition>& defs, std::string& error);
    void deliver(const Pending& p);
    void writePending(const std::vector<Pending>& list);

    Options options_;
    StoreListener* listener_ = nullptr;
    State state_ = State::Idle;
    std::vector<ProductDefinition> requested_;
    std::vector<Product> products_;
    double answerAt_ = 0.0;
    std::string confirmId_;
    bool redeliver_ = false;
    uint64_t counter_ = 0;
};

}  // namespace engine::platform
