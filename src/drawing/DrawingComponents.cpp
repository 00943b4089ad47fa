/*
 * One call ties the drawing's component classes to the names by which templates ask for them.
 */
#include "drawing/DrawingComponents.h"

#include "drawing/DotLineFactory.h"
#include "drawing/DrawingLine.h"
#include "platform/content/ComponentRegistry.h"
#include "ui/KeyFlashMoving.h"
#include "ui/MagnifyGlass.h"

namespace inkloop {

void DrawingComponents::Register() {
    using platform::ComponentRegistry;
    ComponentRegistry::Register<DotLineFactory>("DotLineFactory");
    // The listed parts are the three that DrawingLine::OnCreate asserts are present.
    ComponentRegistry::Register<DrawingLine>("DrawingLine", {"RigidBody", "PolygonCollider", "LineRenderer"});
    ComponentRegistry::Register<KeyFlashMoving>("KeyFlashMoving");
    ComponentRegistry::Register<MagnifyGlass>("MagnifyGlass");
}

}  // namespace inkloop
