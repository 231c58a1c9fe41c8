#include "settings/settings.h"

#include <cerrno>
#include <cstddef>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#endif

#include "spell/text.h"

namespace kwotomat {

namespace fs = std::filesystem;

namespace {

// Filled once at start and read from the same thread afterwards, hence no lock.
std::optional<std::vector<std::string>>& Store() {
  static std::optional<std::vector<std::string>> store;
  return store;
}

[[nodiscard]] char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

[[nodiscard]] bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (AsciiLower(text[i]) != AsciiLower(prefix[i])) return false;
  }
  return true;
}

// True when `pos` is where a character of the text starts, or its end.
[[nodiscard]] bool IsCharBoundary(std::string_view text, std::size_t pos) {
  std::size_t at = 0;
  while (at < pos) at += CharLength(text, at);
  return at == pos;
}

[[nodiscard]] std::vector<std::string> SplitLines(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    if (text[pos] != '\r' && text[pos] != '\n') continue;
    lines.emplace_back(text.substr(start, pos - start));
    if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
    start = pos + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

[[nodiscard]] std::string Describe(std::string_view action, std::string_view path,
                                   std::string_view step) {
  std::string text(action);
  text += " settings file \"";
  text += path;
  text += "\" (";
  text += step;
  text += ')';
  return text;
}

[[noreturn]] void ThrowLoadError(std::error_code reason, std::string_view path,
                                 std::string_view step) {
  throw std::system_error(reason, Describe("cannot read", path, step));
}

[[noreturn]] void ThrowSaveError(std::error_code reason, std::string_view path,
                                 std::string_view step) {
  throw std::system_error(reason, Describe("cannot save", path, step));
}

[[nodiscard]] std::error_code ErrnoCode(int error) {
  return std::error_code(error, std::generic_category());
}

[[nodiscard]] std::string SettingsContent(bool clipboard, bool minimize, bool beep) {
  std::string content;
  for (const auto& [key, flag] : {std::pair{kClipboardKey, clipboard},
                                  std::pair{kMinimizeKey, minimize}, std::pair{kBeepKey, beep}}) {
    content += key;
    content += BoolToDigit(flag);
    content += "\r\n";
  }
  return content;
}

#ifndef _WIN32

[[nodiscard]] fs::path PathFromUtf8(std::string_view text) { return fs::path(std::string(text)); }

[[nodiscard]] std::string Utf8FromPath(const fs::path& path) { return path.string(); }

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }

  [[nodiscard]] int get() const { return fd_; }

  // Closing can be the first to report a failed write, so the caller checks it.
  [[nodiscard]] int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// The file's bytes; nullopt when nothing exists at the name.
[[nodiscard]] std::optional<std::string> ReadFileBytes(const std::string& path) {
  // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return std::nullopt;
    ThrowLoadError(ErrnoCode(error), path, "opening");
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) ThrowLoadError(ErrnoCode(errno), path, "checking");
  if (S_ISDIR(info.st_mode)) ThrowLoadError(ErrnoCode(EISDIR), path, "opening");
  if (!S_ISREG(info.st_mode)) ThrowLoadError(ErrnoCode(EINVAL), path, "not a regular file");
  // O_NONBLOCK has no effect on a regular file, so the reads need no other mode.
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowLoadError(ErrnoCode(errno), path, "reading");
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

// 0 when every byte was written, else the errno.
[[nodiscard]] int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return 0;
}

// A temporary file created exclusively, removed again unless Keep() is called.
class TemporaryFile {
 public:
  TemporaryFile(const fs::path& pattern, std::string_view shown_path)
      : name_(pattern.string()),
        // mkstemp fills in the X's of the pattern in place.
        file_(::mkstemp(name_.data())) {
    if (file_.get() < 0) {
      ThrowSaveError(ErrnoCode(errno), shown_path, "creating a temporary file");
    }
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!name_.empty()) ::unlink(name_.c_str());
  }

  [[nodiscard]] Descriptor& file() { return file_; }
  [[nodiscard]] const std::string& name() const { return name_; }
  void Keep() { name_.clear(); }

 private:
  std::string name_;
  Descriptor file_;
};

