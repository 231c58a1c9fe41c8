// The strict reading of an amount in digits, the one the library and slownie use unless
// told to be lenient.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "entry/refusal.h"

namespace kwotomat {

struct StrictAmount {
  Refusal refusal = Refusal::kNone;
  // The offending character, for kForbiddenCharacter and kSecondSeparator; a view into
  // the text read.
  std::string_view character;
  bool negative = false;
  std::uint64_t whole = 0;
  unsigned subunits = 0;
};

// The strict reading of an amount, the one slownie uses unless told to be lenient. After
// trimming blanks (code points up to 32, U+00A0 and U+202F) an amount is an optional "-",
// whole digits, optionally grouped in threes by single blanks (space, U+00A0, U+202F),
// then optionally one "," or "." and one or two digits (one digit counts tens); at least
// one digit in all, at most 15 significant whole digits. Either separator is the decimal
// one, since grouping never uses them. A zero amount is never negative ("-0,00" is 0).
// Never throws.
[[nodiscard]] StrictAmount ReadStrictAmount(std::string_view text);

// A zero amount has no sign: "-0,00" is the same amount as "0", and "- zero złotych" on an
// invoice would read as a debt of nothing.
[[nodiscard]] constexpr bool IsZero(const StrictAmount& amount) {
  return amount.whole == 0 && amount.subunits == 0;
}

// Why the amount was refused, in Polish, as RefusalReason says it; empty for kNone.
[[nodiscard]] std::string RefusalReason(const StrictAmount& amount);

}  // namespace kwotomat
