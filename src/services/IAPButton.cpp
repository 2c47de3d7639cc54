/*
 * Ties a shop button to one product of IAPManager. start() keeps the label's own text and launches
 * a routine that waits for the store and then adds the price; a press hands the product's
 * identifier to the manager, which does the buying and granting.
 */
#include "services/IAPButton.h"

#include "engine/core/Object.h"
#include "engine/prefs/Prefs.h"
#include "services/IAPManager.h"
#include "state/Keys.h"

namespace services {

std::string IAPButton::productId(ItemType item) {
    IAPManager* m = IAPManager::Instance();
    if (!m) return {};
    // Indexed by ItemType, so the order must match the enum: xp1 is 6 and noads is 10.
    const std::string* ids[] = {&m->coins1, &m->coins2, &m->coins3, &m->coins4, &m->coins5, &m->coins6,
                                &m->xp1,    &m->xp2,    &m->xp3,    &m->xp4,    &m->noads};
    const int i = int(item);
    return i >= 0 && i < int(std::size(ids)) ? *ids[i] : std::string();
}

void IAPButton::start() {
    if (priceText) defaultText = priceText->text;
    startRoutine(priceSequence());
    hideIfBought();
}

engine::Routine IAPButton::priceSequence() {
    while (true) {
        IAPManager* m = IAPManager::Instance();
        if (m && m->IsInitialized()) break;
        co_await engine::nextFrame();
    }
    const std::string id = productId(itemType);
    const std::string price = id.empty() ? std::string() : IAPManager::Instance()->GetProductPriceFromStore(id);
    // A label "BUY" and a price "$2" give "BUY $2"; an empty label shows the price alone.
    if (engine::ui::Text* t = priceText.get()) t->text = defaultText.empty() ? price : defaultText + " " + price;
}

void IAPButton::hideIfBought() {
    if (isForAds && engine::prefs().getInt(keys::ADS) == 1) object().setActive(false);
}

// The grant is made in the manager's processPurchase, which may come after the press has returned,
// so the flag is looked at again every frame.
void IAPButton::lateUpdate() { hideIfBought(); }

void IAPButton::ClickBuy() {
    const std::string id = productId(itemType);
    if (!id.empty())
        if (IAPManager* m = IAPManager::Instance()) m->BuyProductID(id);
    hideIfBought();
}

void IAPButton::remapRefs(const engine::CloneMap& map) { map.remap(priceText); }

}  // namespace services
