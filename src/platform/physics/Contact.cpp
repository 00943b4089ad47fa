/*
 * Both accessors read through `otherCollider`, so it must refer to a collider when they are
 * called.
 */
#include "platform/physics/Contact.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

namespace inkloop::platform {

Collider& Contact::OtherCollider() const { return *otherCollider; }

SceneObject& Contact::OtherObject() const { return otherCollider->GetObject(); }

}  // namespace inkloop::platform
