#include "spell/spell.h"

#include <cstddef>

#include "spell/grammar.h"
#include "spell/text.h"
#include "spell/words.h"

namespace kwotomat {

namespace {

[[nodiscard]] bool IsNonZeroDigit(char c) { return c >= '1' && c <= '9'; }

[[nodiscard]] std::string_view CountedWord(int scale, int grosz, int form) {
  const auto index = static_cast<std::size_t>(form - 1);
  if (grosz > 0) return GroszWords[index];
  return ScaleWords[static_cast<std::size_t>(scale - 1)][index];
}

[[nodiscard]] std::string_view Digit(int digit, int column) {
  return DigitWords[static_cast<std::size_t>(digit - 1)][static_cast<std::size_t>(column - 1)];
}

}  // namespace

std::string SpellGroup(std::string_view group_text, int scale, int grosz) {
  if (scale < 1) scale = 1;
  // The table ends at billions; no caller goes past it, but a stray value must not
  // read outside the table.
  if (scale > kScales) scale = kScales;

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
  // Few after a last digit of 2-4, one for a lone 1, many for 5-9 at the end, for a 1 after
  // other digits (21, 101) and for round numbers (10, 100).
  int form = kFormOne;
  if (units >= 2 && units <= 4) form = kFormFew;
  if (units >= 5 && units <= 9) {
    form = kFormMany;
  } else if ((tens >= 2 && tens <= 9 && units == 1) ||
             (hundreds >= 1 && hundreds <= 9 && tens == 0 && units == 1) ||
             (tens >= 1 && tens <= 9 && units == 0) ||
             (hundreds >= 1 && hundreds <= 9 && group.compare(1, 2, "00") == 0)) {
    form = kFormMany;
  }
  result += CountedWord(scale, grosz, form);

  if (group == "000") return {};
  return result;
}

std::string SpellUnitsAfterHigher(std::string_view units) {
  // SpellGroup alone would drop the currency word after a round thousand, and give a
  // final one the form of one złoty; both count the whole amount.
  if (units == "000") return std::string(ScaleWords[0][kFormMany - 1]);
  if (units == "001") {
    return std::string(Digit(1, kUnits)) + std::string(ScaleWords[0][kFormMany - 1]);
  }
  return SpellGroup(units, 1, 0);
}

std::string SpellTail(std::string_view grosze) {
  if (DigitValue(grosze) <= 0) return std::string(kZeroTail);
  std::string tail(kAndWord);
  tail += SpellGroup(PadTwoDigits(grosze), 1, 1);
  return tail;
}

}  // namespace kwotomat
