// The clipboard watcher through Qt's own clipboard, on a Wayland compositor that offers neither
// data-control nor XWayland (weston, started by with_weston): the window sees copies only while it
// is active, says so once, and converts another program's copy made while it has the focus.
//
// The platform is chosen the way the program chooses it, before the application exists.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qt/UForm.h"
#include "qt/clipboard/desktop.h"
#include "qt/clipboard/qt_transport.h"
#include "tests/qt/fixture.h"
#include "window/clipboard_content.h"
#include "window/clipboard_watcher.h"

using kwotomat::TfrmForm1;

namespace {

const QString k1500 = QStringLiteral("jeden tysiąc pięćset złotych i zero groszy");
const QString k2 = QStringLiteral("dwa złote i zero groszy");
const QString kNoticeStart = QStringLiteral(
    "Na tym pulpicie program Kwotomat widzi zmiany w schowku tylko wtedy, gdy jego okno "
    "jest aktywne.");
// What keeps the words off the clipboard here. Qt 6.4 sets the clipboard with the serial
// of the last key or button press the window got, not of its keyboard focus; a copy made
// by another program since then is newer, and weston keeps the newer one without telling.
const QString kStaleSerial = QStringLiteral(
    "weston ignores our words: Qt sets them with the serial of an input event older than "
    "the other program's copy");
// Qt then takes the clipboard for ours until the compositor cancels our offer, which it
// never does, and answers every later change with our own words.
const QString kStaleSource = QStringLiteral(
    "Qt answers with its own refused words and never reads another program's copy again");
constexpr int kTickMs = TfrmForm1::kWatchIntervalMs;

// How a message box looked once the compositor had it on the screen.
struct Notice {
  QString name;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool on_screen = false;
  bool over_window = false;
};

// Closes every message box once the compositor shows it (or after a while, if it never
// does) and keeps what it showed. The box runs its own loop, out of which a test cannot
// look; this looks from inside it.
class NoticeCatcher {
 public:
  explicit NoticeCatcher(const QWidget* window) : window_(window) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    timer_.start();
  }
  [[nodiscard]] const std::vector<Notice>& notices() const { return notices_; }

 private:
  void Look() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* shown = qobject_cast<QMessageBox*>(widget); shown && shown->isVisible()) {
          box = shown;
        }
      }
    }
    if (box == nullptr) {
      waited_ = 0;
      return;
    }
    const bool exposed = box->windowHandle() != nullptr && box->windowHandle()->isExposed();
    if (!exposed && ++waited_ < 250) return;
    waited_ = 0;
    notices_.push_back({box->objectName(), box->windowTitle(), box->text(), box->icon(), exposed,
                        box->parentWidget() == window_});
    box->done(QMessageBox::Ok);
  }

  const QWidget* window_;
  QTimer timer_;
  std::vector<Notice> notices_;
  int waited_ = 0;
};

}  // namespace

class WestonTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QString("wayland"));
    QVERIFY2(qEnvironmentVariableIsEmpty("DISPLAY"), "this desktop must have no X server");
  }

  void init() {
    folder_ = std::make_unique<kwotomat::testing::WorkingFolder>();
    QVERIFY(folder_->entered());
    // Qt's clipboard outlives a case: whatever words of ours a case left there, Qt would
    // offer them to the next as the clipboard's content.
    QGuiApplication::clipboard()->clear();
    // weston keeps the last copy after its owner is gone: each case starts from a text
    // that is no amount, copied by a program it owns.
    Copy("-");
    QTRY_COMPARE_WITH_TIMEOUT(ReadWithWlPaste(), QString("-"), 5000);
  }

  void cleanup() {
    catcher_.reset();
    form_.reset();
    if (other_) {
      other_->kill();
      other_->waitForFinished(5000);
      other_.reset();
    }
    // A killed wl-copy leaves its buffer behind. The last owner ends by itself once another
    // copy replaces it, and one made to be pasted once ends when weston takes its keeping
    // copy.
    QProcess last;
    last.start("wl-copy", {"--foreground", "--paste-once", "-"});
    QElapsedTimer clock;
    clock.start();
    while (last.state() != QProcess::NotRunning && clock.elapsed() < 5000) QTest::qWait(10);
    last.kill();
    last.waitForFinished(5000);
    for (auto& owner : owners_) {
      if (!owner->waitForFinished(2000)) {
        owner->kill();
        owner->waitForFinished(5000);
      }
    }
    owners_.clear();
    folder_.reset();
  }

  void noticeComesOnceWhenTheOptionIsTicked() {
    Start(kwotomat::testing::Options(false, false, false));
    QCOMPARE(QString::fromStdString(form_->Watcher().transport().Name()), QString("qt"));
    QVERIFY(form_->Watcher().FocusOnly());
    QTest::qWait(3 * kTickMs);
    QVERIFY(catcher_->notices().empty());

    // A mnemonic clicks its button a moment later, the way a mouse click looks.
    QTest::keyClick(form_.get(), Qt::Key_U, Qt::AltModifier);
    QTRY_VERIFY(form_->cbClipboard->isChecked());
    QTRY_COMPARE_WITH_TIMEOUT(catcher_->notices().size(), size_t{1}, 10000);
    CheckNotice(catcher_->notices().front());
    QTRY_VERIFY_WITH_TIMEOUT(form_->isActiveWindow(), 5000);
    QCOMPARE(kwotomat::testing::ReadAll(folder_->SettingsFile()),
             kwotomat::testing::Options(true, false, false));

    // Off and on again: the user has been told already.
    form_->cbClipboard->click();
    QVERIFY(!form_->cbClipboard->isChecked());
    form_->cbClipboard->click();
    QVERIFY(form_->cbClipboard->isChecked());
    QTest::qWait(5 * kTickMs);
    QCOMPARE(catcher_->notices().size(), size_t{1});
  }

  void noticeComesAtStartWhenTheOptionIsOn() {
    Start(kwotomat::testing::Options(true, false, false));
    QTRY_COMPARE_WITH_TIMEOUT(catcher_->notices().size(), size_t{1}, 10000);
    CheckNotice(catcher_->notices().front());
    QTest::qWait(5 * kTickMs);
    QCOMPARE(catcher_->notices().size(), size_t{1});
  }

  // Both copies in one case: the second is the one that meets what the first left.
  void copiesWhileActiveAreConverted() {
    StartActive();
    Copy("1500");
    QTRY_VERIFY_WITH_TIMEOUT(results_.contains(k1500), 5000);
    // The words go on the clipboard in the very tick that shows them.
    QEXPECT_FAIL("", qPrintable(kStaleSerial), Continue);
    QCOMPARE(ReadWithWlPaste(), QString(k1500 + "\r\n"));

    Copy("2");
    QEXPECT_FAIL("", qPrintable(kStaleSource), Continue);
    QTRY_VERIFY_WITH_TIMEOUT(results_.contains(k2), 5000);
    QEXPECT_FAIL("", qPrintable(kStaleSource), Continue);
    QCOMPARE(ReadWithWlPaste(), QString(k2 + "\r\n"));
    QCOMPARE(catcher_->notices().size(), size_t{1});
  }

  // What the notice promises: a copy made while another window is active is converted
  // once the user comes back to the window.
  void copyWhileInactiveIsConvertedOnReturn() {
    StartActive();
    other_ = std::make_unique<QProcess>();
    other_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    other_->start(QCoreApplication::applicationFilePath(), {"--other-window"});
    QVERIFY(other_->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(other_->canReadLine(), 10000);
    QCOMPARE(other_->readLine(), QByteArray("active\n"));
    QTRY_VERIFY_WITH_TIMEOUT(!form_->isActiveWindow(), 5000);

    Copy("1500");
    QTRY_COMPARE_WITH_TIMEOUT(ReadWithWlPaste(), QString("1500"), 5000);
    QTest::qWait(3 * kTickMs);
    QVERIFY2(!results_.contains(k1500), "seen without the focus: the notice is wrong here");

    // Closing the other window gives the focus back.
    other_->kill();
    QTRY_VERIFY_WITH_TIMEOUT(form_->isActiveWindow(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(results_.contains(k1500), 5000);
  }

  // Our words go to Qt in the formats, and with the bytes, that the content rules give, for
  // Qt to offer: STRING, in Latin-1, only for words that Latin-1 can carry. Whether weston
  // takes them from Qt is another matter (kStaleSerial).
  void ownWordsGoToQtAsTheContentRulesSay_data() {
    QTest::addColumn<QString>("words");
    QTest::newRow("Polish letters") << QStringLiteral("dwanaście złotych i zero groszy\r\n");
    QTest::newRow("ó alone") << QStringLiteral("sto euro i zero centów\r\n");
  }

  void ownWordsGoToQtAsTheContentRulesSay() {
    QFETCH(QString, words);
    const std::string text = words.toStdString();
    kwotomat::QtTransport transport;
    transport.Put(text, std::nullopt);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data != nullptr);
    QStringList formats;
    for (const std::string_view format : kwotomat::OfferedFormats(text)) {
      formats << QString::fromUtf8(format.data(), static_cast<qsizetype>(format.size()));
    }
    QCOMPARE(data->formats(), formats);
    for (const QString& format : formats) {
      const std::optional<std::string> bytes = kwotomat::OfferedBytes(text, format.toStdString());
      QVERIFY(bytes.has_value());
      QCOMPARE(data->data(format), QByteArray::fromStdString(*bytes));
    }
    QCOMPARE(QGuiApplication::clipboard()->text(), words);
  }

 private:
  void Start(const QByteArray& settings) {
    QVERIFY(kwotomat::testing::WriteFile(folder_->SettingsFile(), settings));
    form_ = std::make_unique<TfrmForm1>();
    results_.clear();
    form_->SetBeep([] {});
    catcher_ = std::make_unique<NoticeCatcher>(form_.get());
    // Every text shown in the result box, in order.
    connect(form_->mWords, &QPlainTextEdit::textChanged, form_.get(), [this] {
      const QString text = form_->mWords->toPlainText();
      if (!text.isEmpty()) results_ << text;
    });
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }

  // With the option on: the start's notice closed and the focus back on the window.
  void StartActive() {
    Start(kwotomat::testing::Options(true, false, false));
    QTRY_COMPARE_WITH_TIMEOUT(catcher_->notices().size(), size_t{1}, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(form_->isActiveWindow(), 5000);
  }

  static void CheckNotice(const Notice& notice) {
    QCOMPARE(notice.name, QString("focusOnlyNotice"));
    QVERIFY2(notice.on_screen, "the compositor never showed the box");
    QVERIFY(notice.over_window);
    QCOMPARE(notice.icon, QMessageBox::Information);
    QCOMPARE(notice.title, QString("Kwotomat"));
    QVERIFY2(notice.text.startsWith(kNoticeStart), qPrintable(notice.text));
  }

  // wl-copy takes the focus for a moment with a surface of its own, sets the clipboard,
  // and gives the focus back; it serves the text until another program copies.
  void Copy(const QString& text) {
    auto owner = std::make_unique<QProcess>();
    owner->start("wl-copy", {"--foreground", text});
    QVERIFY2(owner->waitForStarted(), "wl-copy is missing");
    owners_.push_back(std::move(owner));
  }

  // The clipboard as another Wayland program sees it.
  static QString ReadWithWlPaste() {
    return kwotomat::testing::ClipboardAsSeenBy("wl-paste", {"--no-newline"});
  }

  std::unique_ptr<kwotomat::testing::WorkingFolder> folder_;
  std::unique_ptr<TfrmForm1> form_;
  std::unique_ptr<NoticeCatcher> catcher_;
  std::vector<std::unique_ptr<QProcess>> owners_;
  std::unique_ptr<QProcess> other_;
  QStringList results_;
};

// Child mode: a plain window, which the compositor activates when it appears; says
// "active" once it is.
int ShowOtherWindow(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("other"));
  window.resize(300, 200);
  QObject::connect(&app, &QGuiApplication::focusWindowChanged, &window, [](QWindow* focus) {
    if (focus == nullptr) return;
    std::fputs("active\n", stdout);
    std::fflush(stdout);
  });
  window.show();
  return QApplication::exec();
}

int main(int argc, char** argv) {
  kwotomat::ChooseQtPlatform();
  if (argc > 1 && std::strcmp(argv[1], "--other-window") == 0) return ShowOtherWindow(argc, argv);
  QApplication app(argc, argv);
  WestonTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qt_clipboard_weston_test.moc"
