// The Windows window with its real controls, driven in process as the system drives it:
// its places and texts, the keys that move and press, and the handlers each control runs.
// The clipboard is a fake, so that no other program's copy can disturb a case.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "io/windows.h"
// Then:
#include <shellapi.h>

#include "tests/window/fakes.h"
#include "text/utf16.h"
#include "win32/UForm.h"
#include "win32/Uabout.h"
#include "win32/autostart.h"
#include "win32/controls.h"
#include "window/layout.h"

namespace kwotomat {
namespace layout {

std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << r.left << "," << r.top << " " << r.width << "x" << r.height;
}

}  // namespace layout

namespace win32 {
namespace {

using test::FakeTransport;

namespace fs = std::filesystem;

// Runs what the window has posted to itself, for at least `ms`; true when the program's
// loop was told to end.
bool Pump(int ms = 0) {
  const ULONGLONG until = ::GetTickCount64() + static_cast<ULONGLONG>(ms);
  bool quit = false;
  for (;;) {
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
      if (message.message == WM_QUIT) {
        quit = true;
        continue;
      }
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    const ULONGLONG now = ::GetTickCount64();
    if (now >= until) return quit;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(until - now), QS_ALLINPUT);
  }
}

// The control's class and text, to name it in a failure.
std::string Name(HWND control) {
  wchar_t name[64] = {};
  ::GetClassNameW(control, name, 64);
  return Utf8FromWide(name) + " \"" + Text(control) + "\"";
}

class Win32FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("kwotomat-form-" + std::to_string(::GetCurrentProcessId()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
    previous_ = fs::current_path();
    fs::current_path(folder_);
    // A Polish user's decimal comma, as the regional settings give it to the window.
    ::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, L",");
    auto transport = std::make_unique<FakeTransport>();
    clipboard_ = transport.get();
    form_ = std::make_unique<TfrmForm1>(std::move(transport));
    form_->SetBeep([this] { ++beeps_; });
    about_ = std::make_unique<TfrmAbout>(form_->handle());
    form_->SetAboutWindow(about_.get());
    form_->Show(SW_SHOWNORMAL);
    Pump();
  }

  void TearDown() override {
    about_.reset();
    form_.reset();
    fs::current_path(previous_);
    std::error_code ignored;
    fs::permissions(folder_ / "kwotomat.ini", fs::perms::owner_write, fs::perm_options::add,
                    ignored);
    fs::remove_all(folder_, ignored);
  }

