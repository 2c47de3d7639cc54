#include "menus/NumberPlate.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/prefs/Prefs.h"
#include "state/PlayerText.h"

namespace menus {

void NumberPlate::update() {
    engine::TextMesh3D* label = PlateText.get();
    if (!label) return;
    std::string plate = state::storedPlate(engine::prefs());
    if (plate.empty()) plate = "player";
    // Set only on a change: a new text rebuilds the plate's mesh.
    if (label->text() != plate) label->setText(std::move(plate));
}

void NumberPlate::remapRefs(const engine::CloneMap& map) { map.remap(PlateText); }

}  // namespace menus
