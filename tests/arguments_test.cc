// slownie's command line: options and amounts, currency, format and reading, usage errors.
#include "cli/arguments.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/tsv.h"

namespace kwotomat::cli {
namespace {

// Runs ParseArguments over strings as a command line would supply them, without the program name.
// The parsed amounts are views into the strings of `args`, not into the local vector of views, so
// they stay valid after the return only while the caller's vector lives. A test that reads the
// amounts must pass a named vector or the test parameter; one that reads flags alone may pass a
// braced list.
[[nodiscard]] std::variant<Options, UsageError> Parse(const std::vector<std::string>& args) {
  const std::vector<std::string_view> views(args.begin(), args.end());
  return ParseArguments(views);
}

// Writes a case as a command line, for the operators below. The quotes keep an empty argument and
// the blanks inside one visible: {"-p", "dwa złote"} shows two arguments, not three. Each argument
// goes through EscapeField because some cases hold control bytes and malformed UTF-8.
std::ostream& PrintArgs(std::ostream& os, const std::vector<std::string>& args) {
  os << "slownie";
  for (const std::string& arg : args) os << " '" << EscapeField(arg) << "'";
  return os;
}

// A command line that must parse, with the values expected from it. A `separator` of nullopt means
// that the arguments chose none, which is distinct from choosing '.'. `amounts` lists what is left
// once the options and their values are taken out, in the order given.
struct ParseCase {
  std::vector<std::string> args;
  Action action;
  bool tsv;
  std::optional<char> separator;
  std::vector<std::string> amounts;
};

// GoogleTest prints a parameter through this operator when a case fails; without it the report
// would show the raw bytes of the struct. Only the arguments are printed, since a failed EXPECT_EQ
// shows the expected value itself.
std::ostream& operator<<(std::ostream& os, const ParseCase& c) { return PrintArgs(os, c.args); }

class ParseArgumentsTable : public testing::TestWithParam<ParseCase> {};

// `c` refers to the parameter, which lives as long as the test, so the amounts viewed in `parsed`
// stay valid to the last check. The streamed std::get is evaluated only when the assertion fails,
// when the variant does hold a UsageError; on a success it would throw.
TEST_P(ParseArgumentsTable, ReadsOptionsAndAmounts) {
  const ParseCase& c = GetParam();
  const auto parsed = Parse(c.args);
  const Options* options = std::get_if<Options>(&parsed);
  ASSERT_NE(options, nullptr) << std::get<UsageError>(parsed).message;
  EXPECT_EQ(options->action, c.action);
  EXPECT_EQ(options->tsv, c.tsv);
  EXPECT_EQ(options->separator, c.separator);
  // The views are copied into strings so that both sides of the comparison have the same type.
  EXPECT_EQ(std::vector<std::string>(options->amounts.begin(), options->amounts.end()), c.amounts);
}

constexpr Action kConvert = Action::kConvert;

// No arguments at all is a valid line that converts, with no amounts. Options may stand between
// amounts: "5 --tsv 6" leaves 5 and 6. The first "--" ends the options and is dropped, and
// whatever follows is an amount, so "-- -d --tsv --" leaves three amounts, the second "--" among
// them.
INSTANTIATE_TEST_SUITE_P(
    Convert, ParseArgumentsTable,
    testing::Values(
        ParseCase{{}, kConvert, false, std::nullopt, {}},
        ParseCase{{"12,50", "7"}, kConvert, false, std::nullopt, {"12,50", "7"}},
        // Negative amounts and a lone "-" are amounts, not options.
        ParseCase{
            {"-5", "-.5", "-,5", "-"}, kConvert, false, std::nullopt, {"-5", "-.5", "-,5", "-"}},
        ParseCase{{"5", "--tsv", "6"}, kConvert, true, std::nullopt, {"5", "6"}},
        ParseCase{
            {"--", "-d", "--tsv", "--"}, kConvert, false, std::nullopt, {"-d", "--tsv", "--"}}));

// The value may be attached or stand as the next argument, for the short and the long name alike.
// A repeated option keeps its last value: "-d , -d." gives '.'. In "-d . 1" the option takes one
// argument, so the 1 stays an amount.
INSTANTIATE_TEST_SUITE_P(
    Separator, ParseArgumentsTable,
    testing::Values(ParseCase{{"-d,"}, kConvert, false, ',', {}},
                    ParseCase{{"-d", ".", "1"}, kConvert, false, '.', {"1"}},
                    ParseCase{{"--decimal-separator=,"}, kConvert, false, ',', {}},
                    ParseCase{{"--decimal-separator", "."}, kConvert, false, '.', {}},
                    ParseCase{{"-d", ",", "-d."}, kConvert, false, '.', {}},
                    // Any prefix that begins no other long option stands for it.
                    ParseCase{{"--decimal", ","}, kConvert, false, ',', {}},
                    ParseCase{{"--dec=.", "--t"}, kConvert, true, '.', {}}));

// Repeating --parse, in full or abbreviated, is no conflict with itself. --parse goes with --tsv
// and --check goes with a separator, while the pairs --parse with --check and --check with --tsv
// are refused in the table of usage errors. "--ch" is long enough to mean --check; "--c" would
// also begin --currency and --capital.
INSTANTIATE_TEST_SUITE_P(
    ParseAndCheck, ParseArgumentsTable,
    testing::Values(
        ParseCase{{"-p", "dwa złote"}, Action::kParse, false, std::nullopt, {"dwa złote"}},
        ParseCase{{"--parse", "--tsv", "--parse"}, Action::kParse, true, std::nullopt, {}},
        ParseCase{{"--check", "-d."}, Action::kCheck, false, '.', {}},
        ParseCase{{"--pa", "--par"}, Action::kParse, false, std::nullopt, {}},
        ParseCase{{"--ch"}, Action::kCheck, false, std::nullopt, {}}));

// Help and version: nothing around them can fail.
INSTANTIATE_TEST_SUITE_P(
    HelpAndVersion, ParseArgumentsTable,
    testing::Values(ParseCase{{"-h"}, Action::kHelp, false, std::nullopt, {}},
                    ParseCase{{"5", "--help", "-x"}, Action::kHelp, false, std::nullopt, {"5"}},
                    ParseCase{{"--version", "--help"}, Action::kVersion, false, std::nullopt, {}},
                    ParseCase{{"--h", "--bogus"}, Action::kHelp, false, std::nullopt, {}},
                    ParseCase{{"--vers"}, Action::kVersion, false, std::nullopt, {}}));

// Expects the action alone: with a faulty argument on the line, these cases leave open what the
// other options hold.
struct InformationCase {
  std::vector<std::string> args;
  Action action;
};

std::ostream& operator<<(std::ostream& os, const InformationCase& c) {
  return PrintArgs(os, c.args);
}

class HelpAndVersionWin : public testing::TestWithParam<InformationCase> {};

// Parsing must give Options, not a UsageError, even where the same line without help or version
// would be refused. This means that a fault found early may not end the reading, since "-c XYZ -h"
// shows its help option only after the bad value.
TEST_P(HelpAndVersionWin, WhereverTheyStandAndWhateverElseIsWrong) {
  const auto parsed = Parse(GetParam().args);
  const Options* options = std::get_if<Options>(&parsed);
  ASSERT_NE(options, nullptr) << std::get<UsageError>(parsed).message;
  EXPECT_EQ(options->action, GetParam().action);
}

// Each kind of fault is paired with help or version, mostly on either side of it, so both a parser
// that stops at the first fault and one that reports a fault found after the help option would
// fail. The last case joins the rules: "-x" and "XYZ" are both wrong, and --vers comes before
// --help, so the action is kVersion.
INSTANTIATE_TEST_SUITE_P(Orders, HelpAndVersionWin,
                         testing::Values(
                             // A bad value, before and after.
                             InformationCase{{"-h", "-c", "XYZ"}, Action::kHelp},
                             InformationCase{{"-c", "XYZ", "-h"}, Action::kHelp},
                             InformationCase{{"--format=x", "--version"}, Action::kVersion},
                             InformationCase{{"--version", "-d;"}, Action::kVersion},
                             // An unknown option, an ambiguous one, a value given to a flag.
                             InformationCase{{"-x", "--help"}, Action::kHelp},
                             InformationCase{{"--bogus=1", "5", "--vers"}, Action::kVersion},
                             InformationCase{{"--c", "-h"}, Action::kHelp},
                             InformationCase{{"--tsv=1", "--he"}, Action::kHelp},
                             // A value missing at the end.
                             InformationCase{{"--help", "-c"}, Action::kHelp},
                             InformationCase{{"--version", "--form"}, Action::kVersion},
                             // Options that exclude each other.
                             InformationCase{{"-p", "--check", "-h"}, Action::kHelp},
                             InformationCase{{"--check", "--tsv", "--version"}, Action::kVersion},
                             // Both: the first one given.
                             InformationCase{{"--version", "-h"}, Action::kVersion},
                             InformationCase{{"--he", "--version"}, Action::kHelp},
                             InformationCase{{"-x", "--vers", "-c", "XYZ", "--help"},
                                             Action::kVersion}));

// A currency chosen with -c, even the default one, is one a currency mark must agree with.
TEST(ParseArguments, DetectCurrencyAndAChosenCurrency) {
  // The braced arguments are gone after this statement, so only the flags may be read from
  // `plain`.
  const auto plain = Parse({"5"});
  ASSERT_TRUE(std::holds_alternative<Options>(plain));
  EXPECT_FALSE(std::get<Options>(plain).detect_currency);
  EXPECT_FALSE(std::get<Options>(plain).currency_chosen);
  // The amounts are views into the arguments, which must outlive them.
  const std::vector<std::string> both_args = {"--detect-currency", "-cPLN", "5 zł"};
  const auto both = Parse(both_args);
  ASSERT_TRUE(std::holds_alternative<Options>(both));
  EXPECT_TRUE(std::get<Options>(both).detect_currency);
  EXPECT_TRUE(std::get<Options>(both).currency_chosen);
  EXPECT_EQ(std::get<Options>(both).amounts, std::vector<std::string_view>{"5 zł"});
  // A flag refuses an attached value even when the value would be a valid currency code elsewhere.
  const auto valued = Parse({"--detect-currency=EUR"});
  ASSERT_TRUE(std::holds_alternative<UsageError>(valued));
  EXPECT_EQ(std::get<UsageError>(valued).message,
            "opcja „--detect-currency” nie przyjmuje wartości");
}

// The expected spelling options and reading for a command line. SpellOptions{} stands for the
// defaults, so a case that expects it must end at the default currency and format.
struct SpellCase {
  std::vector<std::string> args;
  SpellOptions spell;
  bool lenient;
};

std::ostream& operator<<(std::ostream& os, const SpellCase& c) { return PrintArgs(os, c.args); }

class SpellOptionsTable : public testing::TestWithParam<SpellCase> {};

// The fields of `spell` are compared one by one, so a field added to SpellOptions goes unchecked
// until it gets a line here.
TEST_P(SpellOptionsTable, ReadsCurrencyFormatCapitalAndReading) {
  const SpellCase& c = GetParam();
  const auto parsed = Parse(c.args);
  const Options* options = std::get_if<Options>(&parsed);
  ASSERT_NE(options, nullptr) << std::get<UsageError>(parsed).message;
  EXPECT_EQ(options->spell.currency, c.spell.currency);
  EXPECT_EQ(options->spell.format, c.spell.format);
  EXPECT_EQ(options->spell.capital, c.spell.capital);
  EXPECT_EQ(options->lenient, c.lenient);
}

// Currency codes are read in any letter case, as "-cCzK" shows. In the case of repeated options,
// -cPLN replaces USD and -fwords replaces abbr, which leads back to SpellOptions{}. The last case
// abbreviates each long name to a prefix that no other option shares.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpellOptionsTable,
    testing::Values(
        SpellCase{{}, SpellOptions{}, false},
        SpellCase{{"-c", "eur"}, SpellOptions{Currency::kEur, Format::kWords, false}, false},
        SpellCase{
            {"-cCzK", "--format=abbr"}, SpellOptions{Currency::kCzk, Format::kAbbr, false}, false},
        SpellCase{{"--currency", "GBP", "-f", "fraction", "--capital", "--lenient"},
                  SpellOptions{Currency::kGbp, Format::kFraction, true},
                  true},
        // A later value wins.
        SpellCase{{"--currency=USD", "-cPLN", "-fabbr", "-fwords"}, SpellOptions{}, false},
        SpellCase{{"--cur=eur", "--form", "abbr", "--cap", "--le"},
                  SpellOptions{Currency::kEur, Format::kAbbr, true},
                  true}));

// A command line that must be refused, with the whole text of its message.
struct UsageCase {
  std::vector<std::string> args;
  std::string message;
};

std::ostream& operator<<(std::ostream& os, const UsageCase& c) { return PrintArgs(os, c.args); }

class ParseArgumentsRejects : public testing::TestWithParam<UsageCase> {};

// The message is compared in full, so a change of wording, punctuation or option order has to be
// made in the table too.
TEST_P(ParseArgumentsRejects, WithAPolishMessage) {
  const auto parsed = Parse(GetParam().args);
  const UsageError* error = std::get_if<UsageError>(&parsed);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->message, GetParam().message);
}

