// The step-by-step group speller of the reference speller (spell/reference_speller.h), for
// the tests: the words for one group of digits and for what it counts, put together word
// by word from the tables. The program and the library never call it; the ready phrases
// (spell/phrases.h) hold the same words built at compile time.
//
// Pure text work. The callers pass digit texts; anything else is spelled without crashing
// but to no particular meaning.
#pragma once

#include <string>
#include <string_view>

#include "spell/words.h"

namespace kwotomat {

// Appends the number words of a group value below 1000 in their masculine forms, each
// ending in one blank: nothing for 0, "dwadzieścia dwa " for 22. Larger values append
// nothing.
void AppendGroupWords(unsigned value, std::string& out);

// Spells one group of one to three digits, most significant first (shorter groups read
// as if left-padded with "0"), followed by the word for what it counts: the scale word
// of `scale` (1 złoty, 2 thousand, 3 million, 4 milliard, 5 billion; below 1 counts as
// 1) or, when `grosz` is above 0, the grosz word. The form of that word follows the
// group alone. Empty for "000" and for a group that is empty or longer than three.
// SpellGroup("22", 1, 0) == "dwadzieścia dwa złote "; SpellGroup("02", 1, 1) == "dwa grosze".
[[nodiscard]] std::string SpellGroup(std::string_view group, int scale, int grosz);

// SpellGroup counting `counted`, the three forms of any word, in place of a scale or
// grosz word: SpellCountedGroup("2", {"cent", "centy", "centów"}) == "dwa centy". A
// character other than a digit counts as 0.
[[nodiscard]] std::string SpellCountedGroup(std::string_view group, const Forms& counted);

// The units group (three digits) of an amount that has a higher group. "000" and "001"
// still name the currency, in the many form the whole amount takes: "jeden tysiąc
// złotych", "jeden tysiąc jeden złotych"; any other reads as SpellCountedGroup(units,
// unit). The words of the number stay masculine.
[[nodiscard]] std::string SpellUnitsAfterHigher(std::string_view units,
                                                const Forms& unit = ScaleWords[0]);

// The grosze half of a phrase for a grosze text of at most two digits, or the marker "-1"
// of an amount without a decimal separator: "i zero groszy" unless the text reads as a
// number above zero, else "i " and the grosze words. SpellTail("05") == "i pięć groszy".
[[nodiscard]] std::string SpellTail(std::string_view grosze);

}  // namespace kwotomat
