// What needs a real window manager (openbox under a private X server): the start-up
// minimise, the title of the minimised window and where the about window opens; the mouse
// selection of X11.
#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "qt/UForm.h"
#include "qt/Uabout.h"
#include "tests/qt/fixture.h"
#include "titles/titles.h"
#include "window/clipboard_watcher.h"

using kwotomat::TfrmAbout;
using kwotomat::TfrmForm1;

class WindowManagerTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    folder_ = std::make_unique<kwotomat::testing::WorkingFolder>();
    QVERIFY(folder_->entered());
  }

  void cleanup() {
    form_.reset();
    folder_.reset();
  }

  void minimisesOnceAtStart() {
    QVERIFY(kwotomat::testing::WriteFile(folder_->SettingsFile(), "Minimize=1\r\n"));
    form_ = std::make_unique<TfrmForm1>();
    // Minimised 33 ms after the start, the window may never be exposed before it.
    form_->show();
    const QString window = QString::number(form_->winId());
    QTRY_VERIFY_WITH_TIMEOUT(WmState(window).contains("Iconic"), 5000);
    QVERIFY(!form_->TimerMinimize->isActive());
    form_->showNormal();
    form_->activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(WmState(window).contains("Normal"), 5000);
    QTest::qWait(20 * TfrmForm1::kMinimizeDelayMs);
    QVERIFY(WmState(window).contains("Normal"));
  }

  // The task bar shows the window's title: the program's while it is down there, the
  // window's own once it is back up.
  void minimisedWindowIsTitledAsTheProgram() {
    form_ = std::make_unique<TfrmForm1>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    const QString window = QString::number(form_->winId());
    const QString caption = QString::fromStdString(kwotomat::MainCaption());
    const QString title = QString::fromStdString(kwotomat::ApplicationTitle());
    QVERIFY(caption != title);
    QCOMPARE(WmName(window), caption);
    form_->showMinimized();
    QTRY_VERIFY_WITH_TIMEOUT(WmState(window).contains("Iconic"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(WmName(window), title, 5000);
    QCOMPARE(WmProperty(window, "_NET_WM_ICON_NAME"), title);
    form_->showNormal();
    form_->activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(WmState(window).contains("Normal"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(WmName(window), caption, 5000);
  }

  void aboutOpensAtTheScreenCentreWhereverTheMainWindowIs() {
    form_ = std::make_unique<TfrmForm1>();
    TfrmAbout about(form_.get());
    form_->SetAboutWindow(&about);
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    form_->move(40, 30);
    QTRY_COMPARE(form_->frameGeometry().topLeft(), QPoint(40, 30));
    QRect seen;
    QTimer::singleShot(0, [&] {
      // Only once the window manager has framed and placed it is its frame known.
      QTRY_VERIFY_WITH_TIMEOUT(about.isActiveWindow(), 5000);
      QTest::qWait(200);
      seen = about.frameGeometry();
      about.accept();
    });
    form_->btnAbout->click();
    const QPoint offset = seen.center() - form_->screen()->geometry().center();
    QVERIFY2(std::abs(offset.x()) <= 2 && std::abs(offset.y()) <= 2,
             qPrintable(QString("frame %1,%2 %3x%4")
                            .arg(seen.x())
                            .arg(seen.y())
                            .arg(seen.width())
                            .arg(seen.height())));
    form_->SetAboutWindow(nullptr);
  }

  // Released off the field, the middle button pastes nothing; Qt's own line edit would
  // paste all the same, waiting on the selection's owner.
  void middleButtonPastesTheFirstLineOfTheSelection_data() {
    QTest::addColumn<bool>("inside");
    QTest::addColumn<QString>("pasted");
    QTest::newRow("released on the field") << true << "100";
    QTest::newRow("released off it") << false << "";
  }

  void middleButtonPastesTheFirstLineOfTheSelection() {
    QFETCH(bool, inside);
    QFETCH(QString, pasted);
    form_ = std::make_unique<TfrmForm1>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QVERIFY(QGuiApplication::clipboard()->supportsSelection());
    QGuiApplication::clipboard()->setText("100\n200", QClipboard::Selection);
    QWidget* field = form_->eWords;
    const QPoint pressed = field->rect().center();
    QTest::mousePress(field, Qt::MiddleButton, {}, pressed);
    QTest::mouseRelease(field, Qt::MiddleButton, {},
                        inside ? pressed : QPoint(pressed.x(), field->height() + 10));
    // The selection's owner answers from its own loop, this one, within the paste's wait.
    QTest::qWait(kwotomat::kPasteWaitMs + 200);
    QCOMPARE(form_->eWords->text(), pasted);
  }

 private:
  static QString WmState(const QString& window) {
    QProcess xprop;
    xprop.start("xprop", {"-id", window, "WM_STATE"});
    xprop.waitForFinished(5000);
    return QString::fromUtf8(xprop.readAllStandardOutput());
  }

  // The window's title as a task bar reads it.
  static QString WmName(const QString& window) { return WmProperty(window, "_NET_WM_NAME"); }

  // A UTF-8 text property of `window`, as xprop prints it: name(UTF8_STRING) = "text".
  static QString WmProperty(const QString& window, const char* name) {
    QProcess xprop;
    xprop.start("xprop", {"-id", window, "-notype", QString::fromLatin1(name)});
    xprop.waitForFinished(5000);
    const QString line = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    const qsizetype open = line.indexOf('"');
    return open >= 0 && line.endsWith('"') ? line.mid(open + 1, line.size() - open - 2) : line;
  }

  std::unique_ptr<kwotomat::testing::WorkingFolder> folder_;
  std::unique_ptr<TfrmForm1> form_;
};

QTEST_MAIN(WindowManagerTest)
#include "wm_test.moc"
