#include "win32/timers.h"

#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "io/windows.h"

namespace kwotomat::win32 {

namespace {

class ThreadTimer;

// The running timers by the system's id: a thread timer's callback gets only the id.
std::map<UINT_PTR, ThreadTimer*>& Running() {
  static std::map<UINT_PTR, ThreadTimer*> running;
  return running;
}

class ThreadTimer final : public Timer {
 public:
  explicit ThreadTimer(std::function<void()> fire) : fire_(std::move(fire)) {}
  ~ThreadTimer() override { Stop(); }
  ThreadTimer(const ThreadTimer&) = delete;
  ThreadTimer& operator=(const ThreadTimer&) = delete;

  void Start(int delay_ms) override {
    // SetTimer with the id of a running thread timer restarts that one.
    const UINT_PTR id = ::SetTimer(nullptr, id_, static_cast<UINT>(delay_ms < 1 ? 1 : delay_ms),
                                   &ThreadTimer::Fired);
    if (id == 0) return;
    if (id_ != id) {
      if (id_ != 0) Running().erase(id_);
      id_ = id;
    }
    Running()[id_] = this;
  }

  void Stop() override {
    if (id_ == 0) return;
    ::KillTimer(nullptr, id_);
    Running().erase(id_);
    id_ = 0;
  }

  [[nodiscard]] bool Active() const override { return id_ != 0; }

 private:
  static void CALLBACK Fired(HWND /*window*/, UINT /*message*/, UINT_PTR id, DWORD /*time*/) {
    const auto found = Running().find(id);
    if (found == Running().end()) {
      ::KillTimer(nullptr, id);
      return;
    }
    ThreadTimer* timer = found->second;
    // Once: stopped before its job runs, which may start it again or destroy it.
    timer->Stop();
    timer->fire_();
  }

  std::function<void()> fire_;
  UINT_PTR id_ = 0;
};

}  // namespace

TimerFactory Timers() {
  return [](std::function<void()> fire) -> std::unique_ptr<Timer> {
    return std::make_unique<ThreadTimer>(std::move(fire));
  };
}

}  // namespace kwotomat::win32
