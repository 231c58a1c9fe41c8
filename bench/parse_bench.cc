// Throughput of reading phrases in words back to amounts, on the phrases the speller writes
// for the benchmark's amounts, against ICU's Polish spell-out parse of the same numbers
// (without currency or grosze, which ICU cannot read). Ends with our ratio to ICU.
#include <benchmark/benchmark.h>
#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/parsepos.h>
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
#include "bench/rate_reporter.h"
#include "kwotomat/kwotomat.h"
#include "spell/phrases.h"
#include "spell/words.h"

namespace kwotomat::bench {
namespace {

constexpr std::size_t kPhraseCount = 200'000;
// ICU's parse is slow enough that a smaller share of the same numbers times it well.
constexpr std::size_t kIcuCount = 2'000;
// Phrases per second that Parse must reach.
constexpr double kGoalPerSecond = 5e6;

// The phrases of the first amounts in every currency and format, taken in turn.
const std::vector<std::string>& Phrases() {
  static const std::vector<std::string> phrases = [] {
    std::vector<std::string> all;
    AmountSource source;
    constexpr std::array kFormats = {Format::kWords, Format::kFraction, Format::kAbbr};
    for (std::size_t i = 0; i < kPhraseCount; ++i) {
      const Amount amount = source.Next();
      const SpellOptions options{Currencies[i % Currencies.size()].currency,
                                 kFormats[i / Currencies.size() % kFormats.size()], i % 2 == 0};
      std::string phrase;
      AppendPhrase(amount.whole, static_cast<unsigned>(amount.grosze), options, phrase);
      all.push_back(std::move(phrase));
    }
    return all;
  }();
  return phrases;
}

void Count(benchmark::State& state, std::size_t items) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(items));
}

void BM_Parse(benchmark::State& state) {
  const std::vector<std::string>& phrases = Phrases();
  for (auto _ : state) {
    for (const std::string& phrase : phrases) {
      const Parsed parsed = Parse(phrase);
      benchmark::DoNotOptimize(parsed);
      if (!parsed.ok) state.SkipWithError(parsed.reason.c_str());
    }
  }
  Count(state, phrases.size());
}
BENCHMARK(BM_Parse)->Name("Parse")->Unit(benchmark::kMillisecond);

// The words and the digits together, as an invoicing program checks a line.
void BM_Check(benchmark::State& state) {
  const std::vector<std::string>& phrases = Phrases();
  std::vector<std::string> digits;
  AmountSource source;
  for (std::size_t i = 0; i < phrases.size(); ++i) {
    std::string text;
    AppendAmountText(source.Next(), text);
    digits.push_back(std::move(text));
  }
  for (auto _ : state) {
    for (std::size_t i = 0; i < phrases.size(); ++i) {
      const CheckResult result = Check(digits[i], phrases[i]);
      benchmark::DoNotOptimize(result);
      if (!result.equal) state.SkipWithError("a phrase does not check against its digits");
    }
  }
  Count(state, phrases.size());
}
BENCHMARK(BM_Check)->Name("Check")->Unit(benchmark::kMillisecond);

// ICU's spell-out of the whole numbers, then their parse back, which is what is timed.
void BM_IcuParse(benchmark::State& state) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::RuleBasedNumberFormat format(icu::URBNF_SPELLOUT, icu::Locale("pl"), status);
  if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
  std::vector<icu::UnicodeString> texts;
  std::vector<std::int64_t> numbers;
  AmountSource source;
  for (std::size_t i = 0; i < kIcuCount; ++i) {
    numbers.push_back(static_cast<std::int64_t>(source.Next().whole));
    icu::UnicodeString text;
    format.format(numbers.back(), text);
    texts.push_back(text);
  }
  icu::Formattable result;
  for (auto _ : state) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      icu::ParsePosition position(0);
      format.parse(texts[i], result, position);
      benchmark::DoNotOptimize(result);
      UErrorCode get_status = U_ZERO_ERROR;
      if (result.getInt64(get_status) != numbers[i]) {
        state.SkipWithError("ICU does not read its own spell-out back");
      }
    }
  }
  Count(state, texts.size());
}
BENCHMARK(BM_IcuParse)->Name("IcuParse")->Unit(benchmark::kMillisecond);

// The report, and the ratios against ICU at its end.
class RatioReporter : public RateReporter {
 public:
  void PrintRatios() const {
    const auto icu = rates().find("IcuParse");
    for (const char* name : {"Parse", "Check"}) {
      const auto ours = rates().find(name);
      if (ours == rates().end()) continue;
      std::printf("\n%s: %.2f M phrases/s", name, ours->second / 1e6);
      if (icu != rates().end() && icu->second > 0) {
        std::printf(", %.0f times ICU's parse (%.3f M/s)", ours->second / icu->second,
                    icu->second / 1e6);
      }
    }
    std::printf("\ngoal: Parse at least %.0f M phrases/s\n", kGoalPerSecond / 1e6);
  }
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
