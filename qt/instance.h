// One running program per user and display. The first start holds a lock file and listens
// on a local socket beside it; a later start finds the lock taken, asks the running program
// through the socket to show its window, and ends without building one.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QWidget>

namespace kwotomat {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  enum class Claim {
    kFirst,        // this is the one running program: it holds the lock and listens
    kOtherShown,   // another one runs and has shown its window
    kNoAnswer,     // another one holds the lock but did not answer in time
    kUnavailable,  // no lock could be taken here (no folder for it): run on your own
  };

  // The lock and the socket are `folder`/`name`.lock and .socket; starts that pass the same
  // folder and name are one program.
  SingleInstance(const QString& folder, const QString& name, QObject* parent = nullptr);

  // Takes the lock, or asks the program holding it to show its window. A program that has
  // just taken the lock may not listen yet, and one that has just died leaves its lock
  // behind; both are waited out for up to `wait_ms`.
  [[nodiscard]] Claim Take(int wait_ms);

 signals:
  // Another start asked for the window.
  void ShowRequested();

 private:
  void Listen();
  [[nodiscard]] bool AskToShow(int wait_ms);
  void Answer();

  QLockFile lock_;
  QString socket_path_;
  QLocalServer server_;
};

// The instance name for this user's session on the current display: the platform and its
// display, so that the program on another X display or Wayland compositor is another one.
[[nodiscard]] QString InstanceName();

// The folder for the lock and the socket: the user's runtime folder.
[[nodiscard]] QString InstanceFolder();

// Brings `window` to the front, restored if it was minimised, and activates it; while a
// modal box is up, the box instead. `window` may be null (not built yet).
void Present(QWidget* window);

}  // namespace kwotomat
