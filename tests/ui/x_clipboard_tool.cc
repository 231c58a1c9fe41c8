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
//       counting the ones still unanswered at the end.
//
// The owning modes print "ready" once the clipboard (or, for the manager, its selection) is
// theirs.
#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// At 50 ms a run of 2 seconds sends about 40 pings, numbered from 1.
constexpr auto kPingInterval = std::chrono::milliseconds(50);

// A handler may portably write only a lock-free atomic or a volatile sig_atomic_t, so this flag
// carries the stop from the signal to Ping's loop.
volatile std::sig_atomic_t stop_requested = 0;

// Sets the flag and nothing more, so that SIGTERM ends Ping's loop instead of the process and the
// result line is still printed.
void RequestStop(int /*signal*/) { stop_requested = 1; }

// Plain handles without a destructor: copies share one connection. `screen` points into the setup
// data that the connection owns, so it must not be used after xcb_disconnect.
struct Connection {
  xcb_connection_t* c = nullptr;
  xcb_screen_t* screen = nullptr;
};

Connection Connect() {
  int screen_number = 0;
  Connection connection;
  // xcb_connect returns a connection object even on failure, so the error is asked for separately
  // instead of testing for null.
  connection.c = xcb_connect(nullptr, &screen_number);
  if (xcb_connection_has_error(connection.c) != 0) {
    std::fprintf(stderr, "x_clipboard_tool: no X display\n");
    std::exit(2);
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.c));
  // The roots form a list that can only be walked forward: a display of ":0.1" gives screen_number
  // 1, hence one step.
  for (int i = 0; i < screen_number; ++i) xcb_screen_next(&screens);
  connection.screen = screens.data;
  return connection;
}

// Waits for a round trip to the server. The 0 asks for the atom to be created where nobody has
// named it yet, so XCB_NONE comes back only when the request fails.
xcb_atom_t Atom(xcb_connection_t* c, const std::string& name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : XCB_NONE;
  std::free(reply);
  return atom;
}

// Takes the selection `clipboard` for a new window of ours with a real server time, as a
// careful owner does.
xcb_window_t Own(const Connection& connection, xcb_atom_t clipboard) {
  xcb_connection_t* c = connection.c;
  const xcb_window_t window = xcb_generate_id(c);
  // Without this mask the server would send no PropertyNotify, and the wait for the timestamp
  // below would not end.
  const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  // Never mapped: the window only gives the selection an owner and, for the manager, a place to
  // receive properties. Its size is 1 by 1 because X refuses a window of zero width or height.
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, connection.screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
  const xcb_atom_t probe = Atom(c, "X_CLIPBOARD_TOOL_TIME");
  // Appending zero items leaves the property's content as it is, yet the server still reports a
  // PropertyNotify, which carries its current time.
  xcb_change_property(c, XCB_PROP_MODE_APPEND, window, probe, XCB_ATOM_INTEGER, 32, 0, nullptr);
  xcb_flush(c);
  xcb_timestamp_t time = XCB_CURRENT_TIME;
  // Events before the PropertyNotify are dropped. If the connection breaks, the wait returns null
  // and `time` stays XCB_CURRENT_TIME.
  while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
    if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
      time = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
      std::free(event);
      break;
    }
    std::free(event);
  }
  xcb_set_selection_owner(c, window, clipboard, time);
  // Taking a selection has no reply, and the server silently ignores a timestamp older than the
  // last change of owner, so the outcome has to be read back.
  xcb_get_selection_owner_reply_t* owner =
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
  const bool owned = owner != nullptr && owner->owner == window;
  std::free(owner);
  if (!owned) {
    std::fprintf(stderr, "x_clipboard_tool: could not take the clipboard\n");
    std::exit(2);
  }
  std::puts("ready");
  // Stdout into a pipe is buffered in full, so without the flush a test waiting for "ready" would
  // not see it while this process runs.
  std::fflush(stdout);
  return window;
}

// Reads the events only to discard them, so a requestor never gets its SelectionNotify. Losing the
// selection is discarded too: the loop ends only when the connection does.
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
      // Joins five bits of the lead byte with six of the next. "é" is C3 A9: 3 << 6 | 0x29 = 0xE9,
      // which fits. "ł" is C5 82: 5 << 6 | 2 = 0x142, beyond Latin-1, hence '?'.
      const auto code = ((byte & 0x1fu) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3fu);
      out.push_back(code < 0x100 ? static_cast<char>(code) : '?');
    } else {
      // Reached byte by byte for longer sequences, so the three bytes of "€" give three question
      // marks.
      out.push_back('?');
    }
  }
  return out;
}

