#pragma once
// A coin shop button: shows its product's price from the store once the store is ready and
// buys the product when pressed. The no-advertisements button hides itself once bought.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

namespace services {

class IAPButton : public engine::Component {
public:
    enum class ItemType { coins1 = 0, coins2, coins3, coins4, coins5, coins6, xp1, xp2, xp3, xp4, noads };

    bool isForAds = false;
    ItemType itemType = ItemType::coins1;
    engine::Ref<engine::ui::Text> priceText;
    std::string defaultText;

    void start() override;
    void lateUpdate() override;
    void remapRefs(const engine::CloneMap& map) override;

    // Bound to the button.
    void ClickBuy();

    // The product identifier of an item ("" for a value outside the list).
    static std::string productId(ItemType item);

private:
    engine::Routine priceSequence();
    void hideIfBought();
};

}  // namespace services
