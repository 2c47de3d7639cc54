#pragma once
// The gas-station panel: shows the driven car's tank in percent and the price of filling
// it, takes the coins and fills the tank at once through the store (the dashboard follows
// the "GasRefill" flag), while the panel's gauge rises at 10 % a second until "FULL".
#include "engine/core/Component.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/Text.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace challenges {

// Coins for a full tank from empty; each missing percent costs a hundredth of it.
inline constexpr float FullTankPrice = 1000.0f;
// Share of the gauge the fill animation adds per second of game time.
inline constexpr float GaugeFillRate = 0.1f;

class GasRefillMenu : public engine::Component {
public:
    int car = 0;
    engine::Ref<engine::ui::Image> gasFill;
    engine::Ref<engine::ui::Text> gasFillValue;
    engine::Ref<engine::ui::Text> gasPrice;
    float totalGas = 0.0f;
    int totalCost = 0;
    bool fillTank = false;
    engine::Ref<engine::ui::PanelAnimator> gasAnim;
    engine::Ref<engine::AudioSource> click;
    engine::Ref<engine::AudioSource> cash;

    // Opens the panel with fresh figures, or closes an open one.
    void OnOpenGasMenu();
    // The pay button.
    void clickRefill();
    // One step of the gauge animation (runs after the frame's other work while filling).
    void fill();

    void lateUpdate() override;
    void remapRefs(const engine::CloneMap& map) override;

    // Price in coins of filling a tank at `percent` (clamped to 0..100).
    static int priceFor(float percent);

private:
    engine::Routine fillUp();
    static void play(engine::AudioSource* s);
};

}  // namespace challenges