int Serve(int argc, char** argv) {
  bool list_targets = true;
  int delay_ms = 0;
  int arg = 2;
  // Options must come before TEXT: the first argument without a leading dash ends them. An unknown
  // option is passed over without a message.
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
  // TARGETS heads the list it is asked for, as the convention wants, but has no entry in `values`
  // unless it is also named as an argument.
  std::vector<xcb_atom_t> targets = {targets_atom};
  for (; arg < argc; ++arg) {
    const std::string target = argv[arg];
    // Only the first colon separates, so VALUE may contain more of them. Without a colon, find
    // gives npos and substr takes the whole argument as the name.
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
  // Taken last, because "ready" tells the test that it may ask, and by then every value has to be
  // in place.
  const xcb_window_t window = Own(connection, clipboard);

  while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_SELECTION_CLEAR) {
      std::free(event);
      break;
    }
    if (type == XCB_SELECTION_REQUEST) {
      const auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
      // The sleep holds up the whole loop, so delays add up: with 300 ms, two requests arriving
      // together are answered after about 300 and 600 ms.
      if (delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
      // Zeroed, so `property` starts as XCB_NONE, which tells the requestor that the conversion is
      // refused. Only a branch that stores data replaces it.
      xcb_selection_notify_event_t answer{};
      answer.response_type = XCB_SELECTION_NOTIFY;
      answer.time = request->time;
      answer.requestor = request->requestor;
      answer.selection = request->selection;
      answer.target = request->target;
      const xcb_atom_t property = request->property;
      // With --no-targets this request falls to the lookup below and is refused, unless TARGETS
      // was itself named as an argument.
      if (request->target == targets_atom && list_targets) {
        // In format 32 the length counts atoms, not bytes: two targets named on the command line
        // make 3.
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_ATOM,
                            32, static_cast<uint32_t>(targets.size()), targets.data());
        answer.property = property;
      } else if (values.count(request->target) != 0) {
        const std::string& value = values[request->target];
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, property, request->target,
                            8, static_cast<uint32_t>(value.size()), value.data());
        answer.property = property;
      }
      // Goes out after the property is written, since the requestor reads the property as soon as
      // it is notified. With an empty event mask the event reaches the client that created the
      // window.
      xcb_send_event(c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                     reinterpret_cast<const char*>(&answer));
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
  // The length is in units of four bytes, so 1 << 20 reads up to 4 MiB. The 1 after the connection
  // asks for deletion, which the server does only when the read reaches the property's end.
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20), nullptr);
  std::string value;
  if (reply != nullptr) {
    // Copied by length, not up to a NUL, because Manager also receives a binary list of atoms this
    // way.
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
  // Takes the first SelectionNotify as the answer, so only one conversion may be under way. Other
  // events arriving meanwhile are dropped, and there is no time limit.
  while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
    if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
      const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
      const bool given = notify->property != XCB_NONE;
      std::free(event);
      // On a refusal `value` keeps what it held before.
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
  // Divides the two phases: until a save succeeds, losing a selection is ignored and requests for
  // the clipboard's content are refused; afterwards they are served, and a loss ends the program.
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
    // Copied out because the event is freed before Fetch runs its own event loop, while the
    // requestor is still needed for the answer.
    const xcb_selection_request_event_t request =
        *reinterpret_cast<xcb_selection_request_event_t*>(event);
    std::free(event);
    xcb_selection_notify_event_t answer{};
    answer.response_type = XCB_SELECTION_NOTIFY;
    answer.time = request.time;
    answer.requestor = request.requestor;
    answer.selection = request.selection;
    answer.target = request.target;
    if (request.selection == manager && request.target == save_targets) {
      std::string listed;
      // The order matters: the text is asked for only when the owner gave its TARGETS and
      // UTF8_STRING is among them. The list arrives as raw bytes in our byte order, so the atom is
      // looked up by its own bytes in memory.
      if (Fetch(c, window, clipboard, targets_atom, property, listed) &&
          listed.find(std::string(reinterpret_cast<const char*>(&utf8), sizeof utf8)) !=
              std::string::npos &&
          Fetch(c, window, clipboard, utf8, property, saved)) {
        have = true;
        // No data is stored for SAVE_TARGETS; a property other than XCB_NONE is itself the sign of
        // success. A request that named none therefore gets its target back instead.
        answer.property = request.property != XCB_NONE ? request.property : request.target;
      }
    } else if (have && request.selection == clipboard && request.target == utf8) {
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, request.property, utf8, 8,
                          static_cast<uint32_t>(saved.size()), saved.data());
      answer.property = request.property;
    } else if (have && request.selection == clipboard && request.target == targets_atom) {
      const xcb_atom_t offered[] = {targets_atom, utf8};
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                          XCB_ATOM_ATOM, 32, 2, offered);
      answer.property = request.property;
    }
    xcb_send_event(c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&answer));
    xcb_flush(c);
    if (have && request.selection == manager) {
      // The words are ours to keep now: the program that copied them may go.
      xcb_set_selection_owner(c, window, clipboard, XCB_CURRENT_TIME);
      // Sends the change of owner before "saved" is printed, since the test may act on that word
      // at once.
      xcb_flush(c);
      std::puts("saved");
      std::fflush(stdout);
    }
  }
  xcb_disconnect(c);
  return 0;
}

