// The Windows clipboard for the watcher: changes by other programs as WM_CLIPBOARDUPDATE,
// reads and writes of CF_UNICODETEXT. The clipboard is opened only when it is free: while
// another program holds it open, the read or the write is tried again from a timer, so the
// window never waits for it.
#pragma once

#include <memory>

#include "window/clipboard_watcher.h"

namespace kwotomat::win32 {

[[nodiscard]] std::unique_ptr<ClipboardTransport> MakeClipboardTransport();

}  // namespace kwotomat::win32
