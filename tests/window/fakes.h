// Stand-ins for what a window toolkit gives the window's behaviour: timers on a clock the
// test moves, a clipboard transport the test answers, and a view whose controls behave as
// the platform's do (a change of the field's text runs its change handler, a change of a
// check box runs its click handler, neither runs for the state already there).
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "text/text.h"
#include "window/clipboard_watcher.h"
#include "window/main_form.h"

namespace kwotomat::test {

// Time as the test moves it; timers fire in the order they fall due.
class FakeClock {
 public:
  [[nodiscard]] TimerFactory Factory() {
    return [this](std::function<void()> fire) -> std::unique_ptr<Timer> {
      return std::make_unique<FakeTimer>(*this, std::move(fire));
    };
  }

  // Moves the clock on by `ms`, firing every timer that falls due meanwhile.
  void Advance(int ms) {
    const long long end = now_ + ms;
    for (;;) {
      FakeTimer* next = nullptr;
      for (FakeTimer* timer : timers_) {
        if (timer->active_ && timer->due_ <= end && (next == nullptr || timer->due_ < next->due_)) {
          next = timer;
        }
      }
      if (next == nullptr) break;
      now_ = next->due_;
      next->active_ = false;
      next->fire_();
    }
    now_ = end;
  }

 private:
  class FakeTimer : public Timer {
   public:
    FakeTimer(FakeClock& clock, std::function<void()> fire)
        : clock_(clock), fire_(std::move(fire)) {
      clock_.timers_.push_back(this);
    }
    FakeTimer(const FakeTimer&) = delete;
    FakeTimer& operator=(const FakeTimer&) = delete;
    ~FakeTimer() override {
      auto& timers = clock_.timers_;
      timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
    }
    void Start(int delay_ms) override {
      active_ = true;
      due_ = clock_.now_ + delay_ms;
    }
    void Stop() override { active_ = false; }
    [[nodiscard]] bool Active() const override { return active_; }

    FakeClock& clock_;
    std::function<void()> fire_;
    bool active_ = false;
    long long due_ = 0;
    friend class FakeClock;
  };

  long long now_ = 0;
  std::vector<FakeTimer*> timers_;
};

// A clipboard whose changes and answers the test makes happen. A content is its formats
// with the bytes each gives; a format listed without bytes is refused.
struct Content {
  std::vector<std::string> formats;
  std::map<std::string, std::string> bytes;
};

inline Content PlainText(std::string text) {
  return {{"text/plain;charset=utf-8", "text/plain"},
          {{"text/plain;charset=utf-8", text}, {"text/plain", text}}};
}

class FakeTransport : public ClipboardTransport {
 public:
  // Another program copies `content`; a read started now gets it.
  void Copy(Content content) {
    CopyUntold(std::move(content));
    Tell();
  }
  void Copy(std::string text) { Copy(PlainText(std::move(text))); }
  // A copy whose notice is still on its way to the window, as a real desktop's may be.
  void CopyUntold(Content content) {
    content_ = std::move(content);
    ++copies_;
  }
  void Tell() { listener()->ForeignChange(); }
  // The mouse selection changes; it is never told.
  void Select(std::string text) { primary_ = PlainText(std::move(text)); }

  // Answers the read asked for last with the current content, as a real owner would.
  void Answer() {
    if (!reading) return;
    reading = false;
    const Content& content = reading_from == Selection::kPrimary ? primary_ : content_;
    ContentRead read(content.formats);
    while (!read.done()) {
      const auto found = content.bytes.find(std::string(read.Next()));
      if (found == content.bytes.end()) {
        read.Refuse();
      } else {
        read.Give(found->second);
      }
    }
    // Where the clipboard stood when the read began: the copies made so far.
    listener()->ReadFinished(asked_, read, asked_copies_);
  }
  // Answers a read the watcher has dropped, as an owner may, too late; it began before any
  // copy.
  void AnswerLate(int read, const std::string& text) {
    ContentRead late({"text/plain"});
    late.Give(text);
    listener()->ReadFinished(read, late, 0);
  }

