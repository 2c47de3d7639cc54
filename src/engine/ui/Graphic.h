#pragma once
// Base of the visible widgets (Image, Text): a colour, whether pointers can hit it, and the
// geometry it adds to the draw list inside its RectTransform.
#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMesh.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

class Graphic : public Component {
public:
    Color color{1.0f};
    // Pointers stop at the topmost graphic with this set, and go to the widget it belongs to.
    bool raycastTarget = true;

    void awake() override { rectOf(object()); }

    RectTransform* rectTransform() const { return getComponent<RectTransform>(); }

    // Multiplied into the colour: a Selectable's press/disabled tint.
    void setTint(Color c) { tint_ = c; }
    Color tint() const { return tint_; }
    Color drawColor(float groupAlpha) const {
        Color c = color * tint_;
        c.a *= groupAlpha;
        return c;
    }

    // Adds this widget's triangles (window pixels) to the mesh.
    virtual void populate(UiMesh& mesh, float groupAlpha) = 0;

private:
    Color tint_{1.0f};
};

}  // namespace engine::ui
