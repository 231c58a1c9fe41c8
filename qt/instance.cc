#include "qt/instance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QSysInfo>
#include <QThread>
#include <QtGlobal>
#include <algorithm>
#include <climits>

#include "kwotomat/version.h"

namespace kwotomat {

namespace {

constexpr char kShowRequest[] = "show\n";
constexpr char kShownAnswer[] = "shown\n";
// A request is one short line; a peer that sends more is not one of ours.
constexpr qint64 kMaxRequestBytes = 64;
constexpr int kRetryMs = 50;
// Our own second start asks and is answered at once; a connection still open after this
// is a stray or a hostile peer, and would otherwise hold a descriptor for good.
constexpr int kServeMs = 1000;
// Our starts come one at a time; past this many open connections the others are closed
// on accept, so that idle peers cannot use up the descriptors.
constexpr int kMaxServed = 4;
// How often the running program looks whether its socket file is still the one it made:
// one lstat, cheap enough to do while idle.
constexpr int kWatchMs = 3000;

int Remaining(const QDeadlineTimer& deadline) {
  return static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 0, INT_MAX));
}

QString ApplicationId() {
  return QString::fromUtf8(kApplicationId.data(), static_cast<qsizetype>(kApplicationId.size()));
}

// A folder of our own, made 0700 when missing; the verdict is that of lstat afterwards, so
// that a folder someone else put there first is refused, not used.
FolderFit MakePrivateFolder(const QString& path, uid_t euid, FolderFacts* facts) {
  const QByteArray native = QFile::encodeName(path);
  if (::mkdir(native.constData(), 0700) == 0) {
    // The umask may have taken bits away; no one else can have touched our new folder.
    ::chmod(native.constData(), 0700);
  }
  *facts = LookAtFolder(path);
  return JudgeFolder(*facts, euid);
}

}  // namespace

FolderFit JudgeFolder(const FolderFacts& facts, uid_t euid) {
  if (!facts.exists) return FolderFit::kMissing;
  if (facts.is_symlink) return FolderFit::kSymlink;
  if (!facts.is_folder) return FolderFit::kNotFolder;
  if (facts.owner != euid) return FolderFit::kNotOurs;
  if ((facts.mode & 0777) != 0700) return FolderFit::kWrongMode;
  return FolderFit::kFit;
}

QString FolderFitText(FolderFit fit, const FolderFacts& facts) {
  switch (fit) {
    case FolderFit::kFit:
      return QStringLiteral("nadaje się");
    case FolderFit::kMissing:
      return QStringLiteral("nie istnieje");
    case FolderFit::kSymlink:
      return QStringLiteral("jest dowiązaniem symbolicznym");
    case FolderFit::kNotFolder:
      return QStringLiteral("nie jest katalogiem");
    case FolderFit::kNotOurs:
      return QStringLiteral("należy do innego użytkownika (UID %1)").arg(facts.owner);
    case FolderFit::kWrongMode:
      return QStringLiteral("ma uprawnienia %1, a nie 0700")
          .arg(facts.mode & 07777, 4, 8, QLatin1Char('0'));
  }
  return {};
}

FolderFacts LookAtFolder(const QString& path) {
  FolderFacts facts;
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return facts;
  facts.exists = true;
  facts.is_symlink = S_ISLNK(st.st_mode);
  facts.is_folder = S_ISDIR(st.st_mode);
  facts.owner = st.st_uid;
  facts.mode = st.st_mode & 07777;
  return facts;
}

