#pragma once
// The remaining dashboard buttons: the horn (held), the headlight switch that cycles
// off -> daytime lights -> low beam with an icon per mode, and the high beam (held).
// The car's lights follow the keys it writes through the input bridge.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
namespace ui {
class Image;
struct UiImage;
}  // namespace ui
}  // namespace engine

namespace vehicle {

class MiscControls : public engine::Component {
public:
    engine::Ref<engine::AudioSource> hornAudio;
    engine::Ref<engine::ui::Image> headlights;
    std::vector<std::shared_ptr<engine::ui::UiImage>> lightSymbol;  // one icon per mode
    int lightNo = 0;

    void update() override;

    void Horn(int on);
    void Lights();
    void HighBeam(int on);
};

}  // namespace vehicle
