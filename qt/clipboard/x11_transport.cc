#include "qt/clipboard/x11_transport.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <QMetaObject>
#include <QObject>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "window/clipboard_content.h"

namespace kwotomat {
namespace {

using Clock = std::chrono::steady_clock;

// Replies and events come from malloc.
struct FreeDeleter {
  void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using XcbPtr = std::unique_ptr<T, FreeDeleter>;
using EventPtr = XcbPtr<xcb_generic_event_t>;

constexpr char kWriteFailedLine[] =
    "kwotomat: nie udało się skopiować kwoty słownie do schowka X11: serwer X go nie oddał\n";
constexpr char kDisplayLostLine[] =
    "kwotomat: połączenie z serwerem X zerwane, obserwowanie schowka wyłączone\n";

// Enough rotating properties that a late answer to an abandoned read never lands where the
// current read looks.
constexpr int kReadProperties = 4;

// How long the program's end waits for a clipboard manager to take our words over.
constexpr auto kHandOverMs = std::chrono::milliseconds(1000);

// How much of a property answer is fetched at once where the whole of it is wanted: a list
// of targets or a password hint.
constexpr uint32_t kSmallPropertyWords = 4096;

struct Atoms {
  xcb_atom_t clipboard;
  xcb_atom_t targets;
  xcb_atom_t timestamp;
  xcb_atom_t utf8_string;
  xcb_atom_t incr;
  xcb_atom_t time_probe;
  std::array<xcb_atom_t, kReadProperties> read_properties;
  // Those of kTextFormats, in its order.
  std::array<xcb_atom_t, kTextFormats.size()> text_formats;
};

struct Command {
  enum Kind { kRead, kCancel, kWrite, kStop } kind;
  // The read's number.
  int id = 0;
  std::string text;
  Selection from = Selection::kClipboard;
  // For a write over a read's content: the time of the last change before that read.
  std::optional<xcb_timestamp_t> unless_copied_since = std::nullopt;
};

// One form in which we serve our words: the target asked for, the type the answer carries,
// and its bytes.
struct Served {
  xcb_atom_t target;
  xcb_atom_t type;
  std::string bytes;
};

class X11Transport;

// A read of the clipboard in flight, step by step: the server's time, the owner's
// targets, then what the content rules ask for.
struct PendingRead {
  enum Stage { kTime, kTargets, kFetch, kIncr };
  int id = 0;
  int generation = 0;
  Stage stage = kTime;
  xcb_atom_t selection = XCB_NONE;
  xcb_atom_t property = XCB_NONE;
  xcb_atom_t target = XCB_NONE;
  xcb_timestamp_t time = XCB_CURRENT_TIME;
  // The time of the clipboard's last change before the read began, or the read's own
  // time where none was seen: a claim at this time fails if anyone copied since. It is
  // the read's mark.
  xcb_timestamp_t basis = XCB_CURRENT_TIME;
  // cppcheck-suppress unusedStructMember ; used through the worker's std::optional
  std::optional<ContentRead> content;
  // cppcheck-suppress unusedStructMember ; used through the worker's std::optional
  std::string data;
  // Set once the text went to the window while the rest of an incremental transfer is
  // still taken off the owner's hands.
  bool reported = false;
  // kReadTimeoutMs from the read's start, whatever the owner sends meanwhile: an owner
  // that drips a byte now and then does not keep a read alive.
  Clock::time_point deadline;
};

// Our own X connection, served on a thread of its own. It never waits for another program,
// only for the server, so a hung clipboard owner costs it nothing: the watcher gives the
// read up, and the worker forgets it by kReadTimeoutMs after its start.
class Worker {
 public:
  Worker(xcb_connection_t* connection, xcb_window_t window, uint8_t xfixes_event_base,
         const Atoms& atoms, int wake_fd)
      : connection_(connection),
        window_(window),
        xfixes_event_base_(xfixes_event_base),
        atoms_(atoms),
        wake_fd_(wake_fd),
        max_request_bytes_(static_cast<size_t>(xcb_get_maximum_request_length(connection)) * 4) {
    for (size_t i = 0; i < kTextFormats.size(); ++i) {
      const xcb_atom_t atom = atoms.text_formats[i];
      if (atom == XCB_NONE) continue;
      atoms_by_name_.emplace(kTextFormats[i], atom);
      atom_names_.emplace(atom, kTextFormats[i]);
    }
  }

  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  ~Worker() {
    if (thread_.joinable()) {
      Post({Command::kStop, 0, {}});
      thread_.join();
    }
    for (xcb_generic_event_t* event : backlog_) std::free(event);
    xcb_disconnect(connection_);
    close(wake_fd_);
  }

