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
};

// The category of SettingsError codes. Its messages are Polish, like the system's reasons
// on a Polish desktop, and like those they end without a full stop, so that a caller can
// show any code's message() the same way.
[[nodiscard]] const std::error_category& SettingsErrorCategory();
[[nodiscard]] std::error_code make_error_code(SettingsError error);

// The lines of one settings file and the lookups on them.
class SettingsStore {
 public:
  // Holds no lines: every lookup finds nothing.
  SettingsStore() = default;

  // The lines of `bytes`. Lines end at CR LF, CR or LF; a NUL byte ends the text.
  [[nodiscard]] static SettingsStore FromBytes(std::string_view bytes);

  // The lines of the file at the trimmed path, as FromBytes reads them; no lines when the
  // file is missing (nothing is created). A name that exists but cannot be read as a
  // regular file throws at once: SettingsError::kNotRegularFile for a folder, a FIFO or a
  // device (none of them is opened), the system's reason for no permission, and
  // SettingsError::kTooLarge for a file larger than kMaxSettingsBytes, of which no more
  // than that bound is ever read, even while the file grows.
  [[nodiscard]] static SettingsStore FromFile(std::string_view path);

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
  explicit SettingsStore(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  std::vector<std::string> lines_;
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

// "1" for true, "0" for false.
[[nodiscard]] constexpr std::string_view BoolToDigit(bool flag) { return flag ? "1" : "0"; }

// True exactly when the text is "1", blanks included.
[[nodiscard]] constexpr bool IsOne(std::string_view text) { return text == "1"; }

// Writes the file at the trimmed path as exactly "Clipboard=", "Minimize=" and "Beep=", each
// followed by "0" or "1" and CR LF, and leaves it read-only. The new content goes to a
// temporary file beside it, which then replaces the old one in one step (a symbolic link at
// the name is replaced, not followed); stale temporary files go first, as
// RemoveStaleTemporaryFiles(path) removes them. A failure throws std::system_error naming
// the path and the step, and leaves the old file as it was and no temporary file behind,
// except when syncing the folder fails at the very end: the new file is then already in
// place. A process killed in the middle leaves either file whole, and at most its
// temporary file, which a later save removes once it is stale.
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

// The settings file's path in the current working directory at the time of the call.
// Throws std::filesystem::filesystem_error when that directory cannot be read.
[[nodiscard]] std::string DefaultSettingsPath();

}  // namespace kwotomat

template <>
struct std::is_error_code_enum<kwotomat::SettingsError> : std::true_type {};
