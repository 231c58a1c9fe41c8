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

#include "io/windows.h"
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

// Start at login is the user's Run value, read back as the menu's state.
TEST(Win32Autostart, RunValueStartsThisProgramWithTheUsersSettings) {
  SetStartsAtLogin(false);
  EXPECT_FALSE(StartsAtLogin());
  SetStartsAtLogin(true);
  EXPECT_TRUE(StartsAtLogin());
  wchar_t value[1024] = {};
  DWORD size = sizeof value;
  ASSERT_EQ(::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                           L"Kwotomat", RRF_RT_REG_SZ, nullptr, value, &size),
            ERROR_SUCCESS);
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  EXPECT_EQ(std::wstring(value), L"\"" + std::wstring(self) + L"\" --user-config");
  SetStartsAtLogin(false);
  EXPECT_FALSE(StartsAtLogin());
  SetStartsAtLogin(false);  // removing what is not there is no error
}

}  // namespace
}  // namespace win32
}  // namespace kwotomat
