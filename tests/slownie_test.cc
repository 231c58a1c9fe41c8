// The built slownie program, run end to end with files or pipes as its standard streams.
#include "cli/slownie.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#endif

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "cli/arguments.h"
#include "cli/tsv.h"
#include "entry/entry.h"
#include "kwotomat/kwotomat.h"
#include "kwotomat/version.h"
#include "spell/phrases.h"
#include "tests/portable.h"
#include "text/text.h"

namespace kwotomat::cli {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::HasSubstr;

// A cross build gives a path without a drive; Windows completes it with the current one,
// which under wine is the drive that maps the build folder.
const fs::path kSlownie = fs::absolute(SLOWNIE_PATH);
// Held as a std::string so that the expected outputs below can be joined with +. It is the fourth
// field of a refused TSV record when no currency message takes its place, as "nieznana waluta
// „JPY”" does for "100 JPY".
const std::string kPrompt(kEntryPrompt);
// Limits each wait for an answer on the pipe, so that a program holding its answers back until the
// end of input fails the test instead of hanging it.
constexpr auto kAnswerTimeout = std::chrono::seconds(10);

// What one finished run left behind. Run fills it in after the program has ended, so both texts
// are complete.
struct Outcome {
  // The exit status, or minus the signal that ended the program.
  int status = -1;
  // Stays empty when the run's standard output went to a path that the test chose.
  std::string out;
  std::string err;
};

// Lets a failed expectation show the whole run at once. Both streams are escaped, so line ends and
// control bytes in them stay visible and the message stays on one line.
std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << "status " << o.status << ", stdout \"" << EscapeField(o.out) << "\", stderr \""
            << EscapeField(o.err) << "\"";
}

// Reads in binary mode, so on Windows a CR LF pair is not folded into LF and the bytes compared
// are those the program wrote. A file that cannot be opened gives an empty string.
[[nodiscard]] std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what the file held before, so runs that share a folder do not see each other's input.
// The stream closes on return, which puts the bytes in the file before a program started next
// opens it.
void WriteFile(const fs::path& path, std::string_view data) {
  std::ofstream out(path, std::ios::binary);
  // The length comes from the view and not from a terminator, so input with NUL bytes is written
  // whole.
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

// The lines of a text that ends in LF, endings removed.
[[nodiscard]] std::vector<std::string_view> Lines(std::string_view text) {
  // The views point into the caller's text, which must outlive the returned list.
  std::vector<std::string_view> lines;
  // Each round takes what stands before the first LF and then drops it together with that LF.
  // "a\n\nb\n" gives "a", "" and "b": an empty line counts as a line, and the final LF does not
  // start another.
  for (std::size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n')) {
    lines.push_back(text.substr(0, lf));
    text.remove_prefix(lf + 1);
  }
  // What is left here is a last line without LF. It is reported as a failure and left out of the
  // result, so the caller's count of lines comes out one short as well.
  EXPECT_TRUE(text.empty()) << "no line ending after \"" << EscapeField(text) << "\"";
  return lines;
}

// Tells whether entry bytes reached a terminal-bound text unescaped. LF is let through because it
// ends each message; a tab or a CR counts as a control byte.
[[nodiscard]] bool HasControlBytesBesidesLf(std::string_view text) {
  for (const char c : text) {
    // Where char is signed, the bytes of Polish letters are negative and would pass for values
    // below 32. As unsigned they are 128 or more and are left alone.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 32 && c != '\n') || byte == 127) return true;
  }
  return false;
}

// The environment slownie runs in: the given locale, or none at all when `locale` is empty
// (and where locales are looked up, when the test run has its own); on POSIX systems that
// is the whole environment. Windows keeps the locale in the user's regional settings, so
// there nothing is added: wine alone reads LC_ALL, and writes the locale it names into the
// settings that every test running at the time shares.
[[nodiscard]] std::vector<std::string> Environment([[maybe_unused]] const std::string& locale) {
  std::vector<std::string> env;
#ifndef _WIN32
  // One element is one NAME=value string. With an empty locale nothing is added, which differs
  // from setting LC_ALL to an empty value.
  if (!locale.empty()) env.push_back("LC_ALL=" + locale);
  if (const char* locpath = std::getenv("LOCPATH")) env.push_back("LOCPATH="s + locpath);
#endif
  return env;
}

// How one run departs from the usual setup, in which the input comes from a file, the output is
// captured and the locale is C. Standard error has no member here because Run captures it in every
// case.
struct Redirects {
  // Empty: as the test runs (POSIX systems: the C locale).
  std::string locale = "C";
  // Empty: a file holding the input.
  fs::path stdin_path;
  // Empty: a file that the outcome then reads.
  fs::path stdout_path;
  // Open standard input for writing and standard output for reading, which fail.
  bool wrong_way_round = false;
};

// Gives each test a temporary folder of its own and a way to run the program in it. Run uses the
// same file names each time, so the runs of one test must follow one another; the texts of earlier
// runs live on in their Outcome.
class SlownieTest : public testing::Test {
 protected:
  void SetUp() override { dir_ = test::MakeTemporaryFolder("slownie_test_"); }

  // The result is dropped on purpose: a folder that cannot be removed does not turn a passed test
  // into a failed one.
  void TearDown() override { static_cast<void>(test::RemoveTree(dir_)); }

  // Runs slownie to its end with `input` as standard input.
  [[nodiscard]] Outcome Run(const std::vector<std::string>& args, std::string_view input,
                            const Redirects& redirects = {}) const {
    // A path given by the test takes the place of the input file, and `input` is then ignored.
    fs::path in = redirects.stdin_path;
    if (in.empty()) {
      in = dir_ / "in";
      WriteFile(in, input);
    }
    const fs::path out = redirects.stdout_path.empty() ? dir_ / "out" : redirects.stdout_path;
    const fs::path err = dir_ / "err";
    // Opening for reading does not create a file, so the output file has to exist before the
    // swapped streams are opened.
    if (redirects.wrong_way_round) WriteFile(out, "");
    // The three streams are given in the order input, output, error. Swapping the first two opens
    // valid files in the wrong mode, so the program starts normally and fails at its first read or
    // write.
    test::Child slownie(kSlownie, args, Environment(redirects.locale),
                        {redirects.wrong_way_round ? test::WritingTo(in) : test::ReadingFrom(in),
                         redirects.wrong_way_round ? test::ReadingFrom(out) : test::WritingTo(out),
                         test::WritingTo(err)});
    // A program that did not start is reported here with its reason. The check has to be a
    // non-fatal one, since a fatal assertion returns without a value and cannot stand in a
    // function that returns an Outcome.
    EXPECT_EQ(slownie.failure(), "");
    Outcome outcome;
    // The wait comes before both reads below; a file read while the program still runs could lack
    // its last lines.
    outcome.status = slownie.Wait();
    // A path chosen by the test is not read back: /dev/full, used below, gives NUL bytes without
    // end when read, so ReadFile would not return.
    if (redirects.stdout_path.empty()) outcome.out = ReadFile(out);
    outcome.err = ReadFile(err);
    return outcome;
  }

  // Made in SetUp and removed in TearDown. It holds the files in, out and err, and one test passes
  // the folder itself as standard input to provoke a read error.
  fs::path dir_;
};

// One row of the tables below: a command line with its input, and what must come of it.
struct CommandCase {
  std::vector<std::string> args;
  std::string input;
  // In these tables 0 means that every entry was answered, 1 that some entry was refused or some
  // pair disagreed, and 2 that the command line itself was wrong.
  int status;
  // Compared whole, so a missing or extra line fails the row. A refused entry still has its own
  // line, empty in plain output.
  std::string out;
  // A part of standard error; empty when nothing may be written there.
  std::string err_part;
};

// Prints a row like the shell command it stands for, such as slownie '-d,' '12,50' < "". The
// quotes around each argument keep an argument with blanks apart from two arguments.
std::ostream& operator<<(std::ostream& os, const CommandCase& c) {
  os << "slownie";
  for (const std::string& arg : c.args) os << " '" << EscapeField(arg) << "'";
  return os << " < \"" << EscapeField(c.input) << "\"";
}

// Joins the fixture with the rows, so that one test body serves all the tables and each row runs
// in a fresh folder.
class CommandTable : public SlownieTest, public testing::WithParamInterface<CommandCase> {};

TEST_P(CommandTable, AnswersAndExitStatus) {
  const CommandCase& c = GetParam();
  const Outcome outcome = Run(c.args, c.input);
  EXPECT_EQ(outcome.status, c.status) << outcome;
  EXPECT_EQ(outcome.out, c.out) << outcome;
  if (c.err_part.empty()) {
    EXPECT_EQ(outcome.err, "");
  } else {
    EXPECT_THAT(outcome.err, HasSubstr(c.err_part));
  }
  EXPECT_FALSE(HasControlBytesBesidesLf(outcome.err)) << outcome;
  EXPECT_TRUE(IsValidUtf8(outcome.err)) << outcome;
  EXPECT_TRUE(IsValidUtf8(outcome.out)) << outcome;
}

// Entries given as arguments. A minus followed by a digit is an amount and not an option, and
// after "--" even "-d" is an entry. Messages count the entries and not the options: with --lenient
// -d , 5 abc 7,5 the refused "abc" is argument 2. Each argument has its own output line, so the
// empty line of a refused one keeps the later answers in step.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandTable,
    testing::Values(
        CommandCase{{"-d,", "12,50"}, "", 0, "dwanaście złotych i pięćdziesiąt groszy\n", ""},
        CommandCase{{"-5"}, "", 0, "- pięć złotych i zero groszy\n", ""},
        // Arguments win over standard input.
        CommandCase{{"5"}, "7\n", 0, "pięć złotych i zero groszy\n", ""},
        CommandCase{{"--lenient", "-d", ",", "5", "abc", "7,5"},
                    "",
                    1,
                    "pięć złotych i zero groszy\n\nsiedem złotych i pięćdziesiąt groszy\n",
                    "slownie: argument 2: „abc” nie jest kwotą\n"},
        CommandCase{
            {"--lenient", "--", "-d"}, "", 1, "\n", "slownie: argument 1: „-d” nie jest kwotą\n"},
        CommandCase{{"--lenient", "--tsv", "-d,", "1,5", "x\ty", "-2"},
                    "",
                    1,
                    "1,5\t1,5\t1\tjeden złoty i pięćdziesiąt groszy\n"
                    "x\\ty\tx\\ty\t0\t" +
                        kPrompt +
                        "\n"
                        "-2\t-2\t1\t- dwa złote i zero groszy\n",
                    "slownie: argument 2: „x\\ty” nie jest kwotą\n"}));