  void Start(X11Transport* backend) {
    backend_ = backend;
    thread_ = std::thread([this] { Run(); });
  }

  // From the GUI thread.
  void Post(Command command) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      commands_.push_back(std::move(command));
    }
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wake_fd_, &one, sizeof one);
  }

 private:
  // What a server timestamp was asked for.
  struct TimeUse {
    enum Kind { kRead, kWrite } kind;
    int generation;
  };

  void Run();
  bool TakeCommands();
  // Our words would go with our connection: a clipboard manager, where one runs, is asked
  // to keep them, and served, for up to kHandOverMs.
  void HandOverToManager();
  EventPtr NextEvent();
  void Handle(const xcb_generic_event_t* event);
  int PollTimeoutMs() const;
  void CheckDeadline();

  void AskTime(TimeUse use);
  void OnTime(xcb_timestamp_t time);

  void StartRead(int id, Selection from);
  void Convert(xcb_atom_t target, PendingRead::Stage stage);
  void OnSelectionNotify(const xcb_selection_notify_event_t* event);
  void OnTargets(const std::vector<xcb_atom_t>& targets);
  void Refused();
  // Converts what the content rules ask for next, or hands the read over when done.
  void Step();
  void OnIncrChunk();
  void Report();
  std::vector<std::string> AtomNames(const std::vector<xcb_atom_t>& atoms);
  xcb_atom_t AtomNamed(const std::string& name);

  void StartWrite(std::string text, std::optional<xcb_timestamp_t> unless_copied_since);
  void TakeSelection(xcb_timestamp_t time);
  void AbandonWrite();
  void OnOwnerChange(const xcb_xfixes_selection_notify_event_t* event);
  void OnSelectionRequest(const xcb_selection_request_event_t* event);
  bool Answer(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t target);

  void PostChange();
  void PostFetched(const PendingRead& read);

  xcb_connection_t* connection_;
  xcb_window_t window_;
  uint8_t xfixes_event_base_;
  Atoms atoms_;
  int wake_fd_;
  size_t max_request_bytes_;
  X11Transport* backend_ = nullptr;
  std::thread thread_;

  std::mutex mutex_;
  std::deque<Command> commands_;  // guarded by mutex_

  // Everything below belongs to the worker thread.
  std::deque<xcb_generic_event_t*> backlog_;
  std::deque<TimeUse> time_uses_;
  std::map<xcb_atom_t, std::string> atom_names_;
  std::map<std::string, xcb_atom_t> atoms_by_name_;

  std::optional<PendingRead> read_;
  int read_generation_ = 0;
  int next_property_ = 0;
  // The latest time of a change of the clipboard's owner seen, 0 before the first.
  xcb_timestamp_t last_change_time_ = 0;

  // Writes taken from the GUI so far; a change seen before the latest is outdated there.
  int writes_ = 0;
  int write_generation_ = 0;
  bool write_retried_ = false;
  // Set while a write waits for its timestamp.
  bool writing_ = false;
  // The write replaces a read's content, and must not replace a newer one.
  bool conditional_ = false;
  std::string pending_text_;
  // Other programs' copies seen while a write waited: its claim supersedes them unless
  // the server refused it.
  bool held_change_ = false;
  xcb_timestamp_t held_change_time_ = 0;

