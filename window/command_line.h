// The window program's command line, for every system it is built for: its options, the
// help and version texts, the message for an option it does not know, its exit codes and
// how long a second start waits for the running program. Each program's entry reads its
// arguments as UTF-8, parses them here, and does what the result says.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kwotomat {

// The systems whose programs differ in what the help says and in their line ends.
enum class System { kLinux, kWindows };

#ifdef _WIN32
inline constexpr System kThisSystem = System::kWindows;
#else
inline constexpr System kThisSystem = System::kLinux;
#endif

inline constexpr int kExitSuccess = 0;
// The running program did not show its window, or the settings folder could not be entered.
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// A second start waits this long in all for the running program to show its window, so that
// with the start of the program itself it is over within 2 s.
inline constexpr int kShowWaitMs = 1500;

struct CommandLine {
  enum class Action {
    kRun,     // start the window
    kTell,    // write `text` to standard output and end with `exit_code`
    kRefuse,  // write `text` to standard error and end with `exit_code`
  };
  Action action = Action::kRun;
  // First enter the user's settings folder, made when missing.
  bool user_config = false;
  // First enter this folder (UTF-8), which must exist; empty for none. The folder start at
  // login names, so that the program started then keeps its settings where they were set.
  std::string config_dir{};
  std::string text;
  int exit_code = kExitSuccess;

  friend bool operator==(const CommandLine&, const CommandLine&) = default;
};

// The option that names the settings folder, followed by the folder: one argument,
// "--config-dir=FOLDER".
inline constexpr std::string_view kConfigDirOption = "--config-dir=";

// The arguments after the program's name. --help (-h) or --version anywhere wins over any
// other argument, the first of them in order; else every argument must be --user-config or
// one --config-dir=FOLDER with a folder, and not both of those.
[[nodiscard]] CommandLine ParseCommandLine(const std::vector<std::string>& args,
                                           System system = kThisSystem);

// The texts, with the system's line ends.
[[nodiscard]] std::string HelpText(System system = kThisSystem);
[[nodiscard]] std::string VersionText(System system = kThisSystem);
[[nodiscard]] std::string UnknownOptionText(std::string_view option, System system = kThisSystem);
// For --config-dir without a folder, or a second folder option.
[[nodiscard]] std::string NoFolderText(System system = kThisSystem);
[[nodiscard]] std::string TwoFoldersText(System system = kThisSystem);

}  // namespace kwotomat
