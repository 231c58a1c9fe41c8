/*
 * Turns a refusal into its Polish sentence and into the library's error code, through two
 * independent switches that keep no state. Neither switch has a default label, so a compiler that
 * warns about unhandled enumerators can point at both when a refusal is added.
 */
#include "entry/refusal.h"

#include "text/text.h"

namespace kwotomat {

std::string RefusalReason(Refusal refusal, std::string_view character) {
  switch (refusal) {
    case Refusal::kNone:
      return {};
    case Refusal::kNoDigit:
      return "brak cyfr";
    case Refusal::kForbiddenCharacter:
      // Four of the cases quote `character`; the others ignore it, so callers may leave it empty
      // for them. For "1.234,56" the strict reader passes the second separator, and the
      // kSecondSeparator text quotes ",".
      return "niedozwolony znak „" + Printable(character) + "”";
    case Refusal::kMisplacedMinus:
      return "minus może stać tylko na początku kwoty";
    case Refusal::kBadGrouping:
      // Also the answer for a blank after the separator, as in "1,2 3".
      return "odstęp nie na miejscu: cyfry przed przecinkiem grupuje się po trzy, "
             "pojedynczym odstępem";
    case Refusal::kSecondSeparator:
      return "drugi separator dziesiętny „" + Printable(character) + "”";
    case Refusal::kNoFractionDigit:
      return "brak cyfr po przecinku";
    case Refusal::kTooManyFractionDigits:
      return "więcej niż dwie cyfry po przecinku";
    case Refusal::kTooLarge:
      // The 15 is written out here, while ReadStrictAmount compares with kWholeDigits; the two
      // must change together.
      return "za duża kwota (najwyżej 15 cyfr przed przecinkiem)";
    case Refusal::kUnknownCurrency:
      return "nieznana waluta „" + Printable(character) + "”";
    case Refusal::kTwoCurrencies:
      return "dwie różne waluty";
    case Refusal::kRepeatedCurrency:
      return "waluta podana dwa razy";
    case Refusal::kMisplacedCurrency:
      return "waluta może stać tylko tuż przed kwotą lub tuż po niej";
    case Refusal::kOtherCurrency:
      return "waluta „" + Printable(character) + "” inna niż wybrana";
  }
  return {};
}

Error ErrorOf(Refusal refusal) {
  switch (refusal) {
    case Refusal::kNone:
      return Error::kNone;
    case Refusal::kNoDigit:
      return Error::kNoDigit;
    case Refusal::kMisplacedMinus:
      return Error::kMisplacedMinus;
    case Refusal::kBadGrouping:
      return Error::kBadGrouping;
    case Refusal::kSecondSeparator:
      return Error::kSecondSeparator;
    case Refusal::kNoFractionDigit:
      return Error::kNoFractionDigit;
    case Refusal::kTooManyFractionDigits:
      return Error::kTooManyFractionDigits;
    case Refusal::kTooLarge:
      return Error::kTooLarge;
    // Six refusals share one code, so the refusal cannot be recovered from the Error.
    case Refusal::kForbiddenCharacter:
    case Refusal::kUnknownCurrency:
    case Refusal::kTwoCurrencies:
    case Refusal::kRepeatedCurrency:
    case Refusal::kMisplacedCurrency:
    case Refusal::kOtherCurrency:
      return Error::kForbiddenCharacter;
  }
  // A value outside the enumeration still yields an error, not kNone.
  return Error::kForbiddenCharacter;
}

}  // namespace kwotomat
