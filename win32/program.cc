// Program entry on Windows: the command line, one running program per user and session,
// then the main window, the about window, and the message loop.
// Before the other system headers, which need it.
#include "io/windows.h"
// Then:
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>
#include <string_view>
#include <vector>

#include "kwotomat/version.h"
#include "text/utf16.h"
#include "win32/UForm.h"
#include "win32/Uabout.h"
#include "win32/instance.h"

namespace {

constexpr std::string_view kHelp =
    "Użycie: kwotomat [--user-config]\r\n"
    "Okno, które zapisuje kwotę pieniędzy słownie, po polsku, i kopiuje ją do schowka.\r\n"
    "\r\n"
    "Ustawienia okna są w pliku kwotomat.ini w katalogu, w którym program uruchomiono.\r\n"
    "\r\n"
    "Opcje:\r\n"
    "  --user-config  najpierw przechodzi do katalogu ustawień użytkownika,\r\n"
    "                 %LOCALAPPDATA%\\kwotomat, i tworzy go, jeśli go brak\r\n"
    "  -h, --help     wyświetla tę pomoc i kończy\r\n"
    "  --version      wyświetla wersję i kończy\r\n"
    "\r\n"
    "Program działa w jednym egzemplarzu na użytkownika: ponowne uruchomienie\r\n"
    "pokazuje okno, które już jest otwarte.\r\n";

// A second start waits this long for the running program's window.
constexpr int kShowWaitMs = 1500;
constexpr int kExitUsage = 2;

std::wstring Wide(std::string_view text) { return kwotomat::WideFromUtf8(text); }

// Tells `text`: on standard output where the program was started with one (a console, a
// pipe), else in a message box, since a window program has no console of its own.
void Tell(std::string_view text, UINT icon) {
  const HANDLE out = ::GetStdHandle(icon == MB_ICONERROR ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  DWORD written = 0;
  if (out != nullptr && out != INVALID_HANDLE_VALUE &&
      ::WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0) {
    return;
  }
  ::MessageBoxW(nullptr, Wide(text).c_str(), L"Kwotomat", MB_OK | icon);
}

// The folder %LOCALAPPDATA%\kwotomat, made if missing, becomes the current one, so that the
// settings file is the user's own wherever the program was started.
bool EnterUserConfigFolder() {
  PWSTR base = nullptr;
  std::wstring folder;
  if (::SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &base) == S_OK) {
    folder = std::wstring(base) + L"\\kwotomat";
  }
  ::CoTaskMemFree(base);
  if (!folder.empty() &&
      (::CreateDirectoryW(folder.c_str(), nullptr) != 0 ||
       ::GetLastError() == ERROR_ALREADY_EXISTS) &&
      ::SetCurrentDirectoryW(folder.c_str()) != 0) {
    return true;
  }
  const std::wstring text = L"Nie można otworzyć katalogu ustawień\n" + folder;
  ::MessageBoxW(nullptr, text.c_str(), L"Kwotomat", MB_OK | MB_ICONERROR);
  return false;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*command_line*/,
                    int show_command) {
  int count = 0;
  LPWSTR* arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  bool user_config = false;
  for (int i = 1; i < count; ++i) {
    const std::wstring_view arg = arguments[i];
    if (arg == L"-h" || arg == L"--help") {
      Tell(kHelp, MB_ICONINFORMATION);
      return 0;
    }
    if (arg == L"--version") {
      Tell("kwotomat " + std::string(kwotomat::kVersion) + "\r\n", MB_ICONINFORMATION);
      return 0;
    }
    if (arg == L"--user-config") {
      user_config = true;
    } else {
      Tell("kwotomat: nieznana opcja „" + kwotomat::Utf8FromWide(arg) +
               "”; kwotomat --help pokazuje opcje\r\n",
           MB_ICONERROR);
      return kExitUsage;
    }
  }
  ::LocalFree(arguments);

  const kwotomat::win32::SingleInstance instance;
  if (!instance.first()) return kwotomat::win32::PresentRunning(kShowWaitMs) ? 0 : 1;
  if (user_config && !EnterUserConfigFolder()) return 1;

  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES;
  ::InitCommonControlsEx(&controls);

  kwotomat::win32::TfrmForm1 frmForm1;
  kwotomat::win32::TfrmAbout frmAbout(frmForm1.handle());
  frmForm1.SetAboutWindow(&frmAbout);
  frmForm1.Show(show_command);

  MSG message{};
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (frmForm1.HandleDialogMessage(&message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
