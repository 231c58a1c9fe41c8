#include "qt/instance_folder.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QSysInfo>
#include <QtGlobal>

#include "kwotomat/version.h"
#include "qt/utf8.h"

namespace kwotomat {

namespace {

// Whether the socket `path`, and the name it is made under, are reached at their own paths.
bool FitsSocketPaths(const QString& path) {
  return FitsSocketAddress(path) && FitsSocketAddress(path + kNewSocketSuffix);
}

// Whether this system reaches a file in `folder` through the folder's descriptor, as
// SocketAddress() does for the socket `path` and the name it is made under.
bool ReachableThroughDescriptor(const QString& folder, const QString& path) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat opened {};
  struct stat reached {};
  const QString through = QStringLiteral("/proc/self/fd/%1/.").arg(fd);
  const bool reachable =
      !SocketAddress(path, fd).isEmpty() && !SocketAddress(path + kNewSocketSuffix, fd).isEmpty() &&
      ::fstat(fd, &opened) == 0 && ::stat(QFile::encodeName(through).constData(), &reached) == 0 &&
      opened.st_dev == reached.st_dev && opened.st_ino == reached.st_ino;
  ::close(fd);
  return reachable;
}

// What stat or lstat said of a path, or nothing where it failed.
FolderFacts FactsOf(int status, const struct stat& st) {
  if (status != 0) return {};
  return {.exists = true,
          .is_symlink = S_ISLNK(st.st_mode),
          .is_folder = S_ISDIR(st.st_mode),
          .owner = st.st_uid,
          .mode = st.st_mode & 07777};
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
  struct stat st {};
  return FactsOf(::lstat(QFile::encodeName(path).constData(), &st), st);
}

InstanceFolderChoice ChooseInstanceFolder(const QString& name) {
  const uid_t euid = ::geteuid();
  QStringList refused;
  const auto refuse = [&refused](const QString& path, FolderFit fit, const FolderFacts& facts) {
    refused << QStringLiteral("%1 %2").arg(path, FolderFitText(fit, facts));
  };
  // A fit folder whose path leaves no room for the socket's is passed over for the next,
  // and kept for the case that none has room.
  QString too_long;
  const auto room = [&refused, &name, &too_long](const QString& path) {
    if (FitsSocketPaths(SocketPath(path, name))) return true;
    refused << QStringLiteral("%1 ma zbyt długą ścieżkę na gniazdo").arg(path);
    if (too_long.isEmpty()) too_long = path;
    return false;
  };
  // A folder of our own, made when missing; whether it will do.
  const auto own_folder = [&refuse, &room, euid](const QString& path) {
    FolderFacts facts;
    const FolderFit fit = MakePrivateFolder(path, euid, &facts);
    if (fit == FolderFit::kFit) return room(path);
    refuse(path, fit, facts);
    return false;
  };

  // The session's own folder, made by the login manager, where it is really ours: after su
  // or sudo it is often another user's.
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty()) {
    if (QDir::isAbsolutePath(runtime)) {
      const FolderFacts facts = LookAtFolder(runtime);
      const FolderFit fit = JudgeFolder(facts, euid);
      if (fit == FolderFit::kFit) {
        if (room(QDir::cleanPath(runtime))) return {QDir::cleanPath(runtime), {}};
      } else {
        refuse(runtime, fit, facts);
      }
    } else {
      refused << QStringLiteral("%1 nie jest ścieżką bezwzględną").arg(runtime);
    }
  }

  // Else one of our own on this machine's temporary folder: a name any other user may have
  // taken first, so it is refused unless it turns out ours and private.
  // Qt gives no temporary folder when TMPDIR names none: never the root in its place.
  const QString temporary_root = QDir::tempPath();
  if (QDir::isAbsolutePath(temporary_root) && QDir::cleanPath(temporary_root) != "/") {
    const QString temporary = temporary_root + QStringLiteral("/kwotomat-%1").arg(euid);
    if (own_folder(temporary)) return {temporary, {}};
  } else {
    refused << QStringLiteral("brak katalogu tymczasowego (TMPDIR=%1)")
                   .arg(qEnvironmentVariable("TMPDIR"));
  }

  // Else in the user's cache folder, where no one else can make names; named after the
  // machine, since a home folder may be shared between machines.
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (!cache.isEmpty() && QDir().mkpath(cache)) {
    // The cache folder may be a link of the user's to another disk: it is followed; the
    // folder we make in it is judged as itself.
    struct stat st {};
    const FolderFacts cache_facts = FactsOf(::stat(QFile::encodeName(cache).constData(), &st), st);
    if (cache_facts.is_folder && cache_facts.owner == euid) {
      QString host = QSysInfo::machineHostName();
      host.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
      const QString own = cache + '/' + Utf8(kApplicationId) + QStringLiteral("-runtime-") + host;
      if (own_folder(own)) return {own, {}};
    } else {
      refuse(cache,
             !cache_facts.exists     ? FolderFit::kMissing
             : cache_facts.is_folder ? FolderFit::kNotOurs
                                     : FolderFit::kNotFolder,
             cache_facts);
    }
  }
  // A long user or machine name in the cache folder's path, with no runtime or temporary
  // folder, is no reason to run unguarded.
  if (!too_long.isEmpty() && ReachableThroughDescriptor(too_long, SocketPath(too_long, name))) {
    return {too_long, {}};
  }
  return {{}, refused.join(QStringLiteral("; "))};
}

bool FitsSocketAddress(const QString& path) {
  const sockaddr_un address{};
  return QFile::encodeName(path).size() < static_cast<qsizetype>(sizeof address.sun_path);
}

QString SocketAddress(const QString& path, int folder) {
  if (FitsSocketAddress(path)) return path;
  if (folder < 0) return {};
  const QString through =
      QStringLiteral("/proc/self/fd/%1/").arg(folder) + path.mid(path.lastIndexOf('/') + 1);
  return FitsSocketAddress(through) ? through : QString();
}

QString LockPath(const QString& folder, const QString& name) {
  return folder + '/' + name + QStringLiteral(".lock");
}

QString SocketPath(const QString& folder, const QString& name) {
  return folder + '/' + name + QStringLiteral(".socket");
}

}  // namespace kwotomat
