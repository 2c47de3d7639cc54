#pragma once
// Colours one car model from the shared palette: its body panels, rims and window glass.
// The player's car on a map shows what was bought in the garage; the garage's display car
// shows the preview being chosen, every frame; traffic cars get a random body colour.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"
#include "menus/CarColorGenerator.h"

namespace menus {

class CarColor : public engine::Component {
public:
    using Renderers = std::vector<engine::Ref<engine::MeshRenderer>>;

    const CarColorGenerator* Colors = &CarColorGenerator::shared();
    int CurrentCar = 0;
    Renderers Paint, WindowTint, Rims;
    bool AI = false;
    int rnd = 0;
    bool display = false;

    void start() override;
    void update() override;
    void remapRefs(const engine::CloneMap& map) override;

    void ChangeColor();
    void RimColor();
    void carTint();
    void viewColor();
    void viewRimColor();
    void viewTint();

private:
    void paintWith(const Renderers& list, int paletteIndex);
    int rimRnd_ = 0;
    void tintWith(int tintIndex);
};

}  // namespace menus
