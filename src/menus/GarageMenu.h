#pragma once
// The garage panel of the menu scene, the one component behind all its buttons: the shown
// car's price, experience requirement, fuel and performance bars, buying or selecting it,
// and for an owned car the customisation menu: three stages each of engine, brakes and
// tyres, paint, window tint and rim colour. It reads and writes only the key store and
// refreshes every label each frame.
#include <array>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/MainMenuAnimations.h"

namespace menus {

// Sections of the customisation menu (`tune`).
namespace sections {
inline constexpr int Engine = 0, Brakes = 1, Tyres = 2, Paint = 3, Tint = 4, Rims = 5;
}

inline constexpr float PaintPrice = 1000.0f;
// Drive torque an engine stage adds to the car physics: stages 1, 2 and 3.
inline constexpr std::array<float, 3> EngineTorqueGain{80.0f, 80.0f, 160.0f};

class GarageMenu : public engine::Component {
public:
    using Label = engine::Ref<engine::ui::Text>;
    using ObjectRef = engine::Ref<engine::Object>;

    engine::Ref<MainMenuAnimations> anim;
    int car = 0;
    Label coinsText, xpText, levelText;
    std::array<ObjectRef, 2> carBuyStats;  // [0] price block, [1] fuel block
    Label buyButton;
    // Why a purchase was refused ("NOT ENOUGH COINS: 35,000 MORE", "LEVEL 3 NEEDED"),
    // shown for a few seconds beside the coin shop it opens.
    Label refusalText;
    float refusalTimer = 0.0f;
    static constexpr float RefusalSeconds = 4.0f;
    Label carPriceText, carPriceXpText, carFuelText;
    Label carHpText, carTqText, carBrakeText, carGripText;
    float carPrice = 0, carPriceXp = 0, carHp = 0, carTq = 0, carBrake = 0, carGrip = 0, carFuel = 0;
    float maxHp = 2400, maxTq = 2560, maxBrake = 100, maxGrip = 100;
    engine::Ref<engine::ui::Image> hpFill, tqFill, BrakeFill, GripFill;
    ObjectRef tuneBTN;
    ObjectRef tuneInfo, colorInfo, windowInfo;
    std::array<ObjectRef, 3> stages;
    std::array<Label, 3> stageTitle, stageInfo, stageCost;
    std::array<ObjectRef, 2> stageLocks;
    int tune = 0;
    int col = 0;
    int tint = 0;
    engine::Ref<engine::AudioSource> click, cash, spray;

    void update() override;
    // Says why a purchase of `price` coins needing `xpNeeded` experience cannot be made,
    // and opens the coin shop.
    void refuse(float price, float xpNeeded = 0.0f);
    void remapRefs(const engine::CloneMap& map) override;

    void BuySelCar();
    void tuneMenuOpen();
    void tuneSelect(int t);
    void buyTune(int t);
    void setColor(int c);
    void buyColor();
    void setTint(int t);
    void buyTint();
    void openIAP();
    void goBack();
    static float getLevel(float xp);

    bool owned() const;
    // Price of stage t + 1 (t = 0, 1, 2) of `section` for a car of `price` coins.
    static float stagePrice(int section, int t, float price);
    // Price of tint index t (0 for an index out of range).
    static float tintPrice(int t);

private:
    void topBar();
    void bottomInfo();
    void fetch();
    void stagePanel();
    void resetPreviews();
    void play(engine::Ref<engine::AudioSource>& s);
};

}  // namespace menus
