#include "win32/clipboard.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "io/windows.h"
#include "text/utf16.h"
#include "win32/controls.h"
#include "win32/timers.h"
#include "window/clipboard_content.h"

namespace kwotomat::win32 {

namespace {

// How often a clipboard held open by another program is tried again, and for how long a
// write keeps trying before it gives up (a read is given up by the watcher).
constexpr int kRetryMs = 20;
constexpr int kWriteGiveUpMs = 3000;

// The name a read gives a format: the text (always handed over as UTF-8) under the name
// the portable rules know, a registered format under its own name, any other by number.
std::string FormatName(UINT format) {
  if (format == CF_UNICODETEXT) return std::string(kTextFormats[0]);
  wchar_t name[256];
  const int length = ::GetClipboardFormatNameW(format, name, static_cast<int>(std::size(name)));
  if (length > 0) return Utf8FromWide(std::wstring_view(name, static_cast<std::size_t>(length)));
  // Appended, not concatenated: GCC 12 takes "#" + ... here for overlapping copies.
  std::string number = "#";
  number += std::to_string(format);
  return number;
}

// The bytes of `format` as the clipboard holds them now: a text as UTF-8 up to its end or
// the read limit, anything else as it is; nothing when the owner gives nothing.
std::optional<std::string> Fetch(UINT format) {
  HANDLE data = ::GetClipboardData(format);
  if (data == nullptr) return std::nullopt;
  const SIZE_T size = ::GlobalSize(data);
  const void* locked = ::GlobalLock(data);
  if (locked == nullptr) return std::nullopt;
  std::string bytes;
  if (format == CF_UNICODETEXT) {
    const auto* text = static_cast<const wchar_t*>(locked);
    // Enough UTF-16 units for the limit in UTF-8, and never past the block's end.
    const std::size_t most = std::min<std::size_t>(size / sizeof(wchar_t), kReadLimitBytes + 1);
    std::size_t length = 0;
    while (length < most && text[length] != L'\0') ++length;
    bytes = Utf8FromWide(std::wstring_view(text, length));
  } else {
    bytes.assign(static_cast<const char*>(locked), std::min<SIZE_T>(size, kReadLimitBytes));
  }
  ::GlobalUnlock(data);
  return bytes;
}

// What a read's thread brings back to the window's: the read's number, the content and
// the clipboard's sequence number while it was read, or no content when the clipboard was
// held open.
struct Fetched {
  int read;
  std::optional<ContentRead> content;
  DWORD sequence = 0;
};
constexpr UINT kFetchedMessage = WM_APP + 1;

// The clipboard's content once, as a read gives it to the watcher; nothing when another
// program holds the clipboard open.
std::optional<ContentRead> ReadOnce(DWORD& sequence) {
  if (::OpenClipboard(nullptr) == 0) return std::nullopt;
  // Nobody changes the clipboard while we hold it open.
  sequence = ::GetClipboardSequenceNumber();
  std::vector<std::string> names;
  std::vector<UINT> formats;
  for (UINT format = ::EnumClipboardFormats(0); format != 0;
       format = ::EnumClipboardFormats(format)) {
    // The system offers the text in the older formats too; one of them is enough.
    if (format == CF_TEXT || format == CF_OEMTEXT) continue;
    names.push_back(FormatName(format));
    formats.push_back(format);
  }
  ContentRead content(names);
  while (!content.done()) {
    UINT format = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == content.Next()) format = formats[i];
    }
    std::optional<std::string> bytes = format != 0 ? Fetch(format) : std::nullopt;
    if (bytes) {
      content.Give(std::move(*bytes));
    } else {
      content.Refuse();
    }
  }
  ::CloseClipboard();
  return content;
}

class Win32Transport final : public ClipboardTransport {
 public:
  Win32Transport() {
    // A message-only window: it gets the clipboard's notices, and never shows.
    window_ = MakeOwnedWindow(this, kClassName, 0, 0, HWND_MESSAGE);
    if (window_ != nullptr) listening_ = ::AddClipboardFormatListener(window_) != 0;
    if (!listening_) std::fputs("kwotomat: cannot listen to the clipboard\n", stderr);
    seen_ = ::GetClipboardSequenceNumber();
    const TimerFactory timers = Timers();
    read_retry_ = timers([this] { TryRead(); });
    write_retry_ = timers([this] { TryWrite(); });
  }

  ~Win32Transport() override {
    if (window_ == nullptr) return;
    if (listening_) ::RemoveClipboardFormatListener(window_);
    ForgetOwner(window_);
    ::DestroyWindow(window_);
  }

  Win32Transport(const Win32Transport&) = delete;
  Win32Transport& operator=(const Win32Transport&) = delete;

  // Windows has no mouse selection: a read of it finds nothing. The mark of a read is the
  // clipboard's sequence number while it was read.
  void StartRead(int read, Selection from) override {
    if (from == Selection::kPrimary) {
      if (listener() != nullptr)
        listener()->ReadFinished(read, ContentRead(std::vector<std::string>{}), 0);
      return;
    }
    reading_ = read;
    TryRead();
  }

