// The one-instance guard against a process that holds its name without being the program:
// the real kwotomat.exe, started while this test holds the name, says what it found and
// shows its window all the same, rather than ending in silence; a start after it finds its
// window. Usage: win32_instance_test PATH_OF_KWOTOMAT_EXE [GTEST_OPTIONS]
#include <gtest/gtest.h>

// Before the other system headers, which need it.
#include "io/windows.h"
// Then:
#include <shellapi.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "text/utf16.h"
#include "win32/controls.h"
#include "win32/instance.h"

namespace kwotomat::win32 {
namespace {

namespace fs = std::filesystem;

std::wstring program;  // kwotomat.exe, from the command line

constexpr int kWaitMs = 30000;  // for a start under a loaded wine; polled, never waited out
constexpr DWORD kPollMs = 50;

// A start of the program in a folder of its own.
class Started {
 public:
  explicit Started(const fs::path& folder) {
    std::wstring command = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    ok_ = ::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           folder.c_str(), &startup, &info_) != 0;
    if (ok_) ::CloseHandle(info_.hThread);
  }
  ~Started() {
    if (!ok_) return;
    if (::WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
      ::TerminateProcess(info_.hProcess, 99);
    }
    ::CloseHandle(info_.hProcess);
  }
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;

  [[nodiscard]] bool ok() const { return ok_; }
  [[nodiscard]] DWORD id() const { return info_.dwProcessId; }
  // The exit status, or STILL_ACTIVE while it runs.
  [[nodiscard]] DWORD Status() const {
    DWORD status = STILL_ACTIVE;
    ::GetExitCodeProcess(info_.hProcess, &status);
    return status;
  }
  // Its exit status once it has ended, within kWaitMs; STILL_ACTIVE if it has not.
  [[nodiscard]] DWORD AwaitEnd() const {
    ::WaitForSingleObject(info_.hProcess, kWaitMs);
    return Status();
  }

