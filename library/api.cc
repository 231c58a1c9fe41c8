/*
 * Turns an amount, given as text or as numbers, into Polish words, or into a refusal that carries
 * an error code and a reason in Polish. Text goes through Convert, which has ReadStrictAmount
 * split it into sign, whole and subunits and then hands an Amount to Spell. Spell repeats the
 * options check, since callers also reach it directly, and tests both number ranges before
 * AppendPhrase writes the words. Calls share no mutable state, and a refusal comes back as an
 * ordinary Conversion.
 */
#include "entry/entry.h"
#include "kwotomat/kwotomat.h"
#include "spell/grammar.h"
#include "spell/phrases.h"
#include "spell/words.h"

namespace kwotomat {

namespace {

// Options cast from integers are checked before anything indexes a table by them.
[[nodiscard]] Error OptionsError(const SpellOptions& options) {
  if (!IsKnown(options.currency)) return Error::kInvalidCurrency;
  if (!IsKnown(options.format)) return Error::kInvalidFormat;
  return Error::kNone;
}

[[nodiscard]] Conversion Refused(Error error, std::string reason) {
  Conversion result;
  result.error = error;
  result.reason = std::move(reason);
  return result;
}

[[nodiscard]] Conversion RefusedOptions(Error error) {
  // Expects one of the two codes OptionsError can refuse with; a code other than kInvalidCurrency
  // gets the text about the format.
  return Refused(error, error == Error::kInvalidCurrency ? "nieznana waluta w opcjach"
                                                         : "nieznany format w opcjach");
}

}  // namespace

std::string_view ErrorName(Error error) {
  switch (error) {
    case Error::kNone:
      return "none";
    case Error::kNoDigit:
      return "no_digit";
    case Error::kForbiddenCharacter:
      return "forbidden_character";
    case Error::kMisplacedMinus:
      return "misplaced_minus";
    case Error::kBadGrouping:
      return "bad_grouping";
    case Error::kSecondSeparator:
      return "second_separator";
    case Error::kNoFractionDigit:
      return "no_fraction_digit";
    case Error::kTooManyFractionDigits:
      return "too_many_fraction_digits";
    case Error::kTooLarge:
      return "too_large";
    case Error::kSubunitsOutOfRange:
      return "subunits_out_of_range";
    case Error::kInvalidCurrency:
      return "invalid_currency";
    case Error::kInvalidFormat:
      return "invalid_format";
    case Error::kNotWords:
      return "not_words";
  }
  return "unknown";
}

Conversion Convert(std::string_view amount, const SpellOptions& options) {
  // The options are judged before the text, so a call wrong in both reports the options.
  if (const Error error = OptionsError(options); error != Error::kNone) {
    return RefusedOptions(error);
  }
  const StrictAmount read = ReadStrictAmount(amount);
  if (read.refusal != Refusal::kNone) return Refused(ErrorOf(read.refusal), RefusalReason(read));
  return Spell(Amount{read.negative, read.whole, read.subunits}, options);
}

Conversion Spell(std::uint64_t whole, unsigned subunits, const SpellOptions& options) {
  return Spell(Amount{false, whole, subunits}, options);
}

Conversion Spell(const Amount& amount, const SpellOptions& options) {
  if (const Error error = OptionsError(options); error != Error::kNone) {
    return RefusedOptions(error);
  }
  if (amount.whole >= kWholeLimit) {
    return Refused(Error::kTooLarge, RefusalReason(Refusal::kTooLarge, {}));
  }
  // Subunits never carry into the whole: 99 is spelled, while 100 is refused instead of becoming
  // one more unit.
  if (amount.subunits >= PowerOfTen(kFractionChars)) {
    return Refused(Error::kSubunitsOutOfRange, "setne części ponad 99");
  }
  Conversion result;
  result.ok = true;
  // "- zero złotych" would say a debt of nothing.
  if (amount.negative && (amount.whole != 0 || amount.subunits != 0)) result.words = kMinusMark;
  // AppendPhrase adds to what words already holds, so the minus has to be there first.
  AppendPhrase(amount.whole, amount.subunits, options, result.words);
  return result;
}

std::string_view LibraryVersion() { return kVersion; }

}  // namespace kwotomat
