/*
 * Turns Qt's change signal into the Changed and Fetched signals. A change clears known_, emits
 * Changed and, while watching, queues one Read on the event loop; Read sets known_ again and sends
 * the text on. Write sets known_ as well, so turning watching on later does not read our own text
 * back.
 */
#include "ui/clipboard/qt_backend.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

namespace kwotomat {

QtClipboardBackend::QtClipboardBackend(QObject* parent)
    : ClipboardBackend(parent), clipboard_(QGuiApplication::clipboard()) {
  connect(clipboard_, &QClipboard::dataChanged, this, &QtClipboardBackend::DataChanged);
}

void QtClipboardBackend::SetWatching(bool on) {
  watching_ = on;
  if (watching_ && !known_) {
    emit Changed();
    ReadSoon();
  }
}

void QtClipboardBackend::Write(const QString& text) {
  // Qt tells of our own setText at once, from inside it.
  writing_ = true;
  clipboard_->setText(text);
  writing_ = false;
  known_ = true;
  // Cancels a queued Read: the posted call still arrives, but finds the flag down and returns
  // without counting or emitting.
  read_queued_ = false;
}

bool QtClipboardBackend::FocusOnly() const {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void QtClipboardBackend::DataChanged() {
  if (writing_) return;
  known_ = false;
  emit Changed();
  if (watching_) ReadSoon();
}

void QtClipboardBackend::ReadSoon() {
  // Out of Qt's signal, and once for a burst of changes.
  if (read_queued_) return;
  read_queued_ = true;
  QMetaObject::invokeMethod(this, &QtClipboardBackend::Read, Qt::QueuedConnection);
}

void QtClipboardBackend::Read() {
  if (!read_queued_) return;
  read_queued_ = false;
  ++reads_;
  known_ = true;
  const QMimeData* data = clipboard_->mimeData();
  if (data == nullptr || IsMarkedSecret(data) || !data->hasText()) {
    emit Fetched(QString());
    return;
  }
  emit Fetched(data->text());
}

}  // namespace kwotomat
