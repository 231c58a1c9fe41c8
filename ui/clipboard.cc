#include "ui/clipboard.h"

#include <QGuiApplication>
#include <QMimeData>

namespace kwotomat {

namespace {

// Set by password managers on Linux desktops; the value "secret" asks watchers to look away.
constexpr char kKdePasswordHint[] = "x-kde-passwordManagerHint";
// Its Windows counterpart: a registered format whose mere presence says the same.
constexpr char kWindowsExcludeFormat[] = "ExcludeClipboardContentFromMonitorProcessing";

}  // namespace

bool IsMarkedSecret(const QMimeData* data) {
  if (data == nullptr) return false;
  const QStringList formats = data->formats();
  for (const QString& format : formats) {
    if (format.contains(QLatin1String(kWindowsExcludeFormat))) return true;
  }
  return formats.contains(QLatin1String(kKdePasswordHint)) &&
         data->data(QLatin1String(kKdePasswordHint)).trimmed() == "secret";
}

ClipboardSource::ClipboardSource(int paste_limit, QObject* parent)
    : QObject(parent), clipboard_(QGuiApplication::clipboard()), paste_limit_(paste_limit) {
  connect(clipboard_, &QClipboard::dataChanged, this, &ClipboardSource::Changed);
}

QString ClipboardSource::PasteText() {
  if (stale_) Fetch();
  return kept_;
}

void ClipboardSource::Write(const QString& text) {
  writing_ = true;
  clipboard_->setText(text);
  writing_ = false;
  // Our own text needs no round trip; the paste keeps its beginning.
  kept_ = text.left(paste_limit_);
  stale_ = false;
}

void ClipboardSource::Changed() {
  if (!writing_) stale_ = true;
}

void ClipboardSource::Fetch() {
  stale_ = false;
  ++fetches_;
  const QMimeData* data = clipboard_->mimeData();
  if (data == nullptr || IsMarkedSecret(data) || !data->hasText()) {
    kept_.clear();
    return;
  }
  kept_ = data->text().left(paste_limit_);
}

}  // namespace kwotomat