  // Our words as they came, and in each form we offer them.
  std::string served_text_;
  std::vector<Served> served_;
  // When we took the clipboard; 0 while someone else owns it.
  xcb_timestamp_t owned_since_ = 0;
  // While the end hands our words over: the manager's selection, and where its answer goes.
  xcb_atom_t manager_selection_ = XCB_NONE;
  bool* manager_saved_ = nullptr;
};

class X11Transport : public QObject, public ClipboardTransport {
 public:
  explicit X11Transport(std::unique_ptr<Worker> worker) : worker_(std::move(worker)) {
    worker_->Start(this);
  }
  X11Transport(const X11Transport&) = delete;
  X11Transport& operator=(const X11Transport&) = delete;

  // The worker goes first, so that nothing it posts outlives this object.
  ~X11Transport() override { worker_.reset(); }

  void StartRead(int read, Selection from) override {
    worker_->Post({Command::kRead, read, {}, from});
  }

  void CancelRead() override { worker_->Post({Command::kCancel, 0, {}}); }

  // The mark of a read is a server time, which fits in 32 bits.
  void Put(const std::string& text, std::optional<ClipboardMark> unless_copied_since) override {
    ++writes_;
    Command write{Command::kWrite, 0, text};
    if (unless_copied_since) {
      write.unless_copied_since = static_cast<xcb_timestamp_t>(*unless_copied_since);
    }
    worker_->Post(std::move(write));
  }

  [[nodiscard]] std::string Name() const override { return "x11"; }

  // From the worker, on this object's thread.
  void ForeignChange(int writes_seen) {
    // The worker saw this copy before it took our latest write, which replaced it.
    if (writes_seen < writes_ || listener() == nullptr) return;
    listener()->ForeignChange();
  }

  void ReadDone(int read, const ContentRead& content, xcb_timestamp_t basis) {
    if (listener() != nullptr) listener()->ReadFinished(read, content, basis);
  }

 private:
  std::unique_ptr<Worker> worker_;
  // Writes handed to the worker so far.
  int writes_ = 0;
};

void Worker::Run() {
  // Tells the thread apart in top and debuggers.
  pthread_setname_np(pthread_self(), "x11-clipboard");
  while (TakeCommands()) {
    while (EventPtr event = NextEvent()) Handle(event.get());
    if (xcb_connection_has_error(connection_) != 0) {
      std::fputs(kDisplayLostLine, stderr);
      return;
    }
    CheckDeadline();
    xcb_flush(connection_);
    std::array<pollfd, 2> fds = {
        {{xcb_get_file_descriptor(connection_), POLLIN, 0}, {wake_fd_, POLLIN, 0}}};
    if (poll(fds.data(), fds.size(), PollTimeoutMs()) > 0 && (fds[1].revents & POLLIN) != 0) {
      uint64_t count = 0;
      [[maybe_unused]] const ssize_t got = read(wake_fd_, &count, sizeof count);
    }
  }
}

bool Worker::TakeCommands() {
  std::deque<Command> commands;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    commands.swap(commands_);
  }
  for (Command& command : commands) {
    switch (command.kind) {
      case Command::kStop:
        HandOverToManager();
        return false;
      case Command::kRead:
        StartRead(command.id, command.from);
        break;
      case Command::kCancel:
        read_.reset();
        break;
      case Command::kWrite:
        StartWrite(std::move(command.text), command.unless_copied_since);
        break;
    }
  }
  return true;
}

void Worker::HandOverToManager() {
  const auto deadline = Clock::now() + kHandOverMs;
  // Waits for the server, serving what comes meanwhile, until `done` or the deadline.
  const auto serve_until = [this, deadline](const auto& done) {
    while (!done() && xcb_connection_has_error(connection_) == 0) {
      if (EventPtr event = NextEvent()) {
        Handle(event.get());
        continue;
      }
      xcb_flush(connection_);
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return;
      pollfd fd = {xcb_get_file_descriptor(connection_), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(left));
    }
  };
  // Words written just before the end are ours once the server has given their time.
  serve_until([this] { return !writing_; });
  if (owned_since_ == 0) return;
  const xcb_atom_t manager = AtomNamed("CLIPBOARD_MANAGER");
  const xcb_atom_t save_targets = AtomNamed("SAVE_TARGETS");
  XcbPtr<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
      connection_, xcb_get_selection_owner(connection_, manager), nullptr));
  if (!owner || owner->owner == XCB_NONE) return;
  // The freedesktop.org clipboard manager convention: no property asks it to save every
  // target we offer; it answers once it has them.
  xcb_convert_selection(connection_, window_, manager, save_targets, XCB_NONE, XCB_CURRENT_TIME);
  bool saved = false;
  manager_selection_ = manager;
  manager_saved_ = &saved;
  serve_until([&saved] { return saved; });
  manager_saved_ = nullptr;
}

