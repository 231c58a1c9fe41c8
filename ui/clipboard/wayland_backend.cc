#include "ui/clipboard/wayland_backend.h"

namespace kwotomat {

// Placeholder until the data-control client is in.
WaylandClipboard ProbeWaylandClipboard() { return WaylandClipboard::kNoWayland; }

std::unique_ptr<ClipboardBackend> MakeWaylandBackend(QObject* /*parent*/) { return nullptr; }

}  // namespace kwotomat
