// The Windows clipboard for the watcher: changes by other programs as WM_CLIPBOARDUPDATE,
// reads and writes of CF_UNICODETEXT. The clipboard is opened only when it is free: while
// another program holds it open, the read or the write is tried again from a timer; and a
// read runs on a thread of its own, since the owner of a delayed-rendered format may take
// long to answer, or never. The window never waits for the clipboard.
#pragma once

#include <memory>

#include "window/clipboard_watcher.h"

namespace kwotomat::win32 {

[[nodiscard]] std::unique_ptr<ClipboardTransport> MakeClipboardTransport();

}  // namespace kwotomat::win32
