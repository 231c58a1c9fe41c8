// Program entry on Windows: the command line, one running program per user and session
// (or a word on why this start runs unguarded), then the main window, the about window,
// and the message loop.

// Before the other system headers, which need it.
#include "io/windows.h"
// Then:
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>
#include <string_view>
#include <vector>

#include "text/utf16.h"
#include "win32/UForm.h"
#include "win32/Uabout.h"
#include "win32/instance.h"
#include "window/command_line.h"
#include "window/texts.h"

namespace {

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
  ::MessageBoxW(nullptr, Wide(text).c_str(), Wide(kwotomat::texts::kMessageTitle).c_str(),
                MB_OK | icon);
}

// Makes `folder` the current one, so that the settings file is the one kept there; says
// so in a message box where it cannot.
bool EnterSettingsFolder(const std::wstring& folder) {
  if (!folder.empty() && ::SetCurrentDirectoryW(folder.c_str()) != 0) return true;
  const std::wstring text = Wide(kwotomat::texts::kCannotEnterSettingsFolder) + L"\n" + folder;
  ::MessageBoxW(nullptr, text.c_str(), Wide(kwotomat::texts::kMessageTitle).c_str(),
                MB_OK | MB_ICONERROR);
  return false;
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
  if (!folder.empty()) ::CreateDirectoryW(folder.c_str(), nullptr);
  return EnterSettingsFolder(folder);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*command_line*/,
                    int show_command) {
  int count = 0;
  LPWSTR* arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(kwotomat::Utf8FromWide(arguments[i]));
  ::LocalFree(arguments);
  const kwotomat::CommandLine command = kwotomat::ParseCommandLine(args);
  switch (command.action) {
    case kwotomat::CommandLine::Action::kTell:
      Tell(command.text, MB_ICONINFORMATION);
      return command.exit_code;
    case kwotomat::CommandLine::Action::kRefuse:
      Tell(command.text, MB_ICONERROR);
      return command.exit_code;
    case kwotomat::CommandLine::Action::kRun:
      break;
  }

  using Claim = kwotomat::win32::SingleInstance::Claim;
  const kwotomat::win32::SingleInstance instance;
  if (instance.claim() == Claim::kFound && kwotomat::win32::PresentRunning(kwotomat::kShowWaitMs)) {
    return kwotomat::kExitSuccess;
  }
  // A name held without a window (a hung program, or another one squatting the name) would
  // otherwise keep every start from running. The name found stays held by this program, so
  // that later starts find its window.
  if (instance.claim() != Claim::kFirst) {
    const std::wstring text = Wide(kwotomat::win32::UnguardedStartText(
        instance.claim(), kwotomat::Utf8FromWide(instance.name()), instance.error()));
    ::MessageBoxW(nullptr, text.c_str(), Wide(kwotomat::texts::kMessageTitle).c_str(),
                  MB_OK | MB_ICONWARNING);
  }
  if (command.user_config && !EnterUserConfigFolder()) return kwotomat::kExitFailure;
  if (!command.config_dir.empty() && !EnterSettingsFolder(Wide(command.config_dir))) {
    return kwotomat::kExitFailure;
  }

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
