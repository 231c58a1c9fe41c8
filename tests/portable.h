// What the settings and slownie tests need from the system, written once for POSIX systems
// and once for Windows, so that a test of a behaviour runs on both: a temporary folder and
// its removal, a saved file's read-only state, file times, symbolic links, and running a
// program with its standard streams redirected to files or pipes.
#pragma once

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "io/windows.h"
#else
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kwotomat::test {

namespace fs = std::filesystem;

// A path as the UTF-8 text that the settings API takes, and back.
[[nodiscard]] inline std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

[[nodiscard]] inline fs::path PathFromUtf8(std::string_view text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

// A new empty folder in the system's temporary folder, its name `prefix` and six random
// letters. Throws when none can be made.
[[nodiscard]] inline fs::path MakeTemporaryFolder(std::string_view prefix) {
#ifdef _WIN32
  std::random_device random;
  std::uniform_int_distribution<int> letter(0, 25);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name(prefix);
    for (int i = 0; i < 6; ++i) name += static_cast<char>('a' + letter(random));
    const fs::path folder = fs::temp_directory_path() / name;
    if (fs::create_directory(folder)) return folder;
  }
  throw std::runtime_error("cannot make a temporary folder: every name tried is taken");
#else
  std::string pattern = (fs::temp_directory_path() / prefix).string() + "XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "cannot make a temporary folder");
  }
  return pattern;
#endif
}

