// Fuzz target for the entry pipeline (ProcessEntry): any short byte string, under either
// regional separator, gives the prompt, the reason a currency mark was refused, or a
// well-formed phrase, and the answer does not depend on blanks around the entry, on which
// separator spells the decimal point, or on anything but the input. Whatever it accepts,
// the words read back to the amount of the reshaped entry, in the currency it reports,
// which is the mark's. The strict reading (ProcessStrictEntryInto), under options the
// input picks, agrees with the strict rule's regular expression and gives a phrase in the
// chosen currency and format, or in the mark's where it takes one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "entry/entry.h"
#include "entry/reference_entry.h"
#include "fuzz/check.h"
#include "kwotomat/kwotomat.h"
#include "spell/grammar.h"
#include "spell/words.h"
#include "text/text.h"

namespace kwotomat {
namespace {

using fuzz::Check;

// Entries longer than this add nothing the shorter ones do not reach, and slow the search.
constexpr std::size_t kMaxEntryBytes = 64;

// Every word a phrase may hold: the table words and those of the fixed phrases ("zero",
// "i"), without their trailing blanks.
const std::set<std::string_view>& PhraseWords() {
  static const std::set<std::string_view> words = [] {
    std::set<std::string_view> all;
    const auto add_words_of = [&all](std::string_view text) {
      for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t end = std::min(text.find(' ', pos), text.size());
        if (end > pos) all.insert(text.substr(pos, end - pos));
        pos = end + 1;
      }
    };
    for (const auto& row : DigitWords) {
      for (const std::string_view word : row) add_words_of(word);
    }
    for (const auto& row : ScaleWords) {
      for (const std::string_view word : row) add_words_of(word);
    }
    for (const std::string_view word : GroszWords) add_words_of(word);
    add_words_of(kZeroHead);
    add_words_of(kZeroTail);
    add_words_of(kAndWord);
    for (const CurrencyWords& currency : Currencies) {
      for (const std::string_view word : currency.unit) add_words_of(word);
      for (const std::string_view word : currency.subunit) add_words_of(word);
      add_words_of(currency.abbreviation);
    }
    for (const std::string_view word : OneWords) add_words_of(word);
    add_words_of(kFeminineTwo);
    return all;
  }();
  return words;
}

// True for a subunit word of any currency, or hundredths written "NN/100".
[[nodiscard]] bool IsEnding(std::string_view word) {
  if (word.size() == 2 + kHundredths.size() && IsDigit(word[0]) && IsDigit(word[1]) &&
      word.substr(2) == kHundredths) {
    return true;
  }
  return std::any_of(Currencies.begin(), Currencies.end(), [word](const CurrencyWords& c) {
    return std::find(c.subunit.begin(), c.subunit.end(), word) != c.subunit.end();
  });
}

// True for words joined by single blanks, each from PhraseWords (the first perhaps with a
// capital letter), the last a subunit word or hundredths, with at most "- " in front.
[[nodiscard]] bool IsPhrase(std::string_view line) {
  if (line.starts_with(kMinusMark)) line.remove_prefix(kMinusMark.size());
  std::string first_lower(line.substr(0, std::min(line.find(' '), line.size())));
  if (!first_lower.empty()) first_lower[0] = AsciiLower(first_lower[0]);
  std::string_view last;
  for (std::size_t pos = 0;;) {
    const std::size_t end = std::min(line.find(' ', pos), line.size());
    last = line.substr(pos, end - pos);
    const std::string_view word = pos == 0 ? std::string_view(first_lower) : last;
    if (!PhraseWords().contains(word) && !(end == line.size() && IsEnding(last))) return false;
    if (end == line.size()) break;
    pos = end + 1;
  }
  return IsEnding(last);
}

// Reshaping only cuts the trimmed entry at a character boundary, or puts "0" before a
// leading separator and then cuts; it never invents or splits a character.
[[nodiscard]] bool IsWholeCharacterCut(std::string_view raw, std::string_view normalized) {
  const std::string_view trimmed = TrimView(raw);
  std::string_view kept = normalized;
  if (!trimmed.empty() && (trimmed.front() == '.' || trimmed.front() == ',') &&
      kept.starts_with('0')) {
    kept.remove_prefix(1);
  }
  return trimmed.starts_with(kept) && IsCharBoundary(trimmed, kept.size());
}

// Blanks and control bytes 1 to 32, all of which trimming removes, picked by the input so
// that the search varies them too.
[[nodiscard]] std::string Blanks(std::string_view seed) {
  std::string blanks;
  for (const char c : seed.substr(0, 4)) {
    blanks += static_cast<char>(static_cast<unsigned char>(c) % 32 + 1);
  }
  return blanks.empty() ? std::string(" ") : blanks;
}

[[nodiscard]] bool SameResult(const ConversionResult& a, const ConversionResult& b) {
  return a.normalized == b.normalized && a.valid == b.valid && a.line == b.line &&
         a.currency == b.currency;
}

[[nodiscard]] ConversionResult Convert(std::string_view raw, char separator,
                                       CurrencyMark* mark = nullptr) {
  try {
    ConversionResult result;
    const CurrencyMark found = ProcessEntryInto(raw, separator, SpellOptions{}, result);
    if (mark != nullptr) *mark = found;
    return result;
  } catch (...) {
    Check(false, "ProcessEntry threw", raw);
  }
  return {};
}

// The amount the reshaped entry holds, read by the entry checks one at a time.
[[nodiscard]] Amount AmountOfReshaped(std::string_view reshaped) {
  Amount amount;
  amount.negative = reshaped.starts_with('-');
  const std::string filtered = KeepAmountChars(reshaped);
  const std::size_t separator = filtered.find_first_of(".,");
  for (const char c : filtered.substr(0, separator)) {
    amount.whole = amount.whole * 10 + static_cast<unsigned>(c - '0');
  }
  if (separator != std::string::npos) {
    const std::string fraction = filtered.substr(separator + 1, kFractionChars);
    for (const char c : fraction)
      amount.subunits = amount.subunits * 10 + static_cast<unsigned>(c - '0');
    if (fraction.size() == 1) amount.subunits *= 10;
  }
  // The window writes "- zero złotych" for "-0", and words read back give zero no sign.
  if (amount.whole == 0 && amount.subunits == 0) amount.negative = false;
  return amount;
}

// With a mark, the reshaped entry is the amount beside it reshaped, a blank and the code of
// the currency taken; without one, the entry reshaped as ever. Returns the amount part.
[[nodiscard]] std::string_view CheckReshaped(std::string_view raw, const ConversionResult& r,
                                             const CurrencyMark& mark) {
  if (!mark.currency) {
    Check(r.currency == Currency::kPln, "no mark was taken, yet the currency is not the default",
          raw);
    Check(IsWholeCharacterCut(raw, r.normalized), "reshaping split or invented a character", raw);
    return r.normalized;
  }
  Check(r.currency == *mark.currency, "the currency is not the mark's", raw);
  Check(FindCurrencyMark(mark.amount).refusal == Refusal::kNone &&
            !FindCurrencyMark(mark.amount).currency,
        "what is left beside the mark holds a mark", raw);
  const std::string suffix = " " + std::string(CurrencyCode(r.currency));
  Check(r.normalized.ends_with(suffix), "the reshaped entry does not end in the mark's code", raw);
  const std::string_view amount =
      std::string_view(r.normalized).substr(0, r.normalized.size() - suffix.size());
  Check(amount == NormalizeEntry((mark.negative ? "-" : "") + std::string(mark.amount)),
        "the amount beside the mark was not reshaped as an entry is", raw);
  return amount;
}

void CheckOneSeparator(std::string_view raw, char separator) {
  CurrencyMark mark;
  const ConversionResult r = Convert(raw, separator, &mark);

  const std::string_view amount = CheckReshaped(raw, r, mark);
  if (r.valid) {
    Check(IsPhrase(r.line), "the line of a valid entry is not a phrase of table words", raw);
    Check(r.line.find_first_of("0123456789.,") == std::string::npos,
          "the phrase holds a digit or a separator", raw);
    Check(r.line.starts_with(kMinusMark) == r.normalized.starts_with('-'),
          "\"- \" leads the phrase but the reshaped entry does not start with \"-\", or the "
          "other way round",
          raw);
    const Parsed back = Parse(r.line);
    Check(back.ok && back.currency == r.currency,
          "the words are not in the currency the result reports", raw);
    Check(back.amount == AmountOfReshaped(amount),
          "the words are not the amount of the reshaped entry", raw);
  } else if (mark.refusal != Refusal::kNone) {
    Check(r.line == RefusalReason(mark.refusal, mark.text),
          "a refused mark is not answered with its reason", raw);
    Check(IsValidUtf8(r.line), "the reason is not well-formed UTF-8", raw);
  } else {
    Check(r.line == kEntryPrompt, "an invalid entry is not answered with the prompt", raw);
  }
  if (IsValidUtf8(raw)) {
    Check(IsValidUtf8(r.normalized), "well-formed UTF-8 was reshaped into malformed", raw);
  }

  Check(SameResult(Convert(raw, separator), r), "the same entry gave another result", raw);

  const std::string padded_fixed = " \t\x01" + std::string(raw) + "\r\n\x1f ";
  Check(SameResult(Convert(padded_fixed, separator), r), "blanks around the entry mattered", raw);
  const std::string padded_varied =
      Blanks(raw) + std::string(raw) + Blanks(raw.substr(raw.empty() ? 0 : 1));
  Check(SameResult(Convert(padded_varied, separator), r), "control bytes around the entry mattered",
        raw);

  if (r.valid) {
    for (const char other : {',', '.'}) {
      Check(!Convert(r.line, other).valid, "a phrase fed back in was taken as an amount", raw);
    }
  }
}

// The decimal point may be either sign, as long as it is the regional one. Not beside a
// currency mark, where a dot may be an abbreviation's ("Fr. 5").
void CheckSeparatorsAgree(std::string_view raw) {
  if (raw.find('.') != std::string_view::npos) return;
  const CurrencyMark mark = FindCurrencyMark(raw);
  if (mark.currency || mark.refusal != Refusal::kNone) return;
  std::string dotted(raw);
  std::replace(dotted.begin(), dotted.end(), ',', '.');
  const ConversionResult with_comma = Convert(raw, ',');
  const ConversionResult with_dot = Convert(dotted, '.');
  Check(with_comma.valid == with_dot.valid && with_comma.line == with_dot.line,
        "\",\" under \",\" and \".\" under \".\" answer differently", raw);
}

// The strict reading under options picked by the input's length.
void CheckStrict(std::string_view raw) {
  const SpellOptions options{Currencies[raw.size() % Currencies.size()].currency,
                             static_cast<Format>(raw.size() / Currencies.size() % 3),
                             raw.size() % 2 == 0};
  ConversionResult result;
  StrictAmount amount;
  try {
    amount = ProcessStrictEntryInto(raw, options, result);
  } catch (...) {
    Check(false, "ProcessStrictEntryInto threw", raw);
  }
  const std::optional<StrictParts> parts = MatchStrictAmount(raw);
  Check(result.valid == (parts && IsAmountInRange(parts->whole)),
        "the strict reading and the strict rule's expression disagree", raw);
  Check(result.valid == (amount.refusal == Refusal::kNone), "valid but refused, or the other way",
        raw);
  if (result.valid) {
    Check(IsPhrase(result.line), "a strict amount did not give a phrase of table words", raw);
    Check(result.line.starts_with(kMinusMark) == (parts->negative && !parts->zero),
          "the minus was lost or invented", raw);
  } else {
    Check(result.line == kEntryPrompt, "a refused entry is not answered with the prompt", raw);
    Check(IsValidUtf8(RefusalReason(amount)), "the reason is not well-formed UTF-8", raw);
  }
  ConversionResult padded;
  static_cast<void>(
      ProcessStrictEntryInto("\xC2\xA0 \t" + std::string(raw) + "\xE2\x80\xAF\r", options, padded));
  Check(padded.valid == result.valid && padded.line == result.line,
        "blanks around a strict entry mattered", raw);

  // Taking the mark, the strict rule reads what is beside it, spelled in the mark's
  // currency; without a mark nothing changes.
  const CurrencyMark mark = FindCurrencyMark(raw);
  ConversionResult marked;
  const StrictAmount marked_amount =
      ProcessStrictEntryInto(raw, options, marked, MarkRule::kChooses);
  if (!mark.currency && mark.refusal == Refusal::kNone) {
    Check(SameResult(marked, result), "an entry without a mark read differently", raw);
    return;
  }
  if (mark.refusal != Refusal::kNone) {
    Check(!marked.valid && marked_amount.refusal == mark.refusal,
          "a refused mark did not refuse the entry", raw);
    return;
  }
  const std::optional<StrictParts> beside = MatchStrictAmount(mark.amount);
  Check(marked.valid ==
            (beside && IsAmountInRange(beside->whole) && !(mark.negative && beside->negative)),
        "the strict reading beside the mark and the strict rule's expression disagree", raw);
  Check(marked.currency == *mark.currency, "the strict reading did not take the mark's currency",
        raw);
  if (marked.valid) {
    const Parsed back = Parse(marked.line, ParseOptions{});
    Check(back.ok && back.currency == *mark.currency,
          "the strict words are not in the mark's currency", raw);
  }
}

}  // namespace
}  // namespace kwotomat

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kwotomat::kMaxEntryBytes) return 0;
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  kwotomat::CheckOneSeparator(raw, ',');
  kwotomat::CheckOneSeparator(raw, '.');
  kwotomat::CheckSeparatorsAgree(raw);
  kwotomat::CheckStrict(raw);
  return 0;
}
