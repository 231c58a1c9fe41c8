#include "ui/UForm.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>
#include <QPixmap>
#include <QShowEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <system_error>

#include "entry/entry.h"
#include "settings/settings.h"
#include "spell/text.h"
#include "titles/titles.h"
#include "ui/Uabout.h"
#include "ui/amount_edit.h"
#include "ui/clipboard.h"
#include "ui/place.h"

namespace kwotomat {

namespace {

constexpr char kHeaderText[] = "Zamiana cyfr na słowa.";
constexpr char kClipboardCaption[] =
    "&Uaktywniaj program Kwotomat w momencie kopiowania do schowka";
constexpr char kMinimizeCaption[] = "&Minimalizuj program Kwotomat do paska przy starcie";
constexpr char kBeepCaption[] = "&Sygnał przy skopiowaniu do schowka";
constexpr char kFocusOnlyNotice[] =
    "Na tym pulpicie program Kwotomat widzi zmiany w schowku tylko wtedy, gdy jego okno "
    "jest aktywne.\n\nKwota skopiowana w innym programie zostanie zamieniona na słowa, "
    "gdy przejdziesz do okna programu Kwotomat.";

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// The captions were laid out for a narrower font than most desktops have; rather than cut
// a caption off, set its letters a little closer.
void FitCaption(QCheckBox* box) {
  constexpr int kMinSpacingPercent = 85;
  QFont condensed = box->font();
  for (int spacing = 100; box->sizeHint().width() > box->width() && spacing > kMinSpacingPercent;) {
    spacing -= 2;
    condensed.setLetterSpacing(QFont::PercentageSpacing, spacing);
    box->setFont(condensed);
  }
}

// What went wrong, in the user's language where the system provides it.
QString ErrorReason(const std::exception& error) {
  if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
    return Utf8(system->code().message());
  }
  return Utf8(error.what());
}

}  // namespace

char RegionalDecimalSeparator() {
  return QLocale::system().decimalPoint() == QStringLiteral(",") ? ',' : '.';
}

TfrmForm1::TfrmForm1(QWidget* parent) : TfrmForm1(nullptr, parent) {}

TfrmForm1::TfrmForm1(std::unique_ptr<ClipboardBackend> clipboard, QWidget* parent)
    : QWidget(parent), beep_([] { QApplication::beep(); }) {
  BuildControls(std::move(clipboard));
  ConnectHandlers();
  FormCreate();
}

TfrmForm1::~TfrmForm1() {
  if (!settings_freed_) FreeSettings();
}

