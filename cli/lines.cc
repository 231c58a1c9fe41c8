#include "cli/lines.h"

namespace kwotomat::cli {

void LineSplitter::Feed(std::string_view chunk, const Callback& on_line) {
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
