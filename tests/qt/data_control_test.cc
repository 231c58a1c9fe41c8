// The clipboard watcher through the Wayland data-control transport, on a wlroots compositor
// (a private headless sway, started by with_sway), where a window without the focus hears of
// copies only through data-control. Runs on Qt's wayland platform and on XWayland alike: the
// transport is the same.
//
// The same binary is the test's other programs: a window that takes the focus, and a
// data-control client that owns the clipboard the way a password manager does.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QThread>
#include <QWidget>
#include <QtTest>
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "qt/UForm.h"
#include "qt/clipboard/data_control_protocol.h"
#include "qt/clipboard/desktop.h"
#include "qt/timers.h"
#include "tests/qt/fixture.h"
#include "text/text.h"
#include "window/clipboard_content.h"
#include "window/clipboard_watcher.h"

using kwotomat::TfrmForm1;

namespace {

namespace dc = kwotomat::data_control;

const QString kPrompt = kwotomat::testing::Prompt();
const QString k1500 = QStringLiteral("jeden tysiąc pięćset złotych i zero groszy");
constexpr int kTickMs = TfrmForm1::kWatchIntervalMs;

// A watcher on the desktop's own transport, as the window makes it.
kwotomat::ClipboardWatcher DesktopWatcher() {
  return kwotomat::ClipboardWatcher(kwotomat::MakeDesktopTransport(), kwotomat::QtTimers(),
                                    kwotomat::kAmountMaxChars);
}

// Child mode: a plain window, which the compositor focuses when it appears.
int ShowWindow(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("other"));
  window.resize(200, 100);
  window.show();
  return QApplication::exec();
}

// Child mode: owns the clipboard through data-control with `text` as UTF-8 plain text
// until another program copies. "secret" adds the password managers' hint; "mute" takes
// every request for the text and never answers it, printing "asked" for each; "slow" prints
// "asked" too, and answers once a line comes on standard input; "on-line" prints "armed" and
// copies only when a line comes on standard input; "burst" copies "0" nineteen times first,
// all twenty copies within about 50 ms; "primary" makes the mouse selection, not the
// clipboard ("mute primary" never answers for it); "endless" writes the text over and over
// for as long as the reader takes it, and prints "cut off" when the reader closes its end.
// Prints "ready" once the copy is made.
struct CopyState {
  std::string text;
  bool secret = false;
  bool mute = false;
  bool slow = false;
  bool endless = false;
  bool cancelled = false;
  wl_proxy* current = nullptr;
  std::vector<int> held;
  std::vector<std::thread> writers;
  std::vector<wl_proxy*> offers;
  const dc::Protocol* protocol = nullptr;
  uint32_t manager_name = 0;
  uint32_t seat_name = 0;
};

void CopyGlobal(void* data, wl_registry* /*registry*/, uint32_t name, const char* interface,
                uint32_t /*version*/) {
  auto* state = static_cast<CopyState*>(data);
  if (std::strcmp(interface, "wl_seat") == 0 && state->seat_name == 0) state->seat_name = name;
  for (const dc::Protocol* protocol : {&dc::kWlr, &dc::kExt}) {
    if (std::strcmp(interface, protocol->manager->name) == 0) {
      state->protocol = protocol;
      state->manager_name = name;
    }
  }
}

