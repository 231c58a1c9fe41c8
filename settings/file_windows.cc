// The settings file on Windows.
#include "io/windows.h"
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

#include "io/errno_text.h"
#include "settings/file.h"
#include "settings/settings.h"

namespace kwotomat::settings_file {

namespace fs = std::filesystem;

namespace {

[[nodiscard]] std::error_code ErrorCode(DWORD error) {
  return std::error_code(static_cast<int>(error), std::system_category());
}

[[nodiscard]] std::error_code LastErrorCode() { return ErrorCode(::GetLastError()); }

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

// A new temporary file beside the target, under a name of our pattern, open for writing and
// deletion until the save is over; deleted again unless Keep() is called, after lifting the
// read-only attribute that would refuse the deletion. It is shared for deletion only, which
// the move by name needs.
class TemporaryFile {
 public:
  TemporaryFile(const fs::path& target, std::string_view shown_path) {
    std::random_device random;
    for (int attempt = 0; handle_ == INVALID_HANDLE_VALUE; ++attempt) {
      name_ = target.parent_path() /
              (L"." + target.filename().wstring() + L"." + RandomNamePart(random));
      handle_ = ::CreateFileW(name_.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle_ == INVALID_HANDLE_VALUE &&
          (::GetLastError() != ERROR_FILE_EXISTS || attempt == 99)) {
        const DWORD error = ::GetLastError();
        std::error_code ignored;
        if (error == ERROR_PATH_NOT_FOUND &&
            fs::status(target.parent_path(), ignored).type() == fs::file_type::not_found) {
          ThrowSaveError(SettingsError::kFolderMissing, shown_path, "creating a temporary file");
        }
        ThrowSaveError(ErrorCode(error), shown_path, "creating a temporary file");
      }
    }
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!kept_) DeleteThroughHandle(handle_);
    ::CloseHandle(handle_);
  }

  [[nodiscard]] HANDLE handle() const { return handle_; }
  [[nodiscard]] const fs::path& name() const { return name_; }
  void Keep() { kept_ = true; }

 private:
  fs::path name_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  bool kept_ = false;
};

// The owners that mark a file as this user's: the user's own account, and the owner that
// files this process creates get, which for an elevated administrator is the Administrators
// group instead (wine, too, names a group there and gives files the user). Each is a copy
// of the SID; none when the system does not tell.
[[nodiscard]] std::vector<std::vector<std::byte>> OurOwners() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  const HandleCloser token_closer{token};
  std::vector<std::vector<std::byte>> owners;
  for (const TOKEN_INFORMATION_CLASS kind : {TokenUser, TokenOwner}) {
    DWORD size = 0;
    ::GetTokenInformation(token, kind, nullptr, 0, &size);
    std::vector<std::byte> information(size);
    if (size == 0 || !::GetTokenInformation(token, kind, information.data(), size, &size)) {
      continue;
    }
    PSID sid = kind == TokenUser ? reinterpret_cast<const TOKEN_USER*>(information.data())->User.Sid
                                 : reinterpret_cast<const TOKEN_OWNER*>(information.data())->Owner;
    std::vector<std::byte> copy(::GetLengthSid(sid));
    if (::CopySid(static_cast<DWORD>(copy.size()), copy.data(), sid)) {
      owners.push_back(std::move(copy));
    }
  }
  return owners;
}

// True when the open file's owner is one of `owners` (from OurOwners).
[[nodiscard]] bool IsOwnedByOneOf(HANDLE file, std::vector<std::vector<std::byte>>& owners) {
  PSID file_owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &file_owner, nullptr,
                        nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  const bool ours = std::any_of(owners.begin(), owners.end(), [file_owner](auto& owner) {
    return ::EqualSid(file_owner, owner.data()) != 0;
  });
  ::LocalFree(descriptor);
  return ours;
}

