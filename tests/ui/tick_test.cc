// The watcher's ticks on Qt's offscreen platform, over a clipboard that the test drives
// itself: what each tick takes from the clipboard, when it does nothing, and what a
// read still on its way leaves alone.
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "tests/ui/fixture.h"
#include "ui/UForm.h"
#include "ui/clipboard.h"
#include "ui/clipboard/backend.h"

using kwotomat::TfrmForm1;

namespace {

// Drives the form's watcher by hand and checks what the ticks leave in the amount field, the
// result box and the list of clipboard writes. Start writes the settings, builds the form around a
// FakeClipboard and keeps a bare pointer to it; a test then calls Copy, which signals a change
// and, unless told otherwise, a finished read, and lets the event loop run until the form's ticks
// have acted. A timer beside them closes modal boxes and notes their names. The settings must be
// on disk before the form is built, and the fake lives no longer than the form that owns it.
const QString kPrompt = kwotomat::testing::Prompt();
constexpr int kTickMs = TfrmForm1::kWatchIntervalMs;

// A clipboard whose changes and reads the test makes happen.
class FakeClipboard : public kwotomat::ClipboardBackend {
 public:
  explicit FakeClipboard(bool focus_only = false) : focus_only_(focus_only) {}

  // Turning the watch on plays the first read of what the clipboard already holds, an empty text
  // at the start. Once a text is known, by delivery or by our own write, turning it on again
  // signals nothing.
  void SetWatching(bool on) override {
    watching = on;
    if (on && !known_) {
      emit Changed();
      Deliver(text_);
    }
  }
  void Write(const QString& text) override {
    writes << text;
    text_ = text;
    // Our own text counts as known and raises no signal, so a write does not come back as another
    // program's copy.
    known_ = true;
  }
  [[nodiscard]] int reads() const override { return reads_; }
  [[nodiscard]] bool FocusOnly() const override { return focus_only_; }
  [[nodiscard]] QString Name() const override { return QStringLiteral("fake"); }

  // Another program copies; the read completes at once, or waits for Deliver/Abandon.
  void Copy(const QString& text, bool deliver = true) {
    text_ = text;
    // Unknown until delivered: a copy made while nobody watches stays in text_, and the next
    // SetWatching(true) hands it over.
    known_ = false;
    emit Changed();
    if (deliver && watching) Deliver(text);
  }
  void Deliver(const QString& text) {
    // Counted on completion, so a read that ends in Abandon adds nothing.
    ++reads_;
    known_ = true;
    emit Fetched(text);
  }
  void Abandon() { emit Abandoned(); }

  bool watching = false;
  QStringList writes;

 private:
  QString text_;
  bool known_ = false;
  bool focus_only_;
  int reads_ = 0;
};

}  // namespace