  void StartRead(int read, Selection from) override {
    ++started;
    asked_ = read;
    asked_copies_ = copies_;
    reading_from = from;
    reading = true;
    if (answer_at_once) Answer();
  }
  void CancelRead() override {
    if (reading) ++cancelled;
    reading = false;
  }
  // A write over a read's content is refused where anyone copied after the read began,
  // as a desktop refuses a claim older than the last copy.
  void Put(const std::string& text, std::optional<ClipboardMark> unless_copied_since) override {
    if (unless_copied_since && *unless_copied_since != copies_) {
      abandoned_puts.push_back(text);
      return;
    }
    puts.push_back(text);
    content_ = PlainText(text);
  }
  // What another program pasting now would get.
  [[nodiscard]] const Content& content() const { return content_; }
  [[nodiscard]] bool FocusOnly() const override { return focus_only; }
  [[nodiscard]] std::string Name() const override { return "fake"; }

  // Whether a read is answered within StartRead, as Qt's own clipboard does.
  bool answer_at_once = true;
  bool focus_only = false;
  // A read is asked for and not answered or cancelled yet, and what it reads.
  bool reading = false;
  Selection reading_from = Selection::kClipboard;
  int started = 0;
  int cancelled = 0;
  std::vector<std::string> puts;
  std::vector<std::string> abandoned_puts;

 private:
  Content content_;
  Content primary_;
  ClipboardMark copies_ = 0;
  int asked_ = 0;
  ClipboardMark asked_copies_ = 0;
};

// The main window's controls, kept as plain values, with the platform behaviour the
// handlers rely on.
class FakeView : public MainView {
 public:
  void Attach(MainForm* form) { form_ = form; }

  // What the user does. Keys go to the field wherever the focus is, as a test toolkit
  // sends them.
  void Type(std::string_view text) { Insert(text); }
  void PressEnd() { selection_ = {amount_.size(), 0}; }
  void PressOk() {
    if (ok_enabled) form_->btnOKClick();
  }
  // Enter where no control takes it, as the window gets it whatever OK's state.
  void PressEnter() { form_->DefaultButtonPress(); }
  void Click(Option option) { SetOn(option, !IsOn(option)); }
  void FocusElsewhere() { focus_ = Focus::kElsewhere; }
  // A tick of the timer, if it runs.
  void Tick(FormTimer timer) {
    if (!timers[timer].active) return;
    if (timer == FormTimer::kConvert) {
      form_->TimerConvertTimer();
    } else {
      form_->TimerMinimizeTimer();
    }
  }
  void RunPosted() {
    std::vector<std::function<void()>> posted;
    posted.swap(posted_);
    for (auto& task : posted) task();
  }

  // MainView.
  void SetCaption(std::string_view text) override { caption = text; }
  void SetHeader(std::string_view text) override { header = text; }
  [[nodiscard]] char DecimalSeparator() const override { return separator; }
  [[nodiscard]] std::string AmountText() const override { return amount_; }
  void SetAmountText(std::string_view text) override {
    // Replacing the text puts the cursor at its end.
    selection_ = {text.size(), 0};
    Change(std::string(text));
  }
  void InsertIntoAmount(std::string_view text) override { Insert(text); }
  [[nodiscard]] FieldState AmountState() const override {
    return {amount_, selection_.first + selection_.second, selection_.first, selection_.second};
  }
  void SelectAllAmount() override { selection_ = {0, amount_.size()}; }
  void FocusAmount() override { focus_ = Focus::kAmount; }
  [[nodiscard]] bool AmountFocusedAndSelected() const override {
    return focus_ == Focus::kAmount && selection_.first == 0 && selection_.second == amount_.size();
  }
  [[nodiscard]] std::string ResultText() const override { return result; }
  void SetResultText(std::string_view text) override {
    if (result != text) ++result_changes;
    result = text;
  }
  [[nodiscard]] bool IsOn(Option option) const override { return options_.at(option); }
  void SetOn(Option option, bool on) override {
    if (options_[option] == on) return;
    options_[option] = on;
    form_->OptionClick(option);
  }
  void SetOkEnabled(bool enabled) override { ok_enabled = enabled; }
  void Beep() override { ++beeps; }
  void ShowMessage(Message message, std::string_view text) override {
    messages.emplace_back(message, std::string(text));
  }
  void Post(std::function<void()> task) override { posted_.push_back(std::move(task)); }
  void StartTimer(FormTimer timer, int interval_ms) override {
    timers[timer] = {true, interval_ms};
  }
  void StopTimer(FormTimer timer) override { timers[timer].active = false; }
  void ShowAbout() override { ++about_shown; }
  void Close() override {
    closed = true;
    form_->FormClose();
  }

