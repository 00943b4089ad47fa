#pragma once

#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace inkloop::platform {

class Behaviour;
class Scene;
class SceneObject;
class Transform;

// A part of a scene object, owned by it. Hears its creation (the first time its
// object is active), enable, disable and destroy. The template helpers are
// defined in SceneObject.h.
class Component : public Object {
public:
    ~Component() override = default;

    [[nodiscard]] SceneObject& GetObject() const { return *owner; }
    [[nodiscard]] Transform& GetTransform() const;
    [[nodiscard]] Scene& GetScene() const;
    [[nodiscard]] Ref<SceneObject> ObjectRef() const;

    template <class T>
    [[nodiscard]] Ref<T> GetComponent() const;
    template <class T>
    [[nodiscard]] Ref<T> GetComponentInParent() const;
    template <class T>
    [[nodiscard]] Ref<T> GetComponentInChildren(bool includeInactive = false) const;
    // A Ref to this component.
    template <class T>
    [[nodiscard]] Ref<T> SelfRef();

    // A component that can be switched off (behaviours, colliders, renderers).
    [[nodiscard]] bool IsEnabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled, on an object active in its hierarchy, created and not destroyed.
    [[nodiscard]] bool IsActiveAndEnabled() const;

    // This component as a behaviour, or null: asked for every component on
    // both sides of every touching pair each step, where a dynamic_cast costs.
    [[nodiscard]] virtual Behaviour* AsBehaviour() { return nullptr; }

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class Scene;

    SceneObject* owner = nullptr;
    bool enabled = true;
    bool created = false;
    bool enableCalled = false;
};

}  // namespace inkloop::platform
