// Other X clients for the clipboard tests, on plain xcb:
//
//   x_clipboard_tool hang
//       owns CLIPBOARD and never answers a request, until killed;
//   x_clipboard_tool serve [--no-targets] [--delay-ms N] TEXT TARGET[:VALUE]...
//       owns CLIPBOARD and gives TEXT (Latin-1 for STRING) or VALUE for each target named,
//       lists them under TARGETS unless told not to, answers each request N ms late, and
//       exits when another program copies;
//   x_clipboard_tool manager
//       a clipboard manager: owns CLIPBOARD_MANAGER; asked to SAVE_TARGETS, reads the
//       owner's TARGETS and its UTF8_STRING, answers, then owns CLIPBOARD with that text
//       and prints "saved"; exits when another program copies;
//   x_clipboard_tool ping WINDOW SECONDS
//       sends _NET_WM_PING to WINDOW every 50 ms for SECONDS (or until SIGTERM), then prints
//       "longest_ms=L pings=N answered=A": L is the longest a ping waited for its answer,
//       counting the ones still unanswered at the end;
//   x_clipboard_tool flood ROUNDS TICK_MS <WORDS
//       copies, round after round, the round's number, then a plain text (no digits) just
//       around the moment the program's tick of TICK_MS writes the number's words, as learnt
//       from the writes seen; WORDS are the words of 1..ROUNDS, one a line, as slownie
//       prints them. At the end it prints "copies=C conversions=V lost=L stale=S final=F":
//       V writes of words seen, L of them over a newer plain copy, S with words other than
//       those of the amount they replaced, F "ok" when the clipboard still holds the last
//       copy (or its words, for an amount), "other" when not; then it keeps the clipboard
//       until killed or another program copies;
//   x_clipboard_tool drip [--first BYTES] INTERVAL_MS
//       owns CLIPBOARD, answers UTF8_STRING by INCR, gives a first chunk of BYTES bytes at
//       once if told to, and then, every INTERVAL_MS, a one-byte chunk where the one before
//       was taken, never the end, for 40 s after the first request (or until SIGTERM); then
//       prints "taken_ms=T chunks=K": T is how long after the first request the requestor
//       took the last of its K chunks.
//
// The owning modes print "ready" once the clipboard (or, for the manager, its selection) is
// theirs.
#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPingInterval = std::chrono::milliseconds(50);

volatile std::sig_atomic_t stop_requested = 0;

void RequestStop(int /*signal*/) { stop_requested = 1; }

struct Connection {
  xcb_connection_t* c = nullptr;
  xcb_screen_t* screen = nullptr;
};

Connection Connect() {
  int screen_number = 0;
  Connection connection;
  connection.c = xcb_connect(nullptr, &screen_number);
  if (xcb_connection_has_error(connection.c) != 0) {
    std::fprintf(stderr, "x_clipboard_tool: no X display\n");
    std::exit(2);
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.c));
  for (int i = 0; i < screen_number; ++i) xcb_screen_next(&screens);
  connection.screen = screens.data;
  return connection;
}

xcb_atom_t Atom(xcb_connection_t* c, const std::string& name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : XCB_NONE;
  std::free(reply);
  return atom;
}

// An input-only window of ours that hears of changes to its own properties, the way
// server times come.
xcb_window_t PropertyWindow(const Connection& connection) {
  xcb_connection_t* c = connection.c;
  const xcb_window_t window = xcb_generate_id(c);
  const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, connection.screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
  return window;
}

// The server's time now: a zero-length append to `probe` changes nothing but brings a
// PropertyNotify that carries it. Other events that come meanwhile go to `backlog`, or
// are dropped without one.
xcb_timestamp_t ServerTime(xcb_connection_t* c, xcb_window_t window, xcb_atom_t probe,
                           std::deque<xcb_generic_event_t*>* backlog) {
  xcb_change_property(c, XCB_PROP_MODE_APPEND, window, probe, XCB_ATOM_INTEGER, 32, 0, nullptr);
  xcb_flush(c);
  while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
    const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
    if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && notify->window == window &&
        notify->atom == probe) {
      const xcb_timestamp_t time = notify->time;
      std::free(event);
      return time;
    }
    if (backlog != nullptr) {
      backlog->push_back(event);
    } else {
      std::free(event);
    }
  }
  return XCB_CURRENT_TIME;
}

