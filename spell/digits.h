// Digit texts as the speller reads and writes them, and the append that builds its phrases.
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

// Appends the text to `out`, at least doubling its capacity when it lacks room. Kept out
// of line on purpose: where the compiler knows a bound for the length, it copies inline
// with an instruction slow to start for the short texts of a phrase.
void AppendGrowing(std::string_view text, std::string& out);

}  // namespace kwotomat
