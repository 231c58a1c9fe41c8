// The main window: the amount field, the result box, the three options and the timers.
//
// The window stays thin: the conversion, the settings file and the title texts live in
// the core library; this class only moves text between them and the widgets.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "ui/amount_edit.h"

namespace kwotomat {

class TfrmAbout;
class ClipboardSource;
class ClipboardBackend;

class TfrmForm1 : public QWidget {
  Q_OBJECT

 public:
  // The window's fixed client area, in pixels.
  static constexpr int kClientWidth = 506;
  static constexpr int kClientHeight = 318;
  static constexpr int kAmountMaxChars = 22;
  static constexpr int kWatchIntervalMs = 222;
  static constexpr int kMinimizeDelayMs = 33;

  // Builds the window and runs its start-up (titles, settings, options, controls).
  // Settings are read from "kwotomat.ini" in the current working directory.
  explicit TfrmForm1(QWidget* parent = nullptr);
  // The same, with the watcher on the given clipboard backend instead of the desktop's.
  explicit TfrmForm1(std::unique_ptr<ClipboardBackend> clipboard, QWidget* parent = nullptr);
  ~TfrmForm1() override;

  // The about window that "&Autor" opens; not owned.
  void SetAboutWindow(TfrmAbout* about) { about_ = about; }
  // Replaces the system beep, so that tests can count beeps.
  void SetBeep(std::function<void()> beep) { beep_ = std::move(beep); }

  [[nodiscard]] const std::string& SettingsPath() const { return settings_path_; }
  // The watcher's clipboard reader.
  [[nodiscard]] ClipboardSource* Clipboard() const { return clipboard_; }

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
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls(std::unique_ptr<ClipboardBackend> clipboard);
  void ConnectHandlers();

  void FormClose();
  void FormCreate();
  void FormResize();
  void FormShow();
  void btnOKClick();
  void eWordsChange();
  void TimerConvertTimer();
  void TimerMinimizeTimer();
  void cbClipboardClick();
  void cbMinimizeClick();
  void cbBeepClick();
  void btnExitClick();
  void btnAboutClick();

  // True when a tick would leave the window exactly as the previous tick left it.
  [[nodiscard]] bool TickWouldChangeNothing() const;
  // Once per run, where the desktop shows copies only to the active window.
  void NoticeFocusOnly();

  void SaveOptions();
  // The one save of the start, once every option is restored, and only when it is due.
  void SaveRestoredOptions();
  // Shows a settings error in a message box; during start-up only the first one.
  void ReportSettingsError(const QString& headline, const std::exception& error,
                           const QString& consequence);

  std::string settings_path_;
  TfrmAbout* about_ = nullptr;
  ClipboardSource* clipboard_ = nullptr;
  std::function<void()> beep_;
  bool creating_ = false;
  bool restoring_ = false;
  bool start_error_shown_ = false;
  bool settings_freed_ = false;
  bool ticking_ = false;
  bool tick_settled_ = false;
  int settled_revision_ = 0;
  bool focus_only_noticed_ = false;
};

// The regional decimal separator of the user's locale, ',' or '.'.
[[nodiscard]] char RegionalDecimalSeparator();

}  // namespace kwotomat
