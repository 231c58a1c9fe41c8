/*
 * Wraps a single-shot QTimer as the window code's Timer; the factory makes one around each
 * callback it is given.
 */
#include "qt/timers.h"

#include <QTimer>
#include <utility>

namespace kwotomat {

namespace {

class QtTimer : public Timer {
 public:
  explicit QtTimer(std::function<void()> fire) {
    timer_.setSingleShot(true);
    // With the timer as context object, the callback runs in the timer's thread.
    QObject::connect(&timer_, &QTimer::timeout, &timer_, std::move(fire));
  }
  void Start(int delay_ms) override { timer_.start(delay_ms); }
  void Stop() override { timer_.stop(); }
  [[nodiscard]] bool Active() const override { return timer_.isActive(); }

 private:
  QTimer timer_;
};

}  // namespace

TimerFactory QtTimers() {
  return [](std::function<void()> fire) -> std::unique_ptr<Timer> {
    return std::make_unique<QtTimer>(std::move(fire));
  };
}

}  // namespace kwotomat
