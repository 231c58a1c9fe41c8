/*
 * Turns the program's arguments into a CommandLine and builds the Polish texts that go with it,
 * printing nothing itself: the caller acts on the returned action, text and exit code. Parsing
 * makes two passes, the first for help and version, the second for the settings folder options,
 * where the first bad argument ends it. Texts are put together with bare '\n', and LineEnds
 * converts the finished text as the last step.
 */
#include "window/command_line.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <utility>

#include "kwotomat/version.h"

namespace kwotomat {

namespace {

struct OptionHelp {
  std::string_view short_name;
  std::string_view long_name;
  // An option without lines would be missing from the help, since AppendOptions writes the name
  // only together with its first line.
  std::vector<std::string_view> lines;
};

// What the help says where the systems differ: where the program is started in, the
// user's settings folder, and who shares one running program.
struct SystemHelp {
  std::string_view started_in;
  std::vector<std::string_view> user_config;
  std::string_view one_per;
};

// The views point at string literals, so they stay valid after the return.
SystemHelp HelpOf(System system) {
  if (system == System::kWindows) {
    return {"w katalogu, w którym program uruchomiono",
            {"najpierw przechodzi do katalogu ustawień użytkownika,",
             "%LOCALAPPDATA%\\kwotomat, i tworzy go, jeśli go brak"},
            "użytkownika"};
  }
  return {"w bieżącym katalogu",
          {"najpierw przechodzi do katalogu ustawień użytkownika,",
           "$XDG_CONFIG_HOME/kwotomat (domyślnie ~/.config/kwotomat),",
           "i tworzy go, jeśli go brak; tak uruchamia program menu"},
          "użytkownika i ekran"};
}

// The options as a table: each short name before its long one, every description in one
// column past the longest long name.
void AppendOptions(std::initializer_list<OptionHelp> options, std::string& out) {
  // Lengths are in bytes, so the column is straight only while option names are ASCII.
  std::size_t longest = 0;
  for (const OptionHelp& option : options) longest = std::max(longest, option.long_name.size());
  // Indent 2, short name with ", " 4, gap 2: with "--config-dir=KATALOG" (20) as the longest,
  // descriptions start at column 28.
  const std::size_t column = 2 + 4 + longest + 2;
  for (const OptionHelp& option : options) {
    std::string line = "  ";
    line += option.short_name.empty() ? std::string("    ") : std::string(option.short_name) + ", ";
    line += option.long_name;
    for (const std::string_view text : option.lines) {
      // The first pass pads after the name; later ones start from the cleared line, so
      // continuation lines are indented by the whole column. The gap keeps resize from cutting a
      // name.
      line.resize(column, ' ');
      line += text;
      line += '\n';
      out += line;
      line.clear();
    }
  }
}

// `text` with the system's line ends.
std::string LineEnds(std::string text, System system) {
  if (system != System::kWindows) return text;
  std::string crlf;
  // Room for one break per 32 bytes; more breaks only cost a reallocation.
  crlf.reserve(text.size() + text.size() / 32);
  for (const char c : text) {
    // Expects bare '\n': a "\r\n" already in the text would get a second '\r'.
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args, System system) {
  // A pass of its own, so that {"--bad", "-h"} gives help instead of a refusal.
  for (const std::string& arg : args) {
    if (arg == "-h" || arg == "--help") {
      return {.action = CommandLine::Action::kTell, .text = HelpText(system)};
    }
    if (arg == "--version") {
      return {.action = CommandLine::Action::kTell, .text = VersionText(system)};
    }
  }
  const auto refuse = [](std::string text) {
    return CommandLine{
        .action = CommandLine::Action::kRefuse, .text = std::move(text), .exit_code = kExitUsage};
  };
  // "--config-dir" without its '=', matched so that a folder given as a separate argument is
  // answered with NoFolderText, not as an unknown option.
  const std::string_view bare_option = kConfigDirOption.substr(0, kConfigDirOption.size() - 1);
  CommandLine command;
  for (const std::string& arg : args) {
    if (arg == "--user-config") {
      // Repeating --user-config is accepted; only a named folder conflicts with it.
      if (!command.config_dir.empty()) return refuse(TwoFoldersText(system));
      command.user_config = true;
    } else if (arg.starts_with(kConfigDirOption) || arg == bare_option) {
      // Lengths 12 (no '=') and 13 (nothing after it) both mean no folder. This comes before the
      // conflict check, so "--user-config --config-dir=" reports the missing folder.
      if (arg.size() <= kConfigDirOption.size()) return refuse(NoFolderText(system));
      // A non-empty config_dir doubles as the "already given" mark, which works because an empty
      // folder was refused above. Naming the same folder twice is refused too.
      if (command.user_config || !command.config_dir.empty()) {
        return refuse(TwoFoldersText(system));
      }
      command.config_dir = arg.substr(kConfigDirOption.size());
    } else {
      // An empty argument ends here as well.
      return refuse(UnknownOptionText(arg, system));
    }
  }
  return command;
}

std::string HelpText(System system) {
  const SystemHelp help = HelpOf(system);
  std::string text = "Użycie: ";
  text += kApplicationName;
  text +=
      " [--user-config | --config-dir=KATALOG]\n"
      "Okno, które zapisuje kwotę pieniędzy słownie, po polsku, i kopiuje ją do schowka.\n"
      "\n"
      "Ustawienia okna są w pliku kwotomat.ini ";
  text += help.started_in;
  text += ".\n\nOpcje:\n";
  AppendOptions({{"", "--user-config", help.user_config},
                 {"",
                  "--config-dir=KATALOG",
                  {"najpierw przechodzi do katalogu KATALOG, który musi",
                   "istnieć; tak uruchamia program wpis startu po zalogowaniu"}},
                 {"-h", "--help", {"wyświetla tę pomoc i kończy"}},
                 {"", "--version", {"wyświetla wersję i kończy"}}},
                text);
  text += "\nProgram działa w jednym egzemplarzu na ";
  text += help.one_per;
  text +=
      ": ponowne uruchomienie\n"
      "pokazuje okno, które już jest otwarte.\n";
  // Converted once over the whole text, so the option table's line breaks are included.
  return LineEnds(std::move(text), system);
}

std::string VersionText(System system) {
  std::string text(kApplicationName);
  text += ' ';
  text += kVersion;
  text += '\n';
  return LineEnds(std::move(text), system);
}

std::string UnknownOptionText(std::string_view option, System system) {
  std::string text(kApplicationName);
  text += ": nieznana opcja „";
  text += option;
  text += "”; ";
  text += kApplicationName;
  text += " --help pokazuje opcje\n";
  return LineEnds(std::move(text), system);
}

std::string NoFolderText(System system) {
  std::string text(kApplicationName);
  text += ": opcja „--config-dir=” wymaga nazwy katalogu; ";
  text += kApplicationName;
  text += " --help pokazuje opcje\n";
  return LineEnds(std::move(text), system);
}

std::string TwoFoldersText(System system) {
  std::string text(kApplicationName);
  text += ": podano więcej niż jeden katalog ustawień; ";
  text += kApplicationName;
  text += " --help pokazuje opcje\n";
  return LineEnds(std::move(text), system);
}

}  // namespace kwotomat
