#pragma once

#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace inkloop::platform {

// How anything refers to a scene object or a component. A Ref whose target has
// been destroyed tests false, yet the memory behind it stays valid to read, so
// the last state of a destroyed object can still be looked at. A Ref shares
// ownership of the target's memory (not of its life in the scene): a behaviour
// drops the refs it holds in its destroy hook so that no cycle outlives a level.
template <class T>
class Ref final {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: a null Ref reads naturally as nullptr
    explicit Ref(std::shared_ptr<T> target) : ptr(std::move(target)) {}

    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : ptr(other.Shared()) {}  // NOLINT: upcasts are implicit, as for pointers

    // True while the target exists in its scene.
    explicit operator bool() const { return ptr && !ptr->IsDestroyed(); }

    // Readable even after the target was destroyed; asserts only on a null Ref.
    T* operator->() const {
        assert(ptr && "dereferencing a null Ref");
        return ptr.get();
    }
    T& operator*() const {
        assert(ptr && "dereferencing a null Ref");
        return *ptr;
    }

    // The target, destroyed or not; nullptr for a null Ref.
    [[nodiscard]] T* Get() const { return ptr.get(); }
    // The target while it lives, else nullptr.
    [[nodiscard]] T* Alive() const { return *this ? ptr.get() : nullptr; }
    [[nodiscard]] bool IsNull() const { return !ptr; }
    [[nodiscard]] const std::shared_ptr<T>& Shared() const { return ptr; }

    void Reset() { ptr.reset(); }

    template <class U>
    [[nodiscard]] Ref<U> As() const {
        if (auto* cast = dynamic_cast<U*>(ptr.get())) {
            return Ref<U>(std::shared_ptr<U>(ptr, cast));
        }
        return Ref<U>();
    }

    template <class U>
    bool operator==(const Ref<U>& other) const { return Get() == other.Get(); }

private:
    std::shared_ptr<T> ptr;
};

}  // namespace inkloop::platform