EventPtr Worker::NextEvent() {
  if (!backlog_.empty()) {
    EventPtr event(backlog_.front());
    backlog_.pop_front();
    return event;
  }
  return EventPtr(xcb_poll_for_event(connection_));
}

int Worker::PollTimeoutMs() const {
  if (!read_) return -1;
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(read_->deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left + 1, 0, kReadTimeoutMs));
}

void Worker::CheckDeadline() {
  // The watcher has given up on the owner by now, or has its text already.
  if (read_ && Clock::now() >= read_->deadline) read_.reset();
}

void Worker::Handle(const xcb_generic_event_t* event) {
  const uint8_t type = event->response_type & 0x7f;
  switch (type) {
    case XCB_PROPERTY_NOTIFY: {
      const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
      if (notify->window != window_ || notify->state != XCB_PROPERTY_NEW_VALUE) return;
      if (notify->atom == atoms_.time_probe) {
        OnTime(notify->time);
      } else if (read_ && read_->stage == PendingRead::kIncr && notify->atom == read_->property) {
        OnIncrChunk();
      }
      return;
    }
    case XCB_SELECTION_NOTIFY:
      OnSelectionNotify(reinterpret_cast<const xcb_selection_notify_event_t*>(event));
      return;
    case XCB_SELECTION_REQUEST:
      OnSelectionRequest(reinterpret_cast<const xcb_selection_request_event_t*>(event));
      return;
    case XCB_SELECTION_CLEAR: {
      const auto* clear = reinterpret_cast<const xcb_selection_clear_event_t*>(event);
      if (clear->selection == atoms_.clipboard && clear->owner == window_) owned_since_ = 0;
      return;
    }
    default:
      // Errors (a requestor that went away before our answer) need nothing.
      if (type == xfixes_event_base_ + XCB_XFIXES_SELECTION_NOTIFY) {
        OnOwnerChange(reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event));
      }
      return;
  }
}

// ICCCM: a zero-length append changes nothing but brings a PropertyNotify with the
// server's time, which the clipboard's owner and the server both accept.
void Worker::AskTime(TimeUse use) {
  xcb_change_property(connection_, XCB_PROP_MODE_APPEND, window_, atoms_.time_probe,
                      XCB_ATOM_INTEGER, 32, 0, nullptr);
  time_uses_.push_back(use);
}

void Worker::OnTime(xcb_timestamp_t time) {
  if (time_uses_.empty()) return;
  const TimeUse use = time_uses_.front();
  time_uses_.pop_front();
  if (use.kind == TimeUse::kWrite) {
    if (writing_ && use.generation == write_generation_) TakeSelection(time);
    return;
  }
  if (read_ && read_->stage == PendingRead::kTime && use.generation == read_->generation) {
    read_->time = time;
    if (read_->basis == XCB_CURRENT_TIME) read_->basis = time;
    Convert(atoms_.targets, PendingRead::kTargets);
  }
}

void Worker::StartRead(int id, Selection from) {
  read_.emplace();
  read_->id = id;
  read_->generation = ++read_generation_;
  read_->selection =
      from == Selection::kPrimary ? static_cast<xcb_atom_t>(XCB_ATOM_PRIMARY) : atoms_.clipboard;
  if (read_->selection == atoms_.clipboard && last_change_time_ != 0) {
    read_->basis = last_change_time_;
  }
  read_->deadline = Clock::now() + std::chrono::milliseconds(kReadTimeoutMs);
  read_->property = atoms_.read_properties[static_cast<size_t>(next_property_)];
  next_property_ = (next_property_ + 1) % kReadProperties;
  AskTime({TimeUse::kRead, read_->generation});
}

