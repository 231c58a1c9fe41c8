// The main window's design as every toolkit takes it: the Tab order against the places.
#include "window/layout.h"

#include <gtest/gtest.h>

#include <set>

namespace kwotomat::layout {
namespace {

// Where a control is: the group box it sits in (the window's own controls after both boxes)
// and its place there.
struct Seat {
  int parent;
  Rect place;
};

Seat SeatOf(Control control) {
  switch (control) {
    case Control::kAmount:
      return {0, kEWords};
    case Control::kOk:
      return {0, kBtnOK};
    case Control::kClipboardBox:
      return {1, kCbClipboard};
    case Control::kMinimizeBox:
      return {1, kCbMinimize};
    case Control::kBeepBox:
      return {1, kCbBeep};
    case Control::kAbout:
      return {2, kBtnAbout};
    case Control::kExit:
      break;
  }
  return {2, kBtnExit};
}

// Every control that takes the focus, once, the amount field first; then box by box, each
// box's controls from the left of its first row and down, as the design reads.
TEST(TabOrder, FollowsTheDesignBoxByBox) {
  EXPECT_EQ(std::set<Control>(kTabOrder.begin(), kTabOrder.end()).size(), kTabOrder.size());
  EXPECT_EQ(kTabOrder.front(), Control::kAmount);
  for (std::size_t i = 1; i < kTabOrder.size(); ++i) {
    const Seat before = SeatOf(kTabOrder[i - 1]);
    const Seat after = SeatOf(kTabOrder[i]);
    const bool in_order = before.parent < after.parent ||
                          (before.parent == after.parent &&
                           (before.place.top + before.place.height <= after.place.top ||
                            (before.place.top < after.place.top + after.place.height &&
                             before.place.left < after.place.left)));
    EXPECT_TRUE(in_order) << "control " << i << " of the Tab order comes too early";
  }
}

}  // namespace
}  // namespace kwotomat::layout
