// The amount phrase put together from ready pieces, so that spelling an amount is a few
// table lookups and fixed-size copies into a buffer the caller keeps:
//
//   group words:  the number words of every group value 0-999, with the form each gives
//                 the word it counts (about 50 KB); they, the scale words and every
//                 currency's words are all fixed at compile time, so nothing is built at
//                 start;
//   units group:  the last three whole digits, the only group that the currency and its
//                 gender change;
//   ending:       the subunit half ("i pięć groszy") or the hundredths ("05/100").
//
// Only the units group and the ending depend on the currency and the format, so adding
// either adds no group words.
#pragma once

#include <cstdint>
#include <string>

#include "kwotomat/options.h"
#include "spell/grammar.h"

namespace kwotomat {

// Appends to `out` the phrase for `whole` units and `subunits` subunits of the options'
// currency, in their format and letter case: the higher groups, the units group with the
// currency word (or its abbreviation) in the form of the whole amount, and the ending; a
// `whole` of 0 reads "zero" and the currency word. A `whole` of kWholeLimit or more reads
// as 0, `subunits` of 100 or more as 0. Allocates only when `out` lacks room, and then at
// least doubles it. Thread-safe.
void AppendPhrase(std::uint64_t whole, unsigned subunits, const SpellOptions& options,
                  std::string& out);

// The same in złoty and grosze, words, no capital.
void AppendPhrase(std::uint64_t whole, unsigned grosze, std::string& out);

}  // namespace kwotomat
