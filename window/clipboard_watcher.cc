#include "window/clipboard_watcher.h"

#include <utility>

#include "text/text.h"

namespace kwotomat {

ClipboardWatcher::ClipboardWatcher(std::unique_ptr<ClipboardTransport> transport,
                                   const TimerFactory& timers, std::size_t paste_limit)
    : transport_(std::move(transport)),
      paste_limit_(paste_limit),
      burst_timer_(timers([this] { StartRead(); })),
      read_timer_(timers([this] { Abandon(); })) {
  transport_->SetListener(this);
}

ClipboardWatcher::~ClipboardWatcher() {
  DropRead();
  transport_->SetListener(nullptr);
}

void ClipboardWatcher::SetWatching(bool on) {
  watching_ = on;
  if (!on) {
    // A read asked for just before is not made either.
    burst_timer_->Stop();
    DropRead();
    pending_ = false;
    return;
  }
  if (known_ || reading_ != 0 || burst_timer_->Active()) return;
  pending_ = true;
  StartRead();
}

std::optional<std::string> ClipboardWatcher::TextForPaste() const {
  // Asking the platform's clipboard would wait on the owner on the window's thread, and a
  // hung owner would freeze the window. Until a read arrives there is nothing to paste.
  if (watching_) return pending_ ? std::string() : kept_;
  return own_;
}

void ClipboardWatcher::Write(const std::string& text) {
  burst_timer_->Stop();
  DropRead();
  own_ = text;
  known_ = true;
  pending_ = false;
  transport_->Put(text);
  Keep(text);
}

void ClipboardWatcher::ForeignChange() {
  own_.reset();
  known_ = false;
  // Whatever is in flight reads an older content.
  DropRead();
  if (!watching_) return;
  pending_ = true;
  // Programs that copy several times in a row (or several programs at once) are read
  // once they are through.
  burst_timer_->Start(kBurstQuietMs);
}

void ClipboardWatcher::StartRead() {
  if (!watching_ || known_) return;
  reading_ = ++reads_;
  read_timer_->Start(kReadTimeoutMs);
  transport_->StartRead(reading_);
}

void ClipboardWatcher::ReadFinished(int read, const ContentRead& content) {
  // An answer to a read dropped since comes late, and tells of an older content.
  if (read == 0 || read != reading_) return;
  reading_ = 0;
  read_timer_->Stop();
  known_ = true;
  pending_ = false;
  Keep(content.Text());
}

void ClipboardWatcher::Abandon() {
  if (reading_ == 0) return;
  transport_->CancelRead();
  reading_ = 0;
  pending_ = false;
  ++abandoned_;
}

void ClipboardWatcher::DropRead() {
  read_timer_->Stop();
  if (reading_ == 0) return;
  reading_ = 0;
  transport_->CancelRead();
}

void ClipboardWatcher::Keep(std::string_view text) {
  std::string_view kept = FirstChars(FirstLine(text), paste_limit_);
  if (kept == kept_) return;
  kept_ = std::string(kept);
  ++revision_;
}

}  // namespace kwotomat
