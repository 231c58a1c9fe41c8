#include "entry/entry.h"

#include <cstddef>
#include <cstdint>

#include "spell/grammar.h"
#include "spell/phrases.h"
#include "spell/text.h"
#include "spell/words.h"

namespace kwotomat {

namespace {

// Appends the text up to and including position `separator`, then at most two characters.
void AppendCutFraction(std::string_view text, std::size_t separator, std::string& out) {
  out += text.substr(0, separator + 1);
  out += FirstChars(text.substr(separator + 1), kFractionChars);
}

// What the entry checks of entry/reference.h and SpellAmount together make of a reshaped
// entry, read in one pass without building the filtered text.
struct Amount {
  bool valid = false;
  std::uint64_t whole = 0;
  unsigned grosze = 0;
};

[[nodiscard]] Amount ReadAmount(std::string_view normalized, char decimal_separator) {
  Amount amount;
  bool any_kept = false;
  bool separator_seen = false;
  std::size_t whole_digits = 0;  // significant ones: zeros in front do not count
  unsigned fraction = 0;
  std::size_t fraction_digits = 0;
  for (const char c : normalized) {
    if (IsDigit(c)) {
      any_kept = true;
      const auto digit = static_cast<unsigned>(c - '0');
      if (!separator_seen) {
        if (whole_digits == 0 && digit == 0) continue;
        if (++whole_digits > kWholeDigits) return {};
        amount.whole = amount.whole * 10 + digit;
      } else if (fraction_digits < kFractionChars) {
        ++fraction_digits;
        fraction = fraction * 10 + digit;
      }
    } else if (IsSeparator(c)) {
      any_kept = true;
      if (c != decimal_separator || separator_seen) return {};
      separator_seen = true;
    }
  }
  amount.grosze = GroszeOf(fraction, fraction_digits);
  amount.valid = any_kept;
  return amount;
}

}  // namespace

ConversionResult ProcessEntry(std::string_view raw, char decimal_separator) {
  ConversionResult result;
  ProcessEntryInto(raw, decimal_separator, result);
  return result;
}

void ProcessEntryInto(std::string_view raw, char decimal_separator, ConversionResult& out) {
  out.normalized.clear();
  AppendNormalizedEntry(raw, out.normalized);
  const Amount amount = ReadAmount(out.normalized, decimal_separator);
  out.valid = amount.valid;
  if (!amount.valid) {
    out.line.assign(kEntryPrompt);
    return;
  }
  out.line.clear();
  // Only a leading minus counts; any other sign was filtered away with the rest.
  if (out.normalized.front() == '-') out.line += kMinusMark;
  AppendPhrase(amount.whole, amount.grosze, out.line);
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
