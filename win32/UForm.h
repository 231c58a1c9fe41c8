// The main window on Windows: the platform's own controls, as a view over the portable
// window code (window/main_form.h), which owns the behaviour, and the shell around them (the
// notification area's icon, start at login). This class builds the controls, forwards their
// notices to the handlers, and does what the handlers ask of the view and of the shell.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "io/windows.h"
#include "window/desktop_shell.h"
#include "window/layout.h"
#include "window/main_form.h"

namespace kwotomat::win32 {

class TfrmAbout;

class TfrmForm1 final : private MainView, private DesktopShell {
 public:
  // Builds the window, hidden, and runs its start-up (titles, settings, options, controls),
  // with the watcher on the given clipboard transport, or the system's.
  explicit TfrmForm1(std::unique_ptr<ClipboardTransport> clipboard = nullptr);
  ~TfrmForm1() override;
  TfrmForm1(const TfrmForm1&) = delete;
  TfrmForm1& operator=(const TfrmForm1&) = delete;

  // The about window that "&Autor" opens; not owned.
  void SetAboutWindow(TfrmAbout* about) { about_ = about; }
  // Replaces the system beep, so that tests can count beeps.
  void SetBeep(std::function<void()> beep) { beep_ = std::move(beep); }

  // The program's show of the window, at the screen's centre, with `show_command` as
  // ShowWindow takes it; then the handler of the show.
  void Show(int show_command);
  // Takes the keys that move between controls, press the default button or pick a control
  // by its underlined letter; false when `message` is for the caller to dispatch.
  [[nodiscard]] bool HandleDialogMessage(MSG* message) const;

  [[nodiscard]] HWND handle() const { return window_; }
  // The window's messages (see MakeOwnedWindow).
  LRESULT WindowMessage(HWND window, UINT message, WPARAM w, LPARAM l);
  [[nodiscard]] MainForm& Form() const { return *form_; }
  [[nodiscard]] ClipboardWatcher& Watcher() const { return *watcher_; }

  // The controls, in the order the window holds them (which is the Tab order, window/layout.h,
  // among those that take the focus).
  HWND Image2 = nullptr;
  HWND Panel1 = nullptr;
  HWND Bevel1 = nullptr;
  HWND gbWords = nullptr;
  HWND Label1 = nullptr;
  HWND Label2 = nullptr;
  HWND Bevel2 = nullptr;
  HWND eWords = nullptr;
  HWND mWords = nullptr;
  HWND btnOK = nullptr;
  HWND gbOptions = nullptr;
  HWND cbClipboard = nullptr;
  HWND cbMinimize = nullptr;
  HWND cbBeep = nullptr;
  HWND mClipboard = nullptr;
  HWND btnAbout = nullptr;
  HWND btnExit = nullptr;

 private:
  static LRESULT CALLBACK AmountProcedure(HWND window, UINT message, WPARAM w, LPARAM l,
                                          UINT_PTR id, DWORD_PTR self);
  void Command(int id, int notice);
  void BuildControls();
  // Places the controls, and makes the fonts and pictures, for the window's screen.
  void Layout();
  // Gives the option boxes one font, smaller than the window's where their captions would
  // not fit otherwise, and makes each as wide as its caption.
  void FitOptionCaptions();
  void BuildTray();
  void PopUpTrayMenu();
  [[nodiscard]] HWND Box(Option option) const;
  [[nodiscard]] HWND ControlOf(layout::Control control) const;

  // MainView.
  void SetCaption(std::string_view caption) override;
  void SetHeader(std::string_view text) override;
  [[nodiscard]] char DecimalSeparator() const override;
  [[nodiscard]] std::string AmountText() const override;
  void SetAmountText(std::string_view text) override;
  void InsertIntoAmount(std::string_view text) override;
  [[nodiscard]] FieldState AmountState() const override;
  void SelectAllAmount() override;
  void FocusAmount() override;
  [[nodiscard]] bool AmountFocusedAndSelected() const override;
  [[nodiscard]] std::string ResultText() const override;
  void SetResultText(std::string_view text) override;
  [[nodiscard]] bool IsOn(Option option) const override;
  void SetOn(Option option, bool on) override;
  void SetOkEnabled(bool enabled) override;
  void Beep() override;
  void ShowMessage(Message message, std::string_view text) override;
  void Post(std::function<void()> task) override;
  void StartTimer(FormTimer timer, int interval_ms) override;
  void StopTimer(FormTimer timer) override;
  void ShowAbout() override;
  void Close() override;

  // DesktopShell.
  void SetTaskBarTitle(std::string_view title) override;
  void FixClientSize(int width, int height) override;
  void Minimize() override;
  void Present() override;
  void ShowTrayMenu(std::span<const TrayMenuItem> items) override;
  [[nodiscard]] bool StartsAtLogin() const override;
  void SetStartsAtLogin(bool on) override;

  HWND window_ = nullptr;
  UINT dpi_ = 96;
  HFONT font_ = nullptr;
  HFONT bold_font_ = nullptr;
  HFONT options_font_ = nullptr;
  HICON header_icon_ = nullptr;
  HICON glyphs_[3] = {};
  HICON window_icons_[2] = {};
  // The control that had the focus when the window was last deactivated.
  HWND focus_ = nullptr;
  // The client size FixClientSize keeps, in design pixels; 0 before it is given.
  int fixed_width_ = 0;
  int fixed_height_ = 0;
  std::wstring caption_;
  std::wstring task_bar_title_;
  bool tray_added_ = false;
  // The tray menu's items as last given, for the menu made at each right click.
  std::vector<TrayMenuItem> tray_items_;
  std::deque<std::function<void()>> tasks_;
  TfrmAbout* about_ = nullptr;
  std::function<void()> beep_;
  // The watcher outlives the form, which works with it.
  std::unique_ptr<ClipboardWatcher> watcher_;
  std::unique_ptr<MainForm> form_;
};

}  // namespace kwotomat::win32
