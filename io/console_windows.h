// Windows consoles, which take and give text as UTF-16, met with the UTF-8 that the rest of
// the program works in. Windows only.
#pragma once

#include <cstddef>

namespace kwotomat::io {

// True when the descriptor is a console, whose code page cannot show or read Polish
// letters; ReadSome and WriteSome then go through the two functions below.
[[nodiscard]] bool IsConsole(int fd);

// What is typed at the console, as UTF-8, at most `size` bytes: the count, 0 at the end of
// the input (a Ctrl-Z typed, as every console program takes it), or -1 with errno set. A
// line is read only when the caller asks for more, so that whatever the caller wrote before
// is already on the screen when the typing starts. What does not fit waits for the next
// call; the console being one per process, so is that store.
[[nodiscard]] long long ReadConsoleUtf8(int fd, char* buffer, std::size_t size);

// Shows UTF-8 bytes on the console: the count of bytes taken, or -1 with errno set. A
// character cut at the end of the bytes is left for the next call, unless it is all there
// is, which is then shown as malformed.
[[nodiscard]] long long WriteConsoleUtf8(int fd, const char* data, std::size_t size);

}  // namespace kwotomat::io
