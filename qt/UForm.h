// The main window in Qt: the amount field, the result box, the three options and the
// timers, as a view over the portable window code (window/main_form.h), which owns the
// behaviour, and the desktop shell around it (the tray icon, start at login). This class
// builds the controls, forwards their reports to the handlers, and does what the handlers
// ask of the view and of the shell.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "qt/amount_edit.h"
#include "window/desktop_shell.h"
#include "window/layout.h"
#include "window/main_form.h"

namespace kwotomat {

class TfrmAbout;

class TfrmForm1 : public QWidget, private MainView, private DesktopShell {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = kwotomat::kClientWidth;
  static constexpr int kClientHeight = kwotomat::kClientHeight;
  static constexpr int kAmountMaxChars = kwotomat::kAmountMaxChars;
  static constexpr int kWatchIntervalMs = kwotomat::kWatchIntervalMs;
  static constexpr int kMinimizeDelayMs = kwotomat::kMinimizeDelayMs;

  // Builds the window and runs its start-up (titles, settings, options, controls).
  // Settings are read from "kwotomat.ini" in the current working directory.
  explicit TfrmForm1(QWidget* parent = nullptr);
  // The same, with the watcher on the given clipboard transport instead of the desktop's.
  explicit TfrmForm1(std::unique_ptr<ClipboardTransport> clipboard, QWidget* parent = nullptr);
  ~TfrmForm1() override;

  // The about window that "&Autor" opens; not owned.
  void SetAboutWindow(TfrmAbout* about) { about_ = about; }
  // Replaces the system beep, so that tests can count beeps.
  void SetBeep(std::function<void()> beep) { beep_ = std::move(beep); }

  [[nodiscard]] const std::string& SettingsPath() const { return form_->SettingsPath(); }
  [[nodiscard]] ClipboardWatcher& Watcher() const { return *watcher_; }

  // The controls the handlers work with. Purely decorative ones (the bevels, the labels,
  // the header picture) are not kept; they carry their design names as object names.
  QTimer* TimerConvert;
  QTimer* TimerMinimize;
  QLabel* Panel1;
  QGroupBox* gbWords;
  AmountEdit* eWords;
  QPlainTextEdit* mWords;
  QPushButton* btnOK;
  QGroupBox* gbOptions;
  QCheckBox* cbClipboard;
  QCheckBox* cbMinimize;
  QCheckBox* cbBeep;
  QPlainTextEdit* mClipboard;
  QPushButton* btnAbout;
  QPushButton* btnExit;

 protected:
  // Shown the first time at the screen's centre, whatever the window manager.
  void setVisible(bool visible) override;
  bool event(QEvent* event) override;
  // While minimised, titled as the program, since the task bar shows the title.
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void ConnectHandlers();
  // The tray icon, docked while the desktop has a tray; on X11 also in a tray that comes
  // later. Its menu comes with ShowTrayMenu.
  void BuildTray();
  [[nodiscard]] QCheckBox* Box(Option option) const;
  [[nodiscard]] QWidget* ControlOf(layout::Control control) const;
  [[nodiscard]] QTimer* TimerOf(FormTimer timer) const;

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

  TfrmAbout* about_ = nullptr;
  // The window's title while it is up and while it is minimised.
  QString caption_;
  QString task_bar_title_;
  bool placed_ = false;
  // Where the first show put the frame's corner, until the window manager has framed it.
  std::optional<QPoint> centred_at_;
  // Null where the desktop had no tray at start and Qt watches for none.
  QSystemTrayIcon* tray_ = nullptr;
  std::unique_ptr<QMenu> tray_menu_;
  // The menu's items, in the order of the items given.
  std::vector<QAction*> tray_actions_;
  std::function<void()> beep_;
  // The watcher outlives the form, which works with it.
  std::unique_ptr<ClipboardWatcher> watcher_;
  std::unique_ptr<MainForm> form_;
};

// The regional decimal separator of the user's locale, ',' or '.'.
[[nodiscard]] char RegionalDecimalSeparator();

}  // namespace kwotomat