// The lenient reading takes the locale's separator, which is "C" here: a decimal point.
INSTANTIATE_TEST_SUITE_P(Separator, CommandTable,
                         testing::Values(CommandCase{{"--lenient", "7.5", "7,5"},
                                                     "",
                                                     1,
                                                     "siedem złotych i pięćdziesiąt groszy\n\n",
                                                     "argument 2: „7,5”"},
                                         CommandCase{{"--lenient", "-d", ".", "7.5", "7,5"},
                                                     "",
                                                     1,
                                                     "siedem złotych i pięćdziesiąt groszy\n\n",
                                                     "argument 2: „7,5”"},
                                         CommandCase{
                                             {"--lenient", "--decimal-separator=,", "7,5", "7.5"},
                                             "",
                                             1,
                                             "siedem złotych i pięćdziesiąt groszy\n\n",
                                             "argument 2: „7.5”"},
                                         CommandCase{{"--decimal-separator", ",", "7,5"},
                                                     "",
                                                     0,
                                                     "siedem złotych i pięćdziesiąt groszy\n",
                                                     ""}));

// Entries given as lines, counted from 1 in the messages. No input at all is a success without
// output, while an empty line is an entry and is refused. One CR before the LF belongs to the line
// ending: of "abc\r\r\n" the entry keeps one CR, shown in the first TSV field and trimmed from the
// second. Inside "1\r2" the CR stays in the entry, yet the lenient reading passes over it and
// finds twelve.
INSTANTIATE_TEST_SUITE_P(
    StandardInput, CommandTable,
    testing::Values(
        CommandCase{{}, "", 0, "", ""},
        CommandCase{{"-d,"},
                    "12,50\n7\n",
                    0,
                    "dwanaście złotych i pięćdziesiąt groszy\nsiedem złotych i zero groszy\n",
                    ""},
        // The last line has no ending.
        CommandCase{{}, "1\n2", 0, "jeden złoty i zero groszy\ndwa złote i zero groszy\n", ""},
        CommandCase{{"--tsv", "-d,"},
                    "1,5\r\n2\r\n",
                    0,
                    "1,5\t1,5\t1\tjeden złoty i pięćdziesiąt groszy\n"
                    "2\t2\t1\tdwa złote i zero groszy\n",
                    ""},
        // A CR that does not stand right before the LF stays in the entry.
        CommandCase{{"--lenient", "--tsv"},
                    "1\r2\n",
                    0,
                    "1\\r2\t1\\r2\t1\tdwanaście złotych i zero groszy\n",
                    ""},
        CommandCase{{"--lenient", "--tsv"},
                    "abc\r\r\n",
                    1,
                    "abc\\r\tabc\t0\t" + kPrompt + "\n",
                    "slownie: wiersz 1: „abc\\r” nie jest kwotą\n"},
        CommandCase{{"--lenient"},
                    "5\n\nabc\n",
                    1,
                    "pięć złotych i zero groszy\n\n\n",
                    "slownie: wiersz 2: „” nie jest kwotą\n"
                    "slownie: wiersz 3: „abc” nie jest kwotą\n"},
        // Trimming drops the leading ESC from the normalized field only.
        CommandCase{{"--lenient", "--tsv"},
                    "\x1b[Kx\a\0\\\n"s,
                    1,
                    "\\x1b[Kx\\x07\\x00\\\\\t[Kx\\x07\\x00\\\\\t0\t" + kPrompt + "\n",
                    "slownie: wiersz 1: „\\x1b[Kx\\x07\\x00\\\\” nie jest kwotą\n"}));

// Mistakes in the command line end with status 2 and an empty standard output, even when a good
// amount stands before the mistake, as in "5 -d". The options must therefore be settled before the
// first answer is written. Most messages are given in part, which leaves the rest of their wording
// open.
INSTANTIATE_TEST_SUITE_P(
    Usage, CommandTable,
    testing::Values(CommandCase{{"-x", "5"}, "", 2, "", "slownie: nieznana opcja „-x”\n"},
                    CommandCase{{"5", "-d"}, "", 2, "", "slownie: opcja „-d” wymaga wartości"},
                    CommandCase{{"-d", ";", "5"}, "", 2, "", "a nie „;”"},
                    CommandCase{{"--tsv=1"}, "5\n", 2, "", "„--tsv” nie przyjmuje wartości"}));

