// The Polish words the speller joins: number words, scale words, and the words of every
// currency and of its subunit, with the grammatical gender the currency word has.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "kwotomat/options.h"
#include "spell/grammar.h"

namespace kwotomat {

// Columns of DigitWords.
inline constexpr int kHundreds = 1;
inline constexpr int kTens = 2;
inline constexpr int kUnits = 3;
inline constexpr int kTeen = 4;

// The three grammatical number forms a counted noun takes after a number:
// 1 for exactly one, 2 for 2-4 (but not 12-14), 3 for everything else.
inline constexpr int kFormOne = 1;
inline constexpr int kFormFew = 2;
inline constexpr int kFormMany = 3;

// The three forms of one counted word, by form - 1.
using Forms = std::array<std::string_view, 3>;

// DigitWords[digit - 1][column - 1]: the hundreds, tens, units and teen (10 + digit)
// words of digits 1 to 9, each ending in one blank so that words join by concatenation.
inline constexpr std::array<std::array<std::string_view, 4>, 9> DigitWords = {{
    {"sto ", "dziesięć ", "jeden ", "jedenaście "},
    {"dwieście ", "dwadzieścia ", "dwa ", "dwanaście "},
    {"trzysta ", "trzydzieści ", "trzy ", "trzynaście "},
    {"czterysta ", "czterdzieści ", "cztery ", "czternaście "},
    {"pięćset ", "pięćdziesiąt ", "pięć ", "piętnaście "},
    {"sześćset ", "sześćdziesiąt ", "sześć ", "szesnaście "},
    {"siedemset ", "siedemdziesiąt ", "siedem ", "siedemnaście "},
    {"osiemset ", "osiemdziesiąt ", "osiem ", "osiemnaście "},
    {"dziewięćset ", "dziewięćdziesiąt ", "dziewięć ", "dziewiętnaście "},
}};

// The words of a number below 100 in the order they are said, each ending in one blank,
// "" where there is none: a teen alone, else the tens and then the units word.
struct WordsBelowHundred {
  std::string_view tens_or_teen;
  std::string_view units;
};

[[nodiscard]] constexpr WordsBelowHundred WordsOfBelowHundred(unsigned n) {
  // 11 to 19 have words of their own.
  if (n >= 11 && n <= 19) return {DigitWords[n - 11][kTeen - 1], {}};
  const unsigned tens = n / 10 % 10;
  const unsigned units = n % 10;
  return {tens > 0 ? DigitWords[tens - 1][kTens - 1] : std::string_view(),
          units > 0 ? DigitWords[units - 1][kUnits - 1] : std::string_view()};
}

// The hundreds word of a group value below 1000, "" for none.
[[nodiscard]] constexpr std::string_view HundredsWord(unsigned value) {
  const unsigned hundreds = value / 100 % 10;
  return hundreds > 0 ? DigitWords[hundreds - 1][kHundreds - 1] : std::string_view();
}

// ScaleWords[scale - 1]: złoty (scale 1), thousand, million, milliard and billion, each
// ending in one blank.
inline constexpr std::array<Forms, static_cast<std::size_t>(kScales)> ScaleWords = {{
    {"złoty ", "złote ", "złotych "},
    {"tysiąc ", "tysiące ", "tysięcy "},
    {"milion ", "miliony ", "milionów "},
    {"miliard ", "miliardy ", "miliardów "},
    {"bilion ", "biliony ", "bilionów "},
}};

// The grosz word, which always ends the phrase, so no blank.
inline constexpr Forms GroszWords = {"grosz", "grosze", "groszy"};

// Fixed phrases of the amount speller.
inline constexpr std::string_view kZeroWord = "zero ";
inline constexpr std::string_view kZeroHead = "zero złotych ";
inline constexpr std::string_view kZeroTail = "i zero groszy";
inline constexpr std::string_view kAndWord = "i ";
inline constexpr std::string_view kMinusMark = "- ";
// After the unit word or abbreviation in the fraction formats: "05/100".
inline constexpr std::string_view kHundredths = "/100";

// A currency word's gender decides two words of the units group only: the word for a
// whole amount of exactly one, and a final two ("dwie korony" beside "dwa euro").
enum class Gender { kMasculine, kFeminine, kNeuter };

// OneWords[gender]: "jeden złoty", "jedna korona", "jedno euro".
inline constexpr std::array<std::string_view, 3> OneWords = {"jeden ", "jedna ", "jedno "};
// The feminine final two; the masculine and the neuter take DigitWords' "dwa ".
inline constexpr std::string_view kFeminineTwo = "dwie ";

struct CurrencyWords {
  Currency currency;
  // The ISO 4217 code, upper case.
  std::string_view code;
  Gender gender;
  // The currency word, each form ending in one blank.
  Forms unit;
  // The subunit word, which ends the phrase: no blank. Subunits are all masculine.
  Forms subunit;
  // What the abbr format writes instead of the currency word, ending in one blank.
  std::string_view abbreviation;
  // The signs and abbreviations that mark an amount in this currency in an entry, besides
  // the code; "" where there is no second one. Letters in them match in any case, and a
  // mark ending in a letter may take an abbreviation dot ("Fr.").
  std::array<std::string_view, 2> marks;
  // True when the currency's name marks it in an entry too, in the forms of `unit` and in
  // `after_fraction`; "korona" names several currencies, so it marks none.
  bool unit_marks;
  // The name's form after a number with a fraction, "1,5 dolara", which the speller never
  // writes (it spells the subunits apart) but an entry may hold.
  std::string_view after_fraction;
};

// Every currency, one row each, in the order the enumeration lists them: everything else
// (reading and naming codes, the command's choices and help, the ready phrases) is taken
// from here, so a new currency is its enumerator in kwotomat/options.h and its row.
inline constexpr auto Currencies = std::to_array<CurrencyWords>({
    {Currency::kPln,
     "PLN",
     Gender::kMasculine,
     ScaleWords[0],
     GroszWords,
     "zł ",
     {"zł", ""},
     true,
     "złotego"},
    {Currency::kEur,
     "EUR",
     Gender::kNeuter,
     {"euro ", "euro ", "euro "},
     {"cent", "centy", "centów"},
     "EUR ",
     {"€", ""},
     true,
     "euro"},
    {Currency::kUsd,
     "USD",
     Gender::kMasculine,
     {"dolar ", "dolary ", "dolarów "},
     {"cent", "centy", "centów"},
     "USD ",
     {"$", "US$"},
     true,
     "dolara"},
    {Currency::kGbp,
     "GBP",
     Gender::kMasculine,
     {"funt ", "funty ", "funtów "},
     {"pens", "pensy", "pensów"},
     "GBP ",
     {"£", ""},
     true,
     "funta"},
    {Currency::kChf,
     "CHF",
     Gender::kMasculine,
     {"frank ", "franki ", "franków "},
     {"centym", "centymy", "centymów"},
     "CHF ",
     {"Fr", ""},
     true,
     "franka"},
    {Currency::kCzk,
     "CZK",
     Gender::kFeminine,
     {"korona ", "korony ", "koron "},
     {"halerz", "halerze", "halerzy"},
     "CZK ",
     {"Kč", ""},
     false,
     "korony"},
});

// Row i is the currency of value i, so that WordsOf is an index.
[[nodiscard]] consteval bool RowsFollowTheEnumeration() {
  for (std::size_t i = 0; i < Currencies.size(); ++i) {
    if (Currencies[i].currency != static_cast<Currency>(i)) return false;
  }
  return true;
}
static_assert(RowsFollowTheEnumeration(), "Currencies lists each currency in enumeration order");
static_assert(Currencies.size() == kCurrencyCount, "Currencies lists every currency");

[[nodiscard]] constexpr const CurrencyWords& WordsOf(Currency currency) {
  return Currencies[static_cast<std::size_t>(currency)];
}

// The form a counted word takes after the number n: one for exactly 1, few when n ends in
// 2-4 but not in 12-14, many otherwise (0, 5-21, 101, 1001, 1 000 000...).
[[nodiscard]] constexpr int FormOf(std::uint64_t n) {
  if (n == 1) return kFormOne;
  const std::uint64_t last = n % 10;
  const std::uint64_t last_two = n % 100;
  if (last >= 2 && last <= 4 && (last_two < 12 || last_two > 14)) return kFormFew;
  return kFormMany;
}

}  // namespace kwotomat
