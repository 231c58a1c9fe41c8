// The ready-phrase paths against the straightforward ones they stand in for: AppendPhrase,
// SpellAmount and AppendAmount against SpellParts, which spells group by group through
// SpellGroup; ProcessEntry against the chain of entry functions it reads in one pass.
#include "spell/phrases.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "entry/entry.h"
#include "entry/reference.h"
#include "spell/grammar.h"
#include "spell/reference.h"
#include "spell/words.h"

namespace kwotomat {
namespace {

constexpr std::uint64_t kThousand = 1000;

[[nodiscard]] std::string TwoDigits(unsigned value) {
  return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

[[nodiscard]] std::string Reference(std::uint64_t whole, unsigned grosze) {
  return SpellParts(std::to_string(whole), TwoDigits(grosze));
}

[[nodiscard]] std::string Phrase(std::uint64_t whole, unsigned grosze) {
  std::string out;
  AppendPhrase(whole, grosze, out);
  return out;
}

// Every group value at every scale, alone and followed by units groups at the grammatical
// boundaries; above all 000 and 001, which after a higher group read "złotych " and
// "jeden złotych " rather than what the group alone would give.
TEST(ReadyPhrases, EveryGroupAtEveryScale) {
  constexpr std::array<std::uint64_t, 9> kUnitsAfter = {0, 1, 2, 5, 11, 12, 21, 22, 101};
  std::uint64_t scale_value = 1;
  for (int scale = 1; scale <= kScales; ++scale, scale_value *= kThousand) {
    for (std::uint64_t group = 0; group < kThousand; ++group) {
      for (const std::uint64_t units : kUnitsAfter) {
        if (scale == 1 && units != 0) continue;
        const std::uint64_t whole = group * scale_value + units;
        ASSERT_EQ(Phrase(whole, 0), Reference(whole, 0)) << "whole " << whole;
      }
    }
  }
}

// The units group has pieces of its own after a higher group; each of them, after a
// thousand and after a billion.
TEST(ReadyPhrases, EveryUnitsGroupAfterAHigherGroup) {
  for (const std::uint64_t higher : {kThousand, kWholeLimit / kThousand}) {
    for (std::uint64_t units = 0; units < kThousand; ++units) {
      ASSERT_EQ(Phrase(higher + units, 0), Reference(higher + units, 0))
          << "whole " << higher + units;
    }
  }
}

TEST(ReadyPhrases, EveryGroszeValue) {
  constexpr std::array<std::uint64_t, 5> kWholes = {0, 1, 22, 1000, kWholeLimit - 1};
  for (unsigned grosze = 0; grosze < 100; ++grosze) {
    for (const std::uint64_t whole : kWholes) {
      ASSERT_EQ(Phrase(whole, grosze), Reference(whole, grosze))
          << "whole " << whole << ", grosze " << grosze;
    }
  }
}

TEST(ReadyPhrases, ValuesPastTheirRangeReadAsZero) {
  EXPECT_EQ(Phrase(kWholeLimit, 5), SpellParts("1000000000000000", "05"));
  EXPECT_EQ(Phrase(7, 100), Reference(7, 0));
}

TEST(ReadyPhrases, AppendsAfterWhatTheBufferHolds) {
  std::string out = "Słownie: ";
  AppendPhrase(2, 1, out);
  EXPECT_EQ(out, "Słownie: dwa złote i jeden grosz");
  out = "Słownie: ";
  AppendAmount("1000,5", out);
  EXPECT_EQ(out, "Słownie: jeden tysiąc złotych i pięćdziesiąt groszy");
}

// Random amounts of every length, past 15 digits too, written in the ways an amount text
// comes: either separator, none to three fraction digits, zeros in front, blanks around.
TEST(ReadyPhrases, RandomAmountTextsMatchSpellParts) {
  std::mt19937_64 gen(20261216);
  std::string reused;
  for (int i = 0; i < 100'000; ++i) {
    std::string whole;
    if (gen() % 8 == 0) whole.assign(gen() % 20, '0');
    for (auto digits = gen() % 18; digits > 0; --digits) {
      whole += static_cast<char>('0' + gen() % 10);
    }
    std::string text = whole;
    // The grosze text SpellParts takes: the "-1" marker without a separator, else the
    // first two fraction digits, a single one counting tens.
    std::string grosze = "-1";
    if (const auto fraction_digits = gen() % 5; fraction_digits > 0) {
      text += gen() % 2 == 0 ? ',' : '.';
      std::string fraction;
      for (auto d = fraction_digits - 1; d > 0; --d) {
        fraction += static_cast<char>('0' + gen() % 10);
      }
      text += fraction;
      grosze = fraction.substr(0, 2);
      if (grosze.size() == 1) grosze += '0';
    }
    if (gen() % 8 == 0) text = " \t" + text + " \r\n";

    const std::string expected = SpellParts(whole, grosze);
    ASSERT_EQ(SpellAmount(text), expected) << "\"" << text << "\"";
    reused.clear();
    AppendAmount(text, reused);
    ASSERT_EQ(reused, expected) << "\"" << text << "\"";
  }
}

// The functions ProcessEntry reads in one pass, chained one after another.
[[nodiscard]] ConversionResult Chained(std::string_view raw, char separator) {
  ConversionResult result;
  result.normalized = NormalizeEntry(raw);
  const std::string filtered = KeepAmountChars(result.normalized);
  result.valid = IsAmountValid(filtered, separator) && IsAmountInRange(filtered);
  if (!result.valid) {
    result.line = kEntryPrompt;
  } else {
    if (result.normalized.front() == '-') result.line = kMinusMark;
    result.line += SpellAmount(filtered);
  }
  return result;
}

// Entries near amounts and far from them, through a fresh result and through one result
// reused from entry to entry, as slownie keeps it.
TEST(EntryInOnePass, MatchesTheChainedFunctions) {
  const std::array<std::string_view, 18> kPieces = {
      "0", "1", "2",  "5", "7", "9",    ".", ",",         "-",
      "+", " ", "\t", "ż", "😀", "\xA0", "x", "000000000", "123456789"};
  std::mt19937 gen(20261217);
  ConversionResult reused;
  for (int i = 0; i < 50'000; ++i) {
    std::string raw;
    for (auto pieces = gen() % 12; pieces > 0; --pieces) raw += kPieces[gen() % kPieces.size()];
    for (const char separator : {',', '.'}) {
      const ConversionResult expected = Chained(raw, separator);
      const ConversionResult fresh = ProcessEntry(raw, separator);
      ProcessEntryInto(raw, separator, reused);
      for (const ConversionResult* r : std::array<const ConversionResult*, 2>{&fresh, &reused}) {
        ASSERT_EQ(r->normalized, expected.normalized) << "\"" << raw << "\" " << separator;
        ASSERT_EQ(r->valid, expected.valid) << "\"" << raw << "\" " << separator;
        ASSERT_EQ(r->line, expected.line) << "\"" << raw << "\" " << separator;
      }
    }
  }
}

}  // namespace
}  // namespace kwotomat