// Input reaches messages and --tsv fields with whatever a terminal would act on escaped:
// control characters, C1 controls (U+009B is CSI), line separators, bidirectional
// controls (U+202E would show "12,50" turned around) and malformed UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Escaping, CommandTable,
    testing::Values(
        CommandCase{{"12\u202E,50", "5\u2028"},
                    "",
                    1,
                    "\n\n",
                    "slownie: argument 1: „12\\u{202e},50” nie jest kwotą: niedozwolony znak "
                    "„\\u{202e}”\n"
                    "slownie: argument 2: „5\\u{2028}” nie jest kwotą: niedozwolony znak "
                    "„\\u{2028}”\n"},
        // The reason comes escaped already; as a field, its backslash is doubled.
        CommandCase{
            {"--tsv"},
            "\u009B31m5\n\u2066-7\u2069\n5\xC5\n",
            1,
            "\\u{9b}31m5\t\\u{9b}31m5\t0\tniedozwolony znak „\\\\u{9b}”\n"
            "\\u{2066}-7\\u{2069}\t\\u{2066}-7\\u{2069}\t0\tniedozwolony znak „\\\\u{2066}”\n"
            "5\\xc5\t5\\xc5\t0\tniedozwolony znak „\\\\xc5”\n",
            "slownie: wiersz 1: „\\u{9b}31m5” nie jest kwotą: niedozwolony znak „\\u{9b}”\n"
            "slownie: wiersz 2: „\\u{2066}-7\\u{2069}” nie jest kwotą: niedozwolony znak "
            "„\\u{2066}”\n"
            "slownie: wiersz 3: „5\\xc5” nie jest kwotą: niedozwolony znak „\\xc5”\n"},
        // The lenient reading drops the characters, but its message quotes the entry.
        CommandCase{{"--lenient", "-d,", "--tsv"},
                    "\u202E05,21\n\u200Fabc\xFF\n",
                    1,
                    "\\u{202e}05,21\t\\u{202e}05,21\t1\tpięć złotych i dwadzieścia jeden groszy\n"
                    "\\u{200f}abc\\xff\t\\u{200f}abc\\xff\t0\t" +
                        kPrompt + "\n",
                    "slownie: wiersz 2: „\\u{200f}abc\\xff” nie jest kwotą\n"},
        CommandCase{{"--detect-currency", "5 \u202EUSD"},
                    "",
                    1,
                    "\n",
                    "slownie: argument 1: „5 \\u{202e}USD” nie jest kwotą: niedozwolony znak "
                    "„\\u{202e}”\n"},
        // Words that are no amount are named escaped, in the message and in the field.
        CommandCase{{"--parse"},
                    "dwa \u202Ezłote\n",
                    1,
                    "\n",
                    "slownie: wiersz 1: „dwa \\u{202e}złote” nie jest kwotą słownie: "
                    "niewidoczny znak „\\u{202e}” wśród słów (słowo 2, bajt 4)\n"},
        CommandCase{
            {"--parse", "--tsv"},
            "dwa\u0085złote\n",
            1,
            "dwa\\u{85}złote\t\t0\tniewidoczny znak „\\\\u{85}” wśród słów (słowo 2, bajt 3)\n",
            "slownie: wiersz 1: „dwa\\u{85}złote” nie jest kwotą słownie: niewidoczny znak "
            "„\\u{85}” wśród słów (słowo 2, bajt 3)\n"},
        CommandCase{{"--check"},
                    "5\u2067\tpięć złotych\n5\u009B pięć złotych\n",
                    1,
                    "\n\n",
                    "slownie: wiersz 1: kwota cyframi: niedozwolony znak „\\u{2067}”\n"
                    "slownie: wiersz 2: „5\\u{9b} pięć złotych”: brak tabulatora między kwotą a "
                    "słowami\n"},
        // An option's name and value.
        CommandCase{{"--\u202Etsv", "5"}, "", 2, "", "slownie: nieznana opcja „--\\u{202e}tsv”\n"},
        CommandCase{{"-c", "EUR\u009B2J"},
                    "",
                    2,
                    "",
                    "slownie: nieznana waluta „EUR\\u{9b}2J”; do wyboru: PLN, EUR, USD, GBP, CHF, "
                    "CZK\n"}));

// Long options shortened as getopt_long takes them: any prefix that begins no other.
INSTANTIATE_TEST_SUITE_P(
    Abbreviations, CommandTable,
    testing::Values(
        CommandCase{{"--cur=eur", "1"}, "", 0, "jedno euro i zero centów\n", ""},
        CommandCase{{"--le", "--dec", ",", "--capital", "nr 5,5"},
                    "",
                    0,
                    "Pięć złotych i pięćdziesiąt groszy\n",
                    ""},
        CommandCase{{"--t"}, "5\n", 0, "5\t5\t1\tpięć złotych i zero groszy\n", ""},
        CommandCase{{"--c", "5"},
                    "",
                    2,
                    "",
                    "slownie: opcja „--c” jest niejednoznaczna: --currency, --capital, --check\n"
                    "slownie: więcej w „slownie --help”\n"}));

// A refused entry's last --tsv field says why, as the message does; only the window's
// reading, which has no reason to give, answers with the window's prompt.
INSTANTIATE_TEST_SUITE_P(
    TsvRefusals, CommandTable,
    testing::Values(
        CommandCase{{"--tsv", "1e3", "5", "-"},
                    "",
                    1,
                    "1e3\t1e3\t0\tniedozwolony znak „e”\n"
                    "5\t5\t1\tpięć złotych i zero groszy\n"
                    "-\t-\t0\tbrak cyfr\n",
                    "slownie: argument 1: „1e3” nie jest kwotą: niedozwolony znak „e”\n"
                    "slownie: argument 3: „-” nie jest kwotą: brak cyfr\n"},
        CommandCase{{"--tsv"},
                    "12,\n1 2345\n",
                    1,
                    "12,\t12\t0\tbrak cyfr po przecinku\n"
                    "1 2345\t1 2345\t0\todstęp nie na miejscu: cyfry przed przecinkiem grupuje "
                    "się po trzy, pojedynczym odstępem\n",
                    "slownie: wiersz 1: „12,” nie jest kwotą: brak cyfr po przecinku\n"},
        CommandCase{{"--tsv", "--detect-currency", "-c", "EUR", "5 USD"},
                    "",
                    1,
                    "5 USD\t5 USD\t0\twaluta „USD” inna niż wybrana\n",
                    "slownie: argument 1: „5 USD” nie jest kwotą: waluta „USD” inna niż wybrana\n"},
        CommandCase{{"--tsv", "--lenient", "-d,", "abc", "5 JPY"},
                    "",
                    1,
                    "abc\tabc\t0\t" + kPrompt +
                        "\n"
                        "5 JPY\t5 JPY\t0\tnieznana waluta „JPY”\n",
                    "slownie: argument 1: „abc” nie jest kwotą\n"
                    "slownie: argument 2: „5 JPY” nie jest kwotą: nieznana waluta „JPY”\n"}));

// A zero amount has no sign under the strict reading, however it is written; the window's
// reading keeps the minus as typed.
INSTANTIATE_TEST_SUITE_P(
    SignOfZero, CommandTable,
    testing::Values(CommandCase{{"-0", "-0,00", "-0.0", " -0 ", "-0,01"},
                                "",
                                0,
                                "zero złotych i zero groszy\nzero złotych i zero groszy\n"
                                "zero złotych i zero groszy\nzero złotych i zero groszy\n"
                                "- zero złotych i jeden grosz\n",
                                ""},
                    CommandCase{{"--tsv", "--detect-currency"},
                                "-0\n-€0,00\n",
                                0,
                                "-0\t-0\t1\tzero złotych i zero groszy\n"
                                "-€0,00\t-0,00 EUR\t1\tzero euro i zero centów\n",
                                ""},
                    CommandCase{{"--lenient", "-d,", "-0", "-0,00"},
                                "",
                                0,
                                "- zero złotych i zero groszy\n- zero złotych i zero groszy\n",
                                ""},
                    CommandCase{
                        {"--check"}, "-0,00\tzero złotych i zero groszy\n", 0, "zgodne\n", ""}));

