// The currency mark of an entry ("12 EUR", "€99,90", "100 złotych"): which currency it
// names, and the amount beside it.
#pragma once

#include <optional>
#include <string_view>

#include "entry/refusal.h"
#include "kwotomat/options.h"

namespace kwotomat {

// What an entry says of its currency.
struct CurrencyMark {
  // kNone, or one of the currency refusals.
  Refusal refusal = Refusal::kNone;
  // The currency the mark names; nullopt when the entry has no mark or it was refused.
  std::optional<Currency> currency;
  // The mark as written ("€", "Fr.", "JPY"); a view into the entry, empty without a mark.
  std::string_view text;
  // With a mark, the entry without it and the blanks between it and the number; without
  // one, the entry as it came. A view into the entry.
  std::string_view amount;
  // True when a "-" stood before a mark that leads the entry ("-$5"): `amount` is negative.
  bool negative = false;
};

// The currency mark of an entry. A mark is a currency's code in any letter case ("EUR",
// "eur"), one of its signs or abbreviations ("€", "$", "US$", "zł", "Fr.", "Kč"), or a
// form of its name that follows a number ("euro", "złotych", "dolary", and "dolara" after
// a fraction; not "korona", which names several currencies); letters count only as a
// whole word ("Europa" holds no mark). The entry has a mark when exactly one stands at an
// end of it, directly before or after the number, with or without blanks (also U+00A0,
// U+202F) between; a "-" may stand before a leading mark. Refused: two marks
// (kTwoCurrencies, or kRepeatedCurrency when they agree), a mark elsewhere
// (kMisplacedCurrency), and in a mark's place an ISO 4217 code that is none of ours
// ("JPY", any letter case) or letters joined to a sign ("A$"), as kUnknownCurrency. An
// entry without a digit has no mark: it is no amount whatever it names. Never throws.
[[nodiscard]] CurrencyMark FindCurrencyMark(std::string_view entry);

}  // namespace kwotomat