// Removes the folder and everything in it. Windows refuses to delete a read-only file, as
// every saved settings file is, so there the attribute is cleared first.
inline std::error_code RemoveTree(const fs::path& folder) {
  std::error_code error;
#ifdef _WIN32
  for (auto entry = fs::recursive_directory_iterator(folder, error);
       !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
    const DWORD attributes = ::GetFileAttributesW(entry->path().c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      ::SetFileAttributesW(entry->path().c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
    }
  }
  error.clear();
#endif
  fs::remove_all(folder, error);
  return error;
}

// How a saved settings file can be written to: its mode bits on POSIX systems ("0444"),
// "read-only" or "writable" by its attribute on Windows, which has no modes; "missing" when
// nothing is at the name.
#ifdef _WIN32
inline constexpr std::string_view kSavedAccess = "read-only";
#else
inline constexpr std::string_view kSavedAccess = "0444";
#endif

[[nodiscard]] inline std::string AccessOf(const fs::path& path) {
#ifdef _WIN32
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return "missing";
  return (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? "read-only" : "writable";
#else
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return "missing";
  std::array<char, 8> text{};
  std::snprintf(text.data(), text.size(), "%04o", static_cast<unsigned>(info.st_mode) & 07777U);
  return text.data();
#endif
}

// Sets the time of the last write of the name itself (a link is not followed) `age` back.
// False when the system refuses.
[[nodiscard]] inline bool MakeOlder(const fs::path& path, std::chrono::seconds age) {
#ifdef _WIN32
  HANDLE file = ::CreateFileW(
      path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  // File times count 100 ns steps.
  ULARGE_INTEGER steps{};
  steps.LowPart = now.dwLowDateTime;
  steps.HighPart = now.dwHighDateTime;
  steps.QuadPart -= static_cast<ULONGLONG>(age.count()) * 10'000'000ULL;
  const FILETIME then{steps.LowPart, steps.HighPart};
  const bool done = ::SetFileTime(file, nullptr, &then, &then) != 0;
  ::CloseHandle(file);
  return done;
#else
  std::array<timespec, 2> times{};
  if (::clock_gettime(CLOCK_REALTIME, times.data()) != 0) return false;
  times[0].tv_sec -= static_cast<time_t>(age.count());
  times[1] = times[0];
  return ::utimensat(AT_FDCWD, path.c_str(), times.data(), AT_SYMLINK_NOFOLLOW) == 0;
#endif
}

// Makes `link` a symbolic link to the file `target` (relative to the link's folder when
// relative). False when this system or user may not make one: Windows allows it only to
// administrators and, from Windows 10 on, in developer mode.
[[nodiscard]] inline bool MakeFileSymlink(const fs::path& target, const fs::path& link) {
#ifdef _WIN32
  // The flag is new in Windows 10; older systems refuse it as an invalid parameter.
  constexpr DWORD kAllowUnprivileged = 0x2;
  if (::CreateSymbolicLinkW(link.c_str(), target.c_str(), kAllowUnprivileged) == 0 &&
      (::GetLastError() != ERROR_INVALID_PARAMETER ||
       ::CreateSymbolicLinkW(link.c_str(), target.c_str(), 0) == 0)) {
    return false;
  }
  // Wine says it made the link and makes nothing.
  const DWORD attributes = ::GetFileAttributesW(link.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
#else
  std::error_code error;
  fs::create_symlink(target, link, error);
  return !error;
#endif
}

// Where one of a child's standard streams leads: a file it reads, a file it writes (made
// anew), a pipe whose other end the test holds, or where the test's own leads.
struct Stream {
  enum class Kind { kReadFile, kWriteFile, kPipe, kInherited };
  Kind kind = Kind::kPipe;
  fs::path path;
  // A pipe whose end in the child is non-blocking (O_NONBLOCK), as a program that started
  // it may leave it; POSIX systems only.
  bool nonblocking = false;
};

[[nodiscard]] inline Stream ReadingFrom(const fs::path& path) {
  return {Stream::Kind::kReadFile, path};
}
[[nodiscard]] inline Stream WritingTo(const fs::path& path) {
  return {Stream::Kind::kWriteFile, path};
}
[[nodiscard]] inline Stream ThroughPipe() { return {Stream::Kind::kPipe, {}}; }
[[nodiscard]] inline Stream ThroughNonBlockingPipe() { return {Stream::Kind::kPipe, {}, true}; }
[[nodiscard]] inline Stream Inherited() { return {Stream::Kind::kInherited, {}}; }

// Child::Wait()'s answer for a child that Kill() ended, on either system.
inline constexpr int kKilledStatus = -9;

// A program started with its standard streams redirected.
class Child {
 public:
  // Starts `program` with `args` (UTF-8). On POSIX systems its environment is exactly the
  // "NAME=value" entries of `environment`; a Windows program needs the system's variables,
  // so there it is the test's own environment with those entries set over it.
  Child(const fs::path& program, const std::vector<std::string>& args,
        const std::vector<std::string>& environment, const std::array<Stream, 3>& streams) {
    Start(program, args, environment, streams);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    CloseInput();
    if (output_ >= 0) Close(output_);
    if (running()) {
      Kill();
      static_cast<void>(Wait());
    }
  }

  // Why the program could not be started; empty when it was.
  [[nodiscard]] const std::string& failure() const { return failure_; }

  // The test's ends of the pipes to the child's standard input and from its standard
  // output, as C library descriptors; -1 where that stream is no pipe.
  [[nodiscard]] int input() const { return input_; }
  [[nodiscard]] int output() const { return output_; }

  void CloseInput() {
    if (input_ >= 0) Close(input_);
    input_ = -1;
  }

  // Ends the child at once, wherever it is.
  void Kill() {
#ifdef _WIN32
    if (process_ != nullptr) ::TerminateProcess(process_, kTerminatedCode);
#else
    if (pid_ > 0) ::kill(pid_, SIGKILL);
#endif
  }

  // Waits for the child to end: its exit status, minus the signal that ended it on a POSIX
  // system, kKilledStatus after Kill(), or -1 when it never started.
  [[nodiscard]] int Wait() {
#ifdef _WIN32
    if (process_ == nullptr) return -1;
    ::WaitForSingleObject(process_, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(process_, &code);
    ::CloseHandle(process_);
    process_ = nullptr;
    return code == kTerminatedCode ? kKilledStatus : static_cast<int>(code);
#else
    if (pid_ <= 0) return -1;
    int wait_status = 0;
    while (::waitpid(pid_, &wait_status, 0) < 0) {
      if (errno != EINTR) return -1;
    }
    pid_ = -1;
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -WTERMSIG(wait_status);
#endif
  }

 private:
  static void Close(int fd) {
#ifdef _WIN32
    ::_close(fd);
#else
    ::close(fd);
#endif
  }

  [[nodiscard]] bool running() const {
#ifdef _WIN32
    return process_ != nullptr;
#else
    return pid_ > 0;
#endif
  }

#ifdef _WIN32
  // Said by TerminateProcess, and by nothing the programs under test return.
  static constexpr DWORD kTerminatedCode = 0x4B494C4C;

  // One argument as the C library of the child splits the command line again: in quotes
  // when it holds a blank or a quote or is empty, with backslashes doubled before a quote.
  static std::wstring Quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
      if (c == L'\\') {
        ++backslashes;
        continue;
      }
      quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
      quoted += c;
      backslashes = 0;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L'"';
  }

  // The test's environment with `entries` set over it, as CreateProcessW takes it.
  static std::wstring EnvironmentBlock(const std::vector<std::string>& entries) {
    std::vector<std::wstring> variables;
    wchar_t* own = ::GetEnvironmentStringsW();
    for (const wchar_t* entry = own; entry != nullptr && *entry != L'\0';
         entry += std::wcslen(entry) + 1) {
      variables.emplace_back(entry);
    }
    ::FreeEnvironmentStringsW(own);
    for (const std::string& entry : entries) {
      const std::wstring wide = PathFromUtf8(entry).wstring();
      const std::wstring name = wide.substr(0, wide.find(L'=') + 1);
      std::erase_if(variables, [&name](const std::wstring& variable) {
        return ::_wcsnicmp(variable.c_str(), name.c_str(), name.size()) == 0;
      });
      variables.push_back(wide);
    }
    std::wstring block;
    for (const std::wstring& variable : variables) block += variable + L'\0';
    return block + L'\0';
  }

  void Start(const fs::path& program, const std::vector<std::string>& args,
             const std::vector<std::string>& environment, const std::array<Stream, 3>& streams) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    std::array<HANDLE, 3> child_ends{INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE,
                                     INVALID_HANDLE_VALUE};
    const auto close_child_ends = [&child_ends] {
      for (HANDLE& end : child_ends) {
        if (end != INVALID_HANDLE_VALUE) ::CloseHandle(end);
        end = INVALID_HANDLE_VALUE;
      }
    };
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    for (std::size_t i = 0; i < streams.size(); ++i) {
      const Stream& stream = streams[i];
      if (stream.kind == Stream::Kind::kReadFile) {
        child_ends[i] = ::CreateFileW(stream.path.c_str(), GENERIC_READ, kShareAll, &inherited,
                                      OPEN_EXISTING, 0, nullptr);
      } else if (stream.kind == Stream::Kind::kWriteFile) {
        child_ends[i] = ::CreateFileW(stream.path.c_str(), GENERIC_WRITE, kShareAll, &inherited,
                                      CREATE_ALWAYS, 0, nullptr);
      } else if (stream.kind == Stream::Kind::kInherited) {
        const std::array<DWORD, 3> standard = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE,
                                               STD_ERROR_HANDLE};
        HANDLE own = ::GetStdHandle(standard[i]);
        if (own == nullptr || own == INVALID_HANDLE_VALUE ||
            !::DuplicateHandle(::GetCurrentProcess(), own, ::GetCurrentProcess(), &child_ends[i], 0,
                               TRUE, DUPLICATE_SAME_ACCESS)) {
          // Nothing to pass on: the child gets the null device instead.
          child_ends[i] = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, kShareAll, &inherited,
                                        OPEN_EXISTING, 0, nullptr);
        }
      } else {
        HANDLE read_end = nullptr;
        HANDLE write_end = nullptr;
        if (::CreatePipe(&read_end, &write_end, &inherited, 0)) {
          const bool to_child = i == 0;
          HANDLE ours = to_child ? write_end : read_end;
          child_ends[i] = to_child ? read_end : write_end;
          ::SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0);
          const int fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(ours),
                                           _O_BINARY | (to_child ? _O_WRONLY : _O_RDONLY));
          (to_child ? input_ : output_) = fd;
        }
      }
      if (child_ends[i] == INVALID_HANDLE_VALUE || child_ends[i] == nullptr) {
        failure_ = "cannot open standard stream " + std::to_string(i) + " for the child: error " +
                   std::to_string(::GetLastError());
        close_child_ends();
        return;
      }
    }
    std::wstring command_line = Quoted(program.wstring());
    for (const std::string& arg : args) command_line += L' ' + Quoted(PathFromUtf8(arg).wstring());
    std::wstring block = EnvironmentBlock(environment);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = child_ends[0];
    startup.hStdOutput = child_ends[1];
    startup.hStdError = child_ends[2];
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                          CREATE_UNICODE_ENVIRONMENT, block.data(), nullptr, &startup, &started)) {
      failure_ = "CreateProcessW " + Utf8(program) + ": error " + std::to_string(::GetLastError());
    } else {
      ::CloseHandle(started.hThread);
      process_ = started.hProcess;
    }
    close_child_ends();
  }

  HANDLE process_ = nullptr;
