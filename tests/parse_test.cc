// Phrases in words read back to amounts: every phrase the speller writes comes back as its
// amount, the variants people and OCR write are read alike, and a phrase that is not one
// amount is refused at the word that breaks it.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "kwotomat/kwotomat.h"
#include "spell/grammar.h"
#include "spell/phrases.h"
#include "spell/words.h"

namespace kwotomat {

// Stands in the namespace of Amount, outside the unnamed one below, because argument-dependent
// lookup searches there when gtest prints an operand. Inside the unnamed namespace it would not be
// found, and a failed comparison would lose its readable amounts.
std::ostream& operator<<(std::ostream& os, const Amount& amount) {
  return os << AmountText(amount);
}

namespace {

// The random test picks from this array with `i % 3`, so that divisor has to follow the number of
// entries.
constexpr std::array kFormats = {Format::kWords, Format::kFraction, Format::kAbbr};

// Spells the amount and reads it back, failing with the phrase when it does not return.
void ExpectRoundTrip(std::uint64_t whole, unsigned subunits, const SpellOptions& options,
                     bool negative) {
  // AppendPhrase is given only the magnitude and appends to what the string already holds, so the
  // minus is put in first, as a word of its own before the amount.
  std::string phrase = negative ? "- " : "";
  AppendPhrase(whole, subunits, options, phrase);
  const Parsed parsed = Parse(phrase);
  // A fatal assertion leaves only this helper, not the test that called it. The callers therefore
  // look at HasFailure after each call.
  ASSERT_TRUE(parsed.ok) << phrase << ": " << parsed.reason;
  // "- zero" reads as zero, which has no sign.
  const bool signed_amount = negative && (whole != 0 || subunits != 0);
  // The parentheses around the braced Amount keep the preprocessor from splitting its commas into
  // further macro arguments.
  EXPECT_EQ(parsed.amount, (Amount{signed_amount, whole, subunits})) << phrase;
  EXPECT_EQ(parsed.currency, options.currency) << phrase;
  EXPECT_EQ(parsed.format, options.format) << phrase;
  // A phrase the speller wrote has to pass without a remark. A warning here would mean that
  // speller and parser disagree on a word form even though the amount came back.
  EXPECT_TRUE(parsed.warnings.empty()) << phrase;
}

// Every group value at every scale, in every currency, format and letter case.
TEST(ParseRoundTrip, EveryGroupValueAtEveryScale) {
  for (const CurrencyWords& currency : Currencies) {
    for (const Format format : kFormats) {
      for (const bool capital : {false, true}) {
        const SpellOptions options{currency.currency, format, capital};
        for (std::size_t scale = 0; scale < static_cast<std::size_t>(kScales); ++scale) {
          for (unsigned value = 0; value < 1000; ++value) {
            // Moves the three-digit group to its scale and leaves the other groups zero: value 122
            // at scale 1 gives 122000. Value 0 gives plain zero at each scale.
            const std::uint64_t whole = value * PowerOfTen(kGroupDigits * scale);
            // Subunits and sign are derived from the group value, which varies them without
            // further loops. Value 122 brings 22 subunits and, as 122 % 7 is 3, a minus; value 245
            // brings 45 and no minus.
            ExpectRoundTrip(whole, value % 100, options, value % 7 == 3);
            // Stops at the first phrase that fails, since one broken rule would otherwise repeat
            // its message through thousands of combinations.
            if (testing::Test::HasFailure()) return;
          }
        }
      }
    }
  }
}

TEST(ParseRoundTrip, RandomAmounts) {
  // The fixed seed repeats the same sequence from run to run, so a failing phrase can be met
  // again.
  std::mt19937_64 random(20261215);
  // The distribution includes both of its bounds, hence the `- 1`: kWholeLimit itself is never
  // drawn.
  std::uniform_int_distribution<std::uint64_t> wholes(0, kWholeLimit - 1);
  std::uniform_int_distribution<unsigned> subunits(0, 99);
  // The number of digits to keep. The draw is reduced modulo that power of ten, so 3 leaves a
  // whole part below 1000, possibly a shorter one or zero.
  std::uniform_int_distribution<int> digits(1, static_cast<int>(kWholeDigits));
  for (int i = 0; i < 20000; ++i) {
    // Amounts of every length, not only the fifteen-digit ones a uniform draw gives.
    const std::uint64_t whole =
        wholes(random) % PowerOfTen(static_cast<std::size_t>(digits(random)));
    // Currency, format, case and sign come from the loop index rather than from the generator. At
    // i = 10 the format is kFormats[1], the phrase is capitalised because 10 is even, and the
    // amount is negative because 10 divides by 5.
    const CurrencyWords& currency = Currencies[static_cast<std::size_t>(i) % Currencies.size()];
    const SpellOptions options{currency.currency, kFormats[static_cast<std::size_t>(i) % 3],
                               i % 2 == 0};
    ExpectRoundTrip(whole, subunits(random), options, i % 5 == 0);
    if (testing::Test::HasFailure()) return;
  }
}

// One phrase that must be read, with the amount, currency and format expected from it. The format
// is what the parser infers from the wording, as no option tells it.
struct Accepted {
  std::string_view words;
  Amount amount;
  Currency currency;
  Format format;
};

// Lets gtest show a row by its phrase. Without an operator it would fall back to dumping the bytes
// of the struct.
std::ostream& operator<<(std::ostream& os, const Accepted& row) { return os << row.words; }

class ParseAccepts : public testing::TestWithParam<Accepted> {};

// Parses with the default options. Warnings are not compared, so a row makes no statement about
// them.
TEST_P(ParseAccepts, ReadsTheAmount) {
  const Accepted& row = GetParam();
  const Parsed parsed = Parse(row.words);
  // Fatal, because the fields compared below describe an amount only when the parse succeeded.
  ASSERT_TRUE(parsed.ok) << parsed.reason;
  EXPECT_EQ(parsed.amount, row.amount);
  EXPECT_EQ(parsed.currency, row.currency);
  EXPECT_EQ(parsed.format, row.format);
}

// The rows pin how the format is inferred: a full currency name with "45/100" is kFraction, while
// "zł" or "PLN" makes it kAbbr, whether the subunits are digits or "pięć gr". With no subunits
// named they are 0, and "dwa złote" counts as kWords. A minus survives if either part is nonzero:
// "- zero złotych i jeden grosz" stays negative, "- zero euro i zero centów" does not.
INSTANTIATE_TEST_SUITE_P(
    Variants, ParseAccepts,
    testing::Values(
        Accepted{"dwanascie zlotych i piecdziesiat groszy",
                 {false, 12, 50},
                 Currency::kPln,
                 Format::kWords},
        Accepted{"DWANAŚCIE ZŁOTYCH I PIĘĆDZIESIĄT GROSZY",
                 {false, 12, 50},
                 Currency::kPln,
                 Format::kWords},
        Accepted{"  dwa\u00A0\u00A0złote\n\ti\u202Fpięć groszy\r\n",
                 {false, 2, 5},
                 Currency::kPln,
                 Format::kWords},
        Accepted{"tysiąc złotych i zero groszy", {false, 1000, 0}, Currency::kPln, Format::kWords},
        Accepted{
            "milion tysiąc jeden złotych", {false, 1001001, 0}, Currency::kPln, Format::kWords},
        Accepted{"dwa złote, pięć groszy", {false, 2, 5}, Currency::kPln, Format::kWords},
        Accepted{"dwa złote,pięć groszy", {false, 2, 5}, Currency::kPln, Format::kWords},
        Accepted{"dwa złote pięć groszy", {false, 2, 5}, Currency::kPln, Format::kWords},
        Accepted{"dwa złote 45/100", {false, 2, 45}, Currency::kPln, Format::kFraction},
        Accepted{"dwa złote i 5/100", {false, 2, 5}, Currency::kPln, Format::kFraction},
        Accepted{"dwa zł 45/100", {false, 2, 45}, Currency::kPln, Format::kAbbr},
        Accepted{"dwa PLN 45/100", {false, 2, 45}, Currency::kPln, Format::kAbbr},
        Accepted{"dwa zł pięć gr", {false, 2, 5}, Currency::kPln, Format::kAbbr},
        Accepted{"sto eur 01/100", {false, 100, 1}, Currency::kEur, Format::kAbbr},
        Accepted{"dwa złote", {false, 2, 0}, Currency::kPln, Format::kWords},
        // The longest word without its marks, as long as a word can be.
        Accepted{"dziewiecdziesiat zlotych", {false, 90, 0}, Currency::kPln, Format::kWords},
        Accepted{"-pięć złotych i zero groszy", {true, 5, 0}, Currency::kPln, Format::kWords},
        Accepted{"- Pięć Euro I Zero Centów", {true, 5, 0}, Currency::kEur, Format::kWords},
        Accepted{"- zero euro i zero centów", {false, 0, 0}, Currency::kEur, Format::kWords},
        Accepted{"- zero złotych i jeden grosz", {true, 0, 1}, Currency::kPln, Format::kWords},
        Accepted{"jedna korona i jeden halerz", {false, 1, 1}, Currency::kCzk, Format::kWords},
        Accepted{"dwadzieścia dwa tysiące dwie korony",
                 {false, 22002, 0},
                 Currency::kCzk,
                 Format::kWords},
        // Spaces of every kind, tabs and line breaks (LF, CR LF) between words and around.
        Accepted{"\r\ndwa\u2009złote\u3000i\u2003pięć\u205Fgroszy\u1680",
                 {false, 2, 5},
                 Currency::kPln,
                 Format::kWords},
        Accepted{"\tdwa\u2000\u200Azłote\r\n\r\n45/100\n",
                 {false, 2, 45},
                 Currency::kPln,
                 Format::kFraction}));

struct Refused {
  std::string_view words;
  // A part of the reason, naming the word and what is wrong with it.
  std::string_view reason;
  // Counted from 1. It is 0 when the phrase ends too early, since there is then no word to point
  // at.
  std::size_t word;
};

std::ostream& operator<<(std::ostream& os, const Refused& row) { return os << row.words; }

class ParseRefuses : public testing::TestWithParam<Refused> {};

TEST_P(ParseRefuses, NamesTheWord) {
  const Refused& row = GetParam();
  const Parsed parsed = Parse(row.words);
  EXPECT_FALSE(parsed.ok);
  // Looks for a fragment only, so a row can give just the part of the message that matters to it.
  EXPECT_NE(parsed.reason.find(row.reason), std::string::npos) << parsed.reason;
  EXPECT_EQ(parsed.word, row.word) << parsed.reason;
}

// The form follows the whole number, not just its last digit: 2 and 22 take "złote", but 12 takes
// "złotych", and so does 1001 although it ends in "jeden". The blame falls on the number word when
// its gender does not suit the noun ("jeden euro", word 1), and on the noun when its own form is
// wrong ("jeden dolary", word 2). In "dwie tysiące koron" the noun that decides is the scale word,
// not the currency.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, ParseRefuses,
    testing::Values(Refused{"jeden złote", "„złote” w złej formie, powinno być „złoty”", 2},
                    Refused{"dwa złotych", "„złotych” w złej formie, powinno być „złote”", 2},
                    Refused{"pięć złote", "„złote” w złej formie, powinno być „złotych”", 2},
                    Refused{"dwanaście złote", "powinno być „złotych”", 2},
                    Refused{"dwadzieścia dwa złotych", "powinno być „złote”", 3},
                    Refused{"tysiąc jeden złoty", "powinno być „złotych”", 3},
                    Refused{"dwadzieścia jeden tysiąc złotych", "„tysiąc” w złej formie", 3},
                    Refused{"dwa tysięcy złotych", "powinno być „tysiące”", 2},
                    Refused{"pięć tysiące złotych", "powinno być „tysięcy”", 2},
                    Refused{"sto tysiąc dwa złote", "powinno być „tysięcy”", 2},
                    Refused{"jeden euro", "„jeden” w złej formie, powinno być „jedno”", 1},
                    Refused{"jedno korona", "powinno być „jedna”", 1},
                    Refused{"dwa korony", "„dwa” w złej formie, powinno być „dwie”", 1},
                    Refused{"dwie euro", "powinno być „dwa”", 1},
                    Refused{"dwie tysiące koron", "powinno być „dwa”", 1},
                    Refused{"jeden dolary", "powinno być „dolar”", 2},
                    Refused{"tysiąc milionów złotych", "„milionów” nie może stać w tym miejscu", 2},
                    Refused{"tysiąc tysięcy złotych", "nie może stać w tym miejscu", 2},
                    Refused{"pięć dwadzieścia złotych", "„dwadzieścia” nie może stać", 2},
                    Refused{"dziesięć pięć złotych", "„pięć” nie może stać", 2},
                    Refused{"dwa euro i pięć groszy", "„groszy” to nie setne części waluty EUR", 5},
                    Refused{"dwa złote i sto groszy", "„sto” nie może stać", 4},
                    Refused{"dwa złote i", "brak części setnych", 0},
                    Refused{"dwa", "brak nazwy waluty", 0},
                    Refused{"dwa złote i pięć", "brak nazwy części setnych", 0},
                    Refused{"dwa złote i pięć groszy dwa", "„dwa” po końcu kwoty", 6},
                    Refused{"dwa złocisze", "„złocisze” nie jest słowem kwoty", 2},
                    Refused{"dziewiecdziesiatt złotych",
                            "„dziewiecdziesiatt” nie jest słowem kwoty", 1},
                    Refused{"zero tysięcy złotych", "„tysięcy” nie może stać", 2},
                    Refused{"", "brak słów kwoty", 0}));

struct Hidden {
  std::string_view words;
  // The character as the reason names it, escaped.
  std::string_view shown;
  // In bytes of the UTF-8 text, not in characters, so each Polish letter with a mark before the
  // place counts as two.
  std::size_t offset;
  std::size_t word;
};

// Goes through gtest's string printer, which escapes control characters. Written raw, a NUL, CR or
// ESC from a row would distort the test log in the same way as the phrase itself.
std::ostream& operator<<(std::ostream& os, const Hidden& row) {
  return os << testing::PrintToString(std::string(row.words));
}

class ParseRefusesHidden : public testing::TestWithParam<Hidden> {};

// A control or an invisible character between words, before or after them, or stuck to one,
// would let a person see other words than are read: it is refused, named and pointed at,
// strict or lenient.
TEST_P(ParseRefusesHidden, NamesTheCharacterAndItsPlace) {
  const Hidden& row = GetParam();
  // Leniency is about wrong word forms, so both modes have to give the same refusal, down to the
  // offset and the word.
  for (const bool lenient : {false, true}) {
    const Parsed parsed = Parse(row.words, {.lenient = lenient});
    EXPECT_FALSE(parsed.ok) << lenient;
    EXPECT_EQ(parsed.error, Error::kNotWords);
    // The closing quote is part of the searched text, so a longer escape that merely begins with
    // the expected one does not match.
    EXPECT_NE(parsed.reason.find("niewidoczny znak „" + std::string(row.shown) + "”"),
              std::string::npos)
        << parsed.reason;
    EXPECT_EQ(parsed.offset, row.offset) << parsed.reason;
    EXPECT_EQ(parsed.word, row.word) << parsed.reason;
  }
}

using namespace std::string_view_literals;

INSTANTIATE_TEST_SUITE_P(
    Characters, ParseRefusesHidden,
    testing::Values(
        // What stops at the NUL shows "jeden milion złotych"; a terminal shows "dwa złote"
        // after the CR; the ESC hides a scale word's end.
        Hidden{"jeden milion złotych\0 i dziewiętnaście groszy"sv, "\\x00", 21, 4},
        Hidden{"sto\rdwa złote", "\\x0d", 3, 2},
        Hidden{"milion\x1b"
               "dziewiętnaście złotych",
               "\\x1b", 6, 2},
        Hidden{"sto złotych\r", "\\x0d", 12, 3}, Hidden{"\r\r\nsto złotych", "\\x0d", 0, 1},
        Hidden{"\x7fsto złotych", "\\x7f", 0, 1}, Hidden{"sto\x7f złotych", "\\x7f", 3, 2},
        Hidden{"sto\vzłotych", "\\x0b", 3, 2}, Hidden{"sto\fzłotych", "\\x0c", 3, 2},
        Hidden{"sto złotych\x1f", "\\x1f", 12, 3}, Hidden{"sto\u0085złotych", "\\u{85}", 3, 2},
        Hidden{"sto\u2028złotych", "\\u{2028}", 3, 2},
        Hidden{"sto złotych\u2029", "\\u{2029}", 12, 3},
        // Format characters, at two, three and four bytes, and the bidirectional controls.
        Hidden{"sto\u200Bzłotych", "\\u{200b}", 3, 2},
        Hidden{"sto złotych i dwa\u00AD grosze", "\\u{ad}", 18, 5},
        Hidden{"\uFEFFsto złotych", "\\u{feff}", 0, 1},
        Hidden{"sto złotych\u2060", "\\u{2060}", 12, 3},
        Hidden{"sto \u200Dzłotych", "\\u{200d}", 4, 2},
        Hidden{"sto \u202Ezłotych", "\\u{202e}", 4, 2},
        Hidden{"sto\u2066 złotych\u2069", "\\u{2066}", 3, 2},
        Hidden{"- \u061Csto złotych", "\\u{61c}", 2, 2},
        Hidden{"sto złotych,\u200E pięć groszy", "\\u{200e}", 13, 4},
        Hidden{"sto złotych\U000E0041", "\\u{e0041}", 12, 3},
        Hidden{"sto złotych 5/100\uFE0F", "\\u{fe0f}", 18, 4},
        Hidden{"sto\u3164złotych", "\\u{3164}", 3, 2},
        // Written with the marks dropped or in capitals, a word takes the slow path.
        Hidden{"STO\u200BZŁOTYCH", "\\u{200b}", 3, 2},
        Hidden{"piecdziesiat\u00ADzlotych", "\\u{ad}", 12, 2}));

TEST(Check, AWordsLineWithAHiddenCharacterIsNoAmount) {
  // The digits equal what the phrase would give if the NUL were skipped, one million and 19
  // subunits. The check has to fail because of the character and not because the amounts differ.
  const CheckResult nul = Check("1000000,19", "jeden milion złotych\0 i dziewiętnaście groszy"sv);
  EXPECT_FALSE(nul.ok);
  // A side that cannot be read also leaves `equal` false, so a caller looking at that field alone
  // does not take the line for a match.
  EXPECT_FALSE(nul.equal);
  EXPECT_EQ(nul.error, Error::kNotWords);
  // Calling rfind with position 0 can match only at the start, which makes it a prefix test. The
  // prefix tells which side was refused.
  EXPECT_EQ(nul.reason.rfind("kwota słownie: niewidoczny znak „\\x00”", 0), 0u) << nul.reason;
  // Read with the CR as a blank, the words would be 102 and match the digits. The same holds for
  // 1000019 and the ESC below.
  EXPECT_FALSE(Check("102", "sto\rdwa złote").ok);
  EXPECT_FALSE(Check("1000019",
                     "milion\x1b"
                     "dziewiętnaście złotych")
                   .ok);
  // The digits keep their own rule: any control up to 32 around them is a blank.
  EXPECT_TRUE(Check("\x1b"
                    "102\0"sv,
                    "sto dwa złote")
                  .equal);
}

TEST(Parse, RefusalPointsAtTheWordsByte) {
  const Parsed parsed = Parse("  pięć złote");
  // Two blanks, six bytes for "pięć" with its two marked letters, and one more blank put "złote"
  // at byte 9. Leading blanks count towards the offset but not towards the word number.
  EXPECT_EQ(parsed.offset, 9u);
  EXPECT_EQ(parsed.word, 2u);
}

struct Pointed {
  std::string_view words;
  std::size_t offset;
  std::size_t word;
};

std::ostream& operator<<(std::ostream& os, const Pointed& row) { return os << row.words; }

class ParseRefusalPoints : public testing::TestWithParam<Pointed> {};

// The place of the refused word counts every blank, a comma and a minus as what they are.
TEST_P(ParseRefusalPoints, AtTheWordsByteAndNumber) {
  const Pointed& row = GetParam();
  const Parsed parsed = Parse(row.words);
  EXPECT_FALSE(parsed.ok);
  EXPECT_EQ(parsed.offset, row.offset) << parsed.reason;
  EXPECT_EQ(parsed.word, row.word) << parsed.reason;
}

// In the second row the minus and the comma are words 1 and 4, which makes "ósmych" the seventh.
// Its offset adds up in bytes: U+202F takes three, each tab one, and "pięćdziesiąt" fifteen. The
// last row ends where a subunit part is still due, so it gives the text's 12 bytes as the offset.
INSTANTIATE_TEST_SUITE_P(Places, ParseRefusalPoints,
                         testing::Values(Pointed{"dwa\u00A0\u00A0złotych", 7, 2},
                                         Pointed{"- dwa\u202Fzł,\t\tpięćdziesiąt groszy ósmych", 37,
                                                 7},
                                         Pointed{"-dwa złote,pięć groszy i", 26, 7},
                                         // At the end of the text: its size, and no word.
                                         Pointed{"dwa złote i", 12, 0}));

TEST(Parse, LenientReadsWrongFormsAndWarnsOfEach) {
  // Both faults are of form only: "dwa" should agree with "korony", and 5 needs "halerzy". The
  // amount is still clear, so it is read as 2 and 5 subunits.
  const Parsed parsed = Parse("dwa korony i pięć halerz", {.lenient = true});
  ASSERT_TRUE(parsed.ok) << parsed.reason;
  EXPECT_EQ(parsed.amount, (Amount{false, 2, 5}));
  // Fatal, since the two warnings are indexed right after it.
  ASSERT_EQ(parsed.warnings.size(), 2u);
  // Warnings come in the order of the words, each with its word number and byte, counted as in a
  // refusal.
  EXPECT_NE(parsed.warnings[0].find("powinno być „dwie” (słowo 1, bajt 0)"), std::string::npos)
      << parsed.warnings[0];
  EXPECT_NE(parsed.warnings[1].find("powinno być „halerzy” (słowo 5, bajt 20)"), std::string::npos)
      << parsed.warnings[1];
}

// Leniency forgives the form of a word, not its place or meaning: "groszy" is no part of a euro,
// and a second "sto" has no place in the same group.
TEST(Parse, LenientStillRefusesWhatIsNotOneAmount) {
  EXPECT_FALSE(Parse("dwa euro i pięć groszy", {.lenient = true}).ok);
  EXPECT_FALSE(Parse("sto sto złotych", {.lenient = true}).ok);
}

// Several texts stop inside a character: 0xC5 opens a two-byte letter, and 0xE2 0x80 are the first
// two bytes of a three-byte one. The scan must not read beyond the view to complete them. "dwa
// złote" alone would be accepted, so the fragment after it has to cause the refusal and may not
// pass as a blank.
TEST(Parse, SafeOnMalformedText) {
  for (const std::string_view text :
       {std::string_view("\xC5"), std::string_view("dwa z\xC5"), std::string_view("\xFF\xFE"),
        std::string_view("dwa\0złote", 9), std::string_view("/100"), std::string_view("123/100"),
        // Cut where a space beyond ASCII begins, at the end of the text.
        std::string_view("- Jeden\xE2\x80"), std::string_view("dwa złote\xE2"),
        std::string_view("dwa złote \xE3\x80")}) {
    EXPECT_FALSE(Parse(text).ok) << text;
  }
}

struct Checked {
  std::string_view amount;
  std::string_view words;
  // Whether the two sides give the same amount. Both must be readable in each row, as unreadable
  // input is tested separately.
  bool equal;
};

std::ostream& operator<<(std::ostream& os, const Checked& row) {
  return os << row.amount << " | " << row.words;
}

class CheckCompares : public testing::TestWithParam<Checked> {};

TEST_P(CheckCompares, TheTwoAmounts) {
  const Checked& row = GetParam();
  const CheckResult result = Check(row.amount, row.words);
  // Fatal, because `equal` is also false after a refusal, and a row expecting false would then
  // pass for the wrong reason.
  ASSERT_TRUE(result.ok) << result.reason;
  EXPECT_EQ(result.equal, row.equal) << result.digits << " " << result.words;
}

// A single decimal digit stands for tens: "2,5" is 50 subunits and equals "pięćdziesiąt groszy",
// while "2,05" is 5 and does not. The sign takes part in the comparison except at zero, where
// "-0,00" and "- zero euro" agree. The digits name no currency, so the words are free to use
// whichever they like.
INSTANTIATE_TEST_SUITE_P(
    Lines, CheckCompares,
    testing::Values(Checked{"1 234,56", "jeden tysiąc dwieście trzydzieści cztery złote 56/100",
                            true},
                    Checked{"2,5", "dwa złote i pięćdziesiąt groszy", true},
                    Checked{"2,05", "dwa złote i pięćdziesiąt groszy", false},
                    Checked{"-5", "- pięć złotych i zero groszy", true},
                    Checked{"5", "- pięć złotych i zero groszy", false},
                    Checked{"-0,00", "- zero euro", true},
                    Checked{"0", "- zero złotych i zero groszy", true},
                    Checked{"1001", "tysiąc jeden złotych", true}));

// In each call the other side is a valid amount, so the prefix can only come from the side under
// test: three decimals in the digits, then "złote" after twelve in the words.
TEST(Check, SaysWhichSideIsNoAmount) {
  const CheckResult digits = Check("12,345", "dwanaście złotych");
  EXPECT_FALSE(digits.ok);
  EXPECT_EQ(digits.reason.rfind("kwota cyframi: ", 0), 0u) << digits.reason;
  const CheckResult words = Check("12", "dwanaście złote");
  EXPECT_FALSE(words.ok);
  EXPECT_EQ(words.reason.rfind("kwota słownie: ", 0), 0u) << words.reason;
}

TEST(AmountText, WritesTwoSubunitDigitsAfterTheSeparator) {
  EXPECT_EQ(AmountText({false, 1234, 5}), "1234,05");
  // The sign is a field of its own, so it is written even when the whole part is 0. The second
  // argument replaces the default comma.
  EXPECT_EQ(AmountText({true, 0, 50}, '.'), "-0.50");
}

}  // namespace
}  // namespace kwotomat
