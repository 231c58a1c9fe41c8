#include "ui/clipboard/wayland_backend.h"

namespace kwotomat {

// Placeholder until the data-control client is in.
std::unique_ptr<ClipboardBackend> MakeWaylandBackend(QObject* /*parent*/) { return nullptr; }

}  // namespace kwotomat