  void CancelRead() override {
    reading_ = 0;
    read_retry_->Stop();
  }

  // Windows has one text format of its own, CF_UNICODETEXT, which carries whatever the
  // UTF-8 formats of OfferedFormats do; the system makes its code-page formats (CF_TEXT,
  // CF_OEMTEXT) from it, so ISO 8859-1 needs none of ours.
  void Put(const std::string& text, std::optional<ClipboardMark> unless_copied_since) override {
    // A newer copy's notice comes, or came, as for any copy.
    unless_changed_from_ = unless_copied_since
                               ? std::optional<DWORD>(static_cast<DWORD>(*unless_copied_since))
                               : std::nullopt;
    unwritten_ = WideFromUtf8(text);
    write_started_ = ::GetTickCount64();
    TryWrite();
  }

  [[nodiscard]] std::string Name() const override { return "win32"; }

  // The message-only window's messages (see MakeOwnedWindow).
  LRESULT WindowMessage(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_CLIPBOARDUPDATE) {
      Changed();
      return 0;
    }
    if (message == kFetchedMessage) {
      Arrived(std::unique_ptr<Fetched>(reinterpret_cast<Fetched*>(l)));
      return 0;
    }
    return ::DefWindowProcW(window, message, w, l);
  }

 private:
  static constexpr const wchar_t* kClassName = L"KwotomatClipboard";

  void Changed() {
    // The sequence number tells our own writes, and notices of a change already told,
    // from new copies.
    const DWORD now = ::GetClipboardSequenceNumber();
    if (now == seen_) return;
    seen_ = now;
    if (own_ && now == *own_) return;
    if (listener() != nullptr) listener()->ForeignChange();
  }

  void TryRead() {
    if (reading_ == 0) return;
    const int read = reading_;
    const HWND window = window_;
    // The owner of a delayed-rendered format answers when it will, or never: the read waits
    // on a thread of its own, never on the window's, and reports back by a message.
    std::thread([window, read] {
      auto* fetched = new Fetched{read, std::nullopt};
      fetched->content = ReadOnce(fetched->sequence);
      if (::PostMessageW(window, kFetchedMessage, 0, reinterpret_cast<LPARAM>(fetched)) == 0) {
        delete fetched;
      }
    }).detach();
  }

  void Arrived(std::unique_ptr<Fetched> fetched) {
    // A read dropped or replaced meanwhile leaves no trace.
    if (fetched->read != reading_) return;
    if (!fetched->content) {
      read_retry_->Start(kRetryMs);
      return;
    }
    reading_ = 0;
    if (listener() != nullptr) {
      listener()->ReadFinished(fetched->read, *fetched->content, fetched->sequence);
    }
  }

  void TryWrite() {
    if (!unwritten_) return;
    if (::OpenClipboard(window_) == 0) {
      if (::GetTickCount64() - write_started_ < kWriteGiveUpMs) {
        write_retry_->Start(kRetryMs);
      } else {
        unwritten_.reset();
        std::fputs("kwotomat: the clipboard stayed busy; the words were not copied\n", stderr);
      }
      return;
    }
    // Words of a read's content go only over that content, the sequence number tells.
    if (unless_changed_from_ && ::GetClipboardSequenceNumber() != *unless_changed_from_) {
      ::CloseClipboard();
      unwritten_.reset();
      return;
    }
    const std::wstring& text = *unwritten_;
    const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool placed = false;
    if (block != nullptr) {
      if (void* target = ::GlobalLock(block)) {
        std::memcpy(target, text.c_str(), bytes);
        ::GlobalUnlock(block);
        placed = ::EmptyClipboard() != 0 && ::SetClipboardData(CF_UNICODETEXT, block) != nullptr;
      }
      // The system owns the block once it is placed.
      if (!placed) ::GlobalFree(block);
    }
    ::CloseClipboard();
    // Known once the clipboard is closed, before its notice of the change arrives.
    if (placed) own_ = ::GetClipboardSequenceNumber();
    unwritten_.reset();
    if (!placed) std::fputs("kwotomat: cannot put the words on the clipboard\n", stderr);
  }

  HWND window_ = nullptr;
  bool listening_ = false;
  DWORD seen_ = 0;
  // The sequence number of our last write.
  std::optional<DWORD> own_;
  int reading_ = 0;
  std::optional<std::wstring> unwritten_;
  // The sequence number the clipboard must still have for the unwritten words to go.
  std::optional<DWORD> unless_changed_from_;
  ULONGLONG write_started_ = 0;
  std::unique_ptr<Timer> read_retry_;
  std::unique_ptr<Timer> write_retry_;
};

}  // namespace

std::unique_ptr<ClipboardTransport> MakeClipboardTransport() {
  return std::make_unique<Win32Transport>();
}

}  // namespace kwotomat::win32
