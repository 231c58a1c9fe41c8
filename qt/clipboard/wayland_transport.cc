// The data-control client. It has a display connection of its own, serviced from the Qt
// event loop, so it works the same under any Qt platform and needs nothing of Qt's own
// Wayland connection.
#include "qt/clipboard/wayland_transport.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>
#include <wayland-client.h>

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qt/clipboard/data_control_protocol.h"

namespace kwotomat {

namespace {

namespace dc = data_control;

constexpr char kLostLine[] =
    "kwotomat: połączenie ze schowkiem Wayland zostało zerwane; kolejne kopie nie będą "
    "przeliczane.\n";
constexpr char kFinishedLine[] =
    "kwotomat: serwer Wayland odebrał dostęp do schowka; kolejne kopie nie będą "
    "przeliczane.\n";
constexpr char kWriteFailedLine[] =
    "kwotomat: słowa nie trafiły do schowka: brak połączenia ze schowkiem Wayland.\n";

void Complain(const char* line) {
  std::fputs(line, stderr);
  std::fflush(stderr);
}

// A write to a pipe whose reader is gone must fail with EPIPE, not end the program with
// SIGPIPE: the signal is held back on this thread while writing, and taken if raised.
ssize_t WriteWithoutSigpipe(int fd, const char* bytes, size_t size) {
  sigset_t pipe_signal;
  sigset_t old_mask;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &old_mask);
  const ssize_t written = write(fd, bytes, size);
  const int error = errno;
  if (written < 0 && error == EPIPE && sigismember(&old_mask, SIGPIPE) == 0) {
    const timespec no_wait = {0, 0};
    sigtimedwait(&pipe_signal, nullptr, &no_wait);
  }
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  errno = error;
  return written;
}

// Hands our words to one reader, as far as its pipe takes them without waiting, the rest
// whenever it has room again; gives up on a reader that stops reading.
class Sender : public QObject {
 public:
  Sender(int fd, QByteArray bytes, QObject* parent)
      : QObject(parent), fd_(fd), bytes_(std::move(bytes)) {
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    give_up_.setSingleShot(true);
    connect(&give_up_, &QTimer::timeout, this, &QObject::deleteLater);
    // As long as the watcher waits for an owner.
    give_up_.start(kReadTimeoutMs);
    Push();
  }
  Sender(const Sender&) = delete;
  Sender& operator=(const Sender&) = delete;
  ~Sender() override {
    delete notifier_;
    close(fd_);
  }

 private:
  void Push() {
    while (written_ < bytes_.size()) {
      const ssize_t n = WriteWithoutSigpipe(fd_, bytes_.constData() + written_,
                                            static_cast<size_t>(bytes_.size() - written_));
      if (n > 0) {
        written_ += n;
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && errno == EAGAIN) {
        if (notifier_ == nullptr) {
          notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Write, this);
          connect(notifier_, &QSocketNotifier::activated, this, &Sender::Push);
        }
        return;
      } else {
        break;
      }
    }
    if (notifier_ != nullptr) notifier_->setEnabled(false);
    deleteLater();
  }

  int fd_;
  QByteArray bytes_;
  qsizetype written_ = 0;
  QSocketNotifier* notifier_ = nullptr;
  QTimer give_up_;
};

// What another program offers, as the compositor describes it. Shared between the
// selection it is and a read that fetches from it, and destroyed with the last of them.
struct Offer {
  explicit Offer(wl_proxy* offer) : proxy(offer) {}
  Offer(const Offer&) = delete;
  Offer& operator=(const Offer&) = delete;
  ~Offer() { dc::Destroy(proxy, dc::kOfferDestroy); }

  wl_proxy* proxy;
  std::vector<std::string> formats;
};

class WaylandTransport final : public QObject, public ClipboardTransport {
 public:
  explicit WaylandTransport(wl_display* display) : display_(display) {}
  WaylandTransport(const WaylandTransport&) = delete;
  WaylandTransport& operator=(const WaylandTransport&) = delete;
  ~WaylandTransport() override;

  // Finds the seat and the data-control manager and gets the seat's device; false where
  // the compositor has either missing.
  bool Bind();

  // The mark of a read is the count of the clipboard's changes the compositor had named
  // when it began.
  void StartRead(int read, kwotomat::Selection from) override;
  void CancelRead() override { DropRead(); }
  void Put(const std::string& text, std::optional<ClipboardMark> unless_copied_since) override;
  [[nodiscard]] std::string Name() const override { return "wayland"; }

