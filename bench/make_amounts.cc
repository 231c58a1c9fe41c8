// make_amounts COUNT: writes the first COUNT amounts of the benchmark set, one a line, to
// standard output, as input for timing slownie end to end.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/amounts.h"

int main(int argc, char** argv) {
  char* end = nullptr;
  const unsigned long long count = argc == 2 ? std::strtoull(argv[1], &end, 10) : 0;
  if (argc != 2 || end == argv[1] || *end != '\0') {
    std::fputs("usage: make_amounts COUNT\n", stderr);
    return 2;
  }
  kwotomat::bench::AmountSource source;
  std::string chunk;
  constexpr std::size_t kChunkBytes = 1 << 20;
  for (unsigned long long i = 0; i < count; ++i) {
    kwotomat::bench::AppendAmountText(source.Next(), chunk);
    chunk += '\n';
    if (chunk.size() >= kChunkBytes || i + 1 == count) {
      if (std::fwrite(chunk.data(), 1, chunk.size(), stdout) != chunk.size()) {
        std::perror("make_amounts");
        return 2;
      }
      chunk.clear();
    }
  }
  if (std::fflush(stdout) != 0) {
    std::perror("make_amounts");
    return 2;
  }
  return 0;
}
