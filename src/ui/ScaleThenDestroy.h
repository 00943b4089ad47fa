#pragma once

#include "platform/core/Behaviour.h"

namespace inkloop {

// Makes its object pop with a springy punch, shrink to nothing and go: the
// final target's farewell when the bird reaches it. Attached by code; runs
// once, 1.2 s in all, from the object's first frame after it was attached.
class ScaleThenDestroy final : public platform::Behaviour {
public:
    static constexpr float PUNCH_SECONDS = 1.0f;
    static constexpr float SHRINK_SECONDS = 0.2f;
    // The punch grows with the object's own scale.
    static constexpr float PUNCH_FACTOR = 1.15f;

    void OnScaleCompleted();
    void OnDestroyTarget();

protected:
    void OnStart() override;

private:
    void doScale();

    float scaleTo = 0.0f;
};

}  // namespace inkloop
