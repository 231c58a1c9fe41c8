// The entry pipeline: reshaping, the lenient checks and the strict reading, and spelling.
#include "entry/entry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <string_view>

#include "entry/reference_entry.h"
#include "text/text.h"

namespace kwotomat {
namespace {

// Feeds raw entry texts to the lenient and the strict reading and compares the reshaped text, the
// verdict and the Polish phrase or reason with literal answers. Most cases are rows of constant
// arrays: a TEST_P body reads one row through GetParam(), and an INSTANTIATE_TEST_SUITE_P line
// ties an array to that body. The lenient calls take the decimal separator as an argument; the
// strict ones accept both and return their refusal apart from the line. A random test at the end
// checks properties instead of fixed answers. kPrompt comes first because the arrays copy it
// during initialization, which follows definition order.
const std::string kPrompt(kEntryPrompt);

// The first two fields go into ProcessEntry, the other three are compared with its result. The
// separator is part of the row, so one text can be tried under both: "5," gives "5" with either.
struct EntryCase {
  std::string raw;
  char separator;
  std::string normalized;
  bool valid;
  // The phrase when valid is true; otherwise the prompt or, for a currency mark that was refused,
  // the reason.
  std::string line;
};

// GoogleTest prints a failing row through this operator, found by argument-dependent lookup;
// without it the row would appear as a dump of its bytes.
std::ostream& operator<<(std::ostream& os, const EntryCase& c) {
  return os << "ProcessEntry(\"" << c.raw << "\", '" << c.separator << "')";
}

class ProcessEntryTable : public testing::TestWithParam<EntryCase> {};

// All three checks are EXPECT, so one failing row shows whether the reshaping, the verdict or the
// wording differs. No options are passed, which is why rows without a mark come out in złoty.
TEST_P(ProcessEntryTable, ReshapesChecksAndSpells) {
  const EntryCase& c = GetParam();
  const ConversionResult r = ProcessEntry(c.raw, c.separator);
  EXPECT_EQ(r.normalized, c.normalized);
  EXPECT_EQ(r.valid, c.valid);
  EXPECT_EQ(r.line, c.line);
}

// Two ways to the prompt: no digit at all, or a separator other than the one passed in. "1,2.3"
// fails under both settings, since one of its two separators is the wrong one either way.
const EntryCase kPromptCases[] = {
    EntryCase{"", ',', "", false, kPrompt},
    EntryCase{" \t\r\n", ',', "", false, kPrompt},
    EntryCase{"abc", ',', "abc", false, kPrompt},
    EntryCase{"7.5", ',', "7.5", false, kPrompt},
    EntryCase{"7,5", '.', "7,5", false, kPrompt},
    EntryCase{"1,2.3", '.', "1,2.3", false, kPrompt},
    EntryCase{"1,2.3", ',', "1,2.3", false, kPrompt},
    // Polish letters, no digits.
    EntryCase{"żółć", ',', "żółć", false, kPrompt},
};
// GoogleTest numbers the rows by their place in the array, so a row inserted in the middle renames
// the tests after it.
INSTANTIATE_TEST_SUITE_P(Prompt, ProcessEntryTable, testing::ValuesIn(kPromptCases));

// The lenient path cuts and drops where the strict one refuses. "12,345" loses its third decimal
// without rounding and is spelled as 34 groszy. "1.234,56" is cut to "1.23", which also removes
// the comma that would not match '.'. In "tel. 123" the dot counts as the separator: the two
// characters kept after it are the blank and the 1, so ".1" remains, ten groszy.
const EntryCase kSpelled[] = {
    EntryCase{"5", ',', "5", true, "pięć złotych i zero groszy"},
    EntryCase{"7,5", ',', "7,5", true, "siedem złotych i pięćdziesiąt groszy"},
    EntryCase{"12,345", ',', "12,34", true, "dwanaście złotych i trzydzieści cztery grosze"},
    EntryCase{"5,", ',', "5", true, "pięć złotych i zero groszy"},
    EntryCase{"5,", '.', "5", true, "pięć złotych i zero groszy"},
    EntryCase{".567", '.', "0.56", true, "zero złotych i pięćdziesiąt sześć groszy"},
    EntryCase{",5", ',', "0,5", true, "zero złotych i pięćdziesiąt groszy"},
    EntryCase{"12 345", ',', "12 345", true,
              "dwanaście tysięcy trzysta czterdzieści pięć złotych i zero groszy"},
    EntryCase{"nr 123-456-789", ',', "nr 123-456-789", true,
              "sto dwadzieścia trzy miliony czterysta pięćdziesiąt sześć tysięcy siedemset "
              "osiemdziesiąt dziewięć złotych i zero groszy"},
    EntryCase{"tel. 123", '.', "tel. 1", true, "zero złotych i dziesięć groszy"},
    EntryCase{"1.234,56", '.', "1.23", true, "jeden złoty i dwadzieścia trzy grosze"},
    EntryCase{"+5", ',', "+5", true, "pięć złotych i zero groszy"},
};
INSTANTIATE_TEST_SUITE_P(Spelled, ProcessEntryTable, testing::ValuesIn(kSpelled));

// A minus is a sign at the front, once outer blanks are trimmed. In "5-" it stays in the field but
// not in the words, and "-abc" is still no amount because it has no digit.
const EntryCase kMinus[] = {
    EntryCase{"-5", ',', "-5", true, "- pięć złotych i zero groszy"},
    EntryCase{" -5", ',', "-5", true, "- pięć złotych i zero groszy"},
    EntryCase{"5-", ',', "5-", true, "pięć złotych i zero groszy"},
    EntryCase{"-abc", ',', "-abc", false, kPrompt},
    // The window keeps the minus of a zero as it was typed; only the strict reading drops it.
    EntryCase{"-0", ',', "-0", true, "- zero złotych i zero groszy"},
    EntryCase{"-0,00", ',', "-0,00", true, "- zero złotych i zero groszy"},
};
INSTANTIATE_TEST_SUITE_P(Minus, ProcessEntryTable, testing::ValuesIn(kMinus));

// More than 15 whole digits is out of range; zeros in front do not count.
const EntryCase kRange[] = {
    EntryCase{"1000000000000000", ',', "1000000000000000", false, kPrompt},
    EntryCase{"1 000 000 000 000 000", ',', "1 000 000 000 000 000", false, kPrompt},
    EntryCase{"0000000000000005", ',', "0000000000000005", true, "pięć złotych i zero groszy"},
    EntryCase{"999999999999999,999", ',', "999999999999999,99", true,
              "dziewięćset dziewięćdziesiąt dziewięć bilionów dziewięćset "
              "dziewięćdziesiąt dziewięć miliardów dziewięćset "
              "dziewięćdziesiąt dziewięć milionów dziewięćset "
              "dziewięćdziesiąt dziewięć tysięcy dziewięćset "
              "dziewięćdziesiąt dziewięć złotych i dziewięćdziesiąt dziewięć "
              "groszy"},
};
// Both sides of the limit: 1000000000000000 has sixteen digits that count and gets the prompt,
// while 0000000000000005 is as long but has one. A refused row keeps its text in the field,
// grouping blanks included.
INSTANTIATE_TEST_SUITE_P(Range, ProcessEntryTable, testing::ValuesIn(kRange));

// A currency mark at an end of the entry chooses the currency, and the field shows its
// code after the reshaped amount.
const EntryCase kMarked[] = {
    // Each currency by code, sign, abbreviation and name, before and after the number.
    EntryCase{"5 zł", ',', "5 PLN", true, "pięć złotych i zero groszy"},
    EntryCase{"ZŁ 2", ',', "2 PLN", true, "dwa złote i zero groszy"},
    EntryCase{"pln12", ',', "12 PLN", true, "dwanaście złotych i zero groszy"},
    EntryCase{"1 złoty", ',', "1 PLN", true, "jeden złoty i zero groszy"},
    EntryCase{"2 Złote", ',', "2 PLN", true, "dwa złote i zero groszy"},
    EntryCase{"5 złotych", ',', "5 PLN", true, "pięć złotych i zero groszy"},
    EntryCase{"1234,56 EUR", ',', "1234,56 EUR", true,
              "jeden tysiąc dwieście trzydzieści cztery euro i pięćdziesiąt sześć centów"},
    EntryCase{"1 234,56 EUR", ',', "1 234,56 EUR", true,
              "jeden tysiąc dwieście trzydzieści cztery euro i pięćdziesiąt sześć centów"},
    EntryCase{"eur 1", ',', "1 EUR", true, "jedno euro i zero centów"},
    EntryCase{"€99,90", ',', "99,90 EUR", true,
              "dziewięćdziesiąt dziewięć euro i dziewięćdziesiąt centów"},
    EntryCase{"99,90 €", ',', "99,90 EUR", true,
              "dziewięćdziesiąt dziewięć euro i dziewięćdziesiąt centów"},
    EntryCase{"2 Euro", ',', "2 EUR", true, "dwa euro i zero centów"},
    EntryCase{"USD 5", ',', "5 USD", true, "pięć dolarów i zero centów"},
    EntryCase{"$5", ',', "5 USD", true, "pięć dolarów i zero centów"},
    EntryCase{"5$", ',', "5 USD", true, "pięć dolarów i zero centów"},
    EntryCase{"US$ 2", ',', "2 USD", true, "dwa dolary i zero centów"},
    EntryCase{"1 dolar", ',', "1 USD", true, "jeden dolar i zero centów"},
    EntryCase{"3 dolary", ',', "3 USD", true, "trzy dolary i zero centów"},
    EntryCase{"DOLARÓW 12", ',', "12 USD", true, "dwanaście dolarów i zero centów"},
    EntryCase{"1,5 dolara", ',', "1,5 USD", true, "jeden dolar i pięćdziesiąt centów"},
    EntryCase{"2,50 złotego", ',', "2,50 PLN", true, "dwa złote i pięćdziesiąt groszy"},
    EntryCase{"£3", ',', "3 GBP", true, "trzy funty i zero pensów"},
    EntryCase{"gbp 1", ',', "1 GBP", true, "jeden funt i zero pensów"},
    EntryCase{"5 funtów", ',', "5 GBP", true, "pięć funtów i zero pensów"},
    EntryCase{"Fr. 4", ',', "4 CHF", true, "cztery franki i zero centymów"},
    EntryCase{"4 Fr.", ',', "4 CHF", true, "cztery franki i zero centymów"},
    EntryCase{"CHF 1", ',', "1 CHF", true, "jeden frank i zero centymów"},
    EntryCase{"5 franków", ',', "5 CHF", true, "pięć franków i zero centymów"},
    EntryCase{"250 Kč", ',', "250 CZK", true, "dwieście pięćdziesiąt koron i zero halerzy"},
    EntryCase{"KČ 2", ',', "2 CZK", true, "dwie korony i zero halerzy"},
    EntryCase{"czk 1", ',', "1 CZK", true, "jedna korona i zero halerzy"},
    // Blanks of every kind between, or none.
    EntryCase{"1\xC2\xA0"
              "234,5\xC2\xA0\xE2\x82\xAC",
              ',',
              "1\xC2\xA0"
              "234,5 EUR",
              true, "jeden tysiąc dwieście trzydzieści cztery euro i pięćdziesiąt centów"},
    EntryCase{"EUR\xE2\x80\xAF"
              "7",
              ',', "7 EUR", true, "siedem euro i zero centów"},
    EntryCase{" \tEUR \t 7 ", ',', "7 EUR", true, "siedem euro i zero centów"},
    // The mark is off before the amount is reshaped, so that the cut fraction keeps it.
    EntryCase{"12,345 EUR", ',', "12,34 EUR", true, "dwanaście euro i trzydzieści cztery centy"},
    EntryCase{"EUR 12.5", '.', "12.5 EUR", true, "dwanaście euro i pięćdziesiąt centów"},
    EntryCase{"12,- zł", ',', "12,- PLN", true, "dwanaście złotych i zero groszy"},
    EntryCase{"5 zł.", ',', "5 PLN", true, "pięć złotych i zero groszy"},
    EntryCase{"Kwota: 12,50 zł", ',', "Kwota: 12,50 PLN", true,
              "dwanaście złotych i pięćdziesiąt groszy"},
    // Negative amounts, the minus before the number or before a leading mark.
    EntryCase{"-12 EUR", ',', "-12 EUR", true, "- dwanaście euro i zero centów"},
    EntryCase{"EUR -12", ',', "-12 EUR", true, "- dwanaście euro i zero centów"},
    EntryCase{"-$5", ',', "-5 USD", true, "- pięć dolarów i zero centów"},
    EntryCase{"- € 5", ',', "-5 EUR", true, "- pięć euro i zero centów"},
    // The amount beside the mark is read by today's rules.
    EntryCase{"12.50 EUR", ',', "12.50 EUR", false, kPrompt},
    EntryCase{"1000000000000000 EUR", ',', "1000000000000000 EUR", false, kPrompt},
};
// The mark is taken off, the rest reshaped, and the code put back after it, so "$5" and "5$" both
// show "5 USD". The dot of "5 zł." and "Fr. 4" belongs to the mark and must not be taken for a
// decimal separator. A minus before a leading mark moves to the number: "-$5" becomes "-5 USD".
// The code is shown even when the amount is refused, as for "12.50 EUR" with ','.
INSTANTIATE_TEST_SUITE_P(Marked, ProcessEntryTable, testing::ValuesIn(kMarked));

// Letters that only look like a mark, and marks without a number, are no mark: dropped as
// any letters are.
const EntryCase kNoMark[] = {
    EntryCase{"Europa 100", ',', "Europa 100", true, "sto złotych i zero groszy"},
    EntryCase{"zło 5", ',', "zło 5", true, "pięć złotych i zero groszy"},
    EntryCase{"5 złotówek", ',', "5 złotówek", true, "pięć złotych i zero groszy"},
    EntryCase{"NIP 123", ',', "NIP 123", true, "sto dwadzieścia trzy złote i zero groszy"},
    EntryCase{"5 korona", ',', "5 korona", true, "pięć złotych i zero groszy"},
    EntryCase{"EUR", ',', "EUR", false, kPrompt},
    EntryCase{"euro i zero centów", ',', "euro i zero centów", false, kPrompt},
};
// A mark has to match as a whole word: "Europa" begins like EUR and "zło" like zł, yet both are
// read in the default currency. Three capitals alone do not make an unknown currency either, so
// "NIP 123" is spelled while "100 JPY" is refused.
INSTANTIATE_TEST_SUITE_P(NoMark, ProcessEntryTable, testing::ValuesIn(kNoMark));

// A mark that cannot be taken gives no words but the reason, and the field as without it.
const EntryCase kMarkRefused[] = {
    EntryCase{"100 JPY", ',', "100 JPY", false, "nieznana waluta „JPY”"},
    EntryCase{"jpy 100", ',', "jpy 100", false, "nieznana waluta „jpy”"},
    EntryCase{"A$5", ',', "A$5", false, "nieznana waluta „A$”"},
    // The mark in the reason stays well-formed UTF-8 whatever bytes it holds.
    EntryCase{"A\xC5$5", ',', "A\xC5$5", false, "nieznana waluta „A\\xc5$”"},
    EntryCase{"5 EUR $", ',', "5 EUR $", false, "dwie różne waluty"},
    EntryCase{"USD 5 zł", ',', "USD 5 zł", false, "dwie różne waluty"},
    EntryCase{"JPY 5 EUR", ',', "JPY 5 EUR", false, "dwie różne waluty"},
    EntryCase{"€5 EUR", ',', "€5 EUR", false, "waluta podana dwa razy"},
    EntryCase{"12 EUR 50", ',', "12 EUR 50", false,
              "waluta może stać tylko tuż przed kwotą lub tuż po niej"},
    EntryCase{"12 netto EUR", ',', "12 netto EUR", false,
              "waluta może stać tylko tuż przed kwotą lub tuż po niej"},
    EntryCase{"3 dolary 50 centów", ',', "3 dolary 50 centów", false,
              "waluta może stać tylko tuż przed kwotą lub tuż po niej"},
};
// The rows also fix which reason wins. "JPY 5 EUR" is reported as two currencies, not as an
// unknown one, and "€5 EUR" as a repeat because both marks mean the same currency. "12 EUR 50" and
// "12 netto EUR" hold a known mark in the wrong place: between two numbers, or parted from the
// number by a word.
INSTANTIATE_TEST_SUITE_P(MarkRefused, ProcessEntryTable, testing::ValuesIn(kMarkRefused));

struct TextCase {
  std::string input;
  std::string expected;
};

std::ostream& operator<<(std::ostream& os, const TextCase& c) {
  return os << "\"" << c.input << "\"";
}

class NormalizeEntryTable : public testing::TestWithParam<TextCase> {};

// NormalizeEntry takes no separator and gives no verdict, so results that are not amounts, such as
// "0.ża", are right here.
TEST_P(NormalizeEntryTable, CutsAtCharacters) {
  EXPECT_EQ(NormalizeEntry(GetParam().input), GetParam().expected);
}

// The cut after the separator counts characters, not bytes. ".żab" keeps ż and a, three bytes, and
// "1,😀😀😀" keeps two emoji of four bytes each; a cut after two bytes would split the emoji and
// leave broken UTF-8. A stray byte counts as one character, so "5.\xC5\xBC\xC3" has two after the
// dot and stays whole. One trailing comma is dropped, not a run: "12,," gives "12,".
const TextCase kNormalizeCases[] = {
    TextCase{".567", "0.56"},
    TextCase{",5", "0,5"},
    TextCase{".", "0."},
    TextCase{"12,", "12"},
    TextCase{"12,,", "12,"},
    TextCase{"12.345", "12.34"},
    TextCase{"1.234,5", "1.23"},
    TextCase{"12,345", "12,34"},
    TextCase{"  42  ", "42"},
    TextCase{"", ""},
    TextCase{".żab", "0.ża"},
    TextCase{"1,😀😀😀", "1,😀😀"},
    TextCase{"5.\xC5\xBC\xC3", "5.\xC5\xBC\xC3"},
    TextCase{"5,\xC5", "5,\xC5"},
};
INSTANTIATE_TEST_SUITE_P(Cases, NormalizeEntryTable, testing::ValuesIn(kNormalizeCases));

TEST(KeepAmountChars, KeepsDigitsAndSeparatorsOnly) {
  // The literal is split after \xA0 because a hex escape takes in all the hex digits that follow;
  // unsplit, it would swallow 234 too.
  EXPECT_EQ(KeepAmountChars(" 1\xC2\xA0"
                            "234,5 zł "),
            "1234,5");
  // The minus is dropped as well, so the sign has to be read from the text before this filter.
  EXPECT_EQ(KeepAmountChars("-+*/ abc"), "");
  EXPECT_EQ(KeepAmountChars("١٢٣"), "");  // Arabic-Indic digits are not amount digits
}

TEST(IsAmountValid, OneSeparatorMatchingTheRegionalOne) {
  // A lone separator passes: this check looks at the characters and does not ask for a digit.
  EXPECT_TRUE(IsAmountValid(".", '.'));
  EXPECT_TRUE(IsAmountValid("5.", '.'));
  EXPECT_TRUE(IsAmountValid(",5", ','));
  EXPECT_TRUE(IsAmountValid(" 12 ", ','));
  EXPECT_FALSE(IsAmountValid("", ','));
  EXPECT_FALSE(IsAmountValid("1,5", '.'));
  EXPECT_FALSE(IsAmountValid("1,,5", ','));
  EXPECT_FALSE(IsAmountValid("1e5", '.'));
  // The minus counts as a foreign character here, so a signed amount must come without its sign.
  EXPECT_FALSE(IsAmountValid("-5", '.'));
}

TEST(IsAmountInRange, FifteenWholeDigitsLeadingZerosAside) {
  EXPECT_TRUE(IsAmountInRange("999999999999999,99"));
  EXPECT_FALSE(IsAmountInRange("1000000000000000"));
  EXPECT_TRUE(IsAmountInRange("0000000000000000000005"));
  EXPECT_TRUE(IsAmountInRange(" 000 "));
  // Seventeen digits after the comma do not matter, since the limit is on the whole part.
  EXPECT_TRUE(IsAmountInRange(",12345678901234567"));
}

// The capital goes to the first letter of the words, not the first character of the line, which
// may be the minus. Both the lenient and the strict path are tried.
TEST(ProcessEntry, CapitalComesAfterTheMinus) {
  const SpellOptions capital{Currency::kPln, Format::kWords, true};
  EXPECT_EQ(ProcessEntry("-5", ',', capital).line, "- Pięć złotych i zero groszy");
  EXPECT_EQ(ProcessEntry("1", ',', SpellOptions{Currency::kEur, Format::kWords, true}).line,
            "Jedno euro i zero centów");
  ConversionResult strict;
  static_cast<void>(ProcessStrictEntryInto(" -2,5 ", capital, strict));
  EXPECT_EQ(strict.line, "- Dwa złote i pięćdziesiąt groszy");
}

// No verdict field is needed: a phrase and a reason never read alike, so the answer itself tells
// which outcome the row expects.
struct StrictCase {
  std::string raw;
  // The phrase in złoty, or the reason for refusing.
  std::string answer;
};

std::ostream& operator<<(std::ostream& os, const StrictCase& c) {
  return os << "ReadStrictAmount(\"" << c.raw << "\")";
}

class StrictTable : public testing::TestWithParam<StrictCase> {};

TEST_P(StrictTable, AcceptsOnlyAmounts) {
  const StrictCase& c = GetParam();
  ConversionResult result;
  // The answer comes back in two places: result gets the line and the verdict, the returned amount
  // carries the refusal. The branches below check that they agree.
  const StrictAmount amount = ProcessStrictEntryInto(c.raw, SpellOptions{}, result);
  if (result.valid) {
    EXPECT_EQ(result.line, c.answer);
    EXPECT_EQ(RefusalReason(amount), "");
  } else {
    // The strict line stays at the prompt when the amount is refused, so a caller that wants the
    // reason must ask the returned amount.
    EXPECT_EQ(RefusalReason(amount), c.answer);
    EXPECT_EQ(result.line, kPrompt);
  }
}

// Both separators whatever the locale, blanks around, grouping by the three spaces.
const StrictCase kStrictAccepted[] = {
    StrictCase{"12,50", "dwanaście złotych i pięćdziesiąt groszy"},
    StrictCase{"12.50", "dwanaście złotych i pięćdziesiąt groszy"},
    StrictCase{"2,5", "dwa złote i pięćdziesiąt groszy"},
    StrictCase{",05", "zero złotych i pięć groszy"},
    StrictCase{"0", "zero złotych i zero groszy"},
    StrictCase{"-0,01", "- zero złotych i jeden grosz"},
    // A zero amount has no sign, however it is written.
    StrictCase{"-0", "zero złotych i zero groszy"},
    StrictCase{"-0,00", "zero złotych i zero groszy"},
    StrictCase{"-0.0", "zero złotych i zero groszy"},
    StrictCase{" -0 ", "zero złotych i zero groszy"},
    StrictCase{"-,0", "zero złotych i zero groszy"},
    StrictCase{"-000 000", "zero złotych i zero groszy"},
    StrictCase{" \t1 234 567\r\n",
               "jeden milion dwieście trzydzieści cztery tysiące "
               "pięćset sześćdziesiąt siedem złotych i zero groszy"},
    StrictCase{"1\xC2\xA0"
               "234,5",
               "jeden tysiąc dwieście trzydzieści cztery złote i "
               "pięćdziesiąt groszy"},
    StrictCase{"\xE2\x80\xAF"
               "12\xE2\x80\xAF"
               "345\xC2\xA0",
               "dwanaście tysięcy trzysta "
               "czterdzieści pięć złotych i zero "
               "groszy"},
    StrictCase{"000000000000000000001", "jeden złoty i zero groszy"},
    StrictCase{"999 999 999 999 999,99",
               "dziewięćset dziewięćdziesiąt dziewięć bilionów dziewięćset dziewięćdziesiąt "
               "dziewięć miliardów dziewięćset dziewięćdziesiąt dziewięć milionów dziewięćset "
               "dziewięćdziesiąt dziewięć tysięcy dziewięćset dziewięćdziesiąt dziewięć złotych "
               "i dziewięćdziesiąt dziewięć groszy"},
};
// The sign is dropped when the whole amount is zero, not just its whole part: "-0,01" keeps its
// minus, "-0,00" does not.
INSTANTIATE_TEST_SUITE_P(Accepted, StrictTable, testing::ValuesIn(kStrictAccepted));

// The row with a zero byte passes its length, 5, because a string built from the pointer alone
// would end at that byte and be the valid amount "12". Its literal is split since "\050" would be
// read as one octal escape, an opening parenthesis.
const StrictCase kStrictRefused[] = {
    StrictCase{"", "brak cyfr"},
    StrictCase{".", "brak cyfr"},
    StrictCase{"-", "brak cyfr"},
    StrictCase{" \xC2\xA0 ", "brak cyfr"},
    StrictCase{"in.txt", "niedozwolony znak „i”"},
    StrictCase{"1e3", "niedozwolony znak „e”"},
    StrictCase{"0x10", "niedozwolony znak „x”"},
    StrictCase{std::string("12\0"
                           "50",
                           5),
               "niedozwolony znak „\\x00”"},
    StrictCase{"12\t50", "niedozwolony znak „\\x09”"},
    StrictCase{"+5", "niedozwolony znak „+”"},
    StrictCase{"5 zł", "niedozwolony znak „z”"},
    StrictCase{"5€", "niedozwolony znak „€”"},
    StrictCase{"5\xC5", "niedozwolony znak „\\xc5”"},
    StrictCase{"5-", "minus może stać tylko na początku kwoty"},
    StrictCase{"--5", "minus może stać tylko na początku kwoty"},
    StrictCase{"1,23.4", "drugi separator dziesiętny „.”"},
    StrictCase{"1.2,", "drugi separator dziesiętny „,”"},
    StrictCase{"1.234,56", "drugi separator dziesiętny „,”"},
    StrictCase{"12,345e", "niedozwolony znak „e”"},
    StrictCase{"12,", "brak cyfr po przecinku"},
    StrictCase{"12,345", "więcej niż dwie cyfry po przecinku"},
    StrictCase{"1000000000000000", "za duża kwota (najwyżej 15 cyfr przed przecinkiem)"},
    StrictCase{"1 000 000 000 000 000", "za duża kwota (najwyżej 15 cyfr przed przecinkiem)"},
};
// Where several rules are broken, the rows fix the reason given: "12,345e" names the letter, not
// the third decimal. The reason quotes a whole character, as for "5€", but writes control bytes
// and broken UTF-8 as \x and two hex digits. A tab is trimmed at the ends yet forbidden inside, as
// in "12\t50".
INSTANTIATE_TEST_SUITE_P(Refused, StrictTable, testing::ValuesIn(kStrictRefused));

// The strict rule with a currency mark: the mark chooses the currency, or must agree with
// the chosen one, and the strict rule reads the amount beside it.
struct StrictMarkCase {
  std::string raw;
  // Under kChooses the mark overrides the chosen currency, under kMustAgree a different mark is
  // refused, and under kIgnore a mark is just forbidden characters, as in the calls above that
  // pass no rule.
  MarkRule rule;
  // Used when the text has no mark: "5" with kGbp is spelled in pounds.
  Currency chosen;
  // The phrase, or the reason for refusing.
  std::string answer;
};

std::ostream& operator<<(std::ostream& os, const StrictMarkCase& c) {
  return os << "ProcessStrictEntryInto(\"" << c.raw << "\", " << CurrencyCode(c.chosen)
            << (c.rule == MarkRule::kMustAgree ? ", mark must agree)" : ", mark chooses)");
}

class StrictMarkTable : public testing::TestWithParam<StrictMarkCase> {};

TEST_P(StrictMarkTable, ReadsTheAmountBesideTheMark) {
  const StrictMarkCase& c = GetParam();
  ConversionResult result;
  const StrictAmount amount =
      ProcessStrictEntryInto(c.raw, SpellOptions{c.chosen, Format::kWords, false}, result, c.rule);
  // When the amount is refused the line holds the prompt, so the reason is taken from the returned
  // amount instead.
  EXPECT_EQ(result.valid ? result.line : RefusalReason(amount), c.answer);
  if (!result.valid) {
    EXPECT_EQ(result.line, kPrompt);
  }
}

// A minus may stand before the mark or before the number but not both: "-$5" is minus five
// dollars, "-$-5" is refused, and so is "-$-0", although a zero would lose its sign anyway. Excess
// decimals are refused beside a mark too, where the lenient path would cut them.
const StrictMarkCase kStrictMarks[] = {
    StrictMarkCase{"1 234,56 EUR", MarkRule::kChooses, Currency::kPln,
                   "jeden tysiąc dwieście trzydzieści cztery euro i pięćdziesiąt sześć centów"},
    StrictMarkCase{"5", MarkRule::kChooses, Currency::kGbp, "pięć funtów i zero pensów"},
    StrictMarkCase{"-$5", MarkRule::kChooses, Currency::kPln, "- pięć dolarów i zero centów"},
    StrictMarkCase{"-$-5", MarkRule::kChooses, Currency::kPln,
                   "minus może stać tylko na początku kwoty"},
    StrictMarkCase{"-$0", MarkRule::kChooses, Currency::kPln, "zero dolarów i zero centów"},
    StrictMarkCase{"-0,00 EUR", MarkRule::kChooses, Currency::kPln, "zero euro i zero centów"},
    StrictMarkCase{"-$-0", MarkRule::kChooses, Currency::kPln,
                   "minus może stać tylko na początku kwoty"},
    StrictMarkCase{"EUR 1e3", MarkRule::kChooses, Currency::kPln, "niedozwolony znak „e”"},
    StrictMarkCase{"12,345 zł", MarkRule::kChooses, Currency::kPln,
                   "więcej niż dwie cyfry po przecinku"},
    StrictMarkCase{"100 JPY", MarkRule::kChooses, Currency::kPln, "nieznana waluta „JPY”"},
    StrictMarkCase{"5 EUR", MarkRule::kMustAgree, Currency::kEur, "pięć euro i zero centów"},
    StrictMarkCase{"5", MarkRule::kMustAgree, Currency::kEur, "pięć euro i zero centów"},
    StrictMarkCase{"$5", MarkRule::kMustAgree, Currency::kEur, "waluta „$” inna niż wybrana"},
    StrictMarkCase{"5 EUR", MarkRule::kIgnore, Currency::kEur, "niedozwolony znak „E”"},
};
INSTANTIATE_TEST_SUITE_P(Marks, StrictMarkTable, testing::ValuesIn(kStrictMarks));

// Groups of three after the first group of one to three, each after a single blank.
TEST(StrictGrouping, RefusesBlanksOutOfPlace) {
  // In turn: a group too short, a first group too long, a double blank, a last group too short and
  // one too long, a blank after the minus, a blank among the decimals, and two no-break spaces in
  // a row.
  for (const std::string_view raw :
       {"1 23", "1234 567", "1  234", "1 234 56", "1 2345", "- 5", "12,5 0",
        "1\xC2\xA0\xC2\xA0"
        "234"}) {
    EXPECT_EQ(ReadStrictAmount(raw).refusal, Refusal::kBadGrouping) << raw;
  }
}

// Any bytes at all: no exception, the line is the prompt or words, and well-formed UTF-8
// in gives well-formed UTF-8 back.
TEST(ProcessEntry, SurvivesArbitraryBytes) {
  // The fixed seed repeats the same entries on each run. The values are reduced with % because the
  // standard fixes the output of mt19937 but not that of its distributions.
  std::mt19937 gen(20261215);
  // Mostly characters that amounts are made of, so that many entries get past the first checks,
  // plus pieces of multi-byte characters that join into whole or broken ones.
  const std::string alphabet = "0123456789.,- \t\xA0\xC5\xBC\xF0\x9F\x98\x80x";
  for (int i = 0; i < 20000; ++i) {
    std::string raw;
    const int length = static_cast<int>(gen() % 24);
    for (int j = 0; j < length; ++j) {
      // About one byte in four is any value at all, zero included; the others come from the
      // alphabet.
      raw += (gen() % 4 == 0) ? static_cast<char>(gen() % 256) : alphabet[gen() % alphabet.size()];
    }
    for (const char separator : {',', '.'}) {
      ConversionResult r;
      // Declared outside the macro, which runs its statement in a scope of its own, since the
      // checks below need the mark.
      CurrencyMark mark;
      ASSERT_NO_THROW(mark = ProcessEntryInto(raw, separator, SpellOptions{}, r)) << raw;
      // An entry can fail through its mark or its amount; the line is a reason in the first case
      // and the prompt in the second.
      if (!r.valid) {
        EXPECT_EQ(r.line,
                  mark.refusal == Refusal::kNone ? kPrompt : RefusalReason(mark.refusal, mark.text))
            << raw;
      }
      // Broken input may come back broken, so the rule is checked for well-formed entries alone.
      if (IsValidUtf8(raw)) {
        EXPECT_TRUE(IsValidUtf8(r.normalized)) << raw;
      }
      if (r.valid) {
        // Holds because the default options spell the subunits in words; the fraction format
        // writes digits, as in 50/100.
        EXPECT_EQ(r.line.find_first_of("0123456789.,"), std::string::npos) << raw;
        EXPECT_NE(r.line, kPrompt) << raw;
      }
    }
  }
}

}  // namespace
}  // namespace kwotomat
