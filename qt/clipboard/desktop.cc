#include "qt/clipboard/desktop.h"

#include <QGuiApplication>
#include <cstdlib>

#include "qt/clipboard/qt_transport.h"
#if KWOTOMAT_NATIVE_CLIPBOARD
#include "qt/clipboard/wayland_transport.h"
#include "qt/clipboard/x11_transport.h"
#endif

namespace kwotomat {

std::unique_ptr<ClipboardTransport> MakeDesktopTransport() {
#if KWOTOMAT_NATIVE_CLIPBOARD
  // Data-control sees every copy, whichever platform Qt runs on; on X11 (XWayland
  // included) our own connection keeps a hung owner off the GUI thread.
  if (WaylandDisplayNamed()) {
    if (auto wayland = MakeWaylandTransport()) return wayland;
  }
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    if (auto x11 = MakeX11Transport()) return x11;
  }
#endif
  return std::make_unique<QtTransport>();
}

void ChooseQtPlatform() {
#if KWOTOMAT_NATIVE_CLIPBOARD
  if (std::getenv("QT_QPA_PLATFORM") != nullptr) return;
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return;
  if (ProbeWaylandClipboard() != WaylandClipboard::kFocusOnly) return;
  // Set for this process only, before Qt reads it.
  setenv("QT_QPA_PLATFORM", "xcb", 1);
#endif
}

}  // namespace kwotomat
