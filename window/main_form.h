// The main window's behaviour, for every window toolkit: the start sequence, the option
// saves, the conversion on OK and the watcher's ticks, as the handlers of the window's
// controls, and the tray icon's menu. A toolkit builds the controls as a MainView (and, on a
// desktop, the shell around them as a DesktopShell), runs the handlers below when its
// controls report, and does whatever it is asked; nothing here knows a toolkit.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "window/clipboard_watcher.h"
#include "window/desktop_shell.h"
#include "window/tray_menu.h"

namespace kwotomat {

// The window's fixed client area, in pixels at 96 dots per inch.
inline constexpr int kClientWidth = 506;
inline constexpr int kClientHeight = 318;
// The amount field's limit, in characters.
inline constexpr int kAmountMaxChars = 22;
inline constexpr int kWatchIntervalMs = 222;
inline constexpr int kMinimizeDelayMs = 33;

enum class Option { kClipboard, kMinimize, kBeep };
enum class FormTimer { kConvert, kMinimize };
enum class Message { kSettingsError, kFocusOnlyNotice, kAutostartError };

// The controls of the main window, as the handlers see them. Reports go the other way:
// the view calls the MainForm's handler when its control changes (see each call).
class MainView {
 public:
  virtual ~MainView() = default;

  // The window's caption.
  virtual void SetCaption(std::string_view caption) = 0;
  // The header band's text.
  virtual void SetHeader(std::string_view text) = 0;
  // The regional decimal separator of the user's locale, ',' or '.'.
  [[nodiscard]] virtual char DecimalSeparator() const = 0;

  // The amount field (UTF-8). Every change of its text, by the user or by these calls,
  // runs eWordsChange, and setting the text it already holds is no change.
  [[nodiscard]] virtual std::string AmountText() const = 0;
  virtual void SetAmountText(std::string_view text) = 0;
  // Inserts at the cursor in place of the selection, as a paste does, within the limit.
  virtual void InsertIntoAmount(std::string_view text) = 0;
  // The field's text, cursor and selection: what a paste into it depends on.
  struct FieldState {
    std::string text;
    std::size_t cursor = 0;
    std::size_t selection_start = 0;
    std::size_t selection_length = 0;
    bool operator==(const FieldState&) const = default;
  };
  [[nodiscard]] virtual FieldState AmountState() const = 0;
  virtual void SelectAllAmount() = 0;
  // Moves the keyboard focus to the field; a failure to do so is ignored.
  virtual void FocusAmount() = 0;
  // True when the field is the window's focus control and all its text is selected.
  [[nodiscard]] virtual bool AmountFocusedAndSelected() const = 0;

  // The result box (UTF-8).
  [[nodiscard]] virtual std::string ResultText() const = 0;
  virtual void SetResultText(std::string_view text) = 0;

  // The check boxes. Setting a different state runs the box's click handler
  // (cbClipboardClick...), as the user's click does; setting the same state runs nothing.
  [[nodiscard]] virtual bool IsOn(Option option) const = 0;
  virtual void SetOn(Option option, bool on) = 0;

  virtual void SetOkEnabled(bool enabled) = 0;
  // The system's default beep.
  virtual void Beep() = 0;
  // A modal message box over the window; returns when it is closed.
  virtual void ShowMessage(Message message, std::string_view text) = 0;
  // Runs `task` from the event loop, once the running handler has returned.
  virtual void Post(std::function<void()> task) = 0;
  // The two timers: each runs its handler (TimerConvertTimer, TimerMinimizeTimer) every
  // `interval_ms` from its start until it is stopped.
  virtual void StartTimer(FormTimer timer, int interval_ms) = 0;
  virtual void StopTimer(FormTimer timer) = 0;
  // Shows the about window modally; returns when it is closed.
  virtual void ShowAbout() = 0;
  // Closes the window, which runs FormClose and ends the program's loop.
  virtual void Close() = 0;
};

class MainForm {
 public:
  // `shell` may be null: without one the window has a size of its own and neither a task bar
  // nor a tray, and what the handlers would ask of the shell is not done.
  MainForm(MainView& view, ClipboardWatcher& watcher, DesktopShell* shell = nullptr);
  ~MainForm();
  MainForm(const MainForm&) = delete;
  MainForm& operator=(const MainForm&) = delete;

  // The handlers. FormCreate runs once, when the view's controls exist; FormShow when the
  // program shows the window (not when the user restores it); FormClose when it closes.
  void FormCreate();
  void FormShow();
  void FormResize();
  void FormClose();
  void btnOKClick();
  // The window's default button pressed: by Enter that no control took for itself, wherever
  // the focus is, or by a click on OK. Enter reaches the window whatever OK's state, and
  // presses it only while it is enabled.
  void DefaultButtonPress();
  void eWordsChange();
  // The user pastes into the field from `from` (Ctrl+V, Shift+Insert and the field's menu
  // from the clipboard, the middle button from the mouse selection). The text goes in
  // once the clipboard's owner gives it, and only if the field is still as it was; the
  // window never waits for it.
  void PasteIntoAmount(Selection from);
  void TimerConvertTimer();
  void TimerMinimizeTimer();
  void cbClipboardClick();
  void cbMinimizeClick();
  void cbBeepClick();
  void btnAboutClick();
  void btnExitClick();
  // Whichever of the three boxes was clicked.
  void OptionClick(Option option);
  // The tray icon's menu (tray_menu.h): the item the user picked, whose check mark, if it
  // has one, the user meant to turn over from what the menu showed.
  void TrayItemClick(TrayItem item);
  // Each item's handler: the window, the watcher (the first option, kept in step both
  // ways), start at login, the end.
  void TrayShowClick();
  void TrayWatchClick(bool on);
  void TrayStartAtLoginClick(bool on);
  void TrayExitClick();

  // The settings file, fixed at FormCreate: every message about it names that path, even
  // once its folder is gone.
  [[nodiscard]] const std::string& SettingsPath() const { return settings_path_; }

 private:
  // True when a tick would leave the window exactly as the previous tick left it.
  [[nodiscard]] bool TickWouldChangeNothing() const;
  // Once per run, where the desktop shows copies only to the active window.
  void NoticeFocusOnly();
  void SaveOptions();
  // The one save of the start, once every option is restored, and only when it is due.
  void SaveRestoredOptions();
  // Shows a settings error in a message box; during the start only the first one.
  void ReportSettingsError(std::string_view headline, const std::exception& error,
                           std::string_view consequence);
  // The same for a reason already in words.
  void ReportSettingsProblem(std::string_view headline, std::string_view reason,
                             std::string_view consequence);
  void ShowTrayMenu();

  MainView& view_;
  ClipboardWatcher& watcher_;
  DesktopShell* shell_;
  // What the tray menu shows, since the last ShowTrayMenu.
  TrayMenuItems tray_menu_ = TrayMenu(false, false);
  std::string settings_path_;
  // OK as the view shows it: as built, enabled.
  bool ok_enabled_ = true;
  bool creating_ = false;
  bool restoring_ = false;
  bool start_error_shown_ = false;
  bool settings_freed_ = false;
  bool ticking_ = false;
  bool tick_settled_ = false;
  int settled_revision_ = 0;
  bool focus_only_noticed_ = false;
};

}  // namespace kwotomat
