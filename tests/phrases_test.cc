// The ready-phrase paths against the straightforward ones they stand in for: AppendPhrase,
// SpellAmount and AppendAmount against SpellParts, which spells group by group through
// SpellGroup; ProcessEntry against the chain of entry functions it reads in one pass.
#include "spell/phrases.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "entry/entry.h"
#include "entry/reference_entry.h"
#include "spell/grammar.h"
#include "spell/reference_speller.h"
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

// Every currency, format and letter case: the options the ready phrases are tried under.
[[nodiscard]] std::vector<SpellOptions> EveryOption() {
  std::vector<SpellOptions> all;
  for (const CurrencyWords& row : Currencies) {
    for (const Format format : {Format::kWords, Format::kFraction, Format::kAbbr}) {
      for (const bool capital : {false, true}) {
        all.push_back(SpellOptions{row.currency, format, capital});
      }
    }
  }
  return all;
}

[[nodiscard]] std::string Describe(const SpellOptions& options) {
  return std::string(CurrencyCode(options.currency)) + " format " +
         std::to_string(static_cast<int>(options.format)) + (options.capital ? " capital" : "");
}

[[nodiscard]] std::string Phrase(std::uint64_t whole, unsigned subunits,
                                 const SpellOptions& options) {
  std::string out;
  AppendPhrase(whole, subunits, options, out);
  return out;
}

// The default options are today's phrase, złoty and grosze in words.
TEST(ReadyPhrasesInCurrencies, DefaultOptionsAreZlotyInWords) {
  for (const std::uint64_t whole : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{1001},
                                    std::uint64_t{22'000'002}, kWholeLimit - 1}) {
    for (const unsigned grosze : {0U, 1U, 12U, 22U}) {
      ASSERT_EQ(Phrase(whole, grosze, SpellOptions{}), Reference(whole, grosze))
          << "whole " << whole << ", grosze " << grosze;
      ASSERT_EQ(SpellPartsIn(std::to_string(whole), grosze, SpellOptions{}),
                Reference(whole, grosze))
          << "whole " << whole << ", grosze " << grosze;
    }
  }
}

// Every group value at every scale, followed by units groups at the boundaries of the
// forms and of the gender's two changes, with subunits that take each form.
TEST(ReadyPhrasesInCurrencies, EveryGroupAtEveryScale) {
  constexpr std::array<std::uint64_t, 8> kUnitsAfter = {0, 1, 2, 5, 12, 21, 22, 102};
  constexpr std::array<unsigned, 4> kSubunits = {0, 1, 2, 12};
  for (const SpellOptions& options : EveryOption()) {
    std::uint64_t scale_value = 1;
    for (int scale = 1; scale <= kScales; ++scale, scale_value *= kThousand) {
      for (std::uint64_t group = 0; group < kThousand; ++group) {
        for (std::size_t u = 0; u < kUnitsAfter.size(); ++u) {
          if (scale == 1 && u > 0) break;
          const std::uint64_t whole = group * scale_value + kUnitsAfter[u];
          const unsigned subunits = kSubunits[(group + u) % kSubunits.size()];
          ASSERT_EQ(Phrase(whole, subunits, options),
                    SpellPartsIn(std::to_string(whole), subunits, options))
              << Describe(options) << ", whole " << whole << ", subunits " << subunits;
        }
      }
    }
  }
}

TEST(ReadyPhrasesInCurrencies, EveryUnitsGroupAfterAHigherGroupAndEverySubunitValue) {
  for (const SpellOptions& options : EveryOption()) {
    for (const std::uint64_t higher : {kThousand, kWholeLimit / kThousand}) {
      for (std::uint64_t units = 0; units < kThousand; ++units) {
        ASSERT_EQ(Phrase(higher + units, 0, options),
                  SpellPartsIn(std::to_string(higher + units), 0, options))
            << Describe(options) << ", whole " << higher + units;
      }
    }
    for (unsigned subunits = 0; subunits < 100; ++subunits) {
      for (const std::uint64_t whole : {std::uint64_t{0}, std::uint64_t{1}, kWholeLimit - 1}) {
        ASSERT_EQ(Phrase(whole, subunits, options),
                  SpellPartsIn(std::to_string(whole), subunits, options))
            << Describe(options) << ", whole " << whole << ", subunits " << subunits;
      }
    }
  }
}

TEST(ReadyPhrasesInCurrencies, ValuesPastTheirRangeReadAsZero) {
  for (const SpellOptions& options : EveryOption()) {
    EXPECT_EQ(Phrase(kWholeLimit, 100, options), SpellPartsIn("0", 0, options))
        << Describe(options);
  }
}

