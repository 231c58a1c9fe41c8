// Cutting standard input into lines, whatever sizes its chunks arrive in.
#include "cli/lines.h"

namespace kwotomat::cli {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kStartIsBehind = kByteOrderMark.size() + 1;

}  // namespace

void LineSplitter::Feed(std::string_view chunk, const Callback& on_line) {
  // The mark may arrive a byte at a time, as from a pipe.
  while (bom_bytes_ < kByteOrderMark.size() && !chunk.empty()) {
    if (chunk.front() != kByteOrderMark[bom_bytes_]) {
      // Only the start of a mark: those bytes are the line's own.
      Take(kByteOrderMark.substr(0, bom_bytes_), false, on_line);
      bom_bytes_ = kStartIsBehind;
      break;
    }
    chunk.remove_prefix(1);
    ++bom_bytes_;
  }
  if (bom_bytes_ == kByteOrderMark.size()) bom_bytes_ = kStartIsBehind;
  while (!chunk.empty()) {
    const std::size_t lf = chunk.find('\n');
    if (lf == std::string_view::npos) {
      Take(chunk, false, on_line);
      return;
    }
    Take(chunk.substr(0, lf), true, on_line);
    chunk.remove_prefix(lf + 1);
  }
}

void LineSplitter::Finish(const Callback& on_line) {
  if (bom_bytes_ < kByteOrderMark.size()) {
    Take(kByteOrderMark.substr(0, bom_bytes_), false, on_line);
    bom_bytes_ = kStartIsBehind;
  }
  if (skipping_) {
    skipping_ = false;
    on_line(Line{{}, true});
  } else if (!pending_.empty()) {
    // Without an LF there is no line ending, so a CR here is the entry's own.
    Emit(pending_, false, on_line);
    pending_.clear();
  }
}

void LineSplitter::Take(std::string_view piece, bool ends, const Callback& on_line) {
  if (!skipping_ && pending_.empty() && ends) {
    // A line wholly inside the chunk: the usual case, so it goes out without a copy.
    Emit(piece, true, on_line);
    return;
  }
  if (!skipping_) {
    // One byte more than the cap may be a CR that turns out to be part of the ending.
    if (pending_.size() + piece.size() > max_line_bytes_ + 1) {
      skipping_ = true;
      pending_.clear();
    } else {
      pending_ += piece;
    }
  }
  if (!ends) return;
  if (skipping_) {
    skipping_ = false;
    on_line(Line{{}, true});
    return;
  }
  Emit(pending_, true, on_line);
  pending_.clear();
}

void LineSplitter::Emit(std::string_view text, bool strip_cr, const Callback& on_line) const {
  if (strip_cr && !text.empty() && text.back() == '\r') text.remove_suffix(1);
  if (text.size() > max_line_bytes_) {
    on_line(Line{{}, true});
  } else {
    on_line(Line{text, false});
  }
}

}  // namespace kwotomat::cli
