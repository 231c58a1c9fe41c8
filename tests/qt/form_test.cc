// The Qt main window and about window on Qt's offscreen platform: the controls, their
// layout and keys, and that each reaches its handler; what the handlers do is tested over a
// fake view (tests/window). Each test runs in a fresh temporary working directory.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "qt/UForm.h"
#include "qt/Uabout.h"
#include "settings/settings.h"
#include "tests/qt/fixture.h"
#include "titles/titles.h"

using kwotomat::TfrmAbout;
using kwotomat::TfrmForm1;

namespace {

using kwotomat::testing::Options;
using kwotomat::testing::ReadAll;

// Expected in the result box whenever the field does not hold an amount, as in the two invalid
// rows of convertsOnEnter_data.
const QString kPrompt = kwotomat::testing::Prompt();

// Closes every message box that comes up and keeps its text, so that an unexpected box
// fails the test instead of hanging it; an about window left open is closed after a while.
class ModalWatchdog {
 public:
  // A modal box blocks the test function in its own event loop, but timers still fire there, so
  // this one can close the box and let the blocked call return.
  ModalWatchdog() {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        // Text and position are taken while the box is still open; done() then ends it as if OK
        // had been pressed.
        texts_ << box->text();
        centres_ << box->frameGeometry().center();
        box->done(QMessageBox::Ok);
      } else if (modal != nullptr && ++ticks_open_ > 250) {
        // Reached for modal windows other than message boxes: at 20 ms a tick, the 251st tick
        // comes after about five seconds.
        modal->close();
      } else if (modal == nullptr) {
        // The count restarts once no modal window is up, so a window opened later gets the full
        // time again.
        ticks_open_ = 0;
      }
    });
    timer_.start();
  }
  // Tests that expect no box check that this list is empty; tests that provoke one check its size
  // and first entry.
  QStringList& texts() { return texts_; }
  // Where each box stood.
  QList<QPoint>& centres() { return centres_; }

 private:
  QTimer timer_;
  QStringList texts_;
  QList<QPoint> centres_;
  int ticks_open_ = 0;
};

// Within a few pixels, whatever rounding the frame brings.
bool Near(const QPoint& a, const QPoint& b) {
  // The distance is horizontal plus vertical: points 2 and 1 pixels apart give 3 and pass, 3 and 2
  // apart give 5 and fail.
  if ((a - b).manhattanLength() <= 4) return true;
  // QVERIFY around this call would print only the expression, so the actual coordinates are logged
  // here.
  qWarning("%d,%d is not near %d,%d", a.x(), a.y(), b.x(), b.y());
  return false;
}

// QVERIFY2 returns from this helper only: the test is marked as failed, yet the calling function
// carries on.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QVERIFY2(kwotomat::testing::WriteFile(path, bytes), qPrintable(path));
}

void ClickCheckBox(QCheckBox* box) {
  // A check box stretched wider than its label only reacts on its box and text.
  QStyleOptionButton option;
  // initFrom supplies the rectangle, state and font but no text, so the style works out the click
  // area of a check box without a caption.
  option.initFrom(box);
  const QRect area = box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box);
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, area.center());
}

}  // namespace

// Runs each private slot as a test, with init before and cleanup after every one, and once per row
// where a matching _data slot exists. A test first prepares the settings file if it needs one,
// then calls Create, and calls Show only when focus, visibility or real window geometry matters.
// The folder, watchdog and window are held as members so that cleanup can take them down in a
// fixed order even after a failed check.
class FormTest : public QObject {
  Q_OBJECT

 private slots:
  // The folder comes first because the window looks for its settings in the current directory. The
  // watchdog has to run before any window exists, since the window's constructor can already raise
  // a message box.
  void init() {
    folder_ = std::make_unique<kwotomat::testing::WorkingFolder>();
    QVERIFY(folder_->entered());
    settings_ = folder_->SettingsFile();
    watchdog_ = std::make_unique<ModalWatchdog>();
  }

