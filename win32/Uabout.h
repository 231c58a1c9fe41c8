// The about window on Windows: a fixed picture and an OK button, shown modally at the
// screen's centre.
#pragma once

#include "io/windows.h"

namespace kwotomat::win32 {

class TfrmAbout {
 public:
  // Builds the window, hidden, owned by `owner` (the main window).
  explicit TfrmAbout(HWND owner);
  ~TfrmAbout();
  TfrmAbout(const TfrmAbout&) = delete;
  TfrmAbout& operator=(const TfrmAbout&) = delete;

  // Shows the window and returns when it is closed (OK, Enter, Esc or the close box); the
  // owner takes no input meanwhile.
  void ShowModal();

  [[nodiscard]] HWND handle() const { return window_; }
  [[nodiscard]] bool showing() const { return showing_; }
  // The window's messages (see MakeOwnedWindow).
  LRESULT WindowMessage(HWND window, UINT message, WPARAM w, LPARAM l);

  // The picture ("Image1") is drawn over its frame ("Panel1"), under the line ("Bevel1").
  HWND Image1 = nullptr;
  HWND Bevel1 = nullptr;
  HWND Panel1 = nullptr;
  HWND btnOK = nullptr;

 private:
  void FormCreate();
  void Layout();
  void DrawPicture(const DRAWITEMSTRUCT& item) const;

  HWND owner_;
  HWND window_ = nullptr;
  UINT dpi_ = 96;
  HFONT font_ = nullptr;
  HICON glyph_ = nullptr;
  HBITMAP picture_ = nullptr;
  HBITMAP picture_2x_ = nullptr;
  bool showing_ = false;
};

}  // namespace kwotomat::win32