void CopyGlobalRemove(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {}

// Gives `bytes` to a reader; false where it stopped taking them.
bool WriteAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Gives `bytes` to a reader, as far as it takes them, and ends the transfer.
void WriteAndClose(int fd, const std::string& bytes) {
  WriteAll(fd, bytes);
  close(fd);
}

void CopySend(void* data, wl_proxy* source, const char* mime_type, int32_t fd) {
  auto* state = static_cast<CopyState*>(data);
  std::string bytes = source == state->current ? state->text : "0";
  if (mime_type == kwotomat::kPasswordHintFormat) {
    bytes = "secret";
  } else if (state->slow) {
    std::puts("asked");
    std::fflush(stdout);
    // The loop goes on serving the compositor meanwhile, as a slow owner's does.
    std::thread([fd, bytes] {
      std::getchar();
      WriteAndClose(fd, bytes);
    }).detach();
    return;
  } else if (state->endless && source == state->current) {
    // The loop goes on serving the compositor meanwhile.
    state->writers.emplace_back([fd, bytes] {
      while (WriteAll(fd, bytes)) {
      }
      std::puts("cut off");
      std::fflush(stdout);
      close(fd);
    });
    return;
  } else if (state->mute) {
    state->held.push_back(fd);
    // Tells the test that the owner was asked.
    std::puts("asked");
    std::fflush(stdout);
    return;
  }
  WriteAndClose(fd, bytes);
}

void CopyCancelled(void* data, wl_proxy* source) {
  auto* state = static_cast<CopyState*>(data);
  if (source == state->current) {
    state->cancelled = true;
  } else {
    dc::Destroy(source, dc::kSourceDestroy);
  }
}

// The copy needs the device only to set the selection; what it tells is not wanted.
void CopyDataOffer(void* data, wl_proxy* /*device*/, wl_proxy* offer) {
  static_cast<CopyState*>(data)->offers.push_back(offer);
}
void CopyIgnoreOffer(void* /*data*/, wl_proxy* /*device*/, wl_proxy* /*offer*/) {}
void CopyIgnoreFinished(void* /*data*/, wl_proxy* /*device*/) {}

int ServeCopy(const char* text, const char* mode) {
  CopyState state;
  state.text = text;
  state.secret = std::strcmp(mode, "secret") == 0;
  state.mute = std::strstr(mode, "mute") != nullptr;
  state.slow = std::strstr(mode, "slow") != nullptr;
  state.endless = std::strstr(mode, "endless") != nullptr;
  // A reader that closes its end makes writes fail, rather than end this program.
  if (state.endless) std::signal(SIGPIPE, SIG_IGN);
  // The mouse selection came with version 2 of wlr's protocol.
  const bool primary = std::strstr(mode, "primary") != nullptr;
  const uint32_t version = primary ? 2 : 1;
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return 2;
  wl_registry* registry = wl_display_get_registry(display);
  static constexpr wl_registry_listener kRegistry = {CopyGlobal, CopyGlobalRemove};
  wl_registry_add_listener(registry, &kRegistry, &state);
  wl_display_roundtrip(display);
  if (state.protocol == nullptr || state.seat_name == 0) return 3;
  auto* seat =
      static_cast<wl_proxy*>(wl_registry_bind(registry, state.seat_name, &wl_seat_interface, 1));
  auto* manager = static_cast<wl_proxy*>(
      wl_registry_bind(registry, state.manager_name, state.protocol->manager, version));
  wl_proxy* device = wl_proxy_marshal_flags(manager, dc::kManagerGetDataDevice,
                                            state.protocol->device, version, 0, nullptr, seat);
  static constexpr dc::DeviceListener kDevice = {CopyDataOffer, CopyIgnoreOffer, CopyIgnoreFinished,
                                                 CopyIgnoreOffer};
  dc::AddListener(device, &kDevice, &state);
  const auto make_source = [&] {
    wl_proxy* made = wl_proxy_marshal_flags(manager, dc::kManagerCreateDataSource,
                                            state.protocol->source, version, 0, nullptr);
    static constexpr dc::SourceListener kSource = {CopySend, CopyCancelled};
    dc::AddListener(made, &kSource, &state);
    for (const char* format : {"text/plain;charset=utf-8", "text/plain"}) {
      wl_proxy_marshal_flags(made, dc::kSourceOffer, nullptr, 1, 0, format);
    }
    return made;
  };
  if (std::strcmp(mode, "burst") == 0) {
    for (int i = 0; i < 19; ++i) {
      wl_proxy_marshal_flags(device, dc::kDeviceSetSelection, nullptr, 1, 0, make_source());
      wl_display_flush(display);
      usleep(2500);
    }
  }
  wl_proxy* source = make_source();
  state.current = source;
  if (state.secret) {
    wl_proxy_marshal_flags(source, dc::kSourceOffer, nullptr, 1, 0,
                           std::string(kwotomat::kPasswordHintFormat).c_str());
  }
  if (std::strcmp(mode, "on-line") == 0) {
    wl_display_roundtrip(display);
    std::puts("armed");
    std::fflush(stdout);
    std::getchar();
  }
  wl_proxy_marshal_flags(device, primary ? dc::kDeviceSetPrimarySelection : dc::kDeviceSetSelection,
                         nullptr, version, 0, source);
  wl_display_roundtrip(display);
  std::puts("ready");
  std::fflush(stdout);
  while (!state.cancelled && wl_display_dispatch(display) >= 0) {
  }
  for (int fd : state.held) close(fd);
  for (std::thread& writer : state.writers) writer.join();
  for (wl_proxy* offer : state.offers) dc::Destroy(offer, dc::kOfferDestroy);
  dc::Destroy(source, dc::kSourceDestroy);
  dc::Destroy(device, dc::kDeviceDestroy);
  dc::Destroy(manager, dc::kManagerDestroy);
  wl_proxy_destroy(seat);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return 0;
}

// The flood's text of a round: its own, and without a digit, so that it is never an amount.
std::string FloodText(int round) {
  std::string text = "tekst ";
  for (int n = round; n > 0; n /= 26) text += static_cast<char>('a' + n % 26);
  return text;
}

// Our words for an amount, as the window writes them.
std::string WordsOf(int amount) {
  return kwotomat::Trim(kwotomat::ProcessEntry(std::to_string(amount), ',').line) + "\r\n";
}

// Child mode "--flood ROUNDS": a program that copies in step with the window's ticks. Each
// round copies the amount N, then a text just before or just after the moment the tick
// writes the words of N, as the words seen so far place the ticks. Each copy carries a
// format naming it, so every selection the compositor announces says whose copy holds the
// clipboard; one without it is our words. Words that replace its text took the place of a
// copy newer than their amount: that copy is lost. Prints
// "copies=C conversions=V lost=L stale=S final=ok|other" (conversions: words replacing one
// of its copies; stale: words of another amount than the one copied before them; final:
// its last copy holds the clipboard), then keeps that copy until it is stopped.
using FloodClock = std::chrono::steady_clock;

constexpr char kFloodFormat[] = "application/x-flood-copy-";
constexpr int kOurWords = -2;
constexpr int kNoCopy = -1;

struct FloodSource {
  wl_proxy* proxy;
  std::string bytes;
  FloodClock::time_point copied;
};

struct FloodOffer {
  wl_proxy* proxy;
  std::vector<std::string> formats;
};

// A transfer of words from the window, and the words they must be.
struct WordsRead {
  int fd;
  std::string expected;
  std::string got;
};

struct FloodState {
  CopyState globals;
  wl_display* display = nullptr;
  wl_proxy* manager = nullptr;
  wl_proxy* device = nullptr;
  std::vector<std::unique_ptr<FloodSource>> sources;
  std::vector<std::unique_ptr<FloodOffer>> offers;
  // Whose copy holds the clipboard: one of ours by its number, our words, or none.
  int holder = kNoCopy;
  int copies = 0;
  int conversions = 0;
  int lost = 0;
  // The longest a lost text held the clipboard before our words replaced it.
  std::chrono::microseconds longest_lost{0};
  int stale = 0;
  std::vector<FloodClock::time_point> written;
  std::vector<WordsRead> reads;

  // When the window's words are next due at or after `not_before`, as the recent words
  // place its ticks; nothing before the first. Qt's timers move a tick a little to share
  // a wake-up with others, so the period is measured rather than taken as set, and the
  // ticks' place is the mean of the recent words' places, which evens out their jitter.
  [[nodiscard]] std::optional<FloodClock::time_point> NextWrite(
      FloodClock::time_point not_before) const {
    if (written.empty()) return std::nullopt;
    using Micros = std::chrono::duration<double, std::micro>;
    const Micros nominal = std::chrono::milliseconds(kTickMs);
    const size_t from = written.size() - std::min<size_t>(written.size(), 16);
    Micros spans{0};
    double ticks = 0;
    for (size_t i = from + 1; i < written.size(); ++i) {
      spans += written[i] - written[i - 1];
      ticks += std::round((written[i] - written[i - 1]) / nominal);
    }
    const Micros period = ticks > 0 ? spans / ticks : nominal;
    const FloodClock::time_point last = written.back();
    Micros place{0};
    for (size_t i = from; i < written.size(); ++i) {
      place += (written[i] - last) + std::round((last - written[i]) / period) * period;
    }
    const FloodClock::time_point anchor =
        last + std::chrono::duration_cast<FloodClock::duration>(
                   place / static_cast<double>(written.size() - from));
    const double ahead = std::max(0.0, std::ceil((not_before - anchor) / period));
    return anchor + std::chrono::duration_cast<FloodClock::duration>(ahead * period);
  }
};

void FloodSend(void* data, wl_proxy* /*source*/, const char* /*mime_type*/, int32_t fd) {
  const std::string& bytes = static_cast<FloodSource*>(data)->bytes;
  WriteAndClose(fd, bytes);
}

void FloodCancelled(void* data, wl_proxy* source) {
  auto* copy = static_cast<FloodSource*>(data);
  dc::Destroy(source, dc::kSourceDestroy);
  copy->proxy = nullptr;
}

void FloodOfferFormat(void* data, wl_proxy* /*offer*/, const char* mime_type) {
  static_cast<FloodOffer*>(data)->formats.emplace_back(mime_type);
}

void FloodDataOffer(void* data, wl_proxy* /*device*/, wl_proxy* offer) {
  auto* state = static_cast<FloodState*>(data);
  state->offers.push_back(std::make_unique<FloodOffer>(FloodOffer{offer, {}}));
  static constexpr dc::OfferListener kOffer = {FloodOfferFormat};
  dc::AddListener(offer, &kOffer, state->offers.back().get());
}

// The number of our copy that `offer` is, or kOurWords for another program's.
int CopyOf(const FloodOffer& offer) {
  const std::string_view mark = kFloodFormat;
  for (const std::string& format : offer.formats) {
    if (format.compare(0, mark.size(), mark) == 0) return std::stoi(format.substr(mark.size()));
  }
  return kOurWords;
}

void FloodSelection(void* data, wl_proxy* /*device*/, wl_proxy* offer) {
  auto* state = static_cast<FloodState*>(data);
  std::unique_ptr<FloodOffer> announced;
  for (auto& introduced : state->offers) {
    if (introduced->proxy == offer) announced = std::move(introduced);
  }
  // Offers other than the one announced are over: earlier selections, or never one.
  for (auto& introduced : state->offers) {
    if (introduced) dc::Destroy(introduced->proxy, dc::kOfferDestroy);
  }
  state->offers.clear();
  if (!announced) {
    state->holder = kNoCopy;
    return;
  }
  const int copy = CopyOf(*announced);
  const int replaced = state->holder;
  state->holder = copy;
  if (copy != kOurWords || replaced < 0) {
    state->offers.push_back(std::move(announced));
    return;
  }
  ++state->conversions;
  state->written.push_back(FloodClock::now());
  // Odd copies are the texts. How long the text was there tells how late the window was.
  if (replaced % 2 == 1) {
    ++state->lost;
    const auto before = state->written.back() - state->sources[replaced]->copied;
    state->longest_lost = std::max(state->longest_lost,
                                   std::chrono::duration_cast<std::chrono::microseconds>(before));
    std::fprintf(stderr,
                 "flood: the text of round %d, copied %lld us before the words came, is lost\n",
                 replaced / 2 + 1,
                 static_cast<long long>(
                     std::chrono::duration_cast<std::chrono::microseconds>(before).count()));
  }
  // Asked at once, while the words hold the clipboard: once a later copy replaces them
  // the compositor no longer passes the request on.
  std::array<int, 2> fds{};
  if (pipe2(fds.data(), O_CLOEXEC | O_NONBLOCK) == 0) {
    wl_proxy_marshal_flags(announced->proxy, dc::kOfferReceive, nullptr, 1, 0,
                           "text/plain;charset=utf-8", fds[1]);
    close(fds[1]);
    state->reads.push_back({fds[0], WordsOf(replaced / 2 + 1), {}});
  }
  state->offers.push_back(std::move(announced));
}

void FloodPrimary(void* data, wl_proxy* /*device*/, wl_proxy* offer) {
  auto* state = static_cast<FloodState*>(data);
  std::erase_if(state->offers, [offer](const std::unique_ptr<FloodOffer>& introduced) {
    if (introduced->proxy != offer) return false;
    dc::Destroy(offer, dc::kOfferDestroy);
    return true;
  });
}

// Copies our copy number `copy`: even ones the amount of their round, odd ones its text.
void FloodCopy(FloodState& state, int copy) {
  const int round = copy / 2 + 1;
  auto source = std::make_unique<FloodSource>(
      FloodSource{wl_proxy_marshal_flags(state.manager, dc::kManagerCreateDataSource,
                                         state.globals.protocol->source, 1, 0, nullptr),
                  copy % 2 == 0 ? std::to_string(round) : FloodText(round),
                  {}});
  static constexpr dc::SourceListener kSource = {FloodSend, FloodCancelled};
  dc::AddListener(source->proxy, &kSource, source.get());
  const std::string mark = kFloodFormat + std::to_string(copy);
  for (const char* format : {"text/plain;charset=utf-8", "text/plain", mark.c_str()}) {
    wl_proxy_marshal_flags(source->proxy, dc::kSourceOffer, nullptr, 1, 0, format);
  }
  wl_proxy_marshal_flags(state.device, dc::kDeviceSetSelection, nullptr, 1, 0, source->proxy);
  wl_display_flush(state.display);
  source->copied = FloodClock::now();
  ++state.copies;
  state.sources.push_back(std::move(source));
}

// Handles the compositor's events and the words coming until `deadline`; false when the
// connection is gone.
bool FloodPump(FloodState& state, FloodClock::time_point deadline) {
  wl_display* display = state.display;
  for (;;) {
    while (wl_display_prepare_read(display) != 0) {
      if (wl_display_dispatch_pending(display) < 0) return false;
    }
    wl_display_flush(display);
    const auto left = deadline - FloodClock::now();
    if (left <= FloodClock::duration::zero()) {
      wl_display_cancel_read(display);
      return true;
    }
    std::vector<pollfd> fds = {{wl_display_get_fd(display), POLLIN, 0}};
    for (const WordsRead& read : state.reads) fds.push_back({read.fd, POLLIN, 0});
    // The last stretch is spun, so that a copy goes when it is due rather than when the
    // system wakes us, and words that come meanwhile are timed when they come.
    constexpr std::chrono::microseconds kSpun(300);
    const auto ns =
        left < kSpun ? 0
                     : std::chrono::duration_cast<std::chrono::nanoseconds>(left - kSpun).count();
    const timespec timeout = {static_cast<time_t>(ns / 1000000000),
                              static_cast<long>(ns % 1000000000)};
    if (ppoll(fds.data(), fds.size(), &timeout, nullptr) < 0 && errno != EINTR) {
      wl_display_cancel_read(display);
      return false;
    }
    if ((fds[0].revents & POLLIN) != 0) {
      if (wl_display_read_events(display) < 0) return false;
    } else {
      wl_display_cancel_read(display);
    }
    if (wl_display_dispatch_pending(display) < 0) return false;
    for (size_t i = 1; i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      WordsRead& words = state.reads[i - 1];
      std::array<char, 4096> buffer{};
      ssize_t n = 0;
      while ((n = read(words.fd, buffer.data(), buffer.size())) > 0) {
        words.got.append(buffer.data(), static_cast<size_t>(n));
      }
      if (n == 0 || errno != EAGAIN) {
        close(words.fd);
        words.fd = -1;
        // Nothing comes when a later copy replaced the words before our request reached
        // the compositor: that tells nothing of them.
        if (!words.got.empty() && words.got != words.expected) {
          ++state.stale;
          std::fprintf(stderr, "flood: words \"%s\" where \"%s\" were due\n",
                       kwotomat::Trim(words.got).c_str(), kwotomat::Trim(words.expected).c_str());
        }
      }
    }
    std::erase_if(state.reads, [](const WordsRead& read) { return read.fd < 0; });
  }
}

int Flood(int rounds) {
  FloodState state;
  for (int round = 1; round <= rounds; ++round) {
    // The text must never be an amount, or the window would rightly replace it.
    if (kwotomat::ProcessEntry(FloodText(round), ',').valid) return 5;
  }
  state.display = wl_display_connect(nullptr);
  if (state.display == nullptr) return 2;
  wl_registry* registry = wl_display_get_registry(state.display);
  static constexpr wl_registry_listener kRegistry = {CopyGlobal, CopyGlobalRemove};
  wl_registry_add_listener(registry, &kRegistry, &state.globals);
  wl_display_roundtrip(state.display);
  const CopyState& globals = state.globals;
  if (globals.protocol == nullptr || globals.seat_name == 0) return 3;
  auto* seat =
      static_cast<wl_proxy*>(wl_registry_bind(registry, globals.seat_name, &wl_seat_interface, 1));
  state.manager = static_cast<wl_proxy*>(
      wl_registry_bind(registry, globals.manager_name, globals.protocol->manager, 1));
  state.device = wl_proxy_marshal_flags(state.manager, dc::kManagerGetDataDevice,
                                        globals.protocol->device, 1, 0, nullptr, seat);
  static constexpr dc::DeviceListener kDevice = {FloodDataOffer, FloodSelection, CopyIgnoreFinished,
                                                 FloodPrimary};
  dc::AddListener(state.device, &kDevice, &state);
  wl_display_roundtrip(state.display);

  using std::chrono::microseconds;
  using std::chrono::milliseconds;
  // Where the text lands around the words' predicted arrival, in turn. A copy is at risk
  // from the moment the tick has looked for news of copies until its words reach the
  // compositor: on a fast machine a fraction of a millisecond just before the words reach
  // us, earlier and longer on a slow one.
  std::vector<microseconds> offsets;
  for (int us = -4000; us <= 1000; us += 250) offsets.emplace_back(us);
  // An amount copied this long before a tick is read in time for it: the watcher reads
  // after the copies have been quiet for kBurstQuietMs.
  const milliseconds lead(kwotomat::kBurstQuietMs + 25);
  // After the text, for a late write to land, and for the text to be read.
  const milliseconds settle(100);
  int misses = 0;
  for (int round = 1; round <= rounds; ++round) {
    const int converted = state.conversions;
    FloodCopy(state, 2 * round - 2);
    const FloodClock::time_point copied = FloodClock::now();
    const std::optional<FloodClock::time_point> due = state.NextWrite(copied + lead);
    // With no words seen yet, or none for several rounds, the text waits for the words,
    // which tell where the ticks are.
    // The last round's text follows the words, so that it holds the clipboard at the end.
    if (!due || misses >= 8 || round == rounds) {
      while (state.conversions == converted && FloodClock::now() < copied + milliseconds(2000)) {
        if (!FloodPump(state, FloodClock::now() + milliseconds(1))) return 4;
      }
    } else if (!FloodPump(state, *due + offsets[static_cast<size_t>(round) % offsets.size()])) {
      return 4;
    }
    FloodCopy(state, 2 * round - 1);
    const FloodClock::time_point texted = FloodClock::now();
    if (!FloodPump(state, texted + settle)) return 4;
    misses = state.conversions == converted ? misses + 1 : 0;
  }
  if (!FloodPump(state, FloodClock::now() + 3 * milliseconds(kTickMs))) return 4;
  std::printf("copies=%d conversions=%d lost=%d longest_lost_us=%lld stale=%d final=%s\n",
              state.copies, state.conversions, state.lost,
              static_cast<long long>(state.longest_lost.count()), state.stale,
              state.holder == 2 * rounds - 1 ? "ok" : "other");
  std::fflush(stdout);
  while (FloodPump(state, FloodClock::now() + std::chrono::hours(1))) {
  }
  return 0;
}

// The pid of the client whose view sway has focused, or 0.
qint64 FocusedPid(const QJsonObject& node) {
  if (node.value("focused").toBool()) return node.value("pid").toInteger();
  for (const char* children : {"nodes", "floating_nodes"}) {
    for (const auto& child : node.value(children).toArray()) {
      if (const qint64 pid = FocusedPid(child.toObject()); pid != 0) return pid;
    }
  }
  return 0;
}

// XWayland as sway starts it lets in only the user it runs as: sway's own, nobody, when
// the test runs as root. A client of that user lets ours in too. False if that failed.
bool LetUsIntoXWayland() {
  const QByteArray display = qgetenv("DISPLAY");
  struct stat server {};
  const QByteArray socket = "/tmp/.X11-unix/X" + display.mid(display.indexOf(':') + 1);
  if (stat(socket.constData(), &server) != 0) return false;
  if (server.st_uid == geteuid()) return true;
  const passwd* us = getpwuid(geteuid());
  if (us == nullptr) return false;
  const std::string host = std::string("localuser") + '\0' + us->pw_name;
  const std::vector<uint8_t> address(host.begin(), host.end());
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(server.st_gid) != 0 || setuid(server.st_uid) != 0) {
      _exit(1);
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) _exit(2);
    const xcb_void_cookie_t cookie =
        xcb_change_hosts_checked(connection, XCB_HOST_MODE_INSERT, XCB_FAMILY_SERVER_INTERPRETED,
                                 static_cast<uint16_t>(address.size()), address.data());
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    _exit(error == nullptr ? 0 : 3);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

std::set<int> OpenDescriptors() {
  std::set<int> open;
  for (const QString& name : QDir("/proc/self/fd").entryList(QDir::Files | QDir::System)) {
    open.insert(name.toInt());
  }
  return open;
}

// True for a socket connected to the compositor.
bool ConnectedToCompositor(int fd) {
  sockaddr_un peer{};
  socklen_t size = sizeof peer;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0) return false;
  return peer.sun_family == AF_UNIX && qgetenv("WAYLAND_DISPLAY") == peer.sun_path;
}