 private:
  static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                     uint32_t version);
  static void GlobalRemove(void* data, wl_registry* registry, uint32_t name);
  static void DataOffer(void* data, wl_proxy* device, wl_proxy* offer);
  static void Selection(void* data, wl_proxy* device, wl_proxy* offer);
  static void Finished(void* data, wl_proxy* device);
  static void PrimarySelection(void* data, wl_proxy* device, wl_proxy* offer);
  static void OfferFormat(void* data, wl_proxy* offer, const char* mime_type);
  static void Send(void* data, wl_proxy* source, const char* mime_type, int32_t fd);
  static void Cancelled(void* data, wl_proxy* source);
  static void SyncDone(void* data, wl_callback* callback, uint32_t serial);
  static void CheckDone(void* data, wl_callback* callback, uint32_t serial);

  static constexpr wl_registry_listener kRegistryListener = {Global, GlobalRemove};
  static constexpr dc::DeviceListener kDeviceListener = {DataOffer, Selection, Finished,
                                                         PrimarySelection};
  static constexpr dc::OfferListener kOfferListener = {OfferFormat};
  static constexpr dc::SourceListener kSourceListener = {Send, Cancelled};
  static constexpr wl_callback_listener kSyncListener = {SyncDone};
  static constexpr wl_callback_listener kCheckListener = {CheckDone};

  [[nodiscard]] uint32_t version() const { return wl_proxy_get_version(manager_); }
  std::shared_ptr<Offer> TakeIntroduced(wl_proxy* proxy);
  void Service();
  // Reads and handles the events the socket holds; false when the connection is lost.
  bool ReadEvents();
  // Sends what is queued; `line` tells the loss of the connection.
  void Flush(const char* line = kLostLine);
  void Lose(const char* line);
  void ForeignChange();
  // Sets our words as the selection, in the formats OfferedFormats names.
  void SetSelection(const std::string& text);
  void SetSelectionChecked();
  void DropCheck();
  // Fetches what the read needs next, or reports it when it needs nothing more.
  void Step();
  void Receive(const std::string& format);
  void Readable();
  void Received();
  void DropRead();

  wl_display* display_;
  wl_registry* registry_ = nullptr;
  wl_proxy* seat_ = nullptr;
  wl_proxy* manager_ = nullptr;
  wl_proxy* device_ = nullptr;
  wl_proxy* source_ = nullptr;
  wl_callback* sync_ = nullptr;
  // The round trip that tells whether anyone copied before words of a copy are set.
  wl_callback* check_ = nullptr;
  std::string check_text_;
  ClipboardMark check_serial_ = 0;
  // The round trip has returned with no change named; the words go once the events that
  // came with its answer, and any that came since, have been handled.
  bool check_passed_ = false;
  // Grows with each write asked for.
  unsigned puts_ = 0;
  const dc::Protocol* protocol_ = nullptr;
  uint32_t seat_name_ = 0;
  uint32_t ext_name_ = 0;
  uint32_t wlr_name_ = 0;
  uint32_t wlr_version_ = 0;
  QSocketNotifier* display_notifier_ = nullptr;
  QSocketNotifier* flush_notifier_ = nullptr;
  bool lost_ = false;

  // Offers the compositor has introduced but not yet named as the selection.
  std::vector<std::shared_ptr<Offer>> introduced_;
  // The clipboard's content, null when empty; and the mouse selection's.
  std::shared_ptr<Offer> selection_;
  std::shared_ptr<Offer> primary_;
  // Grows with each change of the clipboard the compositor names.
  ClipboardMark selection_serial_ = 0;
  // Our words, as they came.
  std::string own_text_;

  // The read in flight, if any, its number, the offer it fetches from, and what its
  // current fetch has received.
  std::optional<ContentRead> read_;
  int read_number_ = 0;
  kwotomat::Selection read_from_ = kwotomat::Selection::kClipboard;
  std::shared_ptr<Offer> read_offer_;
  ClipboardMark read_serial_ = 0;
  int read_fd_ = -1;
  QSocketNotifier* read_notifier_ = nullptr;
  std::string received_;
};

