#include "win32/instance.h"

// Before the other system headers, which need it.
#include "io/windows.h"
// Then:
#include <sddl.h>

#include <string>
#include <vector>

#include "text/utf16.h"
#include "window/texts.h"

namespace kwotomat::win32 {

namespace {

constexpr const wchar_t* kNamePrefix = L"pl.kwotomat.Kwotomat";

// One piece of the process token's information, or an empty buffer.
std::vector<BYTE> TokenInformation(TOKEN_INFORMATION_CLASS kind) {
  std::vector<BYTE> data;
  HANDLE token = nullptr;
  if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token) == 0) return data;
  DWORD size = 0;
  ::GetTokenInformation(token, kind, nullptr, 0, &size);
  data.resize(size);
  if (size == 0 || ::GetTokenInformation(token, kind, data.data(), size, &size) == 0) {
    data.clear();
  }
  ::CloseHandle(token);
  return data;
}

}  // namespace

unsigned PresentMessage() {
  static const UINT message = ::RegisterWindowMessageW(L"pl.kwotomat.Kwotomat.Present");
  return message;
}

bool SingleInstance::EnterPrivateNamespace() {
  const std::vector<BYTE> user = TokenInformation(TokenUser);
  const std::vector<BYTE> label = TokenInformation(TokenIntegrityLevel);
  if (user.empty() || label.empty()) return false;
  PSID user_sid = reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid;
  PSID label_sid = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(label.data())->Label.Sid;
  DWORD session = 0;
  ::ProcessIdToSessionId(::GetCurrentProcessId(), &session);
  // Wine gives no boundary descriptor (and has no function to fill one): checked first.
  const std::wstring boundary_name = std::wstring(kNamePrefix) + L"." + std::to_wstring(session);
  boundary_ = ::CreateBoundaryDescriptorW(boundary_name.c_str(), 0);
  if (boundary_ == nullptr) return false;
  if (::AddSIDToBoundaryDescriptor(&boundary_, user_sid) == 0 ||
      ::AddIntegrityLabelToBoundaryDescriptor(&boundary_, label_sid) == 0) {
    return false;
  }
  // Only the user may open the namespace: "D:P" protects the list from inheritance.
  LPWSTR user_text = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::ConvertSidToStringSidW(user_sid, &user_text) != 0) {
    const std::wstring sddl = L"D:P(A;;GA;;;" + std::wstring(user_text) + L")";
    ::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                           &descriptor, nullptr);
    ::LocalFree(user_text);
  }
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  // A namespace that another start closes between our create and our open is made again.
  constexpr int kAttempts = 3;
  for (int i = 0; i < kAttempts && namespace_ == nullptr; ++i) {
    namespace_ = ::CreatePrivateNamespaceW(descriptor != nullptr ? &attributes : nullptr, boundary_,
                                           kNamePrefix);
    if (namespace_ == nullptr && ::GetLastError() == ERROR_ALREADY_EXISTS) {
      namespace_ = ::OpenPrivateNamespaceW(boundary_, kNamePrefix);
    }
  }
  ::LocalFree(descriptor);
  return namespace_ != nullptr;
}

SingleInstance::SingleInstance() {
  if (EnterPrivateNamespace()) {
    name_ = std::wstring(kNamePrefix) + L"\\Running";
  } else {
    // The user's name keeps two users of one session (run as another user) apart.
    name_ = L"Local\\" + std::wstring(kNamePrefix) + L".";
    wchar_t user[257];
    DWORD size = static_cast<DWORD>(std::size(user));
    if (::GetUserNameW(user, &size) != 0 && size > 0) name_.append(user, size - 1);
  }
  mutex_ = ::CreateMutexW(nullptr, FALSE, name_.c_str());
  const DWORD error = ::GetLastError();
  if (mutex_ != nullptr) {
    claim_ = error == ERROR_ALREADY_EXISTS ? Claim::kFound : Claim::kFirst;
    return;
  }
  error_ = error;
  // Said of a name that an event or another kind of object holds, and of a mutex whose
  // maker lets no one else open it.
  claim_ = error == ERROR_INVALID_HANDLE || error == ERROR_ACCESS_DENIED ? Claim::kTaken
                                                                         : Claim::kFailed;
}

SingleInstance::~SingleInstance() {
  if (mutex_ != nullptr) ::CloseHandle(mutex_);
  if (namespace_ != nullptr) ::ClosePrivateNamespace(namespace_, 0);
  if (boundary_ != nullptr) ::DeleteBoundaryDescriptor(boundary_);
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

std::string UnguardedStartText(SingleInstance::Claim claim, std::string_view name,
                               unsigned long error) {
  std::string text;
  switch (claim) {
    case SingleInstance::Claim::kFirst:
    case SingleInstance::Claim::kFound:
      text = texts::kGuardWithoutWindow;
      break;
    case SingleInstance::Claim::kTaken:
      text = texts::kGuardTaken;
      break;
    case SingleInstance::Claim::kFailed:
      text = texts::kGuardFailed;
      text += " (";
      text += texts::kSystemErrorCode;
      text += ' ';
      text += std::to_string(error);
      text += "):";
      break;
  }
  text += "\n„";
  text += name;
  text += "”\n\n";
  text += texts::kUnguardedStartAdvice;
  return text;
}

}  // namespace kwotomat::win32