void TfrmForm1::BuildControls(std::unique_ptr<ClipboardBackend> clipboard) {
  setObjectName("frmForm1");
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setWindowIcon(QIcon(":/images/icon.png"));
  QFont window_font = font();
  window_font.setPixelSize(11);
  setFont(window_font);

  clipboard_ = new ClipboardSource(kAmountMaxChars, this, std::move(clipboard));
  TimerConvert = new QTimer(this);
  TimerConvert->setObjectName("TimerConvert");
  TimerMinimize = new QTimer(this);
  TimerMinimize->setObjectName("TimerMinimize");

  // Places and sizes in pixels, parents first, in tab order within each parent.
  Panel1 = Place<QLabel>(this, "Panel1", {0, 0, kClientWidth, 41});
  auto* image2 = Place<QLabel>(Panel1, "Image2", {456, 4, 32, 32});
  PlaceLine(this, "Bevel1", {0, 41, kClientWidth, 6});
  gbWords = Place<QGroupBox>(this, "gbWords", {10, 48, 385, 175});
  // Three pixels wider than designed, so that the wider Linux fonts are not clipped.
  auto* label1 = Place<QLabel>(gbWords, "Label1", {28, 22, 36, 17});
  auto* label2 = Place<QLabel>(gbWords, "Label2", {10, 46, 42, 13});
  PlaceLine(gbWords, "Bevel2", {52, 52, 307, 7});
  eWords = Place<AmountEdit>(gbWords, "eWords", {66, 20, 141, 21});
  mWords = Place<QPlainTextEdit>(gbWords, "mWords", {10, 66, 363, 99});
  btnOK = Place<QPushButton>(gbWords, "btnOK", {266, 18, 75, 25});
  gbOptions = Place<QGroupBox>(this, "gbOptions", {10, 228, 385, 81});
  cbClipboard = Place<QCheckBox>(gbOptions, "cbClipboard", {10, 18, 357, 17});
  cbMinimize = Place<QCheckBox>(gbOptions, "cbMinimize", {10, 36, 355, 17});
  cbBeep = Place<QCheckBox>(gbOptions, "cbBeep", {10, 56, 287, 17});
  mClipboard = Place<QPlainTextEdit>(this, "mClipboard", {-999, -999, 185, 89});
  btnAbout = Place<QPushButton>(this, "btnAbout", {402, 58, 89, 25});
  btnExit = Place<QPushButton>(this, "btnExit", {402, 92, 89, 25});

  Panel1->setAutoFillBackground(true);
  QPalette panel_palette = Panel1->palette();
  panel_palette.setColor(QPalette::Window, Qt::white);
  panel_palette.setColor(QPalette::WindowText, Qt::black);
  Panel1->setPalette(panel_palette);
  QFont bold = window_font;
  bold.setBold(true);
  Panel1->setFont(bold);
  Panel1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Through QIcon, which takes the @2x picture on a doubled screen.
  image2->setPixmap(QIcon(":/images/header.png").pixmap(image2->size()));

  // The desktop's own style draws a group box's caption above its frame, which then runs
  // through the first check box; the classic style draws it on the frame's top line.
  auto* classic = QStyleFactory::create(QStringLiteral("Windows"));
  if (classic != nullptr) {
    classic->setParent(this);
    gbWords->setStyle(classic);
    gbOptions->setStyle(classic);
  }

  label1->setText(QStringLiteral("&Kwota:"));
  label1->setBuddy(eWords);
  label2->setText(QStringLiteral("Słownie"));
  // Names for screen readers where no caption gives one.
  gbWords->setAccessibleName(QStringLiteral("Kwota i słownie"));
  eWords->setAccessibleName(QStringLiteral("Kwota"));
  mWords->setAccessibleName(QStringLiteral("Słownie"));
  btnOK->setAccessibleDescription(QStringLiteral("Zapisuje kwotę słownie i kopiuje do schowka"));
  mWords->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  mWords->setWordWrapMode(QTextOption::WordWrap);
  btnOK->setIcon(QIcon(":/images/ok.png"));
  btnOK->setText(QStringLiteral("&OK"));
  btnOK->setDefault(true);
  // A focused push button takes Enter for itself, as it takes Space; anywhere else in the
  // window Enter presses OK (see keyPressEvent).
  btnAbout->setIcon(QIcon(":/images/about.png"));
  btnAbout->setText(QStringLiteral("&Autor"));
  btnAbout->setAutoDefault(true);
  btnExit->setIcon(QIcon(":/images/exit.png"));
  btnExit->setText(QStringLiteral("&Wyjście"));
  btnExit->setAutoDefault(true);
  // Our own words come back without a round trip to the clipboard.
  eWords->SetPasteSource([this] { return clipboard_->TextForPaste(); });
}

void TfrmForm1::ConnectHandlers() {
  // textChanged fires for the program's own changes too, and only when the text differs.
  connect(eWords, &QLineEdit::textChanged, this, &TfrmForm1::eWordsChange);
  connect(btnOK, &QPushButton::clicked, this, &TfrmForm1::btnOKClick);
  // toggled, unlike clicked, also fires when the program sets the state, and only on a
  // real change: restoring an option as on saves the file, restoring it as off does not.
  connect(cbClipboard, &QCheckBox::toggled, this, &TfrmForm1::cbClipboardClick);
  connect(cbMinimize, &QCheckBox::toggled, this, &TfrmForm1::cbMinimizeClick);
  connect(cbBeep, &QCheckBox::toggled, this, &TfrmForm1::cbBeepClick);
  connect(btnAbout, &QPushButton::clicked, this, &TfrmForm1::btnAboutClick);
  connect(btnExit, &QPushButton::clicked, this, &TfrmForm1::btnExitClick);
  connect(TimerConvert, &QTimer::timeout, this, &TfrmForm1::TimerConvertTimer);
  connect(TimerMinimize, &QTimer::timeout, this, &TfrmForm1::TimerMinimizeTimer);
}

