/*
 * Lays out three volume rows and a background choice on a page over the options card, and links
 * them to one component. A slider reports its row number and new value to that component, which
 * also holds the value labels. Both buttons call it directly.
 */
#include "scenes/SoundOptionsPage.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiFactory.h"
#include "menus/SoundOptions.h"
#include "scenes/MenuWidgets.h"

namespace scenes {
namespace {

using namespace engine;
using namespace engine::ui;
using namespace menuui;

constexpr float RowX = 60.0f, ValueX = 340.0f, ValueW = 480.0f, RowH = 64.0f, RowStep = 80.0f;
constexpr const char* Names[3] = {"MASTER VOLUME", "EFFECTS", "AMBIENCE"};

}  // namespace

menus::SoundOptions& buildSoundOptionsPage(Object& card, AudioSource* click, float top, float width, float height) {
    // Opaque, so the page under it does not show through.
    Object& page = createImage(card, "Page Sound", topLeft(0, top, width, height), rgba8(12, 14, 22, 255)).object();
    // Kept on the card, so hiding the page does not switch off the component that has to reopen
    // it.
    auto& menu = card.addComponent<menus::SoundOptions>();
    menu.page = page;
    // The click sound is optional: with null the component's own default stays.
    if (click) menu.click = *click;
    Ref<menus::SoundOptions> ref(&menu);
    for (int i = 0; i < 3; ++i) {
        const float y = float(i) * RowStep;
        label(page, std::string(Names[i]) + " Caption", topLeft(RowX, y, 260, RowH), Names[i], 26.0f, TextAlign::MiddleLeft,
              Muted, true);
        // The slider is 20 high in a row of 64, so 22 centres it. It ends at 710, and the value
        // text runs from 730 to 820.
        Slider& s = createSlider(page, Names[i], topLeft(ValueX, y + 22, ValueW - 110, 20));
        // One index ties together the name, slider, value label and setVolume channel, so
        // reordering Names alone would mislabel the volumes.
        menu.sliders[size_t(i)] = s;
        menu.values[size_t(i)] = label(page, std::string(Names[i]) + " Value", topLeft(ValueX + ValueW - 90, y, 90, RowH),
                                       "100%", 28.0f, TextAlign::MiddleRight, White, true);
        s.onValueChanged.add([ref, i](float v) {
            if (ref) ref->setVolume(i, v);
        });
    }
    label(page, "In Background Caption", topLeft(RowX, 3 * RowStep, 260, RowH), "IN BACKGROUND", 26.0f,
          TextAlign::MiddleLeft, Muted, true);
    Button& b = menuButton(page, "IN BACKGROUND", topLeft(ValueX, 3 * RowStep, ValueW, RowH), "", ButtonDark, 26.0f, true);
    // The button's own text is empty; this separate label shows the current choice and is what the
    // component changes.
    menu.background = label(b.object(), "Choice", at(Vec2(0.5f), 0, 0, ValueW - 80, RowH), "MUTED", 26.0f,
                            TextAlign::MiddleCenter, White, true);
    onClick(b, menu, &menus::SoundOptions::backgroundSelect);
    // In the title row, at the right: the row of buttons at the bottom is full.
    onClick(menuButton(card, "OptionsMenuSound", at(Vec2(1.0f, 0.0f), -RowX, 24, 200, 64), "SOUND", ButtonDark, 26.0f, true),
            menu, &menus::SoundOptions::toggle);
    return menu;
}

}  // namespace scenes