// The new file takes the old one's place by a rename through its handle that also replaces
// a read-only file (Windows 10 1709 and later, on NTFS), so the old file is not touched
// before it is gone. True when done; else the system's reason is GetLastError().
[[nodiscard]] bool RenameIgnoringReadOnly(HANDLE file, const fs::path& target) {
  // Not every SDK's headers name these yet; the values are fixed by the system.
  constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
  constexpr DWORD kRenameReplaceIfExists = 0x1;
  constexpr DWORD kRenameIgnoreReadOnly = 0x40;

  const std::wstring target_name = target.wstring();
  const std::size_t name_bytes = target_name.size() * sizeof(wchar_t);
  // The name runs on past the end of the structure, which declares room for one character.
  std::vector<std::byte> buffer(sizeof(FILE_RENAME_INFO) + name_bytes);
  auto* rename_info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename_info->Flags = kRenameReplaceIfExists | kRenameIgnoreReadOnly;
  rename_info->RootDirectory = nullptr;
  rename_info->FileNameLength = static_cast<DWORD>(name_bytes);
  std::memcpy(rename_info->FileName, target_name.data(), name_bytes);
  return ::SetFileInformationByHandle(file, kFileRenameInfoEx, rename_info,
                                      static_cast<DWORD>(buffer.size())) != 0;
}

// True for the answers of a system or file system that does not know the rename above at
// all: older Windows and wine refuse the information class as an invalid parameter, file
// systems without it (FAT, many network shares) as not supported.
[[nodiscard]] bool IsRenameClassRefused(DWORD error) {
  return error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED ||
         error == ERROR_INVALID_FUNCTION;
}

// What stands at a name, opened as itself: a link is not followed, a folder can be opened.
// Attribute access only, and sharing everything, so that no one else is disturbed.
[[nodiscard]] HANDLE OpenAttributesOf(const fs::path& name) {
  return ::CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                       nullptr);
}

// Which file a handle is open on, whatever its name.
struct FileIdentity {
  DWORD volume = 0;
  DWORD index_high = 0;
  DWORD index_low = 0;
  bool operator==(const FileIdentity&) const = default;
};

[[nodiscard]] std::optional<FileIdentity> IdentityOf(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info)) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// The old file's read-only attribute, lifted for a move that would otherwise be refused,
// and put back unless the move went through.
class ReadOnlyLifted {
 public:
  // Lifts the attribute of the file at `target` when it has it. A folder, or a name that
  // cannot be opened, is left as it is for the move to report on.
  ReadOnlyLifted(const fs::path& target, std::string_view shown_path) : target_(target) {
    HANDLE old_file = OpenAttributesOf(target);
    if (old_file == INVALID_HANDLE_VALUE) return;
    // Closed before the move, which cannot replace a file that is open.
    const HandleCloser closer{old_file};
    FILE_BASIC_INFO basic{};
    if (!::GetFileInformationByHandleEx(old_file, FileBasicInfo, &basic, sizeof basic)) return;
    if ((basic.FileAttributes & FILE_ATTRIBUTE_READONLY) == 0 ||
        (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return;
    }
    identity_ = IdentityOf(old_file);
    attributes_ = basic.FileAttributes;
    // Zero times leave the times as they are; zero attributes would too, hence NORMAL.
    FILE_BASIC_INFO writable{};
    writable.FileAttributes = basic.FileAttributes & ~DWORD{FILE_ATTRIBUTE_READONLY};
    if (writable.FileAttributes == 0) writable.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!::SetFileInformationByHandle(old_file, FileBasicInfo, &writable, sizeof writable)) {
      ThrowSaveError(LastErrorCode(), shown_path, "clearing the old file's read-only attribute");
    }
    lifted_ = true;
  }
  ReadOnlyLifted(const ReadOnlyLifted&) = delete;
  ReadOnlyLifted& operator=(const ReadOnlyLifted&) = delete;

  // Puts the attribute back, on the same file only: what is at the name may have changed.
  ~ReadOnlyLifted() {
    if (!lifted_ || done_) return;
    HANDLE old_file = OpenAttributesOf(target_);
    if (old_file == INVALID_HANDLE_VALUE) return;
    const HandleCloser closer{old_file};
    if (!identity_ || IdentityOf(old_file) != identity_) return;
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = attributes_;
    ::SetFileInformationByHandle(old_file, FileBasicInfo, &basic, sizeof basic);
  }

  // The old file is gone: nothing to put back.
  void Done() { done_ = true; }

 private:
  fs::path target_;
  std::optional<FileIdentity> identity_;
  DWORD attributes_ = 0;
  bool lifted_ = false;
  bool done_ = false;
};

// Where the rename above is refused: the move by name, after lifting the old file's
// read-only attribute. Write-through, so that the move is on disk when it returns.
void MoveClearingReadOnly(const fs::path& temporary, const fs::path& target,
                          std::string_view shown_path) {
  ReadOnlyLifted lifted(target, shown_path);
  if (!::MoveFileExW(temporary.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ThrowSaveError(LastErrorCode(), shown_path, "replacing the file");
  }
  lifted.Done();
}

}  // namespace