void TfrmForm1::FormCreate() {
  creating_ = true;
  setWindowTitle(Utf8(MainCaption()));
  // The task bar shows the icon text of a minimised window.
  setWindowIconText(Utf8(ApplicationTitle()));
  FormResize();

  bool loaded = false;
  try {
    settings_path_ = DefaultSettingsPath();
    LoadSettings(settings_path_);
    loaded = true;
  } catch (const std::exception& error) {
    ReportSettingsError(QStringLiteral("Nie można odczytać ustawień z pliku"), error,
                        QStringLiteral("Opcje pozostają wyłączone."));
  }

  // What earlier runs' interrupted saves left behind goes, even if this run never saves.
  if (!settings_path_.empty()) RemoveStaleTemporaryFiles(settings_path_);

  // Options that could not be read start off. Restoring an option as on runs its handler,
  // as a click does, but its save waits until all three are restored: a save per option
  // would pass through files with fewer options on, and a start cut short there would lose
  // options for good.
  const auto restore = [loaded](QCheckBox* box, std::string_view key) {
    box->setChecked(false);
    box->setChecked(loaded && IsOne(ReadSetting(key, "0")));
  };
  restoring_ = true;
  restore(cbClipboard, kClipboardKey);
  restore(cbMinimize, kMinimizeKey);
  restore(cbBeep, kBeepKey);
  restoring_ = false;
  SaveRestoredOptions();

  TimerMinimize->setInterval(kMinimizeDelayMs);
  TimerMinimize->setSingleShot(true);
  TimerMinimize->stop();
  if (cbMinimize->isChecked()) TimerMinimize->start();

  TimerConvert->setInterval(kWatchIntervalMs);
  TimerConvert->stop();
  if (cbClipboard->isChecked()) TimerConvert->start();

  mClipboard->setFocusPolicy(Qt::NoFocus);
  mClipboard->hide();
  mClipboard->setReadOnly(true);
  mClipboard->move(-999, -999);

  gbWords->setTitle(QString());
  // A tab stop, read-only, whose words can be selected and copied from the keyboard too.
  mWords->setFocusPolicy(Qt::StrongFocus);
  mWords->setReadOnly(true);
  mWords->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  eWords->setText(QString());
  // The field is built empty, so emptying it is no change; the state it leads to is due.
  eWordsChange();
  eWords->setMaxLength(kAmountMaxChars);
  mWords->clear();

  gbOptions->setTitle(QStringLiteral("Opcje"));
  cbClipboard->setText(QString::fromUtf8(kClipboardCaption));
  cbMinimize->setText(QString::fromUtf8(kMinimizeCaption));
  cbBeep->setText(QString::fromUtf8(kBeepCaption));
  for (QCheckBox* box : {cbClipboard, cbMinimize, cbBeep}) FitCaption(box);
  creating_ = false;
}

void TfrmForm1::FormResize() { setFixedSize(kClientWidth, kClientHeight); }

void TfrmForm1::FormShow() {
  Panel1->setText(Utf8(Spaces(3)) + QString::fromUtf8(kHeaderText));
  eWords->setFocus();
}

void TfrmForm1::FormClose() {
  if (!settings_freed_) settings_freed_ = FreeSettings();
}

void TfrmForm1::eWordsChange() {
  if (!ticking_) tick_settled_ = false;
  btnOK->setEnabled(!TrimView(eWords->text().toStdString()).empty());
  mWords->clear();
}

void TfrmForm1::btnOKClick() {
  const ConversionResult result =
      ProcessEntry(eWords->text().toStdString(), RegionalDecimalSeparator());
  const QString normalized = Utf8(result.normalized);
  // Setting the same text is no change and must not empty the result box.
  if (eWords->text() != normalized) eWords->setText(normalized);

  mWords->setPlainText(Utf8(result.line));

  if (result.valid) {
    const QString copied = Utf8(Trim(mWords->toPlainText().toStdString()) + "\r\n");
    mClipboard->setPlainText(copied);
    clipboard_->Write(copied);
    if (cbBeep->isChecked() && beep_) beep_();
  }

  eWords->selectAll();
  eWords->setFocus();
}

