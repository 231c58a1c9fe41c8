// The tray icon's menu, for every desktop that has a tray: its items in order, with their
// texts and check marks. A front-end draws the items as they are given; what each does is
// MainForm's (TrayItemClick).
#pragma once

#include <array>
#include <string_view>

namespace kwotomat {

enum class TrayItem { kShow, kWatch, kStartAtLogin, kExit };

struct TrayMenuItem {
  TrayItem item;
  std::string_view text;
  // The name of the item's object, by which tests and tools find it.
  std::string_view name;
  bool checkable = false;
  bool checked = false;
  // A line before the item sets it apart from those above.
  bool separated = false;

  friend constexpr bool operator==(const TrayMenuItem&, const TrayMenuItem&) = default;
};

using TrayMenuItems = std::array<TrayMenuItem, 4>;

// The menu while the watcher is on or off and the program starts at login or not: the
// window, the watcher (the first option, kept in step with it both ways), start at login,
// and apart from them the end.
[[nodiscard]] TrayMenuItems TrayMenu(bool watching, bool starts_at_login);

}  // namespace kwotomat
