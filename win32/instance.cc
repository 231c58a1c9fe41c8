#include "win32/instance.h"

#include <string>

#include "io/windows.h"

namespace kwotomat::win32 {

unsigned PresentMessage() {
  static const UINT message = ::RegisterWindowMessageW(L"pl.kwotomat.Kwotomat.Present");
  return message;
}

SingleInstance::SingleInstance() {
  // "Local\" is the session's own name space; the user's name keeps two users of one
  // session (run as another user) apart.
  std::wstring name = L"Local\\pl.kwotomat.Kwotomat.";
  wchar_t user[257];
  DWORD size = static_cast<DWORD>(std::size(user));
  if (::GetUserNameW(user, &size) != 0 && size > 0) name.append(user, size - 1);
  mutex_ = ::CreateMutexW(nullptr, FALSE, name.c_str());
  first_ = mutex_ == nullptr || ::GetLastError() != ERROR_ALREADY_EXISTS;
}

SingleInstance::~SingleInstance() {
  if (mutex_ != nullptr) ::CloseHandle(mutex_);
}

bool PresentRunning(int wait_ms) {
  constexpr DWORD kPollMs = 50;
  const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(wait_ms);
  for (;;) {
    if (HWND window = ::FindWindowW(kMainWindowClass, nullptr)) {
      DWORD process = 0;
      ::GetWindowThreadProcessId(window, &process);
      // The start the user just made may give the foreground away; the running program
      // could not take it by itself.
      ::AllowSetForegroundWindow(process);
      return ::PostMessageW(window, PresentMessage(), 0, 0) != 0;
    }
    if (::GetTickCount64() >= deadline) return false;
    ::Sleep(kPollMs);
  }
}

}  // namespace kwotomat::win32
