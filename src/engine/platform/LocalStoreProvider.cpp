/*
 * Sells products listed in a JSON file and carries each purchase through to completion.
 * initialize() sets a time, and endFrame() then loads the catalogue and reports success or
 * failure. initiatePurchase() marks one product as awaiting an answer, confirm() records the
 * purchase in the prefs and deliver() offers it to the listener, removing the record once the
 * listener answers Complete. Records left over are offered again after the catalogue loads, so a
 * listener can meet the same transaction twice.
 */
#include "engine/platform/LocalStoreProvider.h"

#include <chrono>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Services.h"
#include "engine/prefs/Prefs.h"

namespace engine::platform {

const char* failureReasonName(PurchaseFailureReason reason) {
    switch (reason) {
    case PurchaseFailureReason::UserCancelled: return "user cancelled";
    case PurchaseFailureReason::ProductUnavailable: return "product unavailable";
    case PurchaseFailureReason::PurchasingUnavailable: return "purchasing unavailable";
    case PurchaseFailureReason::ExistingPurchasePending: return "existing purchase pending";
    // Unknown and values outside the enumeration both reach the last return.
    case PurchaseFailureReason::Unknown: break;
    }
    return "unknown";
}

LocalStoreProvider::LocalStoreProvider(Options options) : options_(std::move(options)) {}

LocalStoreProvider::~LocalStoreProvider() {
    if (store() == this) installStore(nullptr);
}

void LocalStoreProvider::initialize(std::vector<ProductDefinition> defs, StoreListener* listener) {
    // The listener is replaced even when the call does nothing else; a failed store may be
    // initialised again.
    listener_ = listener;
    if (state_ == State::Initialising || state_ == State::Ready) return;
    requested_ = std::move(defs);
    state_ = State::Initialising;
    answerAt_ = Time::unscaledTime() + options_.answerDelay;
}

bool LocalStoreProvider::loadCatalogue(const std::vector<ProductDefinition>& defs, std::string& error) {
    const std::string file = options_.catalogue.string();
    std::ifstream in(options_.catalogue);
    if (!in) {
        error = "no products file at " + file;
        return false;
    }
    // With exceptions turned off a syntax error gives a discarded value, tested next.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("products") || !doc["products"].is_array()) {
        error = file + ": not a products file (expected an object with a \"products\" array)";
        return false;
    }
    products_.clear();
    for (const ProductDefinition& d : defs) {
        Product p;
        p.definition = d;
        if (p.definition.storeId.empty()) p.definition.storeId = d.id;
        // There is no early exit on a match: a row without a text id fails the whole file wherever
        // it stands, while a price is checked for requested products only. If two rows share an
        // id, the later one wins.
        for (size_t i = 0; i < doc["products"].size(); ++i) {
            const auto& row = doc["products"][i];
            if (!row.is_object() || !row.contains("id") || !row["id"].is_string()) {
                error = file + ": products[" + std::to_string(i) + "].id: missing or not a text";
                products_.clear();
                return false;
            }
            if (row["id"].get<std::string>() != d.id) continue;
            if (!row.contains("price") || !row["price"].is_string()) {
                error = file + ": products[" + std::to_string(i) + "].price: missing or not a text";
                products_.clear();
                return false;
            }
            p.price = row["price"].get<std::string>();
            p.title = row.value("title", d.id);
            p.availableToPurchase = true;
        }
        // The product is kept all the same, so that a purchase of it can be refused as
        // ProductUnavailable.
        if (!p.availableToPurchase) log::warn("store", file + ": no listing for product '" + d.id + "'");
        products_.push_back(std::move(p));
    }
    return true;
}

const Product* LocalStoreProvider::product(std::string_view id) const {
    for (const Product& p : products_)
        if (p.definition.id == id) return &p;
    return nullptr;
}

void LocalStoreProvider::initiatePurchase(std::string_view id) {
    const Product* p = product(id);
    // Without a product there is nothing to pass to onPurchaseFailed(), so an unknown id is
    // ignored.
    if (!p) return;
    if (state_ != State::Ready) {
        if (listener_) listener_->onPurchaseFailed(*p, PurchaseFailureReason::PurchasingUnavailable);
        return;
    }
    if (!p->availableToPurchase) {
        if (listener_) listener_->onPurchaseFailed(*p, PurchaseFailureReason::ProductUnavailable);
        return;
    }
    if (!confirmId_.empty()) {
        if (listener_) listener_->onPurchaseFailed(*p, PurchaseFailureReason::ExistingPurchasePending);
        return;
    }
    confirmId_ = p->definition.id;
}

