// The windows for keyboard and screen-reader users, and their pictures on a doubled screen:
// run once at scale 1 and once with QT_SCALE_FACTOR=2, on the offscreen platform (and once
// with a larger desktop font).
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QtTest>
#include <memory>

#include "kwotomat/version.h"
#include "qt/UForm.h"
#include "qt/Uabout.h"
#include "tests/qt/fixture.h"

using kwotomat::TfrmAbout;
using kwotomat::TfrmForm1;

namespace {

// The desktop font's size against Qt's default, as KWOTOMAT_TEST_FONT_SCALE sets it.
double FontScale() {
  bool ok = false;
  const double scale = qEnvironmentVariable("KWOTOMAT_TEST_FONT_SCALE").toDouble(&ok);
  return ok ? scale : 1.0;
}

// Empty both for a widget without an accessible interface and for one whose name is empty, so a
// caller that checks for an empty string catches either.
QString AccessibleName(QWidget* widget) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
}

// The controls a user meets: every visible widget that takes the focus, and the group boxes.
QList<QWidget*> Controls(QWidget* window) {
  QList<QWidget*> controls;
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    // Asks whether the widget would be seen if the window were shown. This lets
    // EveryControlHasAName pass an about box that it never shows; isVisible() would leave out all
    // of that window's widgets.
    if (!widget->isVisibleTo(window)) continue;
    // Group boxes are taken by type, whatever their focus policy, because their titles matter to a
    // screen reader even where Tab does not stop.
    if (widget->focusPolicy() != Qt::NoFocus || qobject_cast<QGroupBox*>(widget) != nullptr) {
      controls << widget;
    }
  }
  return controls;
}

// Whether `pixmap` has as many pixels as `widget` needs on its screen to be drawn sharp.
bool IsSharp(const QPixmap& pixmap, const QSize& logical_size, const QWidget* widget) {
  // The pixmap must carry the ratio as well as the pixels. At ratio 2, a logical size of 16x16
  // needs 32x32 pixels marked with ratio 2; the same pixels marked with ratio 1 fail, since Qt
  // would draw them at twice the size.
  const qreal ratio = widget->devicePixelRatioF();
  return pixmap.devicePixelRatio() == ratio && pixmap.size() == logical_size * ratio;
}

}  // namespace

class AccessTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Set once, before init() builds the first form, so the forms are laid out with this font from
    // the start. A scale of 1.5 gives 13.5 points.
    QFont font = QApplication::font();
    font.setPointSizeF(9.0 * FontScale());
    QApplication::setFont(font);
  }

  void init() {
    // The folder is entered before the form is built, so the form starts inside it. cleanup() goes
    // the other way round: the form is destroyed while its folder is still in place.
    folder_ = std::make_unique<kwotomat::testing::WorkingFolder>();
    QVERIFY(folder_->entered());
    form_ = std::make_unique<TfrmForm1>();
    form_->show();
    // QApplication::focusWidget() is null until a window of the program is active, and the
    // keyboard tests below depend on it.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }

  void cleanup() {
    form_.reset();
    folder_.reset();
  }

  void AmountLabelIsTheFieldsBuddyWithoutAShortcut() {
    auto* label = form_->findChild<QLabel*>("Label1");
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(), QString("Kwota:"));
    QCOMPARE(label->buddy(), form_->eWords);
    // The focus starts away from the field, so that a shortcut taken from the label would be seen
    // moving it to eWords. The short wait lets such a move happen before the check.
    form_->btnAbout->setFocus();
    QTest::keyClick(form_.get(), Qt::Key_K, Qt::AltModifier);
    QTest::qWait(50);
    QCOMPARE(QApplication::focusWidget(), form_->btnAbout);
    QCOMPARE(AccessibleName(form_->eWords), QString("Kwota"));
  }

  void TabCycleHasTheDesignedSevenStops() {
    form_->eWords->setFocus();
    // OK takes the focus only while it can be pressed.
    QTest::keyClicks(form_->eWords, "5");
    QStringList cycle;
    // Eight presses for seven stops: the last must land on btnOK again, which shows that the cycle
    // closes.
    for (int i = 0; i < 8; ++i) {
      // Each key goes to the widget that has the focus at that moment, so every press carries on
      // from the stop before it.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      cycle << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(cycle, QStringList({"btnOK", "cbClipboard", "cbMinimize", "cbBeep", "btnAbout",
                                 "btnExit", "eWords", "btnOK"}));
  }

  // At either scale: one font for all three options, each box as wide as its caption, and
  // all inside their group box.
  void OptionCaptionsAreDrawnAlikeAndWhole() {
    const QFont font = form_->cbClipboard->font();
    for (QCheckBox* box : {form_->cbClipboard, form_->cbMinimize, form_->cbBeep}) {
      QCOMPARE(box->font(), font);
      QCOMPARE(box->width(), box->sizeHint().width());
      // geometry() is in the group box's coordinates, and right() is the last column inside the
      // box: a box at 10 that is 100 wide ends at 109 and fits a group box 110 wide.
      QVERIFY2(box->geometry().right() < form_->gbOptions->width(), qPrintable(box->text()));
    }
    QCOMPARE(font.letterSpacing(), 0.0);
  }

  // With the desktop's font, larger or not: the window grows in proportion to it, and no
  // label's or check box's text is cut.
  void WindowFollowsTheFontAndCutsNoText() {
    const double scale = FontScale();
    // Sizes are rounded to whole pixels. At a scale of 1.5 the form must be 759x477 and the about
    // box 639x219, the latter from its construction alone, as it is not shown here.
    QCOMPARE(form_->size(), QSize(qRound(506 * scale), qRound(318 * scale)));
    TfrmAbout about(form_.get());
    QCOMPARE(about.size(), QSize(qRound(426 * scale), qRound(146 * scale)));
    for (QWidget* window : {static_cast<QWidget*>(form_.get()), static_cast<QWidget*>(&about)}) {
      for (QWidget* widget : window->findChildren<QWidget*>()) {
        const auto* label = qobject_cast<QLabel*>(widget);
        // Labels without text, such as those holding only a picture, have nothing to cut, and
        // Panel1 is left out by name.
        const bool text =
            (label != nullptr && !label->text().isEmpty() && label->objectName() != "Panel1") ||
            qobject_cast<QCheckBox*>(widget) != nullptr;
        if (!text) continue;
        // The size hint is the room the whole text needs. The width gets no allowance, the height
        // two pixels: a hint 20 high passes in a widget 18 high and fails in one of 17.
        const QSize hint = widget->sizeHint();
        QVERIFY2(hint.width() <= widget->width() && hint.height() <= widget->height() + 2,
                 qPrintable(QStringLiteral("%1: %2x%3 in %4x%5")
                                .arg(widget->objectName())
                                .arg(hint.width())
                                .arg(hint.height())
                                .arg(widget->width())
                                .arg(widget->height())));
      }
    }
  }

  void WindowsTellScreenReadersWhatTheyAre() {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form_.get());
    QVERIFY(window != nullptr);
    QCOMPARE(window->role(), QAccessible::Window);
    TfrmAbout about(form_.get());
    auto* picture = about.findChild<QLabel*>("Image1");
    QVERIFY(picture != nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(picture);
    QVERIFY(accessible != nullptr);
    const QString description = accessible->text(QAccessible::Description);
    QVERIFY2(description.contains(QString::fromStdString(std::string(kwotomat::kVersion))) &&
                 description.contains(QStringLiteral("Zespół Kwotomatu")),
             qPrintable(description));
  }

  // Written over the picture at every scale: the version the program is, and its author,
  // each whole, inside the picture and apart from the other.
  void AboutPictureShowsVersionAndAuthor() {
    TfrmAbout about(form_.get());
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    auto* picture = about.findChild<QLabel*>("Image1");
    QVERIFY(picture != nullptr);
    const QString version = QString::fromStdString(std::string(kwotomat::kVersion));
    const QStringList wanted = {QStringLiteral("Wersja ") + version,
                                QStringLiteral("Autor: Zespół Kwotomatu")};
    // The pixmap holds the picture alone, while grab() also draws the label's children, the
    // captions. Equal sizes let the two images be compared pixel by pixel at the same coordinates.
    const QImage bare = picture->pixmap().toImage();
    const QImage seen = picture->grab().toImage();
    QCOMPARE(seen.size(), bare.size());
    QList<QRect> places;
    for (const QString& text : wanted) {
      QLabel* caption = nullptr;
      for (QLabel* label : picture->findChildren<QLabel*>()) {
        if (label->text() == text) caption = label;
      }
      QVERIFY2(caption != nullptr && caption->isVisibleTo(&about), qPrintable(text));
      const QRect place = caption->geometry();
      QVERIFY2(picture->rect().contains(place), qPrintable(text));
      QVERIFY2(caption->sizeHint().width() <= place.width() &&
                   caption->sizeHint().height() <= place.height(),
               qPrintable(text));
      // Each caption is checked against those placed before it, so every pair is compared once.
      for (const QRect& other : places) QVERIFY2(!other.intersects(place), qPrintable(text));
      places << place;
      // On the screen, not only in the widget tree: the picture's pixels change under it.
      const qreal ratio = seen.devicePixelRatio();
      // Captions are placed in logical units, the images in device pixels. At ratio 2, a caption
      // at (10, 20) of 100x16 covers 200x32 pixels from (20, 40). bottom() and right() are
      // inclusive, hence the <= in the loops.
      const QRect pixels(place.topLeft() * ratio, place.size() * ratio);
      int changed = 0;
      for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
          if (seen.pixel(x, y) != bare.pixel(x, y)) ++changed;
        }
      }
      // More pixels must differ than one row of the caption holds, so a single line across it
      // would not pass for text: at 200 pixels wide, at least 201 must have changed.
      QVERIFY2(changed > pixels.width(), qPrintable(text));
    }
    about.accept();
  }

  void EveryControlHasAName() {
    TfrmAbout about(form_.get());
    for (QWidget* window : {static_cast<QWidget*>(form_.get()), static_cast<QWidget*>(&about)}) {
      const QList<QWidget*> controls = Controls(window);
      // With an empty list the loop would check nothing and the test would pass.
      QVERIFY(!controls.isEmpty());
      for (QWidget* control : controls) {
        QVERIFY2(!AccessibleName(control).isEmpty(), qPrintable(control->objectName()));
      }
    }
    QCOMPARE(AccessibleName(form_->mWords), QString("Słownie"));
    QCOMPARE(AccessibleName(form_->btnExit), QString("Wyjście"));
  }

  void ResultWordsAreSelectedWithTheMouseAndCopiedWithTheKeys() {
    form_->eWords->setFocus();
    QTest::keyClicks(form_->eWords, "12,50");
    QTest::keyClick(form_->eWords, Qt::Key_Return);
    const QString words = form_->mWords->toPlainText();
    QVERIFY(!words.isEmpty());

    // A text edit receives its mouse events through its viewport, so the click goes there, while
    // the focus is expected on the edit itself.
    QTest::mouseClick(form_->mWords->viewport(), Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), form_->mWords);
    QTest::keyClick(form_->mWords, Qt::Key_A, Qt::ControlModifier);
    // selectedText() separates paragraphs with U+2029 where toPlainText() uses a line feed, so
    // this comparison holds only while the words form one paragraph.
    QCOMPARE(form_->mWords->textCursor().selectedText(), words);
    // Emptied first, so that the text found afterwards can only have come from Ctrl+C and not from
    // an earlier copy.
    QApplication::clipboard()->clear();
    QTest::keyClick(form_->mWords, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), words);
    QVERIFY(form_->mWords->isReadOnly());

    // Shift+Home from the end takes the last line's words alone.
    QTest::keyClick(form_->mWords, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(form_->mWords, Qt::Key_Home, Qt::ShiftModifier);
    QVERIFY(!form_->mWords->textCursor().selectedText().isEmpty());
  }

  void PicturesAreSharpAtTheScreensScale() {
    auto* header = form_->findChild<QLabel*>("Image2");
    QVERIFY(header != nullptr);
    QVERIFY(IsSharp(header->pixmap(), header->size(), header));

    for (QPushButton* button : {form_->btnOK, form_->btnAbout, form_->btnExit}) {
      // QIcon may return a smaller pixmap than requested rather than enlarge its images, so an
      // icon lacking a picture for the doubled screen fails the size check in IsSharp().
      const QPixmap glyph = button->icon().pixmap(button->iconSize(), button->devicePixelRatioF());
      QVERIFY2(IsSharp(glyph, button->iconSize(), button), qPrintable(button->objectName()));
    }
    const QSize icon_size(32, 32);
    QVERIFY(IsSharp(form_->windowIcon().pixmap(icon_size, form_->devicePixelRatioF()), icon_size,
                    form_.get()));

    TfrmAbout about(form_.get());
    auto* picture = about.findChild<QLabel*>("Image1");
    QVERIFY(picture != nullptr);
    QVERIFY(IsSharp(picture->pixmap(), picture->size(), &about));
  }

 private:
  // Declared before form_, so that if cleanup() has not run, the form is still destroyed first.
  std::unique_ptr<kwotomat::testing::WorkingFolder> folder_;
  std::unique_ptr<TfrmForm1> form_;
};

// Builds the QApplication before the tests run. Qt reads QT_SCALE_FACTOR at that point, so the
// scale has to be in the environment when the program starts.
QTEST_MAIN(AccessTest)
#include "access_test.moc"
