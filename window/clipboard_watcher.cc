#include "window/clipboard_watcher.h"

#include <utility>

#include "text/text.h"

namespace kwotomat {

ClipboardWatcher::ClipboardWatcher(std::unique_ptr<ClipboardTransport> transport,
                                   const TimerFactory& timers, std::size_t paste_limit)
    : transport_(std::move(transport)),
      paste_limit_(paste_limit),
      burst_timer_(timers([this] { StartRead(); })),
      read_timer_(timers([this] { Abandon(); })),
      paste_timer_(timers([this] { EndPaste(); })) {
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
    ForgetPaste();
    DropRead();
    pending_ = false;
    return;
  }
  if (known_) return;
  pending_ = true;
  if (!burst_timer_->Active()) StartRead();
}

void ClipboardWatcher::Paste(Selection from, std::function<void(const std::string&)> done) {
  // The mouse selection's read for the paste this one replaces has no one left to wait for
  // it, and would hold the watcher's own back for as long as its owner takes. That one
  // needs no restart here: this paste reads the clipboard itself, finds it known, or holds
  // the watcher's read back anew.
  if (reading_ != 0 && reading_from_ == Selection::kPrimary) DropRead();
  ForgetPaste();
  if (from == Selection::kClipboard && known_) {
    done(kept_);
    return;
  }
  paste_from_ = from;
  paste_done_ = std::move(done);
  paste_timer_->Start(kPasteWaitMs);
  // A read of the clipboard on its way began after its last change: it brings the text.
  if (from == Selection::kClipboard && reading_ != 0 && reading_from_ == from) return;
  // The read the quiet after a change would start is started now; one of the mouse
  // selection holds the watcher's own until it is over.
  if (from == Selection::kClipboard) burst_timer_->Stop();
  Read(from);
}

void ClipboardWatcher::Write(const std::string& text) {
  Own(text);
  transport_->Put(text, std::nullopt);
}

bool ClipboardWatcher::WriteOver(const std::string& text) {
  // Words of a content older than the one the clipboard is known to hold, or of our own
  // words, would replace something they were not made of.
  if (!known_ || !kept_mark_) return false;
  const ClipboardMark began = *kept_mark_;
  Own(text);
  transport_->Put(text, began);
  return true;
}

void ClipboardWatcher::Own(const std::string& text) {
  burst_timer_->Stop();
  // A paste asked for before is of a content our words replace.
  ForgetPaste();
  DropRead();
  own_ = text;
  known_ = true;
  pending_ = false;
  kept_mark_.reset();
  Keep(text);
}

void ClipboardWatcher::ForeignChange() {
  own_.reset();
  known_ = false;
  kept_mark_.reset();
  // Whatever is in flight reads an older content; the mouse selection is another matter.
  if (reading_ != 0 && reading_from_ == Selection::kClipboard) DropRead();
  if (watching_) {
    pending_ = true;
    // Programs that copy several times in a row (or several programs at once) are read
    // once they are through.
    burst_timer_->Start(kBurstQuietMs);
  }
  // A paste waiting for the clipboard takes the newest copy, at once; last, as the answer
  // may come within StartRead, and it ends what is pending.
  if (paste_from_ == Selection::kClipboard) Read(Selection::kClipboard);
}

void ClipboardWatcher::StartRead() {
  if (!watching_ || known_ || reading_ != 0) return;
  Read(Selection::kClipboard);
}

void ClipboardWatcher::Read(Selection from) {
  DropRead();
  reading_ = ++reads_;
  reading_from_ = from;
  read_timer_->Start(kReadTimeoutMs);
  transport_->StartRead(reading_, from);
}

void ClipboardWatcher::ReadFinished(int read, const ContentRead& content, ClipboardMark began) {
  // An answer to a read dropped since comes late, and tells of an older content.
  if (read == 0 || read != reading_) return;
  reading_ = 0;
  read_timer_->Stop();
  if (reading_from_ == Selection::kPrimary) {
    if (paste_from_ == Selection::kPrimary) Deliver(Cut(content.Text()));
    // The watcher's own read waited for this one.
    if (!burst_timer_->Active()) StartRead();
    return;
  }
  known_ = true;
  pending_ = false;
  kept_mark_ = began;
  Keep(content.Text());
  if (paste_from_ == Selection::kClipboard) Deliver(kept_);
}

void ClipboardWatcher::Abandon() {
  if (reading_ == 0) return;
  transport_->CancelRead();
  reading_ = 0;
  ++abandoned_;
  // A read of the mouse selection leaves the clipboard's news as it was; the watcher's own
  // read, which it held back, goes now.
  if (reading_from_ == Selection::kPrimary) {
    if (!burst_timer_->Active()) StartRead();
    return;
  }
  pending_ = false;
}

void ClipboardWatcher::DropRead() {
  read_timer_->Stop();
  if (reading_ == 0) return;
  reading_ = 0;
  transport_->CancelRead();
}

void ClipboardWatcher::Deliver(const std::string& text) {
  const std::function<void(const std::string&)> done = std::move(paste_done_);
  ForgetPaste();
  done(text);
}

void ClipboardWatcher::ForgetPaste() {
  paste_from_.reset();
  paste_done_ = nullptr;
  paste_timer_->Stop();
}

void ClipboardWatcher::EndPaste() {
  ForgetPaste();
  // A read that no one waits for any more is given up: the mouse selection's, and the
  // clipboard's while not watching. The watcher's own read follows where it is due.
  if (reading_ != 0 && (reading_from_ == Selection::kPrimary || !watching_)) {
    DropRead();
    if (!burst_timer_->Active()) StartRead();
  }
}

std::string ClipboardWatcher::Cut(std::string_view text) const {
  return std::string(FirstChars(FirstLine(text), paste_limit_));
}

void ClipboardWatcher::Keep(std::string_view text) {
  std::string kept = Cut(text);
  if (kept == kept_) return;
  kept_ = std::move(kept);
  ++revision_;
}

}  // namespace kwotomat