// A byte-order mark that an editor put at the start of the input is not part of the first
// entry; anywhere else, and in an argument, it is a character like any other.
INSTANTIATE_TEST_SUITE_P(
    ByteOrderMark, CommandTable,
    testing::Values(CommandCase{{},
                                "\xEF\xBB\xBF"
                                "12,50\r\n\xEF\xBB\xBF"
                                "7\r\n",
                                1,
                                "dwanaście złotych i pięćdziesiąt groszy\n\n",
                                "slownie: wiersz 2: „\\u{feff}7” nie jest kwotą: niedozwolony "
                                "znak „\\u{feff}”\n"},
                    CommandCase{{"--tsv"},
                                "\xEF\xBB\xBF"
                                "5\n",
                                0,
                                "5\t5\t1\tpięć złotych i zero groszy\n",
                                ""},
                    CommandCase{{"--parse"},
                                "\xEF\xBB\xBF"
                                "dwa złote\n",
                                0,
                                "2,00\n",
                                ""},
                    CommandCase{{"\xEF\xBB\xBF"
                                 "5"},
                                "",
                                1,
                                "\n",
                                "niedozwolony znak „\\u{feff}”"}));

// By default an entry is an amount only under the strict rule, which takes either
// separator whatever the locale and says why it refuses an entry.
INSTANTIATE_TEST_SUITE_P(
    Strict, CommandTable,
    testing::Values(
        CommandCase{{"12,50", "12.50", "1 234,5"},
                    "",
                    0,
                    "dwanaście złotych i pięćdziesiąt groszy\n"
                    "dwanaście złotych i pięćdziesiąt groszy\n"
                    "jeden tysiąc dwieście trzydzieści cztery złote i pięćdziesiąt groszy\n",
                    ""},
        CommandCase{{"in.txt"},
                    "",
                    1,
                    "\n",
                    "slownie: argument 1: „in.txt” nie jest kwotą: niedozwolony znak „i”\n"},
        CommandCase{{"1e3", "0x10", "."},
                    "",
                    1,
                    "\n\n\n",
                    "slownie: argument 1: „1e3” nie jest kwotą: niedozwolony znak „e”\n"
                    "slownie: argument 2: „0x10” nie jest kwotą: niedozwolony znak „x”\n"
                    "slownie: argument 3: „.” nie jest kwotą: brak cyfr\n"},
        CommandCase{{},
                    "12\0"
                    "50\n12,345\n1000000000000000\n"s,
                    1,
                    "\n\n\n",
                    "slownie: wiersz 1: „12\\x0050” nie jest kwotą: niedozwolony znak „\\x00”\n"
                    "slownie: wiersz 2: „12,345” nie jest kwotą: więcej niż dwie cyfry po "
                    "przecinku\n"
                    "slownie: wiersz 3: „1000000000000000” nie jest kwotą: za duża kwota "
                    "(najwyżej 15 cyfr przed przecinkiem)\n"},
        // valid is the strict verdict; the reshaped entry is as in the lenient reading.
        CommandCase{{"--tsv"},
                    "nr 12\n",
                    1,
                    "nr 12\tnr 12\t0\tniedozwolony znak „n”\n",
                    "niedozwolony znak „n”"}));

// Polish letters, a no-break space and CR LF line ends, in arguments and on standard input:
// the bytes out are the same on every system (on Windows the arguments come as UTF-16 and
// the streams in binary mode).
INSTANTIATE_TEST_SUITE_P(
    PolishText, CommandTable,
    testing::Values(
        CommandCase{{"--tsv", "12,50 zł", "1\u00A0234,56", "żółć 😀"},
                    "",
                    1,
                    "12,50 zł\t12,50\t0\todstęp nie na miejscu: cyfry przed przecinkiem "
                    "grupuje się po trzy, pojedynczym odstępem\n"
                    "1\u00A0234,56\t1\u00A0234,56\t1\tjeden tysiąc dwieście trzydzieści "
                    "cztery złote i pięćdziesiąt sześć groszy\n"
                    "żółć 😀\tżółć 😀\t0\tniedozwolony znak „ż”\n",
                    "slownie: argument 3: „żółć 😀” nie jest kwotą: niedozwolony znak „ż”\n"},
        CommandCase{{"--lenient", "-d,", "12,50 zł", "nr 1\u00A0234,56 PLN", "żółć"},
                    "",
                    1,
                    "dwanaście złotych i pięćdziesiąt groszy\n"
                    "jeden tysiąc dwieście trzydzieści cztery złote i pięćdziesiąt sześć groszy\n"
                    "\n",
                    "slownie: argument 3: „żółć” nie jest kwotą\n"},
        CommandCase{{"--lenient", "-d,"},
                    "12,50 zł\r\n1\u00A0234,56\r\nżółw\r\n-7\r\n",
                    1,
                    "dwanaście złotych i pięćdziesiąt groszy\n"
                    "jeden tysiąc dwieście trzydzieści cztery złote i pięćdziesiąt sześć groszy\n"
                    "\n"
                    "- siedem złotych i zero groszy\n",
                    "slownie: wiersz 3: „żółw” nie jest kwotą\n"},
        CommandCase{{},
                    "1\u00A0234,56\r\n12 zł\r\n",
                    1,
                    "jeden tysiąc dwieście trzydzieści cztery złote i pięćdziesiąt sześć groszy\n"
                    "\n",
                    "slownie: wiersz 2: „12 zł” nie jest kwotą: niedozwolony znak „z”\n"}));

// The currency, format and capital options, also with --lenient and --tsv.
INSTANTIATE_TEST_SUITE_P(
    Currencies, CommandTable,
    testing::Values(
        CommandCase{{"-c", "eur", "1", "2,01"},
                    "",
                    0,
                    "jedno euro i zero centów\ndwa euro i jeden cent\n",
                    ""},
        CommandCase{{"--currency=CZK", "-ffraction", "--capital", "-22,5"},
                    "",
                    0,
                    "- Dwadzieścia dwie korony 50/100\n",
                    ""},
        CommandCase{
            {"-cUSD", "--format", "abbr", "1001"}, "", 0, "jeden tysiąc jeden USD 00/100\n", ""},
        CommandCase{{"--lenient", "-d,", "-c", "GBP", "--tsv"},
                    "4,03 funty\n",
                    0,
                    "4,03 funty\t4,03 GBP\t1\tcztery funty i trzy pensy\n",
                    ""},
        // A currency's name inside the amount is not dropped as other letters are.
        CommandCase{{"--lenient", "-d,", "-c", "GBP", "--tsv"},
                    "4 funty,03\n",
                    1,
                    "4 funty,03\t4 funty,03\t0\twaluta może stać tylko tuż przed kwotą lub tuż "
                    "po niej\n",
                    "slownie: wiersz 1: „4 funty,03” nie jest kwotą: waluta może stać tylko tuż "
                    "przed kwotą lub tuż po niej\n"},
        CommandCase{{"-c", "zł", "5"},
                    "",
                    2,
                    "",
                    "slownie: nieznana waluta „zł”; do wyboru: PLN, EUR, USD, GBP, CHF, CZK\n"},
        CommandCase{{"--format=words,abbr", "5"},
                    "",
                    2,
                    "",
                    "slownie: nieznany format „words,abbr”; do wyboru: words, fraction, abbr\n"},
        CommandCase{{"5", "-f"},
                    "",
                    2,
                    "",
                    "slownie: opcja „-f” wymaga wartości words, fraction lub abbr\n"},
        CommandCase{{"--capital=1"}, "", 2, "", "„--capital” nie przyjmuje wartości"}));

