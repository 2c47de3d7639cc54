/*
 * Lays a card with texts and buttons on a full panel and hands the parts that change later, the
 * distance text and the bonus badges, to the AboutMenu component. That component is added before
 * the widgets because they are stored in its fields and the buttons call its methods. The returned
 * pointers refer to components living on the panel object.
 */
#include "scenes/AboutPanel.h"

#include <string>

#include "engine/ui/RectTransform.h"
#include "menus/AboutMenu.h"
#include "menus/MainMenuAnimations.h"
#include "scenes/MenuWidgets.h"
#include "state/Format.h"

namespace scenes {

using namespace engine;
using namespace engine::ui;
using namespace menuui;

AboutPanel buildAboutPanel(Object& root, menus::MainMenuAnimations& anim) {
    AboutPanel out;
    Object& panel = fullPanel(root, "AboutMenu");
    out.panel = &makePanel(panel, PanelMotion::SlideAndFade, Vec2(1280.0f, 0.0f), false);
    auto& menu = panel.addComponent<menus::AboutMenu>();
    out.menu = &menu;
    menu.anim = anim;
    menu.links = menus::AboutMenu::linksFromEnvironment();

    constexpr float W = 760.0f, H = 470.0f;
    Image& card = createImage(panel, "Card", at(Vec2(0.5f), 0, 0, W, H), CardDark);
    Object& c = card.object();
    createImage(c, "Strip", topLeft(0, 0, W, 4), Accent);
    label(c, "Title", topLeft(50, 24, 500, 64), "ABOUT", 48.0f, TextAlign::MiddleLeft, White, true);
    Text& blurb = label(c, "Blurb", topLeft(50, 100, W - 100, 70),
                        "TARMAC: an open-world driving game. Drive the town and the mountain road, take on "
                        "challenges and earn coins for new cars.",
                        22.0f, TextAlign::UpperLeft, Muted);
    blurb.wordWrap = true;
    menu.distance = label(c, "Distance", topLeft(50, 190, W - 100, 44), "", 28.0f, TextAlign::MiddleLeft, White, true);

    // The social buttons, each with its one-time bonus badge.
    const char* names[] = {"FOLLOW US", "WATCH US"};
    // The index s picks the caption, the position, the argument of openSocial and the badge slot,
    // so these must keep the same order.
    for (int s = 0; s < 2; ++s) {
        // The left edges are 50 and 50 + 340 = 390; at 320 wide the buttons leave a gap of 20, and
        // the second ends at 710, 50 short of the card's right edge like the margin on the left.
        Button& b = menuButton(c, "Social " + std::to_string(s), topLeft(50.0f + float(s) * 340.0f, 262, 320, 72),
                               names[s], ButtonDark, 28.0f, true);
        // The handler holds a Ref and tests it on each click, and copies s because the loop
        // variable is gone by then.
        Ref<menus::AboutMenu> ref(&menu);
        b.onClick.add([ref, s] {
            if (ref) ref->openSocial(s);
        });
        Image& badge = createImage(b.object(), "Bonus", at(Vec2(1.0f, 0.0f), 10, -14, 92, 34), Go);
        // The badge overlaps the button's corner, so neither it nor its text may catch clicks
        // meant for the button.
        badge.raycastTarget = false;
        Text& coins = label(badge.object(), "Coins", {}, "+" + fmt::grouped0(menus::SocialBonusCoins), 20.0f,
                            TextAlign::MiddleCenter, White, true);
        coins.raycastTarget = false;
        // The label was created with an empty placement; stretching makes it fill the badge, which
        // centres the amount.
        rectOf(coins.object()).stretch();
        menu.socialBonus[size_t(s)] = badge.object();
    }
    onClick(menuButton(c, "AboutMenuBack", at(Vec2(0.5f, 1.0f), 0, -30, 260, 72), "BACK", ButtonDark, 30.0f), menu,
            &menus::AboutMenu::clickBack);
    return out;
}

}  // namespace scenes
