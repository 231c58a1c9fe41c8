// Fuzz target for the settings reader: any file content (NUL bytes, lone CR and LF, long
// lines, bytes above 127, a byte-order mark) fills a store without harm, and the three
// options read from it agree with a plain model of the lookup written here without the
// reader's code (only the ASCII case folding of text/ is shared). What a save would write
// from it reads back as the options saved, sound, and saves again unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "settings/settings.h"
#include "text/text.h"

namespace kwotomat {
namespace {

using fuzz::Check;

[[nodiscard]] bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

[[nodiscard]] std::string ModelTrim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// The lines after a leading UTF-8 byte-order mark, NUL bytes dropped.
[[nodiscard]] std::vector<std::string> ModelLines(std::string_view content) {
  if (content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3);
  std::string text(content);
  std::erase(text, '\0');
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += text[i];
    }
  }
  return lines;
}

// The setting the model reads for `key`: the trimmed values of the lines that start with
// the key (ASCII case aside), joined by "; " and trimmed; all ";" dropped when that text
// starts with one; "0" when nothing is left.
[[nodiscard]] std::string ModelSetting(std::string_view content, std::string_view key) {
  std::string joined;
  bool first = true;
  for (const std::string& raw_line : ModelLines(content)) {
    const std::string line = ModelTrim(raw_line);
    if (line.size() < key.size()) continue;
    bool matches = true;
    for (std::size_t i = 0; i < key.size(); ++i)
      matches = matches && AsciiLower(line[i]) == AsciiLower(key[i]);
    if (!matches) continue;
    if (!first) joined += "; ";
    joined += ModelTrim(std::string_view(line).substr(key.size()));
    first = false;
  }
  std::string value = ModelTrim(joined);
  if (value.starts_with(';')) {
    std::erase(value, ';');
    value = ModelTrim(value);
  }
  return value.empty() ? "0" : value;
}

}  // namespace
}  // namespace kwotomat

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kwotomat;
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const SettingsStore store = SettingsStore::FromBytes(content);

  for (const std::string_view key : {kClipboardKey, kMinimizeKey, kBeepKey}) {
    const std::string expected = ModelSetting(content, key);
    const std::string read = store.ReadSetting(key, "0");
    Check(IsOne(read) == (expected == "1"), "an option differs from the model", content);
    Check(read == expected, "a setting's text differs from the model", content);
  }

  const bool clipboard = (size & 1U) != 0;
  const bool minimize = (size & 2U) != 0;
  const bool beep = (size & 4U) != 0;
  const std::string saved = store.SavedText(clipboard, minimize, beep);
  const SettingsStore reread = SettingsStore::FromBytes(saved);
  Check(!reread.damaged(), "a saved file reads as damaged", content);
  Check(reread.IsOptionOn(kClipboardKey) == clipboard &&
            reread.IsOptionOn(kMinimizeKey) == minimize && reread.IsOptionOn(kBeepKey) == beep,
        "a saved file reads other options", content);
  Check(reread.SavedText(clipboard, minimize, beep) == saved, "a second save differs", content);
  return 0;
}
