// File descriptor calls that the settings file and the slownie command share: the only
// place that knows the platform's names for them, and the loops that every careful caller
// needs around them (short writes, interrupted calls).
#pragma once

#include <cstddef>
#include <string_view>

namespace kwotomat::io {

// One read of at most `size` bytes: the count read, 0 at the end, or -1 with errno set.
// An interrupted call is the caller's to repeat. On Windows a console is read as UTF-16 and
// its text given as UTF-8, and written to likewise (see console_windows.h). Elsewhere a
// descriptor set non-blocking by someone else is waited for (poll) until it has something,
// so that it reads as a blocking one: there neither call fails with EAGAIN.
[[nodiscard]] long long ReadSome(int fd, char* buffer, std::size_t size);

// One write of at most `size` bytes: the count written, or -1 with errno set. A
// non-blocking descriptor is waited for until it takes something, as in ReadSome.
[[nodiscard]] long long WriteSome(int fd, const char* data, std::size_t size);

// Closes the descriptor: 0, or -1 with errno set.
[[nodiscard]] int CloseFd(int fd);

// Writes all of `bytes` through short writes and interrupted calls: 0, or the errno of the
// call that failed (EIO for a write that takes nothing).
[[nodiscard]] int WriteAll(int fd, std::string_view bytes);

// Reads until the end or until `size` bytes are in, through short reads and interrupted
// calls: the count read, or -1 with errno set. A full buffer may leave more unread.
[[nodiscard]] long long ReadFull(int fd, char* buffer, std::size_t size);

// Owns a descriptor: closed when the owner goes, unless closed before through Close().
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  // A failure here has nowhere to go; a caller that cares calls Close() first.
  ~Descriptor() {
    if (fd_ >= 0) static_cast<void>(CloseFd(fd_));
  }

  [[nodiscard]] int get() const { return fd_; }

  // Closing can be the first to report a failed write, so the caller checks it: 0, or -1
  // with errno set.
  [[nodiscard]] int Close() {
    const int result = CloseFd(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

}  // namespace kwotomat::io
