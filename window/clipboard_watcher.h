// The clipboard watcher: when the clipboard is read, what of it is kept for the amount
// field, and how our own words go onto it. The desktop's clipboard is reached through a
// transport, which only moves bytes and tells what only the desktop knows (whether another
// program copied since a read began); every rule of watching is here:
// - while watching, each change by another program is read once, a burst of changes in
//   quick succession once for all of them, and never on a tick: a read is a round trip to
//   the program that owns the clipboard, which can take long for a large text or forever
//   for a hung owner;
// - turning watching on reads the content once, unless it is already known;
// - our own words are known without a read, and never read back;
// - a read that gets no answer within kReadTimeoutMs of its start is given up and leaves
//   no trace, whatever the owner sends meanwhile;
// - our words made of a copy never replace a newer copy: they are written only over the
//   content of the last clipboard read taken, while no change has been told since, and
//   with that read's mark, so that the transport abandons them where another program
//   copied after the read began even though its notice has not come yet;
// - a change drops the read of the clipboard in flight, which reads an older content;
// - a paste by the user never waits on the window's thread: it gets what is known at
//   once, or what the owner gives within kPasteWaitMs, or nothing;
// - while not watching, nothing is read but for a paste.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "window/clipboard_content.h"
#include "window/timer.h"

namespace kwotomat {

// How long a read waits for the clipboard's owner before it is given up.
inline constexpr int kReadTimeoutMs = 5000;
// Changes that follow each other closer than this are one burst, read once it is over.
inline constexpr int kBurstQuietMs = 60;
// How long a paste by the user waits for the clipboard's owner before it inserts nothing.
inline constexpr int kPasteWaitMs = 500;

// Where a read takes its text from: the clipboard, or the mouse selection that the middle
// button pastes on X11 and Wayland desktops.
enum class Selection { kClipboard, kPrimary };

// Where the clipboard stood when a read began, in the desktop's own terms (the X server's
// time of the last change, the compositor's count of changes, the clipboard's sequence
// number): what the transport needs to tell, later, whether another program copied since.
// The watcher only keeps it and gives it back.
using ClipboardMark = std::uint64_t;

// The desktop's clipboard, as the watcher needs it. Every call and every report happens on
// the thread of the window's event loop; a transport never blocks it waiting for another
// program.
class ClipboardTransport {
 public:
  class Listener {
   public:
    virtual ~Listener() = default;
    // Another program changed the clipboard. Our own Put is never reported.
    virtual void ForeignChange() = 0;
    // The read that StartRead(read) started is done, and `began` is where the clipboard
    // stood when it began; it may be reported from inside StartRead.
    virtual void ReadFinished(int read, const ContentRead& content, ClipboardMark began) = 0;
  };

  virtual ~ClipboardTransport() = default;

  void SetListener(Listener* listener) { listener_ = listener; }

  // Reads the current content of `from` through a ContentRead, then reports it under
  // `read`, the watcher's number for it. Starting a read drops the one before. Where the
  // transport has no mouse selection, a read of it reports an empty content. A change
  // meanwhile does not end a read: the watcher cancels what it no longer wants.
  virtual void StartRead(int read, Selection from) = 0;
  // Drops the read in flight, if any: nothing more is reported of it.
  virtual void CancelRead() = 0;
  // Makes `text` (UTF-8) the clipboard's content, owned by this program until another
  // program copies, offered in the formats OfferedFormats(text) names, as far as the
  // desktop has them. A failure that leaves the text off the clipboard is told on standard
  // error.
  //
  // With `unless_copied_since`, the mark a clipboard read reported, the write is
  // abandoned, silently, where the desktop tells that another program copied after that
  // read began: the newer copy stays, and is reported as a change unless it was already.
  virtual void Put(const std::string& text, std::optional<ClipboardMark> unless_copied_since) = 0;

  // True where the desktop tells this program about copies only while one of its windows
  // is active.
  [[nodiscard]] virtual bool FocusOnly() const { return false; }
  // For tests and diagnostics: "wayland", "x11", "qt"...
  [[nodiscard]] virtual std::string Name() const = 0;

