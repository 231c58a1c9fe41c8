// The entry checks one at a time, the readable definition that the tests hold
// ProcessEntry's one-pass reading equal to: after NormalizeEntry, KeepAmountChars filters
// the entry, IsAmountValid and IsAmountInRange check it, and SpellAmount spells it.
//
// Only the tests call anything here; the program converts through entry/entry.h.
#pragma once

#include <string>
#include <string_view>

namespace kwotomat {

// The trimmed text with everything but "0"-"9", "." and "," dropped.
[[nodiscard]] std::string KeepAmountChars(std::string_view text);

// True when the trimmed text is not empty, holds only digits and at most one separator,
// and that separator is `decimal_separator`. Digits may be absent on either side of it:
// ".", "5." and ".5" are amounts.
[[nodiscard]] bool IsAmountValid(std::string_view text, char decimal_separator);

// True when the whole part of a valid amount has at most 15 digits, leading zeros aside.
[[nodiscard]] bool IsAmountInRange(std::string_view text);

}  // namespace kwotomat
