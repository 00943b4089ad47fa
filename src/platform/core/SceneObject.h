/*
 * Stores a tree node's state and answers typed lookups over its components and relatives. Lookups
 * test each component with dynamic_cast, so asking for a base class or an interface also finds the
 * types derived from it. Results are Refs built by RefTo from the object's own shared pointer,
 * which means the object must already be held by a shared_ptr when one is requested. The member
 * templates of Component are defined at the end, where SceneObject is a complete type, and forward
 * to the owner.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace inkloop::platform {

// Declared only, because Scene.h includes this header and including it back would form a cycle.
class Scene;

// A node of the scene tree: a name, at most one tag, a layer, an active flag,
// a Transform and the components it owns. Children are owned by their parent;
// roots by the scene. Create objects through Scene::CreateObject.
class SceneObject final : public Object, public std::enable_shared_from_this<SceneObject> {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    [[nodiscard]] const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    [[nodiscard]] const std::string& Tag() const { return tag; }
    void SetTag(std::string value) { tag = std::move(value); }
    [[nodiscard]] bool CompareTag(std::string_view value) const { return tag == value; }
    [[nodiscard]] int Layer() const { return layer; }
    void SetLayer(int value) { layer = value; }

    // The object's own switch; it can be true while ActiveInHierarchy is false because an ancestor
    // is off.
    [[nodiscard]] bool ActiveSelf() const { return activeSelf; }
    [[nodiscard]] bool ActiveInHierarchy() const;
    void SetActive(bool active);

    [[nodiscard]] Transform& GetTransform() { return *transform; }
    [[nodiscard]] const Transform& GetTransform() const { return *transform; }
    [[nodiscard]] Scene& GetScene() const { return *scene; }
    [[nodiscard]] Ref<SceneObject> SelfRef() { return Ref<SceneObject>(shared_from_this()); }

    // Adds a component; it hears OnCreate and OnEnable at once when the object
    // is active and not dormant (dormant objects wait for Scene::Wake).
    template <class T, class... Args>
    Ref<T> AddComponent(Args&&... args);

    template <class T>
    [[nodiscard]] Ref<T> GetComponent();
    template <class T>
    [[nodiscard]] std::vector<Ref<T>> GetComponents();
    // This object, then its ancestors.
    template <class T>
    [[nodiscard]] Ref<T> GetComponentInParent();
    // This object, then its descendants depth first.
    template <class T>
    [[nodiscard]] Ref<T> GetComponentInChildren(bool includeInactive = false);
    template <class T>
    [[nodiscard]] std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false);

    [[nodiscard]] SceneObject* Parent() const { return parent; }
    // This is the live list: reparenting a child while iterating over it invalidates the
    // iterators.
    [[nodiscard]] const std::vector<std::shared_ptr<SceneObject>>& Children() const { return children; }
    [[nodiscard]] SceneObject* Child(std::string_view childName) const;
    // Reparents; the world placement stays unless keepWorldPlacement is false.
    void SetParent(SceneObject* newParent, bool keepWorldPlacement = true);

    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
    [[nodiscard]] bool IsDormant() const { return dormant; }

    // A Ref to a component of this object, sharing the object's lifetime.
    template <class T>
    [[nodiscard]] Ref<T> RefTo(T* component) {
        // The aliasing constructor points at the component but counts references on the object,
        // since the component itself is held by a unique_ptr.
        return Ref<T>(std::shared_ptr<T>(shared_from_this(), component));
    }

private:
    friend class Scene;
    friend class Component;

    // Takes ownership, registers the component with the scene and, on an active object that is not
    // dormant, runs its creation hooks before returning.
    Component& Attach(std::unique_ptr<Component> component);
    void Activate();
    void Deactivate();

    Scene* scene;
    std::string name;
    std::string tag;
    int layer = 0;
    bool activeSelf = true;
    // While set, SetActive, SetParent and Attach still change state but make no create, enable or
    // disable calls.
    bool dormant = false;
    // Not owning, null for a root; ownership runs from parent to child only, so the shared
    // pointers form no cycle.
    SceneObject* parent = nullptr;
    // Points into components, where the constructor puts the transform as the first entry.
    Transform* transform = nullptr;
    std::vector<std::unique_ptr<Component>> components;
    // Destroyed components stay readable here until the object goes.
    std::vector<std::unique_ptr<Component>> destroyedComponents;
    std::vector<std::shared_ptr<SceneObject>> children;
};

template <class T, class... Args>
Ref<T> SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    // Taken before the move, because Attach receives the ownership. OnCreate may already have run
    // by the time the caller gets the Ref.
    T* raw = component.get();
    Attach(std::move(component));
    return RefTo(raw);
}

// The first match in the order of adding wins; an empty Ref means none. Active flags play no part.
template <class T>
Ref<T> SceneObject::GetComponent() {
    for (auto& component : components) {
        if (auto* cast = dynamic_cast<T*>(component.get())) {
            return RefTo(cast);
        }
    }
    return Ref<T>();
}

// Returns a list of its own, so the caller may add components while going through it.
template <class T>
std::vector<Ref<T>> SceneObject::GetComponents() {
    std::vector<Ref<T>> found;
    for (auto& component : components) {
        if (auto* cast = dynamic_cast<T*>(component.get())) {
            found.push_back(RefTo(cast));
        }
    }
    return found;
}

// Walks up to the root and ignores active flags, so a component on an inactive ancestor is found
// too.
template <class T>
Ref<T> SceneObject::GetComponentInParent() {
    for (SceneObject* at = this; at != nullptr; at = at->parent) {
        if (auto found = at->GetComponent<T>()) {
            return found;
        }
    }
    return Ref<T>();
}

template <class T>
Ref<T> SceneObject::GetComponentInChildren(bool includeInactive) {
    // Tested again at each level of the recursion, so an inactive child is passed over with its
    // whole subtree.
    if (!includeInactive && !ActiveInHierarchy()) {
        return Ref<T>();
    }
    if (auto found = GetComponent<T>()) {
        return found;
    }
    for (auto& child : children) {
        if (auto found = child->GetComponentInChildren<T>(includeInactive)) {
            return found;
        }
    }
    return Ref<T>();
}

// Own matches come first, then those of each child's subtree in child order; the same inactive
// subtrees are left out as in GetComponentInChildren.
template <class T>
std::vector<Ref<T>> SceneObject::GetComponentsInChildren(bool includeInactive) {
    std::vector<Ref<T>> found;
    if (!includeInactive && !ActiveInHierarchy()) {
        return found;
    }
    for (auto& own : GetComponents<T>()) {
        found.push_back(own);
    }
    for (auto& child : children) {
        for (auto& deeper : child->GetComponentsInChildren<T>(includeInactive)) {
            found.push_back(deeper);
        }
    }
    return found;
}

template <class T>
Ref<T> Component::GetComponent() const { return owner->GetComponent<T>(); }
template <class T>
Ref<T> Component::GetComponentInParent() const { return owner->GetComponentInParent<T>(); }
template <class T>
Ref<T> Component::GetComponentInChildren(bool includeInactive) const {
    return owner->GetComponentInChildren<T>(includeInactive);
}
template <class T>
Ref<T> Component::SelfRef() {
    // T must fit the component's actual type; if it does not, the result is an empty Ref.
    auto* self = dynamic_cast<T*>(this);
    return self ? owner->RefTo(self) : Ref<T>();
}

}  // namespace inkloop::platform
