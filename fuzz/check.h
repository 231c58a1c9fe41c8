// What the fuzz targets share: a failed property prints the input that broke it and
// aborts, so that libFuzzer records the input as a crash and stops.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/text.h"

namespace kwotomat::fuzz {

// Prints the input with every byte outside printable ASCII as \xHH, so that the report
// can be pasted into a test as it stands.
inline void PrintInput(std::string_view input) {
  std::string line = "input: \"";
  for (const char c : input) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127 && c != '"' && c != '\\') {
      line += c;
    } else {
      AppendHexEscape(byte, line);
    }
  }
  line += "\"\n";
  std::fputs(line.c_str(), stderr);
}

// Aborts with `what` and the input when `holds` is false. Not assert(): the targets are
// built with NDEBUG, and a property must be checked in every build.
inline void Check(bool holds, const char* what, std::string_view input) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", what);
  PrintInput(input);
  std::abort();
}

}  // namespace kwotomat::fuzz
