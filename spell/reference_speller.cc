#include "spell/reference_speller.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "spell/grammar.h"
#include "spell/phrases.h"
#include "spell/reference_digits.h"
#include "spell/reference_groups.h"
#include "spell/words.h"
#include "text/text.h"

namespace kwotomat {

namespace {

// What SpellParts takes for the grosze of an amount written without a separator.
constexpr std::string_view kNoFraction = "-1";

[[nodiscard]] bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), IsDigit);
}

// The grosze that the first kFractionChars characters of `fraction` stand for, as the
// two-digit text SpellParts takes.
[[nodiscard]] std::string GroszeText(std::string_view fraction) {
  const std::string_view kept = fraction.substr(0, kFractionChars);
  // SpellParts reads other characters its own way; they pass as they stand.
  if (!AllDigits(kept)) return std::string(kept);
  return DigitText(GroszeOf(static_cast<unsigned>(DigitValue(kept)), kept.size()), kFractionChars);
}

// Any text, read through CommaToDot and spelled by SpellParts. Texts other than digits
// around at most one separator are no amounts that callers pass; spelling them this way
// spares the ready phrases from mirroring how SpellParts reads stray characters.
[[nodiscard]] std::string SpellAnyAmount(std::string_view amount) {
  const std::string text = CommaToDot(amount);
  const std::size_t separator = text.find('.');
  if (separator == std::string::npos) return SpellParts(text, kNoFraction);
  return SpellParts(std::string_view(text).substr(0, separator),
                    GroszeText(std::string_view(text).substr(separator + 1)));
}

// The whole-unit digit text padded to kWholeDigits with zeros in front, or empty when it
// holds no digit above zero or more than kWholeDigits significant ones.
[[nodiscard]] std::string PaddedWhole(std::string_view whole) {
  // Zeros in front of the 15 places are only padding, not a larger amount.
  while (whole.size() > kWholeDigits && whole.front() == '0') whole.remove_prefix(1);
  std::string padded(kWholeDigits - std::min(whole.size(), kWholeDigits), '0');
  padded += whole;
  const bool any_digit = std::any_of(padded.begin(), padded.end(), [](char c) { return c != '0'; });
  if (padded.size() != kWholeDigits || !any_digit) return {};
  return padded;
}

// The groups before the units group, each with its scale word.
[[nodiscard]] std::string SpellHigherGroups(std::string_view padded) {
  std::string head;
  for (int scale = kScales; scale >= 2; --scale) {
    const auto offset = static_cast<std::size_t>(kScales - scale) * kGroupDigits;
    head += SpellGroup(padded.substr(offset, kGroupDigits), scale, 0);
  }
  return head;
}

[[nodiscard]] std::string_view UnitsGroup(std::string_view padded) {
  return padded.substr(kWholeDigits - kGroupDigits);
}

}  // namespace

std::string SpellParts(std::string_view whole_text, std::string_view grosze) {
  const std::string tail = SpellTail(grosze);
  const std::string padded = PaddedWhole(whole_text);
  if (padded.empty()) return std::string(kZeroHead) + tail;
  std::string head = SpellHigherGroups(padded);
  const std::string_view units = UnitsGroup(padded);
  head += head.empty() ? SpellGroup(units, 1, 0) : SpellUnitsAfterHigher(units);
  return head + tail;
}

std::string SpellPartsIn(std::string_view whole_text, unsigned subunits,
                         const SpellOptions& options) {
  const CurrencyWords& currency = WordsOf(options.currency);
  const std::string_view abbreviation = currency.abbreviation;
  const Forms unit = options.format == Format::kAbbr
                         ? Forms{abbreviation, abbreviation, abbreviation}
                         : currency.unit;
  if (subunits >= PowerOfTen(kFractionChars)) subunits = 0;

  const std::string padded = PaddedWhole(whole_text);
  std::string phrase;
  if (padded.empty()) {
    phrase = std::string(kZeroWord) + std::string(unit[kFormMany - 1]);
  } else {
    const std::string higher = SpellHigherGroups(padded);
    const std::string_view units_text = UnitsGroup(padded);
    std::string units = higher.empty() ? SpellCountedGroup(units_text, unit)
                                       : SpellUnitsAfterHigher(units_text, unit);
    // The spelled units group is number words, then the unit word; the gender changes
    // only the first word of an amount of one, or the number word before the unit word.
    const unsigned units_value = static_cast<unsigned>(DigitValue(units_text));
    const std::size_t unit_word = units.rfind(' ', units.size() - 2) + 1;
    if (higher.empty() && units_value == 1) {
      units.replace(0, DigitWords[0][kUnits - 1].size(),
                    OneWords[static_cast<std::size_t>(currency.gender)]);
    } else if (currency.gender == Gender::kFeminine && units_value % 10 == 2 &&
               units_value % 100 != 12) {
      const std::size_t two = unit_word - DigitWords[1][kUnits - 1].size();
      units.replace(two, unit_word - two, kFeminineTwo);
    }
    phrase = higher + units;
  }

  if (options.format == Format::kWords) {
    phrase += kAndWord;
    const std::string subunit_text = DigitText(subunits, kFractionChars);
    phrase += subunits == 0 ? std::string(kZeroWord) + std::string(currency.subunit[kFormMany - 1])
                            : SpellCountedGroup(subunit_text, currency.subunit);
  } else {
    phrase += DigitText(subunits, kFractionChars);
    phrase += kHundredths;
  }
  if (options.capital && !phrase.empty()) {
    phrase[0] = AsciiUpper(phrase[0]);
  }
  return phrase;
}

std::string SpellAmount(std::string_view amount) {
  std::string phrase;
  AppendAmount(amount, phrase);
  return phrase;
}

void AppendAmount(std::string_view amount, std::string& out) {
  const std::string_view text = TrimView(amount);
  const std::size_t separator = text.find_first_of(".,");
  const std::string_view whole = text.substr(0, separator);
  const std::string_view fraction =
      separator == std::string_view::npos ? std::string_view() : text.substr(separator + 1);
  if (!AllDigits(whole) || !AllDigits(fraction)) {
    out += SpellAnyAmount(amount);
    return;
  }

  std::uint64_t value = 0;
  const std::size_t first_significant = std::min(whole.find_first_not_of('0'), whole.size());
  if (whole.size() - first_significant <= kWholeDigits) {
    for (const char c : whole.substr(first_significant)) {
      value = value * 10 + static_cast<unsigned>(c - '0');
    }
  } else {
    value = kWholeLimit;  // out of range, read as the zero head
  }

  const std::string_view kept = fraction.substr(0, kFractionChars);
  AppendPhrase(value, GroszeOf(static_cast<unsigned>(DigitValue(kept)), kept.size()), out);
}

std::string CommaToDot(std::string_view text) {
  std::string trimmed = Trim(text);
  const std::size_t comma = trimmed.find(',');
  if (comma == std::string::npos) return trimmed;
  trimmed[comma] = '.';
  return Trim(trimmed);
}

}  // namespace kwotomat
