// The settings file on Windows.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "settings/file.h"

namespace kwotomat::settings_file {

namespace fs = std::filesystem;

namespace {

[[nodiscard]] std::error_code LastErrorCode() {
  return std::error_code(static_cast<int>(::GetLastError()), std::system_category());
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

}  // namespace kwotomat::settings_file
