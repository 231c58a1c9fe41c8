// The byte scanner against a fold written one byte at a time: every word starting at every
// alignment, so that its end, its Polish letters and the blanks after it fall on each edge
// of the eight-, sixteen- and twenty-four-byte loads and of the phrase's copied tail. Built
// twice, with the SSE2 path and with the portable one (tests/parse/CMakeLists.txt).
#include "parse/scanner.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace kwotomat::parse {
namespace {

// What ScanWord should find, worked out a byte at a time.
struct Expected {
  std::size_t end = 0;
  // The folded bytes, when the word can be a key.
  std::optional<std::string> key;
};

// The Polish letters with their marks, two bytes each in UTF-8, and their folds.
constexpr std::array<std::pair<std::string_view, char>, 18> kPolish = {{
    {"ą", 'a'},
    {"Ą", 'a'},
    {"ć", 'c'},
    {"Ć", 'c'},
    {"ę", 'e'},
    {"Ę", 'e'},
    {"ł", 'l'},
    {"Ł", 'l'},
    {"ń", 'n'},
    {"Ń", 'n'},
    {"ó", 'o'},
    {"Ó", 'o'},
    {"ś", 's'},
    {"Ś", 's'},
    {"ź", 'z'},
    {"Ź", 'z'},
    {"ż", 'z'},
    {"Ż", 'z'},
}};

// The spaces beyond ASCII (Zs), which end a word as a space does.
constexpr std::array<std::string_view, 16> kWideSpaces = {
    "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005",
    "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u202F", "\u205F", "\u3000",
};

// Whether a space beyond ASCII or an invisible character starts at `pos`: either ends a word.
[[nodiscard]] bool EndsWordAt(std::string_view text, std::size_t pos) {
  const std::string_view rest = text.substr(pos);
  for (const std::string_view space : kWideSpaces) {
    if (rest.starts_with(space)) return true;
  }
  const DecodedChar decoded = DecodeAt(text, pos);
  return IsInvisible(decoded.code);
}

[[nodiscard]] Expected FoldOneByOne(std::string_view text, std::size_t pos) {
  if (text[pos] == ',' || text[pos] == '-') return {pos + 1, std::nullopt};
  std::string folded;
  bool foldable = true;
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte <= 32 || byte == ',' || byte == 0x7F) break;
    if (byte < 0x80) {
      folded += AsciiLower(static_cast<char>(byte));
      ++pos;
      continue;
    }
    if (EndsWordAt(text, pos)) break;
    char fold = 0;
    std::size_t length = 1;
    if ((byte & 0xE0) == 0xC0 && pos + 1 < text.size() &&
        (static_cast<unsigned char>(text[pos + 1]) & 0xC0) == 0x80) {
      length = 2;
      for (const auto& [letter, ascii] : kPolish) {
        if (text.substr(pos, 2) == letter) fold = ascii;
      }
    }
    foldable = foldable && fold != 0;
    folded += fold;
    pos += length;
  }
  if (!foldable || folded.size() > kMaxFoldedBytes) return {pos, std::nullopt};
  return {pos, folded};
}

// The key's bytes up to its first zero.
[[nodiscard]] std::string KeyText(const Key& key) {
  std::array<unsigned char, 16> bytes{};
  StoreLittle(key.low, bytes.data());
  StoreLittle(key.high, bytes.data() + 8);
  std::string text;
  for (const unsigned char byte : bytes) {
    if (byte == 0) break;
    text += static_cast<char>(byte);
  }
  return text;
}

// What ScanWritten should give for the bytes: the length up to the first blank up to 32 or
// comma within a raw key's 24 bytes, and those bytes; 0 when another byte below the comma
// comes first, or no end comes in time.
[[nodiscard]] std::size_t WrittenOneByOne(const unsigned char* bytes, std::string& key) {
  key.clear();
  for (std::size_t i = 0; i < 24; ++i) {
    if (bytes[i] <= 32 || bytes[i] == ',') return i;
    if (bytes[i] < ',') return 0;
    key += static_cast<char>(bytes[i]);
  }
  return 0;
}

[[nodiscard]] std::string RawText(const RawKey& raw, std::size_t size) {
  std::array<unsigned char, 24> bytes{};
  for (std::size_t i = 0; i < raw.size(); ++i) StoreLittle(raw[i], bytes.data() + 8 * i);
  return std::string(reinterpret_cast<const char*>(bytes.data()), size);
}

struct Word {
  std::string_view text;
  friend std::ostream& operator<<(std::ostream& out, const Word& word) {
    return out << '"' << Printable(word.text) << '"';
  }
};