// Takes the selection `clipboard` for a new window of ours with a real server time, as a
// careful owner does.
xcb_window_t Own(const Connection& connection, xcb_atom_t clipboard) {
  xcb_connection_t* c = connection.c;
  const xcb_window_t window = PropertyWindow(connection);
  const xcb_timestamp_t time = ServerTime(c, window, Atom(c, "X_CLIPBOARD_TOOL_TIME"), nullptr);
  xcb_set_selection_owner(c, window, clipboard, time);
  xcb_get_selection_owner_reply_t* owner =
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
  const bool owned = owner != nullptr && owner->owner == window;
  std::free(owner);
  if (!owned) {
    std::fprintf(stderr, "x_clipboard_tool: could not take the clipboard\n");
    std::exit(2);
  }
  std::puts("ready");
  std::fflush(stdout);
  return window;
}

int Hang() {
  const Connection connection = Connect();
  Own(connection, Atom(connection.c, "CLIPBOARD"));
  while (xcb_generic_event_t* event = xcb_wait_for_event(connection.c)) std::free(event);
  return 0;
}

std::string Latin1(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      out.push_back(static_cast<char>(byte));
    } else if ((byte & 0xe0) == 0xc0 && i + 1 < utf8.size()) {
      const auto code = ((byte & 0x1fu) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3fu);
      out.push_back(code < 0x100 ? static_cast<char>(code) : '?');
    } else {
      out.push_back('?');
    }
  }
  return out;
}

// An answer to `request`: in `property`, or a refusal with XCB_NONE.
void Notify(xcb_connection_t* c, const xcb_selection_request_event_t& request,
            xcb_atom_t property) {
  xcb_selection_notify_event_t answer{};
  answer.response_type = XCB_SELECTION_NOTIFY;
  answer.time = request.time;
  answer.requestor = request.requestor;
  answer.selection = request.selection;
  answer.target = request.target;
  answer.property = property;
  xcb_send_event(c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&answer));
}

int Serve(int argc, char** argv) {
  bool list_targets = true;
  int delay_ms = 0;
  int arg = 2;
  for (; arg < argc && argv[arg][0] == '-'; ++arg) {
    if (std::strcmp(argv[arg], "--no-targets") == 0) {
      list_targets = false;
    } else if (std::strcmp(argv[arg], "--delay-ms") == 0 && arg + 1 < argc) {
      delay_ms = std::atoi(argv[++arg]);
    }
  }
  if (arg >= argc) return 2;
  const std::string text = argv[arg++];

  const Connection connection = Connect();
  xcb_connection_t* c = connection.c;
  const xcb_atom_t clipboard = Atom(c, "CLIPBOARD");
  const xcb_atom_t targets_atom = Atom(c, "TARGETS");
  std::map<xcb_atom_t, std::string> values;
  std::vector<xcb_atom_t> targets = {targets_atom};
  for (; arg < argc; ++arg) {
    const std::string target = argv[arg];
    const size_t colon = target.find(':');
    const std::string name = target.substr(0, colon);
    const xcb_atom_t atom = Atom(c, name);
    if (colon != std::string::npos) {
      values[atom] = target.substr(colon + 1);
    } else {
      values[atom] = name == "STRING" ? Latin1(text) : text;
    }
    targets.push_back(atom);
  }
  const xcb_window_t window = Own(connection, clipboard);

  while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_SELECTION_CLEAR) {
      std::free(event);
      break;
    }
    if (type == XCB_SELECTION_REQUEST) {
      const auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
      if (delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
      xcb_atom_t answer = XCB_NONE;
      const xcb_atom_t property = request->property;
      if (request->target == targets_atom && list_targets) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_ATOM,
                            32, static_cast<uint32_t>(targets.size()), targets.data());
        answer = property;
      } else if (values.count(request->target) != 0) {
        const std::string& value = values[request->target];
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, property, request->target,
                            8, static_cast<uint32_t>(value.size()), value.data());
        answer = property;
      }
      Notify(c, *request, answer);
      xcb_flush(c);
    }
    std::free(event);
  }
  xcb_destroy_window(c, window);
  xcb_disconnect(c);
  return 0;
}

