// The clipboard watcher through the Wayland data-control transport, on a wlroots compositor
// (a private headless sway, started by with_sway), where a window without the focus hears of
// copies only through data-control. Runs on Qt's wayland platform and on XWayland alike: the
// transport is the same.
//
// The same binary is the test's other programs: a window that takes the focus, and a
// data-control client that owns the clipboard the way a password manager does.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QWidget>
#include <QtTest>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "qt/UForm.h"
#include "qt/clipboard/data_control_protocol.h"
#include "qt/clipboard/desktop.h"
#include "qt/qt_timer.h"
#include "tests/ui/fixture.h"
#include "window/clipboard_watcher.h"

using kwotomat::TfrmForm1;

namespace {

namespace dc = kwotomat::data_control;

const QString kPrompt = kwotomat::testing::Prompt();
const QString k1500 = QStringLiteral("jeden tysiąc pięćset złotych i zero groszy");
constexpr int kTickMs = TfrmForm1::kWatchIntervalMs;

// A watcher on the desktop's own transport, as the window makes it.
kwotomat::ClipboardWatcher DesktopWatcher() {
  return kwotomat::ClipboardWatcher(kwotomat::MakeDesktopTransport(), kwotomat::QtTimers(),
                                    kwotomat::kAmountMaxChars);
}

// Child mode: a plain window, which the compositor focuses when it appears.
int ShowWindow(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("other"));
  window.resize(200, 100);
  window.show();
  return QApplication::exec();
}

// Child mode: owns the clipboard through data-control with `text` as UTF-8 plain text
// until another program copies. "secret" adds the password managers' hint; "mute" takes
// every request for the text and never answers it; "on-line" prints "armed" and copies
// only when a line comes on standard input; "burst" copies "0" nineteen times first, all
// twenty copies within about 50 ms. Prints "ready" once the copy is made.
struct CopyState {
  std::string text;
  bool secret = false;
  bool mute = false;
  bool cancelled = false;
  wl_proxy* current = nullptr;
  std::vector<int> held;
  std::vector<wl_proxy*> offers;
  const dc::Protocol* protocol = nullptr;
  uint32_t manager_name = 0;
  uint32_t seat_name = 0;
};

void CopyGlobal(void* data, wl_registry* /*registry*/, uint32_t name, const char* interface,
                uint32_t /*version*/) {
  auto* state = static_cast<CopyState*>(data);
  if (std::strcmp(interface, "wl_seat") == 0 && state->seat_name == 0) state->seat_name = name;
  for (const dc::Protocol* protocol : {&dc::kWlr, &dc::kExt}) {
    if (std::strcmp(interface, protocol->manager->name) == 0) {
      state->protocol = protocol;
      state->manager_name = name;
    }
  }
}

