#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace inkloop::platform {
class LocalClock;
class TimedBody;
}  // namespace inkloop::platform

namespace inkloop {

// A behaviour that runs in its object's own time: `time` is the per-object
// time control on the same object, its local clock and its time-controlled
// rigid body. Either part is a null Ref when the object has none.
class BaseBehaviour : public platform::Behaviour {
public:
    struct TimeControl {
        platform::Ref<platform::LocalClock> clock;
        platform::Ref<platform::TimedBody> body;
    };

    [[nodiscard]] const TimeControl& time();

protected:
    void OnDestroy() override;

private:
    TimeControl timeControl;
};

}  // namespace inkloop
