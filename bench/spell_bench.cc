// Throughput of the entry pipeline and the speller on a fixed set of amounts, against
// ICU's Polish spell-out of the same amounts as the peer. Ends with our ratio to ICU.
#include <benchmark/benchmark.h>
#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/rbnf.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/amounts.h"
#include "bench/rate_reporter.h"
#include "entry/entry.h"
#include "kwotomat/options.h"
#include "spell/reference_speller.h"
#include "spell/words.h"

namespace kwotomat::bench {
namespace {

constexpr std::size_t kAmountCount = 1'000'000;
constexpr char kSeparator = ',';
// What ProcessEntry must reach as a multiple of ICU's items per second.
constexpr double kGoalRatio = 50;
// What ProcessEntry should reach in złoty.
constexpr double kAimRatio = 75;

struct AmountSet {
  std::vector<Amount> values;
  std::vector<std::string> texts;
};

const AmountSet& Amounts() {
  static const AmountSet set = [] {
    AmountSet s;
    AmountSource source;
    s.values.reserve(kAmountCount);
    s.texts.reserve(kAmountCount);
    for (std::size_t i = 0; i < kAmountCount; ++i) {
      s.values.push_back(source.Next());
      std::string text;
      AppendAmountText(s.values.back(), text);
      s.texts.push_back(std::move(text));
    }
    return s;
  }();
  return set;
}

// Each iteration covers the whole set, so every speller sees exactly the same amounts.
void Count(benchmark::State& state, std::size_t output_bytes) {
  const auto iterations = static_cast<std::int64_t>(state.iterations());
  state.SetItemsProcessed(iterations * static_cast<std::int64_t>(kAmountCount));
  state.SetBytesProcessed(static_cast<std::int64_t>(output_bytes));
}

void BM_ProcessEntry(benchmark::State& state) {
  const AmountSet& set = Amounts();
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& text : set.texts) {
      const ConversionResult result = ProcessEntry(text, kSeparator);
      benchmark::DoNotOptimize(result);
      bytes += result.line.size();
    }
  }
  Count(state, bytes);
}
BENCHMARK(BM_ProcessEntry)->Name("ProcessEntry")->Unit(benchmark::kMillisecond);

// The same with one result kept across entries, as slownie converts.
void BM_ProcessEntryInto(benchmark::State& state) {
  const AmountSet& set = Amounts();
  ConversionResult result;
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& text : set.texts) {
      ProcessEntryInto(text, kSeparator, result);
      benchmark::DoNotOptimize(result);
      bytes += result.line.size();
    }
  }
  Count(state, bytes);
}
BENCHMARK(BM_ProcessEntryInto)->Name("ProcessEntryInto")->Unit(benchmark::kMillisecond);

void BM_SpellAmount(benchmark::State& state) {
  const AmountSet& set = Amounts();
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& text : set.texts) {
      const std::string line = SpellAmount(text);
      benchmark::DoNotOptimize(line);
      bytes += line.size();
    }
  }
  Count(state, bytes);
}
BENCHMARK(BM_SpellAmount)->Name("SpellAmount")->Unit(benchmark::kMillisecond);

void BM_AppendAmount(benchmark::State& state) {
  const AmountSet& set = Amounts();
  std::string line;
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& text : set.texts) {
      line.clear();
      AppendAmount(text, line);
      benchmark::DoNotOptimize(line);
      bytes += line.size();
    }
  }
  Count(state, bytes);
}
BENCHMARK(BM_AppendAmount)->Name("AppendAmount")->Unit(benchmark::kMillisecond);

// ICU's rule-based spell-out for the numbers, and the currency words in the forms ICU's
// plural rules choose. Buffers are reused, so that ICU pays for no more than the spelling.
class IcuSpeller {
 public:
  explicit IcuSpeller(const SpellOptions& options = {}) : format_kind_(options.format) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale polish("pl");
    format_ = std::make_unique<icu::RuleBasedNumberFormat>(icu::URBNF_SPELLOUT, polish, status);
    rules_.reset(icu::PluralRules::forLocale(polish, status));
    if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
    // The words come from our table, trailing blanks aside; ICU's "other" (fractions)
    // never occurs for whole numbers, so it takes the many form.
    const CurrencyWords& words = WordsOf(options.currency);
    for (std::size_t form = 0; form < 4; ++form) {
      const std::size_t ours = std::min<std::size_t>(form, 2);
      units_[form] = Utf16(options.format == Format::kAbbr ? words.abbreviation : words.unit[ours]);
      subunits_[form] = Utf16(words.subunit[ours]);
    }
  }

  void Append(const Amount& amount, std::string& out) {
    text_.remove();
    format_->format(static_cast<std::int64_t>(amount.whole), text_);
    text_ += u' ';
    text_ += units_[Form(amount.whole)];
    if (format_kind_ == Format::kWords) {
      text_ += u"i ";
      format_->format(static_cast<std::int64_t>(amount.grosze), text_);
      text_ += u' ';
      text_ += subunits_[Form(amount.grosze)];
    } else {
      text_ += static_cast<char16_t>(u'0' + amount.grosze / 10);
      text_ += static_cast<char16_t>(u'0' + amount.grosze % 10);
      text_ += u"/100";
    }
    text_.toUTF8String(out);
  }

 private:
  [[nodiscard]] static icu::UnicodeString Utf16(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
  }

  // Indexes the word tables by the plural keyword: one, few, many, other.
  [[nodiscard]] std::size_t Form(std::uint64_t n) const {
    // Exact: every value here is far below 2^53.
    const icu::UnicodeString keyword = rules_->select(static_cast<double>(n));
    if (keyword == u"one") return 0;
    if (keyword == u"few") return 1;
    if (keyword == u"many") return 2;
    return 3;
  }

  Format format_kind_;
  std::array<icu::UnicodeString, 4> units_;
  std::array<icu::UnicodeString, 4> subunits_;
  std::unique_ptr<icu::RuleBasedNumberFormat> format_;
  std::unique_ptr<icu::PluralRules> rules_;
  icu::UnicodeString text_;
};

