#pragma once
// The scene's UI service: lays out every canvas for the current window, builds the draw
// list the renderer consumes, raycasts pointers to the topmost widget and keeps each finger
// bound to the widget it pressed until it lifts. Created on demand by `scene.system<UiSystem>()`.
#include <map>
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/PointerEvent.h"

namespace engine::ui {

class Canvas;
class Graphic;
class InputField;
class Selectable;

class UiSystem : public SceneSystem {
public:
    explicit UiSystem(Scene& scene);
    ~UiSystem() override;

    // Window size in pixels used for layout and hit testing (default 1280x720).
    void setScreenSize(Vec2 size);
    Vec2 screenSize() const { return screenSize_; }
    // The renderer sets the size each frame; pointer positions are then scaled from the
    // input's window coordinates to it.
    void markSizeFromRenderer() { sizeFromRenderer_ = true; }

    // Recomputes every rect of every active canvas.
    void layout();
    // Lays out and fills the draw list (valid until the next call).
    const DrawList& buildDrawList();

    // One pointer event, window pixels. Began picks the topmost interactable widget under
    // the point; Moved/Ended/Canceled go to the widget that finger pressed.
    void handlePointer(int fingerId, TouchPhase phase, Vec2 position);
    // Topmost raycast-target graphic under a point (nullptr: none), after layout().
    Graphic* raycast(Vec2 position);
    // Reads the frame's touches and typed text from engine::Input (once per frame; a no-op
    // when the input module is not part of the build).
    void pollInput();

    InputField* focusedField() const { return focused_.get(); }

    // Canvases announce themselves while enabled, so layout never searches the scene.
    void addCanvas(Canvas* canvas);
    void removeCanvas(Canvas* canvas);
    void setFocus(InputField* field);

private:
    struct Item {
        Graphic* graphic;
        float alpha;
        bool raycast;       // stops pointers
        bool interactable;  // its widget may take them
    };
    struct Capture {
        Ref<Selectable> target;
        Vec2 pressPosition{0.0f};
    };
    void collect();
    void route(int fingerId, TouchPhase phase, Vec2 position);
    const Item* hit(Vec2 position) const;
    // The interactable widget under a point, or nullptr (also when something inert is on top).
    Selectable* pick(Vec2 position);

    Scene& scene_;
    Vec2 screenSize_{1280.0f, 720.0f};
    DrawList drawList_;
    std::vector<Item> items_;
    std::vector<Ref<Canvas>> canvases_;  // in the order they were enabled
    std::map<int, Capture> captures_;
    Ref<InputField> focused_;
    uint64_t polledFrame_ = ~uint64_t(0);
    bool sizeFromRenderer_ = false;
    bool stale_ = true;  // widgets may have changed since the last layout
};

// What the renderer calls each frame: lays out the scene's canvases for `windowSize` and
// returns their triangles in draw order.
const DrawList& buildDrawList(Scene& scene, Vec2 windowSize);

}  // namespace engine::ui