  // A key as the program's loop hands it over: to the dialog keys first.
  // True when the key ended the program's loop.
  bool Key(HWND target, WPARAM key, UINT message = WM_KEYDOWN) {
    MSG msg{target, message, key, 0, 0, {}};
    if (!form_->HandleDialogMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    return Pump();
  }

  [[nodiscard]] std::string Settings() const {
    std::ifstream file(folder_ / "kwotomat.ini", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

  fs::path folder_;
  fs::path previous_;
  FakeTransport* clipboard_ = nullptr;
  std::unique_ptr<TfrmForm1> form_;
  std::unique_ptr<TfrmAbout> about_;
  int beeps_ = 0;
};

// A control's place in the window's client area.
layout::Rect PlaceOf(HWND control, HWND window) {
  RECT r{};
  ::GetWindowRect(control, &r);
  ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

layout::Rect In(const layout::Rect& box, const layout::Rect& place) {
  return {box.left + place.left, box.top + place.top, place.width, place.height};
}

TEST_F(Win32FormTest, ControlsSitWhereTheDesignPutsThem) {
  ASSERT_EQ(DpiOf(form_->handle()), 96U) << "the places below are those of 96 dpi";
  RECT client{};
  ::GetClientRect(form_->handle(), &client);
  EXPECT_EQ(client.right, kClientWidth);
  EXPECT_EQ(client.bottom, kClientHeight);
  using namespace layout;  // NOLINT(google-build-using-namespace)
  const HWND w = form_->handle();
  const struct {
    const char* name;
    HWND control;
    Rect place;
  } places[] = {
      {"Panel1", form_->Panel1, kPanel1},
      {"Image2", form_->Image2, In(kPanel1, kImage2)},
      {"gbWords", form_->gbWords, kGbWords},
      {"Label1", form_->Label1, In(kGbWords, kLabel1)},
      {"eWords", form_->eWords, In(kGbWords, kEWords)},
      {"mWords", form_->mWords, In(kGbWords, kMWords)},
      {"btnOK", form_->btnOK, In(kGbWords, kBtnOK)},
      {"gbOptions", form_->gbOptions, kGbOptions},
      {"btnAbout", form_->btnAbout, kBtnAbout},
      {"btnExit", form_->btnExit, kBtnExit},
  };
  for (const auto& p : places) EXPECT_EQ(PlaceOf(p.control, w), p.place) << p.name;
  // The option boxes are as wide as their captions, and inside their group.
  for (HWND box : {form_->cbClipboard, form_->cbMinimize, form_->cbBeep}) {
    const Rect place = PlaceOf(box, w);
    EXPECT_EQ(place.left, kGbOptions.left + kCbClipboard.left);
    EXPECT_LE(place.left + place.width, kGbOptions.left + kGbOptions.width);
  }
}

TEST_F(Win32FormTest, TextsTabOrderAndTheDefaultButton) {
  EXPECT_EQ(Text(form_->handle()), "Kwotomat (0.1.0) - słownie");
  EXPECT_EQ(Text(form_->Panel1), "   Zamiana cyfr na słowa.");
  EXPECT_EQ(Text(form_->cbBeep), "&Sygnał przy skopiowaniu do schowka");
  EXPECT_EQ(Text(form_->btnExit), "&Wyjście");
  EXPECT_EQ(Text(form_->gbOptions), "Opcje");
  EXPECT_EQ(Text(form_->gbWords), "");
  EXPECT_EQ(::SendMessageW(form_->eWords, EM_GETLIMITTEXT, 0, 0), kAmountMaxChars);
  EXPECT_NE(::GetWindowLongW(form_->mWords, GWL_STYLE) & ES_READONLY, 0);
  EXPECT_EQ(::IsWindowVisible(form_->mClipboard), FALSE);
  EXPECT_EQ(LOWORD(::SendMessageW(form_->handle(), DM_GETDEFID, 0, 0)), IDOK);
  EXPECT_EQ(::GetDlgCtrlID(form_->btnOK), IDOK);

  EXPECT_EQ(::GetFocus(), form_->eWords);
  EXPECT_EQ(::IsWindowEnabled(form_->btnOK), FALSE) << "an empty field leaves OK off";
  // OK takes the focus only while it is enabled.
  SetText(form_->eWords, "5");
  const HWND order[] = {form_->eWords, form_->btnOK,    form_->cbClipboard, form_->cbMinimize,
                        form_->cbBeep, form_->btnAbout, form_->btnExit,     form_->eWords};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
    const HWND next = ::GetNextDlgTabItem(form_->handle(), order[i], FALSE);
    EXPECT_EQ(next, order[i + 1]) << "after " << Name(order[i]) << " comes " << Name(next);
  }
}

TEST_F(Win32FormTest, EnterInTheFieldConvertsAndCopiesWithCrLf) {
  SetText(form_->eWords, "12,345");
  Pump();
  EXPECT_NE(::IsWindowEnabled(form_->btnOK), FALSE);
  Key(form_->eWords, VK_RETURN);
  EXPECT_EQ(Text(form_->eWords), "12,34");
  EXPECT_EQ(Text(form_->mWords), "dwanaście złotych i trzydzieści cztery grosze");
  ASSERT_EQ(clipboard_->puts.size(), 1U);
  EXPECT_EQ(clipboard_->puts[0], "dwanaście złotych i trzydzieści cztery grosze\r\n");
  DWORD start = 1;
  DWORD end = 0;
  ::SendMessageW(form_->eWords, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0U);
  EXPECT_EQ(end, 5U);

  // Editing empties the result box at once; an invalid entry copies nothing.
  SetText(form_->eWords, "abc");
  EXPECT_EQ(Text(form_->mWords), "");
  Key(form_->eWords, VK_RETURN);
  EXPECT_EQ(clipboard_->puts.size(), 1U);
  EXPECT_EQ(beeps_, 0);
}

TEST_F(Win32FormTest, OptionsByClickAndByAltLetterAreSaved) {
  ::SendMessageW(form_->cbMinimize, BM_CLICK, 0, 0);
  EXPECT_EQ(::SendMessageW(form_->cbMinimize, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(Settings(), "Clipboard=0\r\nMinimize=1\r\nBeep=0\r\n");
  Key(form_->eWords, 's', WM_SYSCHAR);
  EXPECT_EQ(Settings(), "Clipboard=0\r\nMinimize=1\r\nBeep=1\r\n");
  SetText(form_->eWords, "5");
  Key(form_->eWords, VK_RETURN);
  EXPECT_EQ(beeps_, 1);
}

TEST_F(Win32FormTest, WatcherConvertsACopyAndAPasteNeedsNoRoundTrip) {
  clipboard_->answer_at_once = true;
  ::SendMessageW(form_->cbClipboard, BM_CLICK, 0, 0);
  clipboard_->Copy("100\r\n200");
  // The copy is read once the burst of changes is over.
  Pump(kBurstQuietMs * 3);
  // The watcher's tick, as its timer gives it.
  ::SendMessageW(form_->handle(), WM_TIMER, 1, 0);
  EXPECT_EQ(Text(form_->mWords), "sto złotych i zero groszy");
  ASSERT_FALSE(clipboard_->puts.empty());
  EXPECT_EQ(clipboard_->puts.back(), "sto złotych i zero groszy\r\n");

  // The user's paste takes what the watcher knows: our own words, first line only.
  SetText(form_->eWords, "");
  ::SendMessageW(form_->eWords, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(form_->eWords), "sto złotych i zero gro") << "cut at the field's limit";
}

TEST_F(Win32FormTest, PasteNeverWaitsForTheOwnerAndComesInWhenItArrives) {
  clipboard_->answer_at_once = false;
  clipboard_->Copy("34\r\n56");
  SetText(form_->eWords, "12");
  ::SendMessageW(form_->eWords, EM_SETSEL, 2, 2);
  ::SendMessageW(form_->eWords, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(form_->eWords), "12");
  clipboard_->Answer();
  EXPECT_EQ(Text(form_->eWords), "1234");
}

TEST_F(Win32FormTest, AboutOpensModallyAndEscCloses) {
  // Waiting in the about window's loop when the click returns would mean it never closed.
  ::PostMessageW(about_->btnOK, WM_KEYDOWN, VK_ESCAPE, 0);
  ::SendMessageW(form_->btnAbout, BM_CLICK, 0, 0);
  EXPECT_FALSE(about_->showing());
  EXPECT_EQ(::IsWindowVisible(about_->handle()), FALSE);
  EXPECT_NE(::IsWindowEnabled(form_->handle()), FALSE);
  EXPECT_EQ(Text(about_->handle()), "Autor");
  // Opened again, and closed by Enter this time.
  ::PostMessageW(about_->btnOK, WM_KEYDOWN, VK_RETURN, 0);
  ::SendMessageW(form_->btnAbout, BM_CLICK, 0, 0);
  EXPECT_FALSE(about_->showing());
}

// Whoever asks, a size change of the window gives back the design's client size, as a
// maximise does.
TEST_F(Win32FormTest, EverySizeChangeKeepsTheDesignsClientSize) {
  const HWND window = form_->handle();
  RECT before{};
  ::GetWindowRect(window, &before);
  const auto expect_design_size = [window](const char* after) {
    RECT client{};
    ::GetClientRect(window, &client);
    EXPECT_EQ(client.right, kClientWidth) << after;
    EXPECT_EQ(client.bottom, kClientHeight) << after;
  };
  ::SetWindowPos(window, nullptr, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
  expect_design_size("SetWindowPos 700 x 500");
  ::MoveWindow(window, before.left, before.top, 300, 200, TRUE);
  Pump();
  expect_design_size("MoveWindow 300 x 200");
  ::ShowWindow(window, SW_MAXIMIZE);
  Pump();
  expect_design_size("SW_MAXIMIZE");
  EXPECT_EQ(::IsZoomed(window), FALSE) << "the window stays restored";
  RECT after{};
  ::GetWindowRect(window, &after);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
}

// Closed, the about window gives the focus back to the amount field, wherever it was when
// the window opened, so that the digits typed next land there.
TEST_F(Win32FormTest, AboutGivesTheFocusBackToTheAmount) {
  ::SetFocus(form_->btnAbout);
  ASSERT_EQ(::GetFocus(), form_->btnAbout);
  ::PostMessageW(about_->btnOK, WM_KEYDOWN, VK_ESCAPE, 0);
  ::SendMessageW(form_->btnAbout, BM_CLICK, 0, 0);
  ASSERT_FALSE(about_->showing());
  // The window manager's word that the main window is active again comes later.
  Pump(500);
  EXPECT_EQ(::GetFocus(), form_->eWords) << "the focus is on " << Name(::GetFocus());
}

TEST_F(Win32FormTest, ExitButtonClosesTheWindow) {
  EXPECT_TRUE(Key(form_->eWords, 'w', WM_SYSCHAR));
  EXPECT_EQ(::IsWindow(form_->handle()), FALSE);
}

// Started with the option to sit minimised: down on the task bar once the window shows, under
// the application's title, which the task bar shows; restored, the window's caption again.
TEST(Win32StartMinimized, MinimisesOnceUnderTheApplicationTitle) {
  const fs::path folder =
      fs::temp_directory_path() / ("kwotomat-minimized-" + std::to_string(::GetCurrentProcessId()));
  fs::create_directories(folder);
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  {
    std::ofstream(folder / "kwotomat.ini", std::ios::binary)
        << "Clipboard=0\r\nMinimize=1\r\nBeep=0\r\n";
    TfrmForm1 form(std::make_unique<FakeTransport>());
    form.Show(SW_SHOWNORMAL);
    Pump(kMinimizeDelayMs * 10);
    EXPECT_NE(::IsIconic(form.handle()), FALSE);
    EXPECT_EQ(Text(form.handle()), "Kwotomat (0.1.0) · kwoty słownie");
    ::ShowWindow(form.handle(), SW_RESTORE);
    Pump(kMinimizeDelayMs * 10);
    EXPECT_EQ(::IsIconic(form.handle()), FALSE) << "minimised a second time";
    EXPECT_EQ(Text(form.handle()), "Kwotomat (0.1.0) - słownie");
  }
  fs::current_path(previous);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

// The user's Run value, as Windows keeps it; empty where there is none.
std::wstring RunValue() {
  wchar_t value[4096] = {};
  DWORD size = sizeof value;
  if (::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                     L"Kwotomat", RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) {
    return {};
  }
  return value;
}

// A command line as a started program reads it.
std::vector<std::wstring> Arguments(const std::wstring& command) {
  int count = 0;
  LPWSTR* arguments = ::CommandLineToArgvW(command.c_str(), &count);
  std::vector<std::wstring> out(arguments, arguments + count);
  ::LocalFree(arguments);
  return out;
}

std::wstring ThisProgram() {
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  return self;
}

// Start at login is the user's Run value, read back as the menu's state.
TEST(Win32Autostart, RunValueStartsThisProgramWithItsSettingsFolder) {
  SetStartsAtLogin(false);
  EXPECT_FALSE(StartsAtLogin());
  SetStartsAtLogin(true);
  EXPECT_TRUE(StartsAtLogin());
  EXPECT_EQ(
      Arguments(RunValue()),
      (std::vector<std::wstring>{ThisProgram(), L"--config-dir=" + fs::current_path().wstring()}));
  SetStartsAtLogin(false);
  EXPECT_FALSE(StartsAtLogin());
  SetStartsAtLogin(false);  // removing what is not there is no error
}

// Every folder comes back whole from the command line, as CommandLineToArgvW splits it:
// blanks, the backslashes before a closing quote, a quote, the characters of cmd.exe.
TEST(Win32Autostart, RunCommandGivesTheFolderBack) {
  const std::wstring program = L"C:\\Program Files\\Kwotomat ż\\kwotomat.exe";
  for (const std::wstring folder :
       {L"C:\\Faktury", L"C:\\Faktury na rok 2027", L"C:\\", L"C:\\Faktury\\",
        L"\\\\serwer\\udział z odstępem\\", L"C:\\a\\\\b c\\\\", L"C:\\100% %USERNAME% $HOME",
        L"C:\\a ; b & c ^ d | e ( f ) ' g ` h", L"C:\\ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ", L"C:\\a\"b",
        L"C:\\a\\\"b \\\"", L"C:\\tab\there"}) {
    const std::wstring command = RunCommand(program, folder);
    EXPECT_EQ(Arguments(command), (std::vector<std::wstring>{program, L"--config-dir=" + folder}))
        << Utf8FromWide(command);
  }
}

// The program whose login start this test makes, converted from the build's path where it
// is a Unix one (under wine).
std::wstring WindowProgram() {
  const std::string path = KWOTOMAT_PROGRAM;
  if (!path.starts_with('/')) return WideFromUtf8(path);
  using DosName = LPWSTR(CDECL*)(LPCSTR);
  const auto dos_name = reinterpret_cast<DosName>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
  if (dos_name != nullptr) {
    if (LPWSTR name = dos_name(path.c_str()); name != nullptr) {
      std::wstring out(name);
      ::HeapFree(::GetProcessHeap(), 0, name);
      return out;
    }
  }
  std::wstring out = L"Z:" + WideFromUtf8(path);
  for (wchar_t& c : out) {
    if (c == L'/') c = L'\\';
  }
  return out;
}

struct Found {
  DWORD process;
  std::wstring class_name;
  HWND window;
};

BOOL CALLBACK FindMainWindow(HWND window, LPARAM found_address) {
  auto& found = *reinterpret_cast<Found*>(found_address);
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  wchar_t name[128] = {};
  ::GetClassNameW(window, name, 128);
  if (process != found.process || found.class_name != name) return TRUE;
  found.window = window;
  return FALSE;
}

// The child of `window` whose text is `text`.
HWND ChildWithText(HWND window, const std::string& text) {
  for (HWND child = ::GetWindow(window, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (Text(child) == text) return child;
  }
  return nullptr;
}

// The options ticked in a window started in a folder of its own, then start at login: the
// Run value, started as the system starts it (from another folder), is the real program
// with those options restored.
TEST(Win32Autostart, LoginStartRestoresTheOptionsTicked) {
  const fs::path folder = fs::temp_directory_path() / (L"Faktury „żółte” 100% $HOME 'ą' ; ^& " +
                                                       std::to_wstring(::GetCurrentProcessId()));
  fs::create_directories(folder);
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  std::wstring class_name;
  std::string captions[3];
  {
    TfrmForm1 form(std::make_unique<FakeTransport>());
    form.Show(SW_SHOWNORMAL);
    Pump();
    for (HWND box : {form.cbClipboard, form.cbMinimize, form.cbBeep}) {
      ::SendMessageW(box, BM_CLICK, 0, 0);
    }
    Pump();
    form.Form().TrayStartAtLoginClick(true);
    wchar_t name[128] = {};
    ::GetClassNameW(form.handle(), name, 128);
    class_name = name;
    captions[0] = Text(form.cbClipboard);
    captions[1] = Text(form.cbMinimize);
    captions[2] = Text(form.cbBeep);
  }
  fs::current_path(previous);
  std::ifstream saved(folder / "kwotomat.ini", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}),
            "Clipboard=1\r\nMinimize=1\r\nBeep=1\r\n");
  saved.close();

  const std::wstring value = RunValue();
  SetStartsAtLogin(false);
  const std::vector<std::wstring> arguments = Arguments(value);
  ASSERT_EQ(arguments.size(), 2U) << Utf8FromWide(value);
  EXPECT_EQ(arguments[0], ThisProgram());
  EXPECT_EQ(arguments[1], L"--config-dir=" + folder.wstring());
  // The same arguments, as written, after the real program in place of this one.
  ASSERT_TRUE(value.starts_with(L"\"" + arguments[0] + L"\""));
  std::wstring command = L"\"" + WindowProgram() + L"\"" + value.substr(arguments[0].size() + 2);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  const std::wstring elsewhere = fs::temp_directory_path().wstring();
  ASSERT_NE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             elsewhere.c_str(), &startup, &started),
            FALSE)
      << Utf8FromWide(command);
  Found found{started.dwProcessId, class_name, nullptr};
  for (int i = 0; i < 200 && found.window == nullptr; ++i) {
    ::EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&found));
    if (found.window == nullptr) ::Sleep(100);
  }
  EXPECT_NE(found.window, nullptr) << "the login start showed no window";
  if (found.window != nullptr) {
    // The window is found as soon as it is made, and its options are restored after that:
    // each box is given 5 s to come up ticked.
    for (const std::string& caption : captions) {
      HWND box = nullptr;
      LRESULT check = BST_UNCHECKED;
      for (int i = 0; i < 50 && check != BST_CHECKED; ++i) {
        if (i > 0) ::Sleep(100);
        box = ChildWithText(found.window, caption);
        if (box != nullptr) check = ::SendMessageW(box, BM_GETCHECK, 0, 0);
      }
      ASSERT_NE(box, nullptr) << caption;
      EXPECT_EQ(check, BST_CHECKED) << caption;
    }
    ::PostMessageW(found.window, WM_CLOSE, 0, 0);
  }
  if (::WaitForSingleObject(started.hProcess, 10000) != WAIT_OBJECT_0) {
    ::TerminateProcess(started.hProcess, 1);
    ::WaitForSingleObject(started.hProcess, 10000);
  }
  ::CloseHandle(started.hThread);
  ::CloseHandle(started.hProcess);
  std::error_code ignored;
  fs::permissions(folder / "kwotomat.ini", fs::perms::owner_write, fs::perm_options::add, ignored);
  fs::remove_all(folder, ignored);
}

}  // namespace
}  // namespace win32
}  // namespace kwotomat
