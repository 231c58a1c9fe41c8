// What a desktop gives a window besides its controls: the window's fixed size, the task bar
// (minimise, bring to the front), the tray icon's menu and the start at login. A front-end
// of a desktop implements it beside its MainView; one without a desktop shell (a web page)
// implements none of it, and its MainForm goes without.
#pragma once

#include <span>
#include <string_view>

#include "window/tray_menu.h"

namespace kwotomat {

class DesktopShell {
 public:
  virtual ~DesktopShell() = default;

  // The title of the window's button on the task bar.
  virtual void SetTaskBarTitle(std::string_view title) = 0;
  // Fixes the window's client area at this size, in pixels at 96 dots per inch; resizing
  // does not change it.
  virtual void FixClientSize(int width, int height) = 0;
  // Minimises the window to the task bar.
  virtual void Minimize() = 0;
  // Brings the window to the front, restored if it is minimised.
  virtual void Present() = 0;

  // The tray icon's menu, where the desktop has a tray (nothing happens where it has none):
  // its items as they now stand, each drawn with its text and check mark. The item the user
  // picks runs MainForm::TrayItemClick, and a click on the icon itself TrayShowClick.
  virtual void ShowTrayMenu(std::span<const TrayMenuItem> items) = 0;
  // Whether the desktop starts the program when the user logs in, as the desktop keeps it;
  // and the change of it, which throws std::system_error or std::filesystem's error,
  // naming the file, where it cannot be made.
  [[nodiscard]] virtual bool StartsAtLogin() const = 0;
  virtual void SetStartsAtLogin(bool on) = 0;
};

}  // namespace kwotomat