 protected:
  [[nodiscard]] Listener* listener() const { return listener_; }

 private:
  Listener* listener_ = nullptr;
};

class ClipboardWatcher : private ClipboardTransport::Listener {
 public:
  // `paste_limit` is the amount field's limit in characters.
  ClipboardWatcher(std::unique_ptr<ClipboardTransport> transport, const TimerFactory& timers,
                   std::size_t paste_limit);
  ~ClipboardWatcher() override;
  ClipboardWatcher(const ClipboardWatcher&) = delete;
  ClipboardWatcher& operator=(const ClipboardWatcher&) = delete;

  void SetWatching(bool on);
  [[nodiscard]] bool watching() const { return watching_; }

  // What pasting the clipboard's text into an empty field would insert, as far as it is
  // known: the first line, cut at the limit; empty when the clipboard holds no text, or a
  // text marked secret. Never waits.
  [[nodiscard]] const std::string& PasteText() const { return kept_; }
  // True while another program's change is on its way: PasteText is older than the
  // clipboard.
  [[nodiscard]] bool Pending() const { return pending_; }
  // Grows by one whenever PasteText changes.
  [[nodiscard]] int revision() const { return revision_; }

  // A paste by the user from `from`: `done` gets the text it inserts, before the field's
  // own cut (the first line, cut at the limit). It comes at once where it is known without
  // asking the owner (our own words, or a clipboard content read since its last change),
  // else once the owner answers; an owner that does not within kPasteWaitMs, a newer
  // paste, a write of our words or watching turned off drop it, and `done` never runs.
  void Paste(Selection from, std::function<void(const std::string&)> done);

  // Puts words the user asked for on the clipboard, whatever it holds; what PasteText
  // gives follows without a read.
  void Write(const std::string& text);
  // Puts the words made of PasteText over the content it was read from, unless another
  // program copied since that read began (see ClipboardTransport::Put); false where
  // PasteText is not of the last clipboard read taken (a change was told since, or it is
  // our own words), and nothing is written.
  bool WriteOver(const std::string& text);

  // Reads started so far, and reads given up.
  [[nodiscard]] int reads() const { return reads_; }
  [[nodiscard]] int abandoned() const { return abandoned_; }
  [[nodiscard]] bool FocusOnly() const { return transport_->FocusOnly(); }
  [[nodiscard]] ClipboardTransport& transport() const { return *transport_; }

 private:
  void ForeignChange() override;
  void ReadFinished(int read, const ContentRead& content, ClipboardMark began) override;
  // The watcher's own read of the clipboard, when one is due and none is on its way.
  void StartRead();
  void Read(Selection from);
  void Abandon();
  void DropRead();
  void Keep(std::string_view text);
  void Own(const std::string& text);
  void Deliver(const std::string& text);
  void ForgetPaste();
  // The paste's wait is over, without its text.
  void EndPaste();
  [[nodiscard]] std::string Cut(std::string_view text) const;

  std::unique_ptr<ClipboardTransport> transport_;
  std::size_t paste_limit_;
  std::unique_ptr<Timer> burst_timer_;
  std::unique_ptr<Timer> read_timer_;
  std::unique_ptr<Timer> paste_timer_;

  bool watching_ = false;
  // The content is known: read, or ours.
  bool known_ = false;
  // The number of the read in flight, and what it reads; 0 when none is.
  int reading_ = 0;
  Selection reading_from_ = Selection::kClipboard;
  // The mark of the clipboard read that PasteText comes from, the last one taken; none
  // when PasteText is ours or not read since the clipboard last changed.
  std::optional<ClipboardMark> kept_mark_;
  bool pending_ = false;
  std::string kept_;
  int revision_ = 0;
  std::optional<std::string> own_;
  int reads_ = 0;
  int abandoned_ = 0;
  // The paste waiting for its text, if any.
  std::optional<Selection> paste_from_;
  std::function<void(const std::string&)> paste_done_;
};

}  // namespace kwotomat
