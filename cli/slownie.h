// The slownie command as a function of its arguments and three file descriptors, so that
// main stays a few lines and the behaviour can be run from tests.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace kwotomat::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitInvalidEntry = 1;
inline constexpr int kExitTrouble = 2;

// The longest line read from standard input (line ending aside); a longer one is answered
// as an entry that is not an amount, and its bytes are skipped.
inline constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

struct Streams {
  int in = 0;
  int out = 1;
  int err = 2;
};

// Runs slownie on the arguments after the program name. Entries are read by the strict
// rule (ReadStrictAmount), which takes both separators, unless --lenient asks for the
// window's reading; there `locale_separator` (',' or '.') applies unless -d gives one. Answers go
// to `streams.out`, which is closed at the end so that a failing close is noticed too; messages go
// to `streams.err`, naming an entry that is not an amount by its line number or by its place among
// the amount arguments (which is also its output line), and saying why under the strict rule
// or for a currency mark it could not take. The lenient reading, and the strict one under
// --detect-currency, take an entry's currency mark as the window does (FindCurrencyMark).
// Returns the exit status: kExitOk, kExitInvalidEntry when some entry is not an amount,
// kExitTrouble for a usage, read or write error. Never throws.
[[nodiscard]] int RunSlownie(std::span<const std::string_view> args, char locale_separator,
                             Streams streams);

}  // namespace kwotomat::cli
