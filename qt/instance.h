// One running program per user and display. The first start holds a lock file and listens
// on a local socket beside it; a later start finds the lock taken, asks the running program
// through the socket to show its window, and ends without building one. Which folder holds
// the two is instance_folder.h's.
#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QString>
#include <QTimer>

namespace kwotomat {

// What the running program makes of the bytes a connection has sent so far.
enum class Request {
  kIncomplete,  // no line yet, and room for one: wait for more
  kShow,
  kRefused,  // another line, or too long to be ours: close the connection
};
[[nodiscard]] Request JudgeRequest(const QByteArray& received);

// Which of the connections being served, given by their peers' process ids in the order
// they came, a new one from `peer` closes: the same process's earlier one, so that one
// process, reconnecting however fast, holds one connection; else, with `max_served` served,
// the oldest, so that a new start always gets its turn; else none (-1). A peer of 0 is one
// whose process cannot be told, and is never taken for another.
[[nodiscard]] qsizetype ConnectionToClose(const QList<qint64>& served, qint64 peer,
                                          qsizetype max_served);

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  enum class Claim {
    kFirst,        // this is the one running program: it holds the lock and listens
    kOtherShown,   // another one runs and has shown its window
    kNoAnswer,     // another one holds the lock but did not answer in time
    kUnavailable,  // no lock could be taken here (no folder for it, or see WhyUnavailable())
  };

  // What an attempt to reach the program holding the lock came to.
  enum class Found {
    kNoSocket,     // no socket beside the lock
    kNotAccepted,  // a socket that nothing accepted on
    kNoAnswer,     // a connection that got no answer in time
    kWrongAnswer,  // an answer that is not the running program's
  };

  // The lock and the socket are `folder`/`name`.lock and .socket; starts that pass the same
  // folder and name are one program. An empty `folder` means no guard.
  SingleInstance(const QString& folder, const QString& name, QObject* parent = nullptr);
  ~SingleInstance() override;
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Takes the lock, or asks the program holding it to show its window. A program that has
  // just taken the lock may not listen yet, and one that has just died leaves its lock
  // behind; both are waited out, for `wait_ms` in all, whatever the other side does.
  [[nodiscard]] Claim Take(int wait_ms);

  // What the attempts of the last Take() came to, each once, in the order first found.
  [[nodiscard]] const QList<Found>& findings() const { return findings_; }
  // Why the lock could not be taken, in Polish, after Take() gave kUnavailable for a folder
  // it was given; empty without a folder.
  [[nodiscard]] QString WhyUnavailable() const { return why_unavailable_; }

  // The process that holds the lock, or 0 where it cannot be told.
  [[nodiscard]] qint64 HolderPid() const;

 signals:
  // Another start asked for the window.
  void ShowRequested();

 private:
  enum class Lock { kTaken, kHeld, kFailed };
  // Locks the lock file, made when missing. The lock is the system's, on the open file, so
  // it goes with the process however it ends, and the file is never removed: a start
  // that removed a dead one's file could remove a live one's.
  Lock TakeLock();
  // Whether the lock file at its name is still the one we locked.
  [[nodiscard]] bool HoldsLock() const;
  void ReleaseLock();
  void Listen();
  // Listens again when the socket file is gone or is no longer the one we made.
  void KeepListening();
  [[nodiscard]] bool AskToShow(const QDeadlineTimer& deadline);
  void Note(Found found);
  void Answer();
  // Closes a connection, which then no longer counts as served.
  void Close(QLocalSocket* socket);

  // A connection being served and its peer's process.
  struct Served {
    QLocalSocket* socket;
    qint64 peer;
  };

  QString lock_path_;
  int lock_fd_ = -1;
  dev_t lock_device_ = 0;
  ino_t lock_inode_ = 0;
  QString why_unavailable_;
  QString socket_path_;
  // The folder, held open where the socket's path is too long for its address.
  int folder_fd_ = -1;
  QString socket_address_;      // where the socket is reached
  QString new_socket_address_;  // where it is made
  // In the order they came; declared before the server, whose sockets leave it as they go.
  QList<Served> served_;
  QLocalServer server_;
  QTimer watch_;
  // The socket file we made, told apart from one put in its place.
  dev_t socket_device_ = 0;
  ino_t socket_inode_ = 0;
  bool listen_failed_ = false;   // said once, not at every check
  bool listening_ = false;       // the socket file at its name is the one we made
  bool lock_contested_ = false;  // another start held our name at the last look
  QList<Found> findings_;
};

// The message of a second start that found a program holding the lock but got no answer,
// with all it found.
[[nodiscard]] QString NoAnswerText(const QList<SingleInstance::Found>& findings, qint64 pid);

// The instance name for this user's session on the current display: the platform and its
// display, so that the program on another X display or Wayland compositor is another one.
[[nodiscard]] QString InstanceName();

}  // namespace kwotomat
