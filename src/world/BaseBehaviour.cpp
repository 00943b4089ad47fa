#include "world/BaseBehaviour.h"

#include "platform/core/SceneObject.h"
#include "platform/timectl/LocalClock.h"
#include "platform/timectl/TimedBody.h"

namespace inkloop {

const BaseBehaviour::TimeControl& BaseBehaviour::time() {
    // Looked up on first use: templates add every component before any hook runs.
    if (timeControl.clock.IsNull()) {
        timeControl.clock = GetComponent<platform::LocalClock>();
    }
    if (timeControl.body.IsNull()) {
        timeControl.body = GetComponent<platform::TimedBody>();
    }
    return timeControl;
}

void BaseBehaviour::OnDestroy() {
    timeControl = {};
}

}  // namespace inkloop
