// The portable window code's timers on Qt's event loop.
#pragma once

#include "window/timer.h"

namespace kwotomat {

// Timers of the calling thread's event loop.
[[nodiscard]] TimerFactory QtTimers();

}  // namespace kwotomat
