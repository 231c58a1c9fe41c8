// The wire description of the two data-control protocols, for libwayland-client.
//
// Debian ships no XML for them, so there is no generated code: these are the interface
// tables the scanner would have made, written by hand. The two protocols have the same
// requests and events in the same order, so one set of opcodes and one set of listeners
// serve both; only the interface names and versions differ.
#pragma once

#include <wayland-client.h>

#include <cstdint>

namespace kwotomat::data_control {

// One protocol's four interfaces, and the version its manager is bound at.
struct Protocol {
  const wl_interface* manager;
  const wl_interface* device;
  const wl_interface* source;
  const wl_interface* offer;
  uint32_t manager_version;
};

// ext_data_control_v1 (wayland-protocols, staging), version 1.
extern const Protocol kExt;
// wlr_data_control_unstable_v1, up to version 2, which brings the mouse selection (the
// primary selection): bound at the lower of it and the compositor's version.
extern const Protocol kWlr;

// Request opcodes.
inline constexpr uint32_t kManagerCreateDataSource = 0;
inline constexpr uint32_t kManagerGetDataDevice = 1;
inline constexpr uint32_t kManagerDestroy = 2;
inline constexpr uint32_t kDeviceSetSelection = 0;
inline constexpr uint32_t kDeviceDestroy = 1;
// Since version 2 of wlr's protocol.
inline constexpr uint32_t kDeviceSetPrimarySelection = 2;
inline constexpr uint32_t kSourceOffer = 0;
inline constexpr uint32_t kSourceDestroy = 1;
inline constexpr uint32_t kOfferReceive = 0;
inline constexpr uint32_t kOfferDestroy = 1;

// Event handlers, in event order, as wl_proxy_add_listener takes them.
struct DeviceListener {
  void (*data_offer)(void* data, wl_proxy* device, wl_proxy* offer);
  void (*selection)(void* data, wl_proxy* device, wl_proxy* offer);
  void (*finished)(void* data, wl_proxy* device);
  void (*primary_selection)(void* data, wl_proxy* device, wl_proxy* offer);
};

struct SourceListener {
  void (*send)(void* data, wl_proxy* source, const char* mime_type, int32_t fd);
  void (*cancelled)(void* data, wl_proxy* source);
};

struct OfferListener {
  void (*offer)(void* data, wl_proxy* offer, const char* mime_type);
};

// wl_proxy_add_listener's view of a listener struct: an array of function pointers.
template <typename Listener>
int AddListener(wl_proxy* proxy, const Listener* listener, void* data) {
  return wl_proxy_add_listener(
      proxy, reinterpret_cast<void (**)(void)>(const_cast<Listener*>(listener)), data);
}

// Sends a destructor request and frees the proxy; null is ignored.
void Destroy(wl_proxy* proxy, uint32_t destroy_opcode);

}  // namespace kwotomat::data_control
