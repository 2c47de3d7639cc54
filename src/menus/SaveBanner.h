#pragma once
// A thin strip along the top of every scene that tells the player when progress is not
// reaching the disk ("Progress is not being saved: the disk is full"), gone as soon as
// saving works again, and for a few seconds when opening the save found changes lost.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace menus {

class SaveBanner : public engine::Component {
public:
    engine::Ref<engine::Object> strip;  // shown and hidden whole
    engine::Ref<engine::ui::Text> label;
    float noticeSeconds = 8.0f;  // real seconds a one-off notice stays up

    // The line for the current state of the store; empty when all is well.
    static std::string messageFor(const std::string& problem, const std::string& notice);

    void start() override;
    void update() override;

private:
    double noticeSince_ = -1.0;
};

}  // namespace menus
