#include "win32/autostart.h"

#include <string>
#include <system_error>

#include "io/windows.h"
#include "text/utf16.h"

namespace kwotomat::win32 {

namespace {

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kValueName = L"Kwotomat";

[[noreturn]] void Fail(LSTATUS status) {
  throw std::system_error(static_cast<int>(status), std::system_category(),
                          "HKEY_CURRENT_USER\\" + Utf8FromWide(kRunKey));
}

// The command the Run key holds: this program, quoted for the blanks of its folder, with
// its settings in the user's folder, since a program started at login starts in no folder
// of the user's choosing.
std::wstring Command() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) Fail(static_cast<LSTATUS>(::GetLastError()));
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return L"\"" + path + L"\" --user-config";
}

}  // namespace

bool StartsAtLogin() {
  DWORD type = 0;
  const LSTATUS status =
      ::RegGetValueW(HKEY_CURRENT_USER, kRunKey, kValueName,
                     RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, &type, nullptr, nullptr);
  return status == ERROR_SUCCESS;
}

void SetStartsAtLogin(bool on) {
  HKEY key = nullptr;
  LSTATUS status = ::RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0,
                                     KEY_SET_VALUE | KEY_QUERY_VALUE, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) Fail(status);
  if (on) {
    const std::wstring command = Command();
    status =
        ::RegSetValueExW(key, kValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                         static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
  } else {
    status = ::RegDeleteValueW(key, kValueName);
    if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
  }
  ::RegCloseKey(key);
  if (status != ERROR_SUCCESS) Fail(status);
}

}  // namespace kwotomat::win32
