// The clipboard watcher through the X11 transport, under a real X server, with xclip and a child
// process of this binary as the other programs that own the clipboard.
#include <xcb/xcb.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "qt/UForm.h"
#include "qt/clipboard/x11_transport.h"
#include "qt/timers.h"
#include "tests/qt/fixture.h"
#include "window/clipboard_content.h"
#include "window/clipboard_watcher.h"

using kwotomat::TfrmForm1;

namespace {

const QString kPrompt = kwotomat::testing::Prompt();
const QString k1500 = QStringLiteral("jeden tysiąc pięćset złotych i zero groszy");
constexpr int kTickMs = TfrmForm1::kWatchIntervalMs;

// Child mode: own the clipboard with the given text, marked secret or not, until killed.
int ServeClipboard(int argc, char** argv) {
  QApplication app(argc, argv);
  auto* data = new QMimeData;
  data->setText(QString::fromUtf8(argv[2]));
  if (argc > 3 && std::strcmp(argv[3], "secret") == 0) {
    data->setData("x-kde-passwordManagerHint", "secret");
  }
  QGuiApplication::clipboard()->setMimeData(data);
  return QApplication::exec();
}

// A 10 ms timer on the event loop: the longest wait between two of its beats tells whether
// the window kept answering meanwhile.
class Heartbeat {
 public:
  Heartbeat() {
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
      longest_gap_ = std::max(longest_gap_, clock_.elapsed() - last_);
      last_ = clock_.elapsed();
    });
  }

  void Start() {
    clock_.start();
    timer_.start(10);
  }
  void Stop() { timer_.stop(); }
  [[nodiscard]] qint64 Elapsed() const { return clock_.elapsed(); }
  [[nodiscard]] qint64 LongestGap() const { return longest_gap_; }

 private:
  QElapsedTimer clock_;
  QTimer timer_;
  qint64 last_ = 0;
  qint64 longest_gap_ = 0;
};

// An owner of the clipboard and of the mouse selection that never answers: a connection
// of this process whose events nobody reads.
class HungOwner {
 public:
  HungOwner() : connection_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(connection_) != 0) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const xcb_window_t window = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    owns_ = true;
    for (const xcb_atom_t selection : {Atom("CLIPBOARD"), xcb_atom_t{XCB_ATOM_PRIMARY}}) {
      xcb_set_selection_owner(connection_, window, selection, XCB_CURRENT_TIME);
      xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
          connection_, xcb_get_selection_owner(connection_, selection), nullptr);
      owns_ = owns_ && owner != nullptr && owner->owner == window;
      std::free(owner);
    }
  }
  ~HungOwner() { xcb_disconnect(connection_); }
  HungOwner(const HungOwner&) = delete;
  HungOwner& operator=(const HungOwner&) = delete;

  [[nodiscard]] bool owns() const { return owns_; }

 private:
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
  }

  xcb_connection_t* connection_;
  bool owns_ = false;
};

}  // namespace

class WatchTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    folder_ = std::make_unique<kwotomat::testing::WorkingFolder>();
    QVERIFY(folder_->entered());
  }

  void cleanup() {
    form_.reset();
    if (owner_) {
      owner_->kill();
      owner_->waitForFinished(5000);
      owner_.reset();
    }
    folder_.reset();
  }

  void copiedAmountIsConvertedOnceAndBeepsOnce() {
    Start("Clipboard=1\r\nBeep=1\r\n");
    CopyWithXclip("1500");
    QTRY_VERIFY_WITH_TIMEOUT(results_.contains(k1500), 5000);
    QTRY_COMPARE(ReadWithXclip(), QString(k1500 + "\r\n"));
    // The next ticks paste the words back, which read as no amount.
    QTRY_COMPARE(form_->mWords->toPlainText(), kPrompt);
    // Our own write is known without reading it back.
    const int fetches = form_->Watcher().reads();
    QTest::qWait(10 * kTickMs);
    QCOMPARE(form_->Watcher().reads(), fetches);
    QCOMPARE(ReadWithXclip(), QString(k1500 + "\r\n"));
    QCOMPARE(beeps_, 1);
    QCOMPARE(results_.count(k1500), 1);

    CopyWithXclip("2");
    QTRY_VERIFY_WITH_TIMEOUT(results_.contains("dwa złote i zero groszy"), 5000);
    QTest::qWait(5 * kTickMs);
    QCOMPARE(beeps_, 2);
  }

  // A copy's currency mark chooses the currency of the words; a currency we cannot spell
  // gives none, and the result box says why.
  void copiedCurrencyMarks_data() {
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("written");
    QTest::newRow("euro by code, grouped")
        << QStringLiteral("1 234,56 EUR") << QStringLiteral("1 234,56 EUR")
        << QStringLiteral(
               "jeden tysiąc dwieście trzydzieści cztery euro i pięćdziesiąt sześć centów")
        << true;
    QTest::newRow("dollar sign before") << QStringLiteral("$5") << QStringLiteral("5 USD")
                                        << QStringLiteral("pięć dolarów i zero centów") << true;
    QTest::newRow("złoty abbreviation after")
        << QStringLiteral("12 zł") << QStringLiteral("12 PLN")
        << QStringLiteral("dwanaście złotych i zero groszy") << true;
    QTest::newRow("unknown currency") << QStringLiteral("100 JPY") << QStringLiteral("100 JPY")
                                      << QStringLiteral("nieznana waluta „JPY”") << false;
  }

  void copiedCurrencyMarks() {
    QFETCH(QString, copied);
    QFETCH(QString, field);
    QFETCH(QString, result);
    QFETCH(bool, written);
    Start("Clipboard=1\r\nBeep=1\r\n");
    CopyWithXclip(copied);
    QTRY_VERIFY_WITH_TIMEOUT(results_.contains(result), 5000);
    QCOMPARE(results_.first(), result);
    // The field showed the amount with the code taken, before the words came back into it.
    QVERIFY2(fields_.contains(field), qPrintable(fields_.join('|')));
    if (written) {
      QTRY_COMPARE(ReadWithXclip(), QString(result + "\r\n"));
      QCOMPARE(beeps_, 1);
      return;
    }
    // Later ticks take the same copy again, to the same answer, and write nothing.
    QTest::qWait(5 * kTickMs);
    QCOMPARE(form_->mWords->toPlainText(), result);
    QCOMPARE(form_->eWords->text(), field);
    QCOMPARE(ReadWithXclip(), copied);
    QCOMPARE(beeps_, 0);
  }

  void imageIsLeftAlone() {
    Start("Clipboard=1\r\nBeep=1\r\n");
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString png = folder_->FilePath("red.png");
    QVERIFY(image.save(png));
    RunXclip({"-t", "image/png", "-i", png});
    QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::clipboard()->mimeData()->hasImage(), 5000);
    QTRY_COMPARE(form_->mWords->toPlainText(), kPrompt);
    QTest::qWait(5 * kTickMs);
    QCOMPARE(form_->mWords->toPlainText(), kPrompt);
    QCOMPARE(form_->eWords->text(), QString());
    QVERIFY(!QGuiApplication::clipboard()->ownsClipboard());
    QVERIFY(QGuiApplication::clipboard()->mimeData()->hasImage());
    QCOMPARE(beeps_, 0);
  }

  void secretIsNotConverted_data() {
    QTest::addColumn<bool>("secret");
    QTest::newRow("marked secret") << true;
    QTest::newRow("plain") << false;
  }

  void secretIsNotConverted() {
    QFETCH(bool, secret);
    Start("Clipboard=1\r\n");
    QStringList typed;
    connect(form_->eWords, &QLineEdit::textChanged, [&typed](const QString& t) { typed << t; });
    owner_ = std::make_unique<QProcess>();
    QStringList args = {"--serve-clipboard", "1234"};
    if (secret) args << "secret";
    owner_->start(QCoreApplication::applicationFilePath(), args);
    QVERIFY(owner_->waitForStarted());
    const QString words =
        QStringLiteral("jeden tysiąc dwieście trzydzieści cztery złote i zero groszy");
    if (secret) {
      QTRY_VERIFY_WITH_TIMEOUT(
          QGuiApplication::clipboard()->mimeData()->data("x-kde-passwordManagerHint") == "secret",
          5000);
      QTest::qWait(6 * kTickMs);
      QVERIFY(!results_.contains(words));
      QVERIFY(!typed.contains("1234"));
      QVERIFY(!QGuiApplication::clipboard()->ownsClipboard());
    } else {
      QTRY_VERIFY_WITH_TIMEOUT(results_.contains(words), 5000);
    }
  }

  void untickingStopsTheWatcher() {
    Start("Clipboard=1\r\n");
    CopyWithXclip("1500");
    QTRY_VERIFY_WITH_TIMEOUT(results_.contains(k1500), 5000);
    form_->cbClipboard->click();
    QVERIFY(!form_->TimerConvert->isActive());
    const QString field = form_->eWords->text();
    const qsizetype count = results_.size();
    CopyWithXclip("77");
    QTest::qWait(5 * kTickMs);
    QCOMPARE(form_->eWords->text(), field);
    QCOMPARE(results_.size(), count);
    QCOMPARE(ReadWithXclip(), QString("77"));
  }

  void largeTextIsFetchedOnce() {
    Start("Clipboard=1\r\n");
    const QString file = folder_->FilePath("large.txt");
    {
      QFile out(file);
      QVERIFY(out.open(QIODevice::WriteOnly));
      const QByteArray line = "no amount in this line at all, only words and more words\n";
      for (qint64 written = 0; written < 10 * 1024 * 1024; written += line.size()) {
        out.write(line);
      }
    }
    QTRY_COMPARE(form_->mWords->toPlainText(), kPrompt);
    const int fetches_before = form_->Watcher().reads();
    RunXclip({"-i", file});

    // A heartbeat shows whether the window keeps answering while the watcher ticks.
    Heartbeat heartbeat;
    heartbeat.Start();
    QTRY_COMPARE_WITH_TIMEOUT(form_->eWords->text(), QString("no amount in this line"), 20000);
    QTRY_COMPARE(form_->mWords->toPlainText(), kPrompt);
    QTest::qWait(20 * kTickMs);
    heartbeat.Stop();

    QCOMPARE(form_->Watcher().reads() - fetches_before, 1);
    QCOMPARE(form_->eWords->text(), QString("no amount in this line"));
    QVERIFY2(heartbeat.LongestGap() < 2000, qPrintable(QString::number(heartbeat.LongestGap())));
  }

  void runsThroughTheX11Backend() {
    Start("Clipboard=1\r\n");
    QCOMPARE(QString::fromStdString(form_->Watcher().transport().Name()), QString("x11"));
  }

  void unreachableDisplayGivesNoBackend() {
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":65000");
    const bool made = kwotomat::MakeX11Transport() != nullptr;
    qputenv("DISPLAY", display);
    QVERIFY(!made);
  }

  // Owners that answer in every way ICCCM allows; the row's owner text is what a paste
  // would give, or nothing where it is no text or marked secret.
  void ownersOfEveryKind_data() {
    QTest::addColumn<QStringList>("owner");
    QTest::addColumn<QString>("pasted");
    const QString polish = QStringLiteral("zażółć");
    QTest::newRow("TARGETS refused")
        << QStringList{"--no-targets", polish, "UTF8_STRING"} << polish;
    QTest::newRow("UTF-8 under its MIME name")
        << QStringList{polish, "text/plain;charset=utf-8"} << polish;
    QTest::newRow("STRING alone, in Latin-1")
        << QStringList{QStringLiteral("façade"), "STRING"} << QStringLiteral("façade");
    QTest::newRow("UTF8_STRING before STRING")
        << QStringList{polish, "STRING", "UTF8_STRING"} << polish;
    QTest::newRow("password manager hint, not secret")
        << QStringList{polish, "UTF8_STRING", "x-kde-passwordManagerHint:accepted"} << polish;
    QTest::newRow("password manager hint, secret")
        << QStringList{"1234", "UTF8_STRING", "x-kde-passwordManagerHint:secret"} << QString();
    QTest::newRow("excluded from monitoring")
        << QStringList{"1234", "UTF8_STRING", "ExcludeClipboardContentFromMonitorProcessing:"}
        << QString();
    QTest::newRow("no text") << QStringList{"1234", "image/png"} << QString();
  }

  void ownersOfEveryKind() {
    QFETCH(QStringList, owner);
    QFETCH(QString, pasted);
    Start("Clipboard=1\r\n");
    // What the clipboard held before may belong to a program still busy sending a large
    // text to a window of an earlier test, now gone: the start's read of it is given up.
    QTRY_VERIFY_WITH_TIMEOUT(!form_->Watcher().Pending(), kwotomat::kReadTimeoutMs + 2000);
    const int fetches = form_->Watcher().reads();
    StartOwner(QStringList{"serve"} + owner);
    QTRY_VERIFY_WITH_TIMEOUT(form_->Watcher().reads() > fetches && !form_->Watcher().Pending(),
                             5000);
    QCOMPARE(QString::fromStdString(form_->Watcher().PasteText()), pasted);
    QTest::qWait(5 * kTickMs);
    QCOMPARE(form_->Watcher().reads() - fetches, 1);
    QVERIFY2(!results_.contains(
                 QStringLiteral("jeden tysiąc dwieście trzydzieści cztery złote i zero groszy")),
             qPrintable(results_.join('|')));
  }

  void ownWordsAnswerQtsOwnPaste() {
    Start("Clipboard=1\r\n");
    CopyWithXclip("1500");
    QTRY_VERIFY_WITH_TIMEOUT(results_.contains(k1500), 5000);
    QTRY_COMPARE(ReadWithXclip(), QString(k1500 + "\r\n"));
    // Qt's own clipboard waits for the owner on this very thread, which our connection
    // answers from its own.
    QElapsedTimer clock;
    clock.start();
    const QString pasted = QGuiApplication::clipboard()->text();
    const qint64 waited = clock.elapsed();
    QCOMPARE(pasted, QString(k1500 + "\r\n"));
    QVERIFY2(waited < 1000, qPrintable(QString::number(waited)));
  }

  // Every paste asks the owner off the window's thread: one that never answers costs the
  // window nothing and the paste inserts nothing; a sound owner's text comes in.
  void pastesNeverWaitForAHungOwner_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::newRow("not watching") << QByteArray("Clipboard=0\r\n");
    QTest::newRow("watching") << QByteArray("Clipboard=1\r\n");
  }

  void pastesNeverWaitForAHungOwner() {
    QFETCH(QByteArray, settings);
    Start(settings);
    QTRY_VERIFY_WITH_TIMEOUT(!form_->Watcher().Pending(), kwotomat::kReadTimeoutMs + 2000);
    auto hung = std::make_unique<HungOwner>();
    QVERIFY(hung->owns());
    QTest::qWait(3 * kTickMs);
    form_->eWords->setFocus();
    form_->eWords->setText("12");

    qint64 longest = 0;
    qint64 menu_opened = -1;
    const auto timed = [&longest](const std::function<void()>& gesture) {
      QElapsedTimer clock;
      clock.start();
      gesture();
      longest = std::max(longest, clock.elapsed());
    };
    timed([this] { QTest::keyClick(form_->eWords, Qt::Key_V, Qt::ControlModifier); });
    timed([this] { QTest::keyClick(form_->eWords, Qt::Key_Insert, Qt::ShiftModifier); });
    timed([this] { QTest::mouseClick(form_->eWords, Qt::MiddleButton); });
    timed([this, &menu_opened] {
      QElapsedTimer clock;
      clock.start();
      // Runs once the menu is up, from its own loop: picks its paste.
      QTimer::singleShot(0, form_.get(), [&clock, &menu_opened] {
        menu_opened = clock.elapsed();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        const QString paste = QCoreApplication::translate("QLineEdit", "&Paste");
        for (QAction* action : menu->actions()) {
          if (action->text().startsWith(paste)) {
            QVERIFY(action->isEnabled());
            action->trigger();
          }
        }
        menu->close();
      });
      QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                              form_->eWords->mapToGlobal(QPoint(5, 5)));
      QApplication::sendEvent(form_->eWords, &event);
    });
    QTest::qWait(kwotomat::kPasteWaitMs + 200);
    qInfo("longest paste with an owner that never answers: %lld ms; the menu opened in %lld ms",
          longest, menu_opened);
    QVERIFY2(menu_opened >= 0, "the context menu did not open");
    QVERIFY2(longest < kwotomat::kPasteWaitMs, qPrintable(QString::number(longest)));
    QCOMPARE(form_->eWords->text(), QString("12"));

    hung.reset();
    CopyWithXclip("34\n56");
    QTRY_VERIFY_WITH_TIMEOUT(!form_->Watcher().Pending(), 5000);
    form_->eWords->setText("12");
    QTest::keyClick(form_->eWords, Qt::Key_V, Qt::ControlModifier);
    QTRY_COMPARE(form_->eWords->text(), QString("1234"));
  }

  // What other programs get of our words in each form they may ask for; STRING is not
  // offered, since Latin-1 has no "ł".
  void ownWordsInEveryForm_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("expected");
    const QString words = k1500 + "\r\n";
    QTest::newRow("TARGETS")
        << "TARGETS"
        << "TARGETS\nTIMESTAMP\ntext/plain;charset=utf-8\nUTF8_STRING\ntext/plain\nTEXT\n";
    QTest::newRow("UTF8_STRING") << "UTF8_STRING" << words;
    QTest::newRow("MIME") << "text/plain;charset=utf-8" << words;
    QTest::newRow("plain MIME") << "text/plain" << words;
    QTest::newRow("TEXT") << "TEXT" << words;
    QTest::newRow("STRING") << "STRING"
                            << "<refused>";
    QTest::newRow("image") << "image/png"
                           << "<refused>";
  }

  void ownWordsInEveryForm() {
    QFETCH(QString, target);
    QFETCH(QString, expected);
    Start("Clipboard=1\r\n");
    CopyWithXclip("1500");
    QTRY_VERIFY_WITH_TIMEOUT(results_.contains(k1500), 5000);
    QTRY_COMPARE(ReadWithXclip(), QString(k1500 + "\r\n"));
    QCOMPARE(ReadWithXclip(target), expected);
  }

  // Our words are offered in the formats, and with the bytes, that the content rules give:
  // STRING, in Latin-1, only for words that Latin-1 can carry.
  void ownWordsAreOfferedAsTheContentRulesSay_data() {
    QTest::addColumn<QString>("words");
    QTest::newRow("Polish letters") << QStringLiteral("dwanaście złotych i zero groszy\r\n");
    QTest::newRow("ó alone") << QStringLiteral("sto euro i zero centów\r\n");
  }

  void ownWordsAreOfferedAsTheContentRulesSay() {
    QFETCH(QString, words);
    const std::string text = words.toStdString();
    kwotomat::ClipboardWatcher watcher(kwotomat::MakeX11Transport(), kwotomat::QtTimers(),
                                       kwotomat::kAmountMaxChars);
    watcher.Write(text);
    QByteArray targets = "TARGETS\nTIMESTAMP\n";
    for (const std::string_view format : kwotomat::OfferedFormats(text)) {
      targets.append(format.data(), static_cast<qsizetype>(format.size())).append('\n');
    }
    QTRY_COMPARE(RawWithXclip("TARGETS"), targets);
    for (const std::string_view format : kwotomat::kTextFormats) {
      const QString target =
          QString::fromUtf8(format.data(), static_cast<qsizetype>(format.size()));
      const std::optional<std::string> bytes = kwotomat::OfferedBytes(text, format);
      QCOMPARE(RawWithXclip(target),
               bytes ? QByteArray::fromStdString(*bytes) : QByteArray("<refused>"));
    }
  }

  void lateOwnerIsGivenUpOnce() {
    Start("Clipboard=1\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(!form_->Watcher().Pending(), kwotomat::kReadTimeoutMs + 2000);
    kwotomat::ClipboardWatcher& watcher = form_->Watcher();
    const int revision = watcher.revision();
    const int reads = watcher.reads();
    Heartbeat heartbeat;

    // Its answer comes a second and a half after the read was given up.
    StartOwner({"serve", "--delay-ms", QString::number(kwotomat::kReadTimeoutMs + 1500), "1234",
                "UTF8_STRING"});
    heartbeat.Start();
    QTRY_VERIFY(form_->Watcher().Pending());
    QTRY_COMPARE_WITH_TIMEOUT(watcher.abandoned(), 1, kwotomat::kReadTimeoutMs + 2000);
    const qint64 given_up_after = heartbeat.Elapsed();
    QVERIFY(!form_->Watcher().Pending());
    QTest::qWait(3000);
    heartbeat.Stop();
    // The late answer is not taken.
    QCOMPARE(watcher.revision(), revision);
    QCOMPARE(watcher.reads() - reads, 1);
    QCOMPARE(watcher.abandoned(), 1);
    QVERIFY2(given_up_after >= kwotomat::kReadTimeoutMs - 500 &&
                 given_up_after < kwotomat::kReadTimeoutMs + 1000,
             qPrintable(QString::number(given_up_after)));
    QVERIFY2(heartbeat.LongestGap() < 500, qPrintable(QString::number(heartbeat.LongestGap())));
    QVERIFY(!results_.contains(
        QStringLiteral("jeden tysiąc dwieście trzydzieści cztery złote i zero groszy")));

    CopyWithXclip("77");
    QTRY_VERIFY_WITH_TIMEOUT(
        results_.contains(QStringLiteral("siedemdziesiąt siedem złotych i zero groszy")), 5000);
  }

 private:
  void Start(const QByteArray& settings) {
    QVERIFY(kwotomat::testing::WriteFile(folder_->SettingsFile(), settings));
    form_ = std::make_unique<TfrmForm1>();
    beeps_ = 0;
    results_.clear();
    fields_.clear();
    form_->SetBeep([this] { ++beeps_; });
    connect(form_->eWords, &QLineEdit::textChanged, form_.get(),
            [this](const QString& text) { fields_ << text; });
    // Every line shown in the result box, in order.
    connect(form_->mWords, &QPlainTextEdit::textChanged, form_.get(), [this] {
      const QString text = form_->mWords->toPlainText();
      if (!text.isEmpty()) results_ << text;
    });
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }

  // Starts our X client helper as another program and waits until it owns the clipboard.
  void StartOwner(const QStringList& args) {
    owner_ = std::make_unique<QProcess>();
    owner_->start(QCoreApplication::applicationDirPath() + "/x_clipboard_tool", args);
    QVERIFY2(owner_->waitForStarted(), "x_clipboard_tool is missing");
    QTRY_VERIFY_WITH_TIMEOUT(owner_->canReadLine(), 5000);
    QCOMPARE(owner_->readLine(), QByteArray("ready\n"));
  }

  void RunXclip(const QStringList& args) {
    QProcess xclip;
    xclip.start("xclip", QStringList{"-selection", "clipboard"} + args);
    QVERIFY2(xclip.waitForStarted(), "xclip is missing");
    // xclip leaves a child behind to serve the text; the event loop must run meanwhile,
    // since it may first have to take the clipboard from this very process.
    QTRY_VERIFY_WITH_TIMEOUT(xclip.state() == QProcess::NotRunning, 10000);
    QCOMPARE(xclip.exitCode(), 0);
  }

  void CopyWithXclip(const QString& text) {
    const QString file = folder_->FilePath("copy.txt");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(text.toUtf8());
    out.close();
    RunXclip({"-i", file});
  }

  // The clipboard's content in the target given, or "<refused>".
  static QString ReadWithXclip(const QString& target = QString()) {
    QStringList args = {"-selection", "clipboard", "-o"};
    if (!target.isEmpty()) args << "-t" << target;
    return kwotomat::testing::ClipboardAsSeenBy("xclip", args);
  }

  // The same, as the bytes xclip gets.
  static QByteArray RawWithXclip(const QString& target) {
    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard", "-o", "-t", target});
    if (!xclip.waitForStarted()) return "<xclip missing>";
    QElapsedTimer clock;
    clock.start();
    while (xclip.state() != QProcess::NotRunning && clock.elapsed() < 10000) QTest::qWait(10);
    if (xclip.exitCode() != 0) return "<refused>";
    return xclip.readAllStandardOutput();
  }

  std::unique_ptr<kwotomat::testing::WorkingFolder> folder_;
  std::unique_ptr<TfrmForm1> form_;
  std::unique_ptr<QProcess> owner_;
  QStringList results_;
  // Every text the amount field held, in order.
  QStringList fields_;
  int beeps_ = 0;
};

int main(int argc, char** argv) {
  if (argc > 2 && std::strcmp(argv[1], "--serve-clipboard") == 0) {
    return ServeClipboard(argc, argv);
  }
  QApplication app(argc, argv);
  WatchTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "x11_watch_test.moc"