// The property `property` of `window` as text, deleted after.
std::string TakeProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20), nullptr);
  std::string value;
  if (reply != nullptr) {
    value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                 static_cast<size_t>(xcb_get_property_value_length(reply)));
  }
  std::free(reply);
  return value;
}

// Asks CLIPBOARD's owner for `target` into `property` of `window`; the answer's bytes, or
// nothing where it refuses.
bool Fetch(xcb_connection_t* c, xcb_window_t window, xcb_atom_t clipboard, xcb_atom_t target,
           xcb_atom_t property, std::string& value) {
  xcb_convert_selection(c, window, clipboard, target, property, XCB_CURRENT_TIME);
  xcb_flush(c);
  while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
    if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
      const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
      const bool given = notify->property != XCB_NONE;
      std::free(event);
      if (given) value = TakeProperty(c, window, property);
      return given;
    }
    std::free(event);
  }
  return false;
}

int Manager() {
  const Connection connection = Connect();
  xcb_connection_t* c = connection.c;
  const xcb_atom_t manager = Atom(c, "CLIPBOARD_MANAGER");
  const xcb_atom_t save_targets = Atom(c, "SAVE_TARGETS");
  const xcb_atom_t clipboard = Atom(c, "CLIPBOARD");
  const xcb_atom_t targets_atom = Atom(c, "TARGETS");
  const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
  const xcb_atom_t property = Atom(c, "X_CLIPBOARD_TOOL_SAVED");
  const xcb_window_t window = Own(connection, manager);

  std::string saved;
  bool have = false;
  while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_SELECTION_CLEAR && have) {
      std::free(event);
      break;
    }
    if (type != XCB_SELECTION_REQUEST) {
      std::free(event);
      continue;
    }
    const xcb_selection_request_event_t request =
        *reinterpret_cast<xcb_selection_request_event_t*>(event);
    std::free(event);
    xcb_atom_t answer = XCB_NONE;
    if (request.selection == manager && request.target == save_targets) {
      std::string listed;
      if (Fetch(c, window, clipboard, targets_atom, property, listed) &&
          listed.find(std::string(reinterpret_cast<const char*>(&utf8), sizeof utf8)) !=
              std::string::npos &&
          Fetch(c, window, clipboard, utf8, property, saved)) {
        have = true;
        answer = request.property != XCB_NONE ? request.property : request.target;
      }
    } else if (have && request.selection == clipboard && request.target == utf8) {
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, request.property, utf8, 8,
                          static_cast<uint32_t>(saved.size()), saved.data());
      answer = request.property;
    } else if (have && request.selection == clipboard && request.target == targets_atom) {
      const xcb_atom_t offered[] = {targets_atom, utf8};
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                          XCB_ATOM_ATOM, 32, 2, offered);
      answer = request.property;
    }
    Notify(c, request, answer);
    xcb_flush(c);
    if (have && request.selection == manager) {
      // The words are ours to keep now: the program that copied them may go.
      xcb_set_selection_owner(c, window, clipboard, XCB_CURRENT_TIME);
      xcb_flush(c);
      std::puts("saved");
      std::fflush(stdout);
    }
  }
  xcb_disconnect(c);
  return 0;
}