WaylandTransport::~WaylandTransport() {
  DropRead();
  delete display_notifier_;
  delete flush_notifier_;
  introduced_.clear();
  selection_.reset();
  primary_.reset();
  if (sync_ != nullptr) wl_callback_destroy(sync_);
  DropCheck();
  dc::Destroy(source_, dc::kSourceDestroy);
  dc::Destroy(device_, dc::kDeviceDestroy);
  dc::Destroy(manager_, dc::kManagerDestroy);
  if (seat_ != nullptr) wl_proxy_destroy(seat_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
}

bool WaylandTransport::Bind() {
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &kRegistryListener, this);
  if (wl_display_roundtrip(display_) < 0 || seat_name_ == 0) return false;
  uint32_t manager_name = 0;
  uint32_t manager_version = 1;
  // The ext protocol is the standard successor; wlr's stays for older compositors.
  if (ext_name_ != 0) {
    protocol_ = &dc::kExt;
    manager_name = ext_name_;
  } else if (wlr_name_ != 0) {
    protocol_ = &dc::kWlr;
    manager_name = wlr_name_;
    // Version 2 brings the mouse selection; a compositor with version 1 only has none.
    manager_version = std::min(wlr_version_, protocol_->manager_version);
  } else {
    return false;
  }
  seat_ = static_cast<wl_proxy*>(wl_registry_bind(registry_, seat_name_, &wl_seat_interface, 1));
  manager_ = static_cast<wl_proxy*>(
      wl_registry_bind(registry_, manager_name, protocol_->manager, manager_version));
  device_ = wl_proxy_marshal_flags(manager_, dc::kManagerGetDataDevice, protocol_->device,
                                   version(), 0, nullptr, seat_);
  dc::AddListener(device_, &kDeviceListener, this);
  // The device names the current selection at once; it is there before the loop runs.
  if (wl_display_roundtrip(display_) < 0 || device_ == nullptr) return false;

  const int fd = wl_display_get_fd(display_);
  display_notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(display_notifier_, &QSocketNotifier::activated, this, &WaylandTransport::Service);
  flush_notifier_ = new QSocketNotifier(fd, QSocketNotifier::Write, this);
  flush_notifier_->setEnabled(false);
  connect(flush_notifier_, &QSocketNotifier::activated, this, [this] { Flush(); });
  return true;
}

void WaylandTransport::Global(void* data, wl_registry* /*registry*/, uint32_t name,
                              const char* interface, uint32_t version) {
  auto* self = static_cast<WaylandTransport*>(data);
  if (std::strcmp(interface, "wl_seat") == 0 && self->seat_name_ == 0) {
    self->seat_name_ = name;
  } else if (std::strcmp(interface, dc::kExt.manager->name) == 0) {
    self->ext_name_ = name;
  } else if (std::strcmp(interface, dc::kWlr.manager->name) == 0) {
    self->wlr_name_ = name;
    self->wlr_version_ = version;
  }
}

// A seat that goes away ends its device with a finished event, handled there.
void WaylandTransport::GlobalRemove(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {}

void WaylandTransport::DataOffer(void* data, wl_proxy* /*device*/, wl_proxy* offer) {
  auto* self = static_cast<WaylandTransport*>(data);
  self->introduced_.push_back(std::make_shared<Offer>(offer));
  dc::AddListener(offer, &kOfferListener, self->introduced_.back().get());
}

void WaylandTransport::OfferFormat(void* data, wl_proxy* /*offer*/, const char* mime_type) {
  static_cast<Offer*>(data)->formats.emplace_back(mime_type);
}

std::shared_ptr<Offer> WaylandTransport::TakeIntroduced(wl_proxy* proxy) {
  for (auto it = introduced_.begin(); it != introduced_.end(); ++it) {
    if ((*it)->proxy == proxy) {
      std::shared_ptr<Offer> offer = std::move(*it);
      introduced_.erase(it);
      return offer;
    }
  }
  return nullptr;
}

void WaylandTransport::Selection(void* data, wl_proxy* /*device*/, wl_proxy* offer) {
  auto* self = static_cast<WaylandTransport*>(data);
  // A read in flight goes on from the offer it began with, until the watcher drops it.
  self->selection_ = self->TakeIntroduced(offer);
  ++self->selection_serial_;
  // After our own set_selection the compositor echoes it back to us, possibly behind
  // another program's copy that was on its way; which one holds the clipboard is known
  // once the round trip that followed our write returns.
  if (self->sync_ != nullptr) return;
  self->ForeignChange();
}

void WaylandTransport::PrimarySelection(void* data, wl_proxy* /*device*/, wl_proxy* offer) {
  auto* self = static_cast<WaylandTransport*>(data);
  self->primary_ = self->TakeIntroduced(offer);
  // The offer a read of the mouse selection fetches from is over once another takes its
  // place, and the watcher hears of no change of it: the read starts again from the new
  // one, which is what a paste of it inserts now.
  if (self->read_ && self->read_from_ == kwotomat::Selection::kPrimary) {
    self->StartRead(self->read_number_, kwotomat::Selection::kPrimary);
  }
}

void WaylandTransport::Finished(void* data, wl_proxy* /*device*/) {
  auto* self = static_cast<WaylandTransport*>(data);
  dc::Destroy(self->device_, dc::kDeviceDestroy);
  self->device_ = nullptr;
  Complain(kFinishedLine);
}

void WaylandTransport::SyncDone(void* data, wl_callback* callback, uint32_t /*serial*/) {
  auto* self = static_cast<WaylandTransport*>(data);
  wl_callback_destroy(callback);
  self->sync_ = nullptr;
  // Our source cancelled means a later copy replaced our words, and the selection
  // last named is that copy.
  if (self->source_ == nullptr) self->ForeignChange();
}

void WaylandTransport::Send(void* data, wl_proxy* /*source*/, const char* mime_type, int32_t fd) {
  auto* self = static_cast<WaylandTransport*>(data);
  const std::optional<std::string> bytes = OfferedBytes(self->own_text_, mime_type);
  if (!bytes) {
    close(fd);
    return;
  }
  new Sender(fd, QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size())), self);
}

