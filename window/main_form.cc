#include "window/main_form.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "entry/entry.h"
#include "settings/settings.h"
#include "text/text.h"
#include "titles/titles.h"
#include "window/texts.h"

namespace kwotomat {

namespace {

// What went wrong and where. Our own file errors carry Polish reasons; the system's others
// (std::filesystem, the autostart entry) come in the language the system gives them.
std::string ErrorReason(const std::exception& error) {
  if (const auto* other = dynamic_cast<const OtherUsersFileError*>(&error)) {
    std::string reason(texts::kOwnedByUser);
    reason += ' ';
    if (other->owner_name().empty()) {
      reason += texts::kOwnerUserId;
      reason += ' ';
      reason += std::to_string(other->owner());
    } else {
      reason += "„";
      reason += other->owner_name();
      reason += "”";
    }
    return reason;
  }
  if (const auto* file = dynamic_cast<const std::filesystem::filesystem_error*>(&error)) {
    const std::u8string path = file->path1().u8string();
    std::string reason = file->code().message();
    if (!path.empty()) {
      reason += ": ";
      reason.append(path.begin(), path.end());
    }
    return reason;
  }
  if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
    return system->code().message();
  }
  return error.what();
}

// True when the error says that the settings file's folder does not exist (any more).
bool IsFolderMissing(const std::exception& error) {
  const auto* system = dynamic_cast<const std::system_error*>(&error);
  return system != nullptr && system->code() == SettingsError::kFolderMissing;
}

}  // namespace

MainForm::MainForm(MainView& view, ClipboardWatcher& watcher, DesktopShell* shell)
    : view_(view), watcher_(watcher), shell_(shell) {}

MainForm::~MainForm() {
  if (!settings_freed_) FreeSettings();
}

void MainForm::FormCreate() {
  creating_ = true;
  view_.SetCaption(MainCaption());
  if (shell_ != nullptr) shell_->SetTaskBarTitle(ApplicationTitle());
  FormResize();

  bool loaded = false;
  try {
    settings_path_ = DefaultSettingsPath();
    LoadSettings(settings_path_);
    loaded = true;
  } catch (const OtherUsersFileError& error) {
    ReportSettingsError(texts::kOtherUsersSettingsIgnored, error, texts::kOptionsStayOff);
  } catch (const std::exception& error) {
    ReportSettingsError(texts::kCannotReadSettings, error, texts::kOptionsStayOff);
  }
  // What can still be read is restored, but the start does not save: that would make final
  // the loss of whatever the damage hides. The user's first change saves, and repairs it.
  const bool damaged = loaded && SettingsDamaged();
  if (damaged) {
    ReportSettingsProblem(texts::kSettingsDamaged, texts::kSettingsDamagedReason,
                          texts::kSettingsDamagedKept);
  }

  // What earlier runs' interrupted saves left behind goes, even if this run never saves.
  if (!settings_path_.empty()) RemoveStaleTemporaryFiles(settings_path_);

  // Options that could not be read start off. Restoring an option as on runs its handler,
  // as a click does, but its save waits until all three are restored: a save per option
  // would pass through files with fewer options on, and a start cut short there would lose
  // options for good.
  const auto restore = [this, loaded](Option option, std::string_view key) {
    view_.SetOn(option, false);
    view_.SetOn(option, loaded && IsOne(ReadSetting(key, "0")));
  };
  restoring_ = true;
  restore(Option::kClipboard, kClipboardKey);
  restore(Option::kMinimize, kMinimizeKey);
  restore(Option::kBeep, kBeepKey);
  restoring_ = false;
  if (!damaged) SaveRestoredOptions();

  view_.StopTimer(FormTimer::kMinimize);
  if (view_.IsOn(Option::kMinimize)) view_.StartTimer(FormTimer::kMinimize, kMinimizeDelayMs);
  view_.StopTimer(FormTimer::kConvert);
  if (view_.IsOn(Option::kClipboard)) view_.StartTimer(FormTimer::kConvert, kWatchIntervalMs);

  ShowTrayMenu();

  const bool was_empty = view_.AmountText().empty();
  view_.SetAmountText({});
  // A field built empty does not change; the state that emptying it leads to is due all
  // the same.
  if (was_empty) eWordsChange();
  view_.SetResultText({});
  creating_ = false;
}

