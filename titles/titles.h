// The program's name texts for the main window caption and the task-bar title.
//
// The texts are stored scrambled by a byte shift and unscrambled on each call, so that the
// name does not stand in the binary as plain text.
#pragma once

#include <string>
#include <string_view>

namespace kwotomat {

// Directions for ShiftText.
inline constexpr int kShiftSubtract = 1;
inline constexpr int kShiftAdd = 0;

// Each byte c of the text becomes (c - shift) mod 256 when `direction` is kShiftSubtract,
// and (c + shift) mod 256 for any other direction. The length never changes; any int shift
// works, negative or past 255.
[[nodiscard]] std::string ShiftText(std::string_view text, int shift, int direction);

// The stored texts, unscrambled. Byte lengths are fixed: 16, 8, 4 and 14.
[[nodiscard]] std::string CaptionHeadText();
[[nodiscard]] std::string CaptionTailText();
[[nodiscard]] std::string TitleTailText1();
[[nodiscard]] std::string TitleTailText2();

// The main window caption: CaptionHeadText() + " - " + CaptionTailText().
[[nodiscard]] std::string MainCaption();

// The task-bar title: CaptionHeadText() + TitleTailText1() + TitleTailText2().
[[nodiscard]] std::string ApplicationTitle();

}  // namespace kwotomat
