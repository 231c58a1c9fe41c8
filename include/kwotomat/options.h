// How an amount is put into words: the currency, the shape of the phrase, and whether it
// starts with a capital letter. Shared by the library's users and the program itself.
#pragma once

#include <optional>
#include <string_view>

#include "kwotomat/export.h"

namespace kwotomat {

// The values are stable: they are the C interface's and the Python module's too, and new
// currencies only ever come at the end.
enum class Currency { kPln, kEur, kUsd, kGbp, kChf, kCzk };
inline constexpr int kCurrencyCount = 6;

// kWords: "dwa złote i pięć groszy"; kFraction: "dwa złote 05/100"; kAbbr: "dwa zł 05/100".
// Stable values, as Currency's.
enum class Format { kWords, kFraction, kAbbr };
inline constexpr int kFormatCount = 3;

// Whether a value is one of the enumerators: a value cast from an integer need not be.
[[nodiscard]] constexpr bool IsKnown(Currency currency) {
  return static_cast<int>(currency) >= 0 && static_cast<int>(currency) < kCurrencyCount;
}
[[nodiscard]] constexpr bool IsKnown(Format format) {
  return static_cast<int>(format) >= 0 && static_cast<int>(format) < kFormatCount;
}

struct SpellOptions {
  Currency currency = Currency::kPln;
  Format format = Format::kWords;
  // The first letter of the phrase in upper case, after "- " for a negative amount.
  bool capital = false;
};

// The currency of a three-letter code in any letter case ("eur", "EUR"); nullopt for any
// other text.
[[nodiscard]] KWOTOMAT_EXPORT std::optional<Currency> CurrencyFromCode(std::string_view code);

// The upper-case code of a currency: "PLN"; empty for a value that is no currency.
[[nodiscard]] KWOTOMAT_EXPORT std::string_view CurrencyCode(Currency currency);

// The format named "words", "fraction" or "abbr", in any letter case; nullopt otherwise.
[[nodiscard]] KWOTOMAT_EXPORT std::optional<Format> FormatFromName(std::string_view name);

}  // namespace kwotomat
