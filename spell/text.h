// Small text helpers shared by the speller, the entry pipeline and the settings file.
//
// Text is UTF-8 in std::string. A "character" is a code point; a byte that does not
// start a well-formed sequence counts as a character of its own, so malformed input is
// walked safely and never split further than it already is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kwotomat {

// True for the characters that trimming removes: code points 0 to 32. In UTF-8 these
// are single bytes that never occur inside a multi-byte sequence, so trimming is
// byte-safe (a no-break space, U+00A0, stays).
[[nodiscard]] constexpr bool IsTrimmable(char c) { return static_cast<unsigned char>(c) <= 32; }

// The text without leading and trailing characters of code 32 or below.
[[nodiscard]] std::string_view TrimView(std::string_view text);
[[nodiscard]] std::string Trim(std::string_view text);

// The number of bytes of the character that starts at `pos` (1 to 4); 1 for a byte that
// does not begin a well-formed UTF-8 sequence. `pos` must be inside the text.
[[nodiscard]] std::size_t CharLength(std::string_view text, std::size_t pos);

// The first `count` characters of the text (all of it when it has fewer).
[[nodiscard]] std::string_view FirstChars(std::string_view text, std::size_t count);

// True when the text is well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF).
[[nodiscard]] bool IsValidUtf8(std::string_view text);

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

// A text of n blanks; empty for n of 0 or less.
[[nodiscard]] std::string Spaces(int n);

}  // namespace kwotomat