InstanceFolderChoice ChooseInstanceFolder() {
  const uid_t euid = ::geteuid();
  QStringList refused;
  const auto refuse = [&refused](const QString& path, FolderFit fit, const FolderFacts& facts) {
    refused << QStringLiteral("%1 %2").arg(path, FolderFitText(fit, facts));
  };

  // The session's own folder, made by the login manager, where it is really ours: after su
  // or sudo it is often another user's.
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty()) {
    if (QDir::isAbsolutePath(runtime)) {
      const FolderFacts facts = LookAtFolder(runtime);
      const FolderFit fit = JudgeFolder(facts, euid);
      if (fit == FolderFit::kFit) return {QDir::cleanPath(runtime), {}};
      refuse(runtime, fit, facts);
    } else {
      refused << QStringLiteral("%1 nie jest ścieżką bezwzględną").arg(runtime);
    }
  }

  // Else one of our own on this machine's temporary folder: a name any other user may have
  // taken first, so it is refused unless it turns out ours and private.
  FolderFacts facts;
  const QString temporary = QDir::tempPath() + QStringLiteral("/kwotomat-%1").arg(euid);
  FolderFit fit = MakePrivateFolder(temporary, euid, &facts);
  if (fit == FolderFit::kFit) return {temporary, {}};
  refuse(temporary, fit, facts);

  // Else in the user's cache folder, where no one else can make names; named after the
  // machine, since a home folder may be shared between machines.
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (!cache.isEmpty() && QDir().mkpath(cache)) {
    const FolderFacts cache_facts = LookAtFolder(cache);
    if (cache_facts.is_folder && cache_facts.owner == euid) {
      QString host = QSysInfo::machineHostName();
      host.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
      const QString own = cache + '/' + ApplicationId() + QStringLiteral("-runtime-") + host;
      fit = MakePrivateFolder(own, euid, &facts);
      if (fit == FolderFit::kFit) return {own, {}};
      refuse(own, fit, facts);
    } else {
      refuse(cache, cache_facts.is_folder ? FolderFit::kNotOurs : FolderFit::kNotFolder,
             cache_facts);
    }
  }
  return {{}, refused.join(QStringLiteral("; "))};
}

Request JudgeRequest(const QByteArray& received) {
  const qsizetype end = received.indexOf('\n');
  if (end < 0 || end >= kMaxRequestBytes) {
    return received.size() < kMaxRequestBytes ? Request::kIncomplete : Request::kRefused;
  }
  return received.first(end + 1) == kShowRequest ? Request::kShow : Request::kRefused;
}

SingleInstance::SingleInstance(const QString& folder, const QString& name, QObject* parent)
    : QObject(parent) {
  // Never a lock at the root or in the current folder for want of a folder.
  if (!folder.isEmpty()) {
    lock_ = std::make_unique<QLockFile>(folder + '/' + name + ".lock");
    socket_path_ = folder + '/' + name + ".socket";
  }
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::Answer);
  watch_.setInterval(kWatchMs);
  connect(&watch_, &QTimer::timeout, this, &SingleInstance::KeepListening);
}

SingleInstance::Claim SingleInstance::Take(int wait_ms) {
  if (lock_ == nullptr) return Claim::kUnavailable;
  const QDeadlineTimer deadline(wait_ms);
  for (;;) {
    // A lock whose program is gone (killed, crashed) is stale: tryLock removes it.
    if (lock_->tryLock(0)) {
      Listen();
      return Claim::kFirst;
    }
    if (lock_->error() != QLockFile::LockFailedError) return Claim::kUnavailable;
    if (AskToShow(deadline)) return Claim::kOtherShown;
    if (deadline.hasExpired()) return Claim::kNoAnswer;
    QThread::msleep(static_cast<unsigned long>(std::min(kRetryMs, Remaining(deadline))));
  }
}

qint64 SingleInstance::HolderPid() const {
  qint64 pid = 0;
  QString host;
  QString application;
  if (lock_ == nullptr || !lock_->getLockInfo(&pid, &host, &application)) return 0;
  return host == QSysInfo::machineHostName() ? pid : 0;
}

void SingleInstance::Listen() {
  // Holding the lock, this program owns the name: a socket left at it is a dead one's.
  QLocalServer::removeServer(socket_path_);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  struct stat st {};
  if (server_.listen(socket_path_) &&
      ::lstat(QFile::encodeName(socket_path_).constData(), &st) == 0) {
    socket_device_ = st.st_dev;
    socket_inode_ = st.st_ino;
    listen_failed_ = false;
  } else if (!listen_failed_) {
    listen_failed_ = true;
    qWarning("kwotomat: %s: %s; a second start will not find this window until it is back",
             qUtf8Printable(socket_path_), qUtf8Printable(server_.errorString()));
  }
  watch_.start();
}

void SingleInstance::KeepListening() {
  // Qt closes the server, and removes its file, when an accept fails (no descriptors
  // left); someone may also have removed the file or put another in its place.
  struct stat st {};
  if (server_.isListening() && ::lstat(QFile::encodeName(socket_path_).constData(), &st) == 0 &&
      S_ISSOCK(st.st_mode) && st.st_dev == socket_device_ && st.st_ino == socket_inode_) {
    return;
  }
  server_.close();
  Listen();
}

