#pragma once
// The components each frame phase (fixedUpdate, update, lateUpdate) calls, in creation
// order: only those started, enabled in an active object, and whose class overrides the
// phase's hook. Kept up to date on enable, disable, start and destroy, so a frame never walks
// the thousands of colliders and renderers that have nothing to do in it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

class PhaseLists {
public:
    enum Phase : uint8_t { Fixed, Update, Late, Count };

    // Puts the component in or takes it out of its phases' lists after a change of its
    // started, enabled or destroyed state.
    void sync(Component* c);

    // Calls f on every listed component of the phase. Changes made by the calls take effect
    // when the walk ends: a component leaving is skipped at once, one joining waits.
    template <class F>
    void run(Phase p, F f) {
        ++running_;
        const std::vector<Component*>& items = lists_[p].items;
        for (size_t i = 0; i < items.size(); ++i)
            if (Component* c = items[i]) f(c);
        if (--running_ == 0) settle();
    }

    size_t size(Phase p) const { return lists_[p].items.size() - lists_[p].holes + pending_[p].size(); }

private:
    struct List {
        std::vector<Component*> items;  // by creation order; null where one left mid-walk
        size_t holes = 0;
    };
    void add(Phase p, Component* c);
    void remove(Phase p, Component* c);
    void settle();

    List lists_[Count];
    std::vector<Component*> pending_[Count];  // joined during a walk
    int running_ = 0;
};

}  // namespace engine
