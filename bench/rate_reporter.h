// The console report of a benchmark program, with each benchmark's items per second kept
// for the ratios the program prints at the end: the median when repetitions give one, else
// the single run.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace kwotomat::bench {

class RateReporter : public benchmark::ConsoleReporter {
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

 protected:
  // Items per second by benchmark name.
  [[nodiscard]] const std::map<std::string, double>& rates() const { return rates_; }

 private:
  std::map<std::string, double> rates_;
  std::set<std::string> medians_;
};

}  // namespace kwotomat::bench
