#pragma once

#include "platform/content/FieldSet.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace inkloop::platform {
class Collider;
class RigidBody;
class Transform;
}  // namespace inkloop::platform

namespace inkloop {

// A loose body: tells when it has come to rest (read by the lose watch) and
// rides moving platforms by becoming a child of the platform it lands on,
// once it moves by itself (its clock runs and its body is dynamic).
class DynamicObject final : public platform::Behaviour {
public:
    bool checkStop = false;  // run the rest detection; set on the template
    bool isStopped = false;
    bool isLastStopped = false;
    platform::Vec3 lastPos;
    bool isPosStopped = false;
    platform::Ref<platform::Transform> envParent;
    int platformLayer = -1;
    platform::Ref<platform::Collider> collider2D;
    float c2dOffsetY = 0.0f;
    platform::Ref<platform::RigidBody> r2d;

    static void DeclareFields(platform::FieldSet<DynamicObject>& fields);

    platform::Routine CheckIfStopped();

protected:
    void OnStart() override;
    void OnDestroy() override;
    void OnContactBegin(const platform::Contact& contact) override;
    void OnContactPersist(const platform::Contact& contact) override;
    void OnContactEnd(const platform::Contact& contact) override;

private:
    // Whether the body moves by itself: its clock runs and it is dynamic.
    [[nodiscard]] bool RunsOnItsOwn() const;
    void RideIfOnPlatform(const platform::Contact& contact);
};

}  // namespace inkloop
