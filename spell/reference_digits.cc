/*
 * Converts short decimal texts to integers and back for the step-by-step speller, with 0 standing
 * for whatever is no number.
 */
#include "spell/reference_digits.h"

#include "text/text.h"

namespace kwotomat {

int DigitValue(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
    negative = text[pos] == '-';
    ++pos;
  }
  if (pos == text.size()) return 0;
  int value = 0;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c < '0' || c > '9') return 0;
    // Callers pass at most three digits; the cap only keeps longer texts defined.
    if (value > 99'999'999) return 0;
    value = value * 10 + (c - '0');
  }
  // The sign survives, so the marker "-1" stays below zero and SpellTail gives it the zero tail.
  return negative ? -value : value;
}

std::string DigitText(unsigned value, std::size_t digits) {
  std::string text(digits, '0');
  // Filling runs from the last place and stops at the first, so DigitText(123, 2) would give "23".
  for (auto digit = text.rbegin(); digit != text.rend() && value > 0; ++digit, value /= 10) {
    *digit = static_cast<char>('0' + value % 10);
  }
  return text;
}

std::string PadTwoDigits(std::string_view text) {
  // The empty test comes first because CharLength is asked about position 0.
  const bool one_character = !text.empty() && CharLength(text, 0) == text.size();
  std::string padded(one_character ? 1 : 0, '0');
  padded += text;
  return padded;
}

}  // namespace kwotomat
