// How an amount is put into words: the currency, the shape of the phrase, and whether it
// starts with a capital letter. Shared by the library's users and the program itself.
#pragma once

#include <optional>
#include <string_view>

#include "kwotomat/export.h"

namespace kwotomat {

enum class Currency { kPln, kEur, kUsd, kGbp, kChf, kCzk };

// kWords: "dwa złote i pięć groszy"; kFraction: "dwa złote 05/100"; kAbbr: "dwa zł 05/100".
enum class Format { kWords, kFraction, kAbbr };

struct SpellOptions {
  Currency currency = Currency::kPln;
  Format format = Format::kWords;
  // The first letter of the phrase in upper case, after "- " for a negative amount.
  bool capital = false;
};

// The currency of a three-letter code in any letter case ("eur", "EUR"); nullopt for any
// other text.
[[nodiscard]] KWOTOMAT_EXPORT std::optional<Currency> CurrencyFromCode(std::string_view code);

// The upper-case code of a currency: "PLN".
[[nodiscard]] KWOTOMAT_EXPORT std::string_view CurrencyCode(Currency currency);

// The format named "words", "fraction" or "abbr", in any letter case; nullopt otherwise.
[[nodiscard]] KWOTOMAT_EXPORT std::optional<Format> FormatFromName(std::string_view name);

}  // namespace kwotomat
