#include "entry/strict.h"

#include <cstddef>

#include "spell/grammar.h"
#include "text/blank.h"
#include "text/text.h"

namespace kwotomat {

namespace {

// The length of the blank that may group digits at the start of `text`, or 0: a space or
// a no-break space, not a tab or a line break.
[[nodiscard]] std::size_t GroupingBlankLength(std::string_view text) {
  return text.starts_with(' ') ? 1 : WideBlankLength(text);
}

[[nodiscard]] StrictAmount Refused(Refusal refusal, std::string_view character = {}) {
  StrictAmount amount;
  amount.refusal = refusal;
  amount.character = character;
  return amount;
}

}  // namespace

StrictAmount ReadStrictAmount(std::string_view raw) {
  const std::string_view text = TrimBlanks(raw);
  StrictAmount amount;
  std::size_t pos = 0;
  if (text.starts_with('-')) {
    amount.negative = true;
    ++pos;
  }
  // The whole part: digits, and a single blank before each group of three after the first.
  std::size_t run = 0;  // digits since the start or the last blank
  std::size_t blanks = 0;
  std::size_t significant = 0;
  bool any_digit = false;
  for (; pos < text.size() && !IsSeparator(text[pos]);) {
    const char c = text[pos];
    if (IsDigit(c)) {
      any_digit = true;
      ++run;
      if (significant > 0 || c != '0') ++significant;
      if (significant <= kWholeDigits)
        amount.whole = amount.whole * 10 + static_cast<unsigned>(c - '0');
      ++pos;
    } else if (const std::size_t blank = GroupingBlankLength(text.substr(pos)); blank > 0) {
      if (run == 0 || run > kGroupDigits || (blanks > 0 && run != kGroupDigits)) {
        return Refused(Refusal::kBadGrouping);
      }
      run = 0;
      ++blanks;
      pos += blank;
    } else if (c == '-') {
      return Refused(Refusal::kMisplacedMinus);
    } else {
      return Refused(Refusal::kForbiddenCharacter, text.substr(pos, CharLength(text, pos)));
    }
  }
  const bool grouping_ok = blanks == 0 || run == kGroupDigits;
  // The fraction: one or two digits after the separator.
  std::size_t fraction_digits = 0;
  unsigned fraction = 0;
  const bool has_separator = pos < text.size();
  for (++pos; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (IsDigit(c)) {
      any_digit = true;
      // Too many digits are told only after the rest, so that "1.234,56" is refused for
      // its second separator, the likelier mistake.
      if (++fraction_digits <= kFractionChars)
        fraction = fraction * 10 + static_cast<unsigned>(c - '0');
    } else if (IsSeparator(c)) {
      return Refused(Refusal::kSecondSeparator, text.substr(pos, 1));
    } else if (GroupingBlankLength(text.substr(pos)) > 0) {
      return Refused(Refusal::kBadGrouping);
    } else if (c == '-') {
      return Refused(Refusal::kMisplacedMinus);
    } else {
      return Refused(Refusal::kForbiddenCharacter, text.substr(pos, CharLength(text, pos)));
    }
  }
  if (!any_digit) return Refused(Refusal::kNoDigit);
  if (has_separator && fraction_digits == 0) return Refused(Refusal::kNoFractionDigit);
  if (fraction_digits > kFractionChars) return Refused(Refusal::kTooManyFractionDigits);
  if (!grouping_ok) return Refused(Refusal::kBadGrouping);
  if (significant > kWholeDigits) return Refused(Refusal::kTooLarge);
  amount.subunits = GroszeOf(fraction, fraction_digits);
  if (IsZero(amount)) amount.negative = false;
  return amount;
}

std::string RefusalReason(const StrictAmount& amount) {
  return RefusalReason(amount.refusal, amount.character);
}

}  // namespace kwotomat
