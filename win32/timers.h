// Timers of the Win32 message loop for the portable window code: each fires from the
// thread's loop (and from the loop of any modal box shown meanwhile), never inside another
// handler.
#pragma once

#include "window/timer.h"

namespace kwotomat::win32 {

// Makes timers of the calling thread's message loop.
[[nodiscard]] TimerFactory Timers();

}  // namespace kwotomat::win32
