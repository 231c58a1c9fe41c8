#include "qt/autostart.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "kwotomat/version.h"
#include "settings/settings.h"
#include "text/text.h"
#include "window/command_line.h"

namespace kwotomat {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const char* what, const fs::path& path, std::error_code code) {
  throw fs::filesystem_error(what, path, code);
}

// The characters that make an argument need quotes in an Exec value.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

// One argument of the Exec value, as a program that reads it by the Desktop Entry rules
// gives it back: quoted where a reserved character would split or change it, with ", `, $
// and \ escaped inside the quotes; a % is a field code anywhere, so each is doubled.
std::string ExecArgument(const fs::path& path, std::string_view text) {
  if (!IsValidUtf8(text))
    Fail("not UTF-8", path, std::make_error_code(std::errc::illegal_byte_sequence));
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7f) {
      Fail("a control character in the name", path,
           std::make_error_code(std::errc::illegal_byte_sequence));
    }
  }
  const bool quoted = text.empty() || text.find_first_of(kReserved) != std::string_view::npos;
  std::string out;
  if (quoted) out += '"';
  for (const char c : text) {
    if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  if (quoted) out += '"';
  return out;
}

// The escapes of a string value: its backslashes and the line ends and tabs it may hold.
std::string StringValue(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Whether `path` names a file this user may run.
bool IsProgram(const fs::path& path) {
  std::error_code ignored;
  return fs::is_regular_file(path, ignored) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

fs::path AutostartEntryPath() {
  const std::string name = std::string(kApplicationId) + ".desktop";
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // Only an absolute value counts: XDG_CONFIG_HOME=conf is passed over, and HOME=/home/u then
  // gives /home/u/.config/autostart.
  if (config != nullptr && *config == '/') return fs::path(config) / "autostart" / name;
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home == '/') return fs::path(home) / ".config" / "autostart" / name;
  return {};
}

bool AutostartEntryExists() {
  const fs::path path = AutostartEntryPath();
  std::error_code ignored;
  return !path.empty() && fs::is_regular_file(path, ignored);
}

std::string AutostartExec(const fs::path& program, const fs::path& settings_folder) {
  std::string exec = ExecArgument(program, program.native());
  exec += ' ';
  exec += ExecArgument(settings_folder, std::string(kConfigDirOption) + settings_folder.native());
  return exec;
}

std::string AutostartEntryText(std::string_view exec) {
  std::string text =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Kwotomat\n"
      "Comment=Zamienia kwoty kopiowane do schowka na słowa\n"
      "Comment[en]=Turns amounts copied to the clipboard into words\n"
      "Exec=";
  text += StringValue(exec);
  text +=
      "\n"
      "Icon=pl.kwotomat.Kwotomat\n"
      "Terminal=false\n"
      "X-GNOME-Autostart-enabled=true\n";
  return text;
}

fs::path AutostartProgram() {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) return fs::path(kApplicationName);
  // A program replaced while it runs (an upgrade) is named with this mark; the file at
  // that path is the program a start at login should run.
  constexpr std::string_view kGoneMark = " (deleted)";
  if (!IsProgram(self) && self.native().ends_with(kGoneMark)) {
    self = self.native().substr(0, self.native().size() - kGoneMark.size());
  }
  const char* path = std::getenv("PATH");
  const std::string_view folders = path != nullptr ? path : "";
  for (std::size_t begin = 0; begin <= folders.size();) {
    std::size_t end = folders.find(':', begin);
    if (end == std::string_view::npos) end = folders.size();
    const fs::path folder(folders.substr(begin, end - begin));
    begin = end + 1;
    // A relative folder depends on where the desktop starts the program.
    if (!folder.is_absolute()) continue;
    const fs::path candidate = folder / self.filename();
    if (!IsProgram(candidate)) continue;
    std::error_code ignored;
    if (fs::equivalent(candidate, self, ignored)) return self.filename();
    break;
  }
  return self;
}

void SetAutostartEntry(bool on) {
  const fs::path path = AutostartEntryPath();
  if (path.empty())
    Fail("no configuration folder", path,
         std::make_error_code(std::errc::no_such_file_or_directory));
  std::error_code code;
  if (!on) {
    if (!fs::remove(path, code) && code) Fail("cannot remove", path, code);
    return;
  }
  const std::string entry = AutostartEntryText(
      AutostartExec(AutostartProgram(), fs::path(DefaultSettingsPath()).parent_path()));
  fs::create_directories(path.parent_path(), code);
  if (code) Fail("cannot make the folder", path.parent_path(), code);
  fs::path temporary = path;
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << entry;
    out.close();
    if (!out) {
      fs::remove(temporary, code);
      Fail("cannot write", temporary, std::make_error_code(std::errc::io_error));
    }
  }
  fs::rename(temporary, path, code);
  if (code) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    Fail("cannot rename", path, code);
  }
}

}  // namespace kwotomat
