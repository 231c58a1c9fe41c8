#include "qt/instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStringList>
#include <QSysInfo>
#include <QThread>
#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>

#include "io/errno_text.h"
#include "kwotomat/version.h"
#include "qt/instance_folder.h"
#include "qt/utf8.h"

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
// Our starts come one at a time; past this many open connections the oldest is closed for
// the new one, so that idle peers can neither use up the descriptors nor keep a start out.
constexpr qsizetype kMaxServed = 4;
// How often the running program looks whether its socket file is still the one it made:
// one lstat, cheap enough to do while idle.
constexpr int kWatchMs = 3000;

QString ErrnoText(int error) { return Utf8(io::ErrnoReason(error)); }

int Remaining(const QDeadlineTimer& deadline) {
  return static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 0, INT_MAX));
}

// The process at the other end of a connected local socket, or 0 where it cannot be told
// (one of another process namespace).
qint64 PeerPid(qintptr descriptor) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) !=
          0 ||
      size != sizeof credentials) {
    return 0;
  }
  return credentials.pid;
}

}  // namespace

qsizetype ConnectionToClose(const QList<qint64>& served, qint64 peer, qsizetype max_served) {
  if (peer > 0) {
    if (const qsizetype same = served.indexOf(peer); same >= 0) return same;
  }
  return served.size() >= max_served ? 0 : -1;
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
    lock_path_ = LockPath(folder, name);
    socket_path_ = SocketPath(folder, name);
    const QString new_socket_path = socket_path_ + kNewSocketSuffix;
    if (!FitsSocketAddress(new_socket_path)) {
      folder_fd_ = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    socket_address_ = SocketAddress(socket_path_, folder_fd_);
    new_socket_address_ = SocketAddress(new_socket_path, folder_fd_);
  }
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::Answer);
  watch_.setInterval(kWatchMs);
  connect(&watch_, &QTimer::timeout, this, &SingleInstance::KeepListening);
}

SingleInstance::~SingleInstance() {
  // Our socket file goes with us; one another start has put in its place stays.
  struct stat st {};
  const QByteArray socket = QFile::encodeName(socket_path_);
  if (listening_ && ::lstat(socket.constData(), &st) == 0 && st.st_dev == socket_device_ &&
      st.st_ino == socket_inode_) {
    ::unlink(socket.constData());
  }
  ReleaseLock();
  if (folder_fd_ >= 0) ::close(folder_fd_);
}

SingleInstance::Claim SingleInstance::Take(int wait_ms) {
  if (lock_path_.isEmpty()) return Claim::kUnavailable;
  findings_.clear();
  const QDeadlineTimer deadline(wait_ms);
  for (;;) {
    switch (TakeLock()) {
      case Lock::kTaken:
        // A program whose lock file someone removed still runs and answers: it is the one,
        // and takes its lock again when it next looks.
        if (AskToShow(QDeadlineTimer(Remaining(deadline)))) {
          ReleaseLock();
          return Claim::kOtherShown;
        }
        findings_.clear();
        Listen();
        return Claim::kFirst;
      case Lock::kFailed:
        return Claim::kUnavailable;
      case Lock::kHeld:
        break;
    }
    if (AskToShow(deadline)) return Claim::kOtherShown;
    if (deadline.hasExpired()) return Claim::kNoAnswer;
    QThread::msleep(static_cast<unsigned long>(std::min(kRetryMs, Remaining(deadline))));
  }
}

SingleInstance::Lock SingleInstance::TakeLock() {
  const QByteArray path = QFile::encodeName(lock_path_);
  // A file removed or replaced between our open and our lock is not the lock any more:
  // try the one at the name again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      why_unavailable_ = QStringLiteral("%1: %2").arg(lock_path_, ErrnoText(errno));
      return Lock::kFailed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      ::close(fd);
      if (error == EWOULDBLOCK) return Lock::kHeld;
      why_unavailable_ = QStringLiteral("%1: %2").arg(lock_path_, ErrnoText(error));
      return Lock::kFailed;
    }
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) != 0 || ::lstat(path.constData(), &named) != 0 ||
        opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
      ::close(fd);
      continue;
    }
    // Who holds it, as Qt's lock files say it, so that a start of an earlier version reads
    // it too: the process, the application, the machine.
    const QByteArray holder = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                              QCoreApplication::applicationName().toUtf8() + '\n' +
                              QSysInfo::machineHostName().toUtf8() + '\n';
    if (::ftruncate(fd, 0) != 0 ||
        ::write(fd, holder.constData(), static_cast<size_t>(holder.size())) != holder.size()) {
      // The lock holds without it; only a second start's message misses the process.
      std::fprintf(stderr, "kwotomat: %s: %s\n", path.constData(),
                   qUtf8Printable(ErrnoText(errno)));
    }
    ReleaseLock();
    lock_fd_ = fd;
    lock_device_ = opened.st_dev;
    lock_inode_ = opened.st_ino;
    return Lock::kTaken;
  }
  return Lock::kHeld;
}

