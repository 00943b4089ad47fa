#include "world/LineBody.h"

#include "game/Constants.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "world/DotLine.h"
#include "world/Helper.h"

namespace inkloop {

void LineBody::OnStart() {
    if (platform::SceneObject* parent = GetObject().Parent()) {
        parentLine = parent->GetComponent<DotLine>();
    }
}

void LineBody::OnDestroy() { parentLine.Reset(); }

platform::Ref<DotLine> LineBody::LineOfBody(platform::Collider& other) {
    platform::SceneObject& object = other.GetObject();
    if (!object.CompareTag(Constants::LINE_BODY) || object.Parent() == nullptr) {
        return {};
    }
    return object.Parent()->GetComponent<DotLine>();
}

void LineBody::OnTriggerEnter(platform::Collider& other) {
    auto line = LineOfBody(other);
    if (line && parentLine) {
        parentLine->AddIntersectLine(line);
    }
}

void LineBody::OnTriggerLeave(platform::Collider& other) {
    auto line = LineOfBody(other);
    if (line.IsNull() || !parentLine) {
        return;
    }
    // A line that sank wholly into the other's loop no longer touches its band,
    // yet still overlaps it: it keeps the other registered.
    const platform::Vec2 center = parentLine->LineCenter().XY();
    if (Helper::IsPointInPolygon(line->GetAllDotPosition(), center)) {
        return;
    }
    parentLine->RemoveIntersectLine(line);
}

}  // namespace inkloop
