// Fuzz target for reading amounts in words: any bytes are read without a crash; whatever
// is read as an amount spells back to a phrase that reads as the same amount, and checks
// as equal against its own digits, and holds no control or invisible character outside its
// blanks; a refusal points inside the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "kwotomat/kwotomat.h"
#include "spell/phrases.h"
#include "text/blank.h"
#include "text/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using kwotomat::fuzz::Check;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  kwotomat::ParseOptions lenient_options;
  lenient_options.lenient = true;
  const kwotomat::Parsed lenient = kwotomat::Parse(text, lenient_options);
  const kwotomat::Parsed parsed = kwotomat::Parse(text);
  if (!parsed.ok) {
    Check(!parsed.reason.empty(), "a refusal without a reason", text);
    Check(parsed.offset <= text.size(), "a refusal points past the text", text);
    Check(parsed.warnings.empty(), "a refusal with warnings", text);
    return 0;
  }
  Check(parsed.warnings.empty(), "a strict reading with warnings", text);
  Check(lenient.ok && lenient.amount == parsed.amount && lenient.warnings.empty(),
        "the lenient reading differs from the strict one", text);
  Check(parsed.amount.subunits < 100, "subunits above 99", text);
  for (std::size_t pos = 0; pos < text.size();) {
    if (const std::size_t blank = kwotomat::WordBlankLength(text, pos); blank != 0) {
      pos += blank;
      continue;
    }
    Check(kwotomat::HiddenLength(text, pos) == 0, "a hidden character read as a blank", text);
    pos += kwotomat::CharLength(text, pos);
  }

  std::string phrase = parsed.amount.negative ? "- " : "";
  kwotomat::AppendPhrase(parsed.amount.whole, parsed.amount.subunits,
                         {parsed.currency, parsed.format, false}, phrase);
  const kwotomat::Parsed again = kwotomat::Parse(phrase);
  Check(again.ok && again.amount == parsed.amount && again.currency == parsed.currency,
        "the amount read does not spell back to itself", text);

  const kwotomat::CheckResult checked = kwotomat::Check(kwotomat::AmountText(parsed.amount), text);
  Check(checked.ok && checked.equal, "the words do not check equal to their own digits", text);
  return 0;
}