void TfrmForm1::TimerConvertTimer() {
  if (!cbClipboard->isChecked()) return;
  // While another program's new copy is on its way, what the field holds (and what the
  // user types meanwhile) stays; the copy is taken at the first tick after it arrives.
  if (clipboard_->Pending()) return;
  if (TickWouldChangeNothing()) return;
  // What the tick takes; its own write of the words is a change the next tick must see.
  const int revision = clipboard_->revision();
  ticking_ = true;
  eWords->clear();
  // Inserting is what a paste does: plain text, cut at the field's limit.
  const QString pasted = clipboard_->PasteText();
  if (!pasted.isEmpty()) eWords->insert(pasted);
  btnOKClick();
  ticking_ = false;
  tick_settled_ = true;
  settled_revision_ = revision;
}

bool TfrmForm1::TickWouldChangeNothing() const {
  // The same clipboard text into an untouched field gives the same result box, the same
  // (absent) clipboard write and beep, the same selection and focus: an idle watcher
  // costs no repaint.
  if (!tick_settled_ || settled_revision_ != clipboard_->revision()) return false;
  if (focusWidget() != eWords) return false;
  return eWords->selectedText() == eWords->text() && !mWords->toPlainText().isEmpty();
}

void TfrmForm1::NoticeFocusOnly() {
  if (focus_only_noticed_ || !clipboard_->FocusOnly()) return;
  focus_only_noticed_ = true;
  // From the loop, so that during the start the box comes over the shown window.
  QMetaObject::invokeMethod(
      this,
      [this] {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Kwotomat"),
                        QString::fromUtf8(kFocusOnlyNotice), QMessageBox::Ok, this);
        box.setObjectName("focusOnlyNotice");
        box.exec();
      },
      Qt::QueuedConnection);
}

void TfrmForm1::TimerMinimizeTimer() {
  TimerMinimize->stop();
  showMinimized();
}

void TfrmForm1::cbClipboardClick() {
  tick_settled_ = false;
  clipboard_->SetWatching(cbClipboard->isChecked());
  if (cbClipboard->isChecked()) {
    TimerConvert->start(kWatchIntervalMs);
    NoticeFocusOnly();
  } else {
    TimerConvert->stop();
  }
  SaveOptions();
}

void TfrmForm1::cbMinimizeClick() { SaveOptions(); }

void TfrmForm1::cbBeepClick() { SaveOptions(); }

void TfrmForm1::btnExitClick() { close(); }

void TfrmForm1::btnAboutClick() {
  if (about_ == nullptr) about_ = new TfrmAbout(this);
  about_->exec();
}

void TfrmForm1::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
}

void TfrmForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A restore from the task bar is a spontaneous show; only the program's own show
  // sets the header and the focus.
  if (!event->spontaneous()) FormShow();
}

void TfrmForm1::keyPressEvent(QKeyEvent* event) {
  // Enter that no control took for itself presses OK, as a dialog's default button does:
  // the amount field, the check boxes and the result box all pass it on to here.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (btnOK->isEnabled()) btnOK->click();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TfrmForm1::SaveOptions() {
  if (restoring_) return;
  try {
    SaveSettings(settings_path_, cbClipboard->isChecked(), cbMinimize->isChecked(),
                 cbBeep->isChecked());
  } catch (const std::exception& error) {
    ReportSettingsError(QStringLiteral("Nie można zapisać ustawień w pliku"), error, QString());
  }
}

void TfrmForm1::SaveRestoredOptions() {
  const bool clipboard = cbClipboard->isChecked();
  const bool minimize = cbMinimize->isChecked();
  const bool beep = cbBeep->isChecked();
  // Restoring only options that are off changes nothing, and a file that already says what
  // was restored needs no rewrite: left alone, a link stays a link, and a file in a folder
  // the user cannot write gives no message at every start.
  if (!(clipboard || minimize || beep)) return;
  if (SettingsFileIs(settings_path_, clipboard, minimize, beep)) return;
  SaveOptions();
}

void TfrmForm1::ReportSettingsError(const QString& headline, const std::exception& error,
                                    const QString& consequence) {
  // Restoring three options in a directory that cannot be written would otherwise
  // greet the user with the same box three times.
  if (creating_) {
    if (start_error_shown_) return;
    start_error_shown_ = true;
  }
  QString text = headline + "\n" + Utf8(settings_path_) + "\n\n" + ErrorReason(error) + ".";
  if (!consequence.isEmpty()) text += "\n" + consequence;
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Kwotomat"), text, QMessageBox::Ok, this);
  box.setObjectName("settingsError");
  box.exec();
}

}  // namespace kwotomat