void CopyGlobalRemove(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {}

void CopySend(void* data, wl_proxy* source, const char* mime_type, int32_t fd) {
  auto* state = static_cast<CopyState*>(data);
  std::string bytes = source == state->current ? state->text : "0";
  if (mime_type == kwotomat::kPasswordHintFormat) {
    bytes = "secret";
  } else if (state->mute) {
    state->held.push_back(fd);
    return;
  }
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
}

void CopyCancelled(void* data, wl_proxy* source) {
  auto* state = static_cast<CopyState*>(data);
  if (source == state->current) {
    state->cancelled = true;
  } else {
    dc::Destroy(source, dc::kSourceDestroy);
  }
}

// The copy needs the device only to set the selection; what it tells is not wanted.
void CopyDataOffer(void* data, wl_proxy* /*device*/, wl_proxy* offer) {
  static_cast<CopyState*>(data)->offers.push_back(offer);
}
void CopyIgnoreOffer(void* /*data*/, wl_proxy* /*device*/, wl_proxy* /*offer*/) {}
void CopyIgnoreFinished(void* /*data*/, wl_proxy* /*device*/) {}

int ServeCopy(const char* text, const char* mode) {
  CopyState state;
  state.text = text;
  state.secret = std::strcmp(mode, "secret") == 0;
  state.mute = std::strcmp(mode, "mute") == 0;
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return 2;
  wl_registry* registry = wl_display_get_registry(display);
  static constexpr wl_registry_listener kRegistry = {CopyGlobal, CopyGlobalRemove};
  wl_registry_add_listener(registry, &kRegistry, &state);
  wl_display_roundtrip(display);
  if (state.protocol == nullptr || state.seat_name == 0) return 3;
  auto* seat =
      static_cast<wl_proxy*>(wl_registry_bind(registry, state.seat_name, &wl_seat_interface, 1));
  auto* manager = static_cast<wl_proxy*>(
      wl_registry_bind(registry, state.manager_name, state.protocol->manager, 1));
  wl_proxy* device = wl_proxy_marshal_flags(manager, dc::kManagerGetDataDevice,
                                            state.protocol->device, 1, 0, nullptr, seat);
  static constexpr dc::DeviceListener kDevice = {CopyDataOffer, CopyIgnoreOffer, CopyIgnoreFinished,
                                                 CopyIgnoreOffer};
  dc::AddListener(device, &kDevice, &state);
  const auto make_source = [&] {
    wl_proxy* made = wl_proxy_marshal_flags(manager, dc::kManagerCreateDataSource,
                                            state.protocol->source, 1, 0, nullptr);
    static constexpr dc::SourceListener kSource = {CopySend, CopyCancelled};
    dc::AddListener(made, &kSource, &state);
    for (const char* format : {"text/plain;charset=utf-8", "text/plain"}) {
      wl_proxy_marshal_flags(made, dc::kSourceOffer, nullptr, 1, 0, format);
    }
    return made;
  };
  if (std::strcmp(mode, "burst") == 0) {
    for (int i = 0; i < 19; ++i) {
      wl_proxy_marshal_flags(device, dc::kDeviceSetSelection, nullptr, 1, 0, make_source());
      wl_display_flush(display);
      usleep(2500);
    }
  }
  wl_proxy* source = make_source();
  state.current = source;
  if (state.secret) {
    wl_proxy_marshal_flags(source, dc::kSourceOffer, nullptr, 1, 0,
                           std::string(kwotomat::kPasswordHintFormat).c_str());
  }
  if (std::strcmp(mode, "on-line") == 0) {
    wl_display_roundtrip(display);
    std::puts("armed");
    std::fflush(stdout);
    std::getchar();
  }
  wl_proxy_marshal_flags(device, dc::kDeviceSetSelection, nullptr, 1, 0, source);
  wl_display_roundtrip(display);
  std::puts("ready");
  std::fflush(stdout);
  while (!state.cancelled && wl_display_dispatch(display) >= 0) {
  }
  for (int fd : state.held) close(fd);
  for (wl_proxy* offer : state.offers) dc::Destroy(offer, dc::kOfferDestroy);
  dc::Destroy(source, dc::kSourceDestroy);
  dc::Destroy(device, dc::kDeviceDestroy);
  dc::Destroy(manager, dc::kManagerDestroy);
  wl_proxy_destroy(seat);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return 0;
}

// The pid of the client whose view sway has focused, or 0.
qint64 FocusedPid(const QJsonObject& node) {
  if (node.value("focused").toBool()) return node.value("pid").toInteger();
  for (const char* children : {"nodes", "floating_nodes"}) {
    for (const auto& child : node.value(children).toArray()) {
      if (const qint64 pid = FocusedPid(child.toObject()); pid != 0) return pid;
    }
  }
  return 0;
}

// XWayland as sway starts it lets in only the user it runs as: sway's own, nobody, when
// the test runs as root. A client of that user lets ours in too. False if that failed.
bool LetUsIntoXWayland() {
  const QByteArray display = qgetenv("DISPLAY");
  struct stat server {};
  const QByteArray socket = "/tmp/.X11-unix/X" + display.mid(display.indexOf(':') + 1);
  if (stat(socket.constData(), &server) != 0) return false;
  if (server.st_uid == geteuid()) return true;
  const passwd* us = getpwuid(geteuid());
  if (us == nullptr) return false;
  const std::string host = std::string("localuser") + '\0' + us->pw_name;
  const std::vector<uint8_t> address(host.begin(), host.end());
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(server.st_gid) != 0 || setuid(server.st_uid) != 0) {
      _exit(1);
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) _exit(2);
    const xcb_void_cookie_t cookie =
        xcb_change_hosts_checked(connection, XCB_HOST_MODE_INSERT, XCB_FAMILY_SERVER_INTERPRETED,
                                 static_cast<uint16_t>(address.size()), address.data());
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    _exit(error == nullptr ? 0 : 3);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

std::set<int> OpenDescriptors() {
  std::set<int> open;
  for (const QString& name : QDir("/proc/self/fd").entryList(QDir::Files | QDir::System)) {
    open.insert(name.toInt());
  }
  return open;
}

// True for a socket connected to the compositor.
bool ConnectedToCompositor(int fd) {
  sockaddr_un peer{};
  socklen_t size = sizeof peer;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0) return false;
  return peer.sun_family == AF_UNIX && qgetenv("WAYLAND_DISPLAY") == peer.sun_path;
}

