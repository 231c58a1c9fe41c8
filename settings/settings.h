// The settings file: three on/off options kept as "Key=value" lines in kwotomat.ini.
//
// A SettingsStore holds a file's lines and answers the key lookups; it is a plain value,
// filled from a file or from bytes. The program keeps one process-wide store behind the
// free functions below: LoadSettings fills it once at start and it is only read afterwards;
// SaveSettings writes the file anew and leaves the store as it was. That store is not
// locked: fill it before any reader runs.
//
// Paths are UTF-8 text. File errors throw std::system_error (or its subclass
// std::filesystem::filesystem_error) whose message names the path and the reason.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kwotomat {

inline constexpr std::string_view kClipboardKey = "Clipboard=";
inline constexpr std::string_view kMinimizeKey = "Minimize=";
inline constexpr std::string_view kBeepKey = "Beep=";
inline constexpr std::string_view kSettingsFileName = "kwotomat.ini";

// The lines of one settings file and the lookups on them.
class SettingsStore {
 public:
  // Holds no lines: every lookup finds nothing.
  SettingsStore() = default;

  // The lines of `bytes`. Lines end at CR LF, CR or LF; a NUL byte ends the text.
  [[nodiscard]] static SettingsStore FromBytes(std::string_view bytes);

  // The lines of the file at the trimmed path, as FromBytes reads them; no lines when the
  // file is missing (nothing is created). A name that exists but cannot be read as a
  // regular file (no permission, a folder, a FIFO, a device) throws at once.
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
// the name is replaced, not followed). A failure throws std::system_error naming the path
// and the step, and leaves the old file as it was and no temporary file behind, except when
// syncing the folder fails at the very end: the new file is then already in place.
void SaveSettings(std::string_view path, bool clipboard, bool minimize, bool beep);

// The settings file's path in `directory`, as UTF-8.
[[nodiscard]] std::string SettingsPathIn(const std::filesystem::path& directory);

// The settings file's path in the current working directory at the time of the call.
// Throws std::filesystem::filesystem_error when that directory cannot be read.
[[nodiscard]] std::string DefaultSettingsPath();

}  // namespace kwotomat
