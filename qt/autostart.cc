/*
 * Turns start at login on or off by creating or deleting a single desktop entry file. The
 * existence check and the setter both work out its path afresh on each call, so nothing is cached
 * between them. Without a usable path the check answers false, while the setter throws through
 * Fail.
 */
#include "qt/autostart.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include "kwotomat/version.h"

namespace kwotomat {

namespace {

namespace fs = std::filesystem;

// What the menu entry runs, so that the settings are the same file either way.
constexpr char kEntry[] =
    "[Desktop Entry]\n"
    "Type=Application\n"
    "Name=Kwotomat\n"
    "Comment=Zamienia kwoty kopiowane do schowka na słowa\n"
    "Comment[en]=Turns amounts copied to the clipboard into words\n"
    "Exec=kwotomat --user-config\n"
    "Icon=pl.kwotomat.Kwotomat\n"
    "Terminal=false\n"
    "X-GNOME-Autostart-enabled=true\n";

[[noreturn]] void Fail(const char* what, const fs::path& path, std::error_code code) {
  throw fs::filesystem_error(what, path, code);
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

void SetAutostartEntry(bool on) {
  const fs::path path = AutostartEntryPath();
  if (path.empty())
    Fail("no configuration folder", path,
         std::make_error_code(std::errc::no_such_file_or_directory));
  std::error_code code;
  if (!on) {
    // Removing an absent file returns false with no error code, so switching off twice succeeds.
    if (!fs::remove(path, code) && code) Fail("cannot remove", path, code);
    return;
  }
  fs::create_directories(path.parent_path(), code);
  if (code) Fail("cannot make the folder", path.parent_path(), code);
  fs::path temporary = path;
  // Appends to the file name, giving a sibling in the same folder, which keeps the rename within
  // one directory.
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << kEntry;
    // Closing flushes the buffer, so a full disk shows in the stream state before the rename.
    out.close();
    if (!out) {
      fs::remove(temporary, code);
      Fail("cannot write", temporary, std::make_error_code(std::errc::io_error));
    }
  }
  fs::rename(temporary, path, code);
  if (code) {
    // A separate code keeps the cleanup from overwriting the rename error thrown below.
    std::error_code ignored;
    fs::remove(temporary, ignored);
    Fail("cannot rename", path, code);
  }
}

}  // namespace kwotomat
