/*
 * Maps the currency and format names a user types to their enumerators, in either letter case.
 * Both lookups cast the index of the matching row, and an unknown name gives nullopt.
 */
#include "spell/words.h"

#include <algorithm>
#include <cstddef>

namespace kwotomat {

namespace {

[[nodiscard]] char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

[[nodiscard]] bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because this std::equal reads as many characters of b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

// The order must follow Format's enumerators, since FormatFromName casts the index.
constexpr std::array<std::string_view, 3> kFormatNames = {"words", "fraction", "abbr"};

}  // namespace

std::optional<Currency> CurrencyFromCode(std::string_view code) {
  for (std::size_t i = 0; i < Currencies.size(); ++i) {
    if (EqualIgnoringCase(code, Currencies[i].code)) return static_cast<Currency>(i);
  }
  return std::nullopt;
}

std::string_view CurrencyCode(Currency currency) { return WordsOf(currency).code; }

std::optional<Format> FormatFromName(std::string_view name) {
  for (std::size_t i = 0; i < kFormatNames.size(); ++i) {
    if (EqualIgnoringCase(name, kFormatNames[i])) return static_cast<Format>(i);
  }
  return std::nullopt;
}

}  // namespace kwotomat
