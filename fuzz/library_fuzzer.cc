// Fuzz target for the C interface as a binding calls it: any currency, format and flag
// numbers, any buffer size, any amount bytes. Every call returns a known code; the text it
// writes always ends in a NUL inside the buffer, is well-formed UTF-8 and is exactly what
// the C++ interface answers; a buffer too small says how much is needed and holds "".
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "kwotomat/kwotomat.h"
#include "kwotomat/kwotomat_c.h"
#include "text/text.h"

namespace {

// Reads the next `n` bytes as a little-endian integer, or what is left of them.
std::uint32_t Take(std::string_view& input, std::size_t n) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < n && !input.empty(); ++i) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(input[0])) << (8 * i);
    input.remove_prefix(1);
  }
  return value;
}

// A number near the enumeration's range most of the time, any int now and then.
int EnumNumber(std::uint32_t raw) {
  if ((raw & 0x80U) != 0) return static_cast<int>(raw);
  return static_cast<int>(raw & 0x0FU) - 4;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using kwotomat::fuzz::Check;
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  std::string_view input = all;
  const int currency = EnumNumber(Take(input, 4));
  const int format = EnumNumber(Take(input, 4));
  const unsigned flags = Take(input, 1) & 0x03U;
  const std::size_t out_size = Take(input, 2) % 600;
  const bool spell = (Take(input, 1) & 1U) != 0;

  std::vector<char> out(out_size + 1, '\x7f');  // one guard byte past the buffer
  std::size_t length = 0;
  int code = 0;
  kwotomat::Conversion expected;
  const kwotomat::SpellOptions options{static_cast<kwotomat::Currency>(currency),
                                       static_cast<kwotomat::Format>(format),
                                       (flags & KWOTOMAT_CAPITAL) != 0};
  if (spell) {
    const std::uint32_t whole_low = Take(input, 4);
    const std::uint64_t whole = (static_cast<std::uint64_t>(Take(input, 4)) << 32) | whole_low;
    const unsigned subunits = Take(input, 1);
    const bool negative = (Take(input, 1) & 1U) != 0;
    code = kwotomat_spell(negative ? 1 : 0, whole, subunits, currency, format, flags,
                          out_size == 0 ? nullptr : out.data(), out_size, &length);
    expected = kwotomat::Spell(kwotomat::Amount{negative, whole, subunits}, options);
  } else {
    code = kwotomat_convert(input.data(), input.size(), currency, format, flags,
                            out_size == 0 ? nullptr : out.data(), out_size, &length);
    expected = kwotomat::Convert(input, options);
  }

  Check(out[out_size] == '\x7f', "a write past the buffer", all);
  if ((flags & ~static_cast<unsigned>(KWOTOMAT_CAPITAL)) != 0) {
    Check(code == KWOTOMAT_E_INVALID_ARGUMENT, "unknown flags accepted", all);
    return 0;
  }
  const std::string& text = expected.ok ? expected.words : expected.reason;
  Check(length == text.size(), "the length is not the text's", all);
  if (text.size() >= out_size) {
    Check(code == KWOTOMAT_E_BUFFER_TOO_SMALL, "a text that did not fit, not reported", all);
    Check(out_size == 0 || out[0] == '\0', "a cut text left in the buffer", all);
    return 0;
  }
  Check(code == static_cast<int>(expected.error), "the C code is not the C++ one", all);
  Check(std::strcmp(kwotomat_error_name(code), "unknown") != 0, "a code without a name", all);
  Check(std::string_view(out.data()) == text, "the C text is not the C++ one", all);
  Check(kwotomat::IsValidUtf8(text), "the text is not well-formed UTF-8", all);
  return 0;
}
