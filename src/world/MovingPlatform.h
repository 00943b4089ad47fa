#pragma once

#include <cstdint>

#include "platform/content/FieldSet.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"

namespace inkloop {

// Axis a moving platform shuttles along, in its root's own rotated frame.
enum class MovingDirection : std::int32_t {
    HORIZONTAL = 0,
    VERTICAL = 1,
};

// On the child "Body" of a platform root: after a short pause moves the root
// along one axis and reverses at stoppers (colliders on layer "MovingCollider").
// Lines overlapping on the platform slow it; their reset restores its speed.
class MovingPlatform final : public platform::Behaviour {
public:
    float speed = 1.0f;  // units per second; negative starts it the other way
    MovingDirection direction = MovingDirection::HORIZONTAL;
    int colliderLayer = -1;
    float originSpeed = 0.0f;  // current signed speed along the axis
    bool beginMove = false;

    static void DeclareFields(platform::FieldSet<MovingPlatform>& fields);

    platform::Routine DoMoving();
    // Halves the current speed; every call halves it again.
    void SlowDown();
    // Back to the full `speed` in the current direction of travel.
    void ResetSpeed();

protected:
    void OnStart() override;
    void OnFrame() override;
    void OnContactBegin(const platform::Contact& contact) override;
};

}  // namespace inkloop
