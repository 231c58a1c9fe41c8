#include "spell/spell.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "spell/phrases.h"
#include "spell/text.h"
#include "spell/words.h"

namespace kwotomat {

namespace {

constexpr std::size_t kGroupDigits = 3;
constexpr std::size_t kWholeDigits = 15;
constexpr int kTopScale = 5;

[[nodiscard]] bool IsNonZeroDigit(char c) { return c >= '1' && c <= '9'; }

[[nodiscard]] std::string_view CountedWord(int scale, int grosz, int form) {
  const auto index = static_cast<std::size_t>(form - 1);
  if (grosz > 0) return GroszWords[index];
  return ScaleWords[static_cast<std::size_t>(scale - 1)][index];
}

[[nodiscard]] std::string_view Digit(int digit, int column) {
  return DigitWords[static_cast<std::size_t>(digit - 1)][static_cast<std::size_t>(column - 1)];
}

[[nodiscard]] unsigned DigitOf(char c) { return static_cast<unsigned>(c - '0'); }

[[nodiscard]] bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Any text, read through CommaToDot and spelled by SpellParts. Texts other than digits
// around at most one separator are no amounts that callers pass; spelling them this way
// spares the ready-phrase path from mirroring how SpellParts reads stray characters.
[[nodiscard]] std::string SpellAnyAmount(std::string_view amount) {
  const std::string text = CommaToDot(amount);
  const std::size_t separator = text.find('.');
  if (separator == std::string::npos) return SpellParts(text, "-1");

  std::string grosze = text.substr(separator + 1, 2);
  // A single digit after the separator counts tens of grosze.
  if (grosze.size() == 1) grosze += '0';
  return SpellParts(std::string_view(text).substr(0, separator), grosze);
}

}  // namespace

std::string SpellGroup(std::string_view group_text, int scale, int grosz) {
  if (scale < 1) scale = 1;
  // The table ends at billions; no caller goes past it, but a stray value must not
  // read outside the table.
  if (scale > kTopScale) scale = kTopScale;

  if (group_text.empty() || group_text.size() > kGroupDigits) return {};
  std::string group(kGroupDigits - group_text.size(), '0');
  group += group_text;

  const int hundreds = DigitValue(group.substr(0, 1));
  const int last_two = DigitValue(group.substr(1, 2));

  // 11 to 19 have words of their own and always count in the "many" form.
  if (last_two >= 11 && last_two <= 19) {
    std::string result;
    if (hundreds > 0) result += Digit(hundreds, kHundreds);
    result += Digit(last_two - 10, kTeen);
    result += CountedWord(scale, grosz, kFormMany);
    return result;
  }

  std::string result;
  for (int column = kHundreds; column <= kUnits; ++column) {
    const char c = group[static_cast<std::size_t>(column - 1)];
    if (IsNonZeroDigit(c)) result += Digit(c - '0', column);
  }

  const int units = DigitValue(group.substr(2, 1));
  const int tens = DigitValue(group.substr(1, 1));
  int form = kFormOne;
  if (units >= 2 && units <= 4) form = kFormFew;
  if (units >= 5 && units <= 9) {
    form = kFormMany;
  } else if ((tens >= 2 && tens <= 9 && units == 1) ||
             (hundreds >= 1 && hundreds <= 9 && tens == 0 && units == 1) ||
             (tens >= 1 && tens <= 9 && units == 0) ||
             (hundreds >= 1 && hundreds <= 9 && group.compare(1, 2, "00") == 0)) {
    // 21, 101, 10, 100 and the like: a one at the end of a longer number, or a round
    // number, counts in the "many" form.
    form = kFormMany;
  }
  result += CountedWord(scale, grosz, form);

  if (group == "000") return {};
  return result;
}

std::string SpellParts(std::string_view whole_text, std::string_view grosze) {
  std::string tail(kZeroTail);
  if (DigitValue(grosze) > 0) {
    tail = kAndWord;
    tail += SpellGroup(PadTwoDigits(grosze), 1, 1);
  }

  // Zeros in front of the 15 places are only padding, not a larger amount.
  std::string_view whole = whole_text;
  while (whole.size() > kWholeDigits && whole.front() == '0') whole.remove_prefix(1);
  std::string padded(kWholeDigits - std::min(whole.size(), kWholeDigits), '0');
  padded += whole;

  const bool any_digit = std::any_of(padded.begin(), padded.end(), [](char c) { return c != '0'; });
  if (padded.size() != kWholeDigits || !any_digit) {
    return std::string(kZeroHead) + tail;
  }

  std::string head;
  for (int scale = kTopScale; scale >= 2; --scale) {
    const auto offset = static_cast<std::size_t>(kTopScale - scale) * kGroupDigits;
    head += SpellGroup(std::string_view(padded).substr(offset, kGroupDigits), scale, 0);
  }
  const std::string_view units = std::string_view(padded).substr(kWholeDigits - kGroupDigits);
  if (head.empty()) {
    head = SpellGroup(units, 1, 0);
  } else if (units == "000") {
    // The units group alone would drop the currency word after a round thousand.
    head += ScaleWords[0][kFormMany - 1];
  } else if (units == "001") {
    // After a higher group a final one counts the whole amount: "tysiąc jeden złotych".
    head += Digit(1, kUnits);
    head += ScaleWords[0][kFormMany - 1];
  } else {
    head += SpellGroup(units, 1, 0);
  }
  return head + tail;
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
    for (const char c : whole.substr(first_significant)) value = value * 10 + DigitOf(c);
  } else {
    value = kWholeLimit;  // out of range, read as the zero head
  }

  unsigned grosze = 0;
  // A single digit after the separator counts tens of grosze.
  if (fraction.size() == 1) grosze = 10 * DigitOf(fraction[0]);
  if (fraction.size() >= 2) grosze = 10 * DigitOf(fraction[0]) + DigitOf(fraction[1]);
  AppendPhrase(value, grosze, out);
}

std::string CommaToDot(std::string_view text) {
  std::string trimmed = Trim(text);
  const std::size_t comma = trimmed.find(',');
  if (comma == std::string::npos) return trimmed;
  trimmed[comma] = '.';
  return Trim(trimmed);
}

}  // namespace kwotomat
