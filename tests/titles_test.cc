// The title texts: their scrambling both ways and the captions built from them.
#include "titles/titles.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "kwotomat/version.h"

namespace kwotomat {
namespace {

TEST(ShiftText, ZeroShiftKeepsTheTextBothWays) {
  const std::string text = "Kwotomat \x01\x7f\x80\xff złoty";
  EXPECT_EQ(ShiftText(text, 0, kShiftSubtract), text);
  EXPECT_EQ(ShiftText(text, 0, kShiftAdd), text);
}

TEST(ShiftText, WrapsModulo256BothWays) {
  EXPECT_EQ(ShiftText("\xfa", 10, kShiftAdd), "\x04");
  EXPECT_EQ(ShiftText("\x04", 10, kShiftSubtract), "\xfa");
  // Any direction other than subtracting adds.
  EXPECT_EQ(ShiftText("\xfa", 10, 7), "\x04");
}

TEST(ShiftText, SubtractUndoesAddForEveryByteAndShift) {
  std::string every_byte;
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  for (const int shift : {1, 7, 128, 255, 256, 300, -3}) {
    const std::string shifted = ShiftText(every_byte, shift, kShiftAdd);
    ASSERT_EQ(shifted.size(), every_byte.size()) << "shift " << shift;
    EXPECT_EQ(ShiftText(shifted, shift, kShiftSubtract), every_byte) << "shift " << shift;
  }
  EXPECT_EQ(ShiftText("A", 256, kShiftAdd), "A");
  EXPECT_EQ(ShiftText("A", -1, kShiftAdd), "@");
}

struct StoredCase {
  std::string name;
  std::string (*text)();
  std::size_t bytes;
  std::string readable;
};

std::ostream& operator<<(std::ostream& os, const StoredCase& c) { return os << c.name << "()"; }

class StoredText : public testing::TestWithParam<StoredCase> {};

TEST_P(StoredText, UnscramblesToTheReadableText) {
  const StoredCase& c = GetParam();
  const std::string text = c.text();
  EXPECT_EQ(text.size(), c.bytes);
  EXPECT_EQ(text, c.readable);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, StoredText,
    testing::Values(StoredCase{"CaptionHeadText", CaptionHeadText, 16, "Kwotomat (0.1.0)"},
                    StoredCase{"CaptionTailText", CaptionTailText, 8, "słownie"},
                    StoredCase{"TitleTailText1", TitleTailText1, 4, " · "},
                    StoredCase{"TitleTailText2", TitleTailText2, 14, "kwoty słownie"}),
    [](const testing::TestParamInfo<StoredCase>& row) { return row.param.name; });

TEST(Titles, MainCaptionJoinsHeadAndTailWithADash) {
  EXPECT_EQ(MainCaption(), "Kwotomat (0.1.0) - słownie");
}

TEST(Titles, ApplicationTitleJoinsHeadAndBothTails) {
  EXPECT_EQ(ApplicationTitle(), "Kwotomat (0.1.0) · kwoty słownie");
}

TEST(Titles, CaptionCarriesTheProjectVersion) {
  // The stored bytes are changed by hand; this keeps them in step with CMakeLists.txt.
  EXPECT_EQ(CaptionHeadText(), "Kwotomat (" + std::string(kVersion) + ")");
}

}  // namespace
}  // namespace kwotomat
