// The tray icon under a real tray (trayer, started by the test in the private X server of
// with_display): docked when the tray comes after the program and gone with it, its menu,
// the watcher item kept in step with the first option, start at login through the desktop's
// autostart entry, and the end of the program.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "qt/UForm.h"
#include "qt/autostart.h"
#include "tests/qt/fixture.h"

using kwotomat::TfrmForm1;

class TrayTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(config_.isValid());
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
  }

  void cleanupTestCase() { StopTray(); }

  void init() {
    folder_ = std::make_unique<kwotomat::testing::WorkingFolder>();
    QVERIFY(folder_->entered());
    if (QTest::currentTestFunction() != QByteArray("iconDocksInATrayThatComesLater")) StartTray();
  }

  // As at login, where the tray often starts after the program.
  void iconDocksInATrayThatComesLater() {
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    Start();
    QVERIFY(!Docked());
    StartTray();
    QTRY_VERIFY_WITH_TIMEOUT(Docked(), 5000);
    StopTray();
    QTRY_VERIFY_WITH_TIMEOUT(!Docked(), 5000);
    // And again in the next tray.
    StartTray();
    QTRY_VERIFY_WITH_TIMEOUT(Docked(), 5000);
    QVERIFY(Item("trayExit") != nullptr);
  }

  void cleanup() {
    form_.reset();
    QFile::remove(AutostartEntry());
    folder_.reset();
  }

  void iconSitsInTheTrayWithItsMenu() {
    Start();
    auto* icon = form_->findChild<QSystemTrayIcon*>("trayIcon");
    QVERIFY(icon != nullptr);
    QVERIFY(icon->isVisible());
    // Docked: the tray gave it a place.
    QTRY_VERIFY_WITH_TIMEOUT(!icon->geometry().isEmpty(), 5000);
    QStringList items;
    for (const QAction* action : icon->contextMenu()->actions()) items << action->text();
    QCOMPARE(items, QStringList({"Pokaż okno", "Obserwuj schowek", "Uruchamiaj po zalogowaniu", "",
                                 "Zakończ"}));
  }

  void watchItemAndTheOptionAgreeBothWays() {
    Start();
    QAction* watch = Item("trayWatch");
    QVERIFY(!watch->isChecked());
    watch->trigger();
    QVERIFY(form_->cbClipboard->isChecked());
    QVERIFY(form_->TimerConvert->isActive());
    QCOMPARE(kwotomat::testing::ReadAll(folder_->SettingsFile()),
             kwotomat::testing::Options(true, false, false));
    form_->cbClipboard->click();
    QVERIFY(!watch->isChecked());
    QVERIFY(!form_->TimerConvert->isActive());
  }

  void startAtLoginIsTheAutostartEntry() {
    Start();
    QAction* start_at_login = Item("trayStartAtLogin");
    QVERIFY(!start_at_login->isChecked());
    start_at_login->trigger();
    QVERIFY(start_at_login->isChecked());
    QVERIFY(QFile::exists(AutostartEntry()));
    // This program, with its settings in the folder it keeps them in now (how the desktop
    // reads that line back is autostart_test's and login_test's).
    QCOMPARE(kwotomat::testing::ReadAll(AutostartEntry()),
             QByteArray::fromStdString(kwotomat::AutostartEntryText(kwotomat::AutostartExec(
                 kwotomat::AutostartProgram(), QDir::currentPath().toStdString()))));
    QProcess validate;
    validate.start("desktop-file-validate", {AutostartEntry()});
    QVERIFY2(validate.waitForFinished(10000), "desktop-file-validate is missing");
    QVERIFY2(validate.exitCode() == 0 && validate.readAll().isEmpty(),
             qPrintable(validate.readAllStandardError()));

    // The entry itself is the state: a new start reads it from there.
    form_.reset();
    Start();
    QVERIFY(Item("trayStartAtLogin")->isChecked());
    Item("trayStartAtLogin")->trigger();
    QVERIFY(!QFile::exists(AutostartEntry()));
    QVERIFY(!Item("trayStartAtLogin")->isChecked());
  }

  void exitEndsTheProgram() {
    Start();
    Item("trayExit")->trigger();
    QVERIFY(!form_->isVisible());
    // The loop ends with the last visible window that counts for it; the tray's own does not.
    QVERIFY(QApplication::quitOnLastWindowClosed());
    for (const QWidget* window : QApplication::topLevelWidgets()) {
      QVERIFY2(!window->isVisible() || !window->testAttribute(Qt::WA_QuitOnClose),
               qPrintable(window->metaObject()->className()));
    }
  }

 private:
  void StartTray() {
    if (tray_host_.state() != QProcess::NotRunning) return;
    tray_host_.start("trayer", {"--edge", "top", "--widthtype", "request"});
    QVERIFY2(tray_host_.waitForStarted(), "trayer is missing");
    QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);
  }

  void StopTray() {
    tray_host_.kill();
    tray_host_.waitForFinished(5000);
  }

  // Whether the icon sits in a tray now: its window is shown, inside the tray's.
  [[nodiscard]] bool Docked() const {
    auto* icon = form_->findChild<QSystemTrayIcon*>("trayIcon");
    if (icon == nullptr || !icon->isVisible()) return false;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
      if (window->inherits("QSystemTrayIconSys") && window->isVisible()) {
        return !icon->geometry().isEmpty();
      }
    }
    return false;
  }

  void Start() {
    form_ = std::make_unique<TfrmForm1>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }

  QAction* Item(const char* name) const {
    auto* icon = form_->findChild<QSystemTrayIcon*>("trayIcon");
    return icon != nullptr ? icon->contextMenu()->findChild<QAction*>(name) : nullptr;
  }

  QString AutostartEntry() const {
    return config_.filePath("autostart/pl.kwotomat.Kwotomat.desktop");
  }

  QTemporaryDir config_;
  QProcess tray_host_;
  std::unique_ptr<kwotomat::testing::WorkingFolder> folder_;
  std::unique_ptr<TfrmForm1> form_;
};

QTEST_MAIN(TrayTest)
#include "tray_test.moc"
