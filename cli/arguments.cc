#include "cli/arguments.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "cli/tsv.h"
#include "kwotomat/version.h"
#include "spell/grammar.h"
#include "spell/words.h"

namespace kwotomat::cli {

namespace {

[[nodiscard]] bool IsAmountStart(char c) { return IsDigit(c) || IsSeparator(c); }

// Only an argument whose "-" is followed by something that cannot start an amount is an
// option, so that a negative number and "-" alone are amounts; so is "- " and what follows,
// the way a negative amount in words starts.
[[nodiscard]] bool IsOption(std::string_view arg) {
  // The length test must come first, since arg[1] is read after it. "-5" and "- pięć" are amounts,
  // "-c" and "--" are options, and an empty argument counts as an amount.
  return arg.size() >= 2 && arg[0] == '-' && !IsAmountStart(arg[1]) && arg[1] != ' ';
}

// The argument as it goes into a message: quoted, escaped as a --tsv field is.
[[nodiscard]] std::string Quoted(std::string_view arg) { return "„" + EscapeField(arg) + "”"; }

// The currency codes in the table's order, joined by ", " but the last by `last`, with
// `default_mark` after the code of the default currency.
[[nodiscard]] std::string CurrencyCodes(std::string_view last, std::string_view default_mark = {}) {
  std::string codes;
  for (std::size_t i = 0; i < Currencies.size(); ++i) {
    // The joiner goes in front of each code but the first, and `last` only in front of the final
    // one: codes A, B and C with " lub " give "A, B lub C".
    if (i > 0) codes += i + 1 < Currencies.size() ? std::string_view(", ") : last;
    codes += Currencies[i].code;
    // The default is read from a default-built SpellOptions, so the mark moves by itself when that
    // default changes.
    if (Currencies[i].currency == SpellOptions{}.currency) codes += default_mark;
  }
  return codes;
}

// An option that takes a value, given as "-xVALUE", "-x VALUE", "--name=VALUE" or
// "--name VALUE". `set` stores the value, or says why it is none of the `choices`.
struct ValuedOption {
  std::string_view short_name;
  std::string_view long_name;
  // A function rather than a fixed text, because the currency list is put together at run time. It
  // is called only when the value is missing.
  std::string (*choices)();
  // An empty optional means that the value was accepted and stored; a string is the complete error
  // message, and `options` is then left as it was.
  std::optional<std::string> (*set)(std::string_view value, Options& options);
};

// FindShort takes the first row whose short name starts the argument, so no short name may be the
// beginning of another. The lambdas capture nothing, which is what lets them convert to the plain
// function pointers of the struct.
constexpr std::array<ValuedOption, 3> kValuedOptions = {{
    {"-d", "--decimal-separator", [] { return std::string("„,” lub „.”"); },
     [](std::string_view value, Options& options) -> std::optional<std::string> {
       // The whole value is compared before value[0] is read, so an empty value or a longer one
       // such as ",," is refused.
       if (value == "," || value == ".") {
         options.separator = value[0];
         return std::nullopt;
       }
       return "separator dziesiętny musi być „,” lub „.”, a nie " + Quoted(value);
     }},
    {"-c", "--currency", [] { return CurrencyCodes(" lub "); },
     [](std::string_view value, Options& options) -> std::optional<std::string> {
       const std::optional<Currency> currency = CurrencyFromCode(value);
       if (currency) {
         options.spell.currency = *currency;
         // Set even when the code names the default currency, so that an explicit choice can be
         // told from no choice.
         options.currency_chosen = true;
         return std::nullopt;
       }
       return "nieznana waluta " + Quoted(value) + "; do wyboru: " + CurrencyCodes(", ");
     }},
    {"-f", "--format", [] { return std::string("words, fraction lub abbr"); },
     [](std::string_view value, Options& options) -> std::optional<std::string> {
       const std::optional<Format> format = FormatFromName(value);
       if (format) {
         options.spell.format = *format;
         return std::nullopt;
       }
       return "nieznany format " + Quoted(value) + "; do wyboru: words, fraction, abbr";
     }},
}};

// The valued option whose short name starts the argument ("-cEUR"), or null.
[[nodiscard]] const ValuedOption* FindShort(std::string_view arg) {
  for (const ValuedOption& option : kValuedOptions) {
    // Long options cannot match here: their second character is "-", where the short names have a
    // letter.
    if (arg.starts_with(option.short_name)) return &option;
  }
  return nullptr;
}

[[nodiscard]] const ValuedOption* FindLong(std::string_view name) {
  // Names must match in full, so a shortened "--curr" finds nothing and ends as an unknown option.
  for (const ValuedOption& option : kValuedOptions) {
    if (name == option.long_name) return &option;
  }
  return nullptr;
}

// The long options without a value; an ambiguous abbreviation lists its candidates in the
// order of the valued options and then these.
constexpr std::array<std::string_view, 8> kLongFlags = {
    "--help",    "--version",         "--tsv",   "--capital",
    "--lenient", "--detect-currency", "--parse", "--check"};

// The long option that `name` stands for, as getopt_long reads it: the option of that
// name, else the only one the name begins ("--cur" for "--currency"). A name that begins
// none is left as it is, to be refused as unknown; one that begins several is refused.
[[nodiscard]] std::variant<std::string_view, UsageError> ExpandLong(std::string_view name) {
  if (!name.starts_with("--") || name.size() == 2) return name;
  std::vector<std::string_view> candidates;
  const auto consider = [&](std::string_view option) {
    if (option.starts_with(name)) candidates.push_back(option);
  };
  for (const ValuedOption& option : kValuedOptions) consider(option.long_name);
  for (const std::string_view flag : kLongFlags) consider(flag);
  for (const std::string_view candidate : candidates) {
    if (candidate == name) return candidate;
  }
  if (candidates.empty()) return name;
  if (candidates.size() == 1) return candidates.front();
  std::string message = "opcja " + Quoted(name) + " jest niejednoznaczna: ";
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (i > 0) message += ", ";
    message += candidates[i];
  }
  return UsageError{std::move(message)};
}

// The help text around the list of currencies, which comes from the currency table.
constexpr std::string_view kHelpHead =
    "Użycie: slownie [OPCJE] [KWOTA...]\n"
    "        slownie --parse [OPCJE] [SŁOWNIE...]\n"
    "        slownie --check [OPCJE] [KWOTA<TAB>SŁOWNIE...]\n"
    "Zapisuje kwoty słownie, np. „12,50” jako „dwanaście złotych i pięćdziesiąt\n"
    "groszy”, odczytuje kwoty zapisane słownie i sprawdza, czy słowa mówią to co\n"
    "cyfry.\n"
    "\n"
    "Bez kwot w argumentach czyta standardowe wejście, jedną kwotę w wierszu, aż do\n"
    "jego końca, i odpowiada na każdy wiersz, gdy tylko go przeczyta. Każdej kwocie\n"
    "odpowiada jeden wiersz wyjścia. Wpis, który nie jest kwotą, daje pusty wiersz\n"
    "i komunikat z powodem na standardowym wyjściu błędów, z numerem wiersza (lub\n"
    "kwoty wśród argumentów). Wiersz dłuższy niż 1 MiB nie jest kwotą.\n"
    "\n"
    "Kwota to, poza odstępami na początku i końcu: opcjonalny „-”, cyfry (można je\n"
    "grupować po trzy pojedynczą spacją, także niełamliwą: „1 234 567”), a potem\n"
    "opcjonalnie „,” lub „.” i jedna albo dwie cyfry; najwyżej 15 cyfr przed\n"
    "przecinkiem. Jedna cyfra po przecinku to dziesiątki groszy: „2,5” to 2,50.\n"
    "Nie są kwotami np. „1e3”, „0x10”, „12,345”, „1.234,56”, „+5”, a bez\n"
    "--detect-currency także „12 zł”.\n"
    "\n"
    "Oznaczenie waluty tuż przed kwotą lub tuż po niej, przy --lenient i przy\n"
    "--detect-currency, wybiera walutę: kod („EUR”, „eur”), znak lub skrót („€”, „$”,\n"
    "„US$”, „£”, „zł”, „Fr.”, „Kč”) albo nazwa po liczbie („euro”, „złotych”,\n"
    "„dolary”, „funtów”, „franki”). Nieznana waluta („100 JPY”), dwa oznaczenia albo\n"
    "oznaczenie w środku kwoty to nie kwota.\n"
    "\n"
    "Opcje:\n"
    "  -c, --currency=KOD            waluta, wielkość liter bez znaczenia:\n"
    "                                ";
constexpr std::string_view kHelpTail =
    "\n"
    "  -f, --format=POSTAĆ           words: „dwa złote i pięć groszy” (domyślnie),\n"
    "                                fraction: „dwa złote 05/100”,\n"
    "                                abbr: „dwa zł 05/100”\n"
    "      --capital                 pierwsza litera słów wielka\n"
    "      --lenient                 czyta wpisy jak okno programu: pomija litery\n"
    "                                i inne znaki („nr 123-456” to 123456) poza\n"
    "                                oznaczeniem waluty i przyjmuje jeden separator\n"
    "                                dziesiętny (zob. -d)\n"
    "      --detect-currency         także bez --lenient walutę wybiera oznaczenie\n"
    "                                przy kwocie („12,50 EUR”, „$5”); oznaczenie\n"
    "                                innej waluty niż ta z -c to nie kwota\n"
    "  -d, --decimal-separator=ZNAK  separator dziesiętny („,” lub „.”) przy\n"
    "                                --lenient, domyślnie ten z ustawień\n"
    "                                regionalnych; przy --parse i --check ten\n"
    "                                w odpowiedziach, domyślnie „,”\n"
    "      --tsv                     zamiast słów cztery pola rozdzielone\n"
    "                                tabulatorem: wpis, wpis uporządkowany, 1 dla\n"
    "                                kwoty lub 0, słownie lub powód odrzucenia\n"
    "                                (przy --lenient prośba o poprawną kwotę);\n"
    "                                przy --parse: wpis, kwota, 1 lub 0, kod\n"
    "                                waluty lub powód odrzucenia\n"
    "  -p, --parse                   odwrotnie: każdy wpis to kwota słownie (każda\n"
    "                                waluta i postać, z polskimi znakami lub bez),\n"
    "                                a odpowiedź to kwota cyframi, np. „1234,56”;\n"
    "                                przy --lenient słowa w złej formie dają tylko\n"
    "                                ostrzeżenie\n"
    "      --check                   każdy wpis to „kwota<TAB>słownie”; odpowiedź to\n"
    "                                „zgodne” albo „niezgodne<TAB>cyfry<TAB>słownie”\n"
    "                                z obiema kwotami cyframi\n"
    "  -h, --help                    wyświetla tę pomoc i kończy\n"
    "      --version                 wyświetla wersję i kończy\n"
    "      --                        kończy opcje; dalej są same kwoty\n"
    "\n"
    "Argument zaczynający się od „-” i cyfry, „.”, „,” lub odstępu („- pięć euro”)\n"
    "jest kwotą ujemną, nie opcją. Długą opcję można skrócić, jeśli skrót jest\n"
    "jednoznaczny: „--cur=eur” to „--currency=eur”.\n"
    "W polach --tsv ukośnik wsteczny jest zapisany jako \\\\, tabulator jako \\t,\n"
    "CR jako \\r, każdy inny bajt sterujący i każdy bajt niepoprawnego UTF-8 jako\n"
    "\\xHH, a znaki sterujące C1 (U+0080–U+009F), U+2028, U+2029 i znaki sterujące\n"
    "kierunkiem tekstu jako \\u{…}. Tak samo są zapisane wpisy w komunikatach.\n"
    "\n"
    "Kod wyjścia: 0, gdy wszystkie wpisy są kwotami (przy --check: zgodnymi);\n"
    "1, gdy któryś nie jest (przy --check: także gdy kwoty się różnią);\n"
    "2 przy błędzie w wywołaniu albo przy błędzie odczytu lub zapisu.\n";

}  // namespace

