/*
 * Ties the names that templates use to their component types in the registry. The strings are part
 * of the content format: renaming one breaks the templates that use it.
 */
#include "platform/physics/PhysicsComponents.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/PolygonCollider.h"
#include "platform/physics/RigidBody.h"

namespace inkloop::platform {

void RegisterPhysicsComponents() {
    ComponentRegistry::Register<RigidBody>("RigidBody");
    ComponentRegistry::Register<CircleCollider>("CircleCollider");
    ComponentRegistry::Register<BoxCollider>("BoxCollider");
    ComponentRegistry::Register<PolygonCollider>("PolygonCollider");
}

}  // namespace inkloop::platform