int Ping(const char* window_arg, const char* seconds_arg) {
  const auto target = static_cast<xcb_window_t>(std::strtoul(window_arg, nullptr, 0));
  const auto duration = std::chrono::seconds(std::atoi(seconds_arg));
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigaction(SIGTERM, &action, nullptr);

  const Connection connection = Connect();
  xcb_connection_t* c = connection.c;
  const xcb_window_t root = connection.screen->root;
  const xcb_atom_t protocols = Atom(c, "WM_PROTOCOLS");
  const xcb_atom_t ping = Atom(c, "_NET_WM_PING");
  // Qt sends its answers to the root window, for clients that watch its structure (and for
  // the window manager, which redirects its children).
  const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);

  std::vector<Clock::time_point> sent;
  std::vector<bool> answered;
  Clock::duration longest{};
  const Clock::time_point start = Clock::now();
  Clock::time_point next = start;
  while (stop_requested == 0 && Clock::now() - start < duration) {
    const Clock::time_point now = Clock::now();
    if (now >= next) {
      xcb_client_message_event_t message{};
      message.response_type = XCB_CLIENT_MESSAGE;
      message.format = 32;
      message.window = target;
      message.type = protocols;
      message.data.data32[0] = ping;
      // Stands in for the timestamp, which the answer carries back: the ping's number.
      message.data.data32[1] = static_cast<uint32_t>(sent.size() + 1);
      message.data.data32[2] = target;
      xcb_send_event(c, 0, target, XCB_EVENT_MASK_NO_EVENT,
                     reinterpret_cast<const char*>(&message));
      xcb_flush(c);
      sent.push_back(now);
      answered.push_back(false);
      next += kPingInterval;
    }
    pollfd fd = {xcb_get_file_descriptor(c), POLLIN, 0};
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now());
    poll(&fd, 1, static_cast<int>(std::max<long long>(wait.count(), 0)));
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
      if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
        const auto* answer = reinterpret_cast<xcb_client_message_event_t*>(event);
        const uint32_t number = answer->data.data32[1];
        if (answer->type == protocols && answer->data.data32[0] == ping &&
            answer->data.data32[2] == target && number >= 1 && number <= sent.size() &&
            !answered[number - 1]) {
          answered[number - 1] = true;
          longest = std::max(longest, Clock::now() - sent[number - 1]);
        }
      }
      std::free(event);
    }
    if (xcb_connection_has_error(c) != 0) break;
  }
  const Clock::time_point end = Clock::now();
  size_t answers = 0;
  for (size_t i = 0; i < sent.size(); ++i) {
    if (answered[i]) {
      ++answers;
    } else {
      longest = std::max(longest, end - sent[i]);
    }
  }
  std::printf("longest_ms=%lld pings=%zu answered=%zu\n",
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(longest).count()),
              sent.size(), answers);
  xcb_disconnect(c);
  return 0;
}

// Whether the server sent `event` before it handled our request `sequence`: an event
// carries the number (its low 16 bits) of the last request of ours handled by then.
bool SentBefore(const xcb_generic_event_t* event, unsigned int sequence) {
  return static_cast<int16_t>(static_cast<uint16_t>(event->sequence - sequence)) < 0;
}

// The plain text of a round: no digit in it, for the window takes "tekst 5" for 5.
std::string PlainText(int round) {
  std::string letters = std::to_string(round);
  std::transform(letters.begin(), letters.end(), letters.begin(),
                 [](char digit) { return static_cast<char>('a' + (digit - '0')); });
  return "tekst " + letters;
}

// The program's tick writes the words a millisecond or two after it fires; the plain copy
// of each raced round goes at one of these offsets (in microseconds) from the write
// foreseen, in turn, so that however the tick jitters some land between the tick and the
// write. Early and late alternate: a run of copies too early for the words looks like a
// phase gone astray.
constexpr int kSweepUs[] = {-3000, 0,    -2500, 500,  -2000, 1000,
                            -1500, 1500, -1000, 2000, -500,  2500};
// The amount goes this long before the tick that should convert it: the program reads a
// copy only after 60 ms without another, and the read itself takes a few ms more.
constexpr auto kLead = std::chrono::milliseconds(80);
// After a round's plain copy, long enough for a late write of the round's words to land;
// with kLead, short enough that a round takes one tick.
constexpr auto kRoundSettle = std::chrono::milliseconds(140);
// Writes seen, in rounds that wait for them, before the rounds race the ticks.
constexpr int kLearningWrites = 3;
// Raced rounds in a row without a write before the phase is learnt afresh.
constexpr int kMissesToRelearn = 4;
// The rounds that are not raced wait this long for the words.
constexpr auto kWordsWait = std::chrono::milliseconds(1500);
// An answer with the words takes a round trip to the program.
constexpr auto kFetchWait = std::chrono::milliseconds(50);
constexpr auto kEndSettle = std::chrono::milliseconds(1000);

// Another program that copies an amount, then a plain text just as the words of the amount
// are due, round after round, with one X connection, as a careful owner: each copy claimed
// with a server time, each request answered with what was copied at its time.
class Flood {
 public:
  Flood(int rounds, int tick_ms, std::vector<std::string> words)
      : rounds_(rounds),
        period_ms_(tick_ms),
        tick_ms_(tick_ms),
        words_(std::move(words)),
        connection_(Connect()),
        c_(connection_.c),
        window_(PropertyWindow(connection_)),
        clipboard_(Atom(c_, "CLIPBOARD")),
        targets_(Atom(c_, "TARGETS")),
        utf8_(Atom(c_, "UTF8_STRING")),
        probe_(Atom(c_, "X_CLIPBOARD_TOOL_TIME")),
        words_property_(Atom(c_, "X_CLIPBOARD_TOOL_WORDS")) {}

