#pragma once

namespace inkloop::platform {

// Makes "LocalClock" and "TimedBody" available to templates.
void RegisterTimeComponents();

}  // namespace inkloop::platform