  // The reverse of init: the window goes while its folder is still current and the watchdog can
  // still close a box, and the folder goes last, which restores the old working directory.
  void cleanup() {
    form_.reset();
    watchdog_.reset();
    folder_.reset();
  }

  void startStateWithoutSettingsFile() {
    Create();
    QVERIFY(!form_->cbClipboard->isChecked());
    QVERIFY(!form_->cbMinimize->isChecked());
    QVERIFY(!form_->cbBeep->isChecked());
    QVERIFY(!form_->TimerConvert->isActive());
    QVERIFY(!form_->TimerMinimize->isActive());
    QCOMPARE(form_->TimerConvert->interval(), 222);
    QCOMPARE(form_->TimerMinimize->interval(), 33);
    QCOMPARE(form_->eWords->text(), QString());
    QCOMPARE(form_->mWords->toPlainText(), QString());
    QVERIFY(!form_->btnOK->isEnabled());
    QCOMPARE(form_->eWords->maxLength(), 22);
    QVERIFY(form_->mWords->isReadOnly());
    // isHidden is true only for a widget hidden on its own account. isVisible would be false for
    // every control here, as the window is not shown yet.
    QVERIFY(form_->mClipboard->isHidden());
    QCOMPARE(form_->gbWords->title(), QString());
    QCOMPARE(form_->gbOptions->title(), QString("Opcje"));
    QCOMPARE(form_->cbClipboard->text(),
             QString("&Uaktywniaj program Kwotomat w momencie kopiowania do schowka"));
    QCOMPARE(form_->cbMinimize->text(),
             QString("&Minimalizuj program Kwotomat do paska przy starcie"));
    QCOMPARE(form_->cbBeep->text(), QString("&Sygnał przy skopiowaniu do schowka"));
    // No caption is cut off, whatever the desktop's font.
    for (QCheckBox* box : {form_->cbClipboard, form_->cbMinimize, form_->cbBeep}) {
      // The size hint is the width the caption needs in the current font, so it must fit into the
      // width the layout gives.
      QVERIFY2(box->sizeHint().width() <= box->width(), qPrintable(box->text()));
    }
    QCOMPARE(form_->windowTitle(), QString::fromStdString(kwotomat::MainCaption()));
    QCOMPARE(form_->windowIconText(), QString::fromStdString(kwotomat::ApplicationTitle()));
    QCOMPARE(QString::fromStdString(form_->SettingsPath()), settings_);
    QCOMPARE(form_->size(), QSize(506, 318));
    // Focus can be checked only from here on, because focusWidget needs an active window.
    Show();
    QCOMPARE(form_->Panel1->text(), QString("   Zamiana cyfr na słowa."));
    QCOMPARE(QApplication::focusWidget(), form_->eWords);
    // Starting and showing the window must not create a settings file; one appears only when an
    // option is clicked.
    QVERIFY(!QFile::exists(settings_));
    QVERIFY(watchdog_->texts().isEmpty());
    // Qt's offscreen platform has no tray: the window is all there is, as on such desktops.
    QVERIFY(form_->findChild<QSystemTrayIcon*>() == nullptr);
  }

  void cannotBeResized() {
    Create();
    // Equal minimum and maximum sizes make Qt clamp this request back to 506 by 318.
    form_->resize(800, 600);
    QCOMPARE(form_->size(), QSize(506, 318));
    QCOMPARE(form_->minimumSize(), form_->maximumSize());
  }

