/*
 * Serves clipboard reads and writes through QClipboard. A read runs to its end inside StartRead
 * and reaches the listener with the current change count as its mark. Put takes such a mark back
 * and compares it with the count, which DataChanged raises.
 */
#include "qt/clipboard/qt_transport.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window/clipboard_content.h"

namespace kwotomat {

QtTransport::QtTransport(QObject* parent)
    : QObject(parent), clipboard_(QGuiApplication::clipboard()) {
  // Only the clipboard's signal is connected, so a new mouse selection neither raises the count
  // nor reaches the listener.
  connect(clipboard_, &QClipboard::dataChanged, this, &QtTransport::DataChanged);
}

void QtTransport::StartRead(int read_number, Selection from) {
  const bool primary = from == Selection::kPrimary;
  // Null where the platform has no mouse selection: every format asked for is then refused, and
  // the read still finishes.
  const QMimeData* data =
      primary && !clipboard_->supportsSelection()
          ? nullptr
          : clipboard_->mimeData(primary ? QClipboard::Selection : QClipboard::Clipboard);
  std::vector<std::string> formats;
  if (data != nullptr) {
    for (const QString& format : data->formats()) formats.push_back(format.toStdString());
  }
  ContentRead read(std::move(formats));
  while (!read.done()) {
    const QString format =
        QString::fromUtf8(read.Next().data(), static_cast<qsizetype>(read.Next().size()));
    if (data != nullptr && data->hasFormat(format)) {
      const QByteArray bytes = data->data(format);
      read.Give(bytes.toStdString());
    } else {
      read.Refuse();
    }
  }
  if (listener() != nullptr) listener()->ReadFinished(read_number, read, changes_);
}

// With a mark of 4 and a count since grown to 5 nothing is written; without a mark the words
// always go.
void QtTransport::Put(const std::string& text, std::optional<ClipboardMark> unless_copied_since) {
  // Qt's change notice is all it tells of other programs' copies: the words are abandoned
  // where one has come since the read began.
  if (unless_copied_since && *unless_copied_since != changes_) return;
  auto* data = new QMimeData;
  for (const std::string_view format : OfferedFormats(text)) {
    const std::optional<std::string> bytes = OfferedBytes(text, format);
    if (!bytes) continue;
    data->setData(QString::fromUtf8(format.data(), static_cast<qsizetype>(format.size())),
                  QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size())));
  }
  // Qt tells of our own change at once, from inside setMimeData, which takes the data.
  writing_ = true;
  clipboard_->setMimeData(data);
  writing_ = false;
}

bool QtTransport::FocusOnly() const {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void QtTransport::DataChanged() {
  if (writing_) return;
  // Counted before the listener hears, so a read it starts from there carries the new mark.
  ++changes_;
  if (listener() != nullptr) listener()->ForeignChange();
}

}  // namespace kwotomat