  struct TimerState {
    bool active = false;
    int interval_ms = 0;
  };

  std::string caption;
  std::string header;
  char separator = ',';
  std::string result;
  int result_changes = 0;
  // Every text the field held, in order.
  std::vector<std::string> field_history;
  bool ok_enabled = true;
  int beeps = 0;
  std::vector<std::pair<Message, std::string>> messages;
  std::map<FormTimer, TimerState> timers;
  int about_shown = 0;
  bool closed = false;

 private:
  enum class Focus { kNone, kAmount, kElsewhere };

  void Change(std::string text) {
    if (text == amount_) return;
    amount_ = std::move(text);
    field_history.push_back(amount_);
    form_->eWordsChange();
  }

  // As a single-line field takes typed or pasted text: in place of the selection, cut so
  // that the field holds at most kAmountMaxChars characters.
  void Insert(std::string_view text) {
    const std::string before = amount_.substr(0, selection_.first);
    const std::string after = amount_.substr(selection_.first + selection_.second);
    const std::size_t room = static_cast<std::size_t>(kAmountMaxChars) -
                             std::min<std::size_t>(kAmountMaxChars, CharCount(before + after));
    const std::string inserted(FirstChars(text, room));
    selection_ = {before.size() + inserted.size(), 0};
    Change(before + inserted + after);
  }

  static std::size_t CharCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += CharLength(text, pos)) ++count;
    return count;
  }

  MainForm* form_ = nullptr;
  std::string amount_;
  // Start and length in bytes.
  std::pair<std::size_t, std::size_t> selection_;
  Focus focus_ = Focus::kNone;
  std::map<Option, bool> options_ = {
      {Option::kClipboard, false}, {Option::kMinimize, false}, {Option::kBeep, false}};
  std::vector<std::function<void()>> posted_;
};

// The desktop around the window: its size, the task bar, the tray and the start at login.
class FakeShell : public DesktopShell {
 public:
  void SetTaskBarTitle(std::string_view title) override { task_bar = title; }
  void FixClientSize(int width, int height) override { client_size = {width, height}; }
  void Minimize() override { ++minimized; }
  void Present() override { ++presented; }
  void ShowTrayMenu(std::span<const TrayMenuItem> items) override {
    tray_menu.assign(items.begin(), items.end());
    for (const TrayMenuItem& item : items) {
      if (item.item == TrayItem::kWatch) tray_watching = item.checked;
      if (item.item == TrayItem::kStartAtLogin) tray_starts_at_login = item.checked;
    }
  }
  [[nodiscard]] bool StartsAtLogin() const override { return starts_at_login; }
  void SetStartsAtLogin(bool on) override {
    if (autostart_refused) {
      throw std::system_error(std::make_error_code(std::errc::permission_denied), "autostart");
    }
    starts_at_login = on;
  }

  std::string task_bar;
  std::pair<int, int> client_size;
  int minimized = 0;
  int presented = 0;
  // The tray menu last shown, and its two check marks.
  std::vector<TrayMenuItem> tray_menu;
  bool tray_watching = false;
  bool tray_starts_at_login = false;
  // What the desktop keeps, and whether it refuses a change.
  bool starts_at_login = false;
  bool autostart_refused = false;
};

// A window over the fakes, built as a toolkit builds it: the view and the shell, the watcher
// over its transport, the form, then the form's start.
struct FakeWindow {
  FakeWindow()
      : transport(new FakeTransport),
        watcher(std::unique_ptr<ClipboardTransport>(transport), clock.Factory(), kAmountMaxChars),
        form(view, watcher, &shell) {
    view.Attach(&form);
  }

  FakeClock clock;
  FakeView view;
  FakeShell shell;
  FakeTransport* transport;
  ClipboardWatcher watcher;
  MainForm form;
};

}  // namespace kwotomat::test