 private:
  PROCESS_INFORMATION info_{};
  bool ok_ = false;
};

// A visible top-level window of the class `window_class` that process `process` owns.
HWND WindowOf(DWORD process, const wchar_t* window_class) {
  struct Search {
    DWORD process;
    const wchar_t* window_class;
    HWND found;
  } search{process, window_class, nullptr};
  ::EnumWindows(
      [](HWND window, LPARAM l) -> BOOL {
        auto* s = reinterpret_cast<Search*>(l);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        wchar_t name[64] = {};
        ::GetClassNameW(window, name, 64);
        if (owner != s->process || ::IsWindowVisible(window) == 0 ||
            std::wstring(name) != s->window_class) {
          return TRUE;
        }
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The first of the main window or a message box that the start shows, while it runs;
// nullptr when it ends first or shows neither in time.
HWND AwaitWindowOrBox(const Started& start) {
  const ULONGLONG deadline = ::GetTickCount64() + kWaitMs;
  while (::GetTickCount64() < deadline && start.Status() == STILL_ACTIVE) {
    if (HWND window = WindowOf(start.id(), kMainWindowClass)) return window;
    if (HWND box = WindowOf(start.id(), L"#32770")) return box;
    ::Sleep(kPollMs);
  }
  return nullptr;
}

HWND AwaitWindow(const Started& start) {
  const ULONGLONG deadline = ::GetTickCount64() + kWaitMs;
  while (::GetTickCount64() < deadline && start.Status() == STILL_ACTIVE) {
    if (HWND window = WindowOf(start.id(), kMainWindowClass)) return window;
    ::Sleep(kPollMs);
  }
  return nullptr;
}

// The texts of a message box's static controls, one after another.
std::string BoxText(HWND box) {
  std::string text;
  ::EnumChildWindows(
      box,
      [](HWND control, LPARAM l) -> BOOL {
        wchar_t name[64] = {};
        ::GetClassNameW(control, name, 64);
        if (std::wstring(name) == L"Static") *reinterpret_cast<std::string*>(l) += Text(control);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&text));
  return text;
}

std::string ClassOf(HWND window) {
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  return Utf8FromWide(name);
}

class Win32InstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("kwotomat-instance-" + std::to_string(::GetCurrentProcessId()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(folder_ / "kwotomat.ini", fs::perms::owner_write, fs::perm_options::add,
                    ignored);
    fs::remove_all(folder_, ignored);
  }

  fs::path folder_;
};

// Waits for the message box that `start` shows, checks that it says `said` and names the
// guard `name`, presses OK, and gives the main window that follows, or nullptr.
HWND AwaitMessageThenWindow(const Started& start, std::string_view said, const std::string& name) {
  const HWND box = AwaitWindowOrBox(start);
  if (box == nullptr) {
    ADD_FAILURE() << "the start ended with status " << start.Status() << ", no window, no message";
    return nullptr;
  }
  if (ClassOf(box) != "#32770") {
    ADD_FAILURE() << "a window without a word on the guard";
    return nullptr;
  }
  const std::string text = BoxText(box);
  EXPECT_NE(text.find(said), std::string::npos) << text;
  EXPECT_NE(text.find("„" + name + "”"), std::string::npos) << text;
  EXPECT_NE(text.find("Menedżerze zadań"), std::string::npos) << text;
  ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  const HWND window = AwaitWindow(start);
  EXPECT_NE(window, nullptr) << "after the message, the start ended with status " << start.Status()
                             << " and no window";
  return window;
}

TEST_F(Win32InstanceTest, AMutexHeldWithoutAWindowIsSaidAndTheStartRuns) {
  const SingleInstance squatter;
  ASSERT_EQ(squatter.claim(), SingleInstance::Claim::kFirst) << "a program is already running";
  const std::string name = Utf8FromWide(squatter.name());

  const Started start(folder_);
  ASSERT_TRUE(start.ok()) << "cannot start " << Utf8FromWide(program);
  const HWND window = AwaitMessageThenWindow(start, "nie pojawiło się", name);
  ASSERT_NE(window, nullptr);

  // It holds the name too: the next start finds its window, brings it up and ends with 0,
  // without a message.
  {
    const Started next(folder_);
    ASSERT_TRUE(next.ok());
    EXPECT_EQ(next.AwaitEnd(), 0U);
    EXPECT_EQ(WindowOf(next.id(), L"#32770"), nullptr);
  }
  EXPECT_EQ(start.Status(), static_cast<DWORD>(STILL_ACTIVE)) << "the next start ended it";

  ::PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(start.AwaitEnd(), 0U);
}

TEST_F(Win32InstanceTest, ANameHeldByAnotherKindOfObjectIsSaidAndTheStartRuns) {
  std::wstring name;
  {
    const SingleInstance probe;
    ASSERT_EQ(probe.claim(), SingleInstance::Claim::kFirst) << "a program is already running";
    if (probe.in_private_namespace()) {
      GTEST_SKIP() << "the name is in a private namespace, which this test does not enter";
    }
    name = probe.name();
  }
  const HANDLE squatter = ::CreateEventW(nullptr, TRUE, FALSE, name.c_str());
  ASSERT_NE(squatter, nullptr);

  const Started start(folder_);
  ASSERT_TRUE(start.ok()) << "cannot start " << Utf8FromWide(program);
  const HWND window = AwaitMessageThenWindow(start, "zajmuje inny program", Utf8FromWide(name));
  ASSERT_NE(window, nullptr);
  ::PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(start.AwaitEnd(), 0U);
  ::CloseHandle(squatter);
}

}  // namespace
}  // namespace kwotomat::win32

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The path as given, in UTF-16 (argv is in the ANSI code page): the last argument, which
  // GoogleTest's options come before.
  int count = 0;
  LPWSTR* arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (argc != 2 || count < 2) {
    std::fprintf(stderr, "usage: win32_instance_test PATH_OF_KWOTOMAT_EXE\n");
    return 2;
  }
  kwotomat::win32::program = arguments[count - 1];
  ::LocalFree(arguments);
  return RUN_ALL_TESTS();
}
