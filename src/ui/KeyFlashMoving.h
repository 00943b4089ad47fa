#pragma once

#include "platform/content/FieldSet.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace inkloop {

// Slides its object in a straight line, at constant speed, from where it stands
// to a fixed local point, then jumps back and slides again for as long as it
// exists: the shine that sweeps across a key picture.
class KeyFlashMoving final : public platform::Behaviour {
public:
    static constexpr platform::Vec2 SLIDE_TO{3.09f, -3.13f};
    static constexpr float SLIDE_SECONDS = 1.5f;

    static void DeclareFields(platform::FieldSet<KeyFlashMoving>&) {}

protected:
    void OnStart() override;
};

}  // namespace inkloop