void BM_IcuSpellOut(benchmark::State& state) {
  const AmountSet& set = Amounts();
  IcuSpeller icu;
  std::string line;
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const Amount& amount : set.values) {
      line.clear();
      icu.Append(amount, line);
      benchmark::DoNotOptimize(line);
      bytes += line.size();
    }
  }
  Count(state, bytes);
}
BENCHMARK(BM_IcuSpellOut)->Name("IcuSpellOut")->Unit(benchmark::kMillisecond);

// Each currency and format, ours and ICU's, on the first kOptionAmounts amounts: enough to
// time, and few enough that ICU's share of the run stays a few seconds per pair.
constexpr std::size_t kOptionAmounts = 200'000;

[[nodiscard]] std::string OptionName(const SpellOptions& options) {
  static constexpr std::array<const char*, 3> kFormats = {"words", "fraction", "abbr"};
  return std::string(CurrencyCode(options.currency)) + "/" +
         kFormats[static_cast<std::size_t>(options.format)];
}

void CountSome(benchmark::State& state, std::size_t output_bytes) {
  const auto iterations = static_cast<std::int64_t>(state.iterations());
  state.SetItemsProcessed(iterations * static_cast<std::int64_t>(kOptionAmounts));
  state.SetBytesProcessed(static_cast<std::int64_t>(output_bytes));
}

void BM_OursIn(benchmark::State& state, SpellOptions options) {
  const AmountSet& set = Amounts();
  ConversionResult result;
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < kOptionAmounts; ++i) {
      ProcessEntryInto(set.texts[i], kSeparator, options, result);
      benchmark::DoNotOptimize(result);
      bytes += result.line.size();
    }
  }
  CountSome(state, bytes);
}

void BM_IcuIn(benchmark::State& state, SpellOptions options) {
  const AmountSet& set = Amounts();
  IcuSpeller icu(options);
  std::string line;
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < kOptionAmounts; ++i) {
      line.clear();
      icu.Append(set.values[i], line);
      benchmark::DoNotOptimize(line);
      bytes += line.size();
    }
  }
  CountSome(state, bytes);
}

[[nodiscard]] std::vector<SpellOptions> EveryCurrencyAndFormat() {
  std::vector<SpellOptions> all;
  for (const CurrencyWords& row : Currencies) {
    for (const Format format : {Format::kWords, Format::kFraction, Format::kAbbr}) {
      all.push_back(SpellOptions{row.currency, format, false});
    }
  }
  return all;
}

// Ours and ICU's for each currency and format, one after the other, so that both see the
// same load of a shared machine.
void RegisterCurrencyBenchmarks() {
  for (const SpellOptions& options : EveryCurrencyAndFormat()) {
    benchmark::RegisterBenchmark(("Ours/" + OptionName(options)).c_str(), BM_OursIn, options)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Icu/" + OptionName(options)).c_str(), BM_IcuIn, options)
        ->Unit(benchmark::kMillisecond);
  }
}

// The report, and the ratios against ICU at its end.
class RatioReporter : public RateReporter {
 public:
  void PrintRatios() const {
    const auto icu = rates().find("IcuSpellOut");
    if (icu == rates().end() || icu->second <= 0) return;
    std::printf("\nICU: %.0f items/s\n", icu->second);
    for (const char* name : {"ProcessEntry", "ProcessEntryInto", "SpellAmount", "AppendAmount"}) {
      const auto ours = rates().find(name);
      if (ours == rates().end()) continue;
      std::printf("%s: %.0f items/s, %.1f times ICU\n", name, ours->second,
                  ours->second / icu->second);
    }
    std::printf("goal: ProcessEntry at least %.0f times ICU (aim: %.0f)\n", kGoalRatio, kAimRatio);
    std::printf("\neach currency and format, ProcessEntryInto against ICU:\n");
    double lowest = 0;
    for (const SpellOptions& options : EveryCurrencyAndFormat()) {
      const std::string name = OptionName(options);
      const auto ours = rates().find("Ours/" + name);
      const auto theirs = rates().find("Icu/" + name);
      if (ours == rates().end() || theirs == rates().end() || theirs->second <= 0) continue;
      const double ratio = ours->second / theirs->second;
      lowest = lowest == 0 ? ratio : std::min(lowest, ratio);
      std::printf("  %-13s %6.2f M/s, ICU %5.3f M/s: %5.1f times\n", name.c_str(),
                  ours->second / 1e6, theirs->second / 1e6, ratio);
    }
    if (lowest > 0) {
      std::printf("lowest: %.1f times ICU (goal: at least %.0f)\n", lowest, kGoalRatio);
    }
  }
};

}  // namespace
}  // namespace kwotomat::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  kwotomat::bench::RegisterCurrencyBenchmarks();
  kwotomat::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