// A missing value and an empty one are different faults: "--decimal-separator" lacks its value,
// while "--decimal-separator=" has an empty one that is not a valid separator. A short option
// takes the whole rest of its argument, so "-d,," is refused for the value ",," and not read as a
// comma. A conflict is reported with the long names even when the short one was typed, as for "-p
// --check". The lists of currency codes follow the rows of Currencies, so a new currency changes
// these texts.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseArgumentsRejects,
    testing::Values(
        UsageCase{{"-x"}, "nieznana opcja „-x”"},
        UsageCase{{"5", "--bogus=1"}, "nieznana opcja „--bogus”"},
        // An abbreviation that begins several long options, which are named in table order.
        UsageCase{{"--de", ","},
                  "opcja „--de” jest niejednoznaczna: --decimal-separator, --detect-currency"},
        UsageCase{{"--c=EUR"}, "opcja „--c” jest niejednoznaczna: --currency, --capital, --check"},
        UsageCase{{"--tsvx"}, "nieznana opcja „--tsvx”"},
        UsageCase{{"--=5"}, "nieznana opcja „--”"},
        // An abbreviation is named in full, as getopt_long names it.
        UsageCase{{"--ts=1"}, "opcja „--tsv” nie przyjmuje wartości"},
        UsageCase{{"--form"}, "opcja „--format” wymaga wartości words, fraction lub abbr"},
        UsageCase{{"-d"}, "opcja „-d” wymaga wartości „,” lub „.”"},
        UsageCase{{"--decimal-separator"},
                  "opcja „--decimal-separator” wymaga wartości „,” lub „.”"},
        UsageCase{{"-d", ";", "5"}, "separator dziesiętny musi być „,” lub „.”, a nie „;”"},
        UsageCase{{"-d,,"}, "separator dziesiętny musi być „,” lub „.”, a nie „,,”"},
        UsageCase{{"--decimal-separator="}, "separator dziesiętny musi być „,” lub „.”, a nie „”"},
        UsageCase{{"--tsv=1"}, "opcja „--tsv” nie przyjmuje wartości"},
        UsageCase{{"--lenient=yes"}, "opcja „--lenient” nie przyjmuje wartości"},
        UsageCase{{"-c"}, "opcja „-c” wymaga wartości PLN, EUR, USD, GBP, CHF lub CZK"},
        UsageCase{{"--currency=EURO"},
                  "nieznana waluta „EURO”; do wyboru: PLN, EUR, USD, GBP, CHF, CZK"},
        UsageCase{{"-f", "słownie"}, "nieznany format „słownie”; do wyboru: words, fraction, abbr"},
        UsageCase{{"--format"}, "opcja „--format” wymaga wartości words, fraction lub abbr"},
        UsageCase{{"--help="}, "opcja „--help” nie przyjmuje wartości"},
        UsageCase{{"-p", "--check"}, "opcje „--parse” i „--check” wykluczają się"},
        UsageCase{{"--check", "--tsv"},
                  "opcja „--check” nie działa z „--tsv”: jej wiersze już mają pola"},
        // Control bytes reach the terminal escaped.
        UsageCase{{"-\x1b[2J"}, "nieznana opcja „-\\x1b[2J”"},
        // So do C1 controls, bidirectional controls and malformed UTF-8, in a name and in
        // a value.
        UsageCase{{"--\u202Eabc"}, "nieznana opcja „--\\u{202e}abc”"},
        UsageCase{{"-c", "\u009B31m"},
                  "nieznana waluta „\\u{9b}31m”; do wyboru: PLN, EUR, USD, GBP, CHF, CZK"},
        UsageCase{{"-f\u2067abbr\u2069"},
                  "nieznany format „\\u{2067}abbr\\u{2069}”; do wyboru: words, fraction, abbr"},
        UsageCase{{"--decimal-separator=\xC5"},
                  "separator dziesiętny musi być „,” lub „.”, a nie „\\xc5”"},
        // Only an option is help: a value that looks like one, or an amount after "--", is
        // not.
        UsageCase{{"-c", "-h"}, "nieznana waluta „-h”; do wyboru: PLN, EUR, USD, GBP, CHF, CZK"},
        UsageCase{{"-x", "--", "--help"}, "nieznana opcja „-x”"},
        // Without help, the first fault is the one named.
        UsageCase{{"--help=1", "-x"}, "opcja „--help” nie przyjmuje wartości"},
        UsageCase{{"-c", "XYZ", "-x"},
                  "nieznana waluta „XYZ”; do wyboru: PLN, EUR, USD, GBP, CHF, CZK"}));