void Worker::Convert(xcb_atom_t target, PendingRead::Stage stage) {
  read_->stage = stage;
  read_->target = target;
  xcb_delete_property(connection_, window_, read_->property);
  xcb_convert_selection(connection_, window_, read_->selection, target, read_->property,
                        read_->time);
}

void Worker::OnSelectionNotify(const xcb_selection_notify_event_t* event) {
  if (manager_saved_ != nullptr && event->selection == manager_selection_) {
    *manager_saved_ = true;
    return;
  }
  // Late answers to a read given up, or to another program's request, look elsewhere.
  if (!read_ || event->requestor != window_ || event->selection != read_->selection ||
      event->target != read_->target || event->time != read_->time) {
    return;
  }
  if (read_->stage != PendingRead::kTargets && read_->stage != PendingRead::kFetch) return;
  if (event->property == XCB_NONE) {
    Refused();
    return;
  }
  if (event->property != read_->property) return;

  const bool text = read_->stage == PendingRead::kFetch && read_->content->WantsText();
  const uint32_t words =
      text ? static_cast<uint32_t>((kReadLimitBytes + 3) / 4) : kSmallPropertyWords;
  XcbPtr<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(connection_,
                             xcb_get_property(connection_, 0, window_, read_->property,
                                              XCB_GET_PROPERTY_TYPE_ANY, 0, words),
                             nullptr));
  if (!reply || reply->type == XCB_NONE) {
    Refused();
    return;
  }
  if (reply->type == atoms_.incr) {
    if (!text) {
      xcb_delete_property(connection_, window_, read_->property);
      Refused();
      return;
    }
    // Deleting the property asks the owner for the first chunk.
    read_->stage = PendingRead::kIncr;
    read_->data.clear();
    xcb_delete_property(connection_, window_, read_->property);
    return;
  }
  const auto* value = static_cast<const char*>(xcb_get_property_value(reply.get()));
  const auto length = static_cast<size_t>(xcb_get_property_value_length(reply.get()));
  xcb_delete_property(connection_, window_, read_->property);

  if (read_->stage == PendingRead::kTargets) {
    std::vector<xcb_atom_t> targets;
    if (reply->format == 32) {
      const auto* atoms = reinterpret_cast<const xcb_atom_t*>(value);
      targets.assign(atoms, atoms + length / sizeof(xcb_atom_t));
    }
    OnTargets(targets);
    return;
  }
  // An owner may answer in another type than asked: TEXT, say, in ISO 8859-1.
  read_->content->Give(std::string(value, length),
                       reply->type == XCB_ATOM_STRING ? kLatin1Format : std::string_view());
  Step();
}

void Worker::OnTargets(const std::vector<xcb_atom_t>& targets) {
  read_->content.emplace(AtomNames(targets));
  Step();
}

void Worker::Refused() {
  if (read_->stage == PendingRead::kTargets) {
    // An owner that lists no targets may still give text.
    read_->content.emplace(std::vector<std::string>{"UTF8_STRING"});
  } else {
    read_->content->Refuse();
  }
  Step();
}

void Worker::Step() {
  if (read_->content->done()) return Report();
  const xcb_atom_t target = AtomNamed(std::string(read_->content->Next()));
  if (target == XCB_NONE) {
    read_->content->Refuse();
    return Step();
  }
  Convert(target, PendingRead::kFetch);
}