  int Run() {
    for (int round = 1; round <= rounds_ && Alive(); ++round) PlayRound(round);
    WaitUntil(Clock::now() + kEndSettle);
    const bool final_ok =
        !copies_.empty() && (!copies_.back().lost ||
                             (copies_.back().amount && words_right_round_ == copies_.back().round));
    std::printf("copies=%d conversions=%d lost=%d stale=%d final=%s\n",
                static_cast<int>(copies_.size()), conversions_, lost_, stale_,
                final_ok ? "ok" : "other");
    std::fflush(stdout);
    // The clipboard stays ours for the script to read, until killed or another copy.
    while (Alive() && !copies_.empty() && !copies_.back().lost)
      WaitUntil(Clock::now() + std::chrono::seconds(1));
    xcb_disconnect(c_);
    return 0;
  }

 private:
  // One copy of ours the server took, and until when it was ours (the new owner's time).
  struct Copy {
    std::string text;
    int round;
    bool amount;
    int offset_us;
    xcb_timestamp_t time;
    unsigned int sequence;
    bool lost = false;
    xcb_timestamp_t lost_at = 0;
  };

  bool Alive() const { return stop_requested == 0 && xcb_connection_has_error(c_) == 0; }

  void PlayRound(int round) {
    // The first rounds, those after a run of rounds without words, and the last wait for
    // the words before the plain copy: the first teach the tick's phase, the next learn it
    // afresh, and the last leaves a known clipboard.
    const bool raced =
        writes_seen_ >= kLearningWrites && misses_ < kMissesToRelearn && round < rounds_;
    const int offset_us = kSweepUs[static_cast<size_t>(round) % std::size(kSweepUs)];
    Clock::time_point write{};
    if (raced) {
      write = ForeseeWrite(Clock::now() + kLead);
      WaitUntil(write - kLead);
    }
    Put(std::to_string(round), round, true, 0);
    if (raced) {
      WaitUntil(write + std::chrono::microseconds(offset_us));
    } else {
      WaitWhile([this, round] { return converted_round_ != round; }, Clock::now() + kWordsWait);
    }
    // The words came early: their answer is taken before the plain copy makes it ours again.
    WaitWhile([this] { return fetching_; }, Clock::now() + kFetchWait);
    Put(PlainText(round), round, false, raced ? offset_us : 0);
    WaitUntil(Clock::now() + kRoundSettle);
    misses_ = converted_round_ == round ? 0 : misses_ + 1;
  }

  // The first write of the words at or after `earliest`, by the ticks seen so far.
  Clock::time_point ForeseeWrite(Clock::time_point earliest) const {
    const double ahead = std::chrono::duration<double, std::milli>(earliest - last_write_).count();
    const double ticks = std::max(1.0, std::ceil(ahead / period_ms_));
    return last_write_ +
           std::chrono::microseconds(static_cast<long long>(ticks * period_ms_ * 1000));
  }

  // A write seen at `when`: the phase follows it, and the period is what the ticks kept
  // since the first write, for a coarse Qt timer fires on rounded times (225 ms apart for
  // 222) rather than every tick_ms.
  void LearnWrite(Clock::time_point when) {
    if (writes_seen_++ == 0) first_write_ = when;
    const double since = std::chrono::duration<double, std::milli>(when - first_write_).count();
    const double ticks = std::round(since / period_ms_);
    if (ticks >= 1 && std::abs(since / ticks - tick_ms_) <= tick_ms_ / 10.0) {
      period_ms_ = since / ticks;
    }
    last_write_ = when;
  }