// The processor time this process has had so far, in milliseconds.
double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
  };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Standard error goes to a file for the lifetime of this object.
class StderrCapture {
 public:
  StderrCapture() {
    if (!file_.open()) return;
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    dup2(file_.handle(), STDERR_FILENO);
  }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;
  ~StderrCapture() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }

  // The lines of ours written so far.
  [[nodiscard]] QStringList OurLines() const {
    std::fflush(stderr);
    QFile file(file_.fileName());
    if (!file.open(QIODevice::ReadOnly)) return {"<capture unreadable>"};
    return QString::fromUtf8(file.readAll()).split('\n').filter(QRegularExpression("^kwotomat"));
  }

 private:
  QTemporaryFile file_;
  int saved_ = -1;
};

}  // namespace

class SwayTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    folder_ = std::make_unique<kwotomat::testing::WorkingFolder>();
    QVERIFY(folder_->entered());
  }

  void cleanup() {
    form_.reset();
    for (auto& child : children_) {
      child->kill();
      child->waitForFinished(5000);
    }
    children_.clear();
    Swaymsg({"workspace", "1"});
    folder_.reset();
  }

  void copyIsConvertedWhileAnotherWindowHasTheFocus() {
    Start();
    QCOMPARE(QString::fromStdString(form_->Watcher().transport().Name()), QString("wayland"));
    QVERIFY(Swaymsg({"workspace", "2"}));
    QProcess* other = StartChild({"--window"});
    QTRY_COMPARE_WITH_TIMEOUT(FocusedPidNow(), other->processId(), 5000);

    const int fetches = form_->Watcher().reads();
    StartChild({}, "wl-copy", {"--foreground", "1500"});
    QTRY_VERIFY_WITH_TIMEOUT(results_.contains(k1500), 5000);
    QTRY_COMPARE(Paste(), QString(k1500 + "\r\n"));
    // Our own words are not read back.
    QTest::qWait(10 * kTickMs);
    QCOMPARE(form_->Watcher().reads() - fetches, 1);
    QCOMPARE(results_.count(k1500), 1);
    QCOMPARE(Paste(), QString(k1500 + "\r\n"));
    QCOMPARE(FocusedPidNow(), other->processId());
  }

  void copiesOfOtherPrograms_data() {
    QTest::addColumn<QStringList>("copy");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("words");
    QTest::newRow("several lines")
        << QStringList{"wl-copy", "--foreground", "100\n200"} << "100\n200"
        << "sto złotych i zero groszy";
    QTest::newRow("no text") << QStringList{"wl-copy", "--foreground", "--type", "image/png",
                                            "1500"}
                             << "1500"
                             << "";
    QTest::newRow("marked secret") << QStringList{"--copy", "1234", "secret"} << "1234"
                                   << "";
    QTest::newRow("the same, unmarked")
        << QStringList{"--copy", "1234", "plain"} << "1234"
        << "jeden tysiąc dwieście trzydzieści cztery złote i zero groszy";
  }

  void copiesOfOtherPrograms() {
    QFETCH(QStringList, copy);
    QFETCH(QString, pasted);
    QFETCH(QString, words);
    Start();
    QStringList typed;
    connect(form_->eWords, &QLineEdit::textChanged, [&typed](const QString& t) { typed << t; });
    const int fetches = form_->Watcher().reads();
    Copy(copy);
    QTRY_COMPARE_WITH_TIMEOUT(form_->Watcher().reads() - fetches, 1, 5000);
    if (words.isEmpty()) {
      QTest::qWait(5 * kTickMs);
      QVERIFY2(!typed.contains(pasted), qPrintable(typed.join('|')));
      QCOMPARE(Paste(), pasted);
    } else {
      QTRY_VERIFY_WITH_TIMEOUT(results_.contains(words), 5000);
      QTRY_COMPARE(Paste(), QString(words + "\r\n"));
      QTest::qWait(5 * kTickMs);
    }
    QCOMPARE(form_->Watcher().reads() - fetches, 1);
  }

  void largeTextIsReadOnceForItsFirstLine() {
    Start();
    QFile file(folder_->FilePath("large.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray line = "żadnej kwoty w tym wierszu, same słowa i jeszcze więcej słów\n";
    for (qint64 written = 0; written < 10 * 1024 * 1024; written += line.size()) file.write(line);
    file.close();
    const int fetches = form_->Watcher().reads();
    QProcess* copy = StartChild({}, "wl-copy", {"--foreground"}, file.fileName());
    QTRY_COMPARE_WITH_TIMEOUT(form_->eWords->text(), QString("żadnej kwoty w tym wie"), 20000);
    QTest::qWait(5 * kTickMs);
    QCOMPARE(form_->Watcher().reads() - fetches, 1);
    // Reading only the beginning did not cut the owner off.
    QCOMPARE(copy->state(), QProcess::Running);
  }

  // An owner that writes without end: the read stops once it holds what the field keeps (the
  // first line, or the cut where the line goes on), closes its end of the pipe and converts
  // what it has, long before the read's time is up; the window spends next to nothing on it.
  void endlessOwnerIsReadForWhatIsKept_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("words");
    QTest::newRow("one line without end")
        << QStringLiteral("żadnej kwoty w tym wierszu, same słowa ")
        << QStringLiteral("żadnej kwoty w tym wie") << QString();
    QTest::newRow("an amount, then lines without end") << "1500\n"
                                                       << "1500" << k1500;
  }

  void endlessOwnerIsReadForWhatIsKept() {
    QFETCH(QString, text);
    QFETCH(QString, field);
    QFETCH(QString, words);
    Start();
    QTRY_VERIFY(form_->Watcher().reads() == 1 && !form_->Watcher().Pending());
    const int fetches = form_->Watcher().reads();
    const double cpu_before = CpuMs();
    QElapsedTimer clock;
    clock.start();
    QProcess* owner = StartChild({"--copy", text, "endless"});
    QTRY_VERIFY_WITH_TIMEOUT(owner->canReadLine(), 5000);
    QCOMPARE(owner->readLine(), QByteArray("ready\n"));
    QTRY_COMPARE_WITH_TIMEOUT(form_->eWords->text(), field, 2 * kwotomat::kReadTimeoutMs);
    QCOMPARE(form_->Watcher().abandoned(), 0);
    QVERIFY(!form_->Watcher().Pending());
    if (!words.isEmpty()) QTRY_VERIFY(results_.contains(words));
    // The owner learns that its reader is gone.
    QTRY_VERIFY_WITH_TIMEOUT(owner->canReadLine(), 5000);
    QCOMPARE(owner->readLine(), QByteArray("cut off\n"));
    // The span of a read given up, and a second more: a read that drained the owner would
    // have spent all of it.
    const qint64 span = kwotomat::kReadTimeoutMs + 1000;
    QTest::qWait(static_cast<int>(std::max<qint64>(0, span - clock.elapsed())));
    const double cpu = CpuMs() - cpu_before;
    const qint64 elapsed = clock.elapsed();
    const double share = 100.0 * cpu / static_cast<double>(elapsed);
    qInfo("processor time with an endless owner: %.0f ms in %lld ms, %.1f %% of a core", cpu,
          static_cast<long long>(elapsed), share);
    QCOMPARE(form_->Watcher().reads() - fetches, 1);
    // Generous, for a shared machine: a read that drains the owner takes a whole core.
    QVERIFY2(share < 50.0, qPrintable(QString::number(share)));
  }

  void ownerThatNeverSendsIsAbandoned() {
    Start();
    const QString field = form_->eWords->text();
    Copy({"--copy", "1500", "mute"});
    QTRY_VERIFY(form_->Watcher().Pending());
    QTRY_COMPARE_WITH_TIMEOUT(form_->Watcher().abandoned(), 1, kwotomat::kReadTimeoutMs + 3000);
    QVERIFY(!form_->Watcher().Pending());
    QTest::qWait(3 * kTickMs);
    QCOMPARE(form_->eWords->text(), field);
    QVERIFY(!results_.contains(k1500));

    // The next copy is read as usual.
    Copy({"wl-copy", "--foreground", "2"});
    QTRY_VERIFY_WITH_TIMEOUT(results_.contains("dwa złote i zero groszy"), 5000);
  }

  // A program that copies twenty times within 50 ms: the watcher reads once, the last.
  void burstOfCopiesIsReadOnce() {
    Start();
    QTRY_VERIFY(form_->Watcher().reads() == 1 && !form_->Watcher().Pending());
    const int reads = form_->Watcher().reads();
    Copy({"--copy", "1500", "burst"});
    QTRY_VERIFY_WITH_TIMEOUT(results_.contains(k1500), 5000);
    QTest::qWait(5 * kTickMs);
    QCOMPARE(form_->Watcher().reads() - reads, 1);
    QVERIFY2(!results_.contains("zero złotych i zero groszy"), qPrintable(results_.join('|')));
  }

  void nothingIsReadWhileTheWatcherIsOff() {
    Start();
    form_->cbClipboard->click();
    QVERIFY(!form_->cbClipboard->isChecked());
    const int fetches = form_->Watcher().reads();
    Copy({"wl-copy", "--foreground", "77"});
    QTest::qWait(5 * kTickMs);
    QCOMPARE(form_->Watcher().reads(), fetches);
    QVERIFY(results_.isEmpty() || !results_.last().contains("siedem"));

    // Turned on, it takes what is there, once.
    form_->cbClipboard->click();
    QTRY_VERIFY_WITH_TIMEOUT(results_.contains("siedemdziesiąt siedem złotych i zero groszy"),
                             5000);
    QTest::qWait(5 * kTickMs);
    QCOMPARE(form_->Watcher().reads() - fetches, 1);
  }

  void ownWriteNextToAnotherCopy_data() {
    QTest::addColumn<bool>("ours_first");
    QTest::newRow("ours first") << true;
    QTest::newRow("theirs first") << false;
  }

  // Another program's copy comes just before or just after our write: the copy made last
  // holds the clipboard, and only another program's is read, once. Made just before, it is
  // told to us only after our write, which it no longer holds.
  void ownWriteNextToAnotherCopy() {
    QFETCH(bool, ours_first);
    kwotomat::ClipboardWatcher watcher = DesktopWatcher();
    QCOMPARE(QString::fromStdString(watcher.transport().Name()), QString("wayland"));
    watcher.SetWatching(true);
    QTRY_VERIFY(watcher.reads() == 1 && !watcher.Pending());
    const std::string ours = "sto złotych i zero groszy\r\n";
    for (int round = 0; round < 3; ++round) {
      const QString theirs = QString::number(round);
      QProcess* other = StartChild({"--copy", theirs, "on-line"});
      QTRY_VERIFY_WITH_TIMEOUT(other->canReadLine(), 5000);
      QCOMPARE(other->readLine(), QByteArray("armed\n"));
      const int reads = watcher.reads();
      if (ours_first) watcher.Write(ours);
      other->write("\n");
      QVERIFY(other->waitForBytesWritten(5000));
      if (ours_first) {
        QTRY_VERIFY_WITH_TIMEOUT(other->canReadLine(), 5000);
      } else {
        // Waiting outside the event loop leaves the compositor's news of their copy
        // unread until after our write.
        while (!other->canReadLine()) QVERIFY(other->waitForReadyRead(5000));
        watcher.Write(ours);
      }
      QTest::qWait(3 * kTickMs);
      const QString outcome = QStringLiteral("round %1: %2 read(s), kept \"%3\"")
                                  .arg(round)
                                  .arg(watcher.reads() - reads)
                                  .arg(QString::fromStdString(watcher.PasteText()));
      if (ours_first) {
        QCOMPARE(Paste(), theirs);
        QVERIFY2(watcher.reads() - reads == 1 && !watcher.Pending(), qPrintable(outcome));
        QCOMPARE(QString::fromStdString(watcher.PasteText()), theirs);
      } else {
        QCOMPARE(Paste(), QString::fromStdString(ours));
        // Our words are known without a read, and their copy is not read after them.
        QVERIFY2(watcher.reads() == reads && !watcher.Pending() &&
                     watcher.PasteText() == "sto złotych i zero gro",
                 qPrintable(outcome));
      }
    }
  }

  // Our words are offered in the formats, and with the bytes, that the content rules give,
  // as on X11: STRING, in Latin-1, only for words that Latin-1 can carry.
  void ownWordsAreOfferedAsTheContentRulesSay_data() {
    QTest::addColumn<QString>("words");
    QTest::newRow("Polish letters") << QStringLiteral("dwanaście złotych i zero groszy\r\n");
    QTest::newRow("ó alone") << QStringLiteral("sto euro i zero centów\r\n");
  }

  void ownWordsAreOfferedAsTheContentRulesSay() {
    QFETCH(QString, words);
    const std::string text = words.toStdString();
    kwotomat::ClipboardWatcher watcher = DesktopWatcher();
    QCOMPARE(QString::fromStdString(watcher.transport().Name()), QString("wayland"));
    watcher.Write(text);
    QByteArray types;
    for (const std::string_view format : kwotomat::OfferedFormats(text)) {
      types.append(format.data(), static_cast<qsizetype>(format.size())).append('\n');
    }
    QTRY_COMPARE(RawWithWlPaste({"--list-types"}), types);
    for (const std::string_view format : kwotomat::kTextFormats) {
      const QString type = QString::fromUtf8(format.data(), static_cast<qsizetype>(format.size()));
      const std::optional<std::string> bytes = kwotomat::OfferedBytes(text, format);
      QCOMPARE(RawWithWlPaste({"--no-newline", "--type", type}),
               bytes ? QByteArray::fromStdString(*bytes) : QByteArray("<refused>"));
    }
  }

  // Another program copies an amount, then a text at about the moment our tick writes the
  // amount's words, round after round. Words of an older amount never land, and the last
  // copy holds the clipboard at the end. A text made within the compositor's round trip
  // before our words may still be lost: data-control sets the selection unconditionally,
  // so whichever request reaches the compositor last wins. How many, and how long before
  // our words they were made, is told, not judged: it is a matter of the machine's timing.
  // A copy whose news merely waits unread is kept (wordsOfACopyLeaveANewerCopy).
  void copiesRightAtTheTickAreNotReplaced() {
    // Rounds, as many as the run can afford; the same transport runs with the window on
    // XWayland, so one run is enough.
    const int rounds = qEnvironmentVariableIntValue("KWOTOMAT_FLOOD_ROUNDS");
    if (rounds <= 0) {
      qInfo("Not flooded here: KWOTOMAT_FLOOD_ROUNDS gives no rounds");
      return;
    }
    Start();
    QTRY_VERIFY(form_->Watcher().reads() == 1 && !form_->Watcher().Pending());
    QProcess* flood = StartChild({"--flood", QString::number(rounds)});
    // The window's own loop, as the program runs it: QTRY's waits sleep 10 ms between
    // passes, so the window would see the compositor's news and its ticks only in steps.
    QEventLoop loop;
    connect(flood, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
    connect(flood, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(rounds * 2 * kTickMs + 10000, &loop, &QEventLoop::quit);
    loop.exec();
    QVERIFY2(flood->canReadLine(),
             qPrintable(QString("no figures; exit code %1").arg(flood->exitCode())));
    const QString report = QString::fromUtf8(flood->readLine()).trimmed();
    qInfo("%s", qPrintable(report));
    const QRegularExpressionMatch figures =
        QRegularExpression(
            "^copies=\\d+ conversions=(\\d+) lost=\\d+ longest_lost_us=\\d+ stale=(\\d+) "
            "final=(\\w+)$")
            .match(report);
    QVERIFY2(figures.hasMatch(), qPrintable(report));
    // Too few words to say the writes came near the copies at all.
    QVERIFY2(figures.captured(1).toInt() >= rounds / 10, qPrintable(report));
    QVERIFY2(figures.captured(2) == "0" && figures.captured(3) == "ok", qPrintable(report));
    QCOMPARE(Paste(), QString::fromStdString(FloodText(rounds)));
  }

  // Another program copies after the copy our words are made of, while the window's thread
  // is busy, so its news waits unread: before the words are asked for, or after, while the
  // compositor answers the round trip that checks for news. The words are abandoned, and
  // the newer copy stays and is read. Words the user asks for would replace it
  // (ownWriteNextToAnotherCopy).
  void wordsOfACopyLeaveANewerCopy_data() {
    QTest::addColumn<bool>("before");
    QTest::newRow("copied before the words are asked for") << true;
    QTest::newRow("copied once the check is answered") << false;
  }

  void wordsOfACopyLeaveANewerCopy() {
    QFETCH(bool, before);
    kwotomat::ClipboardWatcher watcher = DesktopWatcher();
    watcher.SetWatching(true);
    QTRY_VERIFY(watcher.reads() == 1 && !watcher.Pending());
    StartChild({"--copy", "12", "plain"});
    QTRY_VERIFY_WITH_TIMEOUT(watcher.PasteText() == "12" && !watcher.Pending(), 5000);
    const QString theirs = QStringLiteral("do zapłaty");
    QProcess* other = StartChild({"--copy", theirs, "on-line"});
    QTRY_VERIFY_WITH_TIMEOUT(other->canReadLine(), 5000);
    QCOMPARE(other->readLine(), QByteArray("armed\n"));
    const std::string words = "dwanaście złotych i zero groszy\r\n";
    if (!before) {
      QVERIFY(watcher.WriteOver(words));
      // The compositor's answer to the check comes first, their copy's news behind it.
      QThread::msleep(100);
    }
    other->write("\n");
    QVERIFY(other->waitForBytesWritten(5000));
    // Outside the event loop: the compositor's news of their copy stays unread.
    while (!other->canReadLine()) QVERIFY(other->waitForReadyRead(5000));
    if (before) QVERIFY(watcher.WriteOver(words));
    QTest::qWait(3 * kTickMs);
    QCOMPARE(Paste(), theirs);
    QTRY_COMPARE(QString::fromStdString(watcher.PasteText()), theirs);
  }

  // Pastes into the field ask the owner through data-control, never on the window's
  // thread: an owner that never answers costs the window nothing and gives nothing; a
  // sound one's text, and the mouse selection's, come in.
  void pastesNeverWaitForAHungOwner() {
    QVERIFY(kwotomat::testing::WriteFile(folder_->SettingsFile(), "Clipboard=0\r\n"));
    form_ = std::make_unique<TfrmForm1>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QProcess* hung = StartChild({"--copy", "34", "mute"});
    QProcess* hung_primary = StartChild({"--copy", "56", "mute primary"});
    for (QProcess* owner : {hung, hung_primary}) {
      QTRY_VERIFY_WITH_TIMEOUT(owner->canReadLine(), 5000);
      QCOMPARE(owner->readLine(), QByteArray("ready\n"));
    }
    form_->eWords->setFocus();
    form_->eWords->setText("12");

    // The field's menu opens without asking the owner anything, as Qt's own would, to
    // know whether there is anything to paste.
    bool menu_opened = false;
    QTimer::singleShot(0, form_.get(), [&menu_opened] {
      menu_opened = QApplication::activePopupWidget() != nullptr;
      if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                            form_->eWords->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(form_->eWords, &event);
    QVERIFY(menu_opened);
    QTest::qWait(200);
    QVERIFY2(!hung->canReadLine(), "the menu asked the clipboard's owner");

    // The pastes ask, and wait for nothing.
    qint64 longest = 0;
    for (const auto& paste : std::initializer_list<std::function<void()>>{
             [this] { QTest::keyClick(form_->eWords, Qt::Key_V, Qt::ControlModifier); },
             [this] { QTest::mouseClick(form_->eWords, Qt::MiddleButton); }}) {
      QElapsedTimer clock;
      clock.start();
      paste();
      longest = std::max(longest, clock.elapsed());
    }
    QTRY_VERIFY_WITH_TIMEOUT(hung->canReadLine(), 5000);
    QTest::qWait(kwotomat::kPasteWaitMs + 200);
    qInfo("longest paste with owners that never answer: %lld ms", longest);
    QVERIFY2(longest < kwotomat::kPasteWaitMs, qPrintable(QString::number(longest)));
    QCOMPARE(form_->eWords->text(), QString("12"));

    StartChild({"--copy", "78", "plain"});
    StartChild({"--copy", "9", "primary"});
    QTest::qWait(200);
    form_->eWords->end(false);
    QTest::keyClick(form_->eWords, Qt::Key_V, Qt::ControlModifier);
    QTRY_COMPARE(form_->eWords->text(), QString("1278"));
    if (QGuiApplication::clipboard()->supportsSelection()) {
      QTest::mouseClick(form_->eWords, Qt::MiddleButton, {}, form_->eWords->rect().center());
      QTRY_COMPARE(form_->eWords->text(), QString("12789"));
    }
  }

  // A copy while a paste of the mouse selection waits for its owner leaves the paste be:
  // the mouse selection has not changed, and its text still comes. Each step takes a few
  // milliseconds, all of them well within the paste's wait.
  void mouseSelectionPasteOutlivesACopy() {
    kwotomat::ClipboardWatcher watcher = DesktopWatcher();
    watcher.SetWatching(true);
    QTRY_VERIFY(watcher.reads() == 1 && !watcher.Pending());
    QProcess* selection = StartChild({"--copy", "9", "slow primary"});
    QProcess* copy = StartChild({"--copy", "78", "on-line"});
    QTRY_VERIFY_WITH_TIMEOUT(selection->canReadLine() && copy->canReadLine(), 5000);
    QCOMPARE(selection->readLine(), QByteArray("ready\n"));
    QCOMPARE(copy->readLine(), QByteArray("armed\n"));
    // For the news of the selection to reach the watcher's transport.
    QTest::qWait(200);
    std::optional<std::string> pasted;
    watcher.Paste(kwotomat::Selection::kPrimary,
                  [&pasted](const std::string& text) { pasted = text; });
    QTRY_VERIFY_WITH_TIMEOUT(selection->canReadLine(), kwotomat::kPasteWaitMs);
    QCOMPARE(selection->readLine(), QByteArray("asked\n"));
    copy->write("\n");
    QTRY_VERIFY_WITH_TIMEOUT(watcher.Pending(), kwotomat::kPasteWaitMs);
    selection->write("\n");
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(pasted.value_or("<nothing>")), QString("9"),
                              kwotomat::kPasteWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(watcher.PasteText()), QString("78"), 5000);
  }

  void lostConnectionIsTold() {
    const std::set<int> before = OpenDescriptors();
    kwotomat::ClipboardWatcher watcher = DesktopWatcher();
    QCOMPARE(QString::fromStdString(watcher.transport().Name()), QString("wayland"));
    watcher.SetWatching(true);
    StderrCapture capture;
    int cut = 0;
    for (int fd : OpenDescriptors()) {
      if (before.count(fd) == 0 && ConnectedToCompositor(fd)) {
        shutdown(fd, SHUT_RDWR);
        ++cut;
      }
    }
    QCOMPARE(cut, 1);
    // Watching ends with one line; every write that cannot go through says so too.
    QTRY_COMPARE(capture.OurLines().size(), 1);
    watcher.Write("dwa złote i zero groszy\r\n");
    const QStringList lines = capture.OurLines();
    QCOMPARE(lines.size(), 2);
    for (const QString& line : lines) QVERIFY2(line.startsWith("kwotomat: "), qPrintable(line));
    QVERIFY2(lines[0] != lines[1], qPrintable(lines.join('\n')));
  }

 private:
  void Start() {
    QVERIFY(kwotomat::testing::WriteFile(folder_->SettingsFile(), "Clipboard=1\r\n"));
    form_ = std::make_unique<TfrmForm1>();
    results_.clear();
    connect(form_->mWords, &QPlainTextEdit::textChanged, form_.get(), [this] {
      const QString text = form_->mWords->toPlainText();
      if (!text.isEmpty()) results_ << text;
    });
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }

  // Another program of this binary, or `program`, running until the test ends.
  QProcess* StartChild(const QStringList& args, const QString& program = QString(),
                       const QStringList& program_args = {}, const QString& input = QString()) {
    auto child = std::make_unique<QProcess>();
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!input.isEmpty()) child->setStandardInputFile(input);
    if (program.isEmpty()) {
      child->start(QCoreApplication::applicationFilePath(), args);
    } else {
      child->start(program, program_args);
    }
    if (!child->waitForStarted()) qWarning("could not start %s", qPrintable(program));
    children_.push_back(std::move(child));
    return children_.back().get();
  }

  // Copies with wl-copy or with this binary's data-control client, and waits until the
  // copy is there.
  void Copy(const QStringList& command) {
    if (command.first() == QLatin1String("wl-copy")) {
      StartChild({}, command.first(), command.mid(1));
      return;
    }
    QProcess* owner = StartChild(command);
    QTRY_VERIFY_WITH_TIMEOUT(owner->canReadLine() || owner->state() != QProcess::Running, 5000);
    QCOMPARE(owner->readLine(), QByteArray("ready\n"));
  }

  // The clipboard's text as another program gets it.
  static QString Paste() {
    return kwotomat::testing::ClipboardAsSeenBy("wl-paste", {"--no-newline"});
  }

  // What wl-paste prints when run with `args`, as bytes, or "<refused>".
  static QByteArray RawWithWlPaste(const QStringList& args) {
    QProcess paste;
    paste.start("wl-paste", args);
    if (!paste.waitForStarted()) return "<wl-paste missing>";
    QElapsedTimer clock;
    clock.start();
    // Our words are sent from this thread's loop, which runs meanwhile.
    while (paste.state() != QProcess::NotRunning && clock.elapsed() < 10000) QTest::qWait(10);
    if (paste.exitCode() != 0) return "<refused>";
    return paste.readAllStandardOutput();
  }

  static bool Swaymsg(const QStringList& args) {
    QProcess swaymsg;
    swaymsg.start("swaymsg", args);
    return swaymsg.waitForFinished(5000) && swaymsg.exitCode() == 0;
  }

  static qint64 FocusedPidNow() {
    QProcess swaymsg;
    swaymsg.start("swaymsg", {"-t", "get_tree", "--raw"});
    if (!swaymsg.waitForFinished(5000)) return -1;
    return FocusedPid(QJsonDocument::fromJson(swaymsg.readAllStandardOutput()).object());
  }

  std::unique_ptr<kwotomat::testing::WorkingFolder> folder_;
  std::unique_ptr<TfrmForm1> form_;
  std::vector<std::unique_ptr<QProcess>> children_;
  QStringList results_;
};

int main(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM") == "xcb") {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
      std::puts("SKIP   : the compositor offers no XWayland");
      return 0;
    }
    if (!LetUsIntoXWayland()) {
      std::puts("FAIL!  : XWayland does not let this user in");
      return 1;
    }
  }
  if (argc > 1 && std::strcmp(argv[1], "--window") == 0) return ShowWindow(argc, argv);
  if (argc > 3 && std::strcmp(argv[1], "--copy") == 0) return ServeCopy(argv[2], argv[3]);
  if (argc > 2 && std::strcmp(argv[1], "--flood") == 0) return Flood(std::atoi(argv[2]));
  QApplication app(argc, argv);
  SwayTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "data_control_test.moc"
