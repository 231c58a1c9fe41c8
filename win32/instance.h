// One running program per user and session: the first start holds a named mutex; a later
// start finds the first one's window, brings it to the front and ends.
//
// Where the system has private namespaces (Windows), the mutex is in one whose boundary
// holds the user's SID and the process's integrity label and whose name holds the session:
// Windows lets only a process whose token has that SID, at that integrity or above, create
// or open it, so no other user, no other session and no lower-integrity process can take
// the name. Elsewhere (wine has no private namespaces) it is in the session's own
// "Local\" namespace, which other sessions do not see but any process of the session can
// take. Either way a process of the same user can hold the name without being this program:
// a later start that finds no window says so and runs all the same.
#pragma once

#include <string>
#include <string_view>

namespace kwotomat::win32 {

// The main window's class, by which a later start finds it.
inline constexpr const wchar_t* kMainWindowClass = L"KwotomatMainWindow";

// The message a later start posts to the running program's main window: show yourself.
[[nodiscard]] unsigned PresentMessage();

class SingleInstance {
 public:
  enum class Claim {
    kFirst,   // this is the one running program: it holds the name
    kFound,   // the name was there: another start, or whatever holds it, was first
    kTaken,   // an object this start may not open as a mutex holds the name: no guard
    kFailed,  // no mutex could be made for another reason (see error()): no guard
  };

  SingleInstance();
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  [[nodiscard]] Claim claim() const { return claim_; }
  // The system's error code of kTaken and kFailed.
  [[nodiscard]] unsigned long error() const { return error_; }
  // The mutex's full name, to name it in a message.
  [[nodiscard]] const std::wstring& name() const { return name_; }
  // Whether the name is in the user's private namespace rather than the session's.
  [[nodiscard]] bool in_private_namespace() const { return namespace_ != nullptr; }

 private:
  // Opens the user's private namespace, made when missing; false where there is none.
  bool EnterPrivateNamespace();

  void* boundary_ = nullptr;
  void* namespace_ = nullptr;
  void* mutex_ = nullptr;
  std::wstring name_;
  Claim claim_ = Claim::kFailed;
  unsigned long error_ = 0;
};

// Asks the running program to bring its window to the front, restored if it is minimised;
// false when no window of it appears within `wait_ms` (it may still be starting).
[[nodiscard]] bool PresentRunning(int wait_ms);

// What a start whose guard is `claim` (kFound after PresentRunning failed, kTaken or
// kFailed with the system's `error`) says before it runs unguarded, in Polish, naming the
// guard `name`.
[[nodiscard]] std::string UnguardedStartText(SingleInstance::Claim claim, std::string_view name,
                                             unsigned long error);

}  // namespace kwotomat::win32
