// Escaping and unescaping of slownie's tab-separated fields.
#include "cli/tsv.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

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
                    // UTF-8 and malformed bytes above 127 stay as they are.
                    EscapeCase{"żółć \xC2\xA0😀", "żółć \xC2\xA0😀"},
                    EscapeCase{"\x80\xC5\xFF", "\x80\xC5\xFF"}));

class UnescapeFieldRejects : public testing::TestWithParam<std::string> {};

TEST_P(UnescapeFieldRejects, WhatEscapeFieldNeverWrites) {
  EXPECT_EQ(UnescapeField(GetParam()), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnescapeFieldRejects,
                         testing::Values("\\", "ab\\", "\\n", "\\0", "\\X41", "\\x", "\\x4",
                                         "\\x4g", "\\xg4", "a\tb", "a\rb", "a\nb", "\0"s, "\x7f"));

TEST(UnescapeField, TakesAnyHexEscapeInEitherCase) {
  EXPECT_EQ(UnescapeField("\\x4A\\x4a"), "JJ");
  EXPECT_EQ(UnescapeField("\\x09\\x5C\\xff"), "\t\\\xff");
}

// Every byte value alone, then random byte strings: the field never holds a control byte
// and always unescapes to the text it came from.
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
    ASSERT_EQ(UnescapeField(field), text) << "field \"" << field << "\"";
  }
}

}  // namespace
}  // namespace kwotomat::cli
