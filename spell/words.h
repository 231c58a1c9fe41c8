// The Polish words the speller joins: number words, scale words and grosz words.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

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

// DigitWords[digit - 1][column - 1]: the hundreds, tens, units and teen (10 + digit)
// words of digits 1 to 9, each ending in one blank so that words join by concatenation.
extern const std::array<std::array<std::string_view, 4>, 9> DigitWords;

// ScaleWords[scale - 1][form - 1]: złoty (scale 1), thousand, million, milliard and
// billion, each ending in one blank.
extern const std::array<std::array<std::string_view, 3>, static_cast<std::size_t>(kScales)>
    ScaleWords;

// GroszWords[form - 1]: the grosz word, which always ends the phrase, so no blank.
extern const std::array<std::string_view, 3> GroszWords;

// Fixed phrases of the amount speller.
inline constexpr std::string_view kZeroHead = "zero złotych ";
inline constexpr std::string_view kZeroTail = "i zero groszy";
inline constexpr std::string_view kAndWord = "i ";
inline constexpr std::string_view kMinusMark = "- ";

}  // namespace kwotomat