void WaylandTransport::Cancelled(void* data, wl_proxy* source) {
  auto* self = static_cast<WaylandTransport*>(data);
  dc::Destroy(source, dc::kSourceDestroy);
  if (self->source_ == source) self->source_ = nullptr;
}

void WaylandTransport::Service() {
  if (!ReadEvents()) return;
  if (check_passed_) SetSelectionChecked();
  Flush();
}

bool WaylandTransport::ReadEvents() {
  // The socket is non-blocking: reading what is there never waits.
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) {
      Lose(kLostLine);
      return false;
    }
  }
  if (wl_display_read_events(display_) < 0 || wl_display_dispatch_pending(display_) < 0) {
    Lose(kLostLine);
    return false;
  }
  return true;
}

void WaylandTransport::SetSelectionChecked() {
  check_passed_ = false;
  const unsigned put = puts_;
  // A copy the compositor took after it answered may already be named in the socket: our
  // words would replace it. Reading what is there costs no wait, and leaves the words at
  // risk only from a copy that reaches the compositor while they are on their way.
  if (!ReadEvents()) return;
  // Handling those events may have asked for other words since.
  if (puts_ == put && selection_serial_ == check_serial_) SetSelection(check_text_);
}

void WaylandTransport::Flush(const char* line) {
  if (lost_) return;
  if (wl_display_flush(display_) >= 0) {
    flush_notifier_->setEnabled(false);
  } else if (errno == EAGAIN) {
    // The socket is full: the rest goes out once the compositor has read some.
    flush_notifier_->setEnabled(true);
  } else {
    Lose(line);
  }
}

void WaylandTransport::Lose(const char* line) {
  if (lost_) return;
  lost_ = true;
  display_notifier_->setEnabled(false);
  flush_notifier_->setEnabled(false);
  Complain(line);
}

void WaylandTransport::CheckDone(void* data, wl_callback* callback, uint32_t /*serial*/) {
  auto* self = static_cast<WaylandTransport*>(data);
  wl_callback_destroy(callback);
  self->check_ = nullptr;
  // The compositor sends what it has before it answers: a copy made before it did has
  // been named, and told as a change, by now. One that comes after our request stays too.
  self->check_passed_ = self->selection_serial_ == self->check_serial_;
}

void WaylandTransport::DropCheck() {
  if (check_ != nullptr) wl_callback_destroy(check_);
  check_ = nullptr;
  check_passed_ = false;
}

void WaylandTransport::Put(const std::string& text,
                           std::optional<ClipboardMark> unless_copied_since) {
  ++puts_;
  DropCheck();
  if (!unless_copied_since) return SetSelection(text);
  // A change named since that read began was told, or is told once our last write's round
  // trip is back; the newer copy stays.
  if (selection_serial_ != *unless_copied_since) return;
  check_text_ = text;
  check_serial_ = selection_serial_;
  check_ = wl_display_sync(display_);
  wl_callback_add_listener(check_, &kCheckListener, this);
  Flush(kWriteFailedLine);
}

