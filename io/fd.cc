#include "io/fd.h"

#include <algorithm>
#include <cerrno>

#ifdef _WIN32
#include <io.h>

#include "io/console_windows.h"
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace kwotomat::io {

namespace {

// Windows takes an unsigned int count, so no call asks for more than this.
constexpr std::size_t kMaxIoBytes = std::size_t{1} << 30;

#ifndef _WIN32
// A descriptor that whoever started us made non-blocking (O_NONBLOCK belongs to the open
// file, which a shell or another program shares with us) refuses a call it cannot serve
// yet; that is no failure of the file, so the call waits until it can go on.
[[nodiscard]] bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// Waits, for as long as it takes, until `fd` is ready for `events`, or has failed or ended,
// which the next call then reports: 0, or -1 with errno set.
[[nodiscard]] int WaitUntilReady(int fd, short events) {
  pollfd ready{fd, events, 0};
  for (;;) {
    if (::poll(&ready, 1, -1) >= 0) return 0;
    if (errno != EINTR) return -1;
  }
}
#endif

}  // namespace

long long ReadSome(int fd, char* buffer, std::size_t size) {
#ifdef _WIN32
  if (IsConsole(fd)) return ReadConsoleUtf8(fd, buffer, size);
  return _read(fd, buffer, static_cast<unsigned>(std::min(size, kMaxIoBytes)));
#else
  for (;;) {
    const long long got = ::read(fd, buffer, std::min(size, kMaxIoBytes));
    if (got >= 0 || !WouldBlock(errno)) return got;
    if (WaitUntilReady(fd, POLLIN) != 0) return -1;
  }
#endif
}

long long WriteSome(int fd, const char* data, std::size_t size) {
#ifdef _WIN32
  if (IsConsole(fd)) return WriteConsoleUtf8(fd, data, size);
  return _write(fd, data, static_cast<unsigned>(std::min(size, kMaxIoBytes)));
#else
  for (;;) {
    const long long written = ::write(fd, data, std::min(size, kMaxIoBytes));
    if (written >= 0 || !WouldBlock(errno)) return written;
    if (WaitUntilReady(fd, POLLOUT) != 0) return -1;
  }
#endif
}

int CloseFd(int fd) {
#ifdef _WIN32
  return _close(fd);
#else
  return ::close(fd);
#endif
}

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const long long written = WriteSome(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    // A write that takes nothing would otherwise loop for ever.
    if (written == 0) return EIO;
    // A console takes at most 8192 bytes a call, so 10000 bytes need another round.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

long long ReadFull(int fd, char* buffer, std::size_t size) {
  std::size_t have = 0;
  while (have < size) {
    const long long got = ReadSome(fd, buffer + have, size - have);
    if (got < 0 && errno == EINTR) continue;
    // Bytes from earlier rounds stay in the buffer, but their count is lost.
    if (got < 0) return -1;
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  return static_cast<long long>(have);
}

}  // namespace kwotomat::io
