#include "ui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>

namespace kwotomat {

QString FirstLine(const QString& text) {
  const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
  return end < 0 ? text : text.left(end);
}

ClipboardSource::ClipboardSource(int paste_limit, QObject* parent,
                                 std::unique_ptr<ClipboardBackend> backend)
    : QObject(parent),
      backend_(backend ? std::move(backend) : MakeClipboardBackend()),
      paste_limit_(paste_limit) {
  connect(backend_.get(), &ClipboardBackend::Changed, this, &ClipboardSource::Changed);
  connect(backend_.get(), &ClipboardBackend::Fetched, this, &ClipboardSource::Fetched);
  connect(backend_.get(), &ClipboardBackend::Abandoned, this, [this] { pending_ = false; });
}

ClipboardSource::~ClipboardSource() = default;

void ClipboardSource::SetWatching(bool on) {
  watching_ = on;
  if (!on) pending_ = false;
  backend_->SetWatching(on);
}

QString ClipboardSource::TextForPaste() const {
  // What the watcher has read is the clipboard's text as far as a paste needs it; asking
  // Qt instead would wait on the owner on this thread, and a hung owner would freeze the
  // window. Until a read arrives there is nothing known to paste.
  if (watching_) return pending_ ? QString() : kept_;
  if (owned_) return own_;
  return QGuiApplication::clipboard()->text();
}

void ClipboardSource::Write(const QString& text) {
  owned_ = true;
  own_ = text;
  pending_ = false;
  backend_->Write(text);
  Keep(text);
}

void ClipboardSource::Changed() {
  owned_ = false;
  own_.clear();
  pending_ = watching_;
}

void ClipboardSource::Fetched(const QString& text) {
  pending_ = false;
  Keep(text);
}

void ClipboardSource::Keep(const QString& text) {
  const QString kept = FirstLine(text).left(paste_limit_);
  if (kept == kept_) return;
  kept_ = kept;
  ++revision_;
}

}  // namespace kwotomat