// A currency mark chooses the currency under --lenient, as in the window, and under the
// strict rule with --detect-currency; with -c it must agree.
INSTANTIATE_TEST_SUITE_P(
    CurrencyMarks, CommandTable,
    testing::Values(
        CommandCase{{"--lenient", "-d,", "--tsv", "1 234,56 EUR", "100 JPY"},
                    "",
                    1,
                    "1 234,56 EUR\t1 234,56 EUR\t1\tjeden tysiąc dwieście trzydzieści cztery "
                    "euro i pięćdziesiąt sześć centów\n"
                    "100 JPY\t100 JPY\t0\tnieznana waluta „JPY”\n",
                    "slownie: argument 2: „100 JPY” nie jest kwotą: nieznana waluta „JPY”\n"},
        CommandCase{{"--lenient", "-d,", "-cEUR", "5 USD", "5 €"},
                    "",
                    1,
                    "\npięć euro i zero centów\n",
                    "slownie: argument 1: „5 USD” nie jest kwotą: waluta „USD” inna niż wybrana\n"},
        CommandCase{{"--detect-currency", "€5", "5 zł", "12 EUR 50"},
                    "",
                    1,
                    "pięć euro i zero centów\npięć złotych i zero groszy\n\n",
                    "slownie: argument 3: „12 EUR 50” nie jest kwotą: waluta może stać tylko tuż "
                    "przed kwotą lub tuż po niej\n"},
        CommandCase{{"--detect-currency", "-c", "EUR", "5 EUR", "$5", "7"},
                    "",
                    1,
                    "pięć euro i zero centów\n\nsiedem euro i zero centów\n",
                    "slownie: argument 2: „$5” nie jest kwotą: waluta „$” inna niż wybrana\n"},
        CommandCase{{"--detect-currency", "--tsv"},
                    "EUR 12,345\n-$2,5\n",
                    1,
                    "EUR 12,345\t12,34 EUR\t0\twięcej niż dwie cyfry po przecinku\n"
                    "-$2,5\t-2,5 USD\t1\t- dwa dolary i pięćdziesiąt centów\n",
                    "slownie: wiersz 1: „EUR 12,345” nie jest kwotą: więcej niż dwie cyfry po "
                    "przecinku\n"}));

// Words back to digits, and words checked against digits.
INSTANTIATE_TEST_SUITE_P(
    ParseAndCheck, CommandTable,
    testing::Values(
        CommandCase{{"-p", "jeden tysiąc dwieście trzydzieści cztery złote 56/100", "- pięć euro"},
                    "",
                    0,
                    "1234,56\n-5,00\n",
                    ""},
        CommandCase{{"--parse", "-d."}, "dwa dolary i pięć centów\r\n", 0, "2.05\n", ""},
        CommandCase{{"--parse", "--tsv"},
                    "dwie korony\ndwa złotych\n",
                    1,
                    "dwie korony\t2,00\t1\tCZK\n"
                    "dwa złotych\t\t0\t„złotych” w złej formie, powinno być „złote” (słowo 2, "
                    "bajt 4)\n",
                    "slownie: wiersz 2: „dwa złotych” nie jest kwotą słownie: „złotych” w złej "
                    "formie, powinno być „złote” (słowo 2, bajt 4)\n"},
        CommandCase{{"--parse", "--lenient"},
                    "dwa złotych\n",
                    0,
                    "2,00\n",
                    "slownie: wiersz 1: ostrzeżenie: „złotych” w złej formie"},
        CommandCase{{"--check"},
                    "12,50\tdwanaście złotych i pięćdziesiąt groszy\n"
                    "12,05\tdwanaście złotych i pięćdziesiąt groszy\n",
                    1,
                    "zgodne\nniezgodne\t12,05\t12,50\n",
                    ""},
        CommandCase{{"--check"},
                    "12,50 dwanaście złotych\n1\tjeden\n",
                    1,
                    "\n\n",
                    "slownie: wiersz 1: „12,50 dwanaście złotych”: brak tabulatora między kwotą "
                    "a słowami\nslownie: wiersz 2: kwota słownie: brak nazwy waluty"}));

// Words are read from what shows: a control or an invisible character among them is no
// blank, so a line whose words show another amount than they would read is no amount, and
// the character is named escaped, in messages and in fields.
INSTANTIATE_TEST_SUITE_P(
    HiddenInWords, CommandTable,
    testing::Values(
        CommandCase{{"--check"},
                    "1000000,19\tjeden milion złotych\0 i dziewiętnaście groszy\n"
                    "102\tsto\rdwa złote\n"
                    "1000019\tmilion\x1b"
                    "dziewiętnaście złotych\n"
                    "102\tsto\u2009dwa\u00A0złote\r\n"s,
                    1,
                    "\n\n\nzgodne\n",
                    "slownie: wiersz 1: kwota słownie: niewidoczny znak „\\x00” wśród słów (słowo "
                    "4, bajt 21)\n"
                    "slownie: wiersz 2: kwota słownie: niewidoczny znak „\\x0d” wśród słów (słowo "
                    "2, bajt 3)\n"
                    "slownie: wiersz 3: kwota słownie: niewidoczny znak „\\x1b” wśród słów (słowo "
                    "2, bajt 6)\n"},
        CommandCase{{"--check", "102\tsto\u200Bdwa złote"},
                    "",
                    1,
                    "\n",
                    "slownie: argument 1: kwota słownie: niewidoczny znak „\\u{200b}” wśród słów "
                    "(słowo 2, bajt 3)\n"},
        CommandCase{{"--parse"},
                    "jeden milion złotych\0 i dziewiętnaście groszy\nsto\tdwa\u3000złote\n"s,
                    1,
                    "\n102,00\n",
                    "slownie: wiersz 1: „jeden milion złotych\\x00 i dziewiętnaście groszy” nie "
                    "jest kwotą słownie: niewidoczny znak „\\x00” wśród słów (słowo 4, bajt 21)\n"},
        CommandCase{
            {"--parse", "--tsv"},
            "sto\u200Bzłotych\n\uFEFF\u2060sto złotych\n",
            1,
            "sto\\u{200b}złotych\t\t0\tniewidoczny znak „\\\\u{200b}” wśród słów (słowo 2, "
            "bajt 3)\n"
            "\\u{feff}\\u{2060}sto złotych\t\t0\tniewidoczny znak „\\\\u{feff}” wśród słów "
            "(słowo 1, bajt 0)\n",
            "slownie: wiersz 1: „sto\\u{200b}złotych” nie jest kwotą słownie: niewidoczny znak "
            "„\\u{200b}” wśród słów (słowo 2, bajt 3)\n"},
        // An entry in digits with a zero-width space is named as its character, not as
        // nothing between the quotes.
        CommandCase{{"--tsv"},
                    "1\u200B2\n",
                    1,
                    "1\\u{200b}2\t1\\u{200b}2\t0\tniedozwolony znak „\\\\u{200b}”\n",
                    "slownie: wiersz 1: „1\\u{200b}2” nie jest kwotą: niedozwolony znak "
                    "„\\u{200b}”\n"}));

// A file of lines to check with disagreements planted among them: exactly those are
// reported, each with its two amounts, and the exit status says some differ.
TEST_F(SlownieTest, CheckReportsExactlyThePlantedDisagreements) {
  // The seed is fixed and the standard defines this generator's sequence, so every run and every
  // platform checks the same lines. Plain remainders are used because the library distributions
  // may differ between implementations.
  std::mt19937_64 random(22);
  std::string input;
  std::string expected;
  for (int line = 1; line <= 3000; ++line) {
    // Below 10^12, so even with 1000 added the amount stays well inside the limit of 15 digits
    // before the separator.
    const std::uint64_t whole = random() % 1'000'000'000'000;
    const auto subunits = static_cast<unsigned>(random() % 100);
    const bool planted = line % 100 == 37;
    // On a planted line the words name an amount larger by 1000, with the same subunits. For 5 in
    // digits the words say 1005, a difference that lies in the whole part alone.
    const std::uint64_t said = planted ? whole + 1000 : whole;
    // The subunits are written as two digits. For 7 this gives "07"; a bare "7" after the comma
    // would be read as 70 and would add disagreements that were not planted.
    input += std::to_string(whole) + "," + std::to_string(subunits / 10) +
             std::to_string(subunits % 10) + "\t";
    // The words go straight onto the end of the input, right after the tab that --check needs
    // between digits and words. They come from the library, so the test checks that the program
    // reads back what the library writes.
    AppendPhrase(said, subunits, SpellOptions{}, input);
    input += "\n";
    const Amount digits{false, whole, subunits};
    // A disagreement lists the amount in digits first and the amount in words second. The planted
    // amount must not change places with the other one, or the report would blame the wrong side.
    expected += planted ? "niezgodne\t" + AmountText(digits) + "\t" +
                              AmountText({false, said, subunits}) + "\n"
                        : "zgodne\n";
  }
  const Outcome outcome = Run({"--check"}, input);
  // Status 1 goes together with an empty standard error here: a disagreement is an answer on
  // standard output, and messages are kept for lines that cannot be compared.
  EXPECT_EQ(outcome.status, 1) << outcome.err;
  EXPECT_EQ(outcome.out, expected);
  EXPECT_EQ(outcome.err, "");
}

