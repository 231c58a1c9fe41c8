#include "win32/controls.h"

#include "text/utf16.h"

namespace kwotomat::win32 {

namespace {

constexpr int kDesignDpi = 96;

}  // namespace

namespace window_detail {

HWND MakeWindow(const wchar_t* window_class, WNDPROC procedure, DWORD style, DWORD ex_style,
                HWND parent, void* owner) {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW description{};
  description.cbSize = sizeof description;
  description.lpfnWndProc = procedure;
  description.hInstance = instance;
  description.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  description.hbrBackground = ::GetSysColorBrush(COLOR_BTNFACE);
  // The class keeps the procedure of its first registration, so each owner type needs a class name
  // of its own.
  description.lpszClassName = window_class;
  // A second registration of the class fails, and the first one serves.
  ::RegisterClassExW(&description);
  // The owner travels as the creation parameter, which Dispatch stores at WM_NCCREATE.
  return ::CreateWindowExW(ex_style, window_class, L"", style, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0,
                           parent, nullptr, instance, owner);
}

}  // namespace window_detail

// With the slot cleared, Dispatch falls back to DefWindowProcW, so the messages of a later
// DestroyWindow don't reach an object already being destroyed.
void ForgetOwner(HWND window) {
  if (::IsWindow(window) != 0) ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
}

// MulDiv rounds to nearest instead of truncating: 15 pixels at 120 dpi are 18.75, which gives 19.
int Scaled(int pixels, UINT dpi) { return ::MulDiv(pixels, static_cast<int>(dpi), kDesignDpi); }

UINT DpiOf(HWND window) {
  const UINT dpi = window != nullptr ? ::GetDpiForWindow(window) : ::GetDpiForSystem();
  // A zero dpi would scale every size to nothing.
  return dpi != 0 ? dpi : kDesignDpi;
}

HWND MakeControl(HWND parent, const wchar_t* window_class, DWORD style, int id, DWORD ex_style) {
  // For a child window the menu argument carries the control's id.
  return ::CreateWindowExW(ex_style, window_class, L"", WS_CHILD | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           ::GetModuleHandleW(nullptr), nullptr);
}

void OrderForTab(std::span<const HWND> controls) {
  for (std::size_t i = 1; i < controls.size(); ++i) {
    bool later = false;
    for (HWND next = ::GetWindow(controls[i - 1], GW_HWNDNEXT); next != nullptr && !later;
         next = ::GetWindow(next, GW_HWNDNEXT)) {
      later = next == controls[i];
    }
    if (!later) {
      ::SetWindowPos(controls[i], controls[i - 1], 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
}

// For example, left 10 and width 10 at 120 dpi give edges 13 and 25, so a width of 12; scaling the
// width alone would give 13 and overlap a neighbour starting at 20.
void Place(HWND control, const layout::Rect& place, UINT dpi, const layout::Rect& origin) {
  const int left = origin.left + place.left;
  const int top = origin.top + place.top;
  // Both edges scaled, so that neighbours meet where the design has them meet.
  const int x = Scaled(left, dpi);
  const int y = Scaled(top, dpi);
  ::SetWindowPos(control, nullptr, x, y, Scaled(left + place.width, dpi) - x,
                 Scaled(top + place.height, dpi) - y, SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetText(HWND window, std::string_view text) {
  ::SetWindowTextW(window, WideFromUtf8(text).c_str());
}

std::string Text(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return Utf8FromWide(text);
}

HFONT MakeWindowFont(UINT dpi, bool bold, int pixels) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  LOGFONTW font{};
  if (::SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi) !=
      0) {
    font = metrics.lfMessageFont;
  } else {
    lstrcpynW(font.lfFaceName, L"MS Shell Dlg 2", LF_FACESIZE);
  }
  // The layout was made for a font of this height; the system's own may be larger.
  font.lfHeight = -Scaled(pixels, dpi);
  // Zero lets the system pick the width that suits the new height.
  font.lfWidth = 0;
  font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  font.lfQuality = CLEARTYPE_QUALITY;
  return ::CreateFontIndirectW(&font);
}

int TextWidth(HWND window, HFONT font, std::string_view text) {
  const std::wstring wide = WideFromUtf8(text);
  HDC dc = ::GetDC(window);
  const HGDIOBJ old = ::SelectObject(dc, font);
  RECT box{0, 0, 0, 0};
  ::DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &box, DT_CALCRECT | DT_SINGLELINE);
  ::SelectObject(dc, old);
  ::ReleaseDC(window, dc);
  return box.right - box.left;
}

// The controls only borrow the font, so an old one may be deleted only after this has handed out
// its replacement.
void SetFontOfChildren(HWND window, HFONT font) {
  ::EnumChildWindows(
      window,
      [](HWND child, LPARAM given) -> BOOL {
        ::SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(given), TRUE);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(font));
}

HICON LoadIconAt(int id, int pixels) {
  return static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id),
                                         IMAGE_ICON, pixels, pixels, LR_DEFAULTCOLOR));
}

SIZE OuterSize(DWORD style, DWORD ex_style, int width, int height, UINT dpi) {
  RECT rect{0, 0, Scaled(width, dpi), Scaled(height, dpi)};
  ::AdjustWindowRectExForDpi(&rect, style, FALSE, ex_style, dpi);
  // The frame grows the rectangle to negative left and top, hence the differences.
  return {rect.right - rect.left, rect.bottom - rect.top};
}

void CentreOnScreen(HWND window, SIZE size, HWND neighbour) {
  const HMONITOR monitor = neighbour != nullptr
                               ? ::MonitorFromWindow(neighbour, MONITOR_DEFAULTTONEAREST)
                               : ::MonitorFromWindow(nullptr, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (::GetMonitorInfoW(monitor, &info) == 0) return;
  // The work area leaves out the taskbar, and its origin need not be zero on a second screen.
  const RECT& area = info.rcWork;
  ::SetWindowPos(window, nullptr, area.left + (area.right - area.left - size.cx) / 2,
                 area.top + (area.bottom - area.top - size.cy) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace kwotomat::win32
