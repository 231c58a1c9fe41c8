// Digit texts as the step-by-step speller (spell/reference_speller.h) reads and writes them.
// For the tests only, with the rest of that speller.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kwotomat {

// The integer value of a short decimal text: leading blanks, an optional sign, then
// digits. 0 for the empty text and for anything that does not read as such a number.
[[nodiscard]] int DigitValue(std::string_view text);

// `value` in `digits` decimal digits, zeros in front: DigitText(7, 3) == "007". `value`
// must fit.
[[nodiscard]] std::string DigitText(unsigned value, std::size_t digits);

// "0" followed by the text when it has exactly one character, else the text unchanged.
[[nodiscard]] std::string PadTwoDigits(std::string_view text);

}  // namespace kwotomat
