/*
 * Lays out the key and gamepad binding page and connects it to the ControlsMenu component that
 * runs it. The panel and its animator come first, then the component, because the rows, the hint
 * and the buttons are stored in it or call it. A loop over the action indices builds one button
 * per action and hands its labels and plate to the menu row of the same index. A click goes back
 * to the menu as that index.
 */
#include "scenes/ControlsPanel.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "menus/ControlsMenu.h"
#include "scenes/MenuWidgets.h"

namespace scenes {
namespace {

using namespace engine;
using namespace engine::ui;
using namespace menuui;

constexpr float CardW = 1160.0f, CardH = 660.0f;
// Two columns take 50 + 520 + 40 + 520 = 1130 of the card's 1160 units. Seven rows end at 120 + 6
// * 58 + 50 = 518, which leaves the rest of the 660 for the hint and the buttons.
constexpr float ColumnX = 50.0f, ColumnW = 520.0f, ColumnGap = 40.0f;
constexpr float FirstRowY = 120.0f, RowH = 50.0f, RowStep = 58.0f;
constexpr int RowsPerColumn = 7;
constexpr float ActionW = 220.0f, KeyW = 110.0f;

void headings(Object& card, float x) {
    label(card, "Key Heading", topLeft(x + ActionW, FirstRowY - 34, KeyW, 28), "KEY", 18.0f, TextAlign::MiddleCenter,
          Muted, true);
    label(card, "Pad Heading", topLeft(x + ActionW + KeyW, FirstRowY - 34, ColumnW - ActionW - KeyW, 28), "GAMEPAD",
          18.0f, TextAlign::MiddleCenter, Muted, true);
}

}  // namespace

menus::ControlsMenu& buildControlsPanel(Object& root, AudioSource* click) {
    Object& panel = fullPanel(root, "ControlsMenu");
    PanelAnimator& anim = makePanel(panel, PanelMotion::SlideAndFade, Vec2(1280.0f, 0.0f), false);
    auto& menu = panel.addComponent<menus::ControlsMenu>();
    menu.panel = anim;
    // The sound is optional: with a null click the menu keeps its own default.
    if (click) menu.click = *click;

    Image& card = createImage(panel, "Card", at(Vec2(0.5f), 0, 0, CardW, CardH), CardDark);
    Object& c = card.object();
    createImage(c, "Strip", topLeft(0, 0, CardW, 4), Accent);
    label(c, "Title", topLeft(ColumnX, 20, 500, 60), "CONTROLS", 46.0f, TextAlign::MiddleLeft, White, true);
    for (int col = 0; col < 2; ++col) headings(c, ColumnX + float(col) * (ColumnW + ColumnGap));

    Ref<menus::ControlsMenu> ref(&menu);
    for (int i = 0; i < state::ActionCount; ++i) {
        // Actions fill the left column first: i = 9 gives column 1, row 2, so x = 610 and y = 236.
        // A fifteenth action would start a third column at x = 1170, off the card and without
        // headings.
        const int col = i / RowsPerColumn, row = i % RowsPerColumn;
        const float x = ColumnX + float(col) * (ColumnW + ColumnGap);
        const float y = FirstRowY + float(row) * RowStep;
        const std::string name = state::ControlBindings::actionLabel(state::Action(i));
        Button& b = menuButton(c, "Bind " + name, topLeft(x, y, ColumnW, RowH), "", ButtonDark, 20.0f);
        label(b.object(), "Action", topLeft(16, 0, ActionW - 16, RowH), name, 20.0f, TextAlign::MiddleLeft, White, true);
        menus::ControlsMenu::Row& r = menu.rows[size_t(i)];
        r.key = label(b.object(), "Key", topLeft(ActionW, 0, KeyW, RowH), "", 20.0f, TextAlign::MiddleCenter, Accent, true);
        r.pad = label(b.object(), "Pad", topLeft(ActionW + KeyW, 0, ColumnW - ActionW - KeyW, RowH), "", 18.0f,
                      TextAlign::MiddleCenter, Accent, true);
        r.back = b.getComponent<Image>();
        // The index is captured by value, so each button keeps its own action, and the Ref is
        // tested because the button may outlive the menu.
        b.onClick.add([ref, i] {
            if (auto* m = ref.get()) m->select(i);
        });
    }
    menu.hint = label(c, "Hint", at(Vec2(0.0f, 1.0f), ColumnX, -100, CardW - 2 * ColumnX, 36), "", 20.0f,
                      TextAlign::MiddleLeft, Muted);
    onClick(menuButton(c, "ControlsMenuReset", at(Vec2(0.0f, 1.0f), ColumnX, -36, 260, 64), "RESET", ButtonDark, 26.0f,
                       true),
            menu, &menus::ControlsMenu::resetAll);
    onClick(menuButton(c, "ControlsMenuEditLayout", at(Vec2(0.5f, 1.0f), 0, -36, 300, 64), "EDIT LAYOUT", ButtonDark,
                       26.0f, true),
            menu, &menus::ControlsMenu::editLayout);
    onClick(menuButton(c, "ControlsMenuBack", at(Vec2(1.0f, 1.0f), -ColumnX, -36, 260, 64), "BACK", ButtonDark, 28.0f),
            menu, &menus::ControlsMenu::close);
    return menu;
}

}  // namespace scenes