  // Copies `text` with the server's time now.
  void Put(const std::string& text, int round, bool amount, int offset_us) {
    const xcb_timestamp_t time = ServerTime(c_, window_, probe_, &backlog_);
    const unsigned int sequence = xcb_set_selection_owner(c_, window_, clipboard_, time).sequence;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, clipboard_), nullptr);
    // The claim was taken if the clipboard is ours still, or was lost after the claim.
    bool taken = owner != nullptr && owner->owner == window_;
    std::free(owner);
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(c_)) backlog_.push_back(event);
    for (const xcb_generic_event_t* event : backlog_) {
      if ((event->response_type & 0x7f) == XCB_SELECTION_CLEAR && !SentBefore(event, sequence)) {
        taken = true;
      }
    }
    // Refused: the program's claim came with a later time than ours, its words are newer.
    if (taken) copies_.push_back({text, round, amount, offset_us, time, sequence});
    Drain();
  }

  void WaitUntil(Clock::time_point deadline) {
    WaitWhile([] { return true; }, deadline);
  }

  // Serves the clipboard while `waiting` and until `deadline`.
  void WaitWhile(const std::function<bool()>& waiting, Clock::time_point deadline) {
    for (;;) {
      Drain();
      if (!Alive() || !waiting()) return;
      const auto left = deadline - Clock::now();
      if (left <= Clock::duration::zero()) return;
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
      const timespec wait = {static_cast<time_t>(ns / 1000000000),
                             static_cast<long>(ns % 1000000000)};
      pollfd fd = {xcb_get_file_descriptor(c_), POLLIN, 0};
      ppoll(&fd, 1, &wait, nullptr);
    }
  }

  void Drain() {
    while (!backlog_.empty()) {
      xcb_generic_event_t* event = backlog_.front();
      backlog_.pop_front();
      Handle(event);
      std::free(event);
    }
    while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
      Handle(event);
      std::free(event);
    }
    xcb_flush(c_);
  }

  void Handle(const xcb_generic_event_t* event) {
    switch (event->response_type & 0x7f) {
      case XCB_SELECTION_REQUEST:
        return OnRequest(*reinterpret_cast<const xcb_selection_request_event_t*>(event));
      case XCB_SELECTION_CLEAR:
        return OnClear(event);
      case XCB_SELECTION_NOTIFY:
        return OnWords(*reinterpret_cast<const xcb_selection_notify_event_t*>(event));
      default:
        return;
    }
  }

  // The copy that was ours at `time`, if any.
  const Copy* OwnedAt(xcb_timestamp_t time) const {
    if (copies_.empty()) return nullptr;
    if (time == XCB_CURRENT_TIME) return copies_.back().lost ? nullptr : &copies_.back();
    const auto copy = std::find_if(copies_.rbegin(), copies_.rend(),
                                   [time](const Copy& each) { return each.time <= time; });
    if (copy == copies_.rend()) return nullptr;
    return !copy->lost || time < copy->lost_at ? &*copy : nullptr;
  }

  void OnRequest(const xcb_selection_request_event_t& request) {
    // Our own asking for the words never gets an answer of ours.
    const Copy* copy = request.selection == clipboard_ && request.requestor != window_
                           ? OwnedAt(request.time)
                           : nullptr;
    const xcb_atom_t property = request.property != XCB_NONE ? request.property : request.target;
    xcb_atom_t given = XCB_NONE;
    if (copy != nullptr && request.target == targets_) {
      const xcb_atom_t targets[] = {targets_, utf8_, XCB_ATOM_STRING};
      xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                          3, targets);
      given = property;
    } else if (copy != nullptr && (request.target == utf8_ || request.target == XCB_ATOM_STRING)) {
      // Our texts are ASCII: the same bytes in UTF-8 and in Latin-1.
      xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, property, request.target, 8,
                          static_cast<uint32_t>(copy->text.size()), copy->text.data());
      given = property;
    }
    Notify(c_, request, given);
  }

  void OnClear(const xcb_generic_event_t* event) {
    const auto* clear = reinterpret_cast<const xcb_selection_clear_event_t*>(event);
    if (clear->selection != clipboard_ || clear->owner != window_) return;
    // The copy the clear ends: the last one whose claim the server had handled by then.
    auto copy = copies_.rbegin();
    while (copy != copies_.rend() && SentBefore(event, copy->sequence)) ++copy;
    if (copy == copies_.rend() || copy->lost) return;
    copy->lost = true;
    copy->lost_at = clear->time;
    // Nothing but the program takes the clipboard from us during the rounds: it wrote words.
    LearnWrite(Clock::now());
    ++conversions_;
    converted_round_ = copy->round;
    if (!copy->amount) {
      ++lost_;
      std::fprintf(stderr, "lost: '%s', copied %+.1f ms off the write foreseen\n",
                   copy->text.c_str(), copy->offset_us / 1000.0);
    }
    // Once a newer copy of ours has replaced the words, they are gone for good.
    if (copy != copies_.rbegin()) return;
    xcb_delete_property(c_, window_, words_property_);
    xcb_convert_selection(c_, window_, clipboard_, utf8_, words_property_, clear->time);
    fetching_ = true;
    fetch_round_ = copy->round;
  }

  void OnWords(const xcb_selection_notify_event_t& notify) {
    if (!fetching_ || notify.requestor != window_ || notify.selection != clipboard_) return;
    fetching_ = false;
    if (notify.property == XCB_NONE) return;
    const std::string words = TakeProperty(c_, window_, words_property_);
    // The program ends its words with a line end, as a line typed in Windows is.
    if (words == words_[static_cast<size_t>(fetch_round_ - 1)] + "\r\n") {
      words_right_round_ = fetch_round_;
      return;
    }
    ++stale_;
    std::fprintf(stderr, "stale: the words of %d were '%s'\n", fetch_round_, words.c_str());
  }

  const int rounds_;
  double period_ms_;
  const int tick_ms_;
  // The words of 1..rounds_, as the program should write them.
  const std::vector<std::string> words_;
  const Connection connection_;
  xcb_connection_t* const c_;
  const xcb_window_t window_;
  const xcb_atom_t clipboard_;
  const xcb_atom_t targets_;
  const xcb_atom_t utf8_;
  const xcb_atom_t probe_;
  const xcb_atom_t words_property_;
  std::deque<xcb_generic_event_t*> backlog_;
  std::vector<Copy> copies_;

  int writes_seen_ = 0;
  int misses_ = 0;
  Clock::time_point first_write_{};
  Clock::time_point last_write_{};
  int converted_round_ = 0;
  bool fetching_ = false;
  int fetch_round_ = 0;
  int words_right_round_ = 0;
  int conversions_ = 0;
  int lost_ = 0;
  int stale_ = 0;
};

