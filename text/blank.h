// What counts as a blank in an amount, in digits or in words: a code point up to 32 (the
// space, tabs, line breaks, the other controls) and the two no-break spaces, U+00A0 and
// U+202F, which spreadsheets and word processors put between thousands. Trimming an amount
// and ending a word both go by it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/text.h"

namespace kwotomat {

inline constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
inline constexpr std::string_view kNarrowNoBreakSpace = "\xE2\x80\xAF";

// The length of the no-break space (U+00A0 or U+202F) that the bytes `at` begin with, read
// as a little-endian word (the first byte lowest), else 0: a scanner that holds eight bytes
// in a register tells it without going back to memory.
[[nodiscard]] constexpr std::size_t WideBlankLength(std::uint64_t at) {
  if ((at & 0xFFFF) == 0xA0C2) return kNoBreakSpace.size();
  if ((at & 0xFFFFFF) == 0xAF80E2) return kNarrowNoBreakSpace.size();
  return 0;
}

// The length of the no-break space that the text begins with, else 0.
[[nodiscard]] constexpr std::size_t WideBlankLength(std::string_view text) {
  if (text.starts_with(kNoBreakSpace)) return kNoBreakSpace.size();
  if (text.starts_with(kNarrowNoBreakSpace)) return kNarrowNoBreakSpace.size();
  return 0;
}

// The length of the blank at `pos` (inside the text), else 0.
[[nodiscard]] constexpr std::size_t BlankLengthAt(std::string_view text, std::size_t pos) {
  return IsTrimmable(text[pos]) ? 1 : WideBlankLength(text.substr(pos));
}

// The text without the blanks at either end.
[[nodiscard]] std::string_view TrimBlanks(std::string_view text);

}  // namespace kwotomat