void Worker::OnIncrChunk() {
  const size_t room = static_cast<size_t>(kReadLimitBytes) - read_->data.size();
  XcbPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection_,
      xcb_get_property(connection_, 0, window_, read_->property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                       static_cast<uint32_t>((room + 3) / 4)),
      nullptr));
  // Deleting each chunk, kept or not, asks for the next: the owner is never left waiting.
  xcb_delete_property(connection_, window_, read_->property);
  if (!reply) return;
  const auto length = static_cast<size_t>(xcb_get_property_value_length(reply.get()));
  if (length + reply->bytes_after == 0) {
    if (!read_->reported) {
      read_->content->Give(std::move(read_->data));
      Report();
    } else {
      read_.reset();
    }
    return;
  }
  if (read_->reported) return;
  read_->data.append(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     std::min(length, room));
  if (read_->data.size() < static_cast<size_t>(kReadLimitBytes)) return;
  // The window needs no more; the rest is drained so that the owner can finish.
  read_->reported = true;
  read_->content->Give(std::move(read_->data));
  read_->data.clear();
  PostFetched(*read_);
}

void Worker::Report() {
  PostFetched(*read_);
  read_.reset();
}

std::vector<std::string> Worker::AtomNames(const std::vector<xcb_atom_t>& atoms) {
  // Atoms keep their names for the server's lifetime; the unknown ones are asked at once.
  std::vector<std::pair<xcb_atom_t, xcb_get_atom_name_cookie_t>> asked;
  for (const xcb_atom_t atom : atoms) {
    if (atom != XCB_NONE && atom_names_.count(atom) == 0) {
      asked.emplace_back(atom, xcb_get_atom_name(connection_, atom));
    }
  }
  for (const auto& [atom, cookie] : asked) {
    XcbPtr<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(connection_, cookie, nullptr));
    atom_names_[atom] =
        reply ? std::string(xcb_get_atom_name_name(reply.get()),
                            static_cast<size_t>(xcb_get_atom_name_name_length(reply.get())))
              : std::string();
  }
  std::vector<std::string> names;
  for (const xcb_atom_t atom : atoms) {
    if (atom == XCB_NONE) continue;
    names.push_back(atom_names_[atom]);
    atoms_by_name_.emplace(names.back(), atom);
  }
  return names;
}

xcb_atom_t Worker::AtomNamed(const std::string& name) {
  if (const auto known = atoms_by_name_.find(name); known != atoms_by_name_.end()) {
    return known->second;
  }
  XcbPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(name.size()), name.data()),
      nullptr));
  const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
  if (atom != XCB_NONE) {
    atoms_by_name_[name] = atom;
    atom_names_[atom] = name;
  }
  return atom;
}

void Worker::StartWrite(std::string text, std::optional<xcb_timestamp_t> unless_copied_since) {
  ++writes_;
  pending_text_ = std::move(text);
  write_retried_ = false;
  held_change_ = false;
  held_change_time_ = 0;
  writing_ = true;
  conditional_ = unless_copied_since.has_value();
  ++write_generation_;
  if (!conditional_) {
    AskTime({TimeUse::kWrite, write_generation_});
    return;
  }
  // Words of a copy claim the clipboard at the time of the last change before its read:
  // the server refuses the claim if anyone copied after that, and the newer copy stays.
  TakeSelection(*unless_copied_since);
}

void Worker::AbandonWrite() {
  writing_ = false;
  held_change_ = false;
  pending_text_.clear();
  // The window counts our words as the content until it hears of the newer copy again.
  PostChange();
}

