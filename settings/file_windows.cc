// The settings file on Windows.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <vector>

#include "settings/file.h"
#include "settings/settings.h"

namespace kwotomat::settings_file {

namespace fs = std::filesystem;

namespace {

[[nodiscard]] std::error_code LastErrorCode() {
  return std::error_code(static_cast<int>(::GetLastError()), std::system_category());
}

// The random part of a temporary file's name, from the same letters as on POSIX systems, so
// that one rule tells our temporary files everywhere.
[[nodiscard]] std::wstring RandomNamePart(std::random_device& random) {
  std::uniform_int_distribution<std::size_t> pick(0, kTemporaryNameLetters.size() - 1);
  std::wstring part;
  for (std::size_t i = 0; i < kTemporaryNameRandomChars; ++i) {
    part += static_cast<wchar_t>(kTemporaryNameLetters[pick(random)]);
  }
  return part;
}

// Lets go of a handle when its owner goes.
class HandleCloser {
 public:
  explicit HandleCloser(HANDLE handle) : handle_(handle) {}
  HandleCloser(const HandleCloser&) = delete;
  HandleCloser& operator=(const HandleCloser&) = delete;
  ~HandleCloser() { ::CloseHandle(handle_); }

 private:
  HANDLE handle_;
};

// Deletes the open file, after lifting the read-only attribute that would refuse it.
bool DeleteThroughHandle(HANDLE file) {
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  ::SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

// The owner that files this process creates get, which is also what our temporary files
// have. Empty when the system does not tell.
[[nodiscard]] std::vector<std::byte> OwnerOfNewFiles() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  const HandleCloser token_closer{token};
  DWORD size = 0;
  ::GetTokenInformation(token, TokenOwner, nullptr, 0, &size);
  std::vector<std::byte> owner(size);
  if (size == 0 || !::GetTokenInformation(token, TokenOwner, owner.data(), size, &size)) {
    return {};
  }
  return owner;
}

// True when the open file's owner is `owner` (a TOKEN_OWNER from OwnerOfNewFiles).
[[nodiscard]] bool IsOwnedBy(HANDLE file, const std::vector<std::byte>& owner) {
  PSID file_owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &file_owner, nullptr,
                        nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  const auto* token_owner = reinterpret_cast<const TOKEN_OWNER*>(owner.data());
  const bool same = ::EqualSid(file_owner, token_owner->Owner) != 0;
  ::LocalFree(descriptor);
  return same;
}

}  // namespace

fs::path PathFromUtf8(std::string_view text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

std::string Utf8FromPath(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::optional<std::string> ReadFileBytes(const std::string& path) {
  const fs::path file_path = PathFromUtf8(path);
  std::error_code error;
  const fs::file_status status = fs::status(file_path, error);
  if (status.type() == fs::file_type::not_found) return std::nullopt;
  if (error) ThrowLoadError(error, path, "checking");
  if (!fs::is_regular_file(status)) {
    ThrowLoadError(SettingsError::kNotRegularFile, path, "checking");
  }
  const std::uintmax_t size = fs::file_size(file_path, error);
  if (error) ThrowLoadError(error, path, "checking");
  if (size > kMaxSettingsBytes) ThrowLoadError(SettingsError::kTooLarge, path, "checking");
  errno = 0;
  std::ifstream in(file_path, std::ios::binary);
  if (!in) ThrowLoadError(ErrnoCode(errno != 0 ? errno : EIO), path, "opening");
  // The size may be out of date, so the read stops at the bound whatever it said, and one
  // byte past it means too large.
  std::string bytes(kMaxSettingsBytes, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) ThrowLoadError(ErrnoCode(EIO), path, "reading");
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (bytes.size() == kMaxSettingsBytes && in.peek() != std::ifstream::traits_type::eof()) {
    ThrowLoadError(SettingsError::kTooLarge, path, "reading");
  }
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
    const fs::path temporary =
        target.parent_path() / (L"." + target.filename().wstring() + L"." + RandomNamePart(random));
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
      if (!keep) DeleteThroughHandle(file);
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

// Each candidate is opened once, without following a reparse point, and checked and
// deleted through that handle, so the file checked is the file deleted. A save in progress
// holds its temporary file unshared, so opening it fails and it stays.
std::size_t RemoveStaleTemporaries(const std::string& path, std::chrono::seconds min_age) {
  std::error_code error;
  const fs::path target = fs::absolute(PathFromUtf8(path), error);
  if (error || !target.has_filename()) return 0;
  const std::wstring file_name = target.filename().wstring();
  // Our temporary names are ASCII apart from the settings file's own name, so comparing
  // UTF-8 forms is exact.
  const std::string file_name_utf8 = Utf8FromPath(target.filename());
  const std::vector<std::byte> owner = OwnerOfNewFiles();
  if (owner.empty()) return 0;

  WIN32_FIND_DATAW found{};
  const std::wstring pattern = (target.parent_path() / (L"." + file_name + L".*")).wstring();
  HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  struct SearchCloser {
    HANDLE search;
    ~SearchCloser() { ::FindClose(search); }
  } search_closer{search};

  FILETIME now_time{};
  ::GetSystemTimeAsFileTime(&now_time);
  const auto now = static_cast<long long>((static_cast<ULONGLONG>(now_time.dwHighDateTime) << 32) |
                                          now_time.dwLowDateTime);
  // File times count 100 ns steps.
  const long long min_age_steps = static_cast<long long>(min_age.count()) * 10'000'000;
  std::size_t removed = 0;
  do {
    const fs::path name(found.cFileName);
    if (!IsTemporaryNameFor(Utf8FromPath(name), file_name_utf8)) continue;
    const fs::path candidate = target.parent_path() / name;
    HANDLE file = ::CreateFileW(
        candidate.c_str(), DELETE | READ_CONTROL | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, 0,
        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) continue;
    const HandleCloser file_closer{file};
    FILE_BASIC_INFO basic{};
    if (!::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)) continue;
    if ((basic.FileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
      continue;
    }
    // A file written in the future by a clock set back counts as fresh.
    if (now - basic.LastWriteTime.QuadPart < min_age_steps) continue;
    if (!IsOwnedBy(file, owner)) continue;
    if (DeleteThroughHandle(file)) ++removed;
  } while (::FindNextFileW(search, &found));
  return removed;
}

}  // namespace kwotomat::settings_file
