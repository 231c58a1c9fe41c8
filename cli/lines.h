// Cuts a byte stream that arrives in chunks of any size into lines, holding at most one
// partial line, and that only up to a cap.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kwotomat::cli {

// One line of the stream, its ending removed.
struct Line {
  // The line's bytes; empty when the line is too long. Valid only during the callback.
  std::string_view text;
  // True when the line is longer than the cap; its bytes were dropped.
  bool too_long = false;
};

// Splits on LF. A CR right before the LF belongs to the line ending; any other CR,
// including one at the very end of the stream, stays in the line. A line of more than
// `max_line_bytes` bytes (ending aside) is reported as too long once it ends, and only
// the first max_line_bytes + 1 bytes of it are ever held. A UTF-8 byte-order mark at the
// very start of the stream, which Windows editors write, is not part of the first line;
// one anywhere else is.
class LineSplitter {
 public:
  using Callback = std::function<void(const Line&)>;

  explicit LineSplitter(std::size_t max_line_bytes) : max_line_bytes_(max_line_bytes) {}

  // Calls `on_line` for every line that ends inside `chunk`, in order.
  void Feed(std::string_view chunk, const Callback& on_line);

  // Ends the stream: a last line without a line ending is still a line.
  void Finish(const Callback& on_line);

 private:
  // Handles the bytes of one line up to its LF (`ends` true) or up to the end of a chunk.
  void Take(std::string_view piece, bool ends, const Callback& on_line);
  // Reports a line whose bytes, ending included, are `text`.
  void Emit(std::string_view text, bool strip_cr, const Callback& on_line) const;

  std::size_t max_line_bytes_;
  // How many bytes of a byte-order mark the stream has begun with so far; past the mark's
  // length once the start is behind.
  std::size_t bom_bytes_ = 0;
  // The start of a line that has not ended yet.
  std::string pending_;
  // True while skipping the rest of a line that has already grown past the cap.
  bool skipping_ = false;
};

}  // namespace kwotomat::cli
