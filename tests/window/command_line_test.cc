// The window program's command line, as both programs read it: what each set of arguments
// comes to, and the help, version and refusal texts of each system.
#include "window/command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kwotomat/version.h"

namespace kwotomat {
namespace {

using Action = CommandLine::Action;

// One row: the arguments without the program's name, then what ParseCommandLine must make of them.
// The rows fill the fields by position, so a field added anywhere but at the end would shift them.
// config_dir has a default so that rows ending at the exit code expect no folder.
struct ParseCase {
  std::vector<std::string> args;
  Action action;
  bool user_config;
  std::string text;
  int exit_code;
  std::string config_dir = "";
};

// GoogleTest prints a failing row with this. The brackets keep the borders of the arguments
// visible: no argument prints "kwotomat", one empty argument "kwotomat []".
std::ostream& operator<<(std::ostream& out, const ParseCase& c) {
  out << "kwotomat";
  for (const std::string& arg : c.args) out << " [" << arg << "]";
  return out;
}

class ParseTable : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, ComesToOneAction) {
  const ParseCase& c = GetParam();
  // The table is parsed for Linux, so its texts end in "\n"; WindowsLinesEndInCrLf checks the
  // other line end. EXPECT, not ASSERT, lets one run show every field a row gets wrong.
  const CommandLine command = ParseCommandLine(c.args, System::kLinux);
  EXPECT_EQ(command.action, c.action);
  EXPECT_EQ(command.user_config, c.user_config);
  EXPECT_EQ(command.text, c.text);
  EXPECT_EQ(command.exit_code, c.exit_code);
  EXPECT_EQ(command.config_dir, c.config_dir);
}

const std::string kVersionLine = "kwotomat " + std::string(kVersion) + "\n";

// Exit code 2 goes with kRefuse and 0 with the rest, and only kRun carries settings:
// "--config-dir=a --version" expects an empty folder, and "--user-config -x" expects user_config
// false. A repeated --user-config is accepted, while --config-dir=a given twice is refused,
// although the name is the same.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ParseTable,
    testing::Values(
        ParseCase{{}, Action::kRun, false, "", 0},
        ParseCase{{"--user-config"}, Action::kRun, true, "", 0},
        ParseCase{{"--user-config", "--user-config"}, Action::kRun, true, "", 0},
        ParseCase{{"--help"}, Action::kTell, false, HelpText(System::kLinux), 0},
        ParseCase{{"-h"}, Action::kTell, false, HelpText(System::kLinux), 0},
        ParseCase{{"--version"}, Action::kTell, false, kVersionLine, 0},
        // Help and version win over anything else, the first of them in order.
        ParseCase{{"--bogus", "--version", "--help"}, Action::kTell, false, kVersionLine, 0},
        ParseCase{{"--user-config", "-h", "--version"},
                  Action::kTell,
                  false,
                  HelpText(System::kLinux),
                  0},
        ParseCase{{"--user-config", "-x"},
                  Action::kRefuse,
                  false,
                  "kwotomat: nieznana opcja „-x”; kwotomat --help pokazuje opcje\n",
                  2},
        // Options are whole words: no value, no abbreviation, no other case.
        ParseCase{{"--user-config=1"},
                  Action::kRefuse,
                  false,
                  "kwotomat: nieznana opcja „--user-config=1”; kwotomat --help pokazuje opcje\n",
                  2},
        ParseCase{{"--user"},
                  Action::kRefuse,
                  false,
                  "kwotomat: nieznana opcja „--user”; kwotomat --help pokazuje opcje\n",
                  2},
        ParseCase{{"--HELP"},
                  Action::kRefuse,
                  false,
                  "kwotomat: nieznana opcja „--HELP”; kwotomat --help pokazuje opcje\n",
                  2},
        ParseCase{{"żółw"},
                  Action::kRefuse,
                  false,
                  "kwotomat: nieznana opcja „żółw”; kwotomat --help pokazuje opcje\n",
                  2},
        ParseCase{{""},
                  Action::kRefuse,
                  false,
                  "kwotomat: nieznana opcja „”; kwotomat --help pokazuje opcje\n",
                  2},
        // The settings folder is the rest of its one argument, whatever it holds.
        ParseCase{{"--config-dir=/home/ala/Faktury \"ż\" 100% $HOME"},
                  Action::kRun,
                  false,
                  "",
                  0,
                  "/home/ala/Faktury \"ż\" 100% $HOME"},
        ParseCase{{"--config-dir=--help"}, Action::kRun, false, "", 0, "--help"},
        ParseCase{{"--config-dir==a"}, Action::kRun, false, "", 0, "=a"},
        ParseCase{{"--config-dir=C:\\"}, Action::kRun, false, "", 0, "C:\\"},
        ParseCase{{"--config-dir=a", "--version"}, Action::kTell, false, kVersionLine, 0},
        ParseCase{{"--config-dir="},
                  Action::kRefuse,
                  false,
                  "kwotomat: opcja „--config-dir=” wymaga nazwy katalogu; kwotomat --help "
                  "pokazuje opcje\n",
                  2},
        ParseCase{{"--config-dir", "/tmp"},
                  Action::kRefuse,
                  false,
                  "kwotomat: opcja „--config-dir=” wymaga nazwy katalogu; kwotomat --help "
                  "pokazuje opcje\n",
                  2},
        ParseCase{{"--config-dirs=a"},
                  Action::kRefuse,
                  false,
                  "kwotomat: nieznana opcja „--config-dirs=a”; kwotomat --help pokazuje opcje\n",
                  2},
        // One settings folder: a second one, or the user's with a named one, is refused.
        ParseCase{{"--config-dir=a", "--config-dir=a"},
                  Action::kRefuse,
                  false,
                  "kwotomat: podano więcej niż jeden katalog ustawień; kwotomat --help pokazuje "
                  "opcje\n",
                  2},
        ParseCase{{"--user-config", "--config-dir=a"},
                  Action::kRefuse,
                  false,
                  "kwotomat: podano więcej niż jeden katalog ustawień; kwotomat --help pokazuje "
                  "opcje\n",
                  2},
        ParseCase{{"--config-dir=a", "--user-config"},
                  Action::kRefuse,
                  false,
                  "kwotomat: podano więcej niż jeden katalog ustawień; kwotomat --help pokazuje "
                  "opcje\n",
                  2}));

