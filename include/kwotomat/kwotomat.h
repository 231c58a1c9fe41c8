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

#include <cstdint>
#include <string>
#include <string_view>

#include "kwotomat/export.h"
#include "kwotomat/options.h"
#include "kwotomat/version.h"

namespace kwotomat {

struct Conversion {
  // True when the input was an amount; then `words` holds its phrase, else `reason` says
  // in Polish why it was refused ("więcej niż dwie cyfry po przecinku").
  bool ok = false;
  std::string words;
  std::string reason;
};

// Converts an amount text read by the strict rule: after blanks at either end, an
// optional "-", digits, optionally grouped in threes by single spaces (also U+00A0 or
// U+202F), then optionally "," or "." and one or two digits; at most 15 digits before the
// separator. One digit after it counts tens: "2,5" is 2 units 50 subunits. A negative
// amount reads "- " and the words.
[[nodiscard]] KWOTOMAT_EXPORT Conversion Convert(std::string_view amount,
                                                 const SpellOptions& options = {});

// Spells `whole` units and `subunits` (hundredths) directly. Refused when `whole` is above
// 999 999 999 999 999 or `subunits` above 99.
[[nodiscard]] KWOTOMAT_EXPORT Conversion Spell(std::uint64_t whole, unsigned subunits,
                                               const SpellOptions& options = {});

// The version of the library that the program runs with, which may be newer than the
// kVersion of the headers it was compiled with.
[[nodiscard]] KWOTOMAT_EXPORT std::string_view LibraryVersion();

}  // namespace kwotomat
