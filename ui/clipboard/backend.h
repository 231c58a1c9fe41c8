// The seam between the clipboard watcher and the desktop's clipboard.
//
// Each desktop needs its own way to see another program's copy: a data-control client
// on Wayland compositors that offer it, our own X connection on X11, and Qt's clipboard
// elsewhere. A backend does only the transport; what the watcher keeps of the text, and
// when it converts, is the window's business (ui/clipboard.h).
//
// Every call and every signal happens on the GUI thread. A backend never blocks it
// waiting for another program.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QMimeData;

namespace kwotomat {

class ClipboardBackend : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // While watching, every change of the clipboard by another program is read once:
  // Changed, then Fetched or, for an owner that never answers, Abandoned. Turning
  // watching on reads the current content the same way unless it is already known.
  // While not watching nothing is read.
  virtual void SetWatching(bool on) = 0;

  // Makes `text` the clipboard's content, offered as UTF-8 plain text and owned by this
  // program until another program copies. Our own content is never read back, and
  // neither Changed nor Fetched follow from it; a read still in flight is dropped.
  // A failure that leaves the text off the clipboard is told on standard error.
  virtual void Write(const QString& text) = 0;

  // How many reads have been started so far.
  [[nodiscard]] virtual int reads() const = 0;

  // True where the desktop tells this program about copies only while one of its windows
  // is active.
  [[nodiscard]] virtual bool FocusOnly() const { return false; }

  // For tests and diagnostics: "wayland", "x11" or "qt".
  [[nodiscard]] virtual QString Name() const = 0;

 signals:
  // Another program changed the clipboard (or watching was turned on); what it holds is
  // not known yet. While watching, Fetched or Abandoned follows.
  void Changed();
  // The content's plain text, at least its first 4,096 bytes; empty when the content has
  // no text or is marked secret.
  void Fetched(const QString& text);
  // The owner did not deliver within kReadTimeoutMs; the read left no trace.
  void Abandoned();
};

// How long a read waits for the clipboard's owner before it is abandoned.
inline constexpr int kReadTimeoutMs = 5000;
// A read needs no more than this of a text: the watcher keeps only its first line's
// beginning.
inline constexpr int kReadLimitBytes = 4096;

// The formats that mark a copy as secret: password managers set the first to "secret"
// on Linux desktops; the mere presence of the second says the same on Windows.
inline constexpr char kPasswordHintFormat[] = "x-kde-passwordManagerHint";
inline constexpr char kWindowsExcludeFormat[] = "ExcludeClipboardContentFromMonitorProcessing";

// The text of what a read received: its first kReadLimitBytes, as UTF-8 or, for X11's
// STRING, as Latin-1. A UTF-8 character cut in two at the limit is dropped rather than
// shown broken.
[[nodiscard]] QString ReadText(QByteArray bytes, bool latin1);

// True when the format's name alone marks the content secret.
[[nodiscard]] bool IsSecretFormat(const QString& format);
// True when the value of kPasswordHintFormat asks watchers to look away.
[[nodiscard]] bool IsSecretHint(const QByteArray& value);
// Both checks on Qt's view of a clipboard content.
[[nodiscard]] bool IsMarkedSecret(const QMimeData* data);

// The backend for the desktop the program runs on; call it once the application exists.
[[nodiscard]] std::unique_ptr<ClipboardBackend> MakeClipboardBackend(QObject* parent = nullptr);

// Before the application exists: on a Wayland desktop without data-control but with
// XWayland, and where the user did not choose a Qt platform, runs the program on X11,
// where the compositor passes copies on to X clients.
void ChooseQtPlatform();

}  // namespace kwotomat
