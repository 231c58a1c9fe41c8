// The amount speller: turns digit texts into the Polish phrase for a sum of money.
//
// Pure text work. The callers (the entry pipeline) pass validated texts: digits with at
// most one decimal separator; anything else is spelled without crashing but to no
// particular meaning.
#pragma once

#include <string>
#include <string_view>

namespace kwotomat {

// Spells one group of one to three digits, most significant first (shorter groups read
// as if left-padded with "0"), followed by the word for what it counts: the scale word
// of `scale` (1 złoty, 2 thousand, 3 million, 4 milliard, 5 billion; below 1 counts as
// 1) or, when `grosz` is above 0, the grosz word. The form of that word follows the
// group alone. Empty for "000" and for a group that is empty or longer than three.
// SpellGroup("22", 1, 0) == "dwadzieścia dwa złote "; SpellGroup("02", 1, 1) == "dwa grosze".
[[nodiscard]] std::string SpellGroup(std::string_view group, int scale, int grosz);

// The phrase for a whole-złoty digit text and a grosze text of at most two digits (or
// the marker "-1" for an amount without a decimal separator). Both halves are always
// spelled: "zero złotych " and "i zero groszy" stand for a missing or zero half.
// Leading zeros of the whole part do not count; a whole part of more than 15
// significant digits is out of range and gets the zero head.
[[nodiscard]] std::string SpellParts(std::string_view whole, std::string_view grosze);

// The phrase for an amount text of digits with at most one separator ("." or ","). One
// digit after the separator means tens of grosze: "1,5" is 1 złoty 50 groszy.
[[nodiscard]] std::string SpellAmount(std::string_view amount);

// Appends SpellAmount(amount) to `out`. Digit texts are composed from phrases spelled once,
// so a caller that reuses `out` spells without allocating.
void AppendAmount(std::string_view amount, std::string& out);

// The trimmed text with its first "," (if any) turned into "." and the result trimmed.
[[nodiscard]] std::string CommaToDot(std::string_view text);

}  // namespace kwotomat
