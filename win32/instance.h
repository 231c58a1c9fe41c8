// One running program per user and session: the first start holds a named mutex; a later
// start finds the first one's window, brings it to the front and ends.
#pragma once

namespace kwotomat::win32 {

// The main window's class, by which a later start finds it.
inline constexpr const wchar_t* kMainWindowClass = L"KwotomatMainWindow";

// The message a later start posts to the running program's main window: show yourself.
[[nodiscard]] unsigned PresentMessage();

class SingleInstance {
 public:
  SingleInstance();
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when this is the only running program of the user in this session (or the mutex
  // cannot be made at all, when it runs unguarded rather than not at all).
  [[nodiscard]] bool first() const { return first_; }

 private:
  void* mutex_ = nullptr;
  bool first_ = true;
};

// Asks the running program to bring its window to the front, restored if it is minimised;
// false when no window of it appears within `wait_ms` (it may still be starting).
[[nodiscard]] bool PresentRunning(int wait_ms);

}  // namespace kwotomat::win32