#else
  void Start(const fs::path& program, const std::vector<std::string>& args,
             const std::vector<std::string>& environment, const std::array<Stream, 3>& streams) {
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    std::vector<int> child_ends;
    for (std::size_t i = 0; i < streams.size(); ++i) {
      const int fd = static_cast<int>(i);
      const Stream& stream = streams[i];
      if (stream.kind == Stream::Kind::kReadFile) {
        ::posix_spawn_file_actions_addopen(&actions, fd, stream.path.c_str(), O_RDONLY, 0);
      } else if (stream.kind == Stream::Kind::kWriteFile) {
        ::posix_spawn_file_actions_addopen(&actions, fd, stream.path.c_str(),
                                           O_WRONLY | O_CREAT | O_TRUNC, 0600);
      } else if (stream.kind == Stream::Kind::kInherited) {
        continue;
      } else {
        std::array<int, 2> ends{-1, -1};
        if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
          failure_ = std::string("pipe: ") + std::strerror(errno);
          break;
        }
        const bool to_child = i == 0;
        const int child_end = to_child ? ends[0] : ends[1];
        // The flag belongs to the open pipe end, which the child's copy shares.
        if (stream.nonblocking)
          ::fcntl(child_end, F_SETFL, ::fcntl(child_end, F_GETFL) | O_NONBLOCK);
        // dup2 in the child clears close-on-exec on the copy it makes.
        ::posix_spawn_file_actions_adddup2(&actions, child_end, fd);
        child_ends.push_back(child_end);
        (to_child ? input_ : output_) = to_child ? ends[1] : ends[0];
      }
    }
    if (failure_.empty()) {
      std::vector<std::string> argv_text = args;
      argv_text.insert(argv_text.begin(), program.string());
      std::vector<char*> argv;
      for (std::string& arg : argv_text) argv.push_back(arg.data());
      argv.push_back(nullptr);
      std::vector<std::string> env_text = environment;
      std::vector<char*> envp;
      for (std::string& variable : env_text) envp.push_back(variable.data());
      envp.push_back(nullptr);
      const int error =
          ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
      if (error != 0) {
        failure_ = "posix_spawn " + program.string() + ": " + std::strerror(error);
        pid_ = -1;
      }
    }
    ::posix_spawn_file_actions_destroy(&actions);
    for (const int end : child_ends) ::close(end);
  }

  pid_t pid_ = -1;
