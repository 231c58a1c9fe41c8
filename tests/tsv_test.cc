// Escaping and unescaping of slownie's tab-separated fields.
#include "cli/tsv.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "text/text.h"

namespace kwotomat::cli {
namespace {

using namespace std::string_literals;

struct EscapeCase {
  std::string text;
  std::string field;
};

// The field is printable by construction, so it names the row.
std::ostream& operator<<(std::ostream& os, const EscapeCase& c) {
  return os << "field \"" << c.field << "\"";
}

class EscapeFieldTable : public testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeFieldTable, EscapesAndUnescapesBack) {
  const EscapeCase& c = GetParam();
  EXPECT_EQ(EscapeField(c.text), c.field);
  EXPECT_EQ(UnescapeField(c.field), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeFieldTable,
    testing::Values(EscapeCase{"", ""}, EscapeCase{"12,50 zł", "12,50 zł"},
                    EscapeCase{"a\\b", "a\\\\b"}, EscapeCase{"\t", "\\t"},
                    EscapeCase{"\r\n", "\\r\\x0a"}, EscapeCase{"\0"s, "\\x00"},
                    EscapeCase{"\x1b[2J", "\\x1b[2J"}, EscapeCase{"\x1f", "\\x1f"},
                    EscapeCase{"\x7f", "\\x7f"},
                    // The printable ends of ASCII stay.
                    EscapeCase{" ~", " ~"},
                    // Text that only looks like an escape gets its backslash doubled.
                    EscapeCase{"\\x41\\t", "\\\\x41\\\\t"},
                    // UTF-8 stays as it is, a no-break space too.
                    EscapeCase{"żółć \xC2\xA0😀", "żółć \xC2\xA0😀"},
                    // Malformed bytes are written one by one.
                    EscapeCase{"\x80\xC5\xFF", "\\x80\\xc5\\xff"},
                    EscapeCase{"ab\xE2\x80\t", "ab\\xe2\\x80\\t"},
                    // C1 controls, the separators and the bidirectional controls, which a
                    // terminal acts on or which turn the rest of the line around.
                    EscapeCase{"\u009B2J\u0085", "\\u{9b}2J\\u{85}"},
                    EscapeCase{"\u202E5,21\u2066\u2028", "\\u{202e}5,21\\u{2066}\\u{2028}"},
                    EscapeCase{"\\\u200F\\", "\\\\\\u{200f}\\\\"}));

class UnescapeFieldRejects : public testing::TestWithParam<std::string> {};

TEST_P(UnescapeFieldRejects, WhatEscapeFieldNeverWrites) {
  EXPECT_EQ(UnescapeField(GetParam()), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnescapeFieldRejects,
                         testing::Values("\\", "ab\\", "\\n", "\\0", "\\X41", "\\x", "\\x4",
                                         "\\x4g", "\\xg4", "a\tb", "a\rb", "a\nb", "\0"s, "\x7f",
                                         // Raw characters that a field writes as escapes.
                                         "\x80", "a\xC5", "\u009B", "\u202E", "\u2029",
                                         // A "\u" escape that names no code point.
                                         "\\u41", "\\u{}", "\\u{41", "\\U{41}", "\\u{4g}",
                                         "\\u{1000000}", "\\u{110000}", "\\u{d800}"));

TEST(UnescapeField, TakesAnyHexEscapeInEitherCase) {
  EXPECT_EQ(UnescapeField("\\x4A\\x4a"), "JJ");
  EXPECT_EQ(UnescapeField("\\x09\\x5C\\xff"), "\t\\\xff");
  EXPECT_EQ(UnescapeField("\\u{202E}\\u{41}\\u{0000e9}\\u{1f600}\\u{10FFFF}"),
            "\u202E"
            "A\u00E9\U0001F600\U0010FFFF");
}

// Every byte value alone, then random byte strings: the field never holds a control byte,
// is well-formed UTF-8 and always unescapes to the text it came from.
TEST(EscapeField, RoundTripsAnyBytes) {
  std::vector<std::string> texts;
  for (int byte = 0; byte < 256; ++byte) texts.emplace_back(1, static_cast<char>(byte));
  std::mt19937 gen(5150);
  for (int i = 0; i < 5000; ++i) {
    std::string text(gen() % 24, '\0');
    for (char& c : text) c = static_cast<char>(gen() % 256);
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    const std::string field = EscapeField(text);
    for (const char c : field) {
      const auto byte = static_cast<unsigned char>(c);
      ASSERT_TRUE(byte >= 32 && byte != 127) << "field \"" << field << "\"";
    }
    ASSERT_TRUE(IsValidUtf8(field)) << "field \"" << field << "\"";
    ASSERT_EQ(UnescapeField(field), text) << "field \"" << field << "\"";
  }
}

}  // namespace
}  // namespace kwotomat::cli
