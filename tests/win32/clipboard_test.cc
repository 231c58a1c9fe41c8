// The Windows clipboard transport against the system's clipboard, in process: our words go
// on as CF_UNICODETEXT with their CR LF, in that format alone, and only over the content
// they were made of; our own write is never reported as a copy, another
// program's copy is, a content marked for no monitoring reads as no text, and a clipboard
// held open by someone else is read once it is free, without waiting for it.
#include "win32/clipboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "io/windows.h"
#include "text/utf16.h"
#include "window/clipboard_content.h"

namespace kwotomat::win32 {
namespace {

void Pump(int ms) {
  const ULONGLONG until = ::GetTickCount64() + static_cast<ULONGLONG>(ms);
  for (;;) {
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    const ULONGLONG now = ::GetTickCount64();
    if (now >= until) return;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(until - now), QS_ALLINPUT);
  }
}

HGLOBAL Block(const void* data, std::size_t size) {
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
  std::memcpy(::GlobalLock(block), data, size);
  ::GlobalUnlock(block);
  return block;
}

// Another program's copy: the text, and the marks given as format name and 32-bit value.
void CopyAsAnother(const std::wstring& text,
                   const std::vector<std::pair<const wchar_t*, DWORD>>& marks = {}) {
  ASSERT_NE(::OpenClipboard(nullptr), FALSE);
  ::EmptyClipboard();
  ::SetClipboardData(CF_UNICODETEXT, Block(text.c_str(), (text.size() + 1) * sizeof(wchar_t)));
  for (const auto& [name, value] : marks) {
    ::SetClipboardData(::RegisterClipboardFormatW(name), Block(&value, sizeof value));
  }
  ::CloseClipboard();
}

std::wstring ClipboardText() {
  std::wstring text;
  if (::OpenClipboard(nullptr) == 0) return L"(busy)";
  if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    text = static_cast<const wchar_t*>(::GlobalLock(data));
    ::GlobalUnlock(data);
  }
  ::CloseClipboard();
  return text;
}

// The formats on the clipboard, but for those the system makes of another.
std::vector<UINT> PlacedFormats() {
  std::vector<UINT> formats;
  if (::OpenClipboard(nullptr) == 0) return {0};
  for (UINT format = ::EnumClipboardFormats(0); format != 0;
       format = ::EnumClipboardFormats(format)) {
    if (format != CF_TEXT && format != CF_OEMTEXT && format != CF_LOCALE) formats.push_back(format);
  }
  ::CloseClipboard();
  return formats;
}

class Recorder : public ClipboardTransport::Listener {
 public:
  void ForeignChange() override { ++changes; }
  void ReadFinished(int read, const ContentRead& content, ClipboardMark began) override {
    reads.emplace_back(read, content.Text());
    formats[read] = content.formats();
    marks[read] = began;
  }
  int changes = 0;
  std::vector<std::pair<int, std::string>> reads;
  std::map<int, std::vector<std::string>> formats;
  std::map<int, ClipboardMark> marks;
};

class Win32ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    transport_ = MakeClipboardTransport();
    transport_->SetListener(&recorder_);
    Pump(50);
    recorder_.changes = 0;
  }

  // A read to its end, as the watcher starts it.
  std::optional<std::string> Read(int read) {
    transport_->StartRead(read, Selection::kClipboard);
    Pump(100);
    for (const auto& [number, text] : recorder_.reads) {
      if (number == read) return text;
    }
    return std::nullopt;
  }

  Recorder recorder_;
  std::unique_ptr<ClipboardTransport> transport_;
};

TEST_F(Win32ClipboardTest, OurWordsGoOnWithCrLfAndAreNotReportedBack) {
  transport_->Put("dwanaście złotych i pięćdziesiąt groszy\r\n", std::nullopt);
  Pump(200);
  EXPECT_EQ(ClipboardText(), L"dwanaście złotych i pięćdziesiąt groszy\r\n");
  EXPECT_EQ(recorder_.changes, 0);
}

TEST_F(Win32ClipboardTest, WordsOfAReadGoOnlyOverWhatItRead) {
  CopyAsAnother(L"7");
  Pump(50);
  ASSERT_EQ(Read(1), std::optional<std::string>("7"));
  // Another program copies before our words of its first copy go.
  CopyAsAnother(L"do zapłaty");
  transport_->Put("siedem złotych i zero groszy\r\n", recorder_.marks.at(1));
  Pump(200);
  EXPECT_EQ(ClipboardText(), L"do zapłaty");

  ASSERT_EQ(Read(2), std::optional<std::string>("do zapłaty"));
  transport_->Put("słowa\r\n", recorder_.marks.at(1));
  Pump(100);
  EXPECT_EQ(ClipboardText(), L"do zapłaty") << "words of an older read";
  transport_->Put("słowa\r\n", recorder_.marks.at(2));
  Pump(100);
  EXPECT_EQ(ClipboardText(), L"słowa\r\n");
}