#endif

  int input_ = -1;
  int output_ = -1;
  std::string failure_;
};

// True when something can be read from the pipe, or it has ended, within `limit`.
[[nodiscard]] inline bool ReadableWithin(int fd, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
#ifdef _WIN32
  // Anonymous pipes cannot be waited on; looking every millisecond is quick enough here.
  const auto pipe = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  for (;;) {
    DWORD available = 0;
    if (!::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) || available > 0) {
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    ::Sleep(1);
  }
#else
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() < 0) return false;
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    return polled > 0;
  }
#endif
}

// One line from a pipe, its LF included; nullopt when none comes within `limit` or the pipe
// ends first.
[[nodiscard]] inline std::optional<std::string> ReadLineWithin(int fd,
                                                               std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::string line;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !ReadableWithin(fd, left)) return std::nullopt;
    char c = 0;
#ifdef _WIN32
    if (::_read(fd, &c, 1) != 1) return std::nullopt;
#else
    if (::read(fd, &c, 1) != 1) return std::nullopt;
#endif
    line += c;
    if (c == '\n') return line;
  }
}

// Writes all of `bytes` to a pipe; false when it fails.
[[nodiscard]] inline bool WriteToPipe(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
#ifdef _WIN32
    const int written = ::_write(fd, bytes.data(), static_cast<unsigned>(bytes.size()));
#else
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
#endif
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// True when the program runs under wine, which takes a program's user locale from the
// environment it is started with and has a private registry; false on Windows itself and
// elsewhere.
[[nodiscard]] inline bool UnderWine() {
#ifdef _WIN32
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

}  // namespace kwotomat::test
