// What the Wayland display offers for the clipboard, asked on a short connection of its
// own before anything else of the program starts.
#include <wayland-client.h>

#include <cstdlib>
#include <cstring>

#include "qt/clipboard/wayland_transport.h"

namespace kwotomat {

namespace {

void Global(void* data, wl_registry* /*registry*/, uint32_t /*name*/, const char* interface,
            uint32_t /*version*/) {
  if (std::strcmp(interface, "ext_data_control_manager_v1") == 0 ||
      std::strcmp(interface, "zwlr_data_control_manager_v1") == 0) {
    *static_cast<bool*>(data) = true;
  }
}

void GlobalRemove(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {}

constexpr wl_registry_listener kRegistryListener = {Global, GlobalRemove};

}  // namespace

bool WaylandDisplayNamed() {
  // A socket handed over in WAYLAND_SOCKET can be taken only once, and it is Qt's.
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name != nullptr && *name != '\0' && std::getenv("WAYLAND_SOCKET") == nullptr;
}

WaylandClipboard ProbeWaylandClipboard() {
  if (!WaylandDisplayNamed()) return WaylandClipboard::kNoWayland;
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return WaylandClipboard::kNoWayland;
  bool data_control = false;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &data_control);
  const bool answered = wl_display_roundtrip(display) >= 0;
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  if (!answered) return WaylandClipboard::kNoWayland;
  return data_control ? WaylandClipboard::kDataControl : WaylandClipboard::kFocusOnly;
}

}  // namespace kwotomat
