#include "spell/reference_groups.h"

#include <cstddef>

#include "spell/grammar.h"
#include "spell/reference_digits.h"

namespace kwotomat {

namespace {

[[nodiscard]] std::string_view Digit(unsigned digit, int column) {
  return DigitWords[digit - 1][static_cast<std::size_t>(column - 1)];
}

}  // namespace

void AppendGroupWords(unsigned value, std::string& out) {
  if (value >= PowerOfTen(kGroupDigits)) return;
  const WordsBelowHundred below = WordsOfBelowHundred(value % 100);
  out += HundredsWord(value);
  out += below.tens_or_teen;
  out += below.units;
}

std::string SpellCountedGroup(std::string_view group, const Forms& counted) {
  if (group.empty() || group.size() > kGroupDigits) return {};
  unsigned value = 0;
  for (const char c : group) value = value * 10 + (IsDigit(c) ? static_cast<unsigned>(c - '0') : 0);
  if (value == 0) return {};
  std::string result;
  AppendGroupWords(value, result);
  result += counted[static_cast<std::size_t>(FormOf(value) - 1)];
  return result;
}

std::string SpellGroup(std::string_view group, int scale, int grosz) {
  if (grosz > 0) return SpellCountedGroup(group, GroszWords);
  // The table ends at billions; no caller goes past it, but a stray value must not
  // read outside the table.
  if (scale < 1) scale = 1;
  if (scale > kScales) scale = kScales;
  return SpellCountedGroup(group, ScaleWords[static_cast<std::size_t>(scale - 1)]);
}

std::string SpellUnitsAfterHigher(std::string_view units, const Forms& unit) {
  // SpellCountedGroup alone would drop the currency word after a round thousand, and give
  // a final one the form of one złoty; both count the whole amount.
  const std::string_view many = unit[kFormMany - 1];
  if (units == "000") return std::string(many);
  if (units == "001") return std::string(Digit(1, kUnits)) + std::string(many);
  return SpellCountedGroup(units, unit);
}

std::string SpellTail(std::string_view grosze) {
  if (DigitValue(grosze) <= 0) return std::string(kZeroTail);
  std::string tail(kAndWord);
  tail += SpellGroup(PadTwoDigits(grosze), 1, 1);
  return tail;
}

}  // namespace kwotomat