std::variant<Options, UsageError> ParseArguments(std::span<const std::string_view> args) {
  Options options;
  // Help and version are what someone asks for who does not know how the rest is written,
  // so the reading goes on past the first fault to see whether they are asked for.
  std::optional<Action> information;
  std::optional<UsageError> fault;
  const auto refuse = [&fault](std::string message) {
    if (!fault) fault = UsageError{std::move(message)};
  };
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (options_ended || !IsOption(arg)) {
      options.amounts.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    const ValuedOption* valued = FindShort(arg);
    const bool is_short = valued != nullptr;
    const std::string_view written = is_short ? arg.substr(0, 2) : arg.substr(0, arg.find('='));
    // The value attached to the option: after the short name, or after "=" in a long option.
    const std::optional<std::string_view> attached =
        written.size() == arg.size()
            ? std::nullopt
            : std::optional(arg.substr(written.size() + (is_short ? 0 : 1)));
    std::variant<std::string_view, UsageError> expanded = ExpandLong(written);
    if (auto* error = std::get_if<UsageError>(&expanded)) {
      // Whether it would take a value is unknown, so the next argument is read on its own.
      refuse(std::move(error->message));
      continue;
    }
    const std::string_view name = std::get<std::string_view>(expanded);
    if (!is_short) valued = FindLong(name);
    if (valued != nullptr) {
      std::string_view value;
      if (attached) {
        value = *attached;
      } else if (i + 1 < args.size()) {
        // As getopt takes it: the next argument is the value, even one that looks like an
        // option ("-c -h" asks for the currency "-h").
        value = args[++i];
      } else {
        refuse("opcja " + Quoted(name) + " wymaga wartości " + valued->choices());
        continue;
      }
      if (std::optional<std::string> error = valued->set(value, options)) {
        refuse(std::move(*error));
      }
      continue;
    }
    const bool is_flag = name == "-h" || name == "-p" ||
                         std::find(kLongFlags.begin(), kLongFlags.end(), name) != kLongFlags.end();
    if (!is_flag) {
      refuse("nieznana opcja " + Quoted(name));
      continue;
    }
    if (attached) {
      refuse("opcja " + Quoted(name) + " nie przyjmuje wartości");
      continue;
    }
    if (name == "--tsv") {
      options.tsv = true;
    } else if (name == "--capital") {
      options.spell.capital = true;
    } else if (name == "--lenient") {
      options.lenient = true;
    } else if (name == "--detect-currency") {
      options.detect_currency = true;
    } else if (name == "-p" || name == "--parse" || name == "--check") {
      const Action action = name == "--check" ? Action::kCheck : Action::kParse;
      if (options.action != Action::kConvert && options.action != action) {
        refuse("opcje „--parse” i „--check” wykluczają się");
      } else {
        options.action = action;
      }
    } else if (!information) {
      information = name == "--version" ? Action::kVersion : Action::kHelp;
    }
  }
  if (information) {
    options.action = *information;
    return options;
  }
  if (fault) return *std::move(fault);
  if (options.action == Action::kCheck && options.tsv) {
    return UsageError{"opcja „--check” nie działa z „--tsv”: jej wiersze już mają pola"};
  }
  return options;
}

char SeparatorFromLocale(std::string_view decimal_point) {
  // Anything but exactly "," gives ".", including an empty string or a longer separator, so the
  // result is one of the two characters that -d accepts.
  return decimal_point == "," ? ',' : '.';
}

std::string_view HelpText() {
  // Built on the first call and kept in a static, so the returned view stays valid after the
  // function returns.
  static const std::string text =
      std::string(kHelpHead) + CurrencyCodes(", ", " (domyślnie)") + std::string(kHelpTail);
  return text;
}

std::string VersionText() {
  std::string text("slownie ");
  text += kVersion;
  // The text carries its own line end, as the help text does.
  text += "\n";
  return text;
}

}  // namespace kwotomat::cli
