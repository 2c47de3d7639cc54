/*
 * Flattens the enabled canvases into items_, a back-to-front list of graphics with their inherited
 * group state, and uses that one list for both drawing and hit testing. Drawing walks it forwards,
 * hit() walks it backwards. Pointer events go through route(), which binds a finger to the widget
 * it pressed in captures_ and sends later phases there. Widget handlers can change the scene, so
 * stale_ is set before they are called and pick() lays out again when it is set. Pointers into
 * items_ hold only until the next collect().
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiMesh.h"

#include "engine/input/Input.h"

namespace engine::ui {

namespace {

// Handed down by value, so a group affects its own object and descendants but not its siblings.
struct WalkState {
    float alpha;
    bool interactable;
    bool blocks;
};

// The widget a hit on this object belongs to: the nearest active Selectable at or above it.
Selectable* selectableFor(Object* o) {
    for (; o; o = o->parent()) {
        for (Selectable* s : o->getComponents<Selectable>())
            if (s->isActiveAndEnabled()) return s;
        // Checked after the object's own Selectables, so one sitting on the canvas object itself
        // is still found, but nothing above it is.
        if (o->getComponent<Canvas>()) break;
    }
    return nullptr;
}

}  // namespace

UiSystem::UiSystem(Scene& scene) : scene_(scene) {}
UiSystem::~UiSystem() = default;

void UiSystem::setScreenSize(Vec2 size) {
    // An empty size is ignored and the last usable one kept, so layout never works with a zero or
    // negative extent.
    if (size.x > 0 && size.y > 0) screenSize_ = size;
}

void UiSystem::layout() { collect(); }

void UiSystem::addCanvas(Canvas* canvas) {
    // Adding a canvas twice keeps its first position, which decides the order among canvases with
    // equal sortOrder.
    for (const Ref<Canvas>& r : canvases_)
        if (r.get() == canvas) return;
    canvases_.emplace_back(canvas);
}

void UiSystem::removeCanvas(Canvas* canvas) {
    std::erase_if(canvases_, [canvas](const Ref<Canvas>& r) { return !r || r.get() == canvas; });
}

void UiSystem::collect() {
    stale_ = false;
    items_.clear();
    std::vector<Canvas*> canvases;
    // Dead references must go first: the loop below dereferences each canvas without a check.
    std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
    for (const Ref<Canvas>& r : canvases_) {
        Canvas* c = r.get();
        if (!c->isActiveAndEnabled()) continue;
        // Canvases inside another canvas are laid out as part of it.
        Object* p = c->object().parent();
        if (p && p->getComponentInParent<Canvas>()) continue;
        canvases.push_back(c);
    }
    // The stable sort keeps equal sortOrder values in the order the canvases were enabled, so the
    // later one is on top.
    std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });

    for (Canvas* c : canvases) {
        float s = c->scaleFor(screenSize_);
        Vec2 size = c->sizeFor(screenSize_);
        // Scales canvas units to screen pixels. Rects below stay in canvas units; only the
        // matrices carry the scale.
        glm::mat3 m(1.0f);
        m[0][0] = s;
        m[1][1] = s;
        // A lambda cannot name itself, so it receives itself as `self`; the explicit return type
        // is what lets it recurse.
        auto walk = [&](auto& self, Object& o, const Rect& parentRect, const glm::mat3& parentM, WalkState st) -> void {
            if (!o.activeInHierarchy() || o.destroyPending()) return;
            // One pass over the components: this runs for every widget on every frame.
            RectTransform* rt = nullptr;
            // Marks where this object's own graphics begin. A CanvasGroup may come after a Graphic
            // among the components, so alpha and flags are filled in once all have been seen.
            size_t firstGraphic = items_.size();
            for (const auto& owned : o.components()) {
                Component* comp = owned.get();
                if (!comp->isActiveAndEnabled()) continue;
                if (auto* g = dynamic_cast<Graphic*>(comp)) {
                    items_.push_back({g, 0.0f, g->raycastTarget, true});
                } else if (auto* r = dynamic_cast<RectTransform*>(comp)) {
                    if (!rt) rt = r;
                } else if (auto* grp = dynamic_cast<CanvasGroup*>(comp)) {
                    st.alpha *= grp->alpha;
                    st.interactable = st.interactable && grp->interactable;
                    st.blocks = st.blocks && grp->blocksRaycasts;
                }
            }
            // Nothing under an invisible group draws or takes pointers.
            if (st.alpha < CanvasGroup::kInvisibleAlpha) {
                // Drops this object's graphics and skips its children, whose rects are therefore
                // not recomputed in this pass.
                items_.resize(firstGraphic);
                return;
            }
            for (size_t i = firstGraphic; i < items_.size(); ++i) {
                items_[i].alpha = st.alpha;
                // A group that is not interactable still stops pointers; its widgets ignore them.
                items_[i].raycast = items_[i].raycast && st.blocks;
                items_[i].interactable = st.interactable;
            }
            Rect rect = parentRect;
            glm::mat3 toScreen;
            // The object's rect comes before its children, which are laid out against it. Without
            // an enabled RectTransform, the children get the parent's rect, moved by this object's
            // plain transform.
            if (rt) {
                rt->computeLayout(parentRect, parentM);
                rect = rt->rect();
                toScreen = rt->toScreen();
            } else {
                toScreen = parentM * RectTransform::pivotMatrix(o.transform(), parentRect.center());
            }
            // Parents are listed before children and earlier siblings before later ones, which is
            // the drawing order.
            for (size_t i = 0; i < o.childCount(); ++i) self(self, *o.child(i), rect, toScreen, st);
        };
        walk(walk, c->object(), Rect{0, 0, size.x, size.y}, m, WalkState{1.0f, true, true});
    }
}

const DrawList& UiSystem::buildDrawList() {
    drawList_.clear();
    collect();
    UiMesh mesh(drawList_);
    for (const Item& it : items_) it.graphic->populate(mesh, it.alpha);
    return drawList_;
}

const UiSystem::Item* UiSystem::hit(Vec2 position) const {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (!it->raycast) continue;
        // A graphic without a rect cannot be hit, and the search goes on below it.
        RectTransform* rt = it->graphic->rectTransform();
        if (rt && rt->containsScreenPoint(position)) return &*it;
    }
    return nullptr;
}

// Uses the items of the last layout and does not refresh them. The graphic is returned even if its
// group is not interactable.
Graphic* UiSystem::raycast(Vec2 position) {
    const Item* it = hit(position);
    return it ? it->graphic : nullptr;
}

void UiSystem::setFocus(InputField* field) {
    InputField* previous = focused_.get();
    // The new field is stored before the old one is deactivated, so code run by deactivate()
    // already sees the new focus. Setting the same field again deactivates nothing.
    focused_.reset(field);
    if (previous && previous != field) previous->deactivate();
}

void UiSystem::handlePointer(int fingerId, TouchPhase phase, Vec2 position) {
    collect();
    route(fingerId, phase, position);
}

Selectable* UiSystem::pick(Vec2 position) {
    // A handler of an earlier event may have shown or hidden widgets.
    if (stale_) collect();
    const Item* it = hit(position);
    // The search ends at the topmost hit: an inert graphic blocks the widgets beneath it instead
    // of letting the press through.
    if (!it || !it->interactable) return nullptr;
    Selectable* s = selectableFor(&it->graphic->object());
    return s && s->interactable ? s : nullptr;
}

void UiSystem::route(int fingerId, TouchPhase phase, Vec2 position) {
    PointerEvent e;
    e.fingerId = fingerId;
    e.phase = phase;
    e.position = position;

    auto found = captures_.find(fingerId);
    Selectable* held = nullptr;
    if (found != captures_.end()) {
        held = found->second.target.get();
        e.pressPosition = found->second.pressPosition;
        // The widget may have let go already (it was hidden while held).
        if (held && !held->isHeldBy(fingerId)) held = nullptr;
        if (!held) {
            captures_.erase(found);
            found = captures_.end();
        }
    }

    switch (phase) {
        case TouchPhase::Began: {
            if (held) {
                // A release we never saw: finish the old press without a click.
                PointerEvent cancel = e;
                cancel.phase = TouchPhase::Canceled;
                // The capture is removed before the handler runs, so events raised from within it
                // do not find the finished press.
                captures_.erase(found);
                stale_ = true;
                held->pointerUp(cancel, false);
            }
            Selectable* target = pick(position);
            // A press anywhere but on the focused field takes its focus away, including a press on
            // empty space.
            if (InputField* f = focused_.get(); f && f != target) {
                stale_ = true;
                f->deactivate();
            }
            // Deactivating the old field may have run code that disabled the target, so it is
            // checked again.
            if (!target || !target->isActiveAndEnabled()) return;
            e.pressPosition = position;
            captures_[fingerId] = Capture{Ref<Selectable>(target), position};
            stale_ = true;
            target->pointerDown(e);
            return;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (held && phase == TouchPhase::Moved) {
                stale_ = true;
                held->pointerDrag(e);
            }
            return;
        case TouchPhase::Ended:
        case TouchPhase::Canceled: {
            if (!held) return;
            captures_.erase(found);
            // A move and a lift within one frame arrive as the lift alone: follow it first.
            if (phase == TouchPhase::Ended) {
                stale_ = true;
                held->pointerDrag(e);
            }
            bool over = false;
            if (phase == TouchPhase::Ended) {
                // The drag just above left stale_ set, so this tests against a fresh layout.
                // Pressing A and lifting over B gives A a pointerUp with over = false; a canceled
                // touch keeps false as well.
                over = pick(position) == held;
            }
            stale_ = true;
            held->pointerUp(e, over);
            return;
        }
    }
}

void UiSystem::pollInput() {
    // polledFrame_ starts at the largest uint64_t value, so frame 0 is polled too.
    if (polledFrame_ == Time::frameCount()) return;
    polledFrame_ = Time::frameCount();
    // Touches come in window coordinates; the renderer may lay out in drawable pixels
    // (high-DPI), so map one onto the other.
    Vec2 window = Input::windowSize();
    Vec2 toLayout(1.0f);
    if (!sizeFromRenderer_) {
        setScreenSize(window);
    } else if (window.x > 0 && window.y > 0) {
        // With a 1280x720 window laid out at 2560x1440 the factor is 2, and a touch at (100, 50)
        // is routed as (200, 100).
        toLayout = screenSize_ / window;
    }
    const std::vector<Touch>& touches = Input::touches();
    if (!touches.empty()) {
        collect();
        for (const Touch& t : touches) route(t.fingerId, t.phase, t.position * toLayout);
    }
    // Read after the touches, so a field focused by this frame's tap also gets this frame's text.
    // Typing comes before Enter, so submit() sees those characters.
    if (InputField* f = focused_.get()) {
        f->typeText(Input::textInput());
        if (Input::getKeyDown(Key::Backspace)) f->backspace();
        if (Input::getKeyDown(Key::Enter)) f->submit();
    }
}

const DrawList& buildDrawList(Scene& scene, Vec2 windowSize) {
    UiSystem& ui = scene.system<UiSystem>();
    // The size has to be set before the layout, and the mark keeps pollInput() from replacing it
    // with the window size.
    ui.setScreenSize(windowSize);
    ui.markSizeFromRenderer();
    return ui.buildDrawList();
}

}  // namespace engine::ui