int FloodMain(const char* rounds_arg, const char* tick_arg) {
  const int rounds = std::atoi(rounds_arg);
  const int tick_ms = std::atoi(tick_arg);
  std::vector<std::string> words;
  char line[4096];
  while (static_cast<int>(words.size()) < rounds &&
         std::fgets(line, sizeof line, stdin) != nullptr) {
    words.emplace_back(line, std::strcspn(line, "\n"));
  }
  if (rounds < 1 || tick_ms < 20 || static_cast<int>(words.size()) < rounds) {
    std::fprintf(stderr, "x_clipboard_tool: flood needs the words of 1..%d on its input\n", rounds);
    return 2;
  }
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigaction(SIGTERM, &action, nullptr);
  return Flood(rounds, tick_ms, std::move(words)).Run();
}

// The dripping owner gives up after this long, whatever the requestor does.
constexpr auto kDripFor = std::chrono::seconds(40);

// An INCR transfer of ours: where its chunks go, how many went, and whether the last one
// (or the INCR notice itself) is still unread.
struct Transfer {
  xcb_window_t requestor = XCB_NONE;
  xcb_atom_t property = XCB_NONE;
  int sent = 0;
  bool unread = false;
  Clock::time_point next_chunk;
};

int Drip(int argc, char** argv) {
  size_t first_bytes = 0;
  int arg = 2;
  if (arg + 1 < argc && std::strcmp(argv[arg], "--first") == 0) {
    first_bytes = static_cast<size_t>(std::atoi(argv[arg + 1]));
    arg += 2;
  }
  if (arg + 1 != argc) return 2;
  const auto interval = std::chrono::milliseconds(std::atoi(argv[arg]));
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigaction(SIGTERM, &action, nullptr);

  const Connection connection = Connect();
  xcb_connection_t* c = connection.c;
  const xcb_atom_t clipboard = Atom(c, "CLIPBOARD");
  const xcb_atom_t targets_atom = Atom(c, "TARGETS");
  const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
  const xcb_atom_t incr = Atom(c, "INCR");
  Own(connection, clipboard);

  Transfer transfer;
  bool asked = false;
  Clock::time_point first_request;
  Clock::time_point last_taken;
  int chunks = 0;
  const auto answer = [&](const xcb_selection_request_event_t& request) {
    if (!asked) first_request = Clock::now();
    asked = true;
    const xcb_atom_t property = request.property != XCB_NONE ? request.property : request.target;
    if (request.target == targets_atom) {
      const xcb_atom_t offered[] = {targets_atom, utf8};
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                          2, offered);
      return Notify(c, request, property);
    }
    if (request.target != utf8) return Notify(c, request, XCB_NONE);
    // ICCCM: the owner listens to the requestor's property before it tells of the transfer;
    // each deletion asks for the next chunk.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, request.requestor, XCB_CW_EVENT_MASK, &mask);
    // Promises far more than will ever come.
    const uint32_t size = 1 << 20;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, incr, 32, 1, &size);
    transfer = {request.requestor, property, 0, true, Clock::now() + interval};
    Notify(c, request, property);
  };
  const auto deleted = [&](const xcb_property_notify_event_t& notify) {
    if (notify.window != transfer.requestor || notify.atom != transfer.property ||
        notify.state != XCB_PROPERTY_DELETE || !transfer.unread) {
      return;
    }
    transfer.unread = false;
    if (transfer.sent == 0 && first_bytes > 0) {
      // A text long enough that the requestor has all it needs of it with this chunk.
      const std::string first(first_bytes, 'x');
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, transfer.requestor, transfer.property, utf8, 8,
                          static_cast<uint32_t>(first.size()), first.data());
      ++transfer.sent;
      transfer.unread = true;
      transfer.next_chunk = Clock::now() + interval;
      return;
    }
    if (transfer.sent == 0) return;
    ++chunks;
    last_taken = Clock::now();
  };

  while (stop_requested == 0 && xcb_connection_has_error(c) == 0 &&
         !(asked && Clock::now() - first_request >= kDripFor)) {
    int wait_ms = -1;
    if (transfer.requestor != XCB_NONE) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(transfer.next_chunk - Clock::now());
      wait_ms = static_cast<int>(std::max<long long>(left.count() + 1, 0));
    }
    pollfd fd = {xcb_get_file_descriptor(c), POLLIN, 0};
    poll(&fd, 1, wait_ms);
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
      const uint8_t type = event->response_type & 0x7f;
      if (type == XCB_SELECTION_REQUEST) {
        answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
      } else if (type == XCB_PROPERTY_NOTIFY) {
        deleted(*reinterpret_cast<xcb_property_notify_event_t*>(event));
      }
      std::free(event);
    }
    // A chunk is due: it goes only where the one before was taken, and never the last,
    // empty one that would end the transfer.
    if (transfer.requestor != XCB_NONE && Clock::now() >= transfer.next_chunk) {
      if (!transfer.unread) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, transfer.requestor, transfer.property, utf8,
                            8, 1, "x");
        ++transfer.sent;
        transfer.unread = true;
      }
      transfer.next_chunk += interval;
    }
    xcb_flush(c);
  }
  const auto taken = chunks > 0 ? last_taken - first_request : Clock::duration::zero();
  std::printf(
      "taken_ms=%lld chunks=%d\n",
      static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(taken).count()),
      chunks);
  xcb_disconnect(c);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "hang") == 0) return Hang();
  if (argc == 2 && std::strcmp(argv[1], "manager") == 0) return Manager();
  if (argc >= 3 && std::strcmp(argv[1], "serve") == 0) return Serve(argc, argv);
  if (argc == 4 && std::strcmp(argv[1], "ping") == 0) return Ping(argv[2], argv[3]);
  if (argc == 4 && std::strcmp(argv[1], "flood") == 0) return FloodMain(argv[2], argv[3]);
  if (argc >= 3 && std::strcmp(argv[1], "drip") == 0) return Drip(argc, argv);
  std::fprintf(stderr,
               "usage: x_clipboard_tool hang | serve [--no-targets] [--delay-ms N] TEXT "
               "TARGET[:VALUE]... | manager | ping WINDOW SECONDS | flood ROUNDS TICK_MS | "
               "drip [--first BYTES] INTERVAL_MS\n");
  return 2;
}
