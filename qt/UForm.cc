#include "qt/UForm.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>
#include <QMetaObject>
#include <QPixmap>
#include <QShowEvent>
#include <QStyle>
#include <QStyleFactory>
#include <algorithm>
#include <utility>
#include <vector>

#include "qt/Uabout.h"
#include "qt/amount_edit.h"
#include "qt/autostart.h"
#include "qt/clipboard/desktop.h"
#include "qt/controls.h"
#include "qt/timers.h"
#include "qt/utf8.h"
#include "window/caption_fit.h"
#include "window/texts.h"

namespace kwotomat {

namespace {

// The boxes' one font and widths (window/caption_fit.h), measured as Qt draws the boxes.
void FitOptionCaptions(const std::vector<QCheckBox*>& boxes, const QWidget* group) {
  std::vector<int> lefts;
  lefts.reserve(boxes.size());
  for (const QCheckBox* box : boxes) lefts.push_back(box->x());
  QFont font = boxes.front()->font();
  const CaptionFit fit =
      FitCaptions(font.pixelSize(), Scaled(layout::kSmallestCaptionPixels), lefts,
                  group->width() - Scaled(layout::kCaptionFrameRightPixels),
                  [&boxes, &font](int pixels, std::size_t box) {
                    font.setPixelSize(pixels);
                    boxes[box]->setFont(font);
                    return boxes[box]->sizeHint().width();
                  });
  font.setPixelSize(fit.font_pixels);
  for (std::size_t box = 0; box < boxes.size(); ++box) {
    boxes[box]->setFont(font);
    boxes[box]->resize(fit.widths[box], boxes[box]->height());
  }
}

// A plain top-level widget is a "filler" to screen readers; the main window is a window.
QAccessibleInterface* MainWindowAccessible(const QString& /*key*/, QObject* object) {
  if (auto* window = qobject_cast<TfrmForm1*>(object)) {
    return new QAccessibleWidget(window, QAccessible::Window);
  }
  return nullptr;
}

}  // namespace

char RegionalDecimalSeparator() {
  return QLocale::system().decimalPoint() == QStringLiteral(",") ? ',' : '.';
}

TfrmForm1::TfrmForm1(QWidget* parent) : TfrmForm1(nullptr, parent) {}

TfrmForm1::TfrmForm1(std::unique_ptr<ClipboardTransport> clipboard, QWidget* parent)
    : QWidget(parent), beep_([] { QApplication::beep(); }) {
  static const bool accessible_installed = [] {
    QAccessible::installFactory(MainWindowAccessible);
    return true;
  }();
  (void)accessible_installed;
  BuildControls();
  watcher_ =
      std::make_unique<ClipboardWatcher>(clipboard ? std::move(clipboard) : MakeDesktopTransport(),
                                         QtTimers(), static_cast<std::size_t>(kAmountMaxChars));
  MainView& view = *this;
  DesktopShell& shell = *this;
  form_ = std::make_unique<MainForm>(view, *watcher_, &shell);
  ConnectHandlers();
  BuildTray();
  form_->FormCreate();
}

TfrmForm1::~TfrmForm1() {
  // The controls outlive the handlers; nothing they report reaches them any more.
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
  form_.reset();
  watcher_.reset();
}

void TfrmForm1::BuildControls() {
  setObjectName("frmForm1");
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setWindowIcon(QIcon(":/images/icon.png"));
  const QFont window_font = WindowFont(font());
  setFont(window_font);

  TimerConvert = new QTimer(this);
  TimerConvert->setObjectName("TimerConvert");
  TimerConvert->setInterval(kWatchIntervalMs);
  TimerMinimize = new QTimer(this);
  TimerMinimize->setObjectName("TimerMinimize");
  TimerMinimize->setInterval(kMinimizeDelayMs);

  // Parents first, in tab order within each parent.
  Panel1 = Place<QLabel>(this, "Panel1", Design(layout::kPanel1));
  auto* image2 = Place<QLabel>(Panel1, "Image2", Design(layout::kImage2));
  PlaceLine(this, "Bevel1", Design(layout::kBevel1));
  gbWords = Place<QGroupBox>(this, "gbWords", Design(layout::kGbWords));
  auto* label1 = Place<QLabel>(gbWords, "Label1", Design(layout::kLabel1));
  auto* label2 = Place<QLabel>(gbWords, "Label2", Design(layout::kLabel2));
  PlaceLine(gbWords, "Bevel2", Design(layout::kBevel2));
  eWords = Place<AmountEdit>(gbWords, "eWords", Design(layout::kEWords));
  mWords = Place<QPlainTextEdit>(gbWords, "mWords", Design(layout::kMWords));
  btnOK = Place<QPushButton>(gbWords, "btnOK", Design(layout::kBtnOK));
  gbOptions = Place<QGroupBox>(this, "gbOptions", Design(layout::kGbOptions));
  cbClipboard = Place<QCheckBox>(gbOptions, "cbClipboard", Design(layout::kCbClipboard));
  cbMinimize = Place<QCheckBox>(gbOptions, "cbMinimize", Design(layout::kCbMinimize));
  cbBeep = Place<QCheckBox>(gbOptions, "cbBeep", Design(layout::kCbBeep));
  mClipboard = Place<QPlainTextEdit>(this, "mClipboard", Design(layout::kMClipboard));
  btnAbout = Place<QPushButton>(this, "btnAbout", Design(layout::kBtnAbout));
  btnExit = Place<QPushButton>(this, "btnExit", Design(layout::kBtnExit));

  Panel1->setAutoFillBackground(true);
  QPalette panel_palette = Panel1->palette();
  panel_palette.setColor(QPalette::Window, Qt::white);
  panel_palette.setColor(QPalette::WindowText, Qt::black);
  Panel1->setPalette(panel_palette);
  QFont bold = window_font;
  bold.setBold(true);
  Panel1->setFont(bold);
  Panel1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  image2->setPixmap(Picture(":/images/header.png", image2));

  // The desktop's own style draws a group box's caption above its frame, which then runs
  // through the first check box; the classic style draws it on the frame's top line.
  auto* classic = QStyleFactory::create(QStringLiteral("Windows"));
  if (classic != nullptr) {
    classic->setParent(this);
    gbWords->setStyle(classic);
    gbOptions->setStyle(classic);
  }

  label1->setText(Utf8(texts::kAmountLabel));
  label1->setBuddy(eWords);
  label2->setText(Utf8(texts::kResultLabel));
  gbWords->setAccessibleName(Utf8(texts::kWordsGroupName));
  eWords->setAccessibleName(Utf8(texts::kAmountName));
  eWords->setMaxLength(kAmountMaxChars);
  mWords->setAccessibleName(Utf8(texts::kResultName));
  mWords->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  mWords->setWordWrapMode(QTextOption::WordWrap);
  // Out of the Tab chain, as designed; a click gives it the focus, so that its words can be
  // selected with the mouse and copied with the keys too. Screen readers read it by name.
  mWords->setFocusPolicy(Qt::ClickFocus);
  mWords->setReadOnly(true);
  mWords->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  mClipboard->setFocusPolicy(Qt::NoFocus);
  mClipboard->hide();
  mClipboard->setReadOnly(true);
  btnOK->setAccessibleDescription(Utf8(texts::kOkDescription));
  SetGlyph(btnOK, ":/images/ok.png");
  btnOK->setText(Utf8(texts::kOkCaption));
  btnOK->setDefault(true);
  // A focused push button takes Enter for itself, as it takes Space; anywhere else in the
  // window Enter presses OK (see keyPressEvent).
  SetGlyph(btnAbout, ":/images/about.png");
  btnAbout->setText(Utf8(texts::kAboutCaption));
  btnAbout->setAutoDefault(true);
  SetGlyph(btnExit, ":/images/exit.png");
  btnExit->setText(Utf8(texts::kExitCaption));
  btnExit->setAutoDefault(true);

  gbWords->setTitle(QString());
  gbOptions->setTitle(Utf8(texts::kOptionsCaption));
  cbClipboard->setText(Utf8(texts::kClipboardCaption));
  cbMinimize->setText(Utf8(texts::kMinimizeCaption));
  cbBeep->setText(Utf8(texts::kBeepCaption));
  FitOptionCaptions({cbClipboard, cbMinimize, cbBeep}, gbOptions);

  QWidget* previous = nullptr;
  for (const layout::Control control : layout::kTabOrder) {
    QWidget* next = ControlOf(control);
    if (previous != nullptr) setTabOrder(previous, next);
    previous = next;
  }
}

void TfrmForm1::ConnectHandlers() {
  MainForm* form = form_.get();
  // textChanged fires for the program's own changes too, and only when the text differs.
  connect(eWords, &QLineEdit::textChanged, this, [form] { form->eWordsChange(); });
  connect(btnOK, &QPushButton::clicked, this, [form] { form->btnOKClick(); });
  eWords->SetPasteHandler([form](Selection from) { form->PasteIntoAmount(from); });
  // toggled, unlike clicked, also fires when the program sets the state, and only on a
  // real change: restoring an option as on saves the file, restoring it as off does not.
  connect(cbClipboard, &QCheckBox::toggled, this, [form] { form->cbClipboardClick(); });
  connect(cbMinimize, &QCheckBox::toggled, this, [form] { form->cbMinimizeClick(); });
  connect(cbBeep, &QCheckBox::toggled, this, [form] { form->cbBeepClick(); });
  connect(btnAbout, &QPushButton::clicked, this, [form] { form->btnAboutClick(); });
  connect(btnExit, &QPushButton::clicked, this, [form] { form->btnExitClick(); });
  connect(TimerConvert, &QTimer::timeout, this, [form] { form->TimerConvertTimer(); });
  connect(TimerMinimize, &QTimer::timeout, this, [form] { form->TimerMinimizeTimer(); });
}

void TfrmForm1::BuildTray() {
  // At login the tray often starts after the program. On X11 Qt docks a shown icon as soon
  // as a tray appears, and takes it out when the tray goes; elsewhere it watches for none
  // (on Wayland it would only warn), so there an icon is made only for a tray already up.
  const bool tray_watched = QGuiApplication::platformName() == QStringLiteral("xcb");
  if (!tray_watched && !QSystemTrayIcon::isSystemTrayAvailable()) return;
  MainForm* form = form_.get();
  tray_menu_ = std::make_unique<QMenu>();
  tray_ = new QSystemTrayIcon(QIcon(":/images/icon.png"), this);
  tray_->setObjectName("trayIcon");
  tray_->setToolTip(Utf8(texts::kTrayTip));
  tray_->setContextMenu(tray_menu_.get());
  connect(tray_, &QSystemTrayIcon::activated, this, [form](QSystemTrayIcon::ActivationReason why) {
    if (why == QSystemTrayIcon::Trigger) form->TrayShowClick();
  });
  tray_->show();
}

QCheckBox* TfrmForm1::Box(Option option) const {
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

QWidget* TfrmForm1::ControlOf(layout::Control control) const {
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

QTimer* TfrmForm1::TimerOf(FormTimer timer) const {
  return timer == FormTimer::kConvert ? TimerConvert : TimerMinimize;
}

void TfrmForm1::SetCaption(std::string_view caption) {
  caption_ = Utf8(caption);
  if (!isMinimized()) setWindowTitle(caption_);
}

void TfrmForm1::SetTaskBarTitle(std::string_view title) {
  // Task bars show the window's title, and some the icon text of a minimised window; while
  // the window is down there, both say what the program is rather than what the window does.
  task_bar_title_ = Utf8(title);
  setWindowIconText(task_bar_title_);
  if (isMinimized()) setWindowTitle(task_bar_title_);
}

void TfrmForm1::SetHeader(std::string_view text) { Panel1->setText(Utf8(text)); }

void TfrmForm1::FixClientSize(int width, int height) {
  setFixedSize(Scaled(width), Scaled(height));
}

char TfrmForm1::DecimalSeparator() const { return RegionalDecimalSeparator(); }

std::string TfrmForm1::AmountText() const { return eWords->text().toStdString(); }

void TfrmForm1::SetAmountText(std::string_view text) {
  const QString wanted = Utf8(text);
  // Qt's setText also resets the cursor and the undo history; the same text is no change.
  if (eWords->text() != wanted) eWords->setText(wanted);
}

void TfrmForm1::InsertIntoAmount(std::string_view text) { eWords->insert(Utf8(text)); }

MainView::FieldState TfrmForm1::AmountState() const {
  const auto position = [](qsizetype at) {
    return static_cast<std::size_t>(std::max<qsizetype>(at, 0));
  };
  return {eWords->text().toStdString(), position(eWords->cursorPosition()),
          position(eWords->selectionStart()), position(eWords->selectedText().size())};
}

void TfrmForm1::SelectAllAmount() { eWords->selectAll(); }

void TfrmForm1::FocusAmount() { eWords->setFocus(); }

bool TfrmForm1::AmountFocusedAndSelected() const {
  return focusWidget() == eWords && eWords->selectedText() == eWords->text();
}

std::string TfrmForm1::ResultText() const { return mWords->toPlainText().toStdString(); }

void TfrmForm1::SetResultText(std::string_view text) {
  if (text.empty()) {
    mWords->clear();
  } else {
    mWords->setPlainText(Utf8(text));
  }
}

bool TfrmForm1::IsOn(Option option) const { return Box(option)->isChecked(); }

void TfrmForm1::SetOn(Option option, bool on) { Box(option)->setChecked(on); }

void TfrmForm1::SetOkEnabled(bool enabled) { btnOK->setEnabled(enabled); }

void TfrmForm1::Beep() {
  if (beep_) beep_();
}

void TfrmForm1::ShowMessage(Message message, std::string_view text) {
  const bool notice = message == Message::kFocusOnlyNotice;
  QMessageBox box(notice ? QMessageBox::Information : QMessageBox::Warning,
                  Utf8(texts::kMessageTitle), Utf8(text), QMessageBox::Ok, this);
  box.setObjectName(notice                                ? "focusOnlyNotice"
                    : message == Message::kAutostartError ? "autostartError"
                                                          : "settingsError");
  CentreOver(&box, this);
  box.exec();
}

void TfrmForm1::Post(std::function<void()> task) {
  QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

void TfrmForm1::Minimize() { showMinimized(); }

void TfrmForm1::StartTimer(FormTimer timer, int interval_ms) { TimerOf(timer)->start(interval_ms); }

void TfrmForm1::StopTimer(FormTimer timer) { TimerOf(timer)->stop(); }

void TfrmForm1::ShowAbout() {
  if (about_ == nullptr) about_ = new TfrmAbout(this);
  about_->exec();
}

void TfrmForm1::Close() { close(); }

void TfrmForm1::Present() { kwotomat::Present(this); }

void TfrmForm1::ShowTrayMenu(std::span<const TrayMenuItem> items) {
  if (tray_ == nullptr) return;
  // Made at the first call; later ones only move the check marks, so that the menu keeps
  // its actions.
  if (tray_actions_.empty()) {
    MainForm* form = form_.get();
    for (const TrayMenuItem& item : items) {
      if (item.separated) tray_menu_->addSeparator();
      QAction* action = tray_menu_->addAction(Utf8(item.text));
      action->setObjectName(Utf8(item.name));
      action->setCheckable(item.checkable);
      // triggered comes from the user's pick only, not from the state the menu is given.
      connect(action, &QAction::triggered, this,
              [form, picked = item.item] { form->TrayItemClick(picked); });
      tray_actions_.push_back(action);
    }
  }
  for (std::size_t i = 0; i < items.size() && i < tray_actions_.size(); ++i) {
    tray_actions_[i]->setChecked(items[i].checked);
  }
}

bool TfrmForm1::StartsAtLogin() const { return AutostartEntryExists(); }

void TfrmForm1::SetStartsAtLogin(bool on) { SetAutostartEntry(on); }

void TfrmForm1::setVisible(bool visible) {
  if (visible && !placed_) {
    placed_ = true;
    // A window manager's frame is known only once the window is shown (see event()); until
    // then the client area alone is centred, which is exact where there is no frame.
    centred_at_ = CentreOnScreen(this, screen(), size());
  }
  QWidget::setVisible(visible);
}

bool TfrmForm1::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && centred_at_) {
    // Framed and placed by now: centred again with its frame, unless it was moved since.
    const QPoint placed = *centred_at_;
    centred_at_.reset();
    const QRect frame = frameGeometry();
    if (frame.topLeft() == placed && frame.size() != size()) {
      CentreOnScreen(this, screen(), frame.size());
    }
  }
  return QWidget::event(event);
}

void TfrmForm1::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange && !caption_.isEmpty()) {
    setWindowTitle(isMinimized() ? task_bar_title_ : caption_);
  }
  QWidget::changeEvent(event);
}

void TfrmForm1::closeEvent(QCloseEvent* event) {
  form_->FormClose();
  event->accept();
}

void TfrmForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A restore from the task bar is a spontaneous show; only the program's own show
  // sets the header and the focus.
  if (!event->spontaneous()) form_->FormShow();
}

void TfrmForm1::keyPressEvent(QKeyEvent* event) {
  // Enter that no control took for itself, as a dialog's default button takes it: the amount
  // field, the check boxes and the result box all pass it on to here.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    form_->DefaultButtonPress();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace kwotomat