void WriteReadOnlyFile(const std::string& path, std::string_view content) {
  const fs::path target = PathFromUtf8(path);
  const fs::path folder = target.parent_path();
  if (target.empty()) ThrowSaveError(ErrnoCode(ENOENT), path, "the path is empty");
  if (!target.has_filename()) ThrowSaveError(ErrnoCode(EISDIR), path, "the path names a folder");
  // Beside the target, so that the final rename stays within one file system.
  fs::path pattern = folder / ("." + target.filename().string() + ".XXXXXX");
  TemporaryFile temporary(pattern, path);
  Descriptor& file = temporary.file();
  if (const int error = WriteAll(file.get(), content); error != 0) {
    ThrowSaveError(ErrnoCode(error), path, "writing the temporary file");
  }
  // Through the descriptor, so that no other file can be affected, and before the sync, so
  // that the mode is on disk with the data. fchmod is not narrowed by the umask.
  if (::fchmod(file.get(), S_IRUSR | S_IRGRP | S_IROTH) != 0) {
    ThrowSaveError(ErrnoCode(errno), path, "making the temporary file read-only");
  }
  if (::fsync(file.get()) != 0) {
    ThrowSaveError(ErrnoCode(errno), path, "syncing the temporary file");
  }
  if (file.Close() != 0) ThrowSaveError(ErrnoCode(errno), path, "closing the temporary file");
  // rename replaces a symbolic link at the name instead of following it, and does not need
  // the old file to be writable.
  if (::rename(temporary.name().c_str(), target.c_str()) != 0) {
    ThrowSaveError(ErrnoCode(errno), path, "replacing the file");
  }
  temporary.Keep();
  // Without this the rename itself may be lost on a crash, leaving the old file.
  const std::string folder_name = folder.empty() ? std::string(".") : folder.string();
  Descriptor directory(::open(folder_name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() < 0 || ::fsync(directory.get()) != 0) {
    ThrowSaveError(ErrnoCode(errno), path, "syncing the folder");
  }
}

#else  // _WIN32

[[nodiscard]] fs::path PathFromUtf8(std::string_view text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

[[nodiscard]] std::string Utf8FromPath(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

[[nodiscard]] std::error_code LastErrorCode() {
  return std::error_code(static_cast<int>(::GetLastError()), std::system_category());
}

[[nodiscard]] std::optional<std::string> ReadFileBytes(const std::string& path) {
  const fs::path file_path = PathFromUtf8(path);
  std::error_code error;
  const fs::file_status status = fs::status(file_path, error);
  if (status.type() == fs::file_type::not_found) return std::nullopt;
  if (error) ThrowLoadError(error, path, "checking");
  if (fs::is_directory(status)) ThrowLoadError(ErrnoCode(EISDIR), path, "opening");
  if (!fs::is_regular_file(status)) ThrowLoadError(ErrnoCode(EINVAL), path, "not a regular file");
  errno = 0;
  std::ifstream in(file_path, std::ios::binary);
  if (!in) ThrowLoadError(ErrnoCode(errno != 0 ? errno : EIO), path, "opening");
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) ThrowLoadError(ErrnoCode(EIO), path, "reading");
  return bytes;
}

// Windows keeps no modes: read-only is a file attribute, and a plain rename refuses to
// replace a read-only file. Renaming through the temporary file's handle with the flag
// that ignores that attribute replaces the old file without touching it first.
void WriteReadOnlyFile(const std::string& path, std::string_view content) {
  // Not every SDK's headers name these yet; the values are fixed by the system.
  constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
  constexpr DWORD kRenameReplaceIfExists = 0x1;
  constexpr DWORD kRenameIgnoreReadOnly = 0x40;

  std::error_code error;
  const fs::path target = fs::absolute(PathFromUtf8(path), error);
  if (error) ThrowSaveError(error, path, "resolving the path");
  if (!target.has_filename()) ThrowSaveError(ErrnoCode(EISDIR), path, "the path names a folder");

  std::random_device random;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; file == INVALID_HANDLE_VALUE; ++attempt) {
    const fs::path temporary = target.parent_path() / (L"." + target.filename().wstring() + L"." +
                                                       std::to_wstring(random()));
    file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && (::GetLastError() != ERROR_FILE_EXISTS || attempt == 99)) {
      ThrowSaveError(LastErrorCode(), path, "creating a temporary file");
    }
  }
  // Removes the temporary file on failure, after lifting the read-only attribute that would
  // refuse the deletion.
  struct Cleanup {
    HANDLE file;
    bool keep = false;
    ~Cleanup() {
      if (!keep) {
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        ::SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
        FILE_DISPOSITION_INFO disposition{};
        disposition.DeleteFile = TRUE;
        ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
      }
      ::CloseHandle(file);
    }
  } cleanup{file};

  while (!content.empty()) {
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1 << 20));
    DWORD put = 0;
    if (!::WriteFile(file, content.data(), chunk, &put, nullptr)) {
      ThrowSaveError(LastErrorCode(), path, "writing the temporary file");
    }
    content.remove_prefix(put);
  }
  if (!::FlushFileBuffers(file)) {
    ThrowSaveError(LastErrorCode(), path, "syncing the temporary file");
  }
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY;
  if (!::SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic)) {
    ThrowSaveError(LastErrorCode(), path, "making the temporary file read-only");
  }
  const std::wstring target_name = target.wstring();
  const std::size_t name_bytes = target_name.size() * sizeof(wchar_t);
  std::vector<std::byte> buffer(sizeof(FILE_RENAME_INFO) + name_bytes);
  auto* rename_info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename_info->Flags = kRenameReplaceIfExists | kRenameIgnoreReadOnly;
  rename_info->RootDirectory = nullptr;
  rename_info->FileNameLength = static_cast<DWORD>(name_bytes);
  std::memcpy(rename_info->FileName, target_name.data(), name_bytes);
  if (!::SetFileInformationByHandle(file, kFileRenameInfoEx, rename_info,
                                    static_cast<DWORD>(buffer.size()))) {
    ThrowSaveError(LastErrorCode(), path, "replacing the file");
  }
  cleanup.keep = true;
}

