// What the watcher takes from a clipboard content: which of the formats another program
// offers are read, in which order; which marks make a content secret; how the bytes of a
// read become text; and which formats our own words are offered in. Every clipboard
// transport reads and writes through these rules, so a copy reads alike, and our words are
// offered alike, on every desktop.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kwotomat {

// A read needs no more than this of a text: the watcher keeps only its first line's
// beginning. A transport may hand over more; it need not.
inline constexpr std::size_t kReadLimitBytes = 4096;

// The formats that mark a copy as secret: password managers set the first to "secret"
// on Linux desktops; on Windows the mere presence of the second or the third says the same,
// and so does the fourth holding the number 0 (a 32-bit word).
inline constexpr std::string_view kPasswordHintFormat = "x-kde-passwordManagerHint";
inline constexpr std::string_view kWindowsExcludeFormat =
    "ExcludeClipboardContentFromMonitorProcessing";
inline constexpr std::string_view kWindowsViewerIgnoreFormat = "Clipboard Viewer Ignore";
inline constexpr std::string_view kWindowsHistoryHintFormat = "CanIncludeInClipboardHistory";

// The text formats read, best first, under their names on Wayland and X11 and in Qt.
// "STRING" is ISO 8859-1; the others are UTF-8.
inline constexpr std::array<std::string_view, 5> kTextFormats = {
    "text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "TEXT", "STRING"};
inline constexpr std::string_view kLatin1Format = "STRING";

// The formats our own words (UTF-8) are offered in, best first: each of kTextFormats that
// can carry them, that is the UTF-8 ones always, and kLatin1Format only where ISO 8859-1
// has every character of `words`.
[[nodiscard]] std::vector<std::string_view> OfferedFormats(std::string_view words);
// What a program that asks for `format` gets of `words`: ISO 8859-1 for kLatin1Format, the
// words as they are for the other formats OfferedFormats(words) names; nothing for a format
// it does not name.
[[nodiscard]] std::optional<std::string> OfferedBytes(std::string_view words,
                                                      std::string_view format);

// True when the format's name alone marks the content secret.
[[nodiscard]] bool IsSecretFormat(std::string_view format);
// True when the value of kPasswordHintFormat asks watchers to look away.
[[nodiscard]] bool IsSecretHint(std::string_view value);
// The same for the value of the hint `format` (kPasswordHintFormat or
// kWindowsHistoryHintFormat).
[[nodiscard]] bool IsSecretHint(std::string_view format, std::string_view value);

// The text up to its first line break (CR or LF): what a single-line field keeps of a
// pasted text.
[[nodiscard]] std::string_view FirstLine(std::string_view text);

// One read of a clipboard content, step by step: the transport asks Next() what to fetch
// from the owner, and gives back what came (Give) or that the owner refused (Refuse),
// until done(). Text() is then what the content holds for the watcher.
class ContentRead {
 public:
  // A read of a content that offers `formats`.
  explicit ContentRead(std::vector<std::string> formats);

  [[nodiscard]] bool done() const { return step_ == Step::kDone; }
  // The format to fetch next; empty once done.
  [[nodiscard]] std::string_view Next() const;
  // True when Next() is a text format rather than a hint: its bytes may be long, and may
  // come in pieces.
  [[nodiscard]] bool WantsText() const { return step_ == Step::kText; }

  // True when `bytes`, the beginning of what the owner gives for Next(), hold all that the
  // read keeps of it: kReadLimitBytes, or for a text its whole first line (a CR or LF came,
  // in UTF-8 and ISO 8859-1 alike). A transport may stop fetching there and Give `bytes`.
  [[nodiscard]] bool Enough(std::string_view bytes) const;
  // The owner gave `bytes` for Next() (a text needs only its first kReadLimitBytes).
  // `type` names the format the bytes actually are in, where the owner said so and it
  // differs from the one asked ("STRING" for an answer in ISO 8859-1).
  void Give(std::string bytes, std::string_view type = {});
  // The owner would not give Next(): the next text format offered is tried.
  void Refuse();

  // What the content offers, as given.
  [[nodiscard]] const std::vector<std::string>& formats() const { return formats_; }
  // The content's text as UTF-8: at most kReadLimitBytes of it, ending on a whole
  // character (perhaps less past its first line, where the transport stopped at Enough);
  // empty when the content has no text, is marked secret, or the read is not
  // done.
  [[nodiscard]] std::string Text() const;

 private:
  enum class Step { kHint, kText, kDone };

  std::vector<std::string> formats_;
  // The hint formats offered, in the order they are asked; `next_hint_` indexes the next.
  std::vector<std::string_view> hints_;
  std::size_t next_hint_ = 0;
  // The text formats offered, best first; `next_text_` indexes the one to fetch.
  std::vector<std::string_view> text_formats_;
  std::size_t next_text_ = 0;
  Step step_ = Step::kDone;
  std::string bytes_;
  bool latin1_ = false;
  bool have_text_ = false;
};

}  // namespace kwotomat