void WaylandTransport::SetSelection(const std::string& text) {
  own_text_ = text;
  // A connection can be broken before its socket tells us; one line tells both.
  if (!lost_ && wl_display_get_error(display_) != 0) return Lose(kWriteFailedLine);
  wl_proxy* source = lost_ || device_ == nullptr
                         ? nullptr
                         : wl_proxy_marshal_flags(manager_, dc::kManagerCreateDataSource,
                                                  protocol_->source, version(), 0, nullptr);
  if (source == nullptr) {
    Complain(kWriteFailedLine);
    return;
  }
  dc::AddListener(source, &kSourceListener, this);
  for (const std::string_view format : OfferedFormats(text)) {
    wl_proxy_marshal_flags(source, dc::kSourceOffer, nullptr, version(), 0,
                           std::string(format).c_str());
  }
  wl_proxy_marshal_flags(device_, dc::kDeviceSetSelection, nullptr, version(), 0, source);
  // The old source is no longer the selection once the new one is set.
  dc::Destroy(source_, dc::kSourceDestroy);
  source_ = source;
  if (sync_ != nullptr) wl_callback_destroy(sync_);
  sync_ = wl_display_sync(display_);
  wl_callback_add_listener(sync_, &kSyncListener, this);
  Flush(kWriteFailedLine);
}

void WaylandTransport::ForeignChange() {
  if (listener() != nullptr) listener()->ForeignChange();
}

void WaylandTransport::StartRead(int read, kwotomat::Selection from) {
  DropRead();
  read_number_ = read;
  read_from_ = from;
  read_serial_ = selection_serial_;
  read_offer_ = from == kwotomat::Selection::kPrimary ? primary_ : selection_;
  read_.emplace(read_offer_ ? read_offer_->formats : std::vector<std::string>());
  Step();
}

void WaylandTransport::Step() {
  if (!read_->done()) return Receive(std::string(read_->Next()));
  const ContentRead content = std::move(*read_);
  DropRead();
  if (listener() != nullptr) listener()->ReadFinished(read_number_, content, read_serial_);
}

void WaylandTransport::Receive(const std::string& format) {
  std::array<int, 2> fds{};
  if (pipe2(fds.data(), O_CLOEXEC) != 0) {
    read_->Refuse();
    return Step();
  }
  // Only our end waits for nothing; the owner writes to its end as it likes.
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  wl_proxy_marshal_flags(read_offer_->proxy, dc::kOfferReceive, nullptr, version(), 0,
                         format.c_str(), fds[1]);
  close(fds[1]);
  Flush();
  read_fd_ = fds[0];
  received_.clear();
  read_notifier_ = new QSocketNotifier(read_fd_, QSocketNotifier::Read, this);
  connect(read_notifier_, &QSocketNotifier::activated, this, &WaylandTransport::Readable);
}

void WaylandTransport::Readable() {
  // A bounded number of reads at a time, so that a large text does not hold up the window.
  constexpr int kReadsPerWake = 16;
  std::array<char, 65536> buffer{};
  for (int i = 0; i < kReadsPerWake; ++i) {
    const ssize_t n = read(read_fd_, buffer.data(), buffer.size());
    if (n > 0) {
      const std::size_t room = kReadLimitBytes - std::min(kReadLimitBytes, received_.size());
      received_.append(buffer.data(), std::min(room, static_cast<std::size_t>(n)));
      // The rest would change nothing, and an owner may write without end: our end is
      // closed, and the owner's next write fails, as when any reader stops early.
      if (read_->Enough(received_)) return Received();
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      return;
    } else {
      return Received();
    }
  }
}

void WaylandTransport::Received() {
  delete read_notifier_;
  read_notifier_ = nullptr;
  close(read_fd_);
  read_fd_ = -1;
  read_->Give(std::move(received_));
  received_.clear();
  Step();
}

void WaylandTransport::DropRead() {
  delete read_notifier_;
  read_notifier_ = nullptr;
  if (read_fd_ >= 0) close(read_fd_);
  read_fd_ = -1;
  read_.reset();
  read_offer_.reset();
}

}  // namespace

std::unique_ptr<ClipboardTransport> MakeWaylandTransport() {
  // Test platforms without a desktop keep their clipboard inside the process.
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
    return nullptr;
  }
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return nullptr;
  auto transport = std::make_unique<WaylandTransport>(display);
  if (!transport->Bind()) return nullptr;
  return transport;
}

}  // namespace kwotomat