const Product* LocalStoreProvider::awaitingConfirm() const {
    return confirmId_.empty() ? nullptr : product(confirmId_);
}

void LocalStoreProvider::confirm(bool buy) {
    const Product* p = awaitingConfirm();
    // Cleared before any callback, so the listener may start another purchase from there. p stays
    // valid: it points into products_, not at the id.
    confirmId_.clear();
    if (!p) return;
    if (!buy) {
        if (listener_) listener_->onPurchaseFailed(*p, PurchaseFailureReason::UserCancelled);
        return;
    }
    // The purchase is in the save before anyone hears of it: a crash from here on leaves it
    // to be delivered again.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    // The counter separates purchases made in the same millisecond: T5000-1, then T5000-2. The id
    // holds no ':' or ';', which the saved text uses as separators.
    Pending bought{"T" + std::to_string(ms) + "-" + std::to_string(++counter_), p->definition.id};
    std::vector<Pending> list = pending();
    list.push_back(bought);
    writePending(list);
    deliver(bought);
}

std::vector<LocalStoreProvider::Pending> LocalStoreProvider::pending() const {
    std::vector<Pending> out;
    if (options_.pendingKey.empty()) return out;
    std::istringstream in(prefs().getString(options_.pendingKey));
    std::string entry;
    while (std::getline(in, entry, ';')) {
        // T5000-1:coins splits at the first colon, so a product id may contain one; a transaction
        // id may not. Entries with either half empty are skipped and vanish from the save at the
        // next writePending().
        const size_t colon = entry.find(':');
        if (colon == std::string::npos || colon == 0 || colon + 1 == entry.size()) {
            if (!entry.empty()) log::warn("store", "dropping a damaged unfinished purchase: '" + entry + "'");
            continue;
        }
        out.push_back({entry.substr(0, colon), entry.substr(colon + 1)});
    }
    return out;
}

void LocalStoreProvider::writePending(const std::vector<Pending>& list) {
    // Without a key purchases are still delivered, but nothing is kept for another start.
    if (options_.pendingKey.empty()) return;
    std::string text;
    for (const Pending& p : list) text += p.transactionId + ":" + p.productId + ";";
    prefs().setString(options_.pendingKey, text);
    prefs().flush();
}

void LocalStoreProvider::deliver(const Pending& p) {
    if (!listener_) return;  // stays pending until someone listens
    const Product* product = this->product(p.productId);
    // A purchase of a product this build no longer sells still reaches the game, which logs it.
    Product unknown;
    if (!product) {
        unknown.definition.id = unknown.definition.storeId = p.productId;
        product = &unknown;
    }
    // Any other answer leaves the record in place for a later start.
    if (listener_->processPurchase({product, p.transactionId}) != ProcessingResult::Complete) return;
    if (options_.beforeComplete) options_.beforeComplete(p.transactionId);
    // Read afresh, since the listener may have changed the saved list during the call.
    std::vector<Pending> list = pending();
    std::erase_if(list, [&](const Pending& q) { return q.transactionId == p.transactionId; });
    writePending(list);
}

void LocalStoreProvider::endFrame() {
    if (state_ == State::Initialising && Time::unscaledTime() >= answerAt_) {
        std::string error;
        if (!loadCatalogue(requested_, error)) {
            state_ = State::Failed;
            log::error("store", error);
            if (listener_) listener_->onStoreInitializeFailed("NoProductsAvailable (" + error + ")");
            return;
        }
        state_ = State::Ready;
        redeliver_ = true;
        if (listener_) listener_->onStoreInitialized();
    }
    if (redeliver_ && state_ == State::Ready && listener_) {
        // Lowered first, so the list is offered once per load. A listener set after loading still
        // gets it, as the flag waits for one.
        redeliver_ = false;
        for (const Pending& p : pending()) deliver(p);
    }
}

}  // namespace engine::platform
