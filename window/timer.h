// A timer of the window toolkit's event loop, as the portable window code sees it: the
// toolkit's view makes one for each job and calls the job back from its loop, never while
// another handler runs.
#pragma once

#include <functional>
#include <memory>

namespace kwotomat {

class Timer {
 public:
  virtual ~Timer() = default;
  // Fires once, `delay_ms` from now; a timer already running starts over.
  virtual void Start(int delay_ms) = 0;
  // Fires no more until started again.
  virtual void Stop() = 0;
  [[nodiscard]] virtual bool Active() const = 0;
};

// Makes a stopped timer that calls `fire` when it runs out.
using TimerFactory = std::function<std::unique_ptr<Timer>(std::function<void()> fire)>;

}  // namespace kwotomat
