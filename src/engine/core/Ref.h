#pragma once
// Safe references between scene objects and components: a Ref reads as empty once its
// target is destroyed, so a component whose partner has gone simply goes idle.
#include <memory>

namespace engine {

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
    Ref(const Ref<U>& o) : ptr_(o.ptr_), alive_(o.alive_) {}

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
    T* ptr_ = nullptr;
    std::weak_ptr<char> alive_;
};

}  // namespace engine