// The strict rule reads both separators in every locale; only --lenient follows it.
TEST_F(SlownieTest, StrictRuleIsTheSameInEveryLocale) {
  for (const char* locale : {"C", "C.UTF-8", "pl_PL.UTF-8", "en_US.UTF-8"}) {
    Redirects redirects;
    redirects.locale = locale;
    // Both separators go into the same run, so each locale meets its own and the other one. Were
    // the locale followed, one of the two entries would be refused or misread.
    const Outcome outcome = Run({"12,50", "12.50"}, "", redirects);
    // The locale is part of the message because the loop repeats the same checks, and a bare
    // failure would not tell which round it came from.
    EXPECT_EQ(outcome.status, 0) << locale << ": " << outcome;
    EXPECT_EQ(outcome.out,
              "dwanaście złotych i pięćdziesiąt groszy\n"
              "dwanaście złotych i pięćdziesiąt groszy\n")
        << locale;
  }
}

// Help and version, wherever they stand, win over a command line that is wrong otherwise.
TEST_F(SlownieTest, HelpAndVersionWinOverUsageErrors) {
  const std::string help(HelpText());
  for (const auto& [args, out] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"-h", "-c", "XYZ"}, help},
           {{"-c", "XYZ", "-h"}, help},
           {{"--bogus", "--he"}, help},
           {{"-x", "--version", "--help", "-d"}, VersionText()}}) {
    const Outcome outcome = Run(args, "");
    EXPECT_EQ(outcome.status, 0) << outcome;
    EXPECT_EQ(outcome.out, out) << outcome;
    EXPECT_EQ(outcome.err, "");
  }
}

TEST_F(SlownieTest, HelpAndVersion) {
  const Outcome help = Run({"--help"}, "");
  EXPECT_EQ(help.status, 0) << help;
  // The first line alone is fixed, so the rest of the help can change without an edit here.
  EXPECT_TRUE(help.out.starts_with("Użycie: slownie [OPCJE] [KWOTA...]\n")) << help;
  EXPECT_EQ(help.err, "");
  // The short form has to give the same bytes as the long one, whatever the help says.
  EXPECT_EQ(Run({"-h"}, "").out, help.out);

  const Outcome version = Run({"--version"}, "");
  EXPECT_EQ(version.status, 0) << version;
  // Compared with the library's own constant, so a new version number needs no change in this
  // test.
  EXPECT_EQ(version.out, "slownie "s + std::string(kwotomat::kVersion) + "\n");
}

// Every line of the help fits a terminal of 80 columns; a Polish letter takes one column
// and two bytes.
TEST_F(SlownieTest, HelpFitsEightyColumns) {
  constexpr std::size_t kColumns = 80;
  const Outcome help = Run({"--help"}, "");
  ASSERT_EQ(help.status, 0) << help;
  ASSERT_TRUE(IsValidUtf8(help.out));
  for (const std::string_view line : Lines(help.out)) {
    std::size_t code_points = 0;
    for (const char c : line) {
      // Every byte but the continuation bytes starts a code point.
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++code_points;
    }
    EXPECT_LE(code_points, kColumns) << "\"" << line << "\"";
    EXPECT_EQ(line.find('\t'), std::string_view::npos) << "\"" << line << "\"";
  }
}

TEST_F(SlownieTest, DefaultSeparatorFollowsAPolishLocale) {
  // Used for both the probe and the run, so the locale found to be installed is the one the
  // program is given.
  constexpr const char* kPolish = "pl_PL.UTF-8";
#ifdef _WIN32
  GTEST_SKIP() << "Windows takes the separator from the user's regional settings, which a "
                  "test must not change; DefaultSeparatorIsTheUsersOwn stands for this here";
#else
  // Asks for the locale as a separate object, which leaves the locale of the test process as it
  // was. A null result means that the system does not have it, and the test is skipped because the
  // program could not use it either.
  const locale_t polish = newlocale(LC_NUMERIC_MASK, kPolish, nullptr);
  if (polish == nullptr) GTEST_SKIP() << kPolish << " is not installed";
  // The object served as a probe and is released at once; the program gets the locale by name
  // through its environment.
  freelocale(polish);
#endif
  Redirects redirects;
  redirects.locale = kPolish;
  // No -d is given, so the separator has to come from the locale. The answers are the reverse of
  // those in the C locale, where "7.5" is read and "7,5" refused.
  const Outcome outcome = Run({"--lenient", "7,5", "7.5"}, "", redirects);
  EXPECT_EQ(outcome.status, 1) << outcome;
  EXPECT_EQ(outcome.out, "siedem złotych i pięćdziesiąt groszy\n\n");
}

#ifdef _WIN32
// Without -d the separator is the one of the user's regional settings, whatever they are.
TEST_F(SlownieTest, DefaultSeparatorIsTheUsersOwn) {
  // Windows allows at most four characters for this setting, the terminating null included, so the
  // buffer holds any separator a user may have.
  wchar_t users[4] = {};
  // The call returns 0 on failure. Going on after that would compare an empty separator and expect
  // answers for a setting that was not read.
  ASSERT_GT(::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, users, 4), 0);
  const bool comma = std::wstring_view(users) == L",";
  const Outcome outcome = Run({"--lenient", "7,5", "7.5"}, "");
  EXPECT_EQ(outcome.status, 1) << outcome;
  // One of the two entries is read and the other refused, so the status is 1 either way and just
  // the place of the empty line depends on the setting.
  EXPECT_EQ(outcome.out, comma ? "siedem złotych i pięćdziesiąt groszy\n\n"
                               : "\nsiedem złotych i pięćdziesiąt groszy\n");
}
#endif

// Standard streams that the program cannot use: output open for reading only, input for
// writing only.
TEST_F(SlownieTest, StreamOpenTheWrongWayExitsTwoNamingTheReason) {
  Redirects redirects;
  redirects.wrong_way_round = true;
  const Outcome write = Run({"5"}, "", redirects);
  EXPECT_EQ(write.status, 2) << write;
  EXPECT_EQ(write.err,
            "slownie: błąd zapisu na standardowe wyjście: Niewłaściwy deskryptor pliku\n");

  const Outcome read = Run({}, "", redirects);
  EXPECT_EQ(read.status, 2) << read;
  EXPECT_EQ(read.err,
            "slownie: błąd odczytu standardowego wejścia: Niewłaściwy deskryptor pliku\n");
}

