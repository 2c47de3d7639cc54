/*
 * Keeps each phase's list sorted by creation order while components come and go, even from inside
 * a walk. sync() compares the wanted state with the recorded one and calls add() or remove(),
 * which during a walk only queue the newcomer or null its slot. When the outermost walk ends,
 * settle() closes the gaps and merges the queue.
 */
#include "engine/core/PhaseLists.h"

#include <algorithm>

#include "engine/core/Component.h"

namespace engine {

namespace {
bool earlier(const Component* a, const Component* b) { return a->creationOrder() < b->creationOrder(); }
}  // namespace

void PhaseLists::sync(Component* c) {
    const bool want = c->started() && c->enableCalled_ && !c->destroyed_;
    // listed_ holds the last outcome, so a repeated call cannot insert the component twice.
    if (want == c->listed_) return;
    c->listed_ = want;
    for (uint8_t p = 0; p < Count; ++p)
        if (c->phases_ & (1u << p)) {
            if (want) add(Phase(p), c);
            else remove(Phase(p), c);
        }
}

void PhaseLists::add(Phase p, Component* c) {
    if (running_ > 0) {
        pending_[p].push_back(c);
        return;
    }
    auto& items = lists_[p].items;
    items.insert(std::upper_bound(items.begin(), items.end(), c, earlier), c);
}

void PhaseLists::remove(Phase p, Component* c) {
    auto& pend = pending_[p];
    // It may have joined during this same walk and still be queued.
    pend.erase(std::remove(pend.begin(), pend.end(), c), pend.end());
    List& l = lists_[p];
    auto it = std::find(l.items.begin(), l.items.end(), c);
    if (it == l.items.end()) return;
    if (running_ > 0) {
        *it = nullptr;  // the walk's indices stay valid
        ++l.holes;
    } else {
        l.items.erase(it);
    }
}

void PhaseLists::settle() {
    for (uint8_t p = 0; p < Count; ++p) {
        List& l = lists_[p];
        if (l.holes) {
            // Holes go before the merge, because earlier() dereferences both pointers.
            l.items.erase(std::remove(l.items.begin(), l.items.end(), nullptr), l.items.end());
            l.holes = 0;
        }
        auto& pend = pending_[p];
        if (pend.empty()) continue;
        std::sort(pend.begin(), pend.end(), earlier);
        const size_t mid = l.items.size();
        l.items.insert(l.items.end(), pend.begin(), pend.end());
        std::inplace_merge(l.items.begin(), l.items.begin() + long(mid), l.items.end(), earlier);
        pend.clear();
    }
}

}  // namespace engine
