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

const std::string kPrompt(kEntryPrompt);

struct EntryCase {
  std::string raw;
  char separator;
  std::string normalized;
  bool valid;
  std::string line;
};

std::ostream& operator<<(std::ostream& os, const EntryCase& c) {
  return os << "ProcessEntry(\"" << c.raw << "\", '" << c.separator << "')";
}

class ProcessEntryTable : public testing::TestWithParam<EntryCase> {};

TEST_P(ProcessEntryTable, ReshapesChecksAndSpells) {
  const EntryCase& c = GetParam();
  const ConversionResult r = ProcessEntry(c.raw, c.separator);
  EXPECT_EQ(r.normalized, c.normalized);
  EXPECT_EQ(r.valid, c.valid);
  EXPECT_EQ(r.line, c.line);
}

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
INSTANTIATE_TEST_SUITE_P(Prompt, ProcessEntryTable, testing::ValuesIn(kPromptCases));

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
    EntryCase{"5 zł", ',', "5 zł", true, "pięć złotych i zero groszy"},
};
INSTANTIATE_TEST_SUITE_P(Spelled, ProcessEntryTable, testing::ValuesIn(kSpelled));

const EntryCase kMinus[] = {
    EntryCase{"-5", ',', "-5", true, "- pięć złotych i zero groszy"},
    EntryCase{" -5", ',', "-5", true, "- pięć złotych i zero groszy"},
    EntryCase{"5-", ',', "5-", true, "pięć złotych i zero groszy"},
    EntryCase{"-abc", ',', "-abc", false, kPrompt},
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
INSTANTIATE_TEST_SUITE_P(Range, ProcessEntryTable, testing::ValuesIn(kRange));

struct TextCase {
  std::string input;
  std::string expected;
};

std::ostream& operator<<(std::ostream& os, const TextCase& c) {
  return os << "\"" << c.input << "\"";
}

class NormalizeEntryTable : public testing::TestWithParam<TextCase> {};

TEST_P(NormalizeEntryTable, CutsAtCharacters) {
  EXPECT_EQ(NormalizeEntry(GetParam().input), GetParam().expected);
}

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
  EXPECT_EQ(KeepAmountChars(" 1\xC2\xA0"
                            "234,5 zł "),
            "1234,5");
  EXPECT_EQ(KeepAmountChars("-+*/ abc"), "");
  EXPECT_EQ(KeepAmountChars("١٢٣"), "");  // Arabic-Indic digits are not amount digits
}

TEST(IsAmountValid, OneSeparatorMatchingTheRegionalOne) {
  EXPECT_TRUE(IsAmountValid(".", '.'));
  EXPECT_TRUE(IsAmountValid("5.", '.'));
  EXPECT_TRUE(IsAmountValid(",5", ','));
  EXPECT_TRUE(IsAmountValid(" 12 ", ','));
  EXPECT_FALSE(IsAmountValid("", ','));
  EXPECT_FALSE(IsAmountValid("1,5", '.'));
  EXPECT_FALSE(IsAmountValid("1,,5", ','));
  EXPECT_FALSE(IsAmountValid("1e5", '.'));
  EXPECT_FALSE(IsAmountValid("-5", '.'));
}

TEST(IsAmountInRange, FifteenWholeDigitsLeadingZerosAside) {
  EXPECT_TRUE(IsAmountInRange("999999999999999,99"));
  EXPECT_FALSE(IsAmountInRange("1000000000000000"));
  EXPECT_TRUE(IsAmountInRange("0000000000000000000005"));
  EXPECT_TRUE(IsAmountInRange(" 000 "));
  EXPECT_TRUE(IsAmountInRange(",12345678901234567"));
}

TEST(ProcessEntry, CapitalComesAfterTheMinus) {
  const SpellOptions capital{Currency::kPln, Format::kWords, true};
  EXPECT_EQ(ProcessEntry("-5", ',', capital).line, "- Pięć złotych i zero groszy");
  EXPECT_EQ(ProcessEntry("1", ',', SpellOptions{Currency::kEur, Format::kWords, true}).line,
            "Jedno euro i zero centów");
  ConversionResult strict;
  static_cast<void>(ProcessStrictEntryInto(" -2,5 ", capital, strict));
  EXPECT_EQ(strict.line, "- Dwa złote i pięćdziesiąt groszy");
}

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
  const StrictAmount amount = ProcessStrictEntryInto(c.raw, SpellOptions{}, result);
  if (result.valid) {
    EXPECT_EQ(result.line, c.answer);
    EXPECT_EQ(RefusalReason(amount), "");
  } else {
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
INSTANTIATE_TEST_SUITE_P(Accepted, StrictTable, testing::ValuesIn(kStrictAccepted));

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
INSTANTIATE_TEST_SUITE_P(Refused, StrictTable, testing::ValuesIn(kStrictRefused));

// Groups of three after the first group of one to three, each after a single blank.
TEST(StrictGrouping, RefusesBlanksOutOfPlace) {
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
  std::mt19937 gen(20261215);
  const std::string alphabet = "0123456789.,- \t\xA0\xC5\xBC\xF0\x9F\x98\x80x";
  for (int i = 0; i < 20000; ++i) {
    std::string raw;
    const int length = static_cast<int>(gen() % 24);
    for (int j = 0; j < length; ++j) {
      raw += (gen() % 4 == 0) ? static_cast<char>(gen() % 256) : alphabet[gen() % alphabet.size()];
    }
    for (const char separator : {',', '.'}) {
      ConversionResult r;
      ASSERT_NO_THROW(r = ProcessEntry(raw, separator)) << raw;
      EXPECT_EQ(r.valid, r.line != kPrompt) << raw;
      if (IsValidUtf8(raw)) {
        EXPECT_TRUE(IsValidUtf8(r.normalized)) << raw;
      }
      if (r.valid) {
        EXPECT_EQ(r.line.find_first_of("0123456789.,"), std::string::npos) << raw;
      }
    }
  }
}

}  // namespace
}  // namespace kwotomat
