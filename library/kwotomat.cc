// The C++ interface: the entry's strict reading, the ready phrases and the reader of words
// behind the functions of kwotomat/kwotomat.h.
#include "kwotomat/kwotomat.h"

#include <string>
#include <utility>

#include "entry/refusal.h"
#include "entry/strict.h"
#include "parse/reader.h"
#include "spell/grammar.h"
#include "spell/phrases.h"
#include "spell/words.h"

namespace kwotomat {

namespace {

// Options cast from integers are checked before anything indexes a table by them.
[[nodiscard]] Error OptionsError(const SpellOptions& options) {
  // The currency is tested first, so options wrong in both fields are reported as
  // kInvalidCurrency.
  if (!IsKnown(options.currency)) return Error::kInvalidCurrency;
  if (!IsKnown(options.format)) return Error::kInvalidFormat;
  return Error::kNone;
}

// Sets no ok flag, so a refusal relies on a default Conversion being not ok.
[[nodiscard]] Conversion Refused(Error error, std::string reason) {
  Conversion result;
  result.error = error;
  result.reason = std::move(reason);
  return result;
}

[[nodiscard]] Conversion RefusedOptions(Error error) {
  return Refused(error, error == Error::kInvalidCurrency ? "nieznana waluta w opcjach"
                                                         : "nieznany format w opcjach");
}

}  // namespace

Conversion Convert(std::string_view amount, const SpellOptions& options) {
  if (const Error error = OptionsError(options); error != Error::kNone) {
    return RefusedOptions(error);
  }
  const StrictAmount read = ReadStrictAmount(amount);
  // The code and the reason come from the same reading, so they describe the same refusal.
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
  // Numbers passed straight to Spell have not been through ReadStrictAmount, so the limits are
  // enforced here, before AppendPhrase sees them.
  if (amount.whole >= kWholeLimit) {
    return Refused(Error::kTooLarge, RefusalReason(Refusal::kTooLarge, {}));
  }
  if (amount.subunits >= PowerOfTen(kFractionChars)) {
    return Refused(Error::kSubunitsOutOfRange, "setne części ponad 99");
  }
  Conversion result;
  result.ok = true;
  // "- zero złotych" would say a debt of nothing.
  if (amount.negative && (amount.whole != 0 || amount.subunits != 0)) result.words = kMinusMark;
  // The sign is settled by now: minus 0 and 5 subunits keeps its mark, minus 0 and 0 loses it.
  AppendPhrase(amount.whole, amount.subunits, options, result.words);
  return result;
}

Parsed Parse(std::string_view words, const ParseOptions& options) {
  return parse::ReadWords(words, options);
}

// Here ok means only that both sides could be read; equal says whether they agree. Digits giving
// 12 and 50 against words giving 12 and 5 end with ok true and equal false. The digits are read
// first, so when both sides are bad only theirs is reported.
CheckResult Check(std::string_view amount, std::string_view words, const ParseOptions& options) {
  CheckResult result;
  const StrictAmount digits = ReadStrictAmount(amount);
  if (digits.refusal != Refusal::kNone) {
    result.error = ErrorOf(digits.refusal);
    result.reason = "kwota cyframi: " + RefusalReason(digits);
    return result;
  }
  // With lenient options a word in a wrong form is a warning, not a refusal, so its amount still
  // reaches the comparison.
  Parsed parsed = Parse(words, options);
  if (!parsed.ok) {
    result.error = parsed.error;
    result.reason = "kwota słownie: " + parsed.reason;
    return result;
  }
  result.ok = true;
  result.digits = {digits.negative, digits.whole, digits.subunits};
  result.words = parsed.amount;
  result.equal = result.digits == result.words;
  return result;
}

// Writes the sign as it stands, even for zero, and does not group the digits of the whole.
std::string AmountText(const Amount& amount, char separator) {
  std::string text = amount.negative ? "-" : "";
  text += std::to_string(amount.whole);
  text += separator;
  // Two digits always come out, so 12 and 5 with a comma give "12,05". Subunits must be below 100:
  // the remainders keep each character a digit, but 123 would show as "23".
  text += static_cast<char>('0' + amount.subunits / 10 % 10);
  text += static_cast<char>('0' + amount.subunits % 10);
  return text;
}

// kwotomat_version returns data() of the same constant, so kVersion must end in a NUL.
std::string_view LibraryVersion() { return kVersion; }

}  // namespace kwotomat
