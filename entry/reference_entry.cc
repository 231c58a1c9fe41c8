#include "entry/reference_entry.h"

#include <algorithm>
#include <cstddef>
#include <regex>

#include "spell/grammar.h"
#include "text/text.h"

namespace kwotomat {

std::string KeepAmountChars(std::string_view text) {
  // Digits and separators are ASCII, which never occurs inside a multi-byte character,
  // so keeping single bytes cannot split one.
  std::string kept;
  for (const char c : TrimView(text)) {
    if (IsDigit(c) || IsSeparator(c)) kept += c;
  }
  return kept;
}

bool IsAmountValid(std::string_view text, char decimal_separator) {
  const std::string_view t = TrimView(text);
  if (t.empty()) return false;
  int separators = 0;
  for (const char c : t) {
    if (IsSeparator(c)) {
      if (c != decimal_separator || ++separators > 1) return false;
    } else if (!IsDigit(c)) {
      return false;
    }
  }
  return true;
}

bool IsAmountInRange(std::string_view text) {
  std::string_view whole = TrimView(text);
  whole = whole.substr(0, std::min(whole.size(), whole.find_first_of(".,")));
  const std::size_t first_significant = whole.find_first_not_of('0');
  if (first_significant == std::string_view::npos) return true;
  return whole.size() - first_significant <= kWholeDigits;
}

std::optional<StrictParts> MatchStrictAmount(std::string_view text) {
  // Blanks are the code points up to 32 and the two no-break spaces; only the three
  // spaces group digits.
  static const std::regex kAmount(
      "^(?:[\\x00-\\x20]|\\xC2\\xA0|\\xE2\\x80\\xAF)*"
      "(-?)([0-9]{1,3}(?:(?: |\\xC2\\xA0|\\xE2\\x80\\xAF)[0-9]{3})+|[0-9]*)"
      "(?:[.,]([0-9]{1,2}))?"
      "(?:[\\x00-\\x20]|\\xC2\\xA0|\\xE2\\x80\\xAF)*$");
  std::match_results<std::string_view::const_iterator> match;
  if (!std::regex_match(text.begin(), text.end(), match, kAmount)) return std::nullopt;
  StrictParts parts;
  parts.negative = match.length(1) > 0;
  for (const char c : match.str(2)) {
    if (IsDigit(c)) parts.whole += c;
  }
  parts.fraction = match.str(3);
  if (parts.whole.empty() && parts.fraction.empty()) return std::nullopt;
  parts.zero = (parts.whole + parts.fraction).find_first_not_of('0') == std::string::npos;
  return parts;
}

}  // namespace kwotomat
