#include "entry/entry.h"

#include <algorithm>
#include <cstddef>

#include "spell/spell.h"
#include "spell/text.h"
#include "spell/words.h"

namespace kwotomat {

namespace {

constexpr std::size_t kMaxWholeDigits = 15;
constexpr std::size_t kFractionChars = 2;

[[nodiscard]] bool IsSeparator(char c) { return c == '.' || c == ','; }
[[nodiscard]] bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text up to and including position `separator`, then at most two characters.
[[nodiscard]] std::string CutFraction(std::string_view text, std::size_t separator) {
  std::string result(text.substr(0, separator + 1));
  result += FirstChars(text.substr(separator + 1), kFractionChars);
  return result;
}

}  // namespace

ConversionResult ProcessEntry(std::string_view raw, char decimal_separator) {
  ConversionResult result;
  result.normalized = NormalizeEntry(TrimView(raw));
  const std::string filtered = KeepAmountChars(result.normalized);
  result.valid = IsAmountValid(filtered, decimal_separator) && IsAmountInRange(filtered);
  if (!result.valid) {
    result.line = kEntryPrompt;
    return result;
  }
  result.line = SpellAmount(filtered);
  // Only a leading minus counts; any other sign was filtered away with the rest.
  if (result.normalized.front() == '-') result.line.insert(0, kMinusMark);
  return result;
}

std::string NormalizeEntry(std::string_view text) {
  const std::string_view t = TrimView(text);
  if (t.empty()) return {};
  if (IsSeparator(t.front())) {
    // The separator and at most two characters after it.
    return "0" + std::string(FirstChars(t, 1 + kFractionChars));
  }
  if (IsSeparator(t.back())) return std::string(t.substr(0, t.size() - 1));
  // A dot wins over a comma wherever they stand: "1.234,5" -> "1.23".
  if (const std::size_t dot = t.find('.'); dot != std::string_view::npos) {
    return CutFraction(t, dot);
  }
  if (const std::size_t comma = t.find(','); comma != std::string_view::npos) {
    return CutFraction(t, comma);
  }
  return std::string(t);
}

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
  return whole.size() - first_significant <= kMaxWholeDigits;
}

}  // namespace kwotomat
