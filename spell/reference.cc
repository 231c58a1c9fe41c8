#include "spell/reference.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "spell/grammar.h"
#include "spell/phrases.h"
#include "spell/spell.h"
#include "spell/text.h"
#include "spell/words.h"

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

}  // namespace

std::string SpellParts(std::string_view whole_text, std::string_view grosze) {
  const std::string tail = SpellTail(grosze);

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
  for (int scale = kScales; scale >= 2; --scale) {
    const auto offset = static_cast<std::size_t>(kScales - scale) * kGroupDigits;
    head += SpellGroup(std::string_view(padded).substr(offset, kGroupDigits), scale, 0);
  }
  const std::string_view units = std::string_view(padded).substr(kWholeDigits - kGroupDigits);
  head += head.empty() ? SpellGroup(units, 1, 0) : SpellUnitsAfterHigher(units);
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
