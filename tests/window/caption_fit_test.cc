// The option boxes' captions: the one font they share and the width each box gets.
#include "window/caption_fit.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <vector>

namespace kwotomat {
namespace {

struct FitCase {
  const char* name;
  int font_pixels;
  int smallest_pixels;
  std::vector<int> lefts;
  std::vector<int> chars;  // each caption's length
  int right;
  CaptionFit fit;
};

std::ostream& operator<<(std::ostream& out, const FitCase& c) { return out << c.name; }

// A font of n pixels whose every character is n / 2 pixels wide, after a mark of 10.
int Width(int pixels, int chars) { return 10 + chars * pixels / 2; }

class FitCaptionsTable : public testing::TestWithParam<FitCase> {};

TEST_P(FitCaptionsTable, OneFontForAllEachBoxAsWideAsItsCaption) {
  const FitCase& c = GetParam();
  std::vector<int> tried;
  const CaptionFit fit = FitCaptions(c.font_pixels, c.smallest_pixels, c.lefts, c.right,
                                     [&](int pixels, std::size_t box) {
                                       tried.push_back(pixels);
                                       return Width(pixels, c.chars.at(box));
                                     });
  EXPECT_EQ(fit.font_pixels, c.fit.font_pixels);
  EXPECT_EQ(fit.widths, c.fit.widths);
  // Sizes are tried from the largest down, each for every box.
  for (std::size_t i = 1; i < tried.size(); ++i) EXPECT_LE(tried[i], tried[i - 1]);
  EXPECT_EQ(tried.size() % c.lefts.size(), 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, FitCaptionsTable,
    testing::Values(
        // The window's font serves.
        FitCase{"fits_at_once", 11, 8, {10, 10}, {20, 10}, 200, {11, {120, 65}}},
        // 10 + 20 * 11 / 2 = 120 from 10 reaches 130: exactly at the edge is inside.
        FitCase{"fits_to_the_pixel", 11, 8, {10}, {20}, 130, {11, {120}}},
        // The longest decides for all: 20 characters need 9 pixels to end by 110.
        FitCase{"longest_decides", 11, 8, {10, 10, 10}, {4, 20, 8}, 110, {9, {28, 100, 46}}},
        // A later box that starts further right may decide.
        FitCase{"later_box_decides", 11, 8, {10, 60}, {4, 20}, 170, {10, {30, 110}}},
        // No size fits: the smallest, even if a caption reaches past the edge.
        FitCase{"none_fits", 11, 8, {10}, {40}, 100, {8, {170}}},
        // Below the smallest to begin with: that size, as it is.
        FitCase{"starts_below_the_smallest", 7, 8, {10}, {40}, 100, {7, {150}}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace kwotomat
