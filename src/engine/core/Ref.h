#pragma once
// Safe references between scene objects and components: a Ref reads as empty once its
// target is destroyed, so a component whose partner has gone simply goes idle.
#include <algorithm>
#include <memory>
#include <vector>

namespace engine {

class CloneMap;
class Lifetime;
// The copy of `original` made by the clone that `map` belongs to (null when it was not
// copied), and the lifetime its references follow.
struct ClonedTarget {
    void* copy = nullptr;
    const Lifetime* lifetime = nullptr;
};
ClonedTarget cloneMapFind(const CloneMap& map, const void* original);

namespace detail {

// While a component is copied for a clone, every Ref copied with it is noted here, so the
// clone can point each at the copy of its target afterwards: no component has to list
// its references, and none can be forgotten.
struct RefCollector {
    struct Slot {
        void* ref;
        void (*remap)(void* ref, const CloneMap& map);
        const void* (*target)(const void* ref);
    };
    std::vector<Slot> slots;
    void forget(const void* ref) {
        for (size_t i = slots.size(); i-- > 0;)
            if (slots[i].ref == ref) {
                slots.erase(slots.begin() + std::ptrdiff_t(i));
                return;
            }
    }
};

inline thread_local RefCollector* activeRefCollector = nullptr;

}  // namespace detail

// Base of everything a Ref can point at. Copies get a token of their own.
class Lifetime {
public:
    Lifetime() : token_(std::make_shared<char>(0)) {}
    Lifetime(const Lifetime&) : token_(std::make_shared<char>(0)) {}
    Lifetime& operator=(const Lifetime&) { return *this; }
    const std::shared_ptr<char>& lifetimeToken() const { return token_; }

protected:
    void endLifetime() { token_.reset(); }

private:
    std::shared_ptr<char> token_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }
    Ref(T& p) { reset(&p); }
    template <class U>
    Ref(const Ref<U>& o) : ptr_(o.ptr_), alive_(o.alive_) {
        noteCopy();
    }
    Ref(const Ref& o) : ptr_(o.ptr_), alive_(o.alive_) { noteCopy(); }
    Ref(Ref&& o) noexcept : ptr_(o.ptr_), alive_(std::move(o.alive_)) { noteCopy(); }
    Ref& operator=(const Ref& o) {
        ptr_ = o.ptr_;
        alive_ = o.alive_;
        noteCopy();
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        ptr_ = o.ptr_;
        alive_ = std::move(o.alive_);
        noteCopy();
        return *this;
    }
    ~Ref() {
        if (detail::activeRefCollector) detail::activeRefCollector->forget(this);
    }

    void reset(T* p = nullptr) {
        ptr_ = p;
        alive_ = p ? std::weak_ptr<char>(p->lifetimeToken()) : std::weak_ptr<char>();
    }

    T* get() const { return ptr_ && !alive_.expired() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    template <class U>
    friend class Ref;

    void noteCopy() {
        detail::RefCollector* c = detail::activeRefCollector;
        if (!c || !ptr_) return;
        c->forget(this);  // assigned twice: one slot
        c->slots.push_back({this,
                            [](void* self, const CloneMap& map) {
                                // Works on a target type only declared here: no member of T is used.
                                Ref& r = *static_cast<Ref*>(self);
                                const ClonedTarget to = cloneMapFind(map, r.get());
                                if (!to.copy) return;
                                r.ptr_ = static_cast<T*>(to.copy);
                                r.alive_ = to.lifetime->lifetimeToken();
                            },
                            [](const void* self) -> const void* { return static_cast<const Ref*>(self)->get(); }});
    }

    T* ptr_ = nullptr;
    std::weak_ptr<char> alive_;
};

}  // namespace engine
