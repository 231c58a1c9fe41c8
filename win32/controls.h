// Building the windows and their controls: a window whose messages go to the object that owns
// it, and each control placed at its design place (window/layout.h) scaled to the window's
// screen, with its text in UTF-8, as a list of controls reads.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "io/windows.h"
#include "window/layout.h"

namespace kwotomat::win32 {

namespace window_detail {

// Registers `window_class` once, with the dialog background and the arrow cursor, and makes a
// window of it whose creation parameter is `owner`.
HWND MakeWindow(const wchar_t* window_class, WNDPROC procedure, DWORD style, DWORD ex_style,
                HWND parent, void* owner);

template <typename Owner>
LRESULT CALLBACK Dispatch(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    ::SetWindowLongPtrW(
        window, GWLP_USERDATA,
        reinterpret_cast<LONG_PTR>(reinterpret_cast<const CREATESTRUCTW*>(l)->lpCreateParams));
  }
  auto* owner = reinterpret_cast<Owner*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  return owner != nullptr ? owner->WindowMessage(window, message, w, l)
                          : ::DefWindowProcW(window, message, w, l);
}

}  // namespace window_detail

// A window of the class `window_class` (registered on first use) whose messages, from the
// first, go to `owner->WindowMessage(window, message, w, l)`, until ForgetOwner. A parent of
// HWND_MESSAGE makes a message-only window; a top-level window is placed and sized later.
template <typename Owner>
HWND MakeOwnedWindow(Owner* owner, const wchar_t* window_class, DWORD style, DWORD ex_style,
                     HWND parent) {
  return window_detail::MakeWindow(window_class, &window_detail::Dispatch<Owner>, style, ex_style,
                                   parent, owner);
}

// From now on the system handles the window's messages: its owner is going.
void ForgetOwner(HWND window);

// The design's pixels at `dpi` dots per inch.
[[nodiscard]] int Scaled(int pixels, UINT dpi);

// The dots per inch of the screen `window` is on.
[[nodiscard]] UINT DpiOf(HWND window);

// A child control of `parent` with the given window class, style and id; not yet placed.
HWND MakeControl(HWND parent, const wchar_t* window_class, DWORD style, int id, DWORD ex_style = 0);

// Puts `controls` in this order among their parent's controls, which is the order Tab takes
// them in: each right after the one before it, where it does not come later already, so that
// the other controls keep their places.
void OrderForTab(std::span<const HWND> controls);

// Puts `control` at `place`, given in the coordinates of a box whose top-left corner is at
// `origin` of the parent, at `dpi`.
void Place(HWND control, const layout::Rect& place, UINT dpi,
           const layout::Rect& origin = {0, 0, 0, 0});

void SetText(HWND window, std::string_view text);
[[nodiscard]] std::string Text(HWND window);

// The window font at `dpi`: the system's dialog face at the design's height, or at
// `pixels` of the design.
[[nodiscard]] HFONT MakeWindowFont(UINT dpi, bool bold, int pixels = layout::kFontPixels);
// The width of `text` (UTF-8, "&" marking the underlined letter) in `font`, in pixels.
[[nodiscard]] int TextWidth(HWND window, HFONT font, std::string_view text);
// Gives `font` to every child of `window`.
void SetFontOfChildren(HWND window, HFONT font);

// The icon resource `id` drawn at `pixels` square, from the nearest size it holds.
[[nodiscard]] HICON LoadIconAt(int id, int pixels);

// The outer size of a window of `style` whose client area is `width` × `height` design
// pixels at `dpi`.
[[nodiscard]] SIZE OuterSize(DWORD style, DWORD ex_style, int width, int height, UINT dpi);

// Moves `window` (of outer `size`) to the middle of the work area of the screen nearest to
// `neighbour` (the primary screen for none).
void CentreOnScreen(HWND window, SIZE size, HWND neighbour);

}  // namespace kwotomat::win32
