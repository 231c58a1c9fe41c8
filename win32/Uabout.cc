#include "win32/Uabout.h"

// Before the other system headers, which need it.
#include "io/windows.h"
// Then:
#include <commctrl.h>

#include "win32/controls.h"
#include "win32/resources.h"
#include "window/layout.h"
#include "window/texts.h"

namespace kwotomat::win32 {

namespace {

// A dialog border: fixed size, no minimise or maximise box.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
constexpr const wchar_t* kClassName = L"KwotomatAbout";
constexpr int kIdPicture = 100;

HBITMAP LoadPicture(int id) {
  return static_cast<HBITMAP>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id),
                                           IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

}  // namespace

TfrmAbout::TfrmAbout(HWND owner) : owner_(owner) {
  window_ = MakeOwnedWindow(this, kClassName, kStyle, kExStyle, owner);
  dpi_ = DpiOf(owner != nullptr ? owner : window_);
  picture_ = LoadPicture(KWOTOMAT_BITMAP_ABOUT);
  picture_2x_ = LoadPicture(KWOTOMAT_BITMAP_ABOUT_2X);

  // The picture first, so that it is drawn over the frame that holds it.
  Image1 = MakeControl(window_, WC_STATICW, WS_VISIBLE | SS_OWNERDRAW, kIdPicture);
  Bevel1 = MakeControl(window_, WC_STATICW, WS_VISIBLE | SS_ETCHEDHORZ, 0);
  Panel1 = MakeControl(window_, WC_STATICW, WS_VISIBLE | WS_CLIPSIBLINGS, 0, WS_EX_STATICEDGE);
  btnOK = MakeControl(window_, WC_BUTTONW, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK);
  SetText(btnOK, texts::kOkCaption);
  // A screen reader hears the picture's name.
  SetText(Image1, texts::kAboutPictureName);
  FormCreate();
  Layout();
}

TfrmAbout::~TfrmAbout() {
  ForgetOwner(window_);
  if (::IsWindow(window_) != 0) ::DestroyWindow(window_);
  ::DestroyIcon(glyph_);
  ::DeleteObject(font_);
  ::DeleteObject(picture_);
  ::DeleteObject(picture_2x_);
}

void TfrmAbout::FormCreate() {
  SetText(window_, texts::kAboutTitle);
  SetText(Panel1, "");
}

void TfrmAbout::Layout() {
  using namespace layout;  // NOLINT(google-build-using-namespace): the list below reads as one
  const SIZE outer = OuterSize(kStyle, kExStyle, kAboutWidth, kAboutHeight, dpi_);
  ::SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Place(Bevel1, {kAboutBevel1.left, kAboutBevel1.top, kAboutBevel1.width, 2}, dpi_);
  Place(Panel1, kAboutPanel1, dpi_);
  Place(Image1, kAboutImage1, dpi_, kAboutPanel1);
  Place(btnOK, kAboutBtnOK, dpi_);
  const HFONT old_font = font_;
  font_ = MakeWindowFont(dpi_, false);
  SetFontOfChildren(window_, font_);
  ::DeleteObject(old_font);
  const HICON old_glyph = glyph_;
  glyph_ = LoadIconAt(KWOTOMAT_ICON_OK, Scaled(kGlyphPixels, dpi_));
  ::SendMessageW(btnOK, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(glyph_));
  ::DestroyIcon(old_glyph);
}

void TfrmAbout::ShowModal() {
  if (showing_) return;
  const UINT dpi = DpiOf(owner_ != nullptr ? owner_ : window_);
  if (dpi != dpi_) {
    dpi_ = dpi;
    Layout();
  }
  RECT outer{};
  ::GetWindowRect(window_, &outer);
  CentreOnScreen(window_, {outer.right - outer.left, outer.bottom - outer.top}, owner_);
  if (owner_ != nullptr) ::EnableWindow(owner_, FALSE);
  showing_ = true;
  ::ShowWindow(window_, SW_SHOW);
  ::SetFocus(btnOK);
  MSG message{};
  bool quit = false;
  while (showing_) {
    if (::GetMessageW(&message, nullptr, 0, 0) <= 0) {
      quit = true;
      break;
    }
    if (::IsDialogMessageW(window_, &message) != 0) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  // The owner takes input again before this window goes, so that it, and not another
  // program, becomes the active window.
  if (owner_ != nullptr) ::EnableWindow(owner_, TRUE);
  ::ShowWindow(window_, SW_HIDE);
  showing_ = false;
  if (owner_ != nullptr) ::SetActiveWindow(owner_);
  // The program's loop must see the end too.
  if (quit) ::PostQuitMessage(static_cast<int>(message.wParam));
}

void TfrmAbout::DrawPicture(const DRAWITEMSTRUCT& item) const {
  const RECT& area = item.rcItem;
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  // The doubled picture wherever the window is drawn larger than the design, scaled down
  // smoothly where it is less than doubled.
  const HBITMAP picture =
      width > layout::kAboutImage1.width && picture_2x_ != nullptr ? picture_2x_ : picture_;
  BITMAP size{};
  if (picture == nullptr || ::GetObjectW(picture, sizeof size, &size) == 0) return;
  HDC source = ::CreateCompatibleDC(item.hDC);
  const HGDIOBJ old = ::SelectObject(source, picture);
  ::SetStretchBltMode(item.hDC, HALFTONE);
  ::SetBrushOrgEx(item.hDC, 0, 0, nullptr);
  ::StretchBlt(item.hDC, area.left, area.top, width, height, source, 0, 0, size.bmWidth,
               size.bmHeight, SRCCOPY);
  ::SelectObject(source, old);
  ::DeleteDC(source);
}

LRESULT TfrmAbout::WindowMessage(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_COMMAND:
      // OK, Enter (the default button) and Esc (the dialog keys' cancel) all close it.
      if (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL) showing_ = false;
      return 0;
    case DM_GETDEFID:
      return MAKELRESULT(IDOK, DC_HASDEFID);
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
      if (item->CtlID == kIdPicture) DrawPicture(*item);
      return TRUE;
    }
    case WM_CLOSE:
      // Hidden, not destroyed: it is shown again, unchanged, on the next click.
      showing_ = false;
      return 0;
    case WM_DPICHANGED: {
      dpi_ = HIWORD(w);
      Layout();
      return 0;
    }
    default:
      break;
  }
  return ::DefWindowProcW(window, message, w, l);
}

}  // namespace kwotomat::win32