// The help's lines, without their line ends.
std::vector<std::string> Lines(const std::string& text, const std::string& end) {
  // Cuts at `end` only. "a\r\nb\r\n" cut at "\r\n" gives "a" and "b": after the second cut pos is
  // 6, the size, so the loop ends without an empty last line.
  std::vector<std::string> lines;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t next = text.find(end, pos);
    // A rest without a line end is kept and marked. A Windows help written with bare "\n" would
    // come out as one long marked line and fail the comparison of the first line.
    if (next == std::string::npos) {
      lines.push_back(text.substr(pos) + "<no line end>");
      break;
    }
    lines.push_back(text.substr(pos, next - pos));
    pos = next + end.size();
  }
  return lines;
}

struct HelpCase {
  System system;
  std::string line_end;
  std::string folder;  // the user's settings folder, as the help names it
};

std::ostream& operator<<(std::ostream& out, const HelpCase& c) {
  return out << (c.system == System::kWindows ? "Windows" : "Linux");
}

class HelpTable : public testing::TestWithParam<HelpCase> {};

// Every option the parser takes is listed, each in the option column; the descriptions
// start in one column; the lines end as the system's do.
TEST_P(HelpTable, ListsEveryOptionInOneLayout) {
  const HelpCase& c = GetParam();
  const std::string help = HelpText(c.system);
  const std::vector<std::string> lines = Lines(help, c.line_end);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "Użycie: kwotomat [--user-config | --config-dir=KATALOG]");
  std::set<std::string> listed;
  std::set<std::size_t> columns;
  for (const std::string& line : lines) {
    // Lines has removed the system's own line end, so a "\r" or "\n" still here is a wrong one:
    // "\r\n" in the Linux help would leave its "\r" behind.
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    // rfind from position 0 tests for a prefix. An option line starts with two spaces and a dash,
    // or with six spaces and two dashes; the usage line and other text are passed over.
    if (line.rfind("  -", 0) != 0 && line.rfind("      --", 0) != 0) continue;
    std::istringstream words(line);
    // From "  -h, --help   Text" this takes "-h,", drops its comma, takes "--help" and stops at
    // "Text". A description must therefore not begin with a dash.
    for (std::string word; words >> word && word.rfind('-', 0) == 0;) {
      if (word.back() == ',') word.pop_back();
      listed.insert(word);
    }
    // The description starts after the first run of two or more spaces behind the dash; the single
    // space after "-h," does not count. In "  -h, --help   Text" the dash is at 2, the run at 12
    // and the column is 15. One layout leaves a single value in the set.
    columns.insert(line.find_first_not_of(' ', line.find("  ", line.find('-'))));
  }
  EXPECT_EQ(listed, (std::set<std::string>{"--user-config", "--config-dir=KATALOG", "-h", "--help",
                                           "--version"}));
  EXPECT_EQ(columns.size(), 1U) << "descriptions in more than one column";
  // The parser must take what the help lists. KATALOG goes in as it stands, as the folder's name,
  // which is accepted because it is not empty.
  for (const std::string option :
       {"--user-config", "--config-dir=KATALOG", "-h", "--help", "--version"}) {
    EXPECT_NE(ParseCommandLine({option}, c.system).action, Action::kRefuse) << option;
  }
  EXPECT_NE(help.find(c.folder), std::string::npos) << help;
}

INSTANTIATE_TEST_SUITE_P(
    Systems, HelpTable,
    testing::Values(HelpCase{System::kLinux, "\n", "$XDG_CONFIG_HOME/kwotomat"},
                    HelpCase{System::kWindows, "\r\n", "%LOCALAPPDATA%\\kwotomat"}));

TEST(CommandLineTexts, WindowsLinesEndInCrLf) {
  EXPECT_EQ(VersionText(System::kWindows), "kwotomat " + std::string(kVersion) + "\r\n");
  EXPECT_EQ(UnknownOptionText("-x", System::kWindows),
            "kwotomat: nieznana opcja „-x”; kwotomat --help pokazuje opcje\r\n");
  // A refusal from the parser must carry the same text as the function gives, the Windows line end
  // included.
  const CommandLine refused = ParseCommandLine({"-x"}, System::kWindows);
  EXPECT_EQ(refused.text, UnknownOptionText("-x", System::kWindows));
  EXPECT_TRUE(NoFolderText(System::kWindows).ends_with("opcje\r\n"));
  EXPECT_TRUE(TwoFoldersText(System::kWindows).ends_with("opcje\r\n"));
}

}  // namespace
}  // namespace kwotomat
