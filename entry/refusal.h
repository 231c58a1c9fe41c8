// Why an entry is not an amount, as a value: the refusal, its text in Polish, and the
// library's code for it.
#pragma once

#include <string>
#include <string_view>

#include "kwotomat/error.h"

namespace kwotomat {

// Why an entry is not an amount: under the strict rule (ReadStrictAmount), or, under
// either rule, for its currency mark (FindCurrencyMark).
enum class Refusal {
  kNone,
  kNoDigit,             // nothing but blanks, signs or a separator
  kForbiddenCharacter,  // a character no amount holds: "1e3", "0x10", "12\0" "50"
  kMisplacedMinus,      // a "-" other than the first character
  kBadGrouping,         // blanks inside the whole part other than one before each three digits
  kSecondSeparator,     // "1,234.5"
  kNoFractionDigit,     // "12,"
  kTooManyFractionDigits,
  kTooLarge,           // more than 15 significant whole digits
  kUnknownCurrency,    // "100 JPY", "A$5"
  kTwoCurrencies,      // "EUR 5 USD", "5 € $"
  kRepeatedCurrency,   // "€5 EUR"
  kMisplacedCurrency,  // "12 EUR 50", "12 netto EUR"
  kOtherCurrency,      // a mark naming another currency than the one chosen
};

// Why an entry was refused, in Polish ("więcej niż dwie cyfry po przecinku"), with its
// offending character or currency mark written as Printable writes it (\xHH, \u{202e}).
// Empty for kNone.
[[nodiscard]] std::string RefusalReason(Refusal refusal, std::string_view character);

// The library's code of a refusal. A refused currency mark is kForbiddenCharacter: the
// strict rule, which is all the library reads, holds no mark.
[[nodiscard]] Error ErrorOf(Refusal refusal);

}  // namespace kwotomat
