#pragma once
// The loading overlay: when it first becomes active it picks a random tip and one of its
// background pictures. The last tip in the list is never drawn (with a single tip, that
// one is shown), so the list's last line can hold a note that is not meant as a tip.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace menus {

class LoadingMenu : public engine::Component {
public:
    std::vector<engine::Ref<engine::Object>> images;
    std::vector<std::string> tips;
    engine::Ref<engine::ui::Text> tipTxt;
    int rnd = 0;

    static constexpr const char* TipPrefix = "Tips: ";

    // Index of a tip to show for a list of `count` tips: 0 .. count - 2, or 0 for one tip.
    static int drawTip(int count);

    void start() override;
};

}  // namespace menus
