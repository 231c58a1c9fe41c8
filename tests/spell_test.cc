// The speller: groups, amounts, currencies and formats, codes, and the digit helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "spell/phrases.h"
#include "spell/reference_digits.h"
#include "spell/reference_groups.h"
#include "spell/reference_speller.h"
#include "spell/words.h"
#include "text/text.h"

namespace kwotomat {
namespace {

// One row feeds SpellGroup's three arguments in order. The scale picks the noun: 1 the currency, 2
// tysiąc, 3 milion, 4 miliard, 5 bilion. The expected text keeps the trailing space that follows a
// currency or scale word, because the caller's next words are joined straight onto it.
struct GroupCase {
  std::string group;
  int scale;
  int grosz;
  std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GroupCase; without it a failure would show the row as raw bytes. The expected text is left out
// because EXPECT_EQ prints it anyway.
std::ostream& operator<<(std::ostream& os, const GroupCase& c) {
  return os << "SpellGroup(\"" << c.group << "\", " << c.scale << ", " << c.grosz << ")";
}

// An empty fixture is enough, as the function under test needs no set-up. It carries the row type
// and lets several tables share one test body, each with its own INSTANTIATE_TEST_SUITE_P.
class SpellGroupTable : public testing::TestWithParam<GroupCase> {};

TEST_P(SpellGroupTable, SpellsWordsAndForm) {
  const GroupCase& c = GetParam();
  // The strings are compared whole, so a missing or doubled trailing space fails the row just as a
  // wrong ending does.
  EXPECT_EQ(SpellGroup(c.group, c.scale, c.grosz), c.expected);
}

// Rows sit at the grammatical boundaries: 1, 2-4, 5-21, 12-14 against 22-24, round numbers.
const GroupCase kForms[] = {
    GroupCase{"1", 1, 0, "jeden złoty "},
    GroupCase{"01", 1, 0, "jeden złoty "},
    GroupCase{"001", 1, 0, "jeden złoty "},
    GroupCase{"2", 1, 0, "dwa złote "},
    GroupCase{"4", 1, 0, "cztery złote "},
    GroupCase{"5", 1, 0, "pięć złotych "},
    GroupCase{"10", 1, 0, "dziesięć złotych "},
    GroupCase{"11", 1, 0, "jedenaście złotych "},
    GroupCase{"12", 2, 0, "dwanaście tysięcy "},
    GroupCase{"14", 1, 0, "czternaście złotych "},
    GroupCase{"19", 1, 0, "dziewiętnaście złotych "},
    GroupCase{"21", 1, 0, "dwadzieścia jeden złotych "},
    GroupCase{"22", 1, 0, "dwadzieścia dwa złote "},
    GroupCase{"100", 1, 0, "sto złotych "},
    GroupCase{"101", 1, 0, "sto jeden złotych "},
    GroupCase{"103", 3, 0, "sto trzy miliony "},
    GroupCase{"110", 1, 0, "sto dziesięć złotych "},
    GroupCase{"112", 3, 0, "sto dwanaście milionów "},
    GroupCase{"121", 4, 0, "sto dwadzieścia jeden miliardów "},
    GroupCase{"200", 2, 0, "dwieście tysięcy "},
    GroupCase{"944", 2, 0, "dziewięćset czterdzieści cztery tysiące "},
    GroupCase{"1", 2, 0, "jeden tysiąc "},
    GroupCase{"999", 5, 0, "dziewięćset dziewięćdziesiąt dziewięć bilionów "},
};
// Tests are named by prefix and row index, as in Forms/SpellGroupTable.SpellsWordsAndForm/0. A row
// inserted in the middle therefore renumbers the ones after it, which matters to saved test
// filters.
INSTANTIATE_TEST_SUITE_P(Forms, SpellGroupTable, testing::ValuesIn(kForms));

// A positive third argument switches the noun to grosz, and 5 works as well as 1. These phrases
// end without a space, since nothing follows them in an amount. Leading zeros are dropped here
// too: "02" gives "dwa grosze".
const GroupCase kGrosze[] = {
    GroupCase{"01", 1, 1, "jeden grosz"},
    GroupCase{"02", 1, 1, "dwa grosze"},
    GroupCase{"15", 1, 1, "piętnaście groszy"},
    GroupCase{"50", 1, 1, "pięćdziesiąt groszy"},
    GroupCase{"10", 1, 1, "dziesięć groszy"},
    GroupCase{"99", 1, 5, "dziewięćdziesiąt dziewięć groszy"},
};
INSTANTIATE_TEST_SUITE_P(Grosze, SpellGroupTable, testing::ValuesIn(kGrosze));

// A group of zeros, an empty one or one of more than three digits gives no words, not "zero". A
// scale outside 1 to 5 goes to the nearer end: 0 and -7 read as 1, 9 reads as 5. A negative third
// argument still means złoty.
const GroupCase kEmptyAndOutOfRange[] = {
    GroupCase{"000", 1, 0, ""},
    GroupCase{"000", 5, 1, ""},
    GroupCase{"0", 2, 0, ""},
    GroupCase{"", 1, 0, ""},
    GroupCase{"1234", 1, 0, ""},
    GroupCase{"5", 0, 0, "pięć złotych "},
    GroupCase{"5", -7, 0, "pięć złotych "},
    GroupCase{"5", 0, -1, "pięć złotych "},
    GroupCase{"5", 9, 0, "pięć bilionów "},
};
INSTANTIATE_TEST_SUITE_P(EmptyAndOutOfRange, SpellGroupTable,
                         testing::ValuesIn(kEmptyAndOutOfRange));

// Shared by the tables whose function takes one string and returns one: the units group, the
// grosze half and the whole amount.
struct TextCase {
  std::string input;
  std::string expected;
};

// The quotes make an empty input visible in a failure message.
std::ostream& operator<<(std::ostream& os, const TextCase& c) {
  return os << "\"" << c.input << "\"";
}

// Covers the last three digits of an amount that has a nonzero group above them. SpellGroup alone
// can't serve here: it gives "" for "000" and "jeden złoty " for "001", while 1000 and 1001 both
// need "złotych".
class SpellUnitsAfterHigherTable : public testing::TestWithParam<TextCase> {};

TEST_P(SpellUnitsAfterHigherTable, CountsTheWholeAmount) {
  EXPECT_EQ(SpellUnitsAfterHigher(GetParam().input), GetParam().expected);
}

// 000 and 001 name the currency in the many form; the rows after them read as alone.
const TextCase kUnitsAfterHigher[] = {
    TextCase{"000", "złotych "},
    TextCase{"001", "jeden złotych "},
    TextCase{"002", "dwa złote "},
    TextCase{"005", "pięć złotych "},
    TextCase{"011", "jedenaście złotych "},
    TextCase{"101", "sto jeden złotych "},
    TextCase{"022", "dwadzieścia dwa złote "},
};
// A prefix has to be unique only within its own suite, so Units can be used again for
// SpellAmountTable.
INSTANTIATE_TEST_SUITE_P(Units, SpellUnitsAfterHigherTable, testing::ValuesIn(kUnitsAfterHigher));

// The tail opens with the joining "i " and has no space at its end, so it can be appended directly
// to a whole part such as "pięć złotych ". The marker "-1", an empty string and "00" all give the
// zero tail.
class SpellTailTable : public testing::TestWithParam<TextCase> {};

TEST_P(SpellTailTable, SpellsGroszeHalf) {
  EXPECT_EQ(SpellTail(GetParam().input), GetParam().expected);
}

// A single digit here counts units: the tens rule belongs to reading the fraction.
const TextCase kTails[] = {
    TextCase{"-1", "i zero groszy"},
    TextCase{"", "i zero groszy"},
    TextCase{"00", "i zero groszy"},
    TextCase{"01", "i jeden grosz"},
    TextCase{"5", "i pięć groszy"},
    TextCase{"10", "i dziesięć groszy"},
    TextCase{"22", "i dwadzieścia dwa grosze"},
    TextCase{"99", "i dziewięćdziesiąt dziewięć groszy"},
};
INSTANTIATE_TEST_SUITE_P(Grosze, SpellTailTable, testing::ValuesIn(kTails));

// These rows run the full path from typed text to phrase: splitting at a comma or dot, filling in
// an absent half, spelling the groups and adding the tail.
class SpellAmountTable : public testing::TestWithParam<TextCase> {};

TEST_P(SpellAmountTable, SpellsPhrase) {
  EXPECT_EQ(SpellAmount(GetParam().input), GetParam().expected);
}

// Either half may be absent, or both, and counts as zero. A single digit after the separator
// counts tens, so ",5" is fifty groszy, while "0,01" keeps its leading zero and is one.
const TextCase kZeroHalves[] = {
    TextCase{"0", "zero złotych i zero groszy"},
    TextCase{"0.00", "zero złotych i zero groszy"},
    TextCase{".", "zero złotych i zero groszy"},
    TextCase{"0,", "zero złotych i zero groszy"},
    TextCase{",00", "zero złotych i zero groszy"},
    TextCase{"5.", "pięć złotych i zero groszy"},
    TextCase{"0,01", "zero złotych i jeden grosz"},
    TextCase{"0,22", "zero złotych i dwadzieścia dwa grosze"},
    TextCase{"0,10", "zero złotych i dziesięć groszy"},
    TextCase{",5", "zero złotych i pięćdziesiąt groszy"},
};
INSTANTIATE_TEST_SUITE_P(ZeroHalves, SpellAmountTable, testing::ValuesIn(kZeroHalves));

// Leading zeros don't change the result even when the text is longer than the fifteen digits that
// five groups hold: the sixteen-digit row still reads as five, and the last one still takes the
// singular "złoty".
const TextCase kUnits[] = {
    TextCase{"1", "jeden złoty i zero groszy"},
    TextCase{"2", "dwa złote i zero groszy"},
    TextCase{"5", "pięć złotych i zero groszy"},
    TextCase{"2,5", "dwa złote i pięćdziesiąt groszy"},
    TextCase{"12,34", "dwanaście złotych i trzydzieści cztery grosze"},
    TextCase{"12.34", "dwanaście złotych i trzydzieści cztery grosze"},
    TextCase{"0000000000000005", "pięć złotych i zero groszy"},
    TextCase{"000000000000000000001", "jeden złoty i zero groszy"},
};
INSTANTIATE_TEST_SUITE_P(Units, SpellAmountTable, testing::ValuesIn(kUnits));

// A units group of 000 or 1 after a higher group still carries the currency word, and in
// the form the whole amount calls for.
const TextCase kCurrencyAgreesWithWholeAmount[] = {
    TextCase{"1000", "jeden tysiąc złotych i zero groszy"},
    TextCase{"1001", "jeden tysiąc jeden złotych i zero groszy"},
    TextCase{"1002", "jeden tysiąc dwa złote i zero groszy"},
    TextCase{"1000000", "jeden milion złotych i zero groszy"},
    TextCase{"1001000", "jeden milion jeden tysiąc złotych i zero groszy"},
    TextCase{"5000000000", "pięć miliardów złotych i zero groszy"},
    TextCase{"2000001,01", "dwa miliony jeden złotych i jeden grosz"},
    TextCase{"1000000000000000", "zero złotych i zero groszy"},
};
// The last row has sixteen digits, one more than five groups of three can hold; the fifteen lowest
// are all zero, and the phrase expected is that of zero.
INSTANTIATE_TEST_SUITE_P(CurrencyAgreesWithWholeAmount, SpellAmountTable,
                         testing::ValuesIn(kCurrencyAgreesWithWholeAmount));

// The row of nines fills all five groups, the largest amount with a word for each scale. 12000013
// splits into 12, 000 and 013, and its empty thousands group must leave neither words nor an extra
// space.
const TextCase kLongAmounts[] = {
    TextCase{"1234567890,12",
             "jeden miliard dwieście trzydzieści cztery miliony pięćset sześćdziesiąt "
             "siedem tysięcy osiemset dziewięćdziesiąt złotych i dwanaście groszy"},
    TextCase{"999999999999999,99",
             "dziewięćset dziewięćdziesiąt dziewięć bilionów dziewięćset dziewięćdziesiąt "
             "dziewięć miliardów dziewięćset dziewięćdziesiąt dziewięć milionów "
             "dziewięćset dziewięćdziesiąt dziewięć tysięcy dziewięćset dziewięćdziesiąt "
             "dziewięć złotych i dziewięćdziesiąt dziewięć groszy"},
    TextCase{"12000013", "dwanaście milionów trzynaście złotych i zero groszy"},
};
INSTANTIATE_TEST_SUITE_P(LongAmounts, SpellAmountTable, testing::ValuesIn(kLongAmounts));

// Unlike the text tables, these rows pass numbers already split. Subunits are hundredths, so 5
// means five of them, never fifty.
struct CurrencyCase {
  Currency currency;
  Format format;
  bool capital;
  std::uint64_t whole;
  unsigned subunits;
  std::string expected;
};

// The format appears as its enumerator's number and the subunits without padding, so 5 shows as
// 5/100 here even where the phrase expects 05/100.
std::ostream& operator<<(std::ostream& os, const CurrencyCase& c) {
  return os << CurrencyCode(c.currency) << " format " << static_cast<int>(c.format)
            << (c.capital ? " capital " : " ") << c.whole << " + " << c.subunits << "/100";
}

class CurrencyTable : public testing::TestWithParam<CurrencyCase> {};

TEST_P(CurrencyTable, SpellsInTheCurrencyAndFormat) {
  const CurrencyCase& c = GetParam();
  std::string phrase;
  // AppendPhrase adds to the string it is given, so the phrase has to start empty for the
  // comparison to cover exactly what was written. SpellOptions is filled by position: currency,
  // format, capital.
  AppendPhrase(c.whole, c.subunits, SpellOptions{c.currency, c.format, c.capital}, phrase);
  EXPECT_EQ(phrase, c.expected);
}

// Short names for the enumerators, so that most rows of the tables below fit on one line.
constexpr auto kPln = Currency::kPln;
constexpr auto kEur = Currency::kEur;
constexpr auto kUsd = Currency::kUsd;
constexpr auto kGbp = Currency::kGbp;
constexpr auto kChf = Currency::kChf;
constexpr auto kCzk = Currency::kCzk;
constexpr auto kWords = Format::kWords;
constexpr auto kFraction = Format::kFraction;
constexpr auto kAbbr = Format::kAbbr;

// Every currency at 1, 2, 5, 12, 22 and 1001, words and subunits in each form.
const CurrencyCase kWordForms[] = {
    CurrencyCase{kPln, kWords, false, 1, 2, "jeden złoty i dwa grosze"},
    CurrencyCase{kEur, kWords, false, 1, 0, "jedno euro i zero centów"},
    CurrencyCase{kEur, kWords, false, 0, 1, "zero euro i jeden cent"},
    CurrencyCase{kEur, kWords, false, 2, 2, "dwa euro i dwa centy"},
    CurrencyCase{kEur, kWords, false, 1001, 5, "jeden tysiąc jeden euro i pięć centów"},
    CurrencyCase{kUsd, kWords, false, 1, 1, "jeden dolar i jeden cent"},
    CurrencyCase{kUsd, kWords, false, 22, 12, "dwadzieścia dwa dolary i dwanaście centów"},
    CurrencyCase{kUsd, kWords, false, 1001, 22,
                 "jeden tysiąc jeden dolarów i dwadzieścia dwa centy"},
    CurrencyCase{kGbp, kWords, false, 1, 1, "jeden funt i jeden pens"},
    CurrencyCase{kGbp, kWords, false, 4, 3, "cztery funty i trzy pensy"},
    CurrencyCase{kGbp, kWords, false, 12, 99,
                 "dwanaście funtów i dziewięćdziesiąt dziewięć pensów"},
    CurrencyCase{kChf, kWords, false, 1, 1, "jeden frank i jeden centym"},
    CurrencyCase{kChf, kWords, false, 3, 24, "trzy franki i dwadzieścia cztery centymy"},
    CurrencyCase{kChf, kWords, false, 5, 10, "pięć franków i dziesięć centymów"},
    CurrencyCase{kCzk, kWords, false, 1, 1, "jedna korona i jeden halerz"},
    CurrencyCase{kCzk, kWords, false, 2, 2, "dwie korony i dwa halerze"},
    CurrencyCase{kCzk, kWords, false, 5, 5, "pięć koron i pięć halerzy"},
};
// Number and noun agree separately in each half: "dwie korony i dwa halerze" has a feminine two,
// then a masculine one. Euro keeps one form at any count, yet its one is "jedno" and its cents
// still change.
INSTANTIATE_TEST_SUITE_P(WordForms, CurrencyTable, testing::ValuesIn(kWordForms));

// The gender changes the one of a whole amount of one and a final two in the units group,
// nothing else: not a final one (21, 101, 1001), not 12, not the groups before a scale.
const CurrencyCase kGender[] = {
    CurrencyCase{kCzk, kWords, false, 12, 0, "dwanaście koron i zero halerzy"},
    CurrencyCase{kCzk, kWords, false, 21, 0, "dwadzieścia jeden koron i zero halerzy"},
    CurrencyCase{kCzk, kWords, false, 22, 0, "dwadzieścia dwie korony i zero halerzy"},
    CurrencyCase{kCzk, kWords, false, 102, 0, "sto dwie korony i zero halerzy"},
    CurrencyCase{kCzk, kWords, false, 112, 0, "sto dwanaście koron i zero halerzy"},
    CurrencyCase{kCzk, kWords, false, 1001, 0, "jeden tysiąc jeden koron i zero halerzy"},
    CurrencyCase{kCzk, kWords, false, 1002, 0, "jeden tysiąc dwie korony i zero halerzy"},
    CurrencyCase{kCzk, kWords, false, 2000, 0, "dwa tysiące koron i zero halerzy"},
    CurrencyCase{kCzk, kWords, false, 22'000, 0, "dwadzieścia dwa tysiące koron i zero halerzy"},
    CurrencyCase{kCzk, kWords, false, 2'000'002, 0, "dwa miliony dwie korony i zero halerzy"},
    CurrencyCase{kEur, kWords, false, 2'000'002, 0, "dwa miliony dwa euro i zero centów"},
    CurrencyCase{kEur, kWords, false, 101, 0, "sto jeden euro i zero centów"},
    CurrencyCase{kEur, kWords, false, 1'000'000, 0, "jeden milion euro i zero centów"},
};
// 2'000'002 korun shows both rules in one phrase: the two before "miliony" stays "dwa", the two
// before "korony" becomes "dwie". A million euro likewise starts with "jeden", although one euro
// is "jedno".
INSTANTIATE_TEST_SUITE_P(Gender, CurrencyTable, testing::ValuesIn(kGender));

// kWords spells the subunits after "i"; the other two formats drop the "i" and write two padded
// digits over 100. kAbbr also swaps the currency word for "zł" or the code, which never changes
// form, but the number before it keeps the gender: "jedna CZK".
const CurrencyCase kFormats[] = {
    CurrencyCase{kPln, kWords, false, 1234, 5,
                 "jeden tysiąc dwieście trzydzieści cztery złote i pięć groszy"},
    CurrencyCase{kPln, kFraction, false, 1234, 5,
                 "jeden tysiąc dwieście trzydzieści cztery złote 05/100"},
    CurrencyCase{kPln, kAbbr, false, 1234, 5, "jeden tysiąc dwieście trzydzieści cztery zł 05/100"},
    CurrencyCase{kPln, kFraction, false, 7, 0, "siedem złotych 00/100"},
    CurrencyCase{kPln, kAbbr, false, 0, 99, "zero zł 99/100"},
    CurrencyCase{kEur, kAbbr, false, 13, 55, "trzynaście EUR 55/100"},
    CurrencyCase{kEur, kFraction, false, 1, 10, "jedno euro 10/100"},
    CurrencyCase{kCzk, kFraction, false, 2, 1, "dwie korony 01/100"},
    CurrencyCase{kCzk, kAbbr, false, 1, 1, "jedna CZK 01/100"},
    CurrencyCase{kGbp, kAbbr, false, 1001, 0, "jeden tysiąc jeden GBP 00/100"},
    CurrencyCase{kGbp, kFraction, false, 14, 40, "czternaście funtów 40/100"},
    CurrencyCase{kUsd, kFraction, false, 2, 5, "dwa dolary 05/100"},
    CurrencyCase{kUsd, kAbbr, false, 1, 0, "jeden USD 00/100"},
    CurrencyCase{kChf, kFraction, false, 1, 99, "jeden frank 99/100"},
    CurrencyCase{kChf, kAbbr, false, 22, 1, "dwadzieścia dwa CHF 01/100"},
    CurrencyCase{kEur, kFraction, false, 0, 0, "zero euro 00/100"},
};
INSTANTIATE_TEST_SUITE_P(Formats, CurrencyTable, testing::ValuesIn(kFormats));

// Only the first letter of the phrase is raised, whichever word comes first; the abbreviation "zł"
// further on stays in lower case.
const CurrencyCase kCapital[] = {
    CurrencyCase{kEur, kWords, true, 1, 0, "Jedno euro i zero centów"},
    CurrencyCase{kPln, kWords, true, 0, 0, "Zero złotych i zero groszy"},
    CurrencyCase{kPln, kAbbr, true, 999, 1, "Dziewięćset dziewięćdziesiąt dziewięć zł 01/100"},
    CurrencyCase{kCzk, kFraction, true, 2, 0, "Dwie korony 00/100"},
};
INSTANTIATE_TEST_SUITE_P(Capital, CurrencyTable, testing::ValuesIn(kCapital));

// Lookups return an optional, and comparing it with a plain enumerator also fails when it is
// empty. Blanks aren't trimmed, so "PLN " is unknown, and "zł" is no code even though kAbbr writes
// it.
TEST(CurrencyCodes, AnyLetterCaseNothingElse) {
  EXPECT_EQ(CurrencyFromCode("eur"), Currency::kEur);
  EXPECT_EQ(CurrencyFromCode("Czk"), Currency::kCzk);
  EXPECT_EQ(CurrencyFromCode("PLN"), Currency::kPln);
  EXPECT_EQ(CurrencyFromCode("PLN "), std::nullopt);
  EXPECT_EQ(CurrencyFromCode("zł"), std::nullopt);
  EXPECT_EQ(CurrencyFromCode(""), std::nullopt);
  EXPECT_EQ(CurrencyCode(Currency::kGbp), "GBP");
  EXPECT_EQ(FormatFromName("abbr"), Format::kAbbr);
  EXPECT_EQ(FormatFromName("Fraction"), Format::kFraction);
  EXPECT_EQ(FormatFromName("word"), std::nullopt);
}

// A new row of the currency table is read and named by its code in either case.
TEST(CurrencyCodes, EveryRowReadsBackFromItsCode) {
  // Walking the table itself means a new currency is covered without editing this test. The row's
  // code is streamed into each check because one test handles all rows and a failure would
  // otherwise not say which.
  for (const CurrencyWords& row : Currencies) {
    std::string lower(row.code);
    for (char& c : lower) c = AsciiLower(c);
    EXPECT_EQ(CurrencyFromCode(row.code), row.currency) << row.code;
    EXPECT_EQ(CurrencyFromCode(lower), row.currency) << row.code;
    // The reverse direction: the enumerator must lead back to the same row's code, which catches a
    // row filed under the wrong currency.
    EXPECT_EQ(CurrencyCode(row.currency), row.code);
  }
}

// The halves arrive already separated, so the tens rule no longer applies: "5" is five groszy
// here, whereas SpellAmount reads ",5" as fifty. An empty whole part is spelled as zero.
TEST(SpellParts, MarkerAndDoubleZeroKeepZeroTail) {
  EXPECT_EQ(SpellParts("7", "-1"), "siedem złotych i zero groszy");
  EXPECT_EQ(SpellParts("7", "00"), "siedem złotych i zero groszy");
  EXPECT_EQ(SpellParts("", "5"), "zero złotych i pięć groszy");
}

// Only the first comma becomes a dot. In "1,2,3" the second one survives, so the text still shows
// that it had more than one separator.
TEST(CommaToDot, ReplacesFirstCommaAndTrims) {
  EXPECT_EQ(CommaToDot("  12,5 "), "12.5");
  EXPECT_EQ(CommaToDot("1,2,3"), "1.2,3");
  EXPECT_EQ(CommaToDot("\t12.5\r\n"), "12.5");
  EXPECT_EQ(CommaToDot(""), "");
}

// Zero doubles as the answer for text that is no number: empty, a lone sign, trailing letters, or
// a value too large, such as the twenty nines, which exceed 64 bits. A caller can't tell these
// from a real 0. The minus is read so that the marker "-1" keeps its value.
TEST(DigitHelpers, DigitValueReadsShortNumbers) {
  EXPECT_EQ(DigitValue(""), 0);
  EXPECT_EQ(DigitValue("007"), 7);
  EXPECT_EQ(DigitValue("-1"), -1);
  EXPECT_EQ(DigitValue("  42"), 42);
  EXPECT_EQ(DigitValue("4x"), 0);
  EXPECT_EQ(DigitValue("-"), 0);
  EXPECT_EQ(DigitValue("99999999999999999999"), 0);
}

// Length is counted in characters, not bytes: "ż" takes two bytes in UTF-8 and still gets its
// zero. Empty text stays empty and doesn't turn into "00".
TEST(DigitHelpers, PadTwoDigitsPadsOneCharacter) {
  EXPECT_EQ(PadTwoDigits("5"), "05");
  EXPECT_EQ(PadTwoDigits("50"), "50");
  EXPECT_EQ(PadTwoDigits(""), "");
  EXPECT_EQ(PadTwoDigits("ż"), "0ż");
}

// The second argument is the width in digits. Zero still fills it, giving "00" at width 2, and 999
// is the largest value that fits width 3.
TEST(DigitHelpers, DigitTextPadsWithZeros) {
  EXPECT_EQ(DigitText(7, 3), "007");
  EXPECT_EQ(DigitText(0, 2), "00");
  EXPECT_EQ(DigitText(999, 3), "999");
  EXPECT_EQ(DigitText(5, 1), "5");
}

}  // namespace
}  // namespace kwotomat