bool SingleInstance::HoldsLock() const {
  struct stat st {};
  return lock_fd_ >= 0 && ::lstat(QFile::encodeName(lock_path_).constData(), &st) == 0 &&
         st.st_dev == lock_device_ && st.st_ino == lock_inode_;
}

void SingleInstance::ReleaseLock() {
  if (lock_fd_ >= 0) ::close(lock_fd_);
  lock_fd_ = -1;
}

qint64 SingleInstance::HolderPid() const {
  QFile file(lock_path_);
  if (lock_path_.isEmpty() || !file.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> lines = file.read(256).split('\n');
  if (lines.size() < 3) return 0;
  bool number = false;
  const qint64 pid = lines[0].toLongLong(&number);
  return number && QString::fromUtf8(lines[2]) == QSysInfo::machineHostName() ? pid : 0;
}

void SingleInstance::Listen() {
  // Holding the lock, this program owns the name: a socket left at it is a dead one's. Ours
  // is made under a name of its own and renamed over it, so that the name never lacks a
  // socket; and since Qt's server then knows only that name, closing the server never
  // removes a file at ours, which may be another start's by then.
  const QByteArray made = QFile::encodeName(socket_path_ + kNewSocketSuffix);
  const QByteArray named = QFile::encodeName(socket_path_);
  const QByteArray bound = QFile::encodeName(new_socket_address_);
  int error = ENAMETOOLONG;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = errno;
  } else if (!bound.isEmpty() && bound.size() < static_cast<qsizetype>(sizeof address.sun_path)) {
    std::copy(bound.begin(), bound.end(), address.sun_path);
    ::unlink(made.constData());
    struct stat st {};
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the socket API's own type
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::chmod(made.constData(), 0600) == 0 && ::listen(fd, SOMAXCONN) == 0 &&
        ::rename(made.constData(), named.constData()) == 0 &&
        ::lstat(named.constData(), &st) == 0 && server_.listen(fd)) {
      socket_device_ = st.st_dev;
      socket_inode_ = st.st_ino;
      listening_ = true;
      listen_failed_ = false;
      watch_.start();
      return;
    }
    error = errno;
    ::unlink(made.constData());
  }
  if (fd >= 0 && !server_.isListening()) ::close(fd);
  if (!listen_failed_) {
    listen_failed_ = true;
    std::fprintf(stderr,
                 "kwotomat: %s: %s; kolejne uruchomienie nie znajdzie tego okna, dopóki "
                 "gniazdo nie wróci\n",
                 named.constData(), qUtf8Printable(ErrnoText(error)));
  }
  watch_.start();
}

void SingleInstance::KeepListening() {
  // Someone removed our lock file, and another start may have made its own since: the name
  // is ours only while we can lock the file that bears it. A start that holds it at one
  // look may only be asking us to show the window, and gives it back at once; one that
  // still holds it at the next look runs, answers the starts now, and its socket is left
  // alone.
  if (HoldsLock() || TakeLock() == Lock::kTaken) {
    lock_contested_ = false;
  } else if (!lock_contested_) {
    lock_contested_ = true;
    return;
  } else {
    watch_.stop();
    listening_ = false;
    server_.close();
    ReleaseLock();
    std::fprintf(stderr,
                 "kwotomat: ktoś usunął plik blokady %s, a inne uruchomienie założyło własną; "
                 "odtąd to ono odpowiada kolejnym uruchomieniom\n",
                 qUtf8Printable(lock_path_));
    return;
  }
  // Qt closes the server when an accept fails (no descriptors left); someone may also have
  // removed the file or put another in its place.
  struct stat st {};
  if (server_.isListening() && ::lstat(QFile::encodeName(socket_path_).constData(), &st) == 0 &&
      S_ISSOCK(st.st_mode) && st.st_dev == socket_device_ && st.st_ino == socket_inode_) {
    return;
  }
  listening_ = false;
  server_.close();
  Listen();
}

