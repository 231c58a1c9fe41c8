// The settings file: three on/off options kept as "Key=value" lines in kwotomat.ini.
//
// A SettingsStore holds a file's lines and answers the key lookups; it is a plain value,
// filled from a file or from bytes. The program keeps one process-wide store behind the
// free functions below: LoadSettings fills it once at start and it is only read afterwards;
// SaveSettings writes the file anew and leaves the store as it was. That store is not
// locked: fill it before any reader runs.
//
// Paths are UTF-8 text. File errors throw std::system_error (or its subclass
// std::filesystem::filesystem_error) whose message names the path and the step, and whose
// code gives the reason: the system's where one fits, else a SettingsError.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

namespace kwotomat {

inline constexpr std::string_view kClipboardKey = "Clipboard=";
inline constexpr std::string_view kMinimizeKey = "Minimize=";
inline constexpr std::string_view kBeepKey = "Beep=";
inline constexpr std::string_view kSettingsFileName = "kwotomat.ini";

// The largest settings file that is read; a larger one is refused whole. Saved files are a
// few dozen bytes.
inline constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

// How long ago a temporary file of ours must have been last written before it counts as
// left behind by a save that never finished; a save takes far less.
inline constexpr std::chrono::seconds kStaleTemporaryAge{60};

// Reasons for refusing a settings file that the system has no code for.
enum class SettingsError {
  kTooLarge = 1,    // larger than kMaxSettingsBytes
  kNotRegularFile,  // a folder, a FIFO, a device, a socket
  kOtherUsersFile,  // owned by another user; see IsOwnSettingsFile
  // The folder the file is in, or would be, does not exist (any more); nothing can be saved
  // there. Equivalent to std::errc::no_such_file_or_directory.
  kFolderMissing,
};

// The category of SettingsError codes. Its messages are Polish, like the system's reasons
// on a Polish desktop, and like those they end without a full stop, so that a caller can
// show any code's message() the same way.
[[nodiscard]] const std::error_category& SettingsErrorCategory();
[[nodiscard]] std::error_code make_error_code(SettingsError error);

// A user id, as the system gives a file's owner and the process's effective user.
using UserId = std::uint32_t;
inline constexpr UserId kRootUserId = 0;

// True when a settings file owned by `owner` is one that the user `user` may read and obey
// and may replace by a save: the user's own, and root's, which could change anything of
// the user's anyway (a file of a system-wide set-up, or one left by "sudo kwotomat").
// Another user's file is neither: in a folder that others can write to (a shared folder,
// a sticky one like /tmp) it may have been put there to switch options on behind the
// user's back, and a save would delete it. The rule of POSIX systems; on Windows, where
// files made by an elevated program belong to the Administrators group and FAT drives and
// many shares keep no owner at all, no owner is checked.
[[nodiscard]] constexpr bool IsOwnSettingsFile(UserId owner, UserId user) {
  return owner == user || owner == kRootUserId;
}

// What loading or saving throws for a file that IsOwnSettingsFile refuses; its code is
// SettingsError::kOtherUsersFile. The owner is told by name where the system has one.
class OtherUsersFileError : public std::system_error {
 public:
  OtherUsersFileError(UserId owner, std::string owner_name, const std::string& what);

  [[nodiscard]] UserId owner() const { return owner_; }
  // Empty when the system knows no user name for the owner's id.
  [[nodiscard]] const std::string& owner_name() const { return owner_name_; }