// Windows has one text format of its own for every text, whether or not ISO 8859-1 could
// carry it, and the system makes the others of it: our words go on in it alone. A read
// names it as the first format the words are offered in, and gets them back as written.
TEST_F(Win32ClipboardTest, OurWordsGoOnInTheOneTextFormatOfWindows) {
  int read = 0;
  for (const std::string words :
       {"sto euro i zero centów\r\n", "dwanaście złotych i zero groszy\r\n"}) {
    transport_->Put(words, std::nullopt);
    Pump(100);
    EXPECT_EQ(PlacedFormats(), std::vector<UINT>{CF_UNICODETEXT}) << words;
    EXPECT_EQ(ClipboardText(), WideFromUtf8(words)) << words;
    EXPECT_EQ(Read(++read), std::optional<std::string>(words));
    const std::vector<std::string>& named = recorder_.formats[read];
    EXPECT_NE(std::find(named.begin(), named.end(), OfferedFormats(words).front()), named.end())
        << words;
  }
  EXPECT_EQ(recorder_.changes, 0);
}

TEST_F(Win32ClipboardTest, MouseSelectionReadsAsNoText) {
  transport_->StartRead(4, Selection::kPrimary);
  ASSERT_EQ(recorder_.reads.size(), 1U);
  EXPECT_EQ(recorder_.reads[0], std::make_pair(4, std::string()));
}

TEST_F(Win32ClipboardTest, AnotherProgramsCopyIsReportedAndRead) {
  CopyAsAnother(L"12,50 zł\r\nnext line");
  Pump(200);
  EXPECT_EQ(recorder_.changes, 1);
  EXPECT_EQ(Read(1), std::optional<std::string>("12,50 zł\r\nnext line"));
}

TEST_F(Win32ClipboardTest, ContentMarkedForNoMonitoringReadsAsNoText) {
  const struct {
    const wchar_t* format;
    DWORD value;
    bool secret;
  } cases[] = {
      {L"ExcludeClipboardContentFromMonitorProcessing", 0, true},
      {L"Clipboard Viewer Ignore", 1, true},
      {L"CanIncludeInClipboardHistory", 0, true},
      {L"CanIncludeInClipboardHistory", 1, false},
  };
  int read = 0;
  for (const auto& c : cases) {
    CopyAsAnother(L"1234", {{c.format, c.value}});
    Pump(50);
    EXPECT_EQ(Read(++read), std::optional<std::string>(c.secret ? "" : "1234"))
        << Utf8FromWide(c.format) << " = " << c.value;
  }
}

TEST_F(Win32ClipboardTest, HeldClipboardIsReadOnceFreeWithoutWaiting) {
  CopyAsAnother(L"7");
  Pump(50);
  ASSERT_NE(::OpenClipboard(nullptr), FALSE);
  const ULONGLONG started = ::GetTickCount64();
  transport_->StartRead(5, Selection::kClipboard);
  EXPECT_LT(::GetTickCount64() - started, 50U) << "the read waited for the clipboard";
  EXPECT_TRUE(recorder_.reads.empty());
  ::CloseClipboard();
  Pump(200);
  ASSERT_EQ(recorder_.reads.size(), 1U);
  EXPECT_EQ(recorder_.reads[0], std::make_pair(5, std::string("7")));
}

TEST_F(Win32ClipboardTest, AnOwnerThatNeverRendersDoesNotHoldTheWindow) {
  // Another program's copy rendered on demand, whose owner then stops answering: its thread
  // runs no message loop until told to end.
  HANDLE ready = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE stop = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread owner([ready, stop] {
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr);
    if (::OpenClipboard(window) != 0) {
      ::EmptyClipboard();
      ::SetClipboardData(CF_UNICODETEXT, nullptr);
      ::CloseClipboard();
    }
    ::SetEvent(ready);
    ::WaitForSingleObject(stop, INFINITE);
    ::DestroyWindow(window);
  });
  ::WaitForSingleObject(ready, INFINITE);
  Pump(50);

  const ULONGLONG started = ::GetTickCount64();
  transport_->StartRead(3, Selection::kClipboard);
  EXPECT_LT(::GetTickCount64() - started, 50U) << "the read waited for the owner";
  // The window's loop runs on meanwhile: a timer of 20 ms comes within a few of them.
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, nullptr);
  const ULONGLONG asked = ::GetTickCount64();
  MSG message{};
  while (::GetMessageW(&message, nullptr, 0, 0) > 0 && message.message != WM_TIMER) {
    ::DispatchMessageW(&message);
  }
  ::KillTimer(nullptr, timer);
  EXPECT_LT(::GetTickCount64() - asked, 200U);
  EXPECT_TRUE(recorder_.reads.empty());

  ::SetEvent(stop);
  owner.join();
  ::CloseHandle(ready);
  ::CloseHandle(stop);
}

}  // namespace
}  // namespace kwotomat::win32
