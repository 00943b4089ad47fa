/*
 * Reaches the transform and scene through the owning object, and turns changes of the enabled flag
 * into scene callbacks.
 */
#include "platform/core/Component.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace inkloop::platform {

Transform& Component::GetTransform() const { return owner->GetTransform(); }

Scene& Component::GetScene() const { return owner->GetScene(); }

Ref<SceneObject> Component::ObjectRef() const { return owner->SelfRef(); }

void Component::SetEnabled(bool value) {
    if (enabled == value) {
        return;
    }
    enabled = value;
    // The new flag is kept, but no hook is called while the object is dormant or inactive.
    if (IsDestroyed() || owner->IsDormant() || !owner->ActiveInHierarchy()) {
        return;
    }
    if (value) {
        owner->GetScene().CallCreateAndEnable(*this);
    } else {
        owner->GetScene().CallDisable(*this);
    }
}

bool Component::IsActiveAndEnabled() const { return enabled && enableCalled && !IsDestroyed(); }

}  // namespace inkloop::platform