// Words of the tables and not, with letters of one, two and three bytes, at 1 to 17 bytes
// folded, so that with every alignment below they reach each load's edge.
const std::vector<Word> kWords = {
    {"a"},
    {"sto"},
    {"zł"},
    {"Złotych"},
    {"PIĘĆ"},
    {"dwieście"},
    {"pięćdziesiąt"},
    {"dziewięćdziesiąt"},
    {"dziewiecdziesiat"},
    {"DZIEWIĘĆDZIESIĄT"},
    {"dziewiecdziesiatx"},
    {"ZAŻÓŁĆGĘŚLĄJAŹŃ"},
    {"zażółćgęśląjaźńzażółć"},
    {"45/100"},
    {"ab-cd"},
    {"€"},
    {"naïve"},
    {"x\xC3"},
    {"\xC1\xBF"},
    {"\xC5"},
    {"ł\x80ł"},
    {"!"},
    {"a+b"},
};

// What may stand after a word: nothing, a blank or control up to 32, DEL, a comma, spaces
// beyond ASCII of two and three bytes, invisible characters of two, three and four bytes,
// and letters of no blank.
const std::vector<std::string_view> kEnds = {
    "",
    " ",
    "\t",
    "\n",
    std::string_view("\0", 1),
    ",",
    ",5",
    "\xC2\xA0",
    "\xE2\x80\xAF",
    " dalej",
    "\xE2\x80\xAF"
    "grosz",
    "\xC2\xA1",
    "\xE2\x80\xAE",
    "\x7f",
    "\r",
    "\u2009",
    "\u3000",
    "\u1680",
    "\u00AD",
    "\u200B",
    "\uFEFF",
    "\U000E0041",
    "\u0085",
};

class ScannerTest : public testing::TestWithParam<Word> {};

TEST_P(ScannerTest, ScanWordFoldsAsOneByteAtATime) {
  for (std::size_t pad = 0; pad <= 2 * PhraseBytes::kWindow + 1; ++pad) {
    for (const std::string_view after : kEnds) {
      const std::string text =
          std::string(pad, ' ') + std::string(GetParam().text) + std::string(after);
      const PhraseBytes bytes(text);
      const Scanned scanned = ScanWord(bytes, pad);
      const Expected expected = FoldOneByOne(text, pad);
      SCOPED_TRACE(testing::Message() << "pad " << pad << ", after \"" << Printable(after) << "\"");
      EXPECT_EQ(scanned.end, expected.end);
      if (expected.key) {
        EXPECT_FALSE(scanned.key.empty());
        EXPECT_EQ(KeyText(scanned.key), *expected.key);
      } else {
        EXPECT_TRUE(scanned.key.empty());
      }
    }
  }
}

TEST_P(ScannerTest, ScanWrittenEndsAsOneByteAtATime) {
  for (std::size_t pad = 0; pad <= 2 * PhraseBytes::kWindow + 1; ++pad) {
    for (const std::string_view after : kEnds) {
      const std::string text =
          std::string(pad, ' ') + std::string(GetParam().text) + std::string(after);
      const PhraseBytes bytes(text);
      const unsigned char* window = bytes.Window(pad);
      RawKey raw{};
      const std::size_t size = ScanWritten(window, raw);
      std::string key;
      const std::size_t expected = WrittenOneByOne(window, key);
      SCOPED_TRACE(testing::Message() << "pad " << pad << ", after \"" << Printable(after) << "\"");
      ASSERT_EQ(size, expected);
      if (size == 0) continue;
      EXPECT_EQ(RawText(raw, size), key);
      // Nothing of the bytes after the end is in the key.
      EXPECT_EQ(RawText(raw, 24), key + std::string(24 - size, '\0'));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Words, ScannerTest, testing::ValuesIn(kWords));

// The window past the phrase's end reads as zeros, which end a scan there.
TEST(PhraseBytes, ReadsZerosPastTheEnd) {
  for (std::size_t size = 0; size <= 2 * PhraseBytes::kWindow + 1; ++size) {
    const std::string text(size, 'x');
    const PhraseBytes bytes(text);
    for (std::size_t pos = 0; pos <= size; ++pos) {
      const unsigned char* window = bytes.Window(pos);
      for (std::size_t i = 0; i < PhraseBytes::kWindow; ++i) {
        ASSERT_EQ(window[i], pos + i < size ? 'x' : 0) << "size " << size << ", pos " << pos;
      }
    }
  }
}

TEST(Folded, PolishLettersInBothCasesAndNothingElse) {
  for (const auto& [letter, ascii] : kPolish) {
    const auto lead = static_cast<unsigned char>(letter[0]);
    const auto next = static_cast<unsigned char>(letter[1]);
    const char32_t code_point = ((lead & 0x1Fu) << 6) | (next & 0x3Fu);
    EXPECT_EQ(Folded(code_point), ascii) << letter;
    EXPECT_EQ(kFoldedTwoBytes[code_point], ascii) << letter;
  }
  std::size_t folded = 0;
  for (char32_t code_point = 0x80; code_point < 0x800; ++code_point) {
    folded += kFoldedTwoBytes[code_point] != 0 ? 1 : 0;
  }
  EXPECT_EQ(folded, kPolish.size());
}

}  // namespace
}  // namespace kwotomat::parse
