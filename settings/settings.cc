#include "settings/settings.h"

#include <algorithm>
#include <cstddef>
#include <optional>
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

}  // namespace

bool IsSettingsText(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) {
    return (c >= ' ' && c <= '~') || c == '\t' || c == '\r' || c == '\n';
  });
}

SettingsStore SettingsStore::FromBytes(std::string_view bytes) {
  return SettingsStore(SplitLines(bytes), !IsSettingsText(bytes));
}

SettingsStore SettingsStore::FromFile(std::string_view path) {
  const std::optional<std::string> bytes = settings_file::ReadFileBytes(Trim(path));
  return bytes ? FromBytes(*bytes) : SettingsStore();
}

std::string SettingsStore::CollectValues(std::string_view key) const {
  const std::string_view wanted = TrimView(key);
  if (wanted.empty()) return {};
  std::string values;
  for (const std::string& stored : lines_) {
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

std::string SettingsStore::ReadSetting(std::string_view key, std::string_view default_value) const {
  std::string value = Trim(default_value);
  const std::string collected = StripSeparators(CollectValues(key), ";");
  if (!collected.empty()) value = collected;
  return value;
}

bool SettingsStore::IsOptionOn(std::string_view key) const { return IsOne(ReadSetting(key, "0")); }

void LoadSettings(std::string_view path) {
  SettingsStore& store = ProcessStore();
  store = SettingsStore();
  store = SettingsStore::FromFile(path);
}

bool FreeSettings() {
  ProcessStore() = SettingsStore();
  return true;
}

std::string CollectValues(std::string_view key) { return ProcessStore().CollectValues(key); }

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
  return ProcessStore().ReadSetting(key, default_value);
}

bool IsOptionOn(std::string_view key) { return ProcessStore().IsOptionOn(key); }

bool SettingsDamaged() { return ProcessStore().damaged(); }

void SaveSettings(std::string_view path, bool clipboard, bool minimize, bool beep) {
  const std::string trimmed = Trim(path);
  settings_file::RemoveStaleTemporaries(trimmed, kStaleTemporaryAge);
  settings_file::WriteReadOnlyFile(trimmed, SettingsContent(clipboard, minimize, beep));
}

bool SettingsFileIs(std::string_view path, bool clipboard, bool minimize, bool beep) {
  try {
    const std::optional<std::string> bytes = settings_file::ReadFileBytes(Trim(path));
    return bytes && *bytes == SettingsContent(clipboard, minimize, beep);
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace kwotomat