bool SingleInstance::AskToShow(const QDeadlineTimer& deadline) {
  QLocalSocket socket;
  socket.connectToServer(socket_address_);
  if (!socket.waitForConnected(Remaining(deadline))) {
    Note(socket.error() == QLocalSocket::ServerNotFoundError ? Found::kNoSocket
                                                             : Found::kNotAccepted);
    return false;
  }
  socket.write(kShowRequest);
  if (!socket.waitForBytesWritten(Remaining(deadline))) {
    Note(Found::kNoAnswer);
    return false;
  }
  // The answer comes once the window has been brought up; a peer that sends bytes without
  // a line end is waited for only until the deadline, and only for a short line.
  socket.setReadBufferSize(kMaxRequestBytes);
  while (!socket.canReadLine()) {
    if (socket.bytesAvailable() >= kMaxRequestBytes) {
      Note(Found::kWrongAnswer);
      return false;
    }
    if (deadline.hasExpired() || !socket.waitForReadyRead(Remaining(deadline))) {
      Note(Found::kNoAnswer);
      return false;
    }
  }
  if (socket.readLine(kMaxRequestBytes) == kShownAnswer) return true;
  Note(Found::kWrongAnswer);
  return false;
}

void SingleInstance::Note(Found found) {
  if (!findings_.contains(found)) findings_.append(found);
}

void SingleInstance::Answer() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    const qint64 peer = PeerPid(socket->socketDescriptor());
    QList<qint64> peers;
    for (const Served& served : served_) peers.append(served.peer);
    if (const qsizetype closed = ConnectionToClose(peers, peer, kMaxServed); closed >= 0) {
      Close(served_[closed].socket);
    }
    served_.append({socket, peer});
    connect(socket, &QObject::destroyed, this, [this, socket] {
      served_.removeIf([socket](const Served& served) { return served.socket == socket; });
    });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Qt stops reading from the peer once this much is buffered.
    socket->setReadBufferSize(kMaxRequestBytes);
    // The socket's own timer goes with it: a connection closed early leaves no timer behind,
    // however many a peer makes.
    auto* limit = new QTimer(socket);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, this, [this, socket] { Close(socket); });
    limit->start(kServeMs);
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
          Close(socket);
          return;
      }
    };
    connect(socket, &QLocalSocket::readyRead, this, read);
    read();
  }
}

void SingleInstance::Close(QLocalSocket* socket) {
  served_.removeIf([socket](const Served& served) { return served.socket == socket; });
  // An answer already written stays readable by the peer; the descriptor is freed now.
  socket->abort();
  socket->deleteLater();
}

QString NoAnswerText(const QList<SingleInstance::Found>& findings, qint64 pid) {
  QString text = QStringLiteral("kwotomat: program już działa");
  if (pid > 0) text += QStringLiteral(" (proces %1)").arg(pid);
  text += QStringLiteral(", ale nie odpowiada");
  QStringList said;
  for (const SingleInstance::Found found : findings) {
    switch (found) {
      case SingleInstance::Found::kNoSocket:
        said << QStringLiteral("nie ma jego gniazda");
        break;
      case SingleInstance::Found::kNotAccepted:
        said << QStringLiteral("jego gniazdo nie przyjmuje połączeń");
        break;
      case SingleInstance::Found::kNoAnswer:
        said << QStringLiteral("nie pokazał okna na czas");
        break;
      case SingleInstance::Found::kWrongAnswer:
        said << QStringLiteral("jego gniazdo odpowiada czymś, co nie jest tym programem");
        break;
    }
  }
  if (!said.isEmpty()) text += QStringLiteral(": ") + said.join(QStringLiteral("; "));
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
  QString name = Utf8(kApplicationId) + '-' + platform;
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

}  // namespace kwotomat
