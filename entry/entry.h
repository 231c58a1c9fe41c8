// The conversion behind the OK button: reshape the raw entry, keep what can belong to an
// amount, check it, and spell it or answer with the prompt.
//
// Nothing here reads the locale: the regional decimal separator comes from the caller.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kwotomat/options.h"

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

// ProcessEntry and ProcessEntryInto spelling in the currency, format and letter case of
// `options`; with default options they are the two above.
[[nodiscard]] ConversionResult ProcessEntry(std::string_view raw, char decimal_separator,
                                            const SpellOptions& options);
void ProcessEntryInto(std::string_view raw, char decimal_separator, const SpellOptions& options,
                      ConversionResult& out);

// Why an entry is not an amount under the strict rule (ReadStrictAmount).
enum class Refusal {
  kNone,
  kNoDigit,             // nothing but blanks, signs or a separator
  kForbiddenCharacter,  // a character no amount holds: "1e3", "0x10", "12\0" "50"
  kMisplacedMinus,      // a "-" other than the first character
  kBadGrouping,         // blanks inside the whole part other than one before each three digits
  kSecondSeparator,     // "1,234.5"
  kNoFractionDigit,     // "12,"
  kTooManyFractionDigits,
  kTooLarge,  // more than 15 significant whole digits
};

struct StrictAmount {
  Refusal refusal = Refusal::kNone;
  // The offending character, for kForbiddenCharacter and kSecondSeparator; a view into
  // the text read.
  std::string_view character;
  bool negative = false;
  std::uint64_t whole = 0;
  unsigned subunits = 0;
};

// The strict reading of an amount, the one slownie uses unless told to be lenient. After
// trimming blanks (code points up to 32, U+00A0 and U+202F) an amount is an optional "-",
// whole digits, optionally grouped in threes by single blanks (space, U+00A0, U+202F),
// then optionally one "," or "." and one or two digits (one digit counts tens); at least
// one digit in all, at most 15 significant whole digits. Either separator is the decimal
// one, since grouping never uses them. Never throws.
[[nodiscard]] StrictAmount ReadStrictAmount(std::string_view text);

// Why the amount was refused, in Polish ("więcej niż dwie cyfry po przecinku"); control
// bytes and malformed UTF-8 of an offending character are written \xHH. Empty for kNone.
[[nodiscard]] std::string RefusalReason(const StrictAmount& amount);

// ProcessEntryInto under the strict rule: `normalized` is reshaped as ProcessEntry does,
// `valid` is the strict verdict, and `line` the phrase or the entry prompt. Returns the
// reading, so that a caller can say why an entry was refused.
StrictAmount ProcessStrictEntryInto(std::string_view raw, const SpellOptions& options,
                                    ConversionResult& out);

// Moves the decimal separator into shape and cuts the fraction to two characters (never
// rounds): ".567" -> "0.56", "12," -> "12", "12,345" -> "12,34". Works on characters,
// so a multi-byte character is kept whole or dropped whole.
[[nodiscard]] std::string NormalizeEntry(std::string_view text);

// Appends NormalizeEntry(text) to `out`.
void AppendNormalizedEntry(std::string_view text, std::string& out);

}  // namespace kwotomat
