// What an amount is made of, stated once for the ready phrases, the step-by-step reference
// and the entry pipeline: how its whole part splits into groups and scales, how far it
// reaches, and how its fraction counts grosze.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kwotomat {

// 10 to the power `exponent`: the number of values that many digits can hold.
[[nodiscard]] constexpr std::uint64_t PowerOfTen(std::size_t exponent) {
  std::uint64_t value = 1;
  for (; exponent > 0; --exponent) value *= 10;
  return value;
}

// The whole part is read in groups of three digits, each counting one scale: złoty,
// thousands, millions, milliards and billions.
inline constexpr std::size_t kGroupDigits = 3;
inline constexpr int kScales = 5;

// An amount has at most this many whole digits, leading zeros aside: the scale words end
// at billions, so one group per scale.
inline constexpr std::size_t kWholeDigits = kGroupDigits * static_cast<std::size_t>(kScales);
// One past the largest whole part.
inline constexpr std::uint64_t kWholeLimit = PowerOfTen(kWholeDigits);

// The fraction is cut to this many characters, never rounded.
inline constexpr std::size_t kFractionChars = 2;

// The grosze that the first `digits` digits after the separator (at most kFractionChars),
// read as the number `value`, stand for.
[[nodiscard]] constexpr unsigned GroszeOf(unsigned value, std::size_t digits) {
  // A single digit after the separator counts tens of grosze: "1,5" is 1 złoty 50 groszy.
  return digits == 1 ? 10 * value : value;
}

// The characters an amount is written with: ASCII digits and either decimal separator.
[[nodiscard]] constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
[[nodiscard]] constexpr bool IsSeparator(char c) { return c == '.' || c == ','; }

}  // namespace kwotomat
