#include "win32/UForm.h"

// Before the other system headers, which need it.
#include "io/windows.h"
// Then:
#include <commctrl.h>
#include <shellapi.h>

#include <utility>
#include <vector>

#include "io/locale_windows.h"
#include "text/utf16.h"
#include "win32/Uabout.h"
#include "win32/autostart.h"
#include "win32/clipboard.h"
#include "win32/controls.h"
#include "win32/instance.h"
#include "win32/resources.h"
#include "win32/timers.h"
#include "window/caption_fit.h"
#include "window/layout.h"
#include "window/texts.h"

namespace kwotomat::win32 {

namespace {

// Not clipping its children: a group box draws only its frame, and the window's own
// background fills the box.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;

// The controls' ids. OK is the system's IDOK, which Enter presses through the dialog keys.
enum Id : int {
  // Starts at 100, clear of IDOK, which is 1 and shares the switch in Command.
  kIdAmount = 100,
  kIdResult,
  kIdClipboardBox,
  kIdMinimizeBox,
  kIdBeepBox,
  kIdAbout,
  kIdExit,
  // Shared by the controls whose notices Command ignores: labels, lines, group boxes and the like.
  kIdOther,
};

// Posted once for each task that Post puts in tasks_.
constexpr UINT kTaskMessage = WM_APP + 1;
// Comes from the shell for the tray icon, with the mouse message in the low word of lParam.
constexpr UINT kTrayMessage = WM_APP + 2;
constexpr UINT kTrayId = 1;
constexpr UINT_PTR kConvertTimerId = 1;
constexpr UINT_PTR kMinimizeTimerId = 2;

// Sent by the task bar when it starts again (after a crash of the shell): icons must come
// back.
UINT TaskbarCreatedMessage() {
  // Every program that registers this name gets the same number, so asking once, on the first
  // call, is enough.
  static const UINT message = ::RegisterWindowMessageW(L"TaskbarCreated");
  return message;
}

HWND Button(HWND parent, DWORD style, int id) {
  return MakeControl(parent, WC_BUTTONW, WS_VISIBLE | style, id);
}

HWND Static(HWND parent, DWORD style, int id = kIdOther) {
  return MakeControl(parent, WC_STATICW, WS_VISIBLE | style, id);
}

}  // namespace

TfrmForm1::TfrmForm1(std::unique_ptr<ClipboardTransport> clipboard)
    : beep_([] { ::MessageBeep(0); }) {
  window_ = MakeOwnedWindow(this, kMainWindowClass, kStyle, kExStyle, nullptr);
  dpi_ = DpiOf(window_);
  BuildControls();
  Layout();
  watcher_ = std::make_unique<ClipboardWatcher>(
      clipboard ? std::move(clipboard) : MakeClipboardTransport(), Timers(),
      static_cast<std::size_t>(kAmountMaxChars));
  MainView& view = *this;
  DesktopShell& shell = *this;
  form_ = std::make_unique<MainForm>(view, *watcher_, &shell);
  BuildTray();
  form_->FormCreate();
}

TfrmForm1::~TfrmForm1() {
  // The shell knows the icon by window and id, so it is taken away while the window still exists.
  if (tray_added_) {
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = window_;
    icon.uID = kTrayId;
    ::Shell_NotifyIconW(NIM_DELETE, &icon);
  }
  // Nothing the window still reports reaches the handlers.
  ForgetOwner(window_);
  // WM_CLOSE may have destroyed the window already.
  if (::IsWindow(window_) != 0) ::DestroyWindow(window_);
  // Before the watcher, to which the form was given a reference.
  form_.reset();
  watcher_.reset();
  // Icons and fonts go last, when the controls that used them are gone.
  for (HICON icon : glyphs_) ::DestroyIcon(icon);
  for (HICON icon : window_icons_) ::DestroyIcon(icon);
  ::DestroyIcon(header_icon_);
  ::DeleteObject(font_);
  ::DeleteObject(bold_font_);
  ::DeleteObject(options_font_);
}

void TfrmForm1::BuildControls() {
  HWND w = window_;
  // In the order of the window's controls: the first made is the first in Tab order (see
  // OrderForTab below), and on top of those it overlaps (the picture over the header band,
  // which clips it out).
  Image2 = Static(w, SS_ICON | SS_CENTERIMAGE);
  Panel1 = Static(w, SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX | WS_CLIPSIBLINGS);
  Bevel1 = Static(w, SS_ETCHEDHORZ);
  gbWords = Button(w, BS_GROUPBOX, kIdOther);
  Label1 = Static(w, SS_LEFT | SS_NOPREFIX);
  Label2 = Static(w, SS_LEFT | SS_NOPREFIX);
  Bevel2 = Static(w, SS_ETCHEDHORZ);
  eWords = MakeControl(w, WC_EDITW, WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, kIdAmount,
                       WS_EX_CLIENTEDGE);
  // Out of the Tab order, as designed; a click gives it the focus, so that its words can be
  // selected and copied with the keys too.
  mWords = MakeControl(w, WC_EDITW, WS_VISIBLE | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                       kIdResult, WS_EX_CLIENTEDGE);
  btnOK = Button(w, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, IDOK);
  gbOptions = Button(w, BS_GROUPBOX, kIdOther);
  cbClipboard = Button(w, BS_CHECKBOX | WS_TABSTOP | WS_GROUP, kIdClipboardBox);
  cbMinimize = Button(w, BS_CHECKBOX | WS_TABSTOP, kIdMinimizeBox);
  cbBeep = Button(w, BS_CHECKBOX | WS_TABSTOP, kIdBeepBox);
  mClipboard = MakeControl(w, WC_EDITW, ES_MULTILINE | ES_READONLY, kIdOther);
  btnAbout = Button(w, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, kIdAbout);
  btnExit = Button(w, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, kIdExit);

  SetText(Label1, texts::kAmountLabel);
  SetText(Label2, texts::kResultLabel);
  ::SendMessageW(eWords, EM_LIMITTEXT, kAmountMaxChars, 0);
  SetText(btnOK, texts::kOkCaption);
  SetText(gbOptions, texts::kOptionsCaption);
  SetText(cbClipboard, texts::kClipboardCaption);
  SetText(cbMinimize, texts::kMinimizeCaption);
  SetText(cbBeep, texts::kBeepCaption);
  SetText(btnAbout, texts::kAboutCaption);
  SetText(btnExit, texts::kExitCaption);
  // A paste by the user goes through the watcher, which never keeps the window waiting.
  ::SetWindowSubclass(eWords, &TfrmForm1::AmountProcedure, 0, reinterpret_cast<DWORD_PTR>(this));

  std::vector<HWND> tab_order;
  tab_order.reserve(layout::kTabOrder.size());
  for (const layout::Control control : layout::kTabOrder) tab_order.push_back(ControlOf(control));
  OrderForTab(tab_order);
}

void TfrmForm1::Layout() {
  using namespace layout;  // NOLINT(google-build-using-namespace): the list below reads as one
  const UINT dpi = dpi_;
  Place(Panel1, kPanel1, dpi);
  Place(Image2, kImage2, dpi, kPanel1);
  Place(Bevel1, {kBevel1.left, kBevel1.top, kBevel1.width, 2}, dpi);
  Place(gbWords, kGbWords, dpi);
  Place(Label1, kLabel1, dpi, kGbWords);
  Place(Label2, kLabel2, dpi, kGbWords);
  // The etched line is drawn along both long edges: as high as one line, along its top.
  Place(Bevel2, {kBevel2.left, kBevel2.top, kBevel2.width, 2}, dpi, kGbWords);
  Place(eWords, kEWords, dpi, kGbWords);
  Place(mWords, kMWords, dpi, kGbWords);
  Place(btnOK, kBtnOK, dpi, kGbWords);
  Place(gbOptions, kGbOptions, dpi);
  Place(cbClipboard, kCbClipboard, dpi, kGbOptions);
  Place(cbMinimize, kCbMinimize, dpi, kGbOptions);
  Place(cbBeep, kCbBeep, dpi, kGbOptions);
  Place(mClipboard, kMClipboard, dpi);
  Place(btnAbout, kBtnAbout, dpi);
  Place(btnExit, kBtnExit, dpi);

  const HFONT old_font = font_;
  const HFONT old_bold = bold_font_;
  font_ = MakeWindowFont(dpi, false);
  bold_font_ = MakeWindowFont(dpi, true);
  SetFontOfChildren(window_, font_);
  ::SendMessageW(Panel1, WM_SETFONT, reinterpret_cast<WPARAM>(bold_font_), TRUE);
  ::DeleteObject(old_font);
  ::DeleteObject(old_bold);
  FitOptionCaptions();

  const HICON old_header = header_icon_;
  header_icon_ = LoadIconAt(KWOTOMAT_ICON_HEADER, Scaled(kImage2.width, dpi));
  ::SendMessageW(Image2, STM_SETICON, reinterpret_cast<WPARAM>(header_icon_), 0);
  ::DestroyIcon(old_header);
  const HWND buttons[] = {btnOK, btnAbout, btnExit};
  const int glyphs[] = {KWOTOMAT_ICON_OK, KWOTOMAT_ICON_ABOUT, KWOTOMAT_ICON_EXIT};
  for (std::size_t i = 0; i < std::size(buttons); ++i) {
    const HICON old = glyphs_[i];
    glyphs_[i] = LoadIconAt(glyphs[i], Scaled(kGlyphPixels, dpi));
    ::SendMessageW(buttons[i], BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(glyphs_[i]));
    ::DestroyIcon(old);
  }
  const int icon_sizes[] = {::GetSystemMetricsForDpi(SM_CXSMICON, dpi),
                            ::GetSystemMetricsForDpi(SM_CXICON, dpi)};
  const WPARAM kinds[] = {ICON_SMALL, ICON_BIG};
  for (std::size_t i = 0; i < std::size(icon_sizes); ++i) {
    const HICON old = window_icons_[i];
    window_icons_[i] = LoadIconAt(KWOTOMAT_ICON_APP, icon_sizes[i]);
    ::SendMessageW(window_, WM_SETICON, kinds[i], reinterpret_cast<LPARAM>(window_icons_[i]));
    ::DestroyIcon(old);
  }
}

void TfrmForm1::FitOptionCaptions() {
  using layout::kGbOptions;
  // The check mark and the gap after it, before the caption.
  const int mark = ::GetSystemMetricsForDpi(SM_CXMENUCHECK, dpi_) + Scaled(6, dpi_);
  const int right =
      Scaled(kGbOptions.left + kGbOptions.width - layout::kCaptionFrameRightPixels, dpi_);
  const std::pair<HWND, std::string_view> boxes[] = {{cbClipboard, texts::kClipboardCaption},
                                                     {cbMinimize, texts::kMinimizeCaption},
                                                     {cbBeep, texts::kBeepCaption}};
  std::vector<int> lefts;
  lefts.reserve(std::size(boxes));
  for (const auto& [box, caption] : boxes) {
    RECT place{};
    ::GetWindowRect(box, &place);
    ::MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&place), 2);
    lefts.push_back(place.left);
  }
  // The font of the size tried last, made once for all three boxes.
  HFONT font = nullptr;
  int font_pixels = 0;
  const auto font_of = [this, &font, &font_pixels](int pixels) {
    if (font == nullptr || pixels != font_pixels) {
      ::DeleteObject(font);
      font = MakeWindowFont(dpi_, false, pixels);
      font_pixels = pixels;
    }
    return font;
  };
  const CaptionFit fit =
      FitCaptions(layout::kFontPixels, layout::kSmallestCaptionPixels, lefts, right,
                  [this, &boxes, &font_of, mark](int pixels, std::size_t box) {
                    return mark + TextWidth(window_, font_of(pixels), boxes[box].second);
                  });
  font_of(fit.font_pixels);
  for (std::size_t i = 0; i < std::size(boxes); ++i) {
    RECT place{};
    ::GetWindowRect(boxes[i].first, &place);
    ::SetWindowPos(boxes[i].first, nullptr, 0, 0, fit.widths[i], place.bottom - place.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::SendMessageW(boxes[i].first, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
  ::DeleteObject(options_font_);
  options_font_ = font;
}

void TfrmForm1::BuildTray() {
  NOTIFYICONDATAW icon{};
  icon.cbSize = sizeof icon;
  icon.hWnd = window_;
  icon.uID = kTrayId;
  icon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  icon.uCallbackMessage = kTrayMessage;
  icon.hIcon = window_icons_[0];
  lstrcpynW(icon.szTip, WideFromUtf8(texts::kTrayTip).c_str(),
            static_cast<int>(std::size(icon.szTip)));
  tray_added_ = ::Shell_NotifyIconW(NIM_ADD, &icon) != 0;
}

void TfrmForm1::PopUpTrayMenu() {
  HMENU menu = ::CreatePopupMenu();
  // An item's id is its place in the list, from 1: 0 is no pick.
  for (std::size_t i = 0; i < tray_items_.size(); ++i) {
    const TrayMenuItem& item = tray_items_[i];
    if (item.separated) ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(menu, MF_STRING | (item.checked ? MF_CHECKED : MF_UNCHECKED), i + 1,
                  WideFromUtf8(item.text).c_str());
  }
  POINT at{};
  ::GetCursorPos(&at);
  // Without the foreground the menu would not close when the user clicks elsewhere.
  ::SetForegroundWindow(window_);
  const auto picked = static_cast<std::size_t>(::TrackPopupMenu(
      menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr));
  ::DestroyMenu(menu);
  if (picked >= 1 && picked <= tray_items_.size())
    form_->TrayItemClick(tray_items_[picked - 1].item);
}

void TfrmForm1::Show(int show_command) {
  RECT outer{};
  ::GetWindowRect(window_, &outer);
  CentreOnScreen(window_, {outer.right - outer.left, outer.bottom - outer.top}, nullptr);
  ::ShowWindow(window_, show_command);
  ::UpdateWindow(window_);
  // The window is already shown and painted here, as UpdateWindow does not wait for the message
  // loop.
  form_->FormShow();
}

// For the message loop: true means the message was used up as a dialog key, such as Tab or Enter,
// and must not be translated or dispatched again.
bool TfrmForm1::HandleDialogMessage(MSG* message) const {
  return ::IsDialogMessageW(window_, message) != 0;
}

LRESULT CALLBACK TfrmForm1::AmountProcedure(HWND window, UINT message, WPARAM w, LPARAM l,
                                            UINT_PTR /*id*/, DWORD_PTR self) {
  // The system's own paste waits for an owner that renders late, or never.
  if (message == WM_PASTE) {
    auto* form = reinterpret_cast<TfrmForm1*>(self);
    if (form->form_) {
      form->form_->PasteIntoAmount(Selection::kClipboard);
      return 0;
    }
  }
  return ::DefSubclassProc(window, message, w, l);
}

LRESULT TfrmForm1::WindowMessage(HWND window, UINT message, WPARAM w, LPARAM l) {
  // Until the handlers exist the window is the system's.
  if (!form_) return ::DefWindowProcW(window, message, w, l);
  switch (message) {
    case WM_COMMAND:
      Command(LOWORD(w), HIWORD(w));
      return 0;
    case DM_GETDEFID:
      return MAKELRESULT(IDOK, DC_HASDEFID);
    case WM_TIMER:
      if (w == kConvertTimerId) form_->TimerConvertTimer();
      if (w == kMinimizeTimerId) form_->TimerMinimizeTimer();
      return 0;
    case WM_CTLCOLORSTATIC: {
      const auto control = reinterpret_cast<HWND>(l);
      const auto dc = reinterpret_cast<HDC>(w);
      // The header band is white; the result box, read-only, still looks like a text box.
      if (control == Panel1 || control == Image2) {
        ::SetBkColor(dc, RGB(255, 255, 255));
        ::SetTextColor(dc, RGB(0, 0, 0));
        return reinterpret_cast<LRESULT>(::GetStockObject(WHITE_BRUSH));
      }
      if (control == mWords) {
        ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
        ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
      }
      break;
    }
    case WM_GETMINMAXINFO:
      if (fixed_width_ > 0) {
        // Dragged or maximised, the window is no larger and no smaller than its fixed size.
        const SIZE outer = OuterSize(kStyle, kExStyle, fixed_width_, fixed_height_, dpi_);
        auto* info = reinterpret_cast<MINMAXINFO*>(l);
        info->ptMinTrackSize = info->ptMaxTrackSize = info->ptMaxSize = {outer.cx, outer.cy};
        return 0;
      }
      break;
    case WM_WINDOWPOSCHANGING: {
      // Every move or resize comes here, another program's SetWindowPos included; a
      // minimised window is the task bar's.
      auto* place = reinterpret_cast<WINDOWPOS*>(l);
      if (fixed_width_ > 0 && (place->flags & SWP_NOSIZE) == 0 && ::IsIconic(window_) == 0) {
        const SIZE outer = OuterSize(kStyle, kExStyle, fixed_width_, fixed_height_, dpi_);
        place->cx = outer.cx;
        place->cy = outer.cy;
      }
      break;
    }
    case WM_SIZE:
      // The task bar shows the caption; while the window is down there, it says what the
      // program is rather than what the window does.
      if (w == SIZE_MINIMIZED) {
        ::SetWindowTextW(window_, task_bar_title_.c_str());
        return 0;
      }
      ::SetWindowTextW(window_, caption_.c_str());
      // Without a maximise box of its own the window can still be maximised by another
      // program: it goes back to its place, as a window of fixed size.
      if (w == SIZE_MAXIMIZED) {
        Post([this] {
          if (::IsZoomed(window_) != 0) ::ShowWindow(window_, SW_RESTORE);
        });
      }
      form_->FormResize();
      return 0;
    case WM_DPICHANGED: {
      dpi_ = HIWORD(w);
      Layout();
      const auto* suggested = reinterpret_cast<const RECT*>(l);
      const SIZE outer = OuterSize(kStyle, kExStyle, kClientWidth, kClientHeight, dpi_);
      ::SetWindowPos(window_, nullptr, suggested->left, suggested->top, outer.cx, outer.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_ACTIVATE:
      // As a dialog does: the control that had the focus gets it back when the window is
      // active again, rather than the window itself.
      if (LOWORD(w) == WA_INACTIVE) {
        const HWND focus = ::GetFocus();
        if (focus != nullptr && ::IsChild(window_, focus) != 0) focus_ = focus;
      } else if (::IsIconic(window_) == 0) {
        ::SetFocus(focus_ != nullptr ? focus_ : eWords);
      }
      return 0;
    case WM_SETFOCUS:
      ::SetFocus(focus_ != nullptr ? focus_ : eWords);
      return 0;
    case WM_CLOSE:
      form_->FormClose();
      ::DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    case kTaskMessage:
      if (!tasks_.empty()) {
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        task();
      }
      return 0;
    case kTrayMessage:
      if (LOWORD(l) == WM_LBUTTONUP) form_->TrayShowClick();
      if (LOWORD(l) == WM_RBUTTONUP || LOWORD(l) == WM_CONTEXTMENU) PopUpTrayMenu();
      return 0;
    default:
      if (message == PresentMessage()) {
        form_->TrayShowClick();
        return 0;
      }
      if (message == TaskbarCreatedMessage()) {
        BuildTray();
        return 0;
      }
      break;
  }
  return ::DefWindowProcW(window, message, w, l);
}

void TfrmForm1::Command(int id, int notice) {
  switch (id) {
    case kIdAmount:
      // Sent for the program's own changes too; SetAmountText makes no change of the same
      // text.
      if (notice == EN_CHANGE) form_->eWordsChange();
      return;
    case IDOK:
      // Enter through the dialog keys, wherever the focus is and whatever OK's state, or a
      // click on OK.
      if (notice == BN_CLICKED) form_->DefaultButtonPress();
      return;
    case kIdClipboardBox:
    case kIdMinimizeBox:
    case kIdBeepBox:
      if (notice == BN_CLICKED) {
        const Option option = id == kIdClipboardBox  ? Option::kClipboard
                              : id == kIdMinimizeBox ? Option::kMinimize
                                                     : Option::kBeep;
        SetOn(option, !IsOn(option));
      }
      return;
    case kIdAbout:
      if (notice == BN_CLICKED) form_->btnAboutClick();
      return;
    case kIdExit:
      if (notice == BN_CLICKED) form_->btnExitClick();
      return;
    default:
      return;
  }
}

HWND TfrmForm1::Box(Option option) const {
  switch (option) {
    case Option::kClipboard:
      return cbClipboard;
    case Option::kMinimize:
      return cbMinimize;
    case Option::kBeep:
      break;
  }
  return cbBeep;
}

HWND TfrmForm1::ControlOf(layout::Control control) const {
  switch (control) {
    case layout::Control::kAmount:
      return eWords;
    case layout::Control::kOk:
      return btnOK;
    case layout::Control::kClipboardBox:
      return cbClipboard;
    case layout::Control::kMinimizeBox:
      return cbMinimize;
    case layout::Control::kBeepBox:
      return cbBeep;
    case layout::Control::kAbout:
      return btnAbout;
    case layout::Control::kExit:
      break;
  }
  return btnExit;
}

void TfrmForm1::SetCaption(std::string_view caption) {
  caption_ = WideFromUtf8(caption);
  if (::IsIconic(window_) == 0) ::SetWindowTextW(window_, caption_.c_str());
}

void TfrmForm1::SetTaskBarTitle(std::string_view title) {
  // The task bar shows the caption: while the window is down there, this one (see WM_SIZE).
  task_bar_title_ = WideFromUtf8(title);
  if (::IsIconic(window_) != 0) ::SetWindowTextW(window_, task_bar_title_.c_str());
}

void TfrmForm1::SetHeader(std::string_view text) { SetText(Panel1, text); }

void TfrmForm1::FixClientSize(int width, int height) {
  fixed_width_ = width;
  fixed_height_ = height;
  RECT client{};
  ::GetClientRect(window_, &client);
  if (::IsIconic(window_) != 0 ||
      (client.right == Scaled(width, dpi_) && client.bottom == Scaled(height, dpi_))) {
    return;
  }
  const SIZE outer = OuterSize(kStyle, kExStyle, width, height, dpi_);
  ::SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

char TfrmForm1::DecimalSeparator() const { return io::UserDecimalSeparator(); }

std::string TfrmForm1::AmountText() const { return Text(eWords); }

void TfrmForm1::SetAmountText(std::string_view text) {
  // The edit control reports a change even when it is given the text it holds.
  if (Text(eWords) != text) SetText(eWords, text);
}

void TfrmForm1::InsertIntoAmount(std::string_view text) {
  const std::wstring wide = WideFromUtf8(text);
  ::SendMessageW(eWords, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
}

MainView::FieldState TfrmForm1::AmountState() const {
  DWORD start = 0;
  DWORD end = 0;
  ::SendMessageW(eWords, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
  return {AmountText(), end, start, end - start};
}

void TfrmForm1::SelectAllAmount() { ::SendMessageW(eWords, EM_SETSEL, 0, -1); }

void TfrmForm1::FocusAmount() { ::SetFocus(eWords); }

// Compares the selection with the whole text. With "12,50" fully selected, start is 0, end is 5
// and the length is 5, so the answer is true; with only the caret at the end, start is 5 and it is
// false. An empty field that has the focus counts as selected, since all three are 0.
bool TfrmForm1::AmountFocusedAndSelected() const {
  DWORD start = 0;
  DWORD end = 0;
  ::SendMessageW(eWords, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
  return ::GetFocus() == eWords && start == 0 &&
         end == static_cast<DWORD>(::GetWindowTextLengthW(eWords));
}

std::string TfrmForm1::ResultText() const { return Text(mWords); }

void TfrmForm1::SetResultText(std::string_view text) { SetText(mWords, text); }

bool TfrmForm1::IsOn(Option option) const {
  return ::SendMessageW(Box(option), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TfrmForm1::SetOn(Option option, bool on) {
  // The boxes are not automatic: every change, the user's click included, comes here and
  // runs the box's handler once.
  if (IsOn(option) == on) return;
  ::SendMessageW(Box(option), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  // Comes after the box has its new state, so the handler can read it with IsOn. It runs for
  // changes made by the program as well as for clicks.
  form_->OptionClick(option);
}

void TfrmForm1::SetOkEnabled(bool enabled) { ::EnableWindow(btnOK, enabled ? TRUE : FALSE); }

void TfrmForm1::Beep() {
  // An empty beep_ makes no sound.
  if (beep_) beep_();
}

void TfrmForm1::ShowMessage(Message message, std::string_view text) {
  const UINT icon = message == Message::kFocusOnlyNotice ? MB_ICONINFORMATION : MB_ICONWARNING;
  // Over the window once it shows; during the start, at the screen's centre.
  const HWND owner = ::IsWindowVisible(window_) != 0 ? window_ : nullptr;
  ::MessageBoxW(owner, WideFromUtf8(text).c_str(), WideFromUtf8(texts::kMessageTitle).c_str(),
                MB_OK | icon);
}

// Runs the task later from the message loop, in the order posted, and never inside this call.
// tasks_ has no lock, so this must be called on the window's own thread.
void TfrmForm1::Post(std::function<void()> task) {
  tasks_.push_back(std::move(task));
  ::PostMessageW(window_, kTaskMessage, 0, 0);
}

void TfrmForm1::Minimize() { ::ShowWindow(window_, SW_MINIMIZE); }

// The timer repeats until StopTimer. Starting one that is already running replaces it and begins
// its interval again.
void TfrmForm1::StartTimer(FormTimer timer, int interval_ms) {
  ::SetTimer(window_, timer == FormTimer::kConvert ? kConvertTimerId : kMinimizeTimerId,
             static_cast<UINT>(interval_ms), nullptr);
}

void TfrmForm1::StopTimer(FormTimer timer) {
  ::KillTimer(window_, timer == FormTimer::kConvert ? kConvertTimerId : kMinimizeTimerId);
}

void TfrmForm1::ShowAbout() {
  if (about_ == nullptr) return;
  about_->ShowModal();
  // The control that opened it keeps no focus: the next digits typed are an amount.
  focus_ = eWords;
  if (::GetActiveWindow() == window_) ::SetFocus(eWords);
}

// Sent rather than posted: when this returns, FormClose has run and the window is destroyed, so
// callers must not use the controls afterwards.
void TfrmForm1::Close() { ::SendMessageW(window_, WM_CLOSE, 0, 0); }

// SW_SHOW alone would leave a minimized window on the task bar, so that case needs SW_RESTORE.
void TfrmForm1::Present() {
  ::ShowWindow(window_, ::IsIconic(window_) != 0 ? SW_RESTORE : SW_SHOW);
  ::SetForegroundWindow(window_);
}

void TfrmForm1::ShowTrayMenu(std::span<const TrayMenuItem> items) {
  tray_items_.assign(items.begin(), items.end());
}

// The prefix picks the free function. Without it the name would mean this method, which would call
// itself without end; the same holds for SetStartsAtLogin.
bool TfrmForm1::StartsAtLogin() const { return win32::StartsAtLogin(); }

void TfrmForm1::SetStartsAtLogin(bool on) { win32::SetStartsAtLogin(on); }

}  // namespace kwotomat::win32
