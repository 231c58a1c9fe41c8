/*
 * Turns the bytes of a settings file into lines, answers key lookups on them and composes the text
 * a save writes. Loading passes the file's bytes to FromBytes, which splits them and judges damage
 * separately; a lookup runs from CollectValues through ReadSetting to IsOptionOn. The free
 * functions work on one shared store, so a load must come before lookups, and before a save that
 * is to keep the file's comments. SaveSettings and SettingsFileIs both rely on SavedText, so the
 * check compares with what a save would write.
 */
#include "settings/settings.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "settings/file.h"
#include "text/text.h"

namespace kwotomat {

namespace {

// Filled once at start and read from the same thread afterwards, hence no lock.
SettingsStore& ProcessStore() {
  static SettingsStore store;
  return store;
}

// Lines end at CR LF, CR or LF, once NUL bytes are dropped.
[[nodiscard]] std::vector<std::string> SplitLines(std::string_view bytes) {
  std::string text(bytes);
  // Done before splitting, so that a NUL between CR and LF cannot make two line ends of one.
  std::erase(text, '\0');
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    if (text[pos] != '\r' && text[pos] != '\n') continue;
    lines.push_back(text.substr(start, pos - start));
    // CR LF counts once: in "a\r\nb" the next line starts at 3, with no empty line between.
    if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
    start = pos + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

[[nodiscard]] std::string_view WithoutByteOrderMark(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  return bytes;
}

// A byte from 0x80 up fails whether char is signed (negative) or not (above '~').
[[nodiscard]] bool IsPlainLineByte(char c) { return (c >= ' ' && c <= '~') || c == '\t'; }

}  // namespace

bool IsCommentLine(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  return first != std::string_view::npos && (line[first] == ';' || line[first] == '#');
}

bool IsSettingsText(std::string_view bytes) {
  const std::string_view text = WithoutByteOrderMark(bytes);
  // Checked over the whole text first, since the loop accepts comment lines without looking at
  // their bytes.
  if (text.find('\0') != std::string_view::npos) return false;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    const std::string_view line = text.substr(start, end - start);
    if (!IsCommentLine(line) && !std::all_of(line.begin(), line.end(), IsPlainLineByte)) {
      return false;
    }
    start = end + 1;
  }
  return true;
}

SettingsStore SettingsStore::FromBytes(std::string_view bytes) {
  // Damage is judged on the raw bytes, because SplitLines drops the NUL bytes that would show it.
  return SettingsStore(SplitLines(WithoutByteOrderMark(bytes)), !IsSettingsText(bytes),
                       bytes.starts_with(kByteOrderMark));
}

SettingsStore SettingsStore::FromFile(std::string_view path) {
  const std::optional<std::string> bytes = settings_file::ReadFileBytes(Trim(path));
  return bytes ? FromBytes(*bytes) : SettingsStore();
}

std::string SettingsStore::CollectValues(std::string_view key) const {
  const std::string_view wanted = TrimView(key);
  // An empty key is a prefix of every line and would collect them all.
  if (wanted.empty()) return {};
  std::string values;
  for (const std::string& stored : lines_) {
    const std::string_view line = TrimView(stored);
    // The "=" belongs to the key, so "beep= 1" matches "Beep=" but "Beep = 1" does not.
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

std::string SettingsStore::ReadSetting(std::string_view key, std::string_view default_value) const {
  std::string value = Trim(default_value);
  // "Beep=" followed by "Beep=1" collects "; 1", which is stripped to "1". Two filled lines give
  // "1; 0", which stays whole, so IsOptionOn reads it as off.
  const std::string collected = StripSeparators(CollectValues(key), ";");
  if (!collected.empty()) value = collected;
  return value;
}

bool SettingsStore::IsOptionOn(std::string_view key) const { return IsOne(ReadSetting(key, "0")); }

std::string SettingsStore::SavedText(bool clipboard, bool minimize, bool beep) const {
  std::string options;
  for (const auto& [key, flag] : {std::pair{kClipboardKey, clipboard},
                                  std::pair{kMinimizeKey, minimize}, std::pair{kBeepKey, beep}}) {
    options += key;
    options += BoolToDigit(flag);
    options += "\r\n";
  }
  std::string text(byte_order_mark_ ? kByteOrderMark : std::string_view());
  bool options_placed = false;
  for (const std::string& line : lines_) {
    if (IsCommentLine(line)) {
      text += line;
      text += "\r\n";
    } else if (!options_placed && !TrimView(line).empty()) {
      // Only the first such line is replaced: "; a", "Beep=1", "# b", "Clipboard=0" becomes "; a",
      // the three options, "# b".
      text += options;
      options_placed = true;
    }
  }
  if (!options_placed) text += options;
  return text;
}

void LoadSettings(std::string_view path) {
  SettingsStore& store = ProcessStore();
  // FromFile may throw before the assignment below, which would otherwise leave the previous
  // file's lines in use.
  store = SettingsStore();
  store = SettingsStore::FromFile(path);
}

bool FreeSettings() {
  ProcessStore() = SettingsStore();
  return true;
}

std::string CollectValues(std::string_view key) { return ProcessStore().CollectValues(key); }

std::string StripSeparators(std::string_view text, std::string_view separator) {
  // An empty separator would match without advancing the loop below, which would never end.
  if (separator.empty() || !StartsWithIgnoringAsciiCase(TrimView(text), separator)) {
    return Trim(text);
  }
  std::string kept;
  for (std::size_t pos = 0; pos < text.size();) {
    // Separators go everywhere, not just in front: "; 1; 0" becomes "1 0".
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
  return ProcessStore().ReadSetting(key, default_value);
}

bool IsOptionOn(std::string_view key) { return ProcessStore().IsOptionOn(key); }

bool SettingsDamaged() { return ProcessStore().damaged(); }

void SaveSettings(std::string_view path, bool clipboard, bool minimize, bool beep) {
  const std::string trimmed = Trim(path);
  settings_file::RemoveStaleTemporaries(trimmed, kStaleTemporaryAge);
  settings_file::WriteReadOnlyFile(trimmed, ProcessStore().SavedText(clipboard, minimize, beep));
}

bool SettingsFileIs(std::string_view path, bool clipboard, bool minimize, bool beep) {
  try {
    const std::optional<std::string> bytes = settings_file::ReadFileBytes(Trim(path));
    // Bytes are compared, not options, so a file with the same options but bare LF line ends
    // counts as different.
    return bytes && *bytes == ProcessStore().SavedText(clipboard, minimize, beep);
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace kwotomat