// The functions ProcessEntry reads in one pass, chained one after another.
[[nodiscard]] ConversionResult Chained(std::string_view raw, char separator,
                                       const SpellOptions& options = {}) {
  ConversionResult result;
  result.normalized = NormalizeEntry(raw);
  const std::string filtered = KeepAmountChars(result.normalized);
  result.valid = IsAmountValid(filtered, separator) && IsAmountInRange(filtered);
  if (!result.valid) {
    result.line = kEntryPrompt;
  } else {
    if (result.normalized.front() == '-') result.line = kMinusMark;
    const std::string dotted = CommaToDot(filtered);
    const std::size_t separator_at = dotted.find('.');
    const std::string whole = dotted.substr(0, separator_at);
    const std::string fraction =
        separator_at == std::string::npos ? "" : dotted.substr(separator_at + 1, 2);
    const auto subunits = static_cast<unsigned>(fraction.size() == 1 ? 10 * std::stoi(fraction)
                                                : fraction.empty()   ? 0
                                                                     : std::stoi(fraction));
    result.line += SpellPartsIn(whole, subunits, options);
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
  const std::vector<SpellOptions> options = EveryOption();
  ConversionResult reused;
  for (int i = 0; i < 50'000; ++i) {
    std::string raw;
    for (auto pieces = gen() % 12; pieces > 0; --pieces) raw += kPieces[gen() % kPieces.size()];
    // Half the entries under today's default, the rest under any options.
    const SpellOptions& chosen = i % 2 == 0 ? options[0] : options[gen() % options.size()];
    for (const char separator : {',', '.'}) {
      const ConversionResult expected = Chained(raw, separator, chosen);
      const ConversionResult fresh =
          i % 2 == 0 ? ProcessEntry(raw, separator) : ProcessEntry(raw, separator, chosen);
      if (i % 2 == 0) {
        ProcessEntryInto(raw, separator, reused);
      } else {
        ProcessEntryInto(raw, separator, chosen, reused);
      }
      for (const ConversionResult* r : std::array<const ConversionResult*, 2>{&fresh, &reused}) {
        ASSERT_EQ(r->normalized, expected.normalized) << "\"" << raw << "\" " << separator;
        ASSERT_EQ(r->valid, expected.valid) << "\"" << raw << "\" " << separator;
        ASSERT_EQ(r->line, expected.line) << "\"" << raw << "\" " << separator;
      }
    }
  }
}

// The strict reading against the strict rule's regular expression, on entries built from
// what the rule tells apart: digits, both separators, the three grouping blanks, other
// blanks and signs.
TEST(StrictEntryInOnePass, MatchesTheRegularExpression) {
  const std::array<std::string_view, 20> kPieces = {"0",
                                                    "1",
                                                    "5",
                                                    "9",
                                                    "12",
                                                    "345",
                                                    "999999",
                                                    ".",
                                                    ",",
                                                    "-",
                                                    "+",
                                                    " ",
                                                    "  ",
                                                    "\t",
                                                    "\xC2\xA0",
                                                    "\xE2\x80\xAF",
                                                    "e",
                                                    "ż",
                                                    std::string_view("\0", 1),
                                                    "\xE2\x80"};
  std::mt19937 gen(20261218);
  const std::vector<SpellOptions> options = EveryOption();
  ConversionResult reused;
  for (int i = 0; i < 100'000; ++i) {
    std::string raw;
    for (auto pieces = gen() % 10; pieces > 0; --pieces) {
      raw += kPieces[gen() % kPieces.size()];
    }
    const SpellOptions& chosen = options[gen() % options.size()];
    const std::optional<StrictParts> parts = MatchStrictAmount(raw);
    const bool in_range = parts && IsAmountInRange(parts->whole);
    const StrictAmount amount = ProcessStrictEntryInto(raw, chosen, reused);
    ASSERT_EQ(amount.refusal == Refusal::kNone, in_range) << "\"" << raw << "\"";
    ASSERT_EQ(reused.valid, in_range) << "\"" << raw << "\"";
    ASSERT_EQ(reused.normalized, NormalizeEntry(raw)) << "\"" << raw << "\"";
    if (!in_range) {
      ASSERT_EQ(reused.line, kEntryPrompt) << "\"" << raw << "\"";
      ASSERT_FALSE(RefusalReason(amount).empty()) << "\"" << raw << "\"";
      continue;
    }
    const std::string fraction = parts->fraction;
    const auto subunits = static_cast<unsigned>(fraction.empty()       ? 0
                                                : fraction.size() == 1 ? 10 * std::stoi(fraction)
                                                                       : std::stoi(fraction));
    const std::string expected = std::string(parts->negative && !parts->zero ? kMinusMark : "") +
                                 SpellPartsIn(parts->whole, subunits, chosen);
    ASSERT_EQ(reused.line, expected) << "\"" << raw << "\" " << Describe(chosen);
  }
}

}  // namespace
}  // namespace kwotomat
