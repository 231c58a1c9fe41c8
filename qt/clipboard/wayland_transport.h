// The clipboard through the data-control protocol of Wayland compositors
// (ext_data_control_manager_v1 or zwlr_data_control_manager_v1): KDE Plasma, sway and
// the other wlroots compositors. It sees every copy, whether or not our window has the
// focus, on a display connection of its own.
#pragma once

#include <memory>

#include "window/clipboard_watcher.h"

namespace kwotomat {

enum class WaylandClipboard {
  kNoWayland,    // no Wayland display to connect to
  kDataControl,  // the compositor offers data-control
  kFocusOnly,    // Wayland without data-control: copies reach only the active window
};

// True when WAYLAND_DISPLAY names a display that a connection of our own may use.
[[nodiscard]] bool WaylandDisplayNamed();

// What the Wayland display of WAYLAND_DISPLAY offers; needs no application object.
[[nodiscard]] WaylandClipboard ProbeWaylandClipboard();

// The data-control transport, or null where the compositor has no data-control.
[[nodiscard]] std::unique_ptr<ClipboardTransport> MakeWaylandTransport();

}  // namespace kwotomat
