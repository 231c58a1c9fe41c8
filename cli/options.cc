/*
 * Turns the argument list into an Options value or a UsageError in one left-to-right pass, and
 * supplies the default separator and the fixed texts. ParseArguments first sorts an argument into
 * amount or option, then splits an option into its name and attached value; the first problem ends
 * the pass. Amounts are collected as they stand, without a check that they can be read as numbers.
 * No state is kept between calls.
 */
#include "cli/options.h"

#include <cstddef>

#include "cli/tsv.h"
#include "kwotomat/version.h"

namespace kwotomat::cli {

namespace {

constexpr std::string_view kSeparatorLong = "--decimal-separator";

// Both separators count, whichever one -d selects, so "-,50" and "-.50" are amounts alike.
[[nodiscard]] bool IsAmountStart(char c) { return (c >= '0' && c <= '9') || c == '.' || c == ','; }

// Only an argument whose "-" is followed by something that cannot start an amount is an
// option, so that a negative number and "-" alone are amounts.
[[nodiscard]] bool IsOption(std::string_view arg) {
  return arg.size() >= 2 && arg[0] == '-' && !IsAmountStart(arg[1]);
}

// The argument as it goes into a message: quoted, its control bytes escaped.
[[nodiscard]] std::string Quoted(std::string_view arg) { return "„" + EscapeField(arg) + "”"; }

[[nodiscard]] std::optional<char> SeparatorValue(std::string_view value) {
  if (value == "," || value == ".") return value[0];
  return std::nullopt;
}

}  // namespace

std::variant<Options, UsageError> ParseArguments(std::span<const std::string_view> args) {
  Options options;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Once "--" has been seen, even "--help" or a second "--" is collected as an amount.
    if (options_ended || !IsOption(arg)) {
      options.amounts.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    // "--decimal-separator" does not match this prefix, because its second byte is "-". The short
    // form has no "=" syntax: "-d=," yields the value "=,", which is refused.
    const bool is_short_separator = arg.starts_with("-d");
    const std::string_view name =
        is_short_separator ? arg.substr(0, 2) : arg.substr(0, arg.find('='));
    // The value attached to the option: after "-d", or after "=" in a long option.
    const std::optional<std::string_view> attached =
        name.size() == arg.size()
            ? std::nullopt
            : std::optional(arg.substr(name.size() + (is_short_separator ? 0 : 1)));
    if (is_short_separator || name == kSeparatorLong) {
      std::string_view value;
      if (attached) {
        value = *attached;
      } else if (i + 1 < args.size()) {
        // The next argument is taken whatever it looks like, so "-d --tsv" fails on the value
        // "--tsv". Advancing i keeps the loop from reading the value again as an amount.
        value = args[++i];
      } else {
        return UsageError{"opcja " + Quoted(name) + " wymaga wartości „,” lub „.”"};
      }
      options.separator = SeparatorValue(value);
      if (!options.separator) {
        return UsageError{"separator dziesiętny musi być „,” lub „.”, a nie " + Quoted(value)};
      }
      continue;
    }
    const bool is_flag = name == "-h" || name == "--help" || name == "--version" || name == "--tsv";
    if (!is_flag) return UsageError{"nieznana opcja " + Quoted(name)};
    if (attached) return UsageError{"opcja " + Quoted(name) + " nie przyjmuje wartości"};
    if (name == "--tsv") {
      options.tsv = true;
    } else {
      options.action = name == "--version" ? Action::kVersion : Action::kHelp;
      // Later arguments go unexamined, but an earlier error has already won: "--help --foo" gives
      // the help, "--foo --help" a UsageError.
      return options;
    }
  }
  return options;
}

// The separator is a single char, so a decimal point of several bytes cannot be kept and becomes
// '.'.
char SeparatorFromLocale(std::string_view decimal_point) {
  return decimal_point == "," ? ',' : '.';
}

// The view refers to a string literal, so it stays valid for the whole run.
std::string_view HelpText() {
  return "Użycie: slownie [OPCJE] [KWOTA...]\n"
         "Zapisuje kwoty słownie, np. „12,50” jako "
         "„dwanaście złotych i pięćdziesiąt groszy”.\n"
         "\n"
         "Bez kwot w argumentach czyta standardowe wejście, jedną kwotę w wierszu, aż do\n"
         "jego końca, i odpowiada na każdy wiersz, gdy tylko go przeczyta. Każdej kwocie\n"
         "odpowiada jeden wiersz wyjścia. Wpis, który nie jest kwotą, daje pusty wiersz\n"
         "i komunikat na standardowym wyjściu błędów z numerem wiersza (lub kwoty wśród\n"
         "argumentów). Wiersz dłuższy niż 1 MiB nie jest kwotą.\n"
         "\n"
         "Opcje:\n"
         "  -d, --decimal-separator=ZNAK  separator dziesiętny kwot, „,” lub „.”;\n"
         "                                domyślnie ten z ustawień regionalnych\n"
         "      --tsv                     zamiast słów cztery pola rozdzielone tabulatorem:\n"
         "                                wpis, wpis uporządkowany, 1 dla kwoty lub 0,\n"
         "                                słownie lub prośba o poprawną kwotę\n"
         "  -h, --help                    wyświetla tę pomoc i kończy\n"
         "      --version                 wyświetla wersję i kończy\n"
         "      --                        kończy opcje; dalej są same kwoty\n"
         "\n"
         "Argument zaczynający się od „-” i cyfry, „.” lub „,” jest kwotą ujemną, nie opcją.\n"
         "W polach --tsv ukośnik wsteczny jest zapisany jako \\\\, tabulator jako \\t,\n"
         "CR jako \\r, a każdy inny bajt sterujący jako \\xHH.\n"
         "\n"
         "Kod wyjścia: 0, gdy wszystkie wpisy są kwotami; 1, gdy któryś nie jest;\n"
         "2 przy błędzie w wywołaniu albo przy błędzie odczytu lub zapisu.\n";
}

std::string VersionText() {
  std::string text("slownie ");
  text += kVersion;
  text += "\n";
  return text;
}

}  // namespace kwotomat::cli
