// The watcher's view of the system clipboard.
//
// The clipboard is read only when it changes, by the backend for the desktop in use
// (ui/clipboard/backend.h), never on a tick: a read is a round trip to the program that
// owns the clipboard, which can take long for a large text or forever for a hung owner.
// This class keeps what a paste into the amount field would insert.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "ui/clipboard/backend.h"

namespace kwotomat {

// The text up to its first line break (CR or LF): what a single-line field keeps of a
// pasted text.
[[nodiscard]] QString FirstLine(const QString& text);

class ClipboardSource : public QObject {
  Q_OBJECT

 public:
  // `paste_limit` is the amount field's character limit. Without a backend, the one for
  // the desktop in use.
  explicit ClipboardSource(int paste_limit, QObject* parent = nullptr,
                           std::unique_ptr<ClipboardBackend> backend = nullptr);
  ~ClipboardSource() override;

  // Reads the clipboard on each change while on; nothing is read while off.
  void SetWatching(bool on);

  // What pasting the clipboard's plain text into an empty field would insert, as far as
  // it is known: the first line, cut at the limit; empty when the clipboard holds no
  // text, or a text that a password manager marked as secret. Never waits.
  [[nodiscard]] QString PasteText() const { return kept_; }

  // True while a change is being read: what PasteText gives is older than the clipboard.
  [[nodiscard]] bool Pending() const { return pending_; }

  // Grows by one whenever what PasteText gives may have changed.
  [[nodiscard]] int revision() const { return revision_; }

  // The text a paste from the clipboard by the user inserts, before the field's own cut.
  // While watching, what the watcher has read (nothing while a read is on its way), so
  // that a paste never waits on the clipboard's owner; otherwise our own words without a
  // round trip, another program's text from Qt's clipboard.
  [[nodiscard]] QString TextForPaste() const;

  // Replaces the clipboard's content by the plain text; the text it keeps follows without
  // a read.
  void Write(const QString& text);

  // How often the clipboard's content was actually read.
  [[nodiscard]] int fetches() const { return backend_->reads(); }

  // True where copies are seen only while the window is active.
  [[nodiscard]] bool FocusOnly() const { return backend_->FocusOnly(); }

  [[nodiscard]] ClipboardBackend* backend() const { return backend_.get(); }

 private:
  void Changed();
  void Fetched(const QString& text);
  void Keep(const QString& text);

  std::unique_ptr<ClipboardBackend> backend_;
  int paste_limit_;
  QString kept_;
  QString own_;
  bool owned_ = false;
  bool watching_ = false;
  bool pending_ = false;
  int revision_ = 0;
};

}  // namespace kwotomat
