// The two roads from a raw entry to its line: ProcessEntry, behind the window's OK button
// and the lenient slownie, reshapes the entry, keeps what can belong to an amount and checks
// it; ProcessStrictEntryInto, slownie's default, reads it by the strict rule. Both take the
// entry's currency mark as a MarkRule says, and spell the amount or answer with the prompt.
//
// Nothing here reads the locale: the regional decimal separator comes from the caller.
#pragma once

#include <string>
#include <string_view>

#include "entry/currency_mark.h"
#include "entry/refusal.h"
#include "entry/strict.h"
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
  // The spelled amount ("- " in front for a negative entry), or the entry prompt, or why
  // the entry's currency mark was refused.
  std::string line;
  // The currency `line` is spelled in: the one the entry's mark names, else the options'.
  Currency currency = Currency::kPln;
};

// How an entry's currency mark is taken.
enum class MarkRule {
  kIgnore,     // not looked for: its letters and signs are what the rule makes of them
  kChooses,    // the mark's currency is spelled; without a mark, the options' one
  kMustAgree,  // the options' currency is spelled; a mark naming another is refused
};

// The whole pipeline. Never throws on any input, well-formed UTF-8 or not.
// `decimal_separator` is the user's regional separator, ',' or '.'.
[[nodiscard]] ConversionResult ProcessEntry(std::string_view raw, char decimal_separator);

// ProcessEntry into a result the caller keeps: the same fields, overwritten, with
// their buffers reused, so that converting entry after entry allocates nothing once the
// buffers have grown. `raw` must not point into `out`.
void ProcessEntryInto(std::string_view raw, char decimal_separator, ConversionResult& out);

// ProcessEntry and ProcessEntryInto spelling in the currency, format and letter case of
// `options`; with default options they are the two above.
//
// The entry's currency mark (FindCurrencyMark) chooses the currency, and `rule` says how.
// With a mark, the amount is the entry without it, and `normalized` is that amount
// reshaped, a blank and the currency's code ("1234,56 EUR"); a refused mark makes the
// entry invalid, with `normalized` reshaped as without the rule and `line` saying why in
// Polish ("nieznana waluta „JPY”"). An entry without a mark converts exactly as before.
// Returns the mark found, its refusal kOtherCurrency where `rule` does not let it choose.
[[nodiscard]] ConversionResult ProcessEntry(std::string_view raw, char decimal_separator,
                                            const SpellOptions& options,
                                            MarkRule rule = MarkRule::kChooses);
CurrencyMark ProcessEntryInto(std::string_view raw, char decimal_separator,
                              const SpellOptions& options, ConversionResult& out,
                              MarkRule rule = MarkRule::kChooses);

// ProcessEntryInto under the strict rule: `normalized` is reshaped as ProcessEntry does,
// `valid` is the strict verdict, and `line` the phrase or the entry prompt. Returns the
// reading, so that a caller can say why an entry was refused. Under a `rule` other than
// kIgnore, a currency mark is taken as ProcessEntryInto takes it, the strict rule reads
// the amount beside it, and a refused mark is the reading's refusal, the mark its
// `character`.
StrictAmount ProcessStrictEntryInto(std::string_view raw, const SpellOptions& options,
                                    ConversionResult& out, MarkRule rule = MarkRule::kIgnore);

// Moves the decimal separator into shape and cuts the fraction to two characters (never
// rounds): ".567" -> "0.56", "12," -> "12", "12,345" -> "12,34". Works on characters,
// so a multi-byte character is kept whole or dropped whole.
[[nodiscard]] std::string NormalizeEntry(std::string_view text);

// Appends NormalizeEntry(text) to `out`.
void AppendNormalizedEntry(std::string_view text, std::string& out);

}  // namespace kwotomat
