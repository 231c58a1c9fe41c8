// The conversion behind the OK button: reshape the raw entry, keep what can belong to an
// amount, check it, and spell it or answer with the prompt.
//
// Nothing here reads the locale: the regional decimal separator comes from the caller.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kwotomat/error.h"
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

// Why an entry is not an amount: under the strict rule (ReadStrictAmount), or, under
// either rule, for its currency mark (FindCurrencyMark).
enum class Refusal {
  kNone,
  kNoDigit,             // nothing but blanks, signs or a separator
  kForbiddenCharacter,  // a character no amount holds: "1e3", "0x10", "12\0" "50"
  kMisplacedMinus,      // a "-" other than the first character
  kBadGrouping,         // blanks inside the whole part other than one before each three digits
  kSecondSeparator,     // "1,234.5"
  kNoFractionDigit,     // "12,"
  kTooManyFractionDigits,
  kTooLarge,           // more than 15 significant whole digits
  kUnknownCurrency,    // "100 JPY", "A$5"
  kTwoCurrencies,      // "EUR 5 USD", "5 € $"
  kRepeatedCurrency,   // "€5 EUR"
  kMisplacedCurrency,  // "12 EUR 50", "12 netto EUR"
  kOtherCurrency,      // a mark naming another currency than the one chosen
};

// What an entry says of its currency.
struct CurrencyMark {
  // kNone, or one of the currency refusals.
  Refusal refusal = Refusal::kNone;
  // The currency the mark names; nullopt when the entry has no mark or it was refused.
  std::optional<Currency> currency;
  // The mark as written ("€", "Fr.", "JPY"); a view into the entry, empty without a mark.
  std::string_view text;
  // With a mark, the entry without it and the blanks between it and the number; without
  // one, the entry as it came. A view into the entry.
  std::string_view amount;
  // True when a "-" stood before a mark that leads the entry ("-$5"): `amount` is negative.
  bool negative = false;
};

// How an entry's currency mark is taken.
enum class MarkRule {
  kIgnore,     // not looked for: its letters and signs are what the rule makes of them
  kChooses,    // the mark's currency is spelled; without a mark, the options' one
  kMustAgree,  // the options' currency is spelled; a mark naming another is refused
};

// The currency mark of an entry. A mark is a currency's code in any letter case ("EUR",
// "eur"), one of its signs or abbreviations ("€", "$", "US$", "zł", "Fr.", "Kč"), or a
// form of its name that follows a number ("euro", "złotych", "dolary", and "dolara" after
// a fraction; not "korona", which names several currencies); letters count only as a
// whole word ("Europa" holds no mark). The entry has a mark when exactly one stands at an
// end of it, directly before or after the number, with or without blanks (also U+00A0,
// U+202F) between; a "-" may stand before a leading mark. Refused: two marks
// (kTwoCurrencies, or kRepeatedCurrency when they agree), a mark elsewhere
// (kMisplacedCurrency), and in a mark's place an ISO 4217 code that is none of ours
// ("JPY", any letter case) or letters joined to a sign ("A$"), as kUnknownCurrency. An
// entry without a digit has no mark: it is no amount whatever it names. Never throws.
[[nodiscard]] CurrencyMark FindCurrencyMark(std::string_view entry);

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
// one, since grouping never uses them. A zero amount is never negative ("-0,00" is 0).
// Never throws.
[[nodiscard]] StrictAmount ReadStrictAmount(std::string_view text);

// Why the amount was refused, in Polish ("więcej niż dwie cyfry po przecinku"); an
// offending character is written as Printable writes it (\xHH, \u{202e}). Empty for kNone.
[[nodiscard]] std::string RefusalReason(const StrictAmount& amount);
// The same for a refusal and its offending character or currency mark.
[[nodiscard]] std::string RefusalReason(Refusal refusal, std::string_view character);

// The library's code of a refusal. A refused currency mark is kForbiddenCharacter: the
// strict rule, which is all the library reads, holds no mark.
[[nodiscard]] Error ErrorOf(Refusal refusal);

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
