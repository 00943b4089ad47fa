/*
 * Gives the world's component classes the text names by which the platform's registry knows them.
 * Register has to run before one of them is looked up by name, and a lookup must use exactly the
 * name given here.
 */
#include "world/WorldComponents.h"

#include "platform/content/ComponentRegistry.h"
#include "world/BoundCollider.h"
#include "world/DotLine.h"
#include "world/DrawBounds.h"
#include "world/DynamicObject.h"
#include "world/LineBody.h"
#include "world/MovingPlatform.h"

namespace inkloop {

void WorldComponents::Register() {
    using platform::ComponentRegistry;
    ComponentRegistry::Register<DotLine>("DotLine", {"RigidBody", "PolygonCollider"});
    ComponentRegistry::Register<LineBody>("LineBody");
    ComponentRegistry::Register<DynamicObject>("DynamicObject");
    ComponentRegistry::Register<MovingPlatform>("MovingPlatform");
    ComponentRegistry::Register<BoundCollider>("BoundCollider");
    ComponentRegistry::Register<DrawBounds>("DrawBounds");
}

}  // namespace inkloop
