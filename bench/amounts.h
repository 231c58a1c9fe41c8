// The fixed amounts that the benchmarks and the end-to-end timing of slownie share: whole
// part uniform in 0 to 10^12, two decimals, "," as the separator.
#pragma once

#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace kwotomat::bench {

inline constexpr std::uint64_t kAmountSeed = 20261215;
inline constexpr std::uint64_t kMaxWhole = 1'000'000'000'000;

struct Amount {
  std::uint64_t whole = 0;
  std::uint64_t grosze = 0;
};

// The same sequence from the same seed on every platform: std::mt19937_64 is fully
// specified, while the standard distributions are not, so ranges are drawn by hand.
class AmountSource {
 public:
  explicit AmountSource(std::uint64_t seed = kAmountSeed) : engine_(seed) {}

  [[nodiscard]] Amount Next() {
    Amount amount;
    amount.whole = Below(kMaxWhole + 1);
    amount.grosze = Below(100);
    return amount;
  }

 private:
  // Uniform in [0, bound): draws past the last whole multiple of `bound` are redrawn, so
  // no value is favoured.
  [[nodiscard]] std::uint64_t Below(std::uint64_t bound) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t limit = kMax - (kMax % bound + 1) % bound;
    for (;;) {
      const std::uint64_t x = engine_();
      if (x <= limit) return x % bound;
    }
  }

  std::mt19937_64 engine_;
};

// Appends the amount as an entry: "1234567,05".
inline void AppendAmountText(const Amount& amount, std::string& out) {
  out += std::to_string(amount.whole);
  out += ',';
  out += static_cast<char>('0' + amount.grosze / 10);
  out += static_cast<char>('0' + amount.grosze % 10);
}

}  // namespace kwotomat::bench
