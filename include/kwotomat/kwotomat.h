// Kwotomat as a library: money amounts in Polish words for invoices, in złoty, euro,
// dollars, pounds, francs or koruny, with every word in the form Polish grammar requires.
//
//   #include <kwotomat/kwotomat.h>
//
//   const kwotomat::Conversion c = kwotomat::Convert("1 234,05", {kwotomat::Currency::kEur});
//   if (c.ok) std::puts(c.words.c_str());        // jeden tysiąc dwieście trzydzieści
//   else std::puts(c.reason.c_str());            // cztery euro i pięć centów
//
// Link with Kwotomat::kwotomat (find_package(Kwotomat)) or `pkg-config --libs kwotomat`.
// Nothing here throws on any input, and every function may be called from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kwotomat/error.h"
#include "kwotomat/export.h"
#include "kwotomat/options.h"
#include "kwotomat/version.h"

namespace kwotomat {

struct Conversion {
  // True when the input was an amount; then `words` holds its phrase, else `error` says
  // why it was refused and `reason` says it in Polish ("więcej niż dwie cyfry po
  // przecinku"), naming the offending character where there is one.
  bool ok = false;
  std::string words;
  std::string reason;
  Error error = Error::kNone;
};

// An amount as digits say it: sign, whole units and subunits (hundredths, 0 to 99).
struct Amount {
  bool negative = false;
  std::uint64_t whole = 0;
  unsigned subunits = 0;

  friend bool operator==(const Amount& a, const Amount& b) {
    return a.negative == b.negative && a.whole == b.whole && a.subunits == b.subunits;
  }
  friend bool operator!=(const Amount& a, const Amount& b) { return !(a == b); }
};

// Converts an amount text read by the strict rule: after blanks at either end, an
// optional "-", digits, optionally grouped in threes by single spaces (also U+00A0 or
// U+202F), then optionally "," or "." and one or two digits; at most 15 digits before the
// separator. One digit after it counts tens: "2,5" is 2 units 50 subunits. A negative
// amount reads "- " and the words; zero has no sign ("-0,00" is "zero złotych i zero
// groszy"). Options that name no currency or format are refused first.
[[nodiscard]] KWOTOMAT_EXPORT Conversion Convert(std::string_view amount,
                                                 const SpellOptions& options = {});

// Spells `whole` units and `subunits` (hundredths) directly. Refused when `whole` is above
// 999 999 999 999 999 or `subunits` above 99.
[[nodiscard]] KWOTOMAT_EXPORT Conversion Spell(std::uint64_t whole, unsigned subunits,
                                               const SpellOptions& options = {});

// The same for a signed amount: a negative one reads "- " and the words, as Convert
// writes it; zero has no sign.
[[nodiscard]] KWOTOMAT_EXPORT Conversion Spell(const Amount& amount,
                                               const SpellOptions& options = {});

struct ParseOptions {
  // Accepts words in a wrong grammatical form ("dwa złotych", "jeden korona"), as OCR
  // and hand-typed text have them, and notes each in `warnings` instead of refusing.
  bool lenient = false;
};

struct Parsed {
  // True when the words are one amount; then `amount`, `currency` and `format` say what
  // they read, else `reason` says in Polish why not, naming the first word that could not
  // be placed, and `offset` (its UTF-8 byte offset) and `word` (its number, from 1) point
  // at it; at the end of the text `offset` is the text's size. `error` is then kNotWords.
  // A control or invisible character among the words counts as a word of its own.
  bool ok = false;
  Amount amount;
  Currency currency = Currency::kPln;
  Format format = Format::kWords;
  std::string reason;
  std::size_t offset = 0;
  std::size_t word = 0;
  // Under ParseOptions::lenient, one Polish note per word in a wrong form.
  std::vector<std::string> warnings;
  Error error = Error::kNone;
};

// Reads a phrase in words back to its amount: everything Spell writes, in every currency,
// format and letter case, with or without "- "; "tysiąc" as well as "jeden tysiąc"; any
// letter case, Polish letters with or without their diacritics ("piecdziesiat"); any run
// of blanks between words and around them: spaces of every kind (U+0020, U+00A0, U+202F
// and the other Unicode space separators), tabs and line breaks (LF, CR LF); "i", "," or
// nothing before the subunits; subunits in words or as "NN/100"; "zł", "gr" and the
// currency codes as abbreviations. A zero amount has no sign, with or without "- ".
// Refuses a word in a wrong form, numbers or scales out of order, a subunit word of
// another currency, anything after the amount, and, wherever it stands, any other control
// (a NUL, a CR alone, ESC, DEL, the C1 controls) or invisible character (U+2028, U+2029,
// the format characters such as U+200B, U+00AD, U+2060, U+FEFF and the bidirectional
// controls, the variation selectors), which would show other words than are read: the
// reason names it escaped ("\x00", "\u{200b}") and `offset` points at it.
[[nodiscard]] KWOTOMAT_EXPORT Parsed Parse(std::string_view words,
                                           const ParseOptions& options = {});

struct CheckResult {
  // True when both the digits (read by Convert's strict rule) and the words (read by
  // Parse) are amounts; else `reason` says in Polish which is not, and why, and `error` is
  // the digits' code or kNotWords.
  bool ok = false;
  // True when both read and say the same amount.
  bool equal = false;
  Amount digits;
  Amount words;
  std::string reason;
  Error error = Error::kNone;
};

// Whether the words say the amount that the digits do: the check of a "słownie" line.
[[nodiscard]] KWOTOMAT_EXPORT CheckResult Check(std::string_view amount, std::string_view words,
                                                const ParseOptions& options = {});

// The amount in digits, "-1234,56", with `separator` before the two subunit digits.
[[nodiscard]] KWOTOMAT_EXPORT std::string AmountText(const Amount& amount, char separator = ',');

// The version of the library that the program runs with, which may be newer than the
// kVersion of the headers it was compiled with.
[[nodiscard]] KWOTOMAT_EXPORT std::string_view LibraryVersion();

}  // namespace kwotomat