fs::path PathFromUtf8(std::string_view text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

std::string Utf8FromPath(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Windows does not delete a folder that a process is in.
fs::path WorkingFolder() { return fs::current_path(); }

std::optional<std::string> ReadFileBytes(const std::string& path) {
  const fs::path file_path = PathFromUtf8(path);
  std::error_code error;
  const fs::file_status status = fs::status(file_path, error);
  if (status.type() == fs::file_type::not_found) {
    // A missing folder is missing for good, not just the file.
    std::error_code folder_error;
    if (file_path.has_parent_path() &&
        fs::status(file_path.parent_path(), folder_error).type() == fs::file_type::not_found) {
      ThrowLoadError(SettingsError::kFolderMissing, path, "checking the folder");
    }
    return std::nullopt;
  }
  if (error) ThrowLoadError(error, path, "checking");
  if (!fs::is_regular_file(status)) {
    ThrowLoadError(SettingsError::kNotRegularFile, path, "checking");
  }
  const std::uintmax_t size = fs::file_size(file_path, error);
  if (error) ThrowLoadError(error, path, "checking");
  if (size > kMaxSettingsBytes) ThrowLoadError(SettingsError::kTooLarge, path, "checking");
  errno = 0;
  std::ifstream in(file_path, std::ios::binary);
  if (!in) ThrowLoadError(io::ErrnoCode(errno != 0 ? errno : EIO), path, "opening");
  // The size may be out of date, so the read stops at the bound whatever it said, and one
  // byte past it means too large.
  std::string bytes(kMaxSettingsBytes, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) ThrowLoadError(io::ErrnoCode(EIO), path, "reading");
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (bytes.size() == kMaxSettingsBytes && in.peek() != std::ifstream::traits_type::eof()) {
    ThrowLoadError(SettingsError::kTooLarge, path, "reading");
  }
  return bytes;
}

void WriteReadOnlyFile(const std::string& path, std::string_view content) {
  WriteReadOnlyFile(path, content, ReplaceWay::kFirstAllowed);
}

// Windows keeps no modes: read-only is a file attribute, and a plain rename refuses to
// replace a read-only file (see ReplaceWay). The temporary file stays open from its creation
// to the end, so that the file written is the file renamed, or deleted on failure.
void WriteReadOnlyFile(const std::string& path, std::string_view content, ReplaceWay way) {
  const fs::path given = PathFromUtf8(path);
  if (given.empty()) ThrowSaveError(io::ErrnoCode(ENOENT), path, "the path is empty");
  std::error_code error;
  const fs::path target = fs::absolute(given, error);
  if (error) ThrowSaveError(error, path, "resolving the path");
  if (!target.has_filename()) {
    ThrowSaveError(io::ErrnoCode(EISDIR), path, "the path names a folder");
  }

  TemporaryFile temporary(target, path);
  HANDLE file = temporary.handle();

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

  if (way != ReplaceWay::kClearReadOnlyAndMove) {
    if (RenameIgnoringReadOnly(file, target)) {
      temporary.Keep();
      return;
    }
    const DWORD refused = ::GetLastError();
    if (way == ReplaceWay::kRenameIgnoringReadOnly || !IsRenameClassRefused(refused)) {
      ThrowSaveError(ErrorCode(refused), path, "replacing the file");
    }
  }
  MoveClearingReadOnly(temporary.name(), target, path);
  temporary.Keep();
}

// Each candidate is opened once, without following a reparse point, and checked and
// deleted through that handle, so the file checked is the file deleted. The candidate is
// opened unshared, which a save in progress, holding its temporary file open for writing,
// refuses: that file stays.
std::size_t RemoveStaleTemporaries(const std::string& path, std::chrono::seconds min_age) {
  std::error_code error;
  const fs::path target = fs::absolute(PathFromUtf8(path), error);
  if (error || !target.has_filename()) return 0;
  const std::wstring file_name = target.filename().wstring();
  // Our temporary names are ASCII apart from the settings file's own name, so comparing
  // UTF-8 forms is exact.
  const std::string file_name_utf8 = Utf8FromPath(target.filename());
  std::vector<std::vector<std::byte>> owners = OurOwners();
  if (owners.empty()) return 0;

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
    if (!IsOwnedByOneOf(file, owners)) continue;
    if (DeleteThroughHandle(file)) ++removed;
  } while (::FindNextFileW(search, &found));
  return removed;
}

}  // namespace kwotomat::settings_file
