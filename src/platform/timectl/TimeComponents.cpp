/*
 * Registers the two component types under fixed names; templates refer to those strings, so
 * changing one breaks existing templates.
 */
#include "platform/timectl/TimeComponents.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/timectl/LocalClock.h"
#include "platform/timectl/TimedBody.h"

namespace inkloop::platform {

void RegisterTimeComponents() {
    ComponentRegistry::Register<LocalClock>("LocalClock");
    ComponentRegistry::Register<TimedBody>("TimedBody");
}

}  // namespace inkloop::platform
