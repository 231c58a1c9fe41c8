// The main window's behaviour over a fake view and a fake clipboard: the start, the
// options and their file, the conversion on OK, the watcher's ticks, the minimise at start.
// Each test runs in a fresh temporary working folder, where the settings file lives.
#include "window/main_form.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "entry/entry.h"
#include "settings/settings.h"
#include "tests/as_user.h"
#include "tests/portable.h"
#include "tests/window/fakes.h"
#include "titles/titles.h"

namespace kwotomat {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::FakeWindow;

// What the result shows for an entry that is no amount. The tests take it from kEntryPrompt, so a
// change of its wording needs no edit here.
const std::string kPrompt(kEntryPrompt);

// A message box's lines.
std::vector<std::string> Lines(const std::string& text) {
  // An empty line inside the message stays as an empty string, which the expected lists count on,
  // while a line end at the very end adds no further line.
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The exact bytes a save leaves: three keys in this order, each line ended by CR LF.
// Options(false, true, false) is "Clipboard=0\r\nMinimize=1\r\nBeep=0\r\n". The tests compare
// whole files with it, so order and line ends matter as much as the values.
std::string Options(bool clipboard, bool minimize, bool beep) {
  return std::string("Clipboard=") + (clipboard ? "1" : "0") +
         "\r\nMinimize=" + (minimize ? "1" : "0") + "\r\nBeep=" + (beep ? "1" : "0") + "\r\n";
}

class MainFormTest : public ::testing::Test {
 protected:
  // The form looks for its settings file in the working folder, so the test must be inside the
  // temporary folder before a window is created. The old folder is noted first, since TearDown has
  // to find its way back.
  void SetUp() override {
    folder_ = test::MakeTemporaryFolder("kwotomat-window-");
    old_ = fs::current_path();
    fs::current_path(folder_);
    settings_ = folder_ / "kwotomat.ini";
  }

  void TearDown() override {
    // The order matters: the window goes while its folder is still the working one, and the
    // process leaves the folder before removing it, because Windows does not delete a folder a
    // process is in.
    window_.reset();
    fs::current_path(old_);
    EXPECT_FALSE(test::RemoveTree(folder_));
  }

  void WriteSettings(const std::string& bytes) {
    // A saved file is read-only, which Windows will not write over.
    std::error_code ignored;
    // On the first call in a test there is often no file yet, so a failure here is expected and
    // dropped. If it mattered, the write below would fail and be reported.
    fs::permissions(settings_, fs::perms::owner_write, fs::perm_options::add, ignored);
    std::ofstream out(settings_, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good());
  }

  [[nodiscard]] std::string ReadSettings() const {
    std::ifstream in(settings_, std::ios::binary);
    // No Options string equals this mark, so a file that was not saved shows up in the failed
    // comparison by name rather than as empty content.
    if (!in) return "<missing>";
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Goes only as far as FormCreate, which restores the options. The new window is built before the
  // old one is destroyed by the assignment, and references from an earlier Create dangle from then
  // on.
  FakeWindow& Create() {
    window_ = std::make_unique<FakeWindow>();
    window_->form.FormCreate();
    return *window_;
  }

  FakeWindow& Start() {
    Create();
    window_->form.FormShow();
    return *window_;
  }

  // Lets `ms` pass as the event loop does: the watcher's timers, and the tick of the
  // convert timer every kWatchIntervalMs while it runs.
  void Wait(int ms) {
    // One millisecond at a time, so that watcher timers and ticks interleave as they fall due. In
    // the same millisecond the watcher's timers run first, so a text read just then is there for
    // the tick. A stopped convert timer makes Tick do nothing, but the count goes on.
    for (int i = 0; i < ms; ++i) {
      window_->clock.Advance(1);
      if (++elapsed_ % kWatchIntervalMs == 0) window_->view.Tick(FormTimer::kConvert);
    }
  }

  fs::path folder_;
  fs::path old_;
  fs::path settings_;
  std::unique_ptr<FakeWindow> window_;
  // Counts over the whole test and is not reset by a new window, so ticks fall on multiples of
  // kWatchIntervalMs. Any wait of that length contains exactly one, wherever it begins.
  long long elapsed_ = 0;
};

TEST_F(MainFormTest, StartWithoutSettingsFile) {
  FakeWindow& w = Start();
  auto& view = w.view;
  EXPECT_FALSE(view.IsOn(Option::kClipboard));
  EXPECT_FALSE(view.IsOn(Option::kMinimize));
  EXPECT_FALSE(view.IsOn(Option::kBeep));
  EXPECT_FALSE(view.timers[FormTimer::kConvert].active);
  EXPECT_FALSE(view.timers[FormTimer::kMinimize].active);
  EXPECT_EQ(view.AmountText(), "");
  EXPECT_EQ(view.ResultText(), "");
  EXPECT_FALSE(view.ok_enabled);
  EXPECT_EQ(view.caption, MainCaption());
  EXPECT_EQ(w.shell.task_bar, ApplicationTitle());
  EXPECT_EQ(view.header, "   Zamiana cyfr na słowa.");
  EXPECT_EQ(w.shell.client_size, std::make_pair(506, 318));
  // For the fake view an empty field with the cursor at 0 counts as fully selected, so what this
  // really shows here is that the start gave the field the focus.
  EXPECT_TRUE(view.AmountFocusedAndSelected());
  EXPECT_EQ(w.form.SettingsPath(), test::Utf8(settings_));
  EXPECT_FALSE(w.watcher.watching());
  EXPECT_EQ(w.watcher.reads(), 0);
  // A start that finds no file must not make one; a file appears with the first change of an
  // option.
  EXPECT_FALSE(fs::exists(settings_));
  EXPECT_TRUE(view.messages.empty());
}

// The name also becomes the end of the GoogleTest test name, so it must be unique in its table and
// hold only letters, digits and underscores. The three flags are the options expected after the
// start, not the literal values in the file.
struct RestoreCase {
  const char* name;
  std::string file;
  bool clipboard;
  bool minimize;
  bool beep;
};

std::ostream& operator<<(std::ostream& out, const RestoreCase& c) { return out << c.name; }

// The three options, and the watcher, as the row restores them.
void ExpectRestored(FakeWindow& w, const RestoreCase& c) {
  EXPECT_EQ(w.view.IsOn(Option::kClipboard), c.clipboard);
  EXPECT_EQ(w.view.IsOn(Option::kMinimize), c.minimize);
  EXPECT_EQ(w.view.IsOn(Option::kBeep), c.beep);
  EXPECT_EQ(w.watcher.watching(), c.clipboard);
}

// The parameter is mixed in through WithParamInterface because MainFormTest already derives from
// testing::Test; TestWithParam would bring in a second one.
class RestoreTest : public MainFormTest, public ::testing::WithParamInterface<RestoreCase> {};

// The rows hold their options in other spellings than a save uses, and FormCreate alone must bring
// the file to the saved form. "minimize=1\r" becomes "Clipboard=0\r\nMinimize=1\r\nBeep=0\r\n":
// the key's case and the line end are put right and the two absent options are written as 0.
TEST_P(RestoreTest, RestoresOptionsAndRewritesTheFileOnce) {
  const RestoreCase& c = GetParam();
  WriteSettings(c.file);
  FakeWindow& w = Create();
  ExpectRestored(w, c);
  EXPECT_EQ(w.view.timers[FormTimer::kConvert].active, c.clipboard);
  EXPECT_EQ(w.view.timers[FormTimer::kMinimize].active, c.minimize);
  EXPECT_EQ(ReadSettings(), Options(c.clipboard, c.minimize, c.beep));
  // The access tells a file the program saved from one the test wrote, since WriteSettings makes
  // the file writable by its owner. Other tests use the opposite check to show that nothing was
  // saved.
  EXPECT_EQ(test::AccessOf(settings_), test::kSavedAccess);
  EXPECT_TRUE(w.view.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, RestoreTest,
    ::testing::Values(RestoreCase{"clipboard", "Clipboard=1\n", true, false, false},
                      RestoreCase{"minimize_lower_case_CR", "minimize=1\r", false, true, false},
                      RestoreCase{"beep_after_an_empty_one", "Beep=\r\nBeep=1\r\n", false, false,
                                  true},
                      RestoreCase{"all_LF", "Clipboard=1\nMinimize=1\nBeep=1\n", true, true, true}),
    [](const auto& row) { return std::string(row.param.name); });

// The first file is what a save would write. The second has bare LF line ends, a value that is
// neither 0 nor 1 and a repeated key, and must still be kept byte for byte.
TEST_F(MainFormTest, FileThatSaysWhatWasRestoredIsLeftAlone) {
  for (const std::string& file :
       {Options(true, true, true), std::string("Clipboard=0\nMinimize=yes\nBeep=1\nBeep=1\n")}) {
    WriteSettings(file);
    // The time is compared as well as the bytes, because a save of identical content would pass
    // the content check alone.
    const auto before = fs::last_write_time(settings_);
    FakeWindow& w = Create();
    EXPECT_EQ(ReadSettings(), file);
    EXPECT_EQ(fs::last_write_time(settings_), before);
    // Not even made read-only: nothing at all was written.
    EXPECT_NE(test::AccessOf(settings_), test::kSavedAccess);
    EXPECT_TRUE(w.view.messages.empty());
  }
}

// A damaged file's rows say what is restored from it, as a sound file's do.
using DamageCase = RestoreCase;

class DamageTest : public MainFormTest, public ::testing::WithParamInterface<DamageCase> {};

// What can be read around the damage is restored and the damage told, but the start leaves
// the file as it is: only the user's change saves, which repairs it.
TEST_P(DamageTest, IsToldAndTheFileKeptUntilTheUserChangesAnOption) {
  // Each row goes through two stages. The start restores what it can, shows one message and leaves
  // bytes and access alone. Then a click on the minimise option saves all three, so for
  // "nul_first", restored as all on, the file ends as Options(true, false, true), without the NUL
  // and without a second message.
  const DamageCase& c = GetParam();
  WriteSettings(c.file);
  FakeWindow& w = Create();
  ExpectRestored(w, c);
  ASSERT_EQ(w.view.messages.size(), 1U);
  EXPECT_EQ(w.view.messages[0].first, Message::kSettingsError);
  const std::vector<std::string> lines = Lines(w.view.messages[0].second);
  // An assertion rather than an expectation, because the next lines index the first two entries.
  ASSERT_GE(lines.size(), 2U) << w.view.messages[0].second;
  EXPECT_EQ(lines[0], "Plik ustawień jest uszkodzony");
  EXPECT_EQ(lines[1], test::Utf8(settings_));
  EXPECT_EQ(ReadSettings(), c.file);
  EXPECT_NE(test::AccessOf(settings_), test::kSavedAccess);

  w.view.Click(Option::kMinimize);
  EXPECT_EQ(ReadSettings(), Options(c.clipboard, !c.minimize, c.beep));
  EXPECT_EQ(test::AccessOf(settings_), test::kSavedAccess);
  EXPECT_EQ(w.view.messages.size(), 1U);
}

// Rows with a NUL need the s suffix: without it the string would end at the first NUL and the
// damage would not reach the file. "Mini\0mize=1" must be read as Minimize=1. In the last row only
// the damaged value is lost; the Clipboard line before it still counts.
INSTANTIATE_TEST_SUITE_P(
    Files, DamageTest,
    ::testing::Values(
        // NUL bytes are dropped: what lies around and after them is read.
        DamageCase{"nul_inside_a_key", "Clipboard=1\r\nMini\0mize=1\r\nBeep=1\r\n"s, true, true,
                   true},
        DamageCase{"nul_first", "\0Clipboard=1\r\nMinimize=1\r\nBeep=1\r\n"s, true, true, true},
        DamageCase{"nul_padding_after_the_lines", Options(true, false, true) + "\0\0\0\0"s, true,
                   false, true},
        DamageCase{"control_byte", "Minimize=1\r\n\x01\x02\r\nBeep=1\r\n", false, true, true},
        DamageCase{"letters_outside_a_comment", "Clipboard=1\r\nBeep=sygnał\r\n", true, false,
                   false}),
    [](const auto& row) { return std::string(row.param.name); });

// As Notepad saves a file: a byte-order mark first, and comments in Polish. Neither is
// damage; the first option is read, and every save keeps the mark, the comments and the
// options.
TEST_F(MainFormTest, MarkAndCommentsAreReadAndKeptBySaves) {
  // These three bytes are the UTF-8 byte-order mark. If it were taken as part of the first key,
  // "Clipboard" would not be recognised. The line has no line end either, yet the save must not
  // glue the next option to it.
  const std::string mark = "\xEF\xBB\xBF";
  WriteSettings(mark + "Clipboard=1");
  FakeWindow& first = Create();
  EXPECT_TRUE(first.view.IsOn(Option::kClipboard));
  EXPECT_TRUE(first.view.messages.empty());
  EXPECT_EQ(ReadSettings(), mark + Options(true, false, false));
  first.view.Click(Option::kBeep);
  EXPECT_EQ(ReadSettings(), mark + Options(true, false, true));
  // The first window is destroyed before its file is replaced, so the second start has nothing of
  // it around. The reference `first` must not be used below this point.
  window_.reset();

  const std::string comments = "; Ustawienia programu Kwotomat\r\n# sygnał: włączony\r\n";
  WriteSettings(comments + "Beep=1\r\n");
  FakeWindow& second = Create();
  EXPECT_TRUE(second.view.IsOn(Option::kBeep));
  EXPECT_TRUE(second.view.messages.empty());
  EXPECT_EQ(ReadSettings(), comments + Options(false, false, true));
  second.view.Click(Option::kMinimize);
  EXPECT_EQ(ReadSettings(), comments + Options(false, true, true));
  EXPECT_TRUE(second.view.messages.empty());
}

// `typed` and `field` differ where OK rewrites the entry: "$2.5" becomes "2.5 USD". `valid`
// decides the two side effects together, the copy to the clipboard and the beep; for an entry that
// is refused, `result` holds the reason shown instead.
struct ConvertCase {
  const char* name;
  std::string typed;
  char separator;
  std::string field;
  std::string result;
  bool valid;
};

std::ostream& operator<<(std::ostream& out, const ConvertCase& c) { return out << c.name; }

class ConvertTest : public MainFormTest, public ::testing::WithParamInterface<ConvertCase> {};

TEST_P(ConvertTest, ShowsCopiesAndBeepsForAValidAmountOnly) {
  const ConvertCase& c = GetParam();
  WriteSettings(Options(false, false, true));
  FakeWindow& w = Start();
  // Set after the start, so the form has to ask the view for the separator later than that. With a
  // value kept from the start, which is ',' in the fake, the rows with '.' would fail.
  w.view.separator = c.separator;
  w.view.Type(c.typed);
  EXPECT_TRUE(w.view.ok_enabled);
  w.view.PressOk();
  EXPECT_EQ(w.view.AmountText(), c.field);
  EXPECT_TRUE(w.view.AmountFocusedAndSelected());
  EXPECT_EQ(w.view.ResultText(), c.result);
  // The clipboard gets the words with CR LF added, while the result shows them without it. A
  // refused entry must leave the clipboard alone, so nothing may be put at all.
  EXPECT_EQ(w.transport->puts,
            c.valid ? std::vector<std::string>{c.result + "\r\n"} : std::vector<std::string>{});
  EXPECT_EQ(w.view.beeps, c.valid ? 1 : 0);
}

// Decimals beyond the second are cut, not rounded: "12,345" gives 34 groszy, not 35. The same
// "7.5" is an amount or not depending on the separator alone, and a refused entry stays in the
// field as typed.
INSTANTIATE_TEST_SUITE_P(
    Entries, ConvertTest,
    ::testing::Values(
        ConvertCase{"five", "5", ',', "5", "pięć złotych i zero groszy", true},
        ConvertCase{"cut_to_two_decimals", "12,345", ',', "12,34",
                    "dwanaście złotych i trzydzieści cztery grosze", true},
        ConvertCase{"negative", "-5", ',', "-5", "- pięć złotych i zero groszy", true},
        ConvertCase{"dot_where_comma_is_the_separator", "7.5", ',', "7.5", kPrompt, false},
        ConvertCase{"dot_where_it_is", "7.5", '.', "7.5", "siedem złotych i pięćdziesiąt groszy",
                    true},
        ConvertCase{"no_digits", "abc", ',', "abc", kPrompt, false},
        ConvertCase{"euro_by_code", "1234,56 EUR", ',', "1234,56 EUR",
                    "jeden tysiąc dwieście trzydzieści cztery euro i pięćdziesiąt sześć centów",
                    true},
        ConvertCase{"dollar_sign_before", "$2.5", '.', "2.5 USD",
                    "dwa dolary i pięćdziesiąt centów", true},
        ConvertCase{"unknown_currency", "100 JPY", ',', "100 JPY", "nieznana waluta „JPY”", false},
        ConvertCase{"two_currencies", "5 EUR $", ',', "5 EUR $", "dwie różne waluty", false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(MainFormTest, EditingEmptiesTheResultAndOkFollowsTheField) {
  FakeWindow& w = Start();
  w.view.Type("5");
  // OK leaves the whole field selected, which is what lets the next typed character replace the
  // amount instead of following it.
  w.view.PressOk();
  ASSERT_FALSE(w.view.ResultText().empty());
  EXPECT_EQ(w.view.beeps, 0) << "the beep option is off";
  w.view.Type("7");  // in place of the selected "5"
  EXPECT_EQ(w.view.AmountText(), "7");
  EXPECT_EQ(w.view.ResultText(), "");
  EXPECT_TRUE(w.view.ok_enabled);
  // Blanks alone count as an empty field, so OK must go off although the field has two characters.
  w.view.SetAmountText("  ");
  EXPECT_FALSE(w.view.ok_enabled);
}

struct EnterCase {
  const char* name;
  std::string typed;
  std::string result;
  bool copied;
};

std::ostream& operator<<(std::ostream& out, const EnterCase& c) { return out << c.name; }

class EnterTest : public MainFormTest, public ::testing::WithParamInterface<EnterCase> {};

// Enter reaches the window whatever OK's state, and converts only while OK is enabled, that
// is while the trimmed field is not empty.
TEST_P(EnterTest, PressesOkOnlyWhileItIsEnabled) {
  const EnterCase& c = GetParam();
  FakeWindow& w = Start();
  w.view.Type(c.typed);
  // The focus is moved away first so that the last check can tell the cases apart: only a press
  // that converts brings it back to the field. Without this the field would still have the focus
  // from the start.
  w.view.FocusElsewhere();
  w.view.PressEnter();
  EXPECT_EQ(w.view.ResultText(), c.result);
  EXPECT_EQ(w.transport->puts,
            c.copied ? std::vector<std::string>{c.result + "\r\n"} : std::vector<std::string>{});
  // A press selects the field and gives it the focus; no press leaves the focus alone.
  EXPECT_EQ(w.view.AmountFocusedAndSelected(), !c.result.empty());
}

INSTANTIATE_TEST_SUITE_P(Fields, EnterTest,
                         ::testing::Values(EnterCase{"empty", "", "", false},
                                           EnterCase{"blanks_only", " \t ", "", false},
                                           EnterCase{"amount", "5", "pięć złotych i zero groszy",
                                                     true},
                                           EnterCase{"no_amount", "abc", kPrompt, false}),
                         [](const auto& row) { return std::string(row.param.name); });

// Each click must save at once, and with all three options, not only the one clicked. The
// clipboard option is clicked twice, because it also starts and stops two things that must stay in
// step: the convert timer and the watcher.
TEST_F(MainFormTest, OptionClicksSaveAllThree) {
  FakeWindow& w = Start();
  w.view.Click(Option::kMinimize);
  EXPECT_EQ(ReadSettings(), Options(false, true, false));
  w.view.Click(Option::kBeep);
  EXPECT_EQ(ReadSettings(), Options(false, true, true));
  w.view.Click(Option::kClipboard);
  EXPECT_EQ(ReadSettings(), Options(true, true, true));
  EXPECT_TRUE(w.view.timers[FormTimer::kConvert].active);
  // The number is written out instead of a constant, so that the test pins the interval itself.
  EXPECT_EQ(w.view.timers[FormTimer::kConvert].interval_ms, 222);
  EXPECT_TRUE(w.watcher.watching());
  w.view.Click(Option::kClipboard);
  EXPECT_EQ(ReadSettings(), Options(false, true, true));
  EXPECT_FALSE(w.view.timers[FormTimer::kConvert].active);
  EXPECT_FALSE(w.watcher.watching());
  // Ticking the minimise option later only saves it for the next start.
  EXPECT_FALSE(w.view.timers[FormTimer::kMinimize].active);
  EXPECT_EQ(test::AccessOf(settings_), test::kSavedAccess);
  EXPECT_TRUE(w.view.messages.empty());
}

// Where the options can be kept when the folder the program started in is gone: the
// user's settings folder, which --user-config takes the program to.
const std::vector<std::string> kKeepOptionsElsewhere = {
    "Aby zachować opcje, uruchom program", "w istniejącym katalogu albo z opcją",
    "--user-config, która przechowuje je", "w katalogu ustawień użytkownika:",
#ifdef _WIN32
    "%LOCALAPPDATA%\\kwotomat.",
#else
    "$XDG_CONFIG_HOME/kwotomat",           "(domyślnie ~/.config/kwotomat).",
#endif
};

// The lines of a box about a gone start folder: the headline, the file, the reason, what
// follows from it if anything, and the advice.
std::vector<std::string> FolderGoneLines(const std::string& headline, const std::string& file,
                                         const std::vector<std::string>& consequence) {
  // The empty string is the blank line between the file and the reason. `consequence` is empty for
  // a failed save and holds one line for a failed read, so on Linux the box has 11 or 12 lines.
  std::vector<std::string> lines = {headline, file, "", "Katalog, w którym uruchomiono program,",
                                    "już nie istnieje."};
  lines.insert(lines.end(), consequence.begin(), consequence.end());
  lines.insert(lines.end(), kKeepOptionsElsewhere.begin(), kKeepOptionsElsewhere.end());
  return lines;
}

TEST_F(MainFormTest, FailedSaveShowsAMessageAndGoesOn) {
  FakeWindow& w = Start();
  // Gone from under the program: no write can succeed there, not even as root.
  fs::current_path(old_);
  ASSERT_FALSE(test::RemoveTree(folder_));
  // The process now stands in old_, yet the message must name the file in the lost folder. The
  // path was settled at the start, and the save must not follow the working folder to another
  // place.
  w.view.Click(Option::kBeep);
  ASSERT_EQ(w.view.messages.size(), 1U);
  EXPECT_EQ(w.view.messages[0].first, Message::kSettingsError);
  EXPECT_EQ(Lines(w.view.messages[0].second),
            FolderGoneLines("Nie można zapisać ustawień w pliku", test::Utf8(settings_), {}));
  // The option stays on for this run although it could not be kept, and conversion goes on
  // working.
  EXPECT_TRUE(w.view.IsOn(Option::kBeep));
  w.view.Type("2");
  w.view.PressOk();
  EXPECT_EQ(w.view.ResultText(), "dwa złote i zero groszy");
  fs::create_directory(folder_);
}

#ifndef _WIN32
// Started in a folder that is deleted before the window looks (Windows does not delete a
// folder a process is in): every box names the file in it, as the folder was named, says
// that the folder is gone, and where the options could be kept instead.
TEST_F(MainFormTest, DeletedWorkingFolderIsNamedInEveryMessage) {
  ASSERT_FALSE(test::RemoveTree(folder_));
  FakeWindow& w = Start();
  EXPECT_EQ(w.form.SettingsPath(), test::Utf8(settings_));
  w.view.Click(Option::kBeep);
  w.view.Click(Option::kMinimize);
  // One message for the failed read at the start and one for each of the two failed saves. A
  // failure that was already told does not silence the next one, since each click is a change the
  // user expects to be kept.
  ASSERT_EQ(w.view.messages.size(), 3U);
  EXPECT_EQ(Lines(w.view.messages[0].second),
            FolderGoneLines("Nie można odczytać ustawień z pliku", test::Utf8(settings_),
                            {"Opcje pozostają wyłączone."}));
  for (std::size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(w.view.messages[i].first, Message::kSettingsError);
    EXPECT_EQ(Lines(w.view.messages[i].second),
              FolderGoneLines("Nie można zapisać ustawień w pliku", test::Utf8(settings_), {}));
  }
  EXPECT_TRUE(w.view.IsOn(Option::kBeep));
  fs::current_path(old_);
}

// The two rows differ in how the message can name the owner: by the name the system knows, or by
// the bare number where the id belongs to no user.
struct OwnerCase {
  const char* name;
  bool named;  // the owner is a user of this system, or only an id
};

std::ostream& operator<<(std::ostream& out, const OwnerCase& c) { return out << c.name; }

class OtherUsersFileTest : public MainFormTest, public ::testing::WithParamInterface<OwnerCase> {};

// A file planted in a folder everyone may write to, such as /tmp, by another user, read by
// a third one; only root can set that up.
TEST_P(OtherUsersFileTest, IsIgnoredToldAndNeverReplaced) {
  // Giving a file away with chown and running a part of the test as another user both need root,
  // so any other user skips the case rather than failing it.
  if (::geteuid() != 0) {
    GTEST_SKIP() << "only root can give a file to another user; settings_test has the rule";
  }
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr) << "no user \"nobody\" to give the file to";
  // Three users take part: root prepares the folder, the owner holds the file, and the reader runs
  // the window. Reader and owner must differ, or the file would be the reader's own and would be
  // read.
  const uid_t unnamed = test::UnnamedUserId(4242);
  const uid_t reader = test::UnnamedUserId(unnamed + 1);
  const uid_t owner = GetParam().named ? nobody->pw_uid : unnamed;
  const std::string owned_by =
      GetParam().named
          ? "Plik należy do użytkownika „"s + nobody->pw_name + "”."
          : "Plik należy do użytkownika o identyfikatorze " + std::to_string(unnamed) + ".";
  const std::string all_on = Options(true, true, true);
  WriteSettings(all_on);
  // A group of -1 tells chown to leave the group as it is.
  ASSERT_EQ(::chown(settings_.c_str(), owner, static_cast<gid_t>(-1)), 0) << std::strerror(errno);
  // Mode 01777 is that of /tmp: the reader may create files here, but the sticky bit keeps an
  // ordinary user from removing or renaming another user's. A save by way of a new file would thus
  // leave something behind, which the listing at the end would show.
  ASSERT_EQ(::chmod(folder_.c_str(), 01777), 0) << std::strerror(errno);

  // The file turns all options on, so an option, the watcher or the minimise timer found running
  // below would prove that the other user's settings were taken. An ASSERT in here leaves only the
  // lambda, which is why its result is checked afterwards.
  const test::AsUser result = test::RunAsUser(reader, reader, [&] {
    FakeWindow& w = Start();
    EXPECT_FALSE(w.view.IsOn(Option::kClipboard) || w.view.IsOn(Option::kMinimize) ||
                 w.view.IsOn(Option::kBeep));
    EXPECT_FALSE(w.watcher.watching());
    EXPECT_FALSE(w.view.timers[FormTimer::kMinimize].active);
    ASSERT_EQ(w.view.messages.size(), 1U);
    EXPECT_EQ(w.view.messages[0].first, Message::kSettingsError);
    EXPECT_EQ(Lines(w.view.messages[0].second),
              (std::vector<std::string>{"Pominięto plik ustawień innego użytkownika",
                                        test::Utf8(settings_), "", owned_by,
                                        "Opcje pozostają wyłączone."}));

    w.view.Click(Option::kBeep);
    ASSERT_EQ(w.view.messages.size(), 2U);
    EXPECT_EQ(Lines(w.view.messages[1].second),
              (std::vector<std::string>{"Nie można zapisać ustawień w pliku", test::Utf8(settings_),
                                        "", owned_by}));
    EXPECT_EQ(ReadSettings(), all_on);
  });
  EXPECT_TRUE(result == test::AsUser::kPassed)
      << "the case failed as user " << reader << ", see above";
  // Read again as root, so the check does not depend on what the reader was allowed to see.
  EXPECT_EQ(ReadSettings(), all_on);
  // lstat does not follow a symbolic link, so a link put in the file's place would be judged by
  // its own owner, not by that of its target.
  struct stat info {};
  ASSERT_EQ(::lstat(settings_.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, owner);
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
    names.push_back(test::Utf8(entry.path().filename()));
  }
  EXPECT_EQ(names, std::vector<std::string>{"kwotomat.ini"});
}

INSTANTIATE_TEST_SUITE_P(Owners, OtherUsersFileTest,
                         ::testing::Values(OwnerCase{"named", true}, OwnerCase{"unnamed", false}),
                         [](const auto& row) { return std::string(row.param.name); });
#endif

TEST_F(MainFormTest, UnreadableFileAtStartIsToldOnceAndTheStartGoesOn) {
  const struct {
    const char* name;
    bool folder;
    std::string said;
  } cases[] = {{"a folder in its place", true, "Nie można odczytać ustawień"},
               {"too large", false, "za duży"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    fs::remove(settings_, ignored);
    if (c.folder) {
      fs::create_directory(settings_);
    } else {
      // The options come first and are sound, and only the padding makes the file too large: 33
      // bytes and 65536 line breaks, 65569 in all. Since all three must stay off, nothing may be
      // taken from the beginning of such a file.
      WriteSettings(Options(true, true, true) + std::string(64 * 1024, '\n'));
    }
    FakeWindow& w = Start();
    ASSERT_EQ(w.view.messages.size(), 1U);
    EXPECT_NE(w.view.messages[0].second.find(c.said), std::string::npos)
        << w.view.messages[0].second;
    EXPECT_NE(w.view.messages[0].second.find(test::Utf8(settings_)), std::string::npos);
    EXPECT_FALSE(w.view.IsOn(Option::kClipboard) || w.view.IsOn(Option::kMinimize) ||
                 w.view.IsOn(Option::kBeep));
    EXPECT_EQ(w.view.AmountText(), "");
    EXPECT_FALSE(w.view.ok_enabled);
    // The window goes before the next round replaces the file under it. The folder in the file's
    // place is removed here as well, so that the next round can write a file of that name.
    window_.reset();
    if (c.folder) fs::remove(settings_);
  }
}

TEST_F(MainFormTest, MinimisesOnceJustAfterTheStart) {
  WriteSettings("Minimize=1\r\n");
  FakeWindow& w = Start();
  EXPECT_EQ(w.view.timers[FormTimer::kMinimize].interval_ms, 33);
  // The fake timer keeps running until the form stops it, so the second tick counts only if the
  // first one did not stop the timer. One minimise after two ticks shows that it did.
  w.view.Tick(FormTimer::kMinimize);
  w.view.Tick(FormTimer::kMinimize);
  EXPECT_EQ(w.shell.minimized, 1);
  EXPECT_FALSE(w.view.timers[FormTimer::kMinimize].active);
}

TEST_F(MainFormTest, ExitClosesAndReleasesTheSettings) {
  WriteSettings(Options(false, false, true));
  FakeWindow& w = Start();
  EXPECT_EQ(ReadSetting(kBeepKey, "0"), "1");
  w.form.btnAboutClick();
  EXPECT_EQ(w.view.about_shown, 1);
  w.form.btnExitClick();
  EXPECT_TRUE(w.view.closed);
  // The file still says Beep=1, but after closing, the lookup gives the default it was passed. The
  // settings held in memory are therefore dropped on closing and not read from the file again.
  EXPECT_EQ(ReadSetting(kBeepKey, "0"), "0");
}

TEST_F(MainFormTest, TrayWatchItemAndTheOptionAgreeBothWays) {
  FakeWindow& w = Start();
  EXPECT_FALSE(w.shell.tray_watching);
  // The fake check box changes only through SetOn, which runs the form's OptionClick. The pick in
  // the tray thus has to take the same road as a click: saving the file, starting the watcher and
  // showing the menu again. The click further down goes the other way and must clear the tray's
  // check mark.
  w.form.TrayWatchClick(true);
  EXPECT_TRUE(w.view.IsOn(Option::kClipboard));
  EXPECT_TRUE(w.watcher.watching());
  EXPECT_EQ(ReadSettings(), Options(true, false, false));
  EXPECT_TRUE(w.shell.tray_watching);
  w.view.Click(Option::kClipboard);
  EXPECT_FALSE(w.shell.tray_watching);
  EXPECT_FALSE(w.view.timers[FormTimer::kConvert].active);
  w.form.TrayShowClick();
  EXPECT_EQ(w.shell.presented, 1);
  w.form.TrayExitClick();
  EXPECT_TRUE(w.view.closed);
}

TEST_F(MainFormTest, TrayStartAtLoginFollowsWhatTheDesktopKeeps) {
  FakeWindow& w = Create();
  EXPECT_FALSE(w.shell.tray_starts_at_login);
  w.form.TrayStartAtLoginClick(true);
  EXPECT_TRUE(w.shell.starts_at_login);
  EXPECT_TRUE(w.shell.tray_starts_at_login);
  w.form.TrayStartAtLoginClick(false);
  EXPECT_FALSE(w.shell.tray_starts_at_login);
  // A change the desktop refuses is told, and the menu shows what holds.
  w.shell.autostart_refused = true;
  // The fake shell throws std::system_error here. The form has to catch it and turn it into a
  // message, and then show the menu from what the desktop holds, not from what was picked.
  w.form.TrayStartAtLoginClick(true);
  EXPECT_FALSE(w.shell.tray_starts_at_login);
  ASSERT_EQ(w.view.messages.size(), 1U);
  EXPECT_EQ(w.view.messages[0].first, Message::kAutostartError);
  EXPECT_NE(w.view.messages[0].second.find("po zalogowaniu"), std::string::npos);
}

// A pick turns over the check mark the menu showed, and the menu then shows what holds.
TEST_F(MainFormTest, TrayMenuItemsDoWhatTheirHandlersDo) {
  FakeWindow& w = Start();
  ASSERT_EQ(w.shell.tray_menu.size(), 4U);
  w.form.TrayItemClick(TrayItem::kWatch);
  EXPECT_TRUE(w.view.IsOn(Option::kClipboard));
  EXPECT_TRUE(w.shell.tray_watching);
  w.form.TrayItemClick(TrayItem::kWatch);
  EXPECT_FALSE(w.view.IsOn(Option::kClipboard));
  EXPECT_FALSE(w.shell.tray_watching);
  EXPECT_EQ(ReadSettings(), Options(false, false, false));

  w.form.TrayItemClick(TrayItem::kStartAtLogin);
  EXPECT_TRUE(w.shell.starts_at_login);
  EXPECT_TRUE(w.shell.tray_starts_at_login);
  // Changed elsewhere meanwhile: the pick is of what the menu showed, and it shows the truth.
  w.shell.starts_at_login = false;
  // The menu still shows the check mark, so the pick means "off". A form that turned over the
  // desktop's present value, which is already off, would switch the start at login on against the
  // user's intent.
  w.form.TrayItemClick(TrayItem::kStartAtLogin);
  EXPECT_FALSE(w.shell.starts_at_login);
  EXPECT_FALSE(w.shell.tray_starts_at_login);

  w.form.TrayItemClick(TrayItem::kShow);
  EXPECT_EQ(w.shell.presented, 1);
  EXPECT_FALSE(w.view.closed);
  w.form.TrayItemClick(TrayItem::kExit);
  EXPECT_TRUE(w.view.closed);
  EXPECT_TRUE(w.view.messages.empty());
}

// A front-end without a desktop shell (no size of its own to fix, no task bar, no tray):
// the start, the minimise option's tick and the tray's handlers ask nothing of one.
TEST_F(MainFormTest, WorksWithoutADesktopShell) {
  WriteSettings(Options(false, true, false));
  // The clock is declared before the watcher because timers take themselves off the clock's list
  // when destroyed, and locals go in reverse order. The watcher owns the transport; the plain
  // pointer is kept only to look at what was put.
  test::FakeClock clock;
  test::FakeView view;
  auto* transport = new test::FakeTransport;
  ClipboardWatcher watcher(std::unique_ptr<ClipboardTransport>(transport), clock.Factory(),
                           kAmountMaxChars);
  MainForm form(view, watcher);
  // The view must know the form before FormCreate, which restores the minimise option through
  // SetOn and so calls back into the form.
  view.Attach(&form);
  form.FormCreate();
  form.FormShow();
  EXPECT_TRUE(view.IsOn(Option::kMinimize));
  view.Tick(FormTimer::kMinimize);
  EXPECT_FALSE(view.timers[FormTimer::kMinimize].active);
  form.TrayItemClick(TrayItem::kShow);
  form.TrayItemClick(TrayItem::kStartAtLogin);
  form.TrayItemClick(TrayItem::kWatch);
  EXPECT_TRUE(view.IsOn(Option::kClipboard));
  view.Type("5");
  view.PressEnter();
  EXPECT_EQ(transport->puts, std::vector<std::string>{"pięć złotych i zero groszy\r\n"});
  EXPECT_TRUE(view.messages.empty());
  form.TrayItemClick(TrayItem::kExit);
  EXPECT_TRUE(view.closed);
}

TEST_F(MainFormTest, TrayShowsTheRestoredStateAtStart) {
  WriteSettings(Options(true, false, false));
  window_ = std::make_unique<FakeWindow>();
  // Built by hand and not with Create, because the desktop's state has to be in place before
  // FormCreate shows the tray menu for the first time.
  window_->shell.starts_at_login = true;
  window_->form.FormCreate();
  EXPECT_TRUE(window_->shell.tray_watching);
  EXPECT_TRUE(window_->shell.tray_starts_at_login);
}

// The watcher's ticks.
class TickTest : public MainFormTest {
 protected:
  FakeWindow& StartWatching() {
    WriteSettings(Options(true, false, false));
    return Start();
  }
};

TEST_F(TickTest, CopyIsConvertedAtTheNextTickAndItsWordsGiveThePromptAfter) {
  FakeWindow& w = StartWatching();
  w.view.Click(Option::kBeep);
  w.transport->Copy("1500");
  // The first part lets the burst of copies settle so that the watcher reads; the second holds one
  // tick, which converts. The tick after that finds the program's own words on the clipboard and
  // takes them as an entry: the field holds their first 22 characters, and as they are no amount
  // the prompt appears. Nothing is put or beeped again, and the program's own write costs no read.
  Wait(kBurstQuietMs + kWatchIntervalMs);
  const std::string words = "jeden tysiąc pięćset złotych i zero groszy";
  EXPECT_EQ(w.transport->puts, std::vector<std::string>{words + "\r\n"});
  Wait(kWatchIntervalMs);
  EXPECT_EQ(w.view.ResultText(), kPrompt);
  EXPECT_EQ(w.view.AmountText(), "jeden tysiąc pięćset z");
  Wait(4 * kWatchIntervalMs);
  EXPECT_EQ(w.transport->puts.size(), 1U);
  EXPECT_EQ(w.view.beeps, 1);
  EXPECT_EQ(w.watcher.reads(), 2);  // at the start, and the copy
}

// LF, CR LF and a lone CR each end the first line. "\n5" has an empty first line, so the prompt
// appears although an amount follows. The last row has 23 digits in its first line, of which the
// field keeps 22.
TEST_F(TickTest, CopiedTextCountsUpToItsFirstLineBreak) {
  const std::string hundred = "sto złotych i zero groszy";
  const struct {
    std::string copied;
    std::string field;
    std::string result;
  } cases[] = {
      {"100\n200", "100", hundred},
      {"100\r\n200", "100", hundred},
      {"100\r200", "100", hundred},
      {"\n5", "", kPrompt},
      {"12345678901234567890123\n1", "1234567890123456789012", kPrompt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.copied);
    FakeWindow& w = StartWatching();
    w.transport->Copy(c.copied);
    Wait(kBurstQuietMs + kWatchIntervalMs);
    EXPECT_EQ(w.view.ResultText(), c.result);
    // The history is searched because a later tick may have changed the field again. An empty
    // field cannot be looked for this way: the view starts empty and records only changes.
    if (!c.field.empty()) {
      EXPECT_NE(std::find(w.view.field_history.begin(), w.view.field_history.end(), c.field),
                w.view.field_history.end());
    }
    if (c.result != kPrompt) {
      EXPECT_EQ(w.transport->puts, std::vector<std::string>{c.result + "\r\n"});
    }
  }
}

TEST_F(TickTest, CopiedCurrencyMarkChoosesTheCurrency) {
  // The bytes C2 A0 are a no-break space in UTF-8. The literal is split after them because a hex
  // escape would otherwise go on into the digits "234". A recognised mark moves behind the amount
  // as its code, while an entry with a misplaced one stays as copied and writes nothing.
  const struct {
    std::string copied;
    std::string field;
    std::string result;
    bool written;
  } cases[] = {
      {"€99,90", "99,90 EUR", "dziewięćdziesiąt dziewięć euro i dziewięćdziesiąt centów", true},
      {"1\xC2\xA0"
       "234,56\xC2\xA0"
       "zł",
       "1\xC2\xA0"
       "234,56 PLN",
       "jeden tysiąc dwieście trzydzieści cztery złote i pięćdziesiąt sześć groszy", true},
      {"12 EUR 50", "12 EUR 50", "waluta może stać tylko tuż przed kwotą lub tuż po niej", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.copied);
    FakeWindow& w = StartWatching();
    w.transport->Copy(c.copied);
    Wait(kBurstQuietMs + kWatchIntervalMs);
    EXPECT_EQ(w.view.ResultText(), c.result);
    EXPECT_EQ(w.view.AmountText(), c.field);
    EXPECT_EQ(w.transport->puts,
              c.written ? std::vector<std::string>{c.result + "\r\n"} : std::vector<std::string>{});
  }
}

TEST_F(TickTest, IdleTicksChangeNothing) {
  FakeWindow& w = StartWatching();
  w.transport->Copy("abc");
  Wait(kBurstQuietMs + kWatchIntervalMs);
  ASSERT_EQ(w.view.ResultText(), kPrompt);
  // The counters are compared, not only the texts: a tick that set the same state by way of
  // another one would flicker in a real window and show up here as an extra change.
  const auto fields = w.view.field_history.size();
  const int results = w.view.result_changes;
  Wait(6 * kWatchIntervalMs);
  EXPECT_EQ(w.view.field_history.size(), fields);
  EXPECT_EQ(w.view.result_changes, results);

  // What the user does in between is overwritten at the next tick, as before.
  w.view.FocusElsewhere();
  // The tick left "abc" selected, so without this key the typed "7" would replace it. With the
  // cursor at the end the field becomes "abc7".
  w.view.PressEnd();
  w.view.Type("7");
  EXPECT_EQ(w.view.AmountText(), "abc7");
  Wait(kWatchIntervalMs);
  EXPECT_EQ(w.view.AmountText(), "abc");
  EXPECT_TRUE(w.view.AmountFocusedAndSelected());
  EXPECT_EQ(w.view.ResultText(), kPrompt);

  // A new copy of the same text is taken again.
  w.transport->Copy("5");
  Wait(kBurstQuietMs + kWatchIntervalMs);
  EXPECT_EQ(w.view.ResultText(), "pięć złotych i zero groszy");
  // The text is the same as before, so only the notice of the change can tell this copy apart. It
  // must be converted and written a second time.
  w.transport->Copy("5");
  Wait(kBurstQuietMs + kWatchIntervalMs);
  EXPECT_EQ(w.transport->puts.size(), 2U);
}

TEST_F(TickTest, ReadOnItsWayLeavesTheFieldToTheUser) {
  FakeWindow& w = StartWatching();
  w.transport->Copy("abc");
  Wait(kBurstQuietMs + kWatchIntervalMs);
  // From here reads stay unanswered. The field is then edited while the read of "77" is under way,
  // and three ticks must leave "12" alone: a tick may write the field only when it knows what the
  // clipboard holds.
  w.transport->answer_at_once = false;
  w.transport->Copy("77");
  w.view.SetAmountText("");
  w.view.Type("12");
  Wait(3 * kWatchIntervalMs);
  EXPECT_EQ(w.view.AmountText(), "12");
  w.view.PressOk();
  EXPECT_EQ(w.transport->puts, std::vector<std::string>{"dwanaście złotych i zero groszy\r\n"});

  // A read that never came back changes nothing: the ticks go on from what is known.
  w.transport->Copy("88");
  // Long enough for the read to be started, time out and be followed by a tick. What is known then
  // are the words OK wrote, so the field gets their first 22 characters. They are no amount, hence
  // the prompt and no further write.
  Wait(kBurstQuietMs + kReadTimeoutMs + kWatchIntervalMs);
  EXPECT_EQ(w.watcher.abandoned(), 1);
  EXPECT_EQ(w.view.ResultText(), kPrompt);
  EXPECT_EQ(w.view.AmountText(), "dwanaście złotych i ze");
  EXPECT_EQ(w.transport->puts.size(), 1U);
}

TEST_F(TickTest, WordsOfACopyNeverReplaceANewerCopy) {
  FakeWindow& w = StartWatching();
  // Just after a tick: the copy is read before the next one, and another program copies
  // again in between, its notice still on its way when the tick writes.
  Wait(kWatchIntervalMs - static_cast<int>(elapsed_ % kWatchIntervalMs));
  // The steps need kBurstQuietMs to be shorter than kWatchIntervalMs. The copy of "12" makes the
  // fake's count 1 and the read carries that mark; the untold copy makes it 2. The tick's write,
  // valid only while the count is still 1, is refused. The window shows the words all the same.
  w.transport->Copy("12");
  Wait(kBurstQuietMs);
  w.transport->CopyUntold(test::PlainText("do zapłaty"));
  Wait(kWatchIntervalMs - kBurstQuietMs);
  EXPECT_EQ(w.view.ResultText(), "dwanaście złotych i zero groszy");
  EXPECT_TRUE(w.transport->puts.empty());
  EXPECT_EQ(w.transport->abandoned_puts.size(), 1U);
  EXPECT_EQ(w.transport->content().bytes.at("text/plain"), "do zapłaty");

  // Its notice comes, and it is taken as any copy.
  w.transport->Tell();
  Wait(kBurstQuietMs + kWatchIntervalMs);
  EXPECT_EQ(w.view.AmountText(), "do zapłaty");
  EXPECT_TRUE(w.transport->puts.empty());
}

TEST_F(TickTest, PasteGoesInWhenItComesIfTheFieldIsStillAsItWas) {
  FakeWindow& w = Start();
  w.transport->answer_at_once = false;
  w.transport->Copy("34\n56");
  w.view.Type("12");
  // The paste only asks for the text; the field may change when the answer comes. Of "34\n56" just
  // the first line goes in, at the cursor behind "12". The watcher's option is off throughout, so
  // pasting must not depend on it.
  w.form.PasteIntoAmount(Selection::kClipboard);
  EXPECT_EQ(w.view.AmountText(), "12");
  w.transport->Answer();
  EXPECT_EQ(w.view.AmountText(), "1234");

  // Typed meanwhile: a late text would land where the user no longer is.
  w.transport->Copy("9");
  w.form.PasteIntoAmount(Selection::kClipboard);
  w.view.Type("0");
  // The "9" is dropped because the field is no longer "1234", as it was when the paste was asked
  // for.
  w.transport->Answer();
  EXPECT_EQ(w.view.AmountText(), "12340");

  // The mouse selection, and an owner that never answers.
  w.transport->Select("7");
  w.form.PasteIntoAmount(Selection::kPrimary);
  w.transport->Answer();
  EXPECT_EQ(w.view.AmountText(), "123407");
  w.form.PasteIntoAmount(Selection::kPrimary);
  // Nothing is typed this time, so it is the wait running out, and not a changed field, that keeps
  // the late "7" out.
  Wait(kPasteWaitMs);
  w.transport->Answer();
  EXPECT_EQ(w.view.AmountText(), "123407");
}

TEST_F(TickTest, UntickingStopsTheTicksAndTheReads) {
  FakeWindow& w = StartWatching();
  w.transport->Copy("1500");
  Wait(kBurstQuietMs + kWatchIntervalMs);
  w.view.Click(Option::kClipboard);
  const std::string field = w.view.AmountText();
  const int reads = w.watcher.reads();
  // The transport tells of this copy as before, but an unticked option must start no read for it.
  // Field and read count are taken after the click, so they show just what happens from then on.
  w.transport->Copy("77");
  Wait(5 * kWatchIntervalMs);
  EXPECT_EQ(w.view.AmountText(), field);
  EXPECT_EQ(w.watcher.reads(), reads);
  EXPECT_EQ(w.transport->puts.size(), 1U);
}

TEST_F(TickTest, FocusOnlyDesktopIsToldOnce) {
  for (const bool restored : {false, true}) {
    SCOPED_TRACE(restored ? "restored at start" : "ticked");
    WriteSettings(Options(restored, false, false));
    // Built by hand, because the desktop's kind must be set before FormCreate: a restored option
    // starts the watcher there.
    window_ = std::make_unique<FakeWindow>();
    FakeWindow& w = *window_;
    w.transport->focus_only = true;
    w.form.FormCreate();
    w.form.FormShow();
    if (!restored) w.view.Click(Option::kClipboard);
    EXPECT_TRUE(w.view.messages.empty()) << "shown from the loop, not from the handler";
    w.view.RunPosted();
    // Off and on again within the same run: the notice must not be queued a second time. The
    // option ends up on, which the copy below needs.
    w.view.Click(Option::kClipboard);
    w.view.Click(Option::kClipboard);
    w.view.RunPosted();
    ASSERT_EQ(w.view.messages.size(), 1U);
    EXPECT_EQ(w.view.messages[0].first, Message::kFocusOnlyNotice);
    // The watcher still works while the window is active.
    w.transport->Copy("2");
    Wait(kBurstQuietMs + kWatchIntervalMs);
    EXPECT_EQ(w.view.ResultText(), "dwa złote i zero groszy");
  }
}

TEST_F(TickTest, OtherDesktopsAreNotTold) {
  FakeWindow& w = StartWatching();
  // A notice would still be waiting in the queue, so the posted tasks must run before an empty
  // message list proves anything.
  w.view.RunPosted();
  EXPECT_TRUE(w.view.messages.empty());
}

}  // namespace
}  // namespace kwotomat
