// The conversion behind the OK button: reshape the raw entry, keep what can belong to an
// amount, check it, and spell it or answer with the prompt.
//
// Nothing here reads the locale: the regional decimal separator comes from the caller.
#pragma once

#include <string>
#include <string_view>

namespace kwotomat {

// The answer to an entry that is not an amount in range.
inline constexpr std::string_view kEntryPrompt =
    "Proszę wprowadzić cyfrę z zakresu od 0 do 999999999999999,99 !!!";

struct ConversionResult {
  // The reshaped entry, to be written back into the amount field.
  std::string normalized;
  // True when the filtered entry reads as an amount in range.
  bool valid = false;
  // The spelled amount ("- " in front for a negative entry), or the entry prompt.
  std::string line;
};

// The whole pipeline. Never throws on any input, well-formed UTF-8 or not.
// `decimal_separator` is the user's regional separator, ',' or '.'.
[[nodiscard]] ConversionResult ProcessEntry(std::string_view raw, char decimal_separator);

// ProcessEntry into a result the caller keeps: the same three fields, overwritten, with
// their buffers reused, so that converting entry after entry allocates nothing once the
// buffers have grown. `raw` must not point into `out`.
void ProcessEntryInto(std::string_view raw, char decimal_separator, ConversionResult& out);

// Moves the decimal separator into shape and cuts the fraction to two characters (never
// rounds): ".567" -> "0.56", "12," -> "12", "12,345" -> "12,34". Works on characters,
// so a multi-byte character is kept whole or dropped whole.
[[nodiscard]] std::string NormalizeEntry(std::string_view text);

// Appends NormalizeEntry(text) to `out`.
void AppendNormalizedEntry(std::string_view text, std::string& out);

}  // namespace kwotomat
