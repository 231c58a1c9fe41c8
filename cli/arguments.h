// slownie's command line: options, amounts, the help and version texts, and the default
// decimal separator.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "kwotomat/options.h"

namespace kwotomat::cli {

// kConvert: amounts to words; kParse: words to amounts; kCheck: "amount<TAB>words" lines
// to whether the two agree.
enum class Action { kConvert, kParse, kCheck, kHelp, kVersion };

struct Options {
  Action action = Action::kConvert;
  // Four tab-separated fields per entry instead of the words alone.
  bool tsv = false;
  // The separator given with -d: the one the lenient reading accepts (unset: the
  // locale's), and the one amounts are written with by --parse and --check (unset: ",").
  std::optional<char> separator;
  // The window's forgiving reading instead of the strict one; with --parse and --check,
  // words in a wrong form read with a warning.
  bool lenient = false;
  // Currency, format and capital letter.
  SpellOptions spell;
  // True when -c chose the currency: an entry's currency mark must then agree with it.
  bool currency_chosen = false;
  // The strict reading takes an entry's currency mark too, as the lenient one always does.
  bool detect_currency = false;
  // The amounts given as arguments, in order (views into the arguments); none means
  // standard input.
  std::vector<std::string_view> amounts;
};

// A command line that cannot be used; the message is in Polish, without the program name.
struct UsageError {
  std::string message;
};

// Reads the arguments after the program name. Options may stand anywhere before "--";
// an argument of "-" alone or of "-" followed by a digit, ".", "," or a blank is an amount. The
// options with a value (-d, -c, -f) take it attached ("-cEUR", "--currency=EUR") or as the
// next argument; a later one wins over an earlier one. A long option may be shortened to
// any prefix that begins no other ("--cur=EUR"), as getopt_long reads them; an exact name
// wins over the longer names it begins.
// -h/--help and --version, the first of them given, win over every other option and over
// whatever else is wrong with the command line, wherever they stand; only a value of an
// option ("-c -h") or an amount after "--" is not one of them. --parse and --check exclude
// each other, and --check excludes --tsv.
[[nodiscard]] std::variant<Options, UsageError> ParseArguments(
    std::span<const std::string_view> args);

// ',' when the locale's decimal point is exactly ",", else '.'.
[[nodiscard]] char SeparatorFromLocale(std::string_view decimal_point);

// The usage text for -h/--help, in Polish, ending in a line break.
[[nodiscard]] std::string_view HelpText();

// "slownie " and the project version, ending in a line break.
[[nodiscard]] std::string VersionText();

}  // namespace kwotomat::cli
