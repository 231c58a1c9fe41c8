// Currencies by their codes and formats by their names (kwotomat/options.h), read from the
// speller's currency table, so that a new currency needs nothing here.
#include "kwotomat/options.h"

#include <array>
#include <cstddef>

#include "spell/words.h"
#include "text/text.h"

namespace kwotomat {

namespace {

constexpr std::array<std::string_view, kFormatCount> kFormatNames = {"words", "fraction", "abbr"};

}  // namespace

std::optional<Currency> CurrencyFromCode(std::string_view code) {
  for (const CurrencyWords& row : Currencies) {
    if (EqualsIgnoringAsciiCase(code, row.code)) return row.currency;
  }
  return std::nullopt;
}

std::string_view CurrencyCode(Currency currency) {
  return IsKnown(currency) ? WordsOf(currency).code : std::string_view();
}

std::optional<Format> FormatFromName(std::string_view name) {
  for (std::size_t i = 0; i < kFormatNames.size(); ++i) {
    if (EqualsIgnoringAsciiCase(name, kFormatNames[i])) return static_cast<Format>(i);
  }
  return std::nullopt;
}

}  // namespace kwotomat
