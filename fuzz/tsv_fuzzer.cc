// Fuzz target for the field escaping of `slownie --tsv`: any bytes escape to a field free
// of control bytes and tabs, which unescapes to the same bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/tsv.h"
#include "fuzz/check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using kwotomat::fuzz::Check;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const std::string field = kwotomat::cli::EscapeField(text);
  for (const char c : field) {
    const auto byte = static_cast<unsigned char>(c);
    Check(byte >= 32 && byte != 127, "escaped field holds a control byte or a tab", text);
  }
  Check(kwotomat::cli::UnescapeField(field) == std::optional<std::string>(text),
        "unescaping the escaped field does not give the bytes back", text);

  // The raw bytes as a field someone else wrote: whatever it yields must survive another
  // round, and reading it must stay in bounds.
  if (const std::optional<std::string> read = kwotomat::cli::UnescapeField(text)) {
    Check(kwotomat::cli::UnescapeField(kwotomat::cli::EscapeField(*read)) == read,
          "a field read from raw bytes does not survive escaping", text);
  }
  return 0;
}
