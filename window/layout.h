// Where the controls of the two windows are: left, top, width and height in pixels at 96
// dots per inch, each in its parent (a control inside a group box is placed in the box); and
// the order Tab takes the main window's controls in. Every window toolkit places its
// controls from here and scales them to its screen.
#pragma once

#include <array>

namespace kwotomat::layout {

struct Rect {
  int left;
  int top;
  int width;
  int height;

  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// The main window, client area kClientWidth × kClientHeight (main_form.h).
inline constexpr Rect kPanel1 = {0, 0, 506, 41};
inline constexpr Rect kImage2 = {456, 4, 32, 32};  // in Panel1
inline constexpr Rect kBevel1 = {0, 41, 506, 6};
inline constexpr Rect kGbWords = {10, 48, 385, 175};
// The two labels are wider than first designed, and the line after the second starts later:
// the fonts of today's desktops are wider than the design's, and would be clipped.
inline constexpr Rect kLabel1 = {26, 22, 39, 17};  // in gbWords, and so on
inline constexpr Rect kLabel2 = {10, 46, 44, 13};
inline constexpr Rect kBevel2 = {55, 52, 304, 7};
inline constexpr Rect kEWords = {66, 20, 141, 21};
inline constexpr Rect kMWords = {10, 66, 363, 99};
inline constexpr Rect kBtnOK = {266, 18, 75, 25};
inline constexpr Rect kGbOptions = {10, 228, 385, 81};
inline constexpr Rect kCbClipboard = {10, 18, 357, 17};  // in gbOptions, and so on
inline constexpr Rect kCbMinimize = {10, 36, 355, 17};
inline constexpr Rect kCbBeep = {10, 56, 287, 17};
inline constexpr Rect kMClipboard = {-999, -999, 185, 89};
inline constexpr Rect kBtnAbout = {402, 58, 89, 25};
inline constexpr Rect kBtnExit = {402, 92, 89, 25};

// The controls of the main window that take the focus.
enum class Control { kAmount, kOk, kClipboardBox, kMinimizeBox, kBeepBox, kAbout, kExit };

// The order Tab moves the focus in, and round again: the field, OK, the three options, then
// the two buttons. A control that is disabled is passed over (OK while the field is empty);
// the result box is out of the order.
inline constexpr std::array<Control, 7> kTabOrder = {
    Control::kAmount,  Control::kOk,    Control::kClipboardBox, Control::kMinimizeBox,
    Control::kBeepBox, Control::kAbout, Control::kExit};

// The design's font height and the buttons' glyphs, in pixels.
inline constexpr int kFontPixels = 11;
inline constexpr int kGlyphPixels = 16;

// The option boxes' captions (see FitCaptions): the smallest font they may take, and the
// room they leave inside the right edge of their group box's frame.
inline constexpr int kSmallestCaptionPixels = 8;
inline constexpr int kCaptionFrameRightPixels = 3;

// The about window.
inline constexpr int kAboutWidth = 426;
inline constexpr int kAboutHeight = 146;
inline constexpr Rect kAboutBevel1 = {0, 0, 426, 7};
inline constexpr Rect kAboutPanel1 = {8, 10, 322, 128};
inline constexpr Rect kAboutImage1 = {2, 2, 318, 124};  // in Panel1
inline constexpr Rect kAboutBtnOK = {338, 16, 75, 25};
// The program's version and author, written in the picture's free corners (in Image1).
inline constexpr Rect kAboutVersion = {130, 3, 182, 15};
inline constexpr Rect kAboutAuthor = {130, 108, 182, 15};

}  // namespace kwotomat::layout
