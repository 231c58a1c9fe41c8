#include "ui/clipboard/x11_backend.h"

namespace kwotomat {

// Placeholder until the X11 client is in.
std::unique_ptr<ClipboardBackend> MakeX11Backend(QObject* /*parent*/) { return nullptr; }

}  // namespace kwotomat