 private:
  UserId owner_;
  std::string owner_name_;
};

// The byte-order mark that some editors (Windows Notepad among them) put at the start of a
// UTF-8 file. Reading skips it there; a save keeps it.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// True when `line` (without its line end) is a comment: its first character other than a
// space or a tab is ";" or "#". No key matches a comment, and a save keeps it as it stands,
// whatever bytes it holds.
[[nodiscard]] bool IsCommentLine(std::string_view line);

// True when `bytes` are text that a settings file of ours can hold: what a save writes (see
// SaveSettings) and what editing it by hand leaves, that is, after a leading
// kByteOrderMark, lines of printable ASCII characters and blanks (space, tab) between line
// ends (CR, LF), and comment lines of any bytes but NUL. Anything else, a NUL byte, another
// control character or a byte outside ASCII in a line that is not a comment, was written by
// no save and by no edit of the lines, so the file is damaged: a NUL byte, for one, ends
// the text for other readers, which lose every line after it.
[[nodiscard]] bool IsSettingsText(std::string_view bytes);

// The lines of one settings file and the lookups on them.
class SettingsStore {
 public:
  // Holds no lines: every lookup finds nothing.
  SettingsStore() = default;

  // The lines of `bytes`, read whole: a kByteOrderMark at the start is skipped, lines end
  // at CR LF, CR or LF, and NUL bytes are dropped wherever they are, so that the text
  // around and after them is read as it would be without them.
  [[nodiscard]] static SettingsStore FromBytes(std::string_view bytes);

  // The lines of the file at the trimmed path, as FromBytes reads them; no lines when the
  // file is missing (nothing is created). A name that exists but cannot be read as a
  // regular file throws at once: SettingsError::kNotRegularFile for a folder, a FIFO or a
  // device (none of them is opened), the system's reason for no permission,
  // SettingsError::kTooLarge for a file larger than kMaxSettingsBytes, of which no more
  // than that bound is ever read, even while the file grows, and OtherUsersFileError for a
  // file of another user (POSIX systems; a symbolic link is followed, and the file it
  // leads to decides), of which nothing is read. A file whose folder is gone throws
  // SettingsError::kFolderMissing, since nothing can ever be saved there.
  [[nodiscard]] static SettingsStore FromFile(std::string_view path);

  // True when the bytes it was filled from are not IsSettingsText: some of the file's
  // options may be lost, and a save made without the user's word would make the loss
  // final.
  [[nodiscard]] bool damaged() const { return damaged_; }

  // What a save with these options writes in place of the file the store was filled from:
  // its kByteOrderMark if it began with one, then its comment lines as they stand, in their
  // order, with "Clipboard=", "Minimize=" and "Beep=", each followed by "0" or "1", in the
  // place of its first line that is neither blank nor a comment (at the end when it has
  // none); every line ends in CR LF. Its other lines are left out. For a store without
  // comments or mark, exactly the three lines.
  [[nodiscard]] std::string SavedText(bool clipboard, bool minimize, bool beep) const;

  // The values of every line that starts with the trimmed key, compared without regard to
  // ASCII case, each value trimmed, in file order, joined by "; ". Empty for an empty key
  // and when no line matches. A line matches only if the key's length ends on a character
  // boundary in it, so a multi-byte character is never split.
  [[nodiscard]] std::string CollectValues(std::string_view key) const;

  // The key's collected values, with separators stripped when they lead; the trimmed
  // default when that leaves nothing.
  [[nodiscard]] std::string ReadSetting(std::string_view key, std::string_view default_value) const;

  // True when the option under `key` (kClipboardKey, kMinimizeKey, kBeepKey) is on, which
  // is exactly when its setting, defaulting to "0", is "1".
  [[nodiscard]] bool IsOptionOn(std::string_view key) const;

 private:
  SettingsStore(std::vector<std::string> lines, bool damaged, bool byte_order_mark)
      : lines_(std::move(lines)), damaged_(damaged), byte_order_mark_(byte_order_mark) {}

