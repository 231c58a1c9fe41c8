// make_check_lines COUNT: writes COUNT lines "amount<TAB>words" of the benchmark's amounts
// to standard output, as input for timing `slownie --check` end to end. Every hundredth
// line (the 100th, the 200th...) says one grosz more in words than in digits, so that a
// run can be held to report exactly those.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/amounts.h"
#include "spell/phrases.h"

int main(int argc, char** argv) {
  char* end = nullptr;
  const unsigned long long count = argc == 2 ? std::strtoull(argv[1], &end, 10) : 0;
  if (argc != 2 || end == argv[1] || *end != '\0') {
    std::fputs("usage: make_check_lines COUNT\n", stderr);
    return 2;
  }
  kwotomat::bench::AmountSource source;
  std::string chunk;
  constexpr std::size_t kChunkBytes = 1 << 20;
  for (unsigned long long i = 0; i < count; ++i) {
    const kwotomat::bench::Amount amount = source.Next();
    kwotomat::bench::AppendAmountText(amount, chunk);
    chunk += '\t';
    const bool planted = (i + 1) % 100 == 0;
    const auto grosze = static_cast<unsigned>((amount.grosze + (planted ? 1 : 0)) % 100);
    kwotomat::AppendPhrase(amount.whole, grosze, chunk);
    chunk += '\n';
    if (chunk.size() >= kChunkBytes || i + 1 == count) {
      if (std::fwrite(chunk.data(), 1, chunk.size(), stdout) != chunk.size()) {
        std::perror("make_check_lines");
        return 2;
      }
      chunk.clear();
    }
  }
  if (std::fflush(stdout) != 0) {
    std::perror("make_check_lines");
    return 2;
  }
  return 0;
}
