#include "window/tray_menu.h"

#include "window/texts.h"

namespace kwotomat {

TrayMenuItems TrayMenu(bool watching, bool starts_at_login) {
  return {{
      {.item = TrayItem::kShow, .text = texts::kTrayShow, .name = "trayShow"},
      {.item = TrayItem::kWatch,
       .text = texts::kTrayWatch,
       .name = "trayWatch",
       .checkable = true,
       .checked = watching},
      {.item = TrayItem::kStartAtLogin,
       .text = texts::kTrayStartAtLogin,
       .name = "trayStartAtLogin",
       .checkable = true,
       .checked = starts_at_login},
      {.item = TrayItem::kExit, .text = texts::kTrayExit, .name = "trayExit", .separated = true},
  }};
}

}  // namespace kwotomat
