#pragma once

#include "platform/content/FieldSet.h"
#include "platform/core/Behaviour.h"

namespace inkloop {

// The frame-rate read-out of the test panel, in the top right corner of the
// screen: the frame time smoothed over about ten frames, in milliseconds and
// frames a second. The test switch turns it on and off.
class FPSDisplay final : public platform::Behaviour {
public:
    // Whether the read-out shows from the start (set in the scene).
    bool enabledAtStart = false;

    [[nodiscard]] float DeltaTime() const { return deltaTime; }
    // "16.7 ms (60 fps)".
    [[nodiscard]] static std::string Format(float deltaTime);

    static void DeclareFields(platform::FieldSet<FPSDisplay>& fields);

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnLateFrame() override;

private:
    float deltaTime = 0.0f;
};

}  // namespace inkloop
