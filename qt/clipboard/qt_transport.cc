#include "qt/clipboard/qt_transport.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>
#include <vector>

namespace kwotomat {

QtTransport::QtTransport(QObject* parent)
    : QObject(parent), clipboard_(QGuiApplication::clipboard()) {
  connect(clipboard_, &QClipboard::dataChanged, this, &QtTransport::DataChanged);
}

void QtTransport::StartRead(int read_number, Selection from) {
  const bool primary = from == Selection::kPrimary;
  if (!primary) read_ = read_number;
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
  if (listener() != nullptr) listener()->ReadFinished(read_number, read);
}

void QtTransport::Put(const std::string& text, int replacing) {
  // Qt tells of a change from its event loop: one told since the read came first.
  if (replacing != 0 && replacing != read_) return;
  read_ = 0;
  // Qt tells of our own setText at once, from inside it.
  writing_ = true;
  clipboard_->setText(QString::fromStdString(text));
  writing_ = false;
}

bool QtTransport::FocusOnly() const {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void QtTransport::DataChanged() {
  if (writing_ || listener() == nullptr) return;
  read_ = 0;
  listener()->ForeignChange();
}

}  // namespace kwotomat
