// The clipboard transport for the desktop the program runs on, chosen once at start.
//
// Each desktop needs its own way to see another program's copy: a data-control client
// on Wayland compositors that offer it, our own X connection on X11, and Qt's clipboard
// elsewhere (Windows, Qt's offscreen platform, Wayland without data-control). What the
// watcher does with a copy is the same on all of them (window/clipboard_watcher.h).
#pragma once

#include <memory>

#include "window/clipboard_watcher.h"

namespace kwotomat {

// The transport for the desktop in use; call it once the application exists.
[[nodiscard]] std::unique_ptr<ClipboardTransport> MakeDesktopTransport();

// Before the application exists: on a Wayland desktop without data-control but with
// XWayland, and where the user did not choose a Qt platform, runs the program on X11,
// where the compositor passes copies on to X clients.
void ChooseQtPlatform();

}  // namespace kwotomat