bool SingleInstance::AskToShow(const QDeadlineTimer& deadline) {
  QLocalSocket socket;
  socket.connectToServer(socket_path_);
  if (!socket.waitForConnected(Remaining(deadline))) {
    found_ = socket.error() == QLocalSocket::ServerNotFoundError ? Found::kNoSocket
                                                                 : Found::kNotAccepted;
    return false;
  }
  found_ = Found::kNoAnswer;
  socket.write(kShowRequest);
  if (!socket.waitForBytesWritten(Remaining(deadline))) return false;
  // The answer comes once the window has been brought up; a peer that sends bytes without
  // a line end is waited for only until the deadline, and only for a short line.
  socket.setReadBufferSize(kMaxRequestBytes);
  while (!socket.canReadLine()) {
    if (socket.bytesAvailable() >= kMaxRequestBytes) {
      found_ = Found::kWrongAnswer;
      return false;
    }
    if (deadline.hasExpired() || !socket.waitForReadyRead(Remaining(deadline))) return false;
  }
  if (socket.readLine(kMaxRequestBytes) == kShownAnswer) return true;
  found_ = Found::kWrongAnswer;
  return false;
}

void SingleInstance::Answer() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    if (serving_ >= kMaxServed) {
      delete socket;  // closes it, and frees its descriptor now
      continue;
    }
    ++serving_;
    connect(socket, &QObject::destroyed, this, [this] { --serving_; });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Qt stops reading from the peer once this much is buffered.
    socket->setReadBufferSize(kMaxRequestBytes);
    QTimer::singleShot(kServeMs, socket, [socket] {
      socket->abort();
      socket->deleteLater();
    });
    const auto read = [this, socket] {
      switch (JudgeRequest(socket->peek(kMaxRequestBytes))) {
        case Request::kIncomplete:
          return;
        case Request::kShow:
          // Whatever follows the request is not read.
          disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
          emit ShowRequested();
          socket->write(kShownAnswer);
          socket->flush();
          socket->disconnectFromServer();
          return;
        case Request::kRefused:
          socket->abort();
          socket->deleteLater();
          return;
      }
    };
    connect(socket, &QLocalSocket::readyRead, this, read);
    read();
  }
}

QString NoAnswerText(SingleInstance::Found found, qint64 pid) {
  QString text = QStringLiteral("kwotomat: program już działa");
  if (pid > 0) text += QStringLiteral(" (proces %1)").arg(pid);
  text += QStringLiteral(", ale nie odpowiada");
  switch (found) {
    case SingleInstance::Found::kNothing:
      break;
    case SingleInstance::Found::kNoSocket:
      text += QStringLiteral(": nie ma jego gniazda");
      break;
    case SingleInstance::Found::kNotAccepted:
      text += QStringLiteral(": jego gniazdo nie przyjmuje połączeń");
      break;
    case SingleInstance::Found::kNoAnswer:
      text += QStringLiteral(": nie pokazał okna na czas");
      break;
    case SingleInstance::Found::kWrongAnswer:
      text += QStringLiteral(": jego gniazdo odpowiada czymś, co nie jest tym programem");
      break;
  }
  return text;
}

QString InstanceName() {
  const QString platform = QGuiApplication::platformName();
  QString display;
  if (platform == QLatin1String("xcb")) {
    // ":1" and ":1.0" are the same display.
    display = qEnvironmentVariable("DISPLAY").remove(QRegularExpression(R"(\.\d+$)"));
  } else if (platform.startsWith(QLatin1String("wayland"))) {
    display = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
  }
  QString name = ApplicationId() + '-' + platform;
  if (!display.isEmpty()) {
    display.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    // A socket path has room for about a hundred bytes; a display given as a long path
    // goes in as its hash.
    constexpr qsizetype kMaxDisplayChars = 32;
    if (display.size() > kMaxDisplayChars) {
      display = QString::fromLatin1(
          QCryptographicHash::hash(display.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    }
    name += '-' + display;
  }
  return name;
}

void Present(QWidget* window) {
  if (window != nullptr && window->isMinimized()) {
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  }
  QWidget* target = QApplication::activeModalWidget();
  if (target == nullptr) target = window;
  if (target == nullptr || !target->isVisible()) return;
  target->raise();
  target->activateWindow();
}

}  // namespace kwotomat
