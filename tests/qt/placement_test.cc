// Where the main window opens: at the screen's centre, under a window manager (openbox,
// which would centre it itself) and with none at all, where only the program places it.
// Run by with_display with and without --wm.
#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QtTest>
#include <cstdlib>
#include <memory>

#include "qt/UForm.h"
#include "tests/qt/fixture.h"

using kwotomat::TfrmForm1;

namespace {

// Whether a window manager runs on this display.
bool WindowManagerRuns() {
  QProcess xprop;
  xprop.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
  xprop.waitForFinished(5000);
  return xprop.readAllStandardOutput().contains("window id");
}

QString Describe(const QRect& frame) {
  return QStringLiteral("frame %1,%2 %3x%4")
      .arg(frame.x())
      .arg(frame.y())
      .arg(frame.width())
      .arg(frame.height());
}

}  // namespace

class PlacementTest : public QObject {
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

  void mainWindowOpensAtTheScreenCentre() {
    form_ = std::make_unique<TfrmForm1>();
    form_->show();
    if (WindowManagerRuns()) {
      QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    } else {
      QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }
    const QPoint screen_centre = form_->screen()->geometry().center();
    const auto offset = [&] { return form_->frameGeometry().center() - screen_centre; };
    QTRY_VERIFY2_WITH_TIMEOUT(std::abs(offset().x()) <= 1 && std::abs(offset().y()) <= 1,
                              qPrintable(Describe(form_->frameGeometry())), 5000);
    // Where the program put it, not only where Qt believes it is.
    QProcess info;
    info.start("xwininfo", {"-id", QString::number(form_->winId())});
    QVERIFY(info.waitForFinished(5000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    const QRegularExpression x("Absolute upper-left X:\\s+(-?\\d+)");
    const QRegularExpression y("Absolute upper-left Y:\\s+(-?\\d+)");
    QCOMPARE(QPoint(x.match(text).captured(1).toInt(), y.match(text).captured(1).toInt()),
             form_->geometry().topLeft());
  }

 private:
  std::unique_ptr<kwotomat::testing::WorkingFolder> folder_;
  std::unique_ptr<TfrmForm1> form_;
};

QTEST_MAIN(PlacementTest)
#include "placement_test.moc"
