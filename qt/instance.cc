#include "qt/instance.h"

#include <QApplication>
#include <QByteArray>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QtGlobal>
#include <algorithm>

#include "kwotomat/version.h"

namespace kwotomat {

namespace {

constexpr char kShowRequest[] = "show\n";
constexpr char kShownAnswer[] = "shown\n";
// A request is one short line; a peer that sends more is not one of ours.
constexpr qint64 kMaxRequestBytes = 64;
constexpr int kRetryMs = 50;

}  // namespace

SingleInstance::SingleInstance(const QString& folder, const QString& name, QObject* parent)
    : QObject(parent),
      lock_(folder + '/' + name + ".lock"),
      socket_path_(folder + '/' + name + ".socket") {
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::Answer);
}

SingleInstance::Claim SingleInstance::Take(int wait_ms) {
  const QDeadlineTimer deadline(wait_ms);
  for (;;) {
    // A lock whose program is gone (killed, crashed) is stale: tryLock removes it.
    if (lock_.tryLock(0)) {
      Listen();
      return Claim::kFirst;
    }
    if (lock_.error() != QLockFile::LockFailedError) return Claim::kUnavailable;
    if (AskToShow(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0)))) {
      return Claim::kOtherShown;
    }
    if (deadline.hasExpired()) return Claim::kNoAnswer;
    QThread::msleep(kRetryMs);
  }
}

void SingleInstance::Listen() {
  // Holding the lock, this program owns the name: a socket left at it is a dead one's.
  QLocalServer::removeServer(socket_path_);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_.listen(socket_path_)) {
    qWarning("kwotomat: %s: %s; a second start will not find this window",
             qUtf8Printable(socket_path_), qUtf8Printable(server_.errorString()));
  }
}

bool SingleInstance::AskToShow(int wait_ms) {
  QLocalSocket socket;
  socket.connectToServer(socket_path_);
  if (!socket.waitForConnected(wait_ms)) return false;
  socket.write(kShowRequest);
  if (!socket.waitForBytesWritten(wait_ms)) return false;
  // The answer comes once the window has been brought up.
  while (!socket.canReadLine()) {
    if (!socket.waitForReadyRead(wait_ms)) return false;
  }
  return socket.readLine(kMaxRequestBytes) == kShownAnswer;
}

void SingleInstance::Answer() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    const auto read = [this, socket] {
      if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxRequestBytes) socket->abort();
        return;
      }
      if (socket->readLine(kMaxRequestBytes) == kShowRequest) {
        emit ShowRequested();
        socket->write(kShownAnswer);
        socket->flush();
      }
      socket->disconnectFromServer();
    };
    connect(socket, &QLocalSocket::readyRead, this, read);
    read();
  }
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
  QString name =
      QString::fromUtf8(kApplicationId.data(), static_cast<qsizetype>(kApplicationId.size())) +
      '-' + platform;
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

QString InstanceFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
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