void Worker::TakeSelection(xcb_timestamp_t time) {
  const auto claim = static_cast<uint16_t>(
      xcb_set_selection_owner(connection_, window_, atoms_.clipboard, time).sequence);
  XcbPtr<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
      connection_, xcb_get_selection_owner(connection_, atoms_.clipboard), nullptr));
  const bool taken = reply && reply->owner == window_;

  // An event carries the number of our last request the server had handled when it was
  // sent: below the claim's, it happened before the claim.
  const auto before_claim = [claim](const xcb_generic_event_t* event) {
    return static_cast<int16_t>(static_cast<uint16_t>(event->sequence - claim)) < 0;
  };
  // The server refuses a claim only for a copy newer than its timestamp.
  bool newer_copy = held_change_ && held_change_time_ > time;
  // Events not handled yet, in the order the server sent them.
  std::deque<xcb_generic_event_t*> unhandled;
  unhandled.swap(backlog_);
  while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_)) {
    unhandled.push_back(event);
  }
  for (xcb_generic_event_t* event : unhandled) {
    const uint8_t type = event->response_type & 0x7f;
    if (type == xfixes_event_base_ + XCB_XFIXES_SELECTION_NOTIFY) {
      const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
      if (notify->owner != window_ &&
          (notify->selection_timestamp > time || !before_claim(event))) {
        newer_copy = true;
      }
      if (taken && before_claim(event)) {
        // An owner our claim replaced.
        std::free(event);
        continue;
      }
    } else if (type == XCB_SELECTION_CLEAR && taken && before_claim(event)) {
      // The loss of an older content of ours, taken back now.
      std::free(event);
      continue;
    }
    backlog_.push_back(event);
  }

  if (taken) {
    writing_ = false;
    held_change_ = false;
    served_text_ = std::move(pending_text_);
    served_.clear();
    for (const std::string_view format : OfferedFormats(served_text_)) {
      std::optional<std::string> bytes = OfferedBytes(served_text_, format);
      const xcb_atom_t target = AtomNamed(std::string(format));
      if (!bytes || target == XCB_NONE) continue;
      // TEXT asks for text in whatever encoding the owner picks; the type says which.
      const xcb_atom_t type = format == kLatin1Format ? static_cast<xcb_atom_t>(XCB_ATOM_STRING)
                              : format == "TEXT"      ? atoms_.utf8_string
                                                      : target;
      served_.push_back({target, type, std::move(*bytes)});
    }
    owned_since_ = time;
    return;
  }
  if (conditional_) return AbandonWrite();
  if (!newer_copy && !write_retried_) {
    write_retried_ = true;
    AskTime({TimeUse::kWrite, write_generation_});
    return;
  }
  writing_ = false;
  if (held_change_) PostChange();
  held_change_ = false;
  // A copy made after ours simply wins; anything else is a loss the user must hear of.
  if (!newer_copy) std::fputs(kWriteFailedLine, stderr);
}

void Worker::OnOwnerChange(const xcb_xfixes_selection_notify_event_t* event) {
  if (event->selection != atoms_.clipboard) return;
  // The server's times of a selection's changes only grow.
  last_change_time_ = event->selection_timestamp;
  if (event->owner == window_) return;
  if (writing_) {
    held_change_ = true;
    held_change_time_ = std::max(held_change_time_, event->selection_timestamp);
    return;
  }
  // The watcher, told, drops what it is reading of an older content, and reads again.
  PostChange();
}

void Worker::OnSelectionRequest(const xcb_selection_request_event_t* event) {
  xcb_selection_notify_event_t answer{};
  answer.response_type = XCB_SELECTION_NOTIFY;
  answer.time = event->time;
  answer.requestor = event->requestor;
  answer.selection = event->selection;
  answer.target = event->target;
  answer.property = XCB_NONE;
  // Clients older than ICCCM 2 name no property.
  const xcb_atom_t property = event->property == XCB_NONE ? event->target : event->property;
  // A request from before our claim asks for a content we never had.
  const bool ours = event->selection == atoms_.clipboard && owned_since_ != 0 &&
                    (event->time == XCB_CURRENT_TIME || event->time >= owned_since_);
  if (ours && Answer(event->requestor, property, event->target)) answer.property = property;
  xcb_send_event(connection_, 0, event->requestor, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&answer));
}

bool Worker::Answer(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t target) {
  const auto put = [&](xcb_atom_t type, uint8_t format, const void* data, size_t units) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, requestor, property, type, format,
                        static_cast<uint32_t>(units), data);
    return true;
  };
  // Our words are short; a text too long for one request would need INCR, and is refused.
  if (served_text_.size() + 64 > max_request_bytes_) return false;
  if (target == atoms_.targets) {
    std::vector<xcb_atom_t> targets = {atoms_.targets, atoms_.timestamp};
    for (const Served& served : served_) targets.push_back(served.target);
    return put(XCB_ATOM_ATOM, 32, targets.data(), targets.size());
  }
  if (target == atoms_.timestamp) return put(XCB_ATOM_INTEGER, 32, &owned_since_, 1);
  for (const Served& served : served_) {
    if (served.target == target) {
      return put(served.type, 8, served.bytes.data(), served.bytes.size());
    }
  }
  return false;
}

