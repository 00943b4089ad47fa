/*
 * On contact, checks the other object's tag and has the scene destroy it on a match; other objects
 * stay untouched.
 */
#include "world/BoundCollider.h"

#include "game/Constants.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Contact.h"

namespace inkloop {

void BoundCollider::OnContactBegin(const platform::Contact& contact) {
    platform::SceneObject& other = contact.OtherObject();
    if (other.CompareTag(Constants::OBSTACLE_DYNAMIC)) {
        GetScene().Destroy(other);
    }
}

}  // namespace inkloop