#ifndef _WIN32
TEST_F(SlownieTest, WriteErrorExitsTwoNamingTheReason) {
  const fs::path full = "/dev/full";
  if (!fs::exists(full)) GTEST_SKIP() << full << " does not exist here";
  std::string many_lines;
  for (int i = 0; i < 100000; ++i) many_lines += "123.45\n";
  Redirects redirects;
  redirects.stdout_path = full;
  const std::string message =
      "slownie: błąd zapisu na standardowe wyjście: Brak miejsca na "
      "urządzeniu\n";
  for (const auto& [args, input] :
       std::vector<std::pair<std::vector<std::string>, std::string>>{{{"5"}, ""},
                                                                     {{"--help"}, ""},
                                                                     {{"--version"}, ""},
                                                                     {{"--tsv"}, "5\n"},
                                                                     {{}, many_lines}}) {
    const Outcome outcome = Run(args, input, redirects);
    EXPECT_EQ(outcome.status, 2) << outcome;
    EXPECT_EQ(outcome.err, message) << outcome;
  }
}

TEST_F(SlownieTest, ReadErrorExitsTwoNamingTheReason) {
  Redirects redirects;
  redirects.stdin_path = dir_;
  const Outcome outcome = Run({}, "", redirects);
  EXPECT_EQ(outcome.status, 2) << outcome;
  EXPECT_EQ(outcome.err, "slownie: błąd odczytu standardowego wejścia: To jest katalog\n");
}

// The system's reason is Polish like the rest of the message, in every locale.
TEST_F(SlownieTest, ErrorReasonsArePolishInEveryLocale) {
  const fs::path full = "/dev/full";
  ASSERT_TRUE(fs::exists(full)) << full << ", which every Linux system has, is missing";
  for (const char* locale : {"C", "C.UTF-8", "en_US.UTF-8", "pl_PL.UTF-8", ""}) {
    Redirects redirects;
    redirects.locale = locale;
    redirects.stdout_path = full;
    const Outcome write = Run({"5"}, "", redirects);
    EXPECT_EQ(write.status, 2) << locale << ": " << write;
    EXPECT_EQ(write.err,
              "slownie: błąd zapisu na standardowe wyjście: Brak miejsca na urządzeniu\n")
        << locale;
    redirects = Redirects{};
    redirects.locale = locale;
    redirects.stdin_path = dir_;
    const Outcome read = Run({}, "", redirects);
    EXPECT_EQ(read.err, "slownie: błąd odczytu standardowego wejścia: To jest katalog\n") << locale;
  }
}
#endif

TEST_F(SlownieTest, OverLongLineIsAnsweredAsNotAnAmount) {
  // Exactly the cap is still held whole; the blanks trim away.
  const std::string at_cap = "5" + std::string(kMaxLineBytes - 1, ' ');
  const std::string over_cap = std::string(kMaxLineBytes, ' ') + "5";
  // The last line, without an ending, is over the cap twice.
  const std::string input = over_cap + "\n" + at_cap + "\r\n7\n" + over_cap + over_cap;

  const Outcome plain = Run({}, input);
  EXPECT_EQ(plain.status, 1) << plain.err;
  EXPECT_EQ(plain.out, "\npięć złotych i zero groszy\nsiedem złotych i zero groszy\n\n");
  EXPECT_EQ(plain.err,
            "slownie: wiersz 1: wiersz jest za długi (ponad 1048576 bajtów)\n"
            "slownie: wiersz 4: wiersz jest za długi (ponad 1048576 bajtów)\n");

  // The reason under the strict reading, the window's prompt under its own.
  const std::string too_long = "wiersz jest za długi (ponad 1048576 bajtów)";
  for (const auto& [args, last_field] :
       std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"--tsv"}, too_long}, {{"--tsv", "--lenient"}, kPrompt}}) {
    const Outcome tsv = Run(args, input);
    EXPECT_EQ(tsv.status, 1) << tsv.err;
    EXPECT_EQ(tsv.out,
              "\t\t0\t" + last_field + "\n" + at_cap + "\t5\t1\tpięć złotych i zero groszy\n" +
                  "7\t7\t1\tsiedem złotych i zero groszy\n" + "\t\t0\t" + last_field + "\n")
        << args.size();
  }
  const Outcome parse = Run({"--parse", "--tsv"}, over_cap + "\n");
  EXPECT_EQ(parse.out, "\t\t0\t" + too_long + "\n");
}

// A person at a terminal or a coprocess gets each answer before writing the next line.
TEST_F(SlownieTest, AnswersEachLineBeforeTheNextArrives) {
  const fs::path err = dir_ / "err";
  test::Child slownie(kSlownie, {"-d,"}, Environment("C"),
                      {test::ThroughPipe(), test::ThroughPipe(), test::WritingTo(err)});
  ASSERT_EQ(slownie.failure(), "");

  const std::vector<std::pair<std::string, std::string>> exchange = {
      {"12,50\n", "dwanaście złotych i pięćdziesiąt groszy\n"},
      {"abc\r\n", "\n"},
      {"-3\n", "- trzy złote i zero groszy\n"}};
  for (const auto& [line, answer] : exchange) {
    ASSERT_TRUE(test::WriteToPipe(slownie.input(), line));
    EXPECT_EQ(test::ReadLineWithin(slownie.output(), kAnswerTimeout), answer)
        << "after \"" << EscapeField(line) << "\"";
  }
  slownie.CloseInput();
  EXPECT_EQ(test::ReadLineWithin(slownie.output(), kAnswerTimeout), std::nullopt);
  EXPECT_EQ(slownie.Wait(), 1);
  EXPECT_EQ(ReadFile(err), "slownie: wiersz 2: „abc” nie jest kwotą: niedozwolony znak „a”\n");
}

#ifndef _WIN32
// Many amounts, one a line, and the answers slownie gives to them.
struct ManyLines {
  std::string input;
  std::string answers;
};

[[nodiscard]] ManyLines MakeManyLines(int count) {
  ManyLines lines;
  for (int i = 0; i < count; ++i) {
    const auto whole = static_cast<std::uint64_t>(i) * 7919;
    lines.input += std::to_string(whole) + "\n";
    AppendPhrase(whole, 0, SpellOptions{}, lines.answers);
    lines.answers += "\n";
  }
  return lines;
}

constexpr int kManyLines = 200000;