void MainForm::FormResize() {
  if (shell_ != nullptr) shell_->FixClientSize(kClientWidth, kClientHeight);
}

void MainForm::FormShow() {
  std::string header = Spaces(3);
  header += texts::kHeader;
  view_.SetHeader(header);
  view_.FocusAmount();
}

void MainForm::FormClose() {
  if (!settings_freed_) settings_freed_ = FreeSettings();
}

void MainForm::eWordsChange() {
  if (!ticking_) tick_settled_ = false;
  ok_enabled_ = !TrimView(view_.AmountText()).empty();
  view_.SetOkEnabled(ok_enabled_);
  view_.SetResultText({});
}

void MainForm::DefaultButtonPress() {
  if (ok_enabled_) btnOKClick();
}

void MainForm::btnOKClick() {
  const ConversionResult result = ProcessEntry(view_.AmountText(), view_.DecimalSeparator());
  // Setting the same text is no change, and leaves the result box alone.
  view_.SetAmountText(result.normalized);
  view_.SetResultText(result.line);
  if (result.valid) {
    const std::string words = Trim(view_.ResultText()) + "\r\n";
    // The tick's words are of the copy it took, and must not replace a newer one; the
    // user's own are written whatever the clipboard holds.
    const bool written = ticking_ ? watcher_.WriteOver(words) : (watcher_.Write(words), true);
    if (written && view_.IsOn(Option::kBeep)) view_.Beep();
  }
  view_.SelectAllAmount();
  view_.FocusAmount();
}

void MainForm::PasteIntoAmount(Selection from) {
  watcher_.Paste(from, [this, before = view_.AmountState()](const std::string& text) {
    // A text that comes late would land where the user no longer is.
    if (view_.AmountState() == before) view_.InsertIntoAmount(text);
  });
}

void MainForm::TimerConvertTimer() {
  if (!view_.IsOn(Option::kClipboard)) return;
  // While another program's new copy is on its way, what the field holds (and what the
  // user types meanwhile) stays; the copy is taken at the first tick after it arrives.
  if (watcher_.Pending()) return;
  if (TickWouldChangeNothing()) return;
  // What the tick takes; its own write of the words is a change the next tick must see.
  const int revision = watcher_.revision();
  ticking_ = true;
  view_.SetAmountText({});
  // Inserting is what a paste does: plain text, cut at the field's limit.
  if (!watcher_.PasteText().empty()) view_.InsertIntoAmount(watcher_.PasteText());
  btnOKClick();
  ticking_ = false;
  tick_settled_ = true;
  settled_revision_ = revision;
}

bool MainForm::TickWouldChangeNothing() const {
  // The same clipboard text into an untouched field gives the same result box, the same
  // (absent) clipboard write and beep, the same selection and focus: an idle watcher
  // costs no repaint.
  if (!tick_settled_ || settled_revision_ != watcher_.revision()) return false;
  return view_.AmountFocusedAndSelected() && !view_.ResultText().empty();
}

void MainForm::TimerMinimizeTimer() {
  view_.StopTimer(FormTimer::kMinimize);
  if (shell_ != nullptr) shell_->Minimize();
}

void MainForm::cbClipboardClick() {
  tick_settled_ = false;
  const bool on = view_.IsOn(Option::kClipboard);
  watcher_.SetWatching(on);
  if (on) {
    view_.StartTimer(FormTimer::kConvert, kWatchIntervalMs);
    NoticeFocusOnly();
  } else {
    view_.StopTimer(FormTimer::kConvert);
  }
  ShowTrayMenu();
  SaveOptions();
}

void MainForm::cbMinimizeClick() { SaveOptions(); }

void MainForm::cbBeepClick() { SaveOptions(); }

void MainForm::OptionClick(Option option) {
  switch (option) {
    case Option::kClipboard:
      return cbClipboardClick();
    case Option::kMinimize:
      return cbMinimizeClick();
    case Option::kBeep:
      return cbBeepClick();
  }
}

