// The X11 clipboard on a connection of our own, served by a worker thread, so that an
// owner that never answers cannot hold up the window.
#pragma once

#include <memory>

#include "window/clipboard_watcher.h"

namespace kwotomat {

// The X11 transport on the display of DISPLAY, or null where there is none.
[[nodiscard]] std::unique_ptr<ClipboardTransport> MakeX11Transport();

}  // namespace kwotomat
