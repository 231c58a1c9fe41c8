#include "entry/entry.h"

#include <cstddef>
#include <cstdint>

#include "spell/grammar.h"
#include "spell/phrases.h"
#include "spell/words.h"
#include "text/blank.h"
#include "text/text.h"

namespace kwotomat {

namespace {

// Appends the text up to and including position `separator`, then at most two characters.
void AppendCutFraction(std::string_view text, std::size_t separator, std::string& out) {
  out += text.substr(0, separator + 1);
  out += FirstChars(text.substr(separator + 1), kFractionChars);
}

// What the entry checks of entry/reference_entry.h and SpellAmount together make of a reshaped
// entry, read in one pass without building the filtered text.
struct Amount {
  bool valid = false;
  std::uint64_t whole = 0;
  unsigned grosze = 0;
};

[[nodiscard]] Amount ReadAmount(std::string_view normalized, char decimal_separator) {
  // Two loops, the whole part and then the fraction, with as few branches per character as
  // the rules allow: this runs for every entry slownie reads.
  Amount amount;
  bool any_kept = false;
  std::size_t whole_digits = 0;  // significant ones: zeros in front do not count
  std::size_t pos = 0;
  for (; pos < normalized.size(); ++pos) {
    const char c = normalized[pos];
    const auto digit = static_cast<unsigned>(static_cast<unsigned char>(c)) - '0';
    if (digit <= 9) {
      any_kept = true;
      amount.whole = amount.whole * 10 + digit;
      whole_digits += amount.whole != 0 ? 1 : 0;
      if (whole_digits > kWholeDigits) return {};
    } else if (IsSeparator(c)) {
      if (c != decimal_separator) return {};
      any_kept = true;
      break;
    }
  }
  unsigned fraction = 0;
  std::size_t fraction_digits = 0;
  for (++pos; pos < normalized.size(); ++pos) {
    const char c = normalized[pos];
    const auto digit = static_cast<unsigned>(static_cast<unsigned char>(c)) - '0';
    if (digit <= 9) {
      if (fraction_digits < kFractionChars) {
        ++fraction_digits;
        fraction = fraction * 10 + digit;
      }
    } else if (IsSeparator(c)) {
      return {};
    }
  }
  amount.grosze = GroszeOf(fraction, fraction_digits);
  amount.valid = any_kept;
  return amount;
}

}  // namespace

ConversionResult ProcessEntry(std::string_view raw, char decimal_separator) {
  return ProcessEntry(raw, decimal_separator, SpellOptions{});
}

void ProcessEntryInto(std::string_view raw, char decimal_separator, ConversionResult& out) {
  static_cast<void>(ProcessEntryInto(raw, decimal_separator, SpellOptions{}, out));
}

ConversionResult ProcessEntry(std::string_view raw, char decimal_separator,
                              const SpellOptions& options, MarkRule rule) {
  ConversionResult result;
  static_cast<void>(ProcessEntryInto(raw, decimal_separator, options, result, rule));
  return result;
}

namespace {

// The mark of the entry under `rule`, refused where it may not choose the currency.
[[nodiscard]] CurrencyMark MarkUnder(std::string_view raw, const SpellOptions& options,
                                     MarkRule rule) {
  if (rule == MarkRule::kIgnore) {
    CurrencyMark none;
    none.amount = raw;
    return none;
  }
  CurrencyMark mark = FindCurrencyMark(raw);
  if (rule == MarkRule::kMustAgree && mark.currency && *mark.currency != options.currency) {
    mark.currency.reset();
    mark.refusal = Refusal::kOtherCurrency;
  }
  return mark;
}

// Sets `normalized` and `currency` for the entry and its mark. With a mark, the amount
// beside it is reshaped and the code written after it, so that the field shows the
// currency that was taken; the code comes after the reshaping, which would cut it.
void NormalizeWithMark(std::string_view raw, const CurrencyMark& mark, const SpellOptions& options,
                       ConversionResult& out) {
  out.normalized.clear();
  out.currency = mark.currency.value_or(options.currency);
  if (!mark.currency) {
    AppendNormalizedEntry(raw, out.normalized);
    return;
  }
  if (mark.negative) {
    // Built piece by piece: GCC 12 takes "-" + std::string for overlapping copies.
    std::string negative(1, '-');
    negative += mark.amount;
    AppendNormalizedEntry(negative, out.normalized);
  } else {
    AppendNormalizedEntry(mark.amount, out.normalized);
  }
  out.normalized += ' ';
  out.normalized += WordsOf(*mark.currency).code;
}

}  // namespace

CurrencyMark ProcessEntryInto(std::string_view raw, char decimal_separator,
                              const SpellOptions& options, ConversionResult& out, MarkRule rule) {
  const CurrencyMark mark = MarkUnder(raw, options, rule);
  NormalizeWithMark(raw, mark, options, out);
  if (mark.refusal != Refusal::kNone) {
    out.valid = false;
    out.line = RefusalReason(mark.refusal, mark.text);
    return mark;
  }
  // The code after the amount holds no digit or separator, so reading past it changes
  // nothing.
  const Amount amount = ReadAmount(out.normalized, decimal_separator);
  out.valid = amount.valid;
  if (!amount.valid) {
    out.line.assign(kEntryPrompt);
    return mark;
  }
  out.line.clear();
  // Only a leading minus counts; any other sign was filtered away with the rest.
  if (out.normalized.front() == '-') out.line += kMinusMark;
  SpellOptions spelled = options;
  spelled.currency = out.currency;
  AppendPhrase(amount.whole, amount.grosze, spelled, out.line);
  return mark;
}

StrictAmount ProcessStrictEntryInto(std::string_view raw, const SpellOptions& options,
                                    ConversionResult& out, MarkRule rule) {
  const CurrencyMark mark = MarkUnder(raw, options, rule);
  NormalizeWithMark(raw, mark, options, out);
  StrictAmount amount;
  if (mark.refusal != Refusal::kNone) {
    amount.refusal = mark.refusal;
    amount.character = mark.text;
  } else {
    amount = ReadStrictAmount(mark.amount);
    // "-$-5" has a minus too many, and so has "-$-0", whose reading is not negative.
    if (mark.negative && amount.refusal == Refusal::kNone) {
      if (TrimBlanks(mark.amount).starts_with('-')) {
        amount = StrictAmount{};
        amount.refusal = Refusal::kMisplacedMinus;
      } else {
        amount.negative = !IsZero(amount);
      }
    }
  }
  out.valid = amount.refusal == Refusal::kNone;
  if (!out.valid) {
    out.line.assign(kEntryPrompt);
    return amount;
  }
  out.line.clear();
  if (amount.negative) out.line += kMinusMark;
  SpellOptions spelled = options;
  spelled.currency = out.currency;
  AppendPhrase(amount.whole, amount.subunits, spelled, out.line);
  return amount;
}

std::string NormalizeEntry(std::string_view text) {
  std::string normalized;
  AppendNormalizedEntry(text, normalized);
  return normalized;
}

void AppendNormalizedEntry(std::string_view text, std::string& out) {
  const std::string_view t = TrimView(text);
  if (t.empty()) return;
  if (IsSeparator(t.front())) {
    // The separator and at most two characters after it.
    out += '0';
    out += FirstChars(t, 1 + kFractionChars);
  } else if (IsSeparator(t.back())) {
    out += t.substr(0, t.size() - 1);
  } else if (const std::size_t dot = t.find('.'); dot != std::string_view::npos) {
    // A dot wins over a comma wherever they stand: "1.234,5" -> "1.23".
    AppendCutFraction(t, dot, out);
  } else if (const std::size_t comma = t.find(','); comma != std::string_view::npos) {
    AppendCutFraction(t, comma, out);
  } else {
    out += t;
  }
}

}  // namespace kwotomat
