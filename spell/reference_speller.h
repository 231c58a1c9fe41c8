// The step-by-step speller, the readable definition that the tests hold the ready phrases
// (spell/phrases.h) equal to: SpellParts spells an amount group by group through
// SpellGroup (spell/reference_groups.h), with no tables of ready phrases.
//
// Only the tests and the benchmarks call anything here: the program spells through the
// entry pipeline (entry/entry.h), which reads the amount itself and never spells a text.
#pragma once

#include <string>
#include <string_view>

#include "kwotomat/options.h"

namespace kwotomat {

// The phrase for a whole-złoty digit text and a grosze text of at most two digits (or
// the marker "-1" for an amount without a decimal separator). Both halves are always
// spelled: "zero złotych " and "i zero groszy" stand for a missing or zero half.
// Leading zeros of the whole part do not count; a whole part of more than 15
// significant digits is out of range and gets the zero head.
[[nodiscard]] std::string SpellParts(std::string_view whole, std::string_view grosze);

// The phrase for a whole-unit digit text, read as SpellParts reads it, and `subunits`
// (100 or more reads as 0) in the currency, format and letter case of `options`: the
// groups through SpellGroup, then the gender's two changes made to the spelled units group.
[[nodiscard]] std::string SpellPartsIn(std::string_view whole, unsigned subunits,
                                       const SpellOptions& options);

// The phrase for an amount text of digits with at most one separator ("." or ","). One
// digit after the separator means tens of grosze: "1,5" is 1 złoty 50 groszy. Texts of
// anything else are spelled without crashing but to no particular meaning.
[[nodiscard]] std::string SpellAmount(std::string_view amount);

// Appends SpellAmount(amount) to `out`. Digit texts are composed from the ready phrases,
// so a caller that reuses `out` spells without allocating; any other text is read through
// CommaToDot and spelled by SpellParts.
void AppendAmount(std::string_view amount, std::string& out);

// The trimmed text with its first "," (if any) turned into "." and the result trimmed.
[[nodiscard]] std::string CommaToDot(std::string_view text);

}  // namespace kwotomat
