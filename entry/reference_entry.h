// The entry checks one at a time, the readable definition that the tests hold
// ProcessEntry's one-pass reading equal to: after NormalizeEntry, KeepAmountChars filters
// the entry, IsAmountValid and IsAmountInRange check it, and SpellAmount spells it.
//
// Only the tests call anything here; the program converts through entry/entry.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kwotomat {

// The trimmed text with everything but "0"-"9", "." and "," dropped.
[[nodiscard]] std::string KeepAmountChars(std::string_view text);

// True when the trimmed text is not empty, holds only digits and at most one separator,
// and that separator is `decimal_separator`. Digits may be absent on either side of it:
// ".", "5." and ".5" are amounts.
[[nodiscard]] bool IsAmountValid(std::string_view text, char decimal_separator);

// An amount text taken apart by the strict rule's regular expression.
struct StrictParts {
  // A "-" stands before the digits, which makes the amount negative unless it is zero.
  bool negative = false;
  // Every digit is 0.
  bool zero = false;
  // The whole digits with the grouping blanks taken out, and the fraction digits; either
  // may be empty.
  std::string whole;
  std::string fraction;
};

// The strict rule (ReadStrictAmount) as one regular expression over the text trimmed of
// blanks, range aside: nullopt when the text is not an optional "-", digits grouped in
// threes or not at all, and an optional separator with one or two digits, with at least
// one digit in all.
[[nodiscard]] std::optional<StrictParts> MatchStrictAmount(std::string_view text);

// True when the whole part of a valid amount has at most 15 digits, leading zeros aside.
[[nodiscard]] bool IsAmountInRange(std::string_view text);

}  // namespace kwotomat
