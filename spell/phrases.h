// The amount phrase put together from ready phrases: every group of every scale and every
// grosze value is spelled once by the group speller, on first use, so that spelling an
// amount is a few table lookups and copies into a buffer the caller keeps.
//
//   units group:  the last three whole digits, the ones that count złoty;
//   higher group: a group before the units group (thousands to billions) other than 000;
//   zero head:    "zero złotych ", the whole half of an amount of no whole złoty;
//   tail:         the grosze half, "i zero groszy" or "i " and the grosze words;
//   piece:        one ready phrase: a group with its counted word, a tail or the zero head.
#pragma once

#include <cstdint>
#include <string>

#include "spell/grammar.h"

namespace kwotomat {

// Appends to `out` the phrase for `whole` złoty and `grosze` grosze: the higher groups,
// the units group (SpellUnitsAfterHigher after a higher group, else SpellGroup), and the
// tail; the zero head instead of the groups for a `whole` of 0. A `whole` of kWholeLimit
// or more reads as out of range (the zero head), a `grosze` of 100 or more as zero.
// Allocates only when `out` lacks room, and then at least doubles it. Thread-safe.
void AppendPhrase(std::uint64_t whole, unsigned grosze, std::string& out);

}  // namespace kwotomat
