/*
 * Turns colour numbers from the key store, or random draws for traffic, into material colours on a
 * car's renderers. start paints once from the saved keys; a display car then copies those into the
 * preview keys, and update repaints it from the previews on each frame. Body, rims and glass all
 * end in paintWith or tintWith, which ignore an index out of range.
 */
#include "menus/CarColor.h"

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "state/Keys.h"

namespace menus {

const CarColorGenerator& CarColorGenerator::shared() {
    // Saved colours are positions in this list, so reordering it changes the look of cars already
    // painted. A new entry belongs at the end, with the array size and count raised together.
    static const CarColorGenerator palette{{{
        {0.92f, 0.92f, 0.90f, 1.0f},  // pearl white
        {0.08f, 0.08f, 0.09f, 1.0f},  // black
        {0.62f, 0.64f, 0.67f, 1.0f},  // silver
        {0.33f, 0.35f, 0.38f, 1.0f},  // graphite
        {0.72f, 0.06f, 0.07f, 1.0f},  // racing red
        {0.06f, 0.22f, 0.62f, 1.0f},  // deep blue
        {0.10f, 0.42f, 0.20f, 1.0f},  // british green
        {0.95f, 0.72f, 0.08f, 1.0f},  // sun yellow
        {0.95f, 0.42f, 0.05f, 1.0f},  // orange
        {0.40f, 0.28f, 0.18f, 1.0f},  // bronze
        {0.36f, 0.75f, 0.90f, 1.0f},  // sky blue
        {0.55f, 0.12f, 0.55f, 1.0f},  // purple
        {0.95f, 0.40f, 0.65f, 1.0f},  // pink
        {0.55f, 0.85f, 0.15f, 1.0f},  // lime
        {0.85f, 0.70f, 0.35f, 1.0f},  // gold
    }}};
    return palette;
}

void CarColor::start() {
    if (AI) {
        // The upper bound is exclusive, so traffic bodies use indices 0 to 9, pearl white to
        // bronze, while rims draw from all fifteen.
        rnd = engine::Random::range(0, 10);
        rimRnd_ = engine::Random::range(0, CarColorGenerator::count);
    }
    ChangeColor();
    carTint();
    RimColor();
    if (display) {
        auto& store = engine::prefs();
        // Seeds the previews from the saved choice, so the first update does not show a colour
        // left over from an earlier visit.
        store.setInt(keys::viewColor(CurrentCar), store.getInt(keys::carColor(CurrentCar)));
        store.setInt(keys::viewTint(CurrentCar), store.getInt(keys::carTint(CurrentCar)));
        store.setInt(keys::viewRimColor(CurrentCar), store.getInt(keys::rimColor(CurrentCar)));
    }
}

void CarColor::update() {
    if (!display) return;
    viewColor();
    viewTint();
    viewRimColor();
}

void CarColor::paintWith(const Renderers& list, int paletteIndex) {
    // An index outside the palette leaves the authored colour.
    if (!Colors || paletteIndex < 0 || paletteIndex >= CarColorGenerator::count) return;
    const engine::Vec4& c = Colors->colours[size_t(paletteIndex)];
    for (const auto& r : list)
        if (engine::MeshRenderer* m = r.get()) m->material().colour = c;
}

void CarColor::tintWith(int tintIndex) {
    if (tintIndex < 0 || tintIndex >= TintCount) return;
    const engine::Vec4 c = tintColour(tintIndex);
    for (const auto& r : WindowTint)
        if (engine::MeshRenderer* m = r.get()) {
            // The tint lives in the alpha: level 2 gives black at 128 / 255, about 0.5, so the
            // material is marked transparent along with it.
            m->material().colour = c;
            m->material().transparent = true;
        }
}

void CarColor::ChangeColor() {
    if (Paint.empty()) return;
    paintWith(Paint, AI ? rnd : engine::prefs().getInt(keys::carColor(CurrentCar)));
}

void CarColor::RimColor() {
    if (Rims.empty()) return;
    // Traffic cars wear rims of their own, not the player's.
    paintWith(Rims, AI ? rimRnd_ : engine::prefs().getInt(keys::rimColor(CurrentCar)));
}

void CarColor::carTint() { tintWith(engine::prefs().getInt(keys::carTint(CurrentCar))); }

void CarColor::viewColor() {
    if (Paint.empty() || AI) return;
    paintWith(Paint, engine::prefs().getInt(keys::viewColor(CurrentCar)));
}

void CarColor::viewRimColor() {
    if (Rims.empty() || AI) return;
    paintWith(Rims, engine::prefs().getInt(keys::viewRimColor(CurrentCar)));
}

void CarColor::viewTint() { tintWith(engine::prefs().getInt(keys::viewTint(CurrentCar))); }

void CarColor::remapRefs(const engine::CloneMap& map) {
    for (Renderers* list : {&Paint, &WindowTint, &Rims})
        for (auto& r : *list) map.remap(r);
}

}  // namespace menus
