// Console input and output as UTF-16, on Windows.
#include "io/console_windows.h"

#include <io.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>

#include "io/windows.h"
#include "text/text.h"
#include "text/utf16.h"

namespace kwotomat::io {

namespace {

// The C library hands the handle out as an integer.
[[nodiscard]] HANDLE HandleOf(int fd) {
  return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));  // NOLINT(performance-no-int-to-ptr)
}

// Typed text already read from the console and not yet taken.
struct ConsoleInput {
  std::string pending;
  // A high surrogate at the end of a read, waiting for its other half.
  std::wstring surrogate;
  bool ended = false;
};

ConsoleInput& TheConsoleInput() {
  static ConsoleInput input;
  return input;
}

}  // namespace

bool IsConsole(int fd) {
  DWORD mode = 0;
  return ::GetConsoleMode(HandleOf(fd), &mode) != 0;
}

long long ReadConsoleUtf8(int fd, char* buffer, std::size_t size) {
  constexpr wchar_t kEndOfInput = L'\x1a';
  constexpr DWORD kCharsPerRead = 4096;
  ConsoleInput& input = TheConsoleInput();
  while (input.pending.empty() && !input.ended) {
    std::wstring typed(kCharsPerRead, L'\0');
    DWORD got = 0;
    if (!::ReadConsoleW(HandleOf(fd), typed.data(), kCharsPerRead, &got, nullptr)) {
      errno = EIO;
      return -1;
    }
    typed.resize(got);
    // Nothing read: the read was cut off (Ctrl-C); a Ctrl-Z ends the input where it stands.
    const std::size_t end_mark = typed.find(kEndOfInput);
    input.ended = got == 0 || end_mark != std::wstring::npos;
    if (end_mark != std::wstring::npos) typed.resize(end_mark);
    typed.insert(0, input.surrogate);
    input.surrogate.clear();
    if (!input.ended && !typed.empty() && IS_HIGH_SURROGATE(typed.back())) {
      input.surrogate = typed.back();
      typed.pop_back();
    }
    input.pending = Utf8FromWide(typed);
  }
  const std::size_t count = std::min(size, input.pending.size());
  std::copy_n(input.pending.data(), count, buffer);
  input.pending.erase(0, count);
  return static_cast<long long>(count);
}

long long WriteConsoleUtf8(int fd, const char* data, std::size_t size) {
  // Older consoles refuse a single write much past 64 KiB.
  constexpr std::size_t kMaxBytesPerWrite = 8192;
  const std::string_view bytes(data, std::min(size, kMaxBytesPerWrite));
  std::size_t whole = CutUtf8(bytes, bytes.size()).size();
  if (whole == 0) whole = bytes.size();
  const std::wstring text = WideFromUtf8(bytes.substr(0, whole));
  std::wstring_view rest = text;
  while (!rest.empty()) {
    DWORD written = 0;
    if (!::WriteConsoleW(HandleOf(fd), rest.data(), static_cast<DWORD>(rest.size()), &written,
                         nullptr) ||
        written == 0) {
      errno = EIO;
      return -1;
    }
    rest.remove_prefix(written);
  }
  return static_cast<long long>(whole);
}

}  // namespace kwotomat::io
