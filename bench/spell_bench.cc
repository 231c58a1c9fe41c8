// Throughput of the entry pipeline and the speller on a fixed set of amounts, against
// ICU's Polish spell-out of the same amounts as the peer. Ends with our ratio to ICU.
#include <benchmark/benchmark.h>
#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/rbnf.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/amounts.h"
#include "entry/entry.h"
#include "spell/reference.h"

namespace kwotomat::bench {
namespace {

constexpr std::size_t kAmountCount = 1'000'000;
constexpr char kSeparator = ',';
// What ProcessEntry must reach as a multiple of ICU's items per second.
constexpr double kGoalRatio = 50;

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

// ICU's rule-based spell-out for both numbers, and the currency words in the forms ICU's
// plural rules choose. Buffers are reused, so ICU pays for no more than the spelling.
class IcuSpeller {
 public:
  IcuSpeller() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale polish("pl");
    format_ = std::make_unique<icu::RuleBasedNumberFormat>(icu::URBNF_SPELLOUT, polish, status);
    rules_.reset(icu::PluralRules::forLocale(polish, status));
    if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
  }

  void Append(const Amount& amount, std::string& out) {
    text_.remove();
    format_->format(static_cast<std::int64_t>(amount.whole), text_);
    text_ += u' ';
    text_ += kZloty[Form(amount.whole)];
    text_ += u" i ";
    format_->format(static_cast<std::int64_t>(amount.grosze), text_);
    text_ += u' ';
    text_ += kGrosz[Form(amount.grosze)];
    text_.toUTF8String(out);
  }

 private:
  // Indexes the word tables by the plural keyword: one, few, many, other.
  [[nodiscard]] std::size_t Form(std::uint64_t n) const {
    // Exact: every value here is far below 2^53.
    const icu::UnicodeString keyword = rules_->select(static_cast<double>(n));
    if (keyword == u"one") return 0;
    if (keyword == u"few") return 1;
    if (keyword == u"many") return 2;
    return 3;
  }

  static constexpr std::array<const char16_t*, 4> kZloty = {u"złoty", u"złote", u"złotych",
                                                            u"złotego"};
  static constexpr std::array<const char16_t*, 4> kGrosz = {u"grosz", u"grosze", u"groszy",
                                                            u"grosza"};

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

// The console report, with each benchmark's items per second kept for the final ratios:
// the median when repetitions give one, else the single run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& reports) override {
    for (const Run& run : reports) {
      const auto rate = run.counters.find("items_per_second");
      if (rate == run.counters.end()) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (median ||
          (run.run_type == Run::RT_Iteration && !medians_.count(run.run_name.function_name))) {
        rates_[run.run_name.function_name] = rate->second.value;
      }
      if (median) medians_.insert(run.run_name.function_name);
    }
    ConsoleReporter::ReportRuns(reports);
  }

  void PrintRatios() const {
    const auto icu = rates_.find("IcuSpellOut");
    if (icu == rates_.end() || icu->second <= 0) return;
    std::printf("\nICU: %.0f items/s\n", icu->second);
    for (const char* name : {"ProcessEntry", "ProcessEntryInto", "SpellAmount", "AppendAmount"}) {
      const auto ours = rates_.find(name);
      if (ours == rates_.end()) continue;
      std::printf("%s: %.0f items/s, %.1f times ICU\n", name, ours->second,
                  ours->second / icu->second);
    }
    std::printf("goal: ProcessEntry at least %.0f times ICU\n", kGoalRatio);
  }

 private:
  std::map<std::string, double> rates_;
  std::set<std::string> medians_;
};

}  // namespace
}  // namespace kwotomat::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  kwotomat::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
