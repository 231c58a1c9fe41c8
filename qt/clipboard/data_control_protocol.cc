// The interface tables of ext_data_control_v1 (version 1) and of
// wlr_data_control_unstable_v1 (version 2), as their protocol definitions give them:
// per message its name, its argument signature ("n" new object, "o" object, "?" may be
// null, "s" string, "h" file descriptor, a leading digit the version it came in) and the
// interface of each object argument.
#include "qt/clipboard/data_control_protocol.h"

namespace kwotomat::data_control {

namespace {

// The tables point at each other, so they are declared before they are filled in.
extern const wl_interface kExtManager;
extern const wl_interface kExtDevice;
extern const wl_interface kExtSource;
extern const wl_interface kExtOffer;
extern const wl_interface kWlrManager;
extern const wl_interface kWlrDevice;
extern const wl_interface kWlrSource;
extern const wl_interface kWlrOffer;

// libwayland takes the argument interfaces as a mutable array of pointers.
const wl_interface* kNoTypes[] = {nullptr, nullptr};

const wl_interface* kExtNewSource[] = {&kExtSource};
const wl_interface* kExtNewDevice[] = {&kExtDevice, &wl_seat_interface};
const wl_interface* kExtNewOffer[] = {&kExtOffer};

const wl_interface* kWlrNewSource[] = {&kWlrSource};
const wl_interface* kWlrNewDevice[] = {&kWlrDevice, &wl_seat_interface};
const wl_interface* kWlrNewOffer[] = {&kWlrOffer};

// ext_data_control_manager_v1
const wl_message kExtManagerRequests[] = {
    {"create_data_source", "n", kExtNewSource},
    {"get_data_device", "no", kExtNewDevice},
    {"destroy", "", kNoTypes},
};
// ext_data_control_device_v1
const wl_message kExtDeviceRequests[] = {
    {"set_selection", "?o", kExtNewSource},
    {"destroy", "", kNoTypes},
    {"set_primary_selection", "?o", kExtNewSource},
};
const wl_message kExtDeviceEvents[] = {
    {"data_offer", "n", kExtNewOffer},
    {"selection", "?o", kExtNewOffer},
    {"finished", "", kNoTypes},
    {"primary_selection", "?o", kExtNewOffer},
};
// ext_data_control_source_v1
const wl_message kExtSourceRequests[] = {
    {"offer", "s", kNoTypes},
    {"destroy", "", kNoTypes},
};
const wl_message kExtSourceEvents[] = {
    {"send", "sh", kNoTypes},
    {"cancelled", "", kNoTypes},
};
// ext_data_control_offer_v1
const wl_message kExtOfferRequests[] = {
    {"receive", "sh", kNoTypes},
    {"destroy", "", kNoTypes},
};
const wl_message kExtOfferEvents[] = {
    {"offer", "s", kNoTypes},
};

// zwlr_data_control_manager_v1
const wl_message kWlrManagerRequests[] = {
    {"create_data_source", "n", kWlrNewSource},
    {"get_data_device", "no", kWlrNewDevice},
    {"destroy", "", kNoTypes},
};
// zwlr_data_control_device_v1: the primary selection came with version 2.
const wl_message kWlrDeviceRequests[] = {
    {"set_selection", "?o", kWlrNewSource},
    {"destroy", "", kNoTypes},
    {"set_primary_selection", "2?o", kWlrNewSource},
};
const wl_message kWlrDeviceEvents[] = {
    {"data_offer", "n", kWlrNewOffer},
    {"selection", "?o", kWlrNewOffer},
    {"finished", "", kNoTypes},
    {"primary_selection", "2?o", kWlrNewOffer},
};
// zwlr_data_control_source_v1
const wl_message kWlrSourceRequests[] = {
    {"offer", "s", kNoTypes},
    {"destroy", "", kNoTypes},
};
const wl_message kWlrSourceEvents[] = {
    {"send", "sh", kNoTypes},
    {"cancelled", "", kNoTypes},
};
// zwlr_data_control_offer_v1
const wl_message kWlrOfferRequests[] = {
    {"receive", "sh", kNoTypes},
    {"destroy", "", kNoTypes},
};
const wl_message kWlrOfferEvents[] = {
    {"offer", "s", kNoTypes},
};

const wl_interface kExtManager = {"ext_data_control_manager_v1", 1, 3,
                                  kExtManagerRequests,           0, nullptr};
const wl_interface kExtDevice = {"ext_data_control_device_v1", 1, 3,
                                 kExtDeviceRequests,           4, kExtDeviceEvents};
const wl_interface kExtSource = {"ext_data_control_source_v1", 1, 2,
                                 kExtSourceRequests,           2, kExtSourceEvents};
const wl_interface kExtOffer = {"ext_data_control_offer_v1", 1, 2,
                                kExtOfferRequests,           1, kExtOfferEvents};

const wl_interface kWlrManager = {
    "zwlr_data_control_manager_v1", 2, 3, kWlrManagerRequests, 0, nullptr};
const wl_interface kWlrDevice = {
    "zwlr_data_control_device_v1", 2, 3, kWlrDeviceRequests, 4, kWlrDeviceEvents};
const wl_interface kWlrSource = {
    "zwlr_data_control_source_v1", 1, 2, kWlrSourceRequests, 2, kWlrSourceEvents};
const wl_interface kWlrOffer = {
    "zwlr_data_control_offer_v1", 1, 2, kWlrOfferRequests, 1, kWlrOfferEvents};

}  // namespace

const Protocol kExt = {&kExtManager, &kExtDevice, &kExtSource, &kExtOffer, 1};
const Protocol kWlr = {&kWlrManager, &kWlrDevice, &kWlrSource, &kWlrOffer, 2};

void Destroy(wl_proxy* proxy, uint32_t destroy_opcode) {
  if (proxy == nullptr) return;
  wl_proxy_marshal_flags(proxy, destroy_opcode, nullptr, wl_proxy_get_version(proxy),
                         WL_MARSHAL_FLAG_DESTROY);
}

}  // namespace kwotomat::data_control