// QtTest runs init before and cleanup after each test function, and does so again for each row of
// its _data function, so rows share no folder and no form.
class TickTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    folder_ = std::make_unique<kwotomat::testing::WorkingFolder>();
    QVERIFY(folder_->entered());
    notices_.clear();
    // Answers the one-time notice, and any other box, so that no test hangs on one.
    connect(&boxes_, &QTimer::timeout, this, [this] {
      // With no box open activeModalWidget is null, the cast gives null as well, and this beat
      // does nothing.
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        notices_ << box->objectName();
        box->done(QMessageBox::Ok);
      }
    });
    boxes_.start(20);
  }

  void cleanup() {
    boxes_.stop();
    // The timer outlives the single test; left connected, it would carry a second handler after
    // the next init.
    boxes_.disconnect();
    // The form takes the fake with it, so fake_ must not be used again until the next test sets
    // it.
    form_.reset();
    folder_.reset();
  }

  void copiedTextCountsUpToItsFirstLineBreak_data() {
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("result");
    const QString hundred = QStringLiteral("sto złotych i zero groszy");
    // clang-format off
    QTest::newRow("LF")                 << "100\n200"   << "100" << hundred;
    QTest::newRow("CR LF")              << "100\r\n200" << "100" << hundred;
    QTest::newRow("CR")                 << "100\r200"   << "100" << hundred;
    QTest::newRow("break first")        << "\n5"        << ""    << kPrompt;
    // The first line has 23 digits and the field keeps 22 of them, dropping the final 3; the cut
    // number must give the prompt, not words for a wrong amount.
    QTest::newRow("cut after the line") << "12345678901234567890123\n1" << "1234567890123456789012" << kPrompt;
    // clang-format on
  }

  void copiedTextCountsUpToItsFirstLineBreak() {
    QFETCH(QString, copied);
    QFETCH(QString, field);
    QFETCH(QString, result);
    Start();
    QStringList fields;
    QStringList results;
    // Every value is recorded as it appears, because the next tick puts the words into the field
    // and the prompt into the box; polling the widgets could miss the amount.
    connect(form_->eWords, &QLineEdit::textChanged, this, [&](const QString& t) { fields << t; });
    connect(form_->mWords, &QPlainTextEdit::textChanged, this,
            [&] { results << form_->mWords->toPlainText(); });
    fake_->Copy(copied);
    QTRY_VERIFY(results.contains(result));
    // An empty field has no entry to look for: setting an empty line edit to empty text emits no
    // textChanged.
    if (!field.isEmpty()) QVERIFY2(fields.contains(field), qPrintable(fields.join('|')));
    if (result != kPrompt) QCOMPARE(fake_->writes, QStringList{result + "\r\n"});
  }

  // Every backend hands over what it received through ReadText.
  void readTextEndsOnAWholeCharacter_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("latin1");
    QTest::addColumn<QString>("text");
    const int limit = kwotomat::kReadLimitBytes;
    const QByteArray l_stroke = QStringLiteral("ł").toUtf8();
    const QByteArray emoji = QStringLiteral("😀").toUtf8();
    const auto as = [](int count) { return QByteArray(count, 'a'); };
    const auto as_text = [&as](int count) { return QString::fromLatin1(as(count)); };
    // clang-format off
    QTest::newRow("short UTF-8")        << QStringLiteral("zażółć").toUtf8() << false << QStringLiteral("zażółć");
    // The literal is split because a, d and e are hex digits and would otherwise be read as part
    // of the \xe7 escape.
    QTest::newRow("STRING in Latin-1")  << QByteArray("fa\xe7" "ade") << true << QStringLiteral("façade");
    QTest::newRow("cut at the limit")   << as(limit + 900) << false << as_text(limit);
    // "ł" takes two bytes, so this is limit + 1 bytes long; the cut leaves half a letter, which
    // must go, and limit - 1 characters remain.
    QTest::newRow("ł across the limit") << as(limit - 1) + l_stroke << false << as_text(limit - 1);
    QTest::newRow("ł ends at the limit") << as(limit - 2) + l_stroke << false << as_text(limit - 2) + QStringLiteral("ł");
    QTest::newRow("reader stopped in ł") << as(limit - 1) + l_stroke.left(1) << false << as_text(limit - 1);
    // These bytes fit the limit exactly, yet the last three are an unfinished four-byte character
    // and are dropped together.
    QTest::newRow("3 of 4 emoji bytes")<< as(limit - 3) + emoji.left(3) << false << as_text(limit - 3);
    // In Latin-1 each byte is a whole character, so the cut takes the second "ç" and keeps the
    // first.
    QTest::newRow("Latin-1 at the limit") << as(limit - 1) + "\xe7\xe7" << true << as_text(limit - 1) + QStringLiteral("ç");
    // clang-format on
  }

  void readTextEndsOnAWholeCharacter() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, latin1);
    QFETCH(QString, text);
    QCOMPARE(kwotomat::ReadText(bytes, latin1), text);
  }

  void idleTicksChangeNothing() {
    Start();
    fake_->Copy("abc");
    QTRY_COMPARE(Shown(), kPrompt);
    QCOMPARE(form_->eWords->text(), QString("abc"));
    int field_changes = 0;
    int result_changes = 0;
    connect(form_->eWords, &QLineEdit::textChanged, this, [&] { ++field_changes; });
    connect(form_->mWords, &QPlainTextEdit::textChanged, this, [&] { ++result_changes; });
    QTest::qWait(6 * kTickMs);
    QCOMPARE(field_changes, 0);
    QCOMPARE(result_changes, 0);

    // What the user does in between is overwritten at the next tick, as before.
    form_->cbBeep->setFocus();
    // The watcher leaves its text selected; End drops the selection, so the 7 is appended instead
    // of replacing "abc".
    QTest::keyClick(form_->eWords, Qt::Key_End);
    QTest::keyClicks(form_->eWords, "7");
    QCOMPARE(form_->eWords->text(), QString("abc7"));
    QTRY_COMPARE(form_->eWords->text(), QString("abc"));
    QCOMPARE(form_->eWords->selectedText(), QString("abc"));
    QCOMPARE(form_->focusWidget(), form_->eWords);
    QCOMPARE(Shown(), kPrompt);

    // A new copy of the same text is taken again.
    fake_->Copy("5");
    QTRY_COMPARE(Shown(), QString("pięć złotych i zero groszy"));
    fake_->Copy("5");
    // The words written for the first "5" replaced it on the clipboard, so the same text arrives
    // as a new copy and is written out again. A total of two also shows that "abc" wrote nothing.
    QTRY_COMPARE(fake_->writes.size(), 2);
  }

  void convertedWordsGiveThePromptAtTheNextTick() {
    Start();
    int beeps = 0;
    form_->SetBeep([&beeps] { ++beeps; });
    form_->cbBeep->setChecked(true);
    fake_->Copy("1500");
    const QString words = QStringLiteral("jeden tysiąc pięćset złotych i zero groszy");
    QTRY_COMPARE(fake_->writes, QStringList{words + "\r\n"});
    // The next tick takes our own words back into the field, cut to its length, and they read as
    // no amount.
    QTRY_COMPARE(Shown(), kPrompt);
    QCOMPARE(form_->eWords->text(), words.left(TfrmForm1::kAmountMaxChars));
    QTest::qWait(4 * kTickMs);
    QCOMPARE(fake_->writes.size(), 1);
    QCOMPARE(beeps, 1);
  }

  void readOnItsWayLeavesTheFieldToTheUser() {
    Start();
    fake_->Copy("abc");
    QTRY_COMPARE(Shown(), kPrompt);
    // With this read pending the ticks must hold off; otherwise they would put "abc" back over the
    // "12" typed below.
    fake_->Copy("77", /*deliver=*/false);
    form_->eWords->clear();
    QTest::keyClicks(form_->eWords, "12");
    QTest::qWait(3 * kTickMs);
    QCOMPARE(form_->eWords->text(), QString("12"));
    QTest::keyClick(form_->eWords, Qt::Key_Return);
    // Return converts the typed amount at once. It is the sole entry, since "abc" is no amount and
    // "77" never arrived.
    QCOMPARE(fake_->writes, QStringList{"dwanaście złotych i zero groszy\r\n"});

    // A read that never came back changes nothing: the ticks go on from what is known.
    fake_->Copy("88", /*deliver=*/false);
    QTest::qWait(2 * kTickMs);
    fake_->Abandon();
    QTRY_COMPARE(Shown(), kPrompt);
    // What is known by now is our own last write, and the field holds its first 22 characters.
    QCOMPARE(form_->eWords->text(), QString("dwanaście złotych i ze"));
    QCOMPARE(fake_->writes.size(), 1);
  }

  void pasteWhileWatchingTakesWhatTheWatcherRead() {
    Start();
    // Qt's clipboard is not asked: it would wait on the owner.
    QGuiApplication::clipboard()->setText("999");
    fake_->Copy("300\n4");
    QTRY_VERIFY(fake_->writes.contains("trzysta złotych i zero groszy\r\n"));
    fake_->Copy("abc\ndef");
    QTRY_COMPARE(Shown(), kPrompt);
    form_->eWords->clear();
    QTest::keyClick(form_->eWords, Qt::Key_V, Qt::ControlModifier);
    // The paste gives the first line of the watcher's last read, not the "999" that Qt's clipboard
    // holds.
    QCOMPARE(form_->eWords->text(), QString("abc"));

    fake_->Copy("12", /*deliver=*/false);
    form_->eWords->clear();
    QTest::keyClick(form_->eWords, Qt::Key_V, Qt::ControlModifier);
    // While a read is pending a paste inserts nothing: not the old "abc", not the "12" to come,
    // not "999".
    QCOMPARE(form_->eWords->text(), QString());
  }

  void focusOnlyDesktopIsToldOnce_data() {
    QTest::addColumn<bool>("restored");
    QTest::newRow("ticked") << false;
    QTest::newRow("restored at start") << true;
  }

  void focusOnlyDesktopIsToldOnce() {
    QFETCH(bool, restored);
    QVERIFY(kwotomat::testing::WriteFile(folder_->SettingsFile(),
                                         kwotomat::testing::Options(restored, false, false)));
    auto fake = std::make_unique<FakeClipboard>(/*focus_only=*/true);
    // Taken before the move, after which the local pointer is empty.
    fake_ = fake.get();
    form_ = std::make_unique<TfrmForm1>(std::move(fake));
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    if (!restored) form_->cbClipboard->click();
    QTRY_COMPARE(notices_, QStringList{"focusOnlyNotice"});
    // The option is ticked in both rows by now, so two clicks turn it off and on again. It has to
    // end ticked, or the Copy below would deliver nothing.
    form_->cbClipboard->click();
    form_->cbClipboard->click();
    QTest::qWait(3 * kTickMs);
    QCOMPARE(notices_, QStringList{"focusOnlyNotice"});
    // The watcher still works while the window is active.
    fake_->Copy("2");
    QTRY_COMPARE(Shown(), QString("dwa złote i zero groszy"));
  }

  void otherDesktopsAreNotTold() {
    Start();
    QTest::qWait(3 * kTickMs);
    QCOMPARE(notices_, QStringList());
  }

 private:
  void Start() {
    QVERIFY(kwotomat::testing::WriteFile(folder_->SettingsFile(),
                                         kwotomat::testing::Options(true, false, false)));
    auto fake = std::make_unique<FakeClipboard>();
    fake_ = fake.get();
    form_ = std::make_unique<TfrmForm1>(std::move(fake));
    form_->show();
    // Focus and key tests need the active window, so exposure alone is not enough here.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QVERIFY(fake_->watching);
  }

  [[nodiscard]] QString Shown() const { return form_->mWords->toPlainText(); }

  std::unique_ptr<kwotomat::testing::WorkingFolder> folder_;
  std::unique_ptr<TfrmForm1> form_;
  // Not owned; valid while form_ lives.
  FakeClipboard* fake_ = nullptr;
  QTimer boxes_;
  QStringList notices_;
};

QTEST_MAIN(TickTest)
#include "tick_test.moc"