  void convertsOnEnter_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("valid");
    // clang-format off
    QTest::newRow("five")                  << "5"      << "5"      << "pięć złotych i zero groszy"                     << true;
    // This row tells cutting from rounding: rounding 12,345 half up would give 12,35 and
    // thirty-five groszy.
    QTest::newRow("cut to two decimals")   << "12,345" << "12,34"  << "dwanaście złotych i trzydzieści cztery grosze" << true;
    QTest::newRow("negative")              << "-5"     << "-5"     << "- pięć złotych i zero groszy"                   << true;
    QTest::newRow("dot is not the Polish separator") << "7.5" << "7.5" << kPrompt                                  << false;
    QTest::newRow("no digits")             << "abc"    << "abc"    << kPrompt                                          << false;
    // clang-format on
  }

  void convertsOnEnter() {
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(QString, result);
    QFETCH(bool, valid);
    // Written before Create, because the options are read while the window is being constructed.
    WriteFile(settings_, Options(false, false, true));
    Create();
    int beeps = 0;
    form_->SetBeep([&beeps] { ++beeps; });
    // A known text, so that the invalid rows can prove that a refused entry leaves the clipboard
    // alone.
    QGuiApplication::clipboard()->setText("before");

    QTest::keyClicks(form_->eWords, typed);
    // Any text enables the button, even "abc"; whether it is an amount is decided only when Enter
    // is pressed.
    QVERIFY(form_->btnOK->isEnabled());
    QTest::keyClick(form_->eWords, Qt::Key_Return);

    QCOMPARE(form_->eWords->text(), field);
    // The whole field ends up selected, so the next typed amount replaces the old one.
    QCOMPARE(form_->eWords->selectedText(), field);
    QCOMPARE(form_->mWords->toPlainText(), result);
    // The clipboard copy ends in CR LF while the result box shows the words without it. For "7.5"
    // the clipboard still holds "before" and the beep count stays 0.
    QCOMPARE(QGuiApplication::clipboard()->text(), valid ? result + "\r\n" : QString("before"));
    QCOMPARE(beeps, valid ? 1 : 0);
  }

  void enterPressesOkWhereverTheFocusIs_data() {
    QTest::addColumn<QString>("control");
    // The rows hold object names, which findChild uses to look up the control, so renaming a
    // control's object breaks its row.
    QTest::newRow("amount field") << "eWords";
    QTest::newRow("check box") << "cbBeep";
    QTest::newRow("result box") << "mWords";
    QTest::newRow("OK") << "btnOK";
  }

  void enterPressesOkWhereverTheFocusIs() {
    QFETCH(QString, control);
    Create();
    Show();
    QTest::keyClicks(form_->eWords, "5");
    auto* focused = form_->findChild<QWidget*>(control);
    QVERIFY(focused != nullptr);
    focused->setFocus();
    // Makes sure the focus really moved; otherwise the row would not test the control it names.
    QCOMPARE(QApplication::focusWidget(), focused);
    QTest::keyClick(focused, Qt::Key_Return);
    QCOMPARE(form_->mWords->toPlainText(), QString("pięć złotych i zero groszy"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("pięć złotych i zero groszy\r\n"));
    // Enter on the focused check box must convert the amount without also toggling the option.
    QVERIFY(!form_->cbBeep->isChecked());
  }

  void enterOnAFocusedButtonPressesThatButton() {
    Create();
    Show();
    QTest::keyClicks(form_->eWords, "5");
    form_->btnExit->setFocus();
    QTest::keyClick(form_->btnExit, Qt::Key_Return);
    QVERIFY(!form_->isVisible());
    // An empty result shows that Enter went to the exit button alone, although a valid amount was
    // waiting in the field.
    QCOMPARE(form_->mWords->toPlainText(), QString());
  }

  void noBeepWithOptionOff() {
    Create();
    int beeps = 0;
    form_->SetBeep([&beeps] { ++beeps; });
    QTest::keyClicks(form_->eWords, "5");
    QTest::mouseClick(form_->btnOK, Qt::LeftButton);
    // Proves that the conversion did take place, so a count of zero below means a silent copy and
    // not a missing one.
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("pięć złotych i zero groszy\r\n"));
    QCOMPARE(beeps, 0);
  }

  void fieldTakesAtMost22Characters() {
    Create();
    // Of the 25 digits typed, the last three are dropped.
    QTest::keyClicks(form_->eWords, "1234567890123456789012345");
    QCOMPARE(form_->eWords->text(), QString("1234567890123456789012"));
  }

  void pasteKeepsTheFirstLine_data() {
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("field");
    // clang-format off
    QTest::newRow("LF")            << "100\n200"   << "100";
    QTest::newRow("CR LF")         << "100\r\n200" << "100";
    QTest::newRow("CR")            << "100\r200"   << "100";
    // The first line is empty here, so nothing is pasted; the 5 on the second line must not slip
    // in.
    QTest::newRow("break first")   << "\n5"        << "";
    QTest::newRow("one line")      << "1 500,25"   << "1 500,25";
    // The first line has 23 digits: it is cut at the break, and then the field's limit drops the
    // last digit.
    QTest::newRow("limit applies after the cut") << "12345678901234567890123\n" << "1234567890123456789012";
    // clang-format on
  }

  void pasteKeepsTheFirstLine() {
    QFETCH(QString, copied);
    QFETCH(QString, field);
    Create();
    Show();
    QGuiApplication::clipboard()->setText(copied);
    QTest::keyClick(form_->eWords, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form_->eWords->text(), field);

    // The context menu's paste does the same.
    form_->eWords->clear();
    // Set up before the menu opens. The field is checked straight after sendEvent, so the menu has
    // to run its own event loop there, and this timer is what ends it.
    QTimer::singleShot(100, [] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      QVERIFY(menu != nullptr);
      // Menu entries carry their shortcut after a tab, so the paste entry is found by its key,
      // which works whatever language the caption is in.
      const QString paste_key =
          '\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
      for (QAction* action : menu->actions()) {
        if (action->text().endsWith(paste_key)) action->trigger();
      }
      menu->close();
    });
    // The event needs the same point twice, relative to the field and on the screen, where the
    // menu opens.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            form_->eWords->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(form_->eWords, &event);
    QCOMPARE(form_->eWords->text(), field);
  }

  // The words for 5 have 26 characters plus a line break. Pasting drops the break, and the limit
  // of 22 leaves "pięć złotych i zero gr".
  void pasteOfOurOwnWordsNeedsNoClipboardRoundTrip() {
    Create();
    Show();
    QTest::keyClicks(form_->eWords, "5");
    QTest::keyClick(form_->eWords, Qt::Key_Return);
    form_->eWords->clear();
    QTest::keyClick(form_->eWords, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form_->eWords->text(), QString("pięć złotych i zero gr"));
  }

  // Each click saves at once, and the options add up: minimise, then beep, then clipboard, until
  // the last click takes clipboard away again. The clipboard option also starts and stops
  // TimerConvert.
  void optionClicksRewriteFile() {
    Create();
    Show();
    ClickCheckBox(form_->cbMinimize);
    QCOMPARE(ReadAll(settings_), Options(false, true, false));
    ClickCheckBox(form_->cbBeep);
    QCOMPARE(ReadAll(settings_), Options(false, true, true));
    ClickCheckBox(form_->cbClipboard);
    QCOMPARE(ReadAll(settings_), Options(true, true, true));
    QVERIFY(form_->TimerConvert->isActive());
    ClickCheckBox(form_->cbClipboard);
    QCOMPARE(ReadAll(settings_), Options(false, true, true));
    QVERIFY(!form_->TimerConvert->isActive());
    // Ticking the minimise option later only saves it for the next start.
    QVERIFY(!form_->TimerMinimize->isActive());
    // The file is left read-only after a save, and the clicks above show that later saves still
    // get through.
    QVERIFY(!(QFile::permissions(settings_) & QFile::WriteOwner));
    QVERIFY(watchdog_->texts().isEmpty());
  }

  void unreadableFileAtStartLeavesFullStartState() {
    // A directory where the file should be cannot be read, and a save cannot replace it.
    QVERIFY(QDir(folder_->path()).mkdir("kwotomat.ini"));
    // The box opens inside the constructor, so Create returns only because the watchdog closes it.
    Create();
    QCOMPARE(watchdog_->texts().size(), 1);
    QVERIFY2(watchdog_->texts().first().contains("Nie można odczytać ustawień"),
             qPrintable(watchdog_->texts().first()));
    QVERIFY(watchdog_->texts().first().contains(settings_));
    // From here on the checks show that the constructor went on after the failed read and still
    // set up defaults, captions and the field limit.
    QVERIFY(!form_->cbClipboard->isChecked());
    QCOMPARE(form_->eWords->text(), QString());
    QCOMPARE(form_->mWords->toPlainText(), QString());
    QVERIFY(!form_->btnOK->isEnabled());
    QCOMPARE(form_->gbOptions->title(), QString("Opcje"));
    QVERIFY(form_->cbBeep->text().startsWith("&"));
    QCOMPARE(form_->eWords->maxLength(), 22);
    // Before the window shows, its box stands in the middle of the screen.
    QVERIFY(Near(watchdog_->centres().first(), form_->screen()->geometry().center()));
  }

  void boxOverAShownWindowStandsInItsMiddle() {
    Create();
    Show();
    // Moves the window towards a corner, so that its own middle can be told from the screen's
    // middle.
    form_->move(40, 30);
    // Gone from under the program: no save can succeed there, not even as root.
    QVERIFY(QDir(folder_->path()).removeRecursively());
    form_->cbBeep->click();
    // Keeps processing events until the box has been recorded, so it does not matter whether the
    // box opens during the click or after it.
    QTRY_COMPARE(watchdog_->texts().size(), 1);
    QVERIFY2(watchdog_->texts().first().contains("Nie można zapisać ustawień"),
             qPrintable(watchdog_->texts().first()));
    QVERIFY(Near(watchdog_->centres().first(), form_->frameGeometry().center()));
  }

  void aboutOpensModallyAndCloses_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("enter") << int(Qt::Key_Return);
    QTest::newRow("escape") << int(Qt::Key_Escape);
  }

  void aboutOpensModallyAndCloses() {
    QFETCH(int, key);
    Create();
    TfrmAbout about(form_.get());
    form_->SetAboutWindow(&about);
    Show();
    // The same window object is opened twice, to show that closing it leaves it fit to be opened
    // again.
    for (int round = 0; round < 2; ++round) {
      bool seen = false;
      // Queued before the click, because btnAbout->click() blocks; the lambda then runs in the
      // about window's own event loop. If it never ran, seen would stay false and fail the round.
      QTimer::singleShot(0, [&] {
        seen = QApplication::activeModalWidget() == &about && about.isVisible() &&
               about.windowTitle() == "Autor" && about.size() == QSize(426, 146) &&
               !about.findChild<QLabel*>("Image1")->pixmap().isNull();
        QTest::keyClick(&about, static_cast<Qt::Key>(key));
      });
      form_->btnAbout->click();  // returns when the window has closed
      QVERIFY(seen);
      QVERIFY(!about.isVisible());
    }
    // Typing shows that the main window takes input again once the modal window is gone.
    QTest::keyClicks(form_->eWords, "1");
    QCOMPARE(form_->eWords->text(), QString("1"));
    // The about window is local while form_ lives until cleanup, so the pointer is taken back
    // before it would dangle.
    form_->SetAboutWindow(nullptr);
  }

  void aboutOpensAtTheScreenCentre() {
    Create();
    TfrmAbout about(form_.get());
    form_->SetAboutWindow(&about);
    Show();
    // With the main window off to the corner, an about window centred over it would miss the
    // screen centre and fail.
    form_->move(3, 5);
    QPoint centre;
    QTimer::singleShot(0, [&] {
      // The position has to be read while the window is open; accept() then lets the click below
      // return.
      centre = about.frameGeometry().center();
      about.accept();
    });
    form_->btnAbout->click();
    const QPoint screen_centre = form_->screen()->geometry().center();
    QVERIFY2((centre - screen_centre).manhattanLength() <= 2,
             qPrintable(QString("%1,%2").arg(centre.x()).arg(centre.y())));
    form_->SetAboutWindow(nullptr);
  }

  void groupBoxCaptionsSitOnTheFrameLine() {
    Create();
    for (QGroupBox* box : {form_->gbOptions, form_->gbWords}) {
      // gbWords normally has no title, so both boxes get one here to give the style a caption to
      // measure.
      box->setTitle("Opcje");
      QStyleOptionGroupBox option;
      // The style computes its rectangles from this option alone, so the text, parts and alignment
      // that initFrom leaves out are filled in by hand.
      option.initFrom(box);
      option.text = box->title();
      option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
      option.textAlignment = box->alignment();
      const QRect frame =
          box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, box);
      const QRect label =
          box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
      // The frame's top line runs through the caption, and clear above the first control.
      QVERIFY2(label.top() < frame.top() && frame.top() < label.bottom(),
               qPrintable(box->objectName()));
      const QWidget* first = box->findChildren<QWidget*>().first();
      // Leaves room under the line: with the frame's top at 8, the first control has to start at
      // 11 or lower.
      QVERIFY2(frame.top() + 2 < first->y(), qPrintable(box->objectName()));
    }
  }

  void acceleratorsAreAltLetters() {
    // The offscreen platform delivers no shortcut events, so this checks the bindings.
    Create();
    // Qt derives these shortcuts from the letter after the ampersand in a caption, so "&Sygnał"
    // gives Alt+S; changing a caption can change its key.
    QCOMPARE(form_->btnOK->shortcut(), QKeySequence(Qt::ALT | Qt::Key_O));
    QCOMPARE(form_->btnAbout->shortcut(), QKeySequence(Qt::ALT | Qt::Key_A));
    QCOMPARE(form_->btnExit->shortcut(), QKeySequence(Qt::ALT | Qt::Key_W));
    QCOMPARE(form_->cbClipboard->shortcut(), QKeySequence(Qt::ALT | Qt::Key_U));
    QCOMPARE(form_->cbMinimize->shortcut(), QKeySequence(Qt::ALT | Qt::Key_M));
    QCOMPARE(form_->cbBeep->shortcut(), QKeySequence(Qt::ALT | Qt::Key_S));
  }

  void exitClosesWindowAndReleasesSettings() {
    WriteFile(settings_, Options(false, false, true));
    Create();
    Show();
    // The fallback "0" differs from the stored 1, so the answer shows whether the loaded settings
    // or the fallback was used.
    QCOMPARE(kwotomat::ReadSetting(kwotomat::kBeepKey, "0"), std::string("1"));
    form_->btnExit->click();
    QVERIFY(!form_->isVisible());
    // After the exit the same call gives the fallback, which shows that the loaded settings have
    // been let go.
    QCOMPARE(kwotomat::ReadSetting(kwotomat::kBeepKey, "0"), std::string("0"));
  }

 private:
  // Call it after the settings file is in place, since later changes to the file are not what the
  // constructor reads.
  void Create() { form_ = std::make_unique<TfrmForm1>(); }
  void Show() {
    form_->show();
    // Waits for activation, which focus and key handling depend on. A failure here returns from
    // Show only, not from the test.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }

  // Members are destroyed in reverse order, so even without cleanup the window would go first and
  // the folder last.
  std::unique_ptr<kwotomat::testing::WorkingFolder> folder_;
  std::unique_ptr<ModalWatchdog> watchdog_;
  std::unique_ptr<TfrmForm1> form_;
  QString settings_;
};

// Supplies main with a QApplication and runs the slots. The moc file has to be included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(FormTest)
#include "form_test.moc"
