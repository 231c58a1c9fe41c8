// What counts as a blank in an amount.
//
// In digits: a code point up to 32 (the space, tabs, line breaks, the other controls) and
// the two no-break spaces, U+00A0 and U+202F, which spreadsheets and word processors put
// between thousands; trimming an amount goes by it.
//
// In words, only what shows as a gap: a space of any kind (general category Zs: U+0020,
// U+00A0, U+1680, U+2000 to U+200A, U+202F, U+205F, U+3000), a tab, and a line break (LF,
// or CR LF). Any other control, a CR alone among them, and every invisible character
// (IsInvisible) may hide or reorder what a person sees of the words, and is refused there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/text.h"

namespace kwotomat {

inline constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
inline constexpr std::string_view kNarrowNoBreakSpace = "\xE2\x80\xAF";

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

// The text without the blanks (of digits) at either end.
[[nodiscard]] std::string_view TrimBlanks(std::string_view text);

// The length of the space beyond ASCII (Zs) that the bytes `at` begin with, read as a
// little-endian word (the first byte lowest), else 0: a blank between words.
[[nodiscard]] constexpr std::size_t WideSpaceLength(std::uint64_t at) {
  if ((at & 0xFFFF) == 0xA0C2) return 2;
  if ((at & 0xFFFF) == 0x80E2) {
    const auto third = static_cast<unsigned char>(at >> 16);
    return (third >= 0x80 && third <= 0x8A) || third == 0xAF ? 3 : 0;
  }
  const std::uint64_t three = at & 0xFFFFFF;
  return three == 0x9F81E2 || three == 0x809AE1 || three == 0x8080E3 ? 3 : 0;
}

// The length of the blank between words at `pos` (inside the text), else 0.
[[nodiscard]] std::size_t WordBlankLength(std::string_view text, std::size_t pos);

// The length of the character at `pos` (inside the text, not a blank between words) that
// may not stand in words, else 0: a control (C0 but the tab and LF, a CR not followed by
// LF, DEL) or an invisible character.
[[nodiscard]] std::size_t HiddenLength(std::string_view text, std::size_t pos);

}  // namespace kwotomat