  std::vector<std::string> lines_;
  bool damaged_ = false;
  bool byte_order_mark_ = false;
};

// Empties the process-wide store, then fills it as SettingsStore::FromFile(path) does. When
// that throws, the store stays empty.
void LoadSettings(std::string_view path);

// Releases the store; reads find nothing until the next LoadSettings. Always true.
bool FreeSettings();

// The process-wide store's SettingsStore::CollectValues.
[[nodiscard]] std::string CollectValues(std::string_view key);

// When the trimmed text starts with `separator` (ASCII case aside), the text with every
// occurrence of the separator removed; else the text unchanged. Trimmed either way.
[[nodiscard]] std::string StripSeparators(std::string_view text, std::string_view separator);

// The process-wide store's SettingsStore::ReadSetting.
[[nodiscard]] std::string ReadSetting(std::string_view key, std::string_view default_value);

// The process-wide store's SettingsStore::IsOptionOn.
[[nodiscard]] bool IsOptionOn(std::string_view key);

// The process-wide store's SettingsStore::damaged.
[[nodiscard]] bool SettingsDamaged();

// "1" for true, "0" for false.
[[nodiscard]] constexpr std::string_view BoolToDigit(bool flag) { return flag ? "1" : "0"; }

// True exactly when the text is "1", blanks included.
[[nodiscard]] constexpr bool IsOne(std::string_view text) { return text == "1"; }

// Writes the file at the trimmed path as the process-wide store's SavedText(clipboard,
// minimize, beep): exactly "Clipboard=", "Minimize=" and "Beep=", each followed by "0" or
// "1" and CR LF, with the comments and the byte-order mark of the file LoadSettings read,
// and leaves it read-only. The new content goes to a temporary file beside it, which then
// replaces the old one in one step (a symbolic link at the name is replaced, not followed);
// stale temporary files go first, as RemoveStaleTemporaryFiles(path) removes them. A
// failure throws std::system_error naming the path and the step, and leaves the old file as
// it was and no temporary file behind, except when syncing the folder fails at the very
// end: the new file is then already in place. A process killed in the middle leaves either
// file whole, and at most its temporary file, which a later save removes once it is stale.
// On POSIX systems a name that another user owns (see IsOwnSettingsFile; the name itself, a
// symbolic link not followed) is not replaced: OtherUsersFileError, with nothing written.
// A folder that does not exist (any more) throws SettingsError::kFolderMissing.
void SaveSettings(std::string_view path, bool clipboard, bool minimize, bool beep);

// True when the file at the trimmed path, a symbolic link followed, is a regular file that
// holds exactly what SaveSettings(path, clipboard, minimize, beep) would write. Its mode is
// not looked at. False when it holds anything else and whenever it cannot be read (missing,
// not a regular file, no permission, too large): a save is then due. Reads at most
// kMaxSettingsBytes; file errors never throw.
[[nodiscard]] bool SettingsFileIs(std::string_view path, bool clipboard, bool minimize, bool beep);

// Removes what saves of the settings file at the trimmed path left behind when they were
// cut short (a crash, a kill, a power cut), and nothing else: names in its folder exactly
// as SaveSettings names its temporary files (".kwotomat.ini." and six ASCII letters or
// digits for kwotomat.ini) that are regular files (a symbolic link is never followed),
// owned by this process's user and last written `min_age` or longer ago. SaveSettings
// calls it before each save; calling it at start as well clears what an earlier run left
// even when nothing is saved. Returns how many files it removed. File errors never throw:
// what cannot be read or removed stays.
std::size_t RemoveStaleTemporaryFiles(std::string_view settings_path,
                                      std::chrono::seconds min_age = kStaleTemporaryAge);

// The settings file's path in `directory`, as UTF-8.
[[nodiscard]] std::string SettingsPathIn(const std::filesystem::path& directory);

// The settings file's path in the current working directory at the time of the call. A
// working directory deleted while the program was in it gives the path it had, where the
// system still keeps that (Linux does), so that messages about the file can name it.
// Throws std::filesystem::filesystem_error when the directory cannot be named, with
// SettingsError::kFolderMissing when it is gone.
[[nodiscard]] std::string DefaultSettingsPath();

}  // namespace kwotomat

template <>
struct std::is_error_code_enum<kwotomat::SettingsError> : std::true_type {};