// The decimal point is a string, not a char, because a locale may give an empty one or one of
// several bytes.
struct LocaleCase {
  std::string decimal_point;
  char separator;
};

// The quotes keep the case with an empty decimal point readable.
std::ostream& operator<<(std::ostream& os, const LocaleCase& c) {
  return os << "decimal point \"" << c.decimal_point << "\"";
}

class SeparatorFromLocaleTable : public testing::TestWithParam<LocaleCase> {};

// The whole string has to be a comma: ",," gives '.', so a test of the first character alone would
// fail here. Anything else falls back to '.', the empty string included.
TEST_P(SeparatorFromLocaleTable, CommaOnlyForAComma) {
  EXPECT_EQ(SeparatorFromLocale(GetParam().decimal_point), GetParam().separator);
}

// The last decimal point is one character but two bytes in UTF-8, so it could not be returned as a
// single char.
INSTANTIATE_TEST_SUITE_P(Cases, SeparatorFromLocaleTable,
                         testing::Values(LocaleCase{",", ','}, LocaleCase{".", '.'},
                                         LocaleCase{"", '.'}, LocaleCase{",,", '.'},
                                         // The Arabic decimal separator, U+066B.
                                         LocaleCase{"٫", '.'}));

}  // namespace
}  // namespace kwotomat::cli
