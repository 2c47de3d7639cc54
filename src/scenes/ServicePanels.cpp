/*
 * Builds the shop, reward, games-service and overlay widgets and connects them to the service
 * components that run them. A component is handed references to the labels and objects it will
 * change, and button clicks are routed to its methods through one small helper. Texts left empty
 * here are for the component to fill. The overlay's dialogs begin switched off, and the component
 * holds the outer object of each, so that showing or hiding one takes the dimmed screen along with
 * the card.
 */
#include "scenes/ServicePanels.h"

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/RectTransform.h"
#include "services/Ad_Manager.h"
#include "services/GooglePlay_forPlayer.h"
#include "services/IAPButton.h"
#include "services/IAPManager.h"
#include "services/ServiceIds.h"
#include "services/ServiceOverlay.h"

namespace scenes {

using engine::Object;
using engine::Vec2;
using namespace engine::ui;

namespace {

const Color Card = rgba8(16, 20, 30);  // opaque: blended 98 % still shows what lies under it
const Color Gold = rgba8(255, 196, 40);
const Color Light = rgba8(235, 235, 240);
const Color Dim = rgba8(160, 166, 180);
const Color Go = rgba8(40, 180, 90);

// Connects a click to a call on a component. The handler keeps a Ref instead of a bare pointer and
// asks it at each click, so a click does nothing once the Ref yields null.
template <class C, class Fn>
void wire(Button& b, C& target, Fn fn) {
    engine::Ref<C> ref(&target);
    b.onClick.add([ref, fn] {
        if (C* c = ref.get()) fn(*c);
    });
}

// Relies on the button having a child named "Text" that carries a Text component; neither lookup
// is checked, so use it only on buttons made with a label.
Text& labelOf(Button& b) { return *b.object().findChild("Text")->getComponent<Text>(); }

// The title is display text only. Nothing here ties the amount it names to what the item grants,
// so the two have to be kept in step by hand.
struct Pack {
    services::IAPButton::ItemType item;
    const char* title;
};
// The order matters, because the coin shop picks packs by index: 0 to 5 are coins, 6 to 9
// experience and 10 the advert removal. A pack inserted in the middle would shift the later ones
// into the wrong group.
const Pack Packs[] = {
    {services::IAPButton::ItemType::coins1, "10,000 COINS"},    {services::IAPButton::ItemType::coins2, "100,000 COINS"},
    {services::IAPButton::ItemType::coins3, "250,000 COINS"},   {services::IAPButton::ItemType::coins4, "500,000 COINS"},
    {services::IAPButton::ItemType::coins5, "1,000,000 COINS"}, {services::IAPButton::ItemType::coins6, "2,500,000 COINS"},
    {services::IAPButton::ItemType::xp1, "500 XP"},             {services::IAPButton::ItemType::xp2, "1,500 XP"},
    {services::IAPButton::ItemType::xp3, "3,500 XP"},           {services::IAPButton::ItemType::xp4, "10,000 XP"},
    {services::IAPButton::ItemType::noads, "NO ADS"},
};

// One pack: its title over a BUY button that gains the store's price.
services::IAPButton& packButton(Object& parent, const Pack& pack, Vec2 position) {
    Object& cell = createImage(parent, std::string("Pack ") + pack.title, {Vec2(0.0f), position, Vec2(190, 104)},
                               rgba8(34, 40, 56))
                       .object();
    createText(cell, "Title", {Vec2(0.5f, 0.0f), Vec2(0, 8), Vec2(180, 40)}, pack.title, 22.0f, TextAlign::MiddleCenter,
               Gold);
    Button& buy = createButton(cell, "Buy", {Vec2(0.5f, 1.0f), Vec2(0, -8), Vec2(170, 46)}, "BUY", Go, Light);
    labelOf(buy).fontSize = 20.0f;
    // The component sits on the cell, not on the button, so the click has to be wired across to
    // it.
    auto& b = cell.addComponent<services::IAPButton>();
    b.itemType = pack.item;
    // Derived from the item, so the flag cannot disagree with the table.
    b.isForAds = pack.item == services::IAPButton::ItemType::noads;
    b.priceText = labelOf(buy);
    wire(buy, b, [](services::IAPButton& x) { x.ClickBuy(); });
    return b;
}

}  // namespace

services::Ad_Manager& addRewardButton(Object& parent, const std::string& name, const Place& place,
                                      const RewardOffer& offer) {
    Button& b = createButton(parent, name, place, "GET", rgba8(60, 120, 230), Light);
    labelOf(b).fontSize = 22.0f;
    // Here the component shares the button's own object. The offer is copied field by field, so
    // each button keeps its own terms: the run-end one carries a fixed 1000, while the shop one
    // has 0 there and relies on the random range.
    auto& ad = b.object().addComponent<services::Ad_Manager>();
    ad.coinReward = offer.coinReward;
    ad.randomValue = offer.randomValue;
    ad.minRew = offer.minRew;
    ad.maxRew = offer.maxRew;
    ad.closeAfterAd = offer.closeAfterAd;
    ad.rewTxt = true;
    // The label starts as a bare "GET"; the component receives it so that the amount can be added.
    ad.rewardText = labelOf(b);
    wire(b, ad, [](services::Ad_Manager& a) { a.ShowRewardedAd(); });
    return ad;
}

CoinShop buildCoinShop(Object& root, PanelAnimator& (*makePanel)(Object&)) {
    // Created in the scene and not under the panel, so the purchase manager does not share the
    // panel's fate when that is hidden or destroyed.
    Object& iap = root.scene().createObject(services::IAPManager::TypeName);
    iap.addComponent<services::IAPManager>().dontDestroy = true;

    CoinShop shop;
    Object& panel = createImage(root, "CoinShop", {Vec2(0.5f), Vec2(0.0f), Vec2(1040, 620)}, Card).object();
    // The caller supplies the function that turns the object into an animated panel, which lets
    // the menu scene and the pause menu share this layout.
    shop.panel = &makePanel(panel);
    createText(panel, "Title", {Vec2(0.5f, 0.0f), Vec2(0, 12), Vec2(600, 60)}, "COIN SHOP", 46.0f,
               TextAlign::MiddleCenter, Gold);
    createText(panel, "Coins Caption", {Vec2(0.0f), Vec2(30, 70), Vec2(590, 30)}, "COINS", 22.0f,
               TextAlign::MiddleLeft, Dim);
    createText(panel, "XP Caption", {Vec2(0.0f), Vec2(630, 70), Vec2(390, 30)}, "EXPERIENCE", 22.0f,
               TextAlign::MiddleLeft, Dim);
    // Three columns, filled row by row. The steps of 200 and 114 leave 10 between cells of 190 by
    // 104. Pack 4, for example, has column 1 and row 1, so it lands at 230, 218.
    for (int i = 0; i < 6; ++i)
        packButton(panel, Packs[i], Vec2(30.0f + float(i % 3) * 200.0f, 104.0f + float(i / 3) * 114.0f));
    // Two columns to the right of the coins, with the same steps. The 6 skips the coin packs: i =
    // 3 takes Packs[9] and lands at 830, 218.
    for (int i = 0; i < 4; ++i)
        packButton(panel, Packs[6 + i], Vec2(630.0f + float(i % 2) * 200.0f, 104.0f + float(i / 2) * 114.0f));
    createText(panel, "Extras Caption", {Vec2(0.0f), Vec2(30, 336), Vec2(590, 30)}, "NO ADVERTISEMENTS, FREE COINS",
               22.0f, TextAlign::MiddleLeft, Dim);
    packButton(panel, Packs[10], Vec2(30.0f, 370.0f));
    // Sized like a pack cell and placed one column step, 200, to the right of the NO ADS pack, so
    // it reads as part of the same grid.
    Object& free = createImage(panel, "Free Coins", {Vec2(0.0f), Vec2(230, 370), Vec2(190, 104)}, rgba8(34, 40, 56))
                       .object();
    createText(free, "Title", {Vec2(0.5f, 0.0f), Vec2(0, 8), Vec2(180, 40)}, "WATCH A VIDEO", 22.0f,
               TextAlign::MiddleCenter, Gold);
    addRewardButton(free, "Shop Reward", {Vec2(0.5f, 1.0f), Vec2(0, -8), Vec2(170, 46)}, ShopReward);
    // No click handler is added here: the caller gets the button in the result and has to connect
    // it.
    shop.close = &createButton(panel, "Close", {Vec2(0.5f, 1.0f), Vec2(0, -24), Vec2(240, 64)}, "CLOSE",
                               rgba8(230, 230, 230));
    return shop;
}

services::GooglePlay_forPlayer& buildGamesButtons(Object& parent, const Place& place) {
    RectTransform& box = createRect(parent, "Games Service", place);
    auto& gp = box.object().addComponent<services::GooglePlay_forPlayer>();
    // Two rows share the height with a gap of 10 between them: a place 130 high gives buttons of
    // 60, the second starting at 70.
    const Vec2 size{place.size.x, (place.size.y - 10.0f) / 2.0f};
    Button& signIn = createButton(box.object(), "Sign In", {Vec2(0.0f), Vec2(0.0f), size}, "SIGN IN", Go, Light);
    // Takes exactly the same spot as Sign In, so the two must not be active together.
    Button& achievements =
        createButton(box.object(), "Achievements", {Vec2(0.0f), Vec2(0.0f), size}, "ACHIEVEMENTS", rgba8(60, 120, 230), Light);
    Button& board = createButton(box.object(), "Leaderboard", {Vec2(0.0f), Vec2(0.0f, size.y + 10.0f), size},
                                 "LEADERBOARD", rgba8(60, 120, 230), Light);
    for (Button* b : {&signIn, &achievements, &board}) labelOf(*b).fontSize = 20.0f;
    // The signed-out state is the starting one. The component gets all three objects below, so it
    // can swap them later.
    achievements.object().setActive(false);
    board.object().setActive(false);
    gp.sInBtn = signIn.object();
    gp.achievem = achievements.object();
    gp.leaderb = board.object();
    wire(signIn, gp, [](services::GooglePlay_forPlayer& g) { g.signInPlayerGooglePlay(); });
    wire(achievements, gp, [](services::GooglePlay_forPlayer& g) { g.showAchievements(); });
    wire(board, gp, [](services::GooglePlay_forPlayer& g) { g.showLeaderboard(); });
    return gp;
}

namespace {

// Returns the card, so that callers can put content on it, but the object to show or hide is the
// card's parent, the shade.
Object& modal(Object& root, const char* name, Vec2 size) {
    // A dimmed screen that takes every pointer, with the dialog in its middle.
    Image& shade = createImage(root, name, {}, rgba8(0, 0, 0, 170));
    rectOf(shade.object()).stretch();
    // Only the shade is switched off. The card's own flag stays on, so activating the shade brings
    // up the whole dialog.
    shade.object().setActive(false);
    Object& card = createImage(shade.object(), "Card", {Vec2(0.5f), Vec2(0.0f), size}, Card).object();
    createImage(card, "Strip", {Vec2(0.0f), Vec2(0.0f), Vec2(size.x, 5)}, Gold);
    return card;
}

}  // namespace

services::ServiceOverlay& buildServiceOverlay(engine::Scene& scene) {
    // Sorts below the save banner's canvas, which uses 1000, so save trouble stays readable over a
    // dialog or an advert.
    Canvas& canvas = createCanvas(scene, "Service Overlay", 200);
    Object& root = canvas.object();
    // On the canvas root, which stays active while the cards and dialogs under it are switched on
    // and off.
    auto& ov = root.addComponent<services::ServiceOverlay>();

    // The sponsor card fills the screen; nothing under it can be touched while it plays.
    Image& ad = createImage(root, "Sponsor Card", {}, rgba8(8, 10, 16));
    rectOf(ad.object()).stretch();
    ad.object().setActive(false);
    createText(ad.object(), "Sponsor", {Vec2(0.5f), Vec2(0, -150), Vec2(1100, 120)}, "TARMAC TYRES", 96.0f,
               TextAlign::MiddleCenter, Gold).style = engine::FontStyle::Bold;
    createText(ad.object(), "Slogan", {Vec2(0.5f), Vec2(0, -50), Vec2(1100, 60)}, "GRIP FOR EVERY ROAD, IN EVERY WEATHER",
               34.0f, TextAlign::MiddleCenter, Light);
    ov.adHeadline = createText(ad.object(), "Headline", {Vec2(0.5f), Vec2(0, 60), Vec2(1100, 50)}, "", 30.0f,
                               TextAlign::MiddleCenter, Dim);
    ov.adCountdown = createText(ad.object(), "Countdown", {Vec2(1.0f, 0.0f), Vec2(-40, 30), Vec2(300, 44)}, "", 28.0f,
                                TextAlign::MiddleRight, Light);
    createText(ad.object(), "Mark", {Vec2(0.0f), Vec2(40, 30), Vec2(300, 44)}, "ADVERTISEMENT", 24.0f,
               TextAlign::MiddleLeft, Dim);
    Button& skip = createButton(ad.object(), "Skip", {Vec2(1.0f), Vec2(-40, -40), Vec2(220, 70)}, "SKIP  >>",
                                rgba8(230, 230, 230));
    // Hidden at first; the overlay gets the object below and decides when skipping is offered.
    skip.object().setActive(false);
    wire(skip, ov, [](services::ServiceOverlay& o) { o.skipAd(); });
    ov.adCard = ad.object();
    ov.adSkip = skip.object();

    // The store's confirm dialog.
    Object& confirm = modal(root, "Confirm Purchase", Vec2(640, 300));
    createText(confirm, "Title", {Vec2(0.5f, 0.0f), Vec2(0, 24), Vec2(600, 50)}, "CONFIRM PURCHASE", 36.0f,
               TextAlign::MiddleCenter, Gold);
    ov.confirmText = createText(confirm, "Question", {Vec2(0.5f, 0.0f), Vec2(0, 100), Vec2(600, 60)}, "", 28.0f,
                                TextAlign::MiddleCenter, Light);
    Button& buy = createButton(confirm, "Confirm Buy", {Vec2(0.5f, 1.0f), Vec2(-130, -30), Vec2(220, 66)}, "BUY", Go, Light);
    Button& cancel = createButton(confirm, "Confirm Cancel", {Vec2(0.5f, 1.0f), Vec2(130, -30), Vec2(220, 66)}, "CANCEL");
    // Both answers go through one method, so the purchase gets a reply whichever button is
    // pressed.
    wire(buy, ov, [](services::ServiceOverlay& o) { o.confirmPurchase(true); });
    wire(cancel, ov, [](services::ServiceOverlay& o) { o.confirmPurchase(false); });
    // The parent is the shade: storing the card instead would leave the dialog invisible, since
    // its parent would stay off.
    ov.confirm = confirm.parent();

    // The games service's name prompt.
    Object& prompt = modal(root, "Sign In Prompt", Vec2(640, 320));
    createText(prompt, "Title", {Vec2(0.5f, 0.0f), Vec2(0, 24), Vec2(600, 50)}, "PLAYER NAME", 36.0f,
               TextAlign::MiddleCenter, Gold);
    ov.nameField = createInputField(prompt, "Name Field", {Vec2(0.5f, 0.0f), Vec2(0, 100), Vec2(480, 64)}, "YOUR NAME", 30.0f);
    Button& ok = createButton(prompt, "Sign In OK", {Vec2(0.5f, 1.0f), Vec2(-130, -30), Vec2(220, 66)}, "SIGN IN", Go, Light);
    Button& no = createButton(prompt, "Sign In Cancel", {Vec2(0.5f, 1.0f), Vec2(130, -30), Vec2(220, 66)}, "CANCEL");
    // The click passes no name along; the field stored above is the overlay's link to what was
    // typed.
    wire(ok, ov, [](services::ServiceOverlay& o) { o.submitSignIn(); });
    wire(no, ov, [](services::ServiceOverlay& o) { o.cancelSignIn(); });
    ov.signIn = prompt.parent();

    // Achievements: one row each, locked or with the day it was unlocked.
    Object& list = modal(root, "Achievements Overlay", Vec2(900, 560));
    createText(list, "Title", {Vec2(0.5f, 0.0f), Vec2(0, 20), Vec2(800, 50)}, "ACHIEVEMENTS", 38.0f,
               TextAlign::MiddleCenter, Gold);
    // One row per achievement id, so the table sets the length. The card has room for six: row 5
    // ends at 90 + 5 * 62 + 54 = 454, above the Close button at 476, while a seventh would end at
    // 516 and run into it.
    for (size_t i = 0; i < services::ids::Achievements.size(); ++i) {
        const float y = 90.0f + float(i) * 62.0f;
        createImage(list, "Row " + std::to_string(i), {Vec2(0.0f), Vec2(30, y), Vec2(840, 54)}, rgba8(34, 40, 56));
        // Title and state are appended in the same pass, so index i means the same achievement in
        // both lists.
        ov.achievementTitles.emplace_back(&createText(list, "Achievement " + std::to_string(i),
                                                      {Vec2(0.0f), Vec2(46, y + 7), Vec2(560, 40)}, "", 24.0f,
                                                      TextAlign::MiddleLeft, Light));
        ov.achievementStates.emplace_back(&createText(list, "Achievement State " + std::to_string(i),
                                                      {Vec2(0.0f), Vec2(610, y + 7), Vec2(240, 40)}, "", 22.0f,
                                                      TextAlign::MiddleRight, Gold));
    }
    Button& closeList = createButton(list, "Achievements Close", {Vec2(0.5f, 1.0f), Vec2(0, -24), Vec2(220, 60)}, "CLOSE");
    wire(closeList, ov, [](services::ServiceOverlay& o) { o.closeOverlay(); });
    ov.achievements = list.parent();

    // The level leaderboard.
    Object& board = modal(root, "Leaderboard Overlay", Vec2(700, 520));
    ov.leaderboardTitle = createText(board, "Title", {Vec2(0.5f, 0.0f), Vec2(0, 20), Vec2(600, 50)}, "", 38.0f,
                                     TextAlign::MiddleCenter, Gold);
    // A fixed five places, with names and scores paired by index. The last row ends at 392, clear
    // of the Close button at 436.
    for (int i = 0; i < 5; ++i) {
        const float y = 90.0f + float(i) * 62.0f;
        createImage(board, "Row " + std::to_string(i), {Vec2(0.0f), Vec2(30, y), Vec2(640, 54)}, rgba8(34, 40, 56));
        ov.boardNames.emplace_back(&createText(board, "Rank " + std::to_string(i), {Vec2(0.0f), Vec2(46, y + 7), Vec2(400, 40)},
                                               "", 26.0f, TextAlign::MiddleLeft, Light));
        ov.boardScores.emplace_back(&createText(board, "Score " + std::to_string(i),
                                                {Vec2(0.0f), Vec2(450, y + 7), Vec2(200, 40)}, "", 26.0f,
                                                TextAlign::MiddleRight, Gold));
    }
    Button& closeBoard = createButton(board, "Leaderboard Close", {Vec2(0.5f, 1.0f), Vec2(0, -24), Vec2(220, 60)}, "CLOSE");
    // The same call as in the achievements list, so closeOverlay has to cope with either list
    // being the open one.
    wire(closeBoard, ov, [](services::ServiceOverlay& o) { o.closeOverlay(); });
    ov.leaderboard = board.parent();
    return ov;
}

}  // namespace scenes