void MainForm::TrayItemClick(TrayItem item) {
  const auto shown = [this, item] {
    for (const TrayMenuItem& entry : tray_menu_) {
      if (entry.item == item) return entry.checked;
    }
    return false;
  };
  switch (item) {
    case TrayItem::kShow:
      return TrayShowClick();
    case TrayItem::kWatch:
      TrayWatchClick(!shown());
      break;
    case TrayItem::kStartAtLogin:
      TrayStartAtLoginClick(!shown());
      break;
    case TrayItem::kExit:
      return TrayExitClick();
  }
  // A menu that turns its own check mark over shows what holds again, even where the pick
  // changed nothing.
  ShowTrayMenu();
}

void MainForm::TrayShowClick() {
  if (shell_ != nullptr) shell_->Present();
}

void MainForm::TrayWatchClick(bool on) { view_.SetOn(Option::kClipboard, on); }

void MainForm::TrayStartAtLoginClick(bool on) {
  if (shell_ == nullptr) return;
  try {
    shell_->SetStartsAtLogin(on);
  } catch (const std::exception& error) {
    std::string text(texts::kCannotChangeAutostart);
    text += ".\n\n";
    text += ErrorReason(error);
    text += '.';
    view_.ShowMessage(Message::kAutostartError, text);
  }
  // The menu says what the desktop keeps, whatever became of the change.
  ShowTrayMenu();
}

void MainForm::TrayExitClick() { btnExitClick(); }

void MainForm::ShowTrayMenu() {
  if (shell_ == nullptr) return;
  tray_menu_ = TrayMenu(view_.IsOn(Option::kClipboard), shell_->StartsAtLogin());
  shell_->ShowTrayMenu(tray_menu_);
}

void MainForm::btnAboutClick() { view_.ShowAbout(); }

void MainForm::btnExitClick() { view_.Close(); }

void MainForm::NoticeFocusOnly() {
  if (focus_only_noticed_ || !watcher_.FocusOnly()) return;
  focus_only_noticed_ = true;
  // From the loop, so that during the start the box comes over the shown window.
  view_.Post([this] { view_.ShowMessage(Message::kFocusOnlyNotice, texts::kFocusOnlyNotice); });
}

void MainForm::SaveOptions() {
  if (restoring_) return;
  try {
    SaveSettings(settings_path_, view_.IsOn(Option::kClipboard), view_.IsOn(Option::kMinimize),
                 view_.IsOn(Option::kBeep));
  } catch (const std::exception& error) {
    ReportSettingsError(texts::kCannotSaveSettings, error, {});
  }
}

void MainForm::SaveRestoredOptions() {
  const bool clipboard = view_.IsOn(Option::kClipboard);
  const bool minimize = view_.IsOn(Option::kMinimize);
  const bool beep = view_.IsOn(Option::kBeep);
  // Restoring only options that are off changes nothing, and a file that already says what
  // was restored needs no rewrite: left alone, a link stays a link, and a file in a folder
  // the user cannot write gives no message at every start.
  if (!(clipboard || minimize || beep)) return;
  if (SettingsFileIs(settings_path_, clipboard, minimize, beep)) return;
  SaveOptions();
}

void MainForm::ReportSettingsError(std::string_view headline, const std::exception& error,
                                   std::string_view consequence) {
  // The file's folder is the one the program started in: that no file can be kept there
  // until the program starts elsewhere is what the user needs to hear, not the system's
  // bare "no such file".
  if (IsFolderMissing(error)) {
    std::string advice(consequence);
    if (!advice.empty()) advice += '\n';
    advice += texts::kKeepOptionsElsewhere;
    return ReportSettingsProblem(headline, texts::kStartFolderGone, advice);
  }
  ReportSettingsProblem(headline, ErrorReason(error), consequence);
}

void MainForm::ReportSettingsProblem(std::string_view headline, std::string_view reason,
                                     std::string_view consequence) {
  // Restoring three options in a folder that cannot be written would otherwise greet the
  // user with the same box three times.
  if (creating_) {
    if (start_error_shown_) return;
    start_error_shown_ = true;
  }
  // Appended piece by piece: GCC 12 takes a chain of operator+ here for overlapping copies.
  std::string text(headline);
  text += '\n';
  text += settings_path_;
  text += "\n\n";
  text += reason;
  text += '.';
  if (!consequence.empty()) {
    text += '\n';
    text += consequence;
  }
  view_.ShowMessage(Message::kSettingsError, text);
}

}  // namespace kwotomat
