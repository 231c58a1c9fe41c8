#include "win32/autostart.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>

#include "io/windows.h"
#include "settings/settings.h"
#include "text/utf16.h"
#include "window/command_line.h"

namespace kwotomat::win32 {

namespace {

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kValueName = L"Kwotomat";

[[noreturn]] void Fail(LSTATUS status) {
  throw std::system_error(static_cast<int>(status), std::system_category(),
                          "HKEY_CURRENT_USER\\" + Utf8FromWide(kRunKey));
}

// This program's full path.
std::wstring ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) Fail(static_cast<LSTATUS>(::GetLastError()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// One argument after the program's name, by the rules CommandLineToArgvW reads: quoted
// where a blank or a quote is in it, with the backslashes before a quote (the closing one
// included) doubled and the quotes in it escaped.
std::wstring QuoteArgument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    return argument;
  }
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  out += L'"';
  return out;
}

}  // namespace

std::wstring RunCommand(const std::wstring& program, const std::wstring& settings_folder) {
  // The program's name is read up to the next quote, with no escapes; a Windows path
  // holds no quote.
  return L"\"" + program + L"\" " + QuoteArgument(WideFromUtf8(kConfigDirOption) + settings_folder);
}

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
    // A start at login is in no folder of the user's choosing: the folder is named.
    const std::wstring command = RunCommand(
        ProgramPath(), std::filesystem::path(WideFromUtf8(DefaultSettingsPath())).parent_path());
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
