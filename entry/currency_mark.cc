// The currency an entry is written in, read from the currency table's codes, signs and
// names and told apart from letters that only look like one.
#include "entry/currency_mark.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "spell/grammar.h"
#include "spell/words.h"
#include "text/blank.h"
#include "text/text.h"

namespace kwotomat {

namespace {

// ISO 4217's codes, and those of the currencies the euro replaced lately, sorted. In a
// mark's place one that is none of ours is a currency we cannot spell, not letters to drop:
// spelled in złoty, "100 JPY" would be wrong without a word of warning.
constexpr auto kIsoCodes = std::to_array<std::string_view>({
    "AED", "AFN", "ALL", "AMD", "ANG", "AOA", "ARS", "AUD", "AWG", "AZN", "BAM", "BBD", "BDT",
    "BGN", "BHD", "BIF", "BMD", "BND", "BOB", "BOV", "BRL", "BSD", "BTN", "BWP", "BYN", "BYR",
    "BZD", "CAD", "CDF", "CHE", "CHF", "CHW", "CLF", "CLP", "CNY", "COP", "COU", "CRC", "CUC",
    "CUP", "CVE", "CYP", "CZK", "DJF", "DKK", "DOP", "DZD", "EEK", "EGP", "ERN", "ETB", "EUR",
    "FJD", "FKP", "GBP", "GEL", "GHS", "GIP", "GMD", "GNF", "GTQ", "GYD", "HKD", "HNL", "HRK",
    "HTG", "HUF", "IDR", "ILS", "INR", "IQD", "IRR", "ISK", "JMD", "JOD", "JPY", "KES", "KGS",
    "KHR", "KMF", "KPW", "KRW", "KWD", "KYD", "KZT", "LAK", "LBP", "LKR", "LRD", "LSL", "LTL",
    "LVL", "LYD", "MAD", "MDL", "MGA", "MKD", "MMK", "MNT", "MOP", "MRU", "MTL", "MUR", "MVR",
    "MWK", "MXN", "MXV", "MYR", "MZN", "NAD", "NGN", "NIO", "NOK", "NPR", "NZD", "OMR", "PAB",
    "PEN", "PGK", "PHP", "PKR", "PLN", "PYG", "QAR", "RON", "RSD", "RUB", "RWF", "SAR", "SBD",
    "SCR", "SDG", "SEK", "SGD", "SHP", "SIT", "SKK", "SLE", "SLL", "SOS", "SRD", "SSP", "STN",
    "SVC", "SYP", "SZL", "THB", "TJS", "TMT", "TND", "TOP", "TRY", "TTD", "TWD", "TZS", "UAH",
    "UGX", "USD", "USN", "UYI", "UYU", "UYW", "UZS", "VED", "VES", "VND", "VUV", "WST", "XAF",
    "XAG", "XAU", "XBA", "XBB", "XBC", "XBD", "XCD", "XCG", "XDR", "XOF", "XPD", "XPF", "XPT",
    "XSU", "XUA", "YER", "ZAR", "ZMW", "ZWG", "ZWL",
});

[[nodiscard]] consteval bool IsoCodesAreSorted() {
  return std::is_sorted(kIsoCodes.begin(), kIsoCodes.end());
}
static_assert(IsoCodesAreSorted(), "kIsoCodes is searched by halves");

constexpr std::array<std::string_view, 3> kSigns = {"$", "\xE2\x82\xAC", "\xC2\xA3"};  // $ € £

// A mark longer than this, in bytes, is none: the longest names ("dolarów") have 8.
constexpr std::size_t kLongestMarkBytes = 15;

[[nodiscard]] std::size_t SignAt(std::string_view text, std::size_t pos) {
  for (const std::string_view sign : kSigns) {
    if (text.substr(pos).starts_with(sign)) return sign.size();
  }
  return 0;
}

// The length of the letter at `pos`, or 0. Every character beyond ASCII that is not a
// blank or a sign counts, so that a word is cut only where letters really end: "złotych"
// is one word, and "Europa" does not hold "euro".
[[nodiscard]] std::size_t LetterAt(std::string_view text, std::size_t pos) {
  const char c = text[pos];
  if (AsciiLower(c) >= 'a' && AsciiLower(c) <= 'z') return 1;
  if (static_cast<unsigned char>(c) < 0x80 || BlankLengthAt(text, pos) > 0 ||
      SignAt(text, pos) > 0) {
    return 0;
  }
  return CharLength(text, pos);
}

// The lower case of a code point of Latin-1 or Latin Extended-A, where Polish and Czech
// letters live; any other code point as it is.
[[nodiscard]] constexpr unsigned LowerLatin(unsigned cp) {
  if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 0x20;
  // Extended-A pairs each capital with the small letter after it, the capital on an even
  // code point in two runs and on an odd one in the other two.
  const bool even_capitals = (cp >= 0x100 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177);
  const bool odd_capitals = (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E);
  if ((even_capitals && cp % 2 == 0) || (odd_capitals && cp % 2 == 1)) return cp + 1;
  return cp;
}

// The text in lower case as far as marks need it: ASCII, and the two-byte letters of
// Latin-1 and Latin Extended-A ("ZŁ" -> "zł", "KČ" -> "kč").
[[nodiscard]] std::string Fold(std::string_view text) {
  std::string folded;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const bool latin_pair = lead >= 0xC3 && lead <= 0xC5 && i + 1 < text.size() &&
                            (static_cast<unsigned char>(text[i + 1]) & 0xC0U) == 0x80U;
    if (!latin_pair) {
      folded += AsciiLower(text[i]);
      ++i;
      continue;
    }
    const unsigned cp =
        LowerLatin(((lead & 0x1FU) << 6U) | (static_cast<unsigned char>(text[i + 1]) & 0x3FU));
    folded += static_cast<char>(0xC0U | (cp >> 6U));
    folded += static_cast<char>(0x80U | (cp & 0x3FU));
    i += 2;
  }
  return folded;
}

// The currency whose code, sign, abbreviation or name the folded text is, or nullopt.
[[nodiscard]] std::optional<Currency> CurrencyNamed(std::string_view folded) {
  for (const CurrencyWords& row : Currencies) {
    if (folded == Fold(row.code)) return row.currency;
    for (const std::string_view mark : row.marks) {
      if (!mark.empty() && folded == Fold(mark)) return row.currency;
    }
    if (!row.unit_marks) continue;
    for (const std::string_view form : row.unit) {
      // The forms end in the blank that joins words.
      if (folded == Fold(form.substr(0, form.size() - 1))) return row.currency;
    }
    if (folded == Fold(row.after_fraction)) return row.currency;
  }
  return std::nullopt;
}

// A mark found in the entry: where it stands, and its currency (nullopt for one unknown).
struct Token {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::optional<Currency> currency;
};

// Any letter case, as for our own codes: a lower-case "jpy" is no less a yen.
[[nodiscard]] bool IsIsoCode(std::string_view word) {
  if (word.size() != 3) return false;
  std::string upper(word);
  for (char& c : upper) c = AsciiUpper(c);
  return std::binary_search(kIsoCodes.begin(), kIsoCodes.end(), upper);
}

// The next mark at or after `pos`, which moves past it; nullopt at the end of the text.
[[nodiscard]] std::optional<Token> NextMark(std::string_view text, std::size_t& pos) {
  while (pos < text.size()) {
    const std::size_t start = pos;
    if (LetterAt(text, pos) == 0) {
      if (const std::size_t sign = SignAt(text, pos); sign > 0) {
        pos += sign;
        return Token{start, pos, CurrencyNamed(text.substr(start, sign))};
      }
      pos += CharLength(text, pos);
      continue;
    }
    while (pos < text.size() && LetterAt(text, pos) > 0) pos += LetterAt(text, pos);
    // Letters joined to a sign name a currency by both ("US$"); any other such pair is one
    // of a country we do not spell ("A$", "HK$").
    if (const std::size_t sign = pos < text.size() ? SignAt(text, pos) : 0; sign > 0) {
      pos += sign;
      const std::string_view mark = text.substr(start, pos - start);
      return Token{start, pos,
                   mark.size() <= kLongestMarkBytes ? CurrencyNamed(Fold(mark)) : std::nullopt};
    }
    const std::string_view word = text.substr(start, pos - start);
    if (word.size() > kLongestMarkBytes) continue;
    const std::optional<Currency> currency = CurrencyNamed(Fold(word));
    if (!currency && !IsIsoCode(word)) continue;
    // An abbreviation's dot, where it ends the text or a blank follows ("12 Fr.", "zł. 5");
    // before a digit it is the decimal separator ("EUR.50").
    if (pos < text.size() && text[pos] == '.' &&
        (pos + 1 == text.size() || BlankLengthAt(text, pos + 1) > 0)) {
      ++pos;
    }
    return Token{start, pos, currency};
  }
  return std::nullopt;
}

[[nodiscard]] bool SameCurrency(std::string_view text, const Token& a, const Token& b) {
  if (a.currency || b.currency) return a.currency == b.currency;
  return Fold(text.substr(a.begin, a.end - a.begin)) == Fold(text.substr(b.begin, b.end - b.begin));
}

// True for a byte a mark may hold: an ASCII letter, "$", or one of a character beyond ASCII
// (a sign, a Polish letter).
[[nodiscard]] bool MayBeInMark(char c) {
  const char lower = AsciiLower(c);
  return (lower >= 'a' && lower <= 'z') || c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

[[nodiscard]] bool IsAllBlanks(std::string_view text) { return TrimBlanks(text).empty(); }

// A number may start with a sign or a separator, and end with "-" as in "12,-".
[[nodiscard]] bool StartsNumber(std::string_view text) {
  return !text.empty() && (IsDigit(text.front()) || IsSeparator(text.front()) ||
                           text.front() == '-' || text.front() == '+');
}

[[nodiscard]] bool EndsNumber(std::string_view text) {
  return !text.empty() && (IsDigit(text.back()) || IsSeparator(text.back()) || text.back() == '-');
}

}  // namespace

CurrencyMark FindCurrencyMark(std::string_view entry) {
  CurrencyMark mark;
  mark.amount = entry;
  // Most entries are digits, separators and spaces alone: one pass tells they hold no mark.
  if (std::none_of(entry.begin(), entry.end(), MayBeInMark)) return mark;
  const std::string_view text = TrimBlanks(entry);
  if (text.find_first_of("0123456789") == std::string_view::npos) return mark;
  std::size_t pos = 0;
  const std::optional<Token> first = NextMark(text, pos);
  if (!first) return mark;
  mark.text = text.substr(first->begin, first->end - first->begin);
  bool repeated = false;
  while (const std::optional<Token> other = NextMark(text, pos)) {
    if (!SameCurrency(text, *first, *other)) {
      mark.refusal = Refusal::kTwoCurrencies;
      return mark;
    }
    repeated = true;
  }
  if (repeated) {
    mark.refusal = Refusal::kRepeatedCurrency;
    return mark;
  }
  std::string_view before = text.substr(0, first->begin);
  const std::string_view after = text.substr(first->end);
  const bool negative = before.starts_with('-');
  if (negative) before.remove_prefix(1);
  if (IsAllBlanks(before) && StartsNumber(TrimBlanks(after))) {
    mark.amount = TrimBlanks(after);
    mark.negative = negative;
  } else if (after.empty() && EndsNumber(TrimBlanks(text.substr(0, first->begin)))) {
    mark.amount = TrimBlanks(text.substr(0, first->begin));
  } else {
    mark.refusal = Refusal::kMisplacedCurrency;
    mark.amount = entry;
    return mark;
  }
  if (!first->currency) {
    mark.refusal = Refusal::kUnknownCurrency;
    mark.amount = entry;
    mark.negative = false;
    return mark;
  }
  mark.currency = first->currency;
  return mark;
}

}  // namespace kwotomat