int Ping(const char* window_arg, const char* seconds_arg) {
  // Base 0 accepts the window id in decimal or, with 0x in front, in hexadecimal.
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

  // `sent` and `answered` grow together: ping number n has its entries at index n - 1.
  std::vector<Clock::time_point> sent;
  std::vector<bool> answered;
  Clock::duration longest{};
  const Clock::time_point start = Clock::now();
  Clock::time_point next = start;
  while (stop_requested == 0 && Clock::now() - start < duration) {
    const Clock::time_point now = Clock::now();
    // One ping at most goes out per turn, and `next` moves by a fixed step, so a delay is caught
    // up. After a ping at 0 and a stall until 170 ms, those due at 50, 100 and 150 follow in quick
    // succession, each stamped with its real sending time.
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
    // Sleeps until the next ping is due, but an answer wakes it at once, so the measured waits are
    // not rounded up to the interval. An overdue ping makes the wait negative, which poll would
    // take as no limit, hence the floor of 0.
    poll(&fd, 1, static_cast<int>(std::max<long long>(wait.count(), 0)));
    // Empties the queue: xcb may read several events from the socket at once, and poll would not
    // report those already taken in.
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
      if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
        const auto* answer = reinterpret_cast<xcb_client_message_event_t*>(event);
        const uint32_t number = answer->data.data32[1];
        // The root window can bring other messages, so all parts must match. The range of `number`
        // is checked before it is used as an index, and a second answer to the same ping is
        // ignored.
        if (answer->type == protocols && answer->data.data32[0] == ping &&
            answer->data.data32[2] == target && number >= 1 && number <= sent.size() &&
            !answered[number - 1]) {
          answered[number - 1] = true;
          longest = std::max(longest, Clock::now() - sent[number - 1]);
        }
      }
      std::free(event);
    }
    // A broken connection ends the run early, and what was measured until then is still reported.
    if (xcb_connection_has_error(c) != 0) break;
  }
  const Clock::time_point end = Clock::now();
  size_t answers = 0;
  for (size_t i = 0; i < sent.size(); ++i) {
    if (answered[i]) {
      ++answers;
    } else {
      // An unanswered ping counts with its wait so far: if the window stops answering at 1 s of a
      // 3 s run, the result is about 2000 ms rather than the last good value.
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

}  // namespace

// Exit code 2 stands for wrong usage as well as for a missing display or a selection that could
// not be taken.
int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "hang") == 0) return Hang();
  if (argc == 2 && std::strcmp(argv[1], "manager") == 0) return Manager();
  if (argc >= 3 && std::strcmp(argv[1], "serve") == 0) return Serve(argc, argv);
  if (argc == 4 && std::strcmp(argv[1], "ping") == 0) return Ping(argv[2], argv[3]);
  std::fprintf(stderr,
               "usage: x_clipboard_tool hang | serve [--no-targets] [--delay-ms N] TEXT "
               "TARGET[:VALUE]... | ping WINDOW SECONDS\n");
  return 2;
}
