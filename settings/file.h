// File access for the settings file: reading its bytes and the safe save, one
// implementation per platform (file_posix.cc, file_windows.cc, chosen by the build), and
// the error reports that both share (file.cc). Internal to settings/.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "settings/settings.h"

namespace kwotomat::settings_file {

// The bytes of the file at `path`; nullopt when nothing exists at the name. Throws
// std::system_error naming the path when the name exists but cannot be read as a regular
// file of at most kMaxSettingsBytes; see SettingsStore::FromFile for the reasons.
[[nodiscard]] std::optional<std::string> ReadFileBytes(const std::string& path);

// Puts `content` at `path` as a read-only file through a temporary file beside it that
// replaces the old file in one step; see SaveSettings for the contract.
void WriteReadOnlyFile(const std::string& path, std::string_view content);

#ifdef _WIN32
// The two ways a temporary file can replace the old file on Windows: the rename that
// ignores the old file's read-only attribute, which older systems, some file systems and
// wine refuse, and, where it is refused, the move by name after clearing that attribute.
enum class ReplaceWay {
  kFirstAllowed,  // what WriteReadOnlyFile(path, content) does
  kRenameIgnoringReadOnly,
  kClearReadOnlyAndMove,
};

// WriteReadOnlyFile(path, content) with only the given way, so that tests reach each.
void WriteReadOnlyFile(const std::string& path, std::string_view content, ReplaceWay way);
#endif

// The platform's part of RemoveStaleTemporaryFiles, for an already trimmed path.
std::size_t RemoveStaleTemporaries(const std::string& path, std::chrono::seconds min_age);

// A temporary file for the settings file "name" is ".name." followed by this many
// characters from kTemporaryNameLetters, as mkstemp makes them.
inline constexpr std::size_t kTemporaryNameRandomChars = 6;
inline constexpr std::string_view kTemporaryNameLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// True when `name` has exactly the form of a temporary file for the settings file named
// `file_name` (both without a folder).
[[nodiscard]] bool IsTemporaryNameFor(std::string_view name, std::string_view file_name);

// The current working directory; see DefaultSettingsPath for a deleted one.
[[nodiscard]] std::filesystem::path WorkingFolder();

// Paths are UTF-8 text in the settings API, whatever the platform's own encoding.
[[nodiscard]] std::filesystem::path PathFromUtf8(std::string_view text);
[[nodiscard]] std::string Utf8FromPath(const std::filesystem::path& path);

// Throw std::system_error: "cannot read settings file "<path>" (<step>)" or "cannot save
// ...", followed by the reason. An errno reason comes as io::ErrnoCode, whose message is
// Polish like the window around it, whatever the locale.
[[noreturn]] void ThrowLoadError(std::error_code reason, std::string_view path,
                                 std::string_view step);
[[noreturn]] void ThrowSaveError(std::error_code reason, std::string_view path,
                                 std::string_view step);
// Throw OtherUsersFileError for `path`, a file of `owner`, with the message of the above
// ("cannot read..." when `saving` is false), its step "checking the owner".
[[noreturn]] void ThrowOtherUsersFile(UserId owner, std::string owner_name, std::string_view path,
                                      bool saving);

}  // namespace kwotomat::settings_file