// Standard error goes to a file for the lifetime of this object.
class StderrCapture {
 public:
  StderrCapture() {
    if (!file_.open()) return;
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    dup2(file_.handle(), STDERR_FILENO);
  }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;
  ~StderrCapture() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }

  // The lines of ours written so far.
  [[nodiscard]] QStringList OurLines() const {
    std::fflush(stderr);
    QFile file(file_.fileName());
    if (!file.open(QIODevice::ReadOnly)) return {"<capture unreadable>"};
    return QString::fromUtf8(file.readAll()).split('\n').filter(QRegularExpression("^kwotomat"));
  }

 private:
  QTemporaryFile file_;
  int saved_ = -1;
};

}  // namespace

class SwayTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    folder_ = std::make_unique<kwotomat::testing::WorkingFolder>();
    QVERIFY(folder_->entered());
  }

  void cleanup() {
    form_.reset();
    for (auto& child : children_) {
      child->kill();
      child->waitForFinished(5000);
    }
    children_.clear();
    Swaymsg({"workspace", "1"});
    folder_.reset();
  }

  void copyIsConvertedWhileAnotherWindowHasTheFocus() {
    Start();
    QCOMPARE(QString::fromStdString(form_->Watcher().transport().Name()), QString("wayland"));
    QVERIFY(Swaymsg({"workspace", "2"}));
    QProcess* other = StartChild({"--window"});
    QTRY_COMPARE_WITH_TIMEOUT(FocusedPidNow(), other->processId(), 5000);

    const int fetches = form_->Watcher().reads();
    StartChild({}, "wl-copy", {"--foreground", "1500"});
    QTRY_VERIFY_WITH_TIMEOUT(results_.contains(k1500), 5000);
    QTRY_COMPARE(Paste(), QString(k1500 + "\r\n"));
    // Our own words are not read back.
    QTest::qWait(10 * kTickMs);
    QCOMPARE(form_->Watcher().reads() - fetches, 1);
    QCOMPARE(results_.count(k1500), 1);
    QCOMPARE(Paste(), QString(k1500 + "\r\n"));
    QCOMPARE(FocusedPidNow(), other->processId());
  }

  void copiesOfOtherPrograms_data() {
    QTest::addColumn<QStringList>("copy");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("words");
    QTest::newRow("several lines")
        << QStringList{"wl-copy", "--foreground", "100\n200"} << "100\n200"
        << "sto złotych i zero groszy";
    QTest::newRow("no text") << QStringList{"wl-copy", "--foreground", "--type", "image/png",
                                            "1500"}
                             << "1500"
                             << "";
    QTest::newRow("marked secret") << QStringList{"--copy", "1234", "secret"} << "1234"
                                   << "";
    QTest::newRow("the same, unmarked")
        << QStringList{"--copy", "1234", "plain"} << "1234"
        << "jeden tysiąc dwieście trzydzieści cztery złote i zero groszy";
  }

  void copiesOfOtherPrograms() {
    QFETCH(QStringList, copy);
    QFETCH(QString, pasted);
    QFETCH(QString, words);
    Start();
    QStringList typed;
    connect(form_->eWords, &QLineEdit::textChanged, [&typed](const QString& t) { typed << t; });
    const int fetches = form_->Watcher().reads();
    Copy(copy);
    QTRY_COMPARE_WITH_TIMEOUT(form_->Watcher().reads() - fetches, 1, 5000);
    if (words.isEmpty()) {
      QTest::qWait(5 * kTickMs);
      QVERIFY2(!typed.contains(pasted), qPrintable(typed.join('|')));
      QCOMPARE(Paste(), pasted);
    } else {
      QTRY_VERIFY_WITH_TIMEOUT(results_.contains(words), 5000);
      QTRY_COMPARE(Paste(), QString(words + "\r\n"));
      QTest::qWait(5 * kTickMs);
    }
    QCOMPARE(form_->Watcher().reads() - fetches, 1);
  }

  void largeTextIsReadOnceForItsFirstLine() {
    Start();
    QFile file(folder_->FilePath("large.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray line = "żadnej kwoty w tym wierszu, same słowa i jeszcze więcej słów\n";
    for (qint64 written = 0; written < 10 * 1024 * 1024; written += line.size()) file.write(line);
    file.close();
    const int fetches = form_->Watcher().reads();
    QProcess* copy = StartChild({}, "wl-copy", {"--foreground"}, file.fileName());
    QTRY_COMPARE_WITH_TIMEOUT(form_->eWords->text(), QString("żadnej kwoty w tym wie"), 20000);
    QTest::qWait(5 * kTickMs);
    QCOMPARE(form_->Watcher().reads() - fetches, 1);
    // Reading only the beginning did not cut the owner off.
    QCOMPARE(copy->state(), QProcess::Running);
  }

  void ownerThatNeverSendsIsAbandoned() {
    Start();
    const QString field = form_->eWords->text();
    Copy({"--copy", "1500", "mute"});
    QTRY_VERIFY(form_->Watcher().Pending());
    QTRY_COMPARE_WITH_TIMEOUT(form_->Watcher().abandoned(), 1, kwotomat::kReadTimeoutMs + 3000);
    QVERIFY(!form_->Watcher().Pending());
    QTest::qWait(3 * kTickMs);
    QCOMPARE(form_->eWords->text(), field);
    QVERIFY(!results_.contains(k1500));

    // The next copy is read as usual.
    Copy({"wl-copy", "--foreground", "2"});
    QTRY_VERIFY_WITH_TIMEOUT(results_.contains("dwa złote i zero groszy"), 5000);
  }

  // A program that copies twenty times within 50 ms: the watcher reads once, the last.
  void burstOfCopiesIsReadOnce() {
    Start();
    QTRY_VERIFY(form_->Watcher().reads() == 1 && !form_->Watcher().Pending());
    const int reads = form_->Watcher().reads();
    Copy({"--copy", "1500", "burst"});
    QTRY_VERIFY_WITH_TIMEOUT(results_.contains(k1500), 5000);
    QTest::qWait(5 * kTickMs);
    QCOMPARE(form_->Watcher().reads() - reads, 1);
    QVERIFY2(!results_.contains("zero złotych i zero groszy"), qPrintable(results_.join('|')));
  }

  void nothingIsReadWhileTheWatcherIsOff() {
    Start();
    form_->cbClipboard->click();
    QVERIFY(!form_->cbClipboard->isChecked());
    const int fetches = form_->Watcher().reads();
    Copy({"wl-copy", "--foreground", "77"});
    QTest::qWait(5 * kTickMs);
    QCOMPARE(form_->Watcher().reads(), fetches);
    QVERIFY(results_.isEmpty() || !results_.last().contains("siedem"));

    // Turned on, it takes what is there, once.
    form_->cbClipboard->click();
    QTRY_VERIFY_WITH_TIMEOUT(results_.contains("siedemdziesiąt siedem złotych i zero groszy"),
                             5000);
    QTest::qWait(5 * kTickMs);
    QCOMPARE(form_->Watcher().reads() - fetches, 1);
  }

  void ownWriteNextToAnotherCopy_data() {
    QTest::addColumn<bool>("ours_first");
    QTest::newRow("ours first") << true;
    QTest::newRow("theirs first") << false;
  }

  // Another program's copy comes just before or just after our write: the copy made last
  // holds the clipboard, and only another program's is read, once. Made just before, it is
  // told to us only after our write, which it no longer holds.
  void ownWriteNextToAnotherCopy() {
    QFETCH(bool, ours_first);
    kwotomat::ClipboardWatcher watcher = DesktopWatcher();
    QCOMPARE(QString::fromStdString(watcher.transport().Name()), QString("wayland"));
    watcher.SetWatching(true);
    QTRY_VERIFY(watcher.reads() == 1 && !watcher.Pending());
    const std::string ours = "sto złotych i zero groszy\r\n";
    for (int round = 0; round < 3; ++round) {
      const QString theirs = QString::number(round);
      QProcess* other = StartChild({"--copy", theirs, "on-line"});
      QTRY_VERIFY_WITH_TIMEOUT(other->canReadLine(), 5000);
      QCOMPARE(other->readLine(), QByteArray("armed\n"));
      const int reads = watcher.reads();
      if (ours_first) watcher.Write(ours);
      other->write("\n");
      QVERIFY(other->waitForBytesWritten(5000));
      if (ours_first) {
        QTRY_VERIFY_WITH_TIMEOUT(other->canReadLine(), 5000);
      } else {
        // Waiting outside the event loop leaves the compositor's news of their copy
        // unread until after our write.
        while (!other->canReadLine()) QVERIFY(other->waitForReadyRead(5000));
        watcher.Write(ours);
      }
      QTest::qWait(3 * kTickMs);
      const QString outcome = QStringLiteral("round %1: %2 read(s), kept \"%3\"")
                                  .arg(round)
                                  .arg(watcher.reads() - reads)
                                  .arg(QString::fromStdString(watcher.PasteText()));
      if (ours_first) {
        QCOMPARE(Paste(), theirs);
        QVERIFY2(watcher.reads() - reads == 1 && !watcher.Pending(), qPrintable(outcome));
        QCOMPARE(QString::fromStdString(watcher.PasteText()), theirs);
      } else {
        QCOMPARE(Paste(), QString::fromStdString(ours));
        // Our words are known without a read, and their copy is not read after them.
        QVERIFY2(watcher.reads() == reads && !watcher.Pending() &&
                     watcher.PasteText() == "sto złotych i zero gro",
                 qPrintable(outcome));
      }
    }
  }

  void lostConnectionIsTold() {
    const std::set<int> before = OpenDescriptors();
    kwotomat::ClipboardWatcher watcher = DesktopWatcher();
    QCOMPARE(QString::fromStdString(watcher.transport().Name()), QString("wayland"));
    watcher.SetWatching(true);
    StderrCapture capture;
    int cut = 0;
    for (int fd : OpenDescriptors()) {
      if (before.count(fd) == 0 && ConnectedToCompositor(fd)) {
        shutdown(fd, SHUT_RDWR);
        ++cut;
      }
    }
    QCOMPARE(cut, 1);
    // Watching ends with one line; every write that cannot go through says so too.
    QTRY_COMPARE(capture.OurLines().size(), 1);
    watcher.Write("dwa złote i zero groszy\r\n");
    const QStringList lines = capture.OurLines();
    QCOMPARE(lines.size(), 2);
    for (const QString& line : lines) QVERIFY2(line.startsWith("kwotomat: "), qPrintable(line));
    QVERIFY2(lines[0] != lines[1], qPrintable(lines.join('\n')));
  }

 private:
  void Start() {
    QVERIFY(kwotomat::testing::WriteFile(folder_->SettingsFile(), "Clipboard=1\r\n"));
    form_ = std::make_unique<TfrmForm1>();
    results_.clear();
    connect(form_->mWords, &QPlainTextEdit::textChanged, form_.get(), [this] {
      const QString text = form_->mWords->toPlainText();
      if (!text.isEmpty()) results_ << text;
    });
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }

  // Another program of this binary, or `program`, running until the test ends.
  QProcess* StartChild(const QStringList& args, const QString& program = QString(),
                       const QStringList& program_args = {}, const QString& input = QString()) {
    auto child = std::make_unique<QProcess>();
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!input.isEmpty()) child->setStandardInputFile(input);
    if (program.isEmpty()) {
      child->start(QCoreApplication::applicationFilePath(), args);
    } else {
      child->start(program, program_args);
    }
    if (!child->waitForStarted()) qWarning("could not start %s", qPrintable(program));
    children_.push_back(std::move(child));
    return children_.back().get();
  }

  // Copies with wl-copy or with this binary's data-control client, and waits until the
  // copy is there.
  void Copy(const QStringList& command) {
    if (command.first() == QLatin1String("wl-copy")) {
      StartChild({}, command.first(), command.mid(1));
      return;
    }
    QProcess* owner = StartChild(command);
    QTRY_VERIFY_WITH_TIMEOUT(owner->canReadLine() || owner->state() != QProcess::Running, 5000);
    QCOMPARE(owner->readLine(), QByteArray("ready\n"));
  }

  // The clipboard's text as another program gets it.
  static QString Paste() {
    return kwotomat::testing::ClipboardAsSeenBy("wl-paste", {"--no-newline"});
  }

  static bool Swaymsg(const QStringList& args) {
    QProcess swaymsg;
    swaymsg.start("swaymsg", args);
    return swaymsg.waitForFinished(5000) && swaymsg.exitCode() == 0;
  }

  static qint64 FocusedPidNow() {
    QProcess swaymsg;
    swaymsg.start("swaymsg", {"-t", "get_tree", "--raw"});
    if (!swaymsg.waitForFinished(5000)) return -1;
    return FocusedPid(QJsonDocument::fromJson(swaymsg.readAllStandardOutput()).object());
  }

  std::unique_ptr<kwotomat::testing::WorkingFolder> folder_;
  std::unique_ptr<TfrmForm1> form_;
  std::vector<std::unique_ptr<QProcess>> children_;
  QStringList results_;
};

int main(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM") == "xcb") {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
      std::puts("SKIP   : the compositor offers no XWayland");
      return 0;
    }
    if (!LetUsIntoXWayland()) {
      std::puts("FAIL!  : XWayland does not let this user in");
      return 1;
    }
  }
  if (argc > 1 && std::strcmp(argv[1], "--window") == 0) return ShowWindow(argc, argv);
  if (argc > 3 && std::strcmp(argv[1], "--copy") == 0) return ServeCopy(argv[2], argv[3]);
  QApplication app(argc, argv);
  SwayTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "data_control_test.moc"
