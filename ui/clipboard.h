// The watcher's view of the system clipboard.
//
// Reading the clipboard's text is a round trip to the program that owns it, which can
// take a long time for a large text or a hung owner. This class reads it only after the
// clipboard has changed, and keeps just what a paste into the amount field would insert.
#pragma once

#include <QClipboard>
#include <QObject>
#include <QString>

namespace kwotomat {

class ClipboardSource : public QObject {
  Q_OBJECT

 public:
  // `paste_limit` is the amount field's character limit.
  explicit ClipboardSource(int paste_limit, QObject* parent = nullptr);

  // What pasting the clipboard's plain text into an empty field would insert: empty when
  // the clipboard holds no text, or a text that a password manager marked as secret.
  [[nodiscard]] QString PasteText();

  // Replaces the clipboard's content by the plain text; the text it keeps follows without
  // a read.
  void Write(const QString& text);

  // How often the clipboard's content was actually read.
  [[nodiscard]] int fetches() const { return fetches_; }

 private:
  void Changed();
  void Fetch();

  QClipboard* clipboard_;
  int paste_limit_;
  QString kept_;
  bool stale_ = true;
  bool writing_ = false;
  int fetches_ = 0;
};

// True when a password manager asked clipboard watchers to leave this content alone.
[[nodiscard]] bool IsMarkedSecret(const class QMimeData* data);

}  // namespace kwotomat