// A program that starts slownie may leave a pipe non-blocking; slownie waits for a full
// pipe to drain instead of giving up, however slowly the other end reads.
TEST_F(SlownieTest, WaitsForANonBlockingOutputToTakeMore) {
  const ManyLines lines = MakeManyLines(kManyLines);
  const fs::path in = dir_ / "in";
  const fs::path err = dir_ / "err";
  WriteFile(in, lines.input);
  test::Child slownie(
      kSlownie, {}, Environment("C"),
      {test::ReadingFrom(in), test::ThroughNonBlockingPipe(), test::WritingTo(err)});
  ASSERT_EQ(slownie.failure(), "");
  std::string out;
  std::array<char, 16 * 1024> buffer{};
  for (;;) {
    const ssize_t got = ::read(slownie.output(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    ASSERT_GE(got, 0) << std::strerror(errno);
    if (got == 0) break;
    out.append(buffer.data(), static_cast<std::size_t>(got));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(slownie.Wait(), 0);
  EXPECT_EQ(ReadFile(err), "");
  EXPECT_EQ(Lines(out).size(), static_cast<std::size_t>(kManyLines));
  EXPECT_TRUE(out == lines.answers)
      << out.size() << " bytes, " << lines.answers.size() << " expected";
}

// The same for an input that has nothing to read yet, written in small pieces with pauses.
TEST_F(SlownieTest, WaitsForANonBlockingInputToHaveMore) {
  // A slownie that gave up would close the pipe under the writes.
  std::signal(SIGPIPE, SIG_IGN);
  const ManyLines lines = MakeManyLines(kManyLines);
  const fs::path out = dir_ / "out";
  const fs::path err = dir_ / "err";
  test::Child slownie(kSlownie, {}, Environment("C"),
                      {test::ThroughNonBlockingPipe(), test::WritingTo(out), test::WritingTo(err)});
  ASSERT_EQ(slownie.failure(), "");
  constexpr std::size_t kPieceBytes = 2000;
  for (std::string_view rest = lines.input; !rest.empty();) {
    const std::string_view piece = rest.substr(0, kPieceBytes);
    if (!test::WriteToPipe(slownie.input(), piece)) break;
    rest.remove_prefix(piece.size());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  slownie.CloseInput();
  EXPECT_EQ(slownie.Wait(), 0);
  EXPECT_EQ(ReadFile(err), "");
  const std::string answers = ReadFile(out);
  EXPECT_EQ(Lines(answers).size(), static_cast<std::size_t>(kManyLines));
  EXPECT_TRUE(answers == lines.answers)
      << answers.size() << " bytes, " << lines.answers.size() << " expected";
}
#endif

// An entry built from what the entry pipeline treats differently: digits, both
// separators, signs, blanks inside numbers, letters, emoji, backslashes and control bytes.
[[nodiscard]] std::string RandomEntry(std::mt19937& gen) {
  static const std::vector<std::string> kWhole = {"",
                                                  " ",
                                                  ".",
                                                  ",",
                                                  "-",
                                                  "-,",
                                                  "0",
                                                  "-0,01",
                                                  "999999999999999,99",
                                                  "1000000000000000",
                                                  "0000000000000000005",
                                                  " 1 234,56 zł ",
                                                  "1.234,56",
                                                  "1,234.56"};
  static const std::vector<std::string> kPieces = {
      "0",     "5",        "12",           "999",      "1000000", "0000",   ",",
      ".",     ",,",       "..",           "-",        "--",      "+",      " ",
      "\t",    "\xC2\xA0", "\xE2\x80\xAF", "ż",        "ł",       "ó",      "zł",
      "PLN",   "abc",      "e5",           "😀",        "💰",       "\\",     "\\t",
      "\\x41", "\r",       "\0"s,          "\x1b[31m", "\x7f",    "\u009B", "\u202E",
      "\u2028"};
  // Gives a number from 0 to n - 1, so n must not be 0. The slight preference of the remainder for
  // small numbers does not matter for test data.
  const auto pick = [&gen](std::size_t n) { return static_cast<std::size_t>(gen() % n); };
  // Out of eight equal chances one gives a ready entry, one a long run of digits and the other six
  // a mixture of pieces.
  switch (pick(8)) {
    case 0:
      return kWhole[pick(kWhole.size())];
    case 1: {
      // Around the 15-digit limit, with or without a fraction.
      std::string digits(12 + pick(8), '0');
      for (char& c : digits) c = static_cast<char>('0' + pick(10));
      // Half of the numbers get a fraction from 0 to 999, written without leading zeros. It has
      // one to three digits, so both permitted fractions and ones that are too long turn up.
      if (pick(2) == 0) digits += (pick(2) == 0 ? "," : ".") + std::to_string(pick(1000));
      return digits;
    }
    default: {
      std::string entry;
      // Joins one to eight parts, which puts signs, separators and letters in places where no one
      // would write them.
      for (std::size_t n = 1 + pick(8); n > 0; --n) {
        // About one part in six is a single byte of any value, so the entries also hold broken
        // UTF-8 and control bytes that the list above lacks.
        if (pick(6) == 0) {
          const auto byte = static_cast<char>(pick(256));
          // An LF would cut the entry into two lines, and every later record would be compared
          // with the wrong entry. A vertical tab takes its place, a control byte that does not end
          // a line.
          entry += byte == '\n' ? '\v' : byte;
        } else {
          entry += kPieces[pick(kPieces.size())];
        }
      }
      return entry;
    }
  }
}

// Why a TSV record does not match its entry, or success.
[[nodiscard]] testing::AssertionResult RecordMatches(std::string_view record,
                                                     const std::string& entry, char separator,
                                                     bool strict) {
  std::vector<std::string> fields;
  for (std::size_t start = 0;;) {
    const std::size_t tab = record.find('\t', start);
    const std::optional<std::string> field = UnescapeField(record.substr(start, tab - start));
    if (!field)
      return testing::AssertionFailure() << "field " << fields.size() + 1 << " is malformed";
    fields.push_back(*field);
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  if (fields.size() != 4) return testing::AssertionFailure() << fields.size() << " fields";
  if (fields[2] != "0" && fields[2] != "1") {
    return testing::AssertionFailure() << "field 3 is neither 0 nor 1";
  }
  if (fields[3] == kPrompt && fields[2] == "1") {
    return testing::AssertionFailure() << "the prompt goes with a valid entry";
  }
  if (fields[0] != entry) return testing::AssertionFailure() << "field 1 is not the entry";
  ConversionResult expected;
  if (strict) {
    const StrictAmount amount = ProcessStrictEntryInto(entry, SpellOptions{}, expected);
    // The reason, not the window's prompt.
    if (!expected.valid) expected.line = RefusalReason(amount);
  } else {
    expected = ProcessEntry(entry, separator);
  }
  if (fields[1] != expected.normalized || (fields[2] == "1") != expected.valid ||
      fields[3] != expected.line) {
    return testing::AssertionFailure() << "differs from the pipeline";
  }
  return testing::AssertionSuccess();
}

// True when the third field of a TSV record is "0"; no field holds a raw tab.
[[nodiscard]] bool IsInvalidRecord(std::string_view record) {
  // Counts on a record with four fields, which RecordMatches has already confirmed at the place of
  // the call. In "abc\tabc\t0\t..." the tabs found are at 3 and 7, and the text from 8 on starts
  // with "0\t".
  const std::size_t first = record.find('\t');
  const std::size_t second = record.find('\t', first + 1);
  return record.substr(second + 1).starts_with("0\t");
}

TEST_F(SlownieTest, RandomStreamGivesOneCleanRecordPerLine) {
  constexpr int kEntries = 40000;
  std::mt19937 gen(20240611);
  std::vector<std::string> entries;
  std::string input;
  for (int i = 0; i < kEntries; ++i) {
    std::string entry = RandomEntry(gen);
    const bool last = i + 1 == kEntries;
    // The last line goes without an ending, so it must hold something to be a line.
    if (last && entry.empty()) entry = "0";
    input += entry;
    if (!last) {
      // A CR at the end of an entry survives only a CR LF ending.
      input += (entry.ends_with('\r') || gen() % 2 == 0) ? "\r\n" : "\n";
    }
    entries.push_back(std::move(entry));
  }

  // The strict reading ignores -d.
  for (const auto& [strict, separator] :
       std::vector<std::pair<bool, char>>{{false, ','}, {false, '.'}, {true, ','}}) {
    SCOPED_TRACE(testing::Message() << "separator " << separator << (strict ? ", strict" : ""));
    std::vector<std::string> args = {"--tsv", "-d"s + separator};
    if (!strict) args.emplace_back("--lenient");
    const Outcome outcome = Run(args, input);
    const std::vector<std::string_view> records = Lines(outcome.out);
    ASSERT_EQ(records.size(), entries.size()) << "status " << outcome.status;
    std::size_t invalid = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
      ASSERT_TRUE(RecordMatches(records[i], entries[i], separator, strict))
          << "line " << i + 1 << ": \"" << EscapeField(entries[i]) << "\" gave \"" << records[i]
          << "\"";
      if (IsInvalidRecord(records[i])) ++invalid;
    }
    // The stream holds both kinds, and every entry that is not an amount has its message.
    EXPECT_GT(invalid, 0u);
    EXPECT_LT(invalid, entries.size());
    EXPECT_EQ(Lines(outcome.err).size(), invalid);
    EXPECT_FALSE(HasControlBytesBesidesLf(outcome.err));
    EXPECT_TRUE(IsValidUtf8(outcome.err));
    EXPECT_TRUE(IsValidUtf8(outcome.out));
    EXPECT_EQ(outcome.status, 1);
  }
}

}  // namespace
}  // namespace kwotomat::cli