#endif  // _WIN32

}  // namespace

void LoadSettings(std::string_view path) {
  auto& store = Store();
  store.emplace();
  const std::string trimmed = Trim(path);
  if (std::optional<std::string> bytes = ReadFileBytes(trimmed)) *store = SplitLines(*bytes);
}

bool FreeSettings() {
  Store().reset();
  return true;
}

std::string CollectValues(std::string_view key) {
  const std::string_view wanted = TrimView(key);
  const auto& store = Store();
  if (wanted.empty() || !store) return {};
  std::string values;
  for (const std::string& stored : *store) {
    const std::string_view line = TrimView(stored);
    if (!StartsWithIgnoringAsciiCase(line, wanted) || !IsCharBoundary(line, wanted.size())) {
      continue;
    }
    values += TrimView(line.substr(wanted.size()));
    values += "; ";
  }
  // The last value's "; " goes: trimming takes the blank, then the ";" is dropped.
  std::string_view joined = TrimView(values);
  if (!joined.empty()) joined.remove_suffix(1);
  return Trim(joined);
}

std::string StripSeparators(std::string_view text, std::string_view separator) {
  if (separator.empty() || !StartsWithIgnoringAsciiCase(TrimView(text), separator)) {
    return Trim(text);
  }
  std::string kept;
  for (std::size_t pos = 0; pos < text.size();) {
    if (StartsWithIgnoringAsciiCase(text.substr(pos), separator)) {
      pos += separator.size();
    } else {
      // A whole character at a time, so a separator never matches inside one.
      const std::size_t length = CharLength(text, pos);
      kept += text.substr(pos, length);
      pos += length;
    }
  }
  return Trim(kept);
}

std::string ReadSetting(std::string_view key, std::string_view default_value) {
  std::string value = Trim(default_value);
  const std::string collected = StripSeparators(CollectValues(key), ";");
  if (!collected.empty()) value = collected;
  return value;
}

bool IsOptionOn(std::string_view key) { return IsOne(ReadSetting(key, "0")); }

void SaveSettings(std::string_view path, bool clipboard, bool minimize, bool beep) {
  WriteReadOnlyFile(Trim(path), SettingsContent(clipboard, minimize, beep));
}

std::string SettingsPathIn(const std::filesystem::path& directory) {
  return Utf8FromPath(directory / PathFromUtf8(kSettingsFileName));
}

std::string DefaultSettingsPath() { return SettingsPathIn(fs::current_path()); }

}  // namespace kwotomat