void Worker::PostChange() {
  X11Transport* backend = backend_;
  const int writes = writes_;
  QMetaObject::invokeMethod(
      backend, [backend, writes] { backend->ForeignChange(writes); }, Qt::QueuedConnection);
}

void Worker::PostFetched(const PendingRead& read) {
  X11Transport* backend = backend_;
  const int id = read.id;
  const ContentRead& content = *read.content;
  const xcb_timestamp_t basis = read.basis;
  QMetaObject::invokeMethod(
      backend, [backend, id, content, basis] { backend->ReadDone(id, content, basis); },
      Qt::QueuedConnection);
}

xcb_atom_t Intern(xcb_connection_t* connection, xcb_intern_atom_cookie_t cookie) {
  XcbPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
  return reply ? reply->atom : XCB_NONE;
}

std::unique_ptr<Worker> ConnectWorker() {
  int screen_number = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screen_number);
  const auto fail = [connection] {
    xcb_disconnect(connection);
    return nullptr;
  };
  if (xcb_connection_has_error(connection) != 0) return fail();
  const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
  if (xfixes == nullptr || xfixes->present == 0) return fail();
  // XFixes answers nothing before the client says which version it speaks.
  XcbPtr<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
      connection,
      xcb_xfixes_query_version(connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
      nullptr));
  if (!version || version->major_version < 1) return fail();

  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screen_number && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem == 0) return fail();

  const auto intern = [connection](const char* name) {
    return xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
  };
  const std::array<xcb_intern_atom_cookie_t, 6> cookies = {
      intern("CLIPBOARD"),   intern("TARGETS"), intern("TIMESTAMP"),
      intern("UTF8_STRING"), intern("INCR"),    intern("KWOTOMAT_TIME")};
  std::array<xcb_intern_atom_cookie_t, kReadProperties> property_cookies{};
  for (size_t i = 0; i < property_cookies.size(); ++i) {
    const std::string name = "KWOTOMAT_CLIPBOARD_" + std::to_string(i);
    property_cookies[i] = intern(name.c_str());
  }
  std::array<xcb_intern_atom_cookie_t, kTextFormats.size()> format_cookies{};
  for (size_t i = 0; i < format_cookies.size(); ++i) {
    format_cookies[i] = intern(std::string(kTextFormats[i]).c_str());
  }
  Atoms atoms{};
  atoms.clipboard = Intern(connection, cookies[0]);
  atoms.targets = Intern(connection, cookies[1]);
  atoms.timestamp = Intern(connection, cookies[2]);
  atoms.utf8_string = Intern(connection, cookies[3]);
  atoms.incr = Intern(connection, cookies[4]);
  atoms.time_probe = Intern(connection, cookies[5]);
  for (size_t i = 0; i < property_cookies.size(); ++i) {
    atoms.read_properties[i] = Intern(connection, property_cookies[i]);
  }
  for (size_t i = 0; i < format_cookies.size(); ++i) {
    atoms.text_formats[i] = Intern(connection, format_cookies[i]);
  }
  if (atoms.clipboard == XCB_NONE) return fail();

  // Never mapped: it only owns the clipboard and receives answers.
  const xcb_window_t window = xcb_generate_id(connection);
  const std::array<uint32_t, 2> values = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screens.data->root, -10, -10, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                    XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values.data());
  xcb_xfixes_select_selection_input(connection, window, atoms.clipboard,
                                    XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                        XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                        XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
  xcb_flush(connection);

  const int wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_fd < 0) return fail();
  return std::make_unique<Worker>(connection, window, xfixes->first_event, atoms, wake_fd);
}

}  // namespace

std::unique_ptr<ClipboardTransport> MakeX11Transport() {
  std::unique_ptr<Worker> worker = ConnectWorker();
  if (!worker) return nullptr;
  return std::make_unique<X11Transport>(std::move(worker));
}

}  // namespace kwotomat
