// The settings file: key lookup, the save format, and saving and reading on disk.
#include "settings/settings.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "settings/file.h"
#include "tests/as_user.h"
#include "tests/portable.h"

namespace kwotomat {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// How long UnreadableName waits for a load running on another thread before it reports the load as
// blocked. It bounds a hang and does not measure speed, so it can be generous.
constexpr auto kPromptLimit = std::chrono::seconds(5);
// The largest settings file that is still read: the tests below load one of 65536 bytes and expect
// one of 65537 to be refused. PlantedFile also uses it to pass over a system file that would be
// refused for its size.
constexpr std::size_t k64KiB = 64 * 1024;
// What the system puts between a folder and a name in the paths it makes.
constexpr char kSeparator = static_cast<char>(fs::path::preferred_separator);

// Binary mode keeps Windows from turning LF into CR LF, which the byte-for-byte comparisons would
// notice. The assertion returns from this helper alone: the failure is recorded, but the calling
// test goes on.
void WriteBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

// A file that cannot be opened gives an empty string, so a missing file shows up as a mismatch
// with the text the test expects and not as an error of its own.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using test::AccessOf;
using test::kSavedAccess;

// Sets the time of the last write of the name itself (a link is not followed) `age` back.
void MakeOlder(const fs::path& path, std::chrono::seconds age) {
  ASSERT_TRUE(test::MakeOlder(path, age)) << "cannot set the time of " << path;
}

// Makes `link` a symbolic link to `target`, or skips the test where this system does not
// let the test make one; the caller returns when IsSkipped().
void MakeSymlinkOrSkip(const fs::path& target, const fs::path& link) {
  if (!test::MakeFileSymlink(target, link)) {
    GTEST_SKIP() << "this system does not let the test make a symbolic link";
  }
}

// Control bytes spelled out, so that a failing row shows its line ends.
std::string Escaped(std::string_view text) {
  // CR, LF and NUL are replaced by two visible characters, so "a\r\n" prints on one line. Other
  // control bytes, such as \x01, go through as they are.
  std::string out;
  for (const char c : text) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\0') {
      out += "\\0";
    } else {
      out += c;
    }
  }
  return out;
}

// The message of the std::system_error that SaveSettings throws, or "" when it does not.
std::string SaveError(const std::string& path) {
  // The state saved here, with Minimize alone on, is the opposite in all three options of the
  // (true, false, true) that the failure tests save first. A save that went through in spite of
  // the fault would therefore change the bytes they compare. An exception of another type is not
  // caught here and fails the test through the framework.
  try {
    SaveSettings(path, false, true, false);
  } catch (const std::system_error& e) {
    return e.what();
  }
  // The empty string makes the caller's searches in the message fail too, so the test carries on
  // and also reports what the save did to the folder.
  ADD_FAILURE() << "SaveSettings(\"" << path << "\") did not throw";
  return "";
}

// Gives each test a folder of its own, so that a test can compare the whole listing and notice a
// stray temporary file. The options loaded by LoadSettings are shared by the whole process, not
// held by the fixture, so they have to be emptied between tests.
class SettingsFile : public testing::Test {
 protected:
  void SetUp() override {
    // Only the folder is made. file_ and path_ name a file that does not exist yet, so a test that
    // writes nothing starts from the missing-file case.
    dir_ = test::MakeTemporaryFolder("kwotomat-settings-");
    file_ = dir_ / "kwotomat.ini";
    path_ = test::Utf8(file_);
  }

  void TearDown() override {
    // Without this, options loaded by one test would still be on in the next one, and a check that
    // a load turned them off could pass or fail depending on the order of tests.
    FreeSettings();
    // A tree that cannot be removed is a test failure and not an exception. Tests that change the
    // folder's mode or step into it must undo that first, or the removal may fail here.
    const std::error_code error = test::RemoveTree(dir_);
    EXPECT_FALSE(error) << "cannot remove " << dir_ << ": " << error.message();
  }

#ifndef _WIN32
  // Runs `body` as a user whom permission bits stop. That is the suite's own user unless it
  // is root; then a child process drops to nobody:nogroup, who is given the test directory
  // for the time, runs the body there and reports through its exit status (its failures
  // print as usual).
  void AsOrdinaryUser(const std::function<void()>& body) {
    // Permission bits do not stop root, so under root a case with a folder of mode 0555 or a file
    // of mode 0 would find nothing refused. Any other user can run the body directly, in this
    // process.
    if (::geteuid() != 0) {
      body();
      return;
    }
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) {
      GTEST_SKIP() << "running as root, and there is no user \"nobody\" to stand for an "
                      "ordinary user";
    }
    const uid_t uid = nobody->pw_uid;
    // Not every system has a group called nogroup; where it is lacking, the primary group of
    // nobody is used.
    const group* nogroup = ::getgrnam("nogroup");
    const gid_t gid = nogroup != nullptr ? nogroup->gr_gid : nobody->pw_gid;
    ASSERT_EQ(::chown(dir_.c_str(), uid, gid), 0) << std::strerror(errno);
    // Assertions that fail in the child do not reach this process's test result, so its outcome is
    // turned into a failure here. Being unable to switch user says nothing about the settings
    // code, hence a skip.
    switch (test::RunAsUser(uid, gid, body)) {
      case test::AsUser::kPassed:
        break;
      case test::AsUser::kFailed:
        ADD_FAILURE() << "the case failed as user nobody, see above";
        break;
      case test::AsUser::kCannotBecome:
        GTEST_SKIP() << "running as root, and cannot become nobody here (see above)";
    }
  }
#endif

  // The names in the test directory, sorted.
  std::vector<std::string> Entries() const {
    // A directory iterator gives names in no set order, so they are sorted to be compared with a
    // fixed list. It leaves out only "." and "..", so temporary files, whose names start with a
    // dot, are listed as well.
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
      names.push_back(test::Utf8(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
  // The settings file in dir_, and its path as the settings API takes it.
  fs::path file_;
  std::string path_;
};

using Names = std::vector<std::string>;
// Comparing the whole listing with this one name checks two things at once: the settings file is
// there, and no temporary file was left beside it.
const Names kOnlySettings = {"kwotomat.ini"};

// One lookup seen at two stages. CollectValues joins the values of all matching lines with "; ",
// and ReadSetting drops leading separators and falls back to the default. For "Beep=" followed by
// "Beep=1" the first gives "; 1" and the second "1"; for two empty values the first gives ";" and
// the second the default "0". Keys carry their "=".
struct LookupCase {
  std::string name;
  std::string file;
  std::string key;
  std::string collected;  // CollectValues(key)
  std::string setting;    // ReadSetting(key, "0")
};

std::ostream& operator<<(std::ostream& os, const LookupCase& c) {
  return os << "file \"" << Escaped(c.file) << "\", key \"" << Escaped(c.key) << "\"";
}

class SettingsLookup : public testing::TestWithParam<LookupCase> {};

// The store is built from bytes, so neither the disk nor the process-wide store takes part. With
// "0" as the default, a missing key and a stored 0 look alike in the second check; the first tells
// them apart, as "" against "0".
TEST_P(SettingsLookup, CollectsAndReads) {
  const LookupCase& c = GetParam();
  const SettingsStore store = SettingsStore::FromBytes(c.file);
  EXPECT_EQ(store.CollectValues(c.key), c.collected);
  EXPECT_EQ(store.ReadSetting(c.key, "0"), c.setting);
}

const std::string kThreeKeys = "Clipboard=1\r\nMinimize=0\r\nBeep=1\r\n";
// The s suffix is needed: a plain literal turned into a string would end at the first NUL, and the
// rows about the text after it would test nothing.
const std::string kNulInside = "Beep=1\r\nMini\0mize=1\r\nClipboard=1\r\n"s;

// Several literals are split after a hex escape on purpose. Such an escape takes in every hex
// digit that follows, so "\xBF" directly before "Clipboard" would swallow the C. The two
// mixed-line-end rows share one file, in which LF CR and CR CR LF both end a line, and the lines
// after them are still found. A blank before "=" makes "Clipboard = 1" a different key, while
// blanks around the line, the value or the key asked for are ignored.
INSTANTIATE_TEST_SUITE_P(
    Lookups, SettingsLookup,
    testing::Values(
        LookupCase{"LastKey", kThreeKeys, "Beep=", "1", "1"},
        LookupCase{"MiddleKey", kThreeKeys, "Minimize=", "0", "0"},
        LookupCase{"RepeatedKeyJoinsValues", "Beep=1\r\nBeep=1\r\n", "Beep=", "1; 1", "1; 1"},
        LookupCase{"LeadingEmptyValueDrops", "Beep=\r\nBeep=1\r\n", "Beep=", "; 1", "1"},
        LookupCase{"OnlyEmptyValuesGiveDefault", "Beep=\r\nBeep=\r\n", "Beep=", ";", "0"},
        LookupCase{"BlankBeforeEqualsDoesNotMatch", "Clipboard = 1\r\n", "Clipboard=", "", "0"},
        LookupCase{"LineCaseIgnored", "clipboard=1\r\n", "Clipboard=", "1", "1"},
        LookupCase{"KeyCaseIgnored", "BEEP=1\r\n", "beep=", "1", "1"},
        LookupCase{"WordValueKept", "Minimize=yes\r\n", "Minimize=", "yes", "yes"},
        LookupCase{"BlanksAroundLineAndValue", " \t Beep=  1 \t\r\n", "Beep=", "1", "1"},
        LookupCase{"BlanksAroundKey", "Beep=1\r\n", " Beep= ", "1", "1"},
        LookupCase{"EmptyKey", "Beep=1\r\n", "", "", "0"},
        LookupCase{"EmptyFile", "", "Beep=", "", "0"},
        LookupCase{"LineShorterThanKey", "Bee\r\n", "Beep=", "", "0"},
        LookupCase{"CrOnlyLineEnds", "Clipboard=0\rBeep=1\rMinimize=0", "Beep=", "1", "1"},
        LookupCase{"MixedLineEnds", "Clipboard=0\n\rBeep=1\r\r\nMinimize=1\r", "Minimize=", "1",
                   "1"},
        LookupCase{"MixedLineEndsEarlierKey", "Clipboard=0\n\rBeep=1\r\r\nMinimize=1\r",
                   "Beep=", "1", "1"},
        // NUL bytes are dropped: the lines after them, and the key cut by one, are read.
        LookupCase{"LinesAfterNulRead", kNulInside, "Clipboard=", "1", "1"},
        LookupCase{"LinesBeforeNulRead", kNulInside, "Beep=", "1", "1"},
        LookupCase{"KeyCutByNulRead", kNulInside, "Minimize=", "1", "1"},
        LookupCase{"NulFirst", "\0\0Clipboard=1\r\n"s, "Clipboard=", "1", "1"},
        LookupCase{"ByteOrderMarkSkipped",
                   "\xEF\xBB\xBF"
                   "Clipboard=1",
                   "Clipboard=", "1", "1"},
        LookupCase{"ByteOrderMarkOnlyAtTheStart",
                   "Beep=1\r\n\xEF\xBB\xBF"
                   "Clipboard=1",
                   "Clipboard=", "", "0"},
        LookupCase{"CommentNeverMatches", "; Clipboard=1\r\n#Beep=1\r\n", "Clipboard=", "", "0"},
        LookupCase{"NonAsciiLineSkipped", "Żółw=1\r\nBeep=1\r\n", "Beep=", "1", "1"},
        LookupCase{"NonAsciiKeyMatchesItsBytes", "Żółw=1\r\nBeep=1\r\n", "Żółw=", "1", "1"},
        LookupCase{"NonAsciiValueKept", "Beep=żółw\r\n", "Beep=", "żółw", "żółw"},
        // The key's three bytes end inside the two-byte "ż".
        LookupCase{"KeyEndingInsideACharacter", "Beż=1\r\n", "Be\xC5", "", "0"}),
    [](const testing::TestParamInfo<LookupCase>& row) { return row.param.name; });

// Separators go only if the text, once trimmed, starts with one; then they go throughout. " ;;1; 2
// " trims to ";;1; 2", loses all three semicolons and becomes "1 2", while "1; 1" starts with a
// digit and stays whole. The row with "x" and "X" shows that the separator is matched without
// regard to case.
struct StripCase {
  std::string text;
  std::string separator;
  std::string expected;
};

std::ostream& operator<<(std::ostream& os, const StripCase& c) {
  return os << "StripSeparators(\"" << c.text << "\", \"" << c.separator << "\")";
}

class StripSeparatorsTable : public testing::TestWithParam<StripCase> {};

TEST_P(StripSeparatorsTable, RemovesSeparatorsOnlyWhenTheyLead) {
  const StripCase& c = GetParam();
  EXPECT_EQ(StripSeparators(c.text, c.separator), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, StripSeparatorsTable,
                         testing::Values(StripCase{"; 1", ";", "1"}, StripCase{"1; 1", ";", "1; 1"},
                                         StripCase{" ;;1; 2 ", ";", "1 2"},
                                         StripCase{"  ; ż;ł ", ";", "żł"},
                                         StripCase{"XaxbX", "x", "ab"},
                                         StripCase{"  a  ", ";", "a"}, StripCase{"", ";", ""}));

// IsOne does no trimming and no number parsing: " 1" and "01" both count as off. A value read from
// a file has lost its outer blanks by then, so "Beep=  1 " is still on, whereas "Minimize=yes" is
// kept as text but is off.
TEST(BoolToDigit, OnIsOneAndOnlyOneIsOn) {
  EXPECT_EQ(BoolToDigit(true), "1");
  EXPECT_EQ(BoolToDigit(false), "0");
  EXPECT_TRUE(IsOne("1"));
  for (const char* text : {"0", " 1", "1 ", "01", "yes", ""}) {
    EXPECT_FALSE(IsOne(text)) << '"' << text << '"';
  }
}

// Plain numbers stand for the file's owner and the reading user, so the rule can be tried for
// every pairing without changing user or owning such files. A file counts as the user's own when
// the two ids match or when its owner is 0.
struct OwnerCase {
  UserId owner;
  UserId user;
  bool own;
};

std::ostream& operator<<(std::ostream& os, const OwnerCase& c) {
  return os << "file of " << c.owner << " read by " << c.user;
}

class OwnSettingsFile : public testing::TestWithParam<OwnerCase> {};

TEST_P(OwnSettingsFile, OnlyTheUsersOwnAndRootsAreObeyedAndReplaced) {
  const OwnerCase& c = GetParam();
  EXPECT_EQ(IsOwnSettingsFile(c.owner, c.user), c.own);
}

INSTANTIATE_TEST_SUITE_P(Owners, OwnSettingsFile,
                         testing::Values(OwnerCase{1000, 1000, true}, OwnerCase{0, 1000, true},
                                         OwnerCase{0, 0, true}, OwnerCase{1001, 1000, false},
                                         OwnerCase{65534, 1000, false},
                                         // Root too leaves another user's file alone.
                                         OwnerCase{1000, 0, false}, OwnerCase{1000, 65534, false}));

struct TextCase {
  std::string name;
  std::string bytes;
  bool ours;
};

std::ostream& operator<<(std::ostream& os, const TextCase& c) {
  return os << '"' << Escaped(c.bytes) << '"';
}

class SettingsText : public testing::TestWithParam<TextCase> {};

// The two calls must be exact opposites. Damage does not mean unreadable: kNulInside counts as
// damaged here, yet in the lookup table all three of its keys are found.
TEST_P(SettingsText, SavedAndHandEditedTextIsOursAnyOtherByteIsDamage) {
  const TextCase& c = GetParam();
  EXPECT_EQ(IsSettingsText(c.bytes), c.ours);
  EXPECT_EQ(SettingsStore::FromBytes(c.bytes).damaged(), !c.ours);
}

// Outside a comment, the rows accept ASCII text, tabs and the line ends, and a byte order mark at
// the very start. A comment may hold other bytes too, even 0x01 or 0x7F, but not NUL. The comment
// has to begin before such a byte: "\x01; a" is damage. The padding row builds its NULs with
// std::string(4, '\0'), because appending a literal of NULs would add nothing.
INSTANTIATE_TEST_SUITE_P(
    Bytes, SettingsText,
    testing::Values(TextCase{"Saved", kThreeKeys, true}, TextCase{"Empty", "", true},
                    TextCase{"LfAndCrLineEnds", "Clipboard=1\nminimize=1\rBeep=1", true},
                    TextCase{"HandEditedValuesBlanksAndComment",
                             " \tMinimize= yes\r\n; sygnal\r\nBeep=\r\nFoo=~!@#$%^&*()\r\n", true},
                    TextCase{"NulBetweenLines", kNulInside, false},
                    TextCase{"NulPaddingAfterTheLines", kThreeKeys + std::string(4, '\0'), false},
                    TextCase{"OtherControlByte",
                             "Clipboard=1\r\n\x01"
                             "Beep=1\r\n",
                             false},
                    TextCase{"Delete", "Beep=1\x7f\r\n", false},
                    TextCase{"EndOfFileMark", kThreeKeys + "\x1a", false},
                    TextCase{"FormFeed", "Beep=1\f", false},
                    TextCase{"ByteOrderMark", "\xEF\xBB\xBF" + kThreeKeys, true},
                    TextCase{"ByteOrderMarkNotAtTheStart", kThreeKeys + "\xEF\xBB\xBF", false},
                    // A comment holds what the user wrote, in any encoding.
                    TextCase{"PolishLettersInComments",
                             "Beep=1\r\n; sygnał\r\n  \t# wyłączony\r\n;\xB9\xEA\r\n", true},
                    TextCase{"ControlBytesInAComment",
                             "; a\x01\x7f\x1a"
                             "b\r\nBeep=1",
                             true},
                    TextCase{"NulInAComment", "; a\0b\r\nBeep=1"s, false},
                    TextCase{"PolishLettersOutsideAComment", "Beep=sygnał\r\n", false},
                    TextCase{"ControlByteBeforeTheCommentSign", "\x01; a\r\n", false},
                    TextCase{"NotUtf8", "Beep=\xFF\r\n", false}),
    [](const testing::TestParamInfo<TextCase>& row) { return row.param.name; });

// A missing file is an ordinary start and not an error: the load does not throw, the options are
// off, and reading leaves the folder empty.
TEST_F(SettingsFile, MissingFileReadsAllOffAndCreatesNothing) {
  LoadSettings(path_);
  EXPECT_FALSE(IsOptionOn(kClipboardKey));
  EXPECT_FALSE(IsOptionOn(kMinimizeKey));
  EXPECT_FALSE(IsOptionOn(kBeepKey));
  // A default that is handed back is trimmed like a stored value.
  EXPECT_EQ(ReadSetting(kBeepKey, "  x \t"), "x");
  EXPECT_TRUE(Entries().empty());
}

// The lookups above read from bytes; this is the file's way in, with the bytes that a
// careless reader would change (a NUL, lone CR and LF, UTF-8).
TEST_F(SettingsFile, LoadingPassesTheFileBytesThroughUnchanged) {
  const std::string content = "Clipboard=0\n\rBeep=żółw\r\r\nMinimize=1\r\0Clipboard=1\r\n"s;
  WriteBytes(file_, content);
  LoadSettings(path_);
  EXPECT_EQ(ReadSetting(kBeepKey, "0"), "żółw");
  EXPECT_TRUE(IsOptionOn(kMinimizeKey));
  // The second Clipboard line lies past the NUL, which is dropped.
  EXPECT_EQ(CollectValues(kClipboardKey), "0; 1");
  // Two things in this file count as damage, the NUL and the Polish letters outside a comment, and
  // still its values were read above.
  EXPECT_TRUE(SettingsDamaged());
  // FromFile fills a separate store straight from disk, so both ways of reading the file are
  // checked against the same bytes.
  EXPECT_EQ(SettingsStore::FromFile(path_).ReadSetting(kBeepKey, "0"), "żółw");
}

TEST_F(SettingsFile, LoadingAgainOrFreeingEmptiesTheStore) {
  WriteBytes(file_, "Beep=1\r\n");
  // Blanks and line ends around the path are trimmed before the file is opened; otherwise this
  // name would not exist and Beep would read as off.
  LoadSettings(" \t" + path_ + " \r\n");
  EXPECT_TRUE(IsOptionOn(kBeepKey));
  // Loading a missing file succeeds, and it must replace the lines loaded before and not leave
  // them in place.
  LoadSettings(test::Utf8(dir_ / "missing.ini"));
  EXPECT_FALSE(IsOptionOn(kBeepKey));

  LoadSettings(path_);
  EXPECT_TRUE(FreeSettings());
  EXPECT_EQ(CollectValues(kBeepKey), "");
}

// The second save meets the read-only file that the first one left, so a save that simply opened
// the old file for writing would fail here for an ordinary user. The listing is checked both
// times, because each save could leave a temporary file of its own.
TEST_F(SettingsFile, SaveWritesExactLinesReadOnlyAndSavesAgain) {
  SaveSettings(path_, true, false, true);
  EXPECT_EQ(ReadBytes(file_), "Clipboard=1\r\nMinimize=0\r\nBeep=1\r\n");
  EXPECT_EQ(AccessOf(file_), kSavedAccess);
  EXPECT_EQ(Entries(), kOnlySettings);

  SaveSettings(path_, false, true, false);
  EXPECT_EQ(ReadBytes(file_), "Clipboard=0\r\nMinimize=1\r\nBeep=0\r\n");
  EXPECT_EQ(AccessOf(file_), kSavedAccess);
  EXPECT_EQ(Entries(), kOnlySettings);

  LoadSettings(path_);
  EXPECT_FALSE(IsOptionOn(kClipboardKey));
  EXPECT_TRUE(IsOptionOn(kMinimizeKey));
  EXPECT_FALSE(IsOptionOn(kBeepKey));
  EXPECT_FALSE(SettingsDamaged());
}

#ifndef _WIN32
TEST_F(SettingsFile, SavedModeDoesNotDependOnTheUmask) {
  // The umask takes bits away from the mode a file is created with; 0777 takes away all of them.
  // The saved mode can only come out the same for all three masks if it is set after creation. The
  // mask belongs to the whole process, so it is put back before anything is checked.
  for (const mode_t mask : {mode_t{0}, mode_t{0077}, mode_t{0777}}) {
    const mode_t previous = ::umask(mask);
    SaveSettings(path_, true, true, true);
    ::umask(previous);
    EXPECT_EQ(AccessOf(file_), kSavedAccess) << "umask " << std::oct << mask;
  }
}
#endif

// A save writes the state it is given and leaves the loaded options alone: after saving Clipboard
// on and Beep off, the store still answers the other way round. The new state is seen after the
// next LoadSettings.
TEST_F(SettingsFile, SavingLeavesTheStoreAsLoaded) {
  WriteBytes(file_, "Beep=1\r\n");
  LoadSettings(path_);
  SaveSettings(path_, true, true, false);
  EXPECT_TRUE(IsOptionOn(kBeepKey));
  EXPECT_FALSE(IsOptionOn(kClipboardKey));
}

// A file as read and the text a save makes from it. Comments and a leading byte order mark
// survive, while unknown settings such as "Foo=1" and blank lines do not.
struct SaveCase {
  std::string name;
  std::string file;      // what the store was filled from
  std::string expected;  // SavedText(true, false, true)
};

std::ostream& operator<<(std::ostream& os, const SaveCase& c) {
  return os << "file \"" << Escaped(c.file) << '"';
}

class SavedTextTable : public testing::TestWithParam<SaveCase> {};

TEST_P(SavedTextTable, KeepsCommentsAndTheMarkAndPutsTheOptionsWhereTheFirstSettingWas) {
  const SaveCase& c = GetParam();
  const SettingsStore store = SettingsStore::FromBytes(c.file);
  EXPECT_EQ(Escaped(store.SavedText(true, false, true)), Escaped(c.expected));
  // What is saved reads back as saved, sound, and saves again the same.
  const SettingsStore saved = SettingsStore::FromBytes(c.expected);
  EXPECT_FALSE(saved.damaged());
  EXPECT_TRUE(saved.IsOptionOn(kClipboardKey));
  EXPECT_FALSE(saved.IsOptionOn(kMinimizeKey));
  EXPECT_TRUE(saved.IsOptionOn(kBeepKey));
  EXPECT_EQ(Escaped(saved.SavedText(true, false, true)), Escaped(c.expected));
}

// What a save of (true, false, true) writes with nothing to keep.
const std::string kSavedTrueFalseTrue = "Clipboard=1\r\nMinimize=0\r\nBeep=1\r\n";

// The three options take the place of the first line that is not a comment or blank, and later
// comments follow them. A comment keeps its own blanks but ends in CR LF, so "#koniec" without a
// line end gains one. In the last row the damaged first line marks the place for the options, so
// the comment below it comes after them, with its NUL gone: "; a\0b" becomes "; ab".
INSTANTIATE_TEST_SUITE_P(
    Files, SavedTextTable,
    testing::Values(
        SaveCase{"Empty", "", kSavedTrueFalseTrue},
        SaveCase{"OptionsOnlyInAnyOrder", "Beep=0\nclipboard=0\nFoo=1\n", kSavedTrueFalseTrue},
        SaveCase{"CommentsAboveStayAbove",
                 "; Ustawienia Kwotomatu\r\n# sygnał wyłączony\r\n\r\nClipboard=1\r\n",
                 "; Ustawienia Kwotomatu\r\n# sygnał wyłączony\r\n" + kSavedTrueFalseTrue},
        SaveCase{"CommentsAmongAndBelowComeAfter", "Clipboard=0\n  ; między\t\nBeep=0\r#koniec",
                 kSavedTrueFalseTrue + "  ; między\t\r\n#koniec\r\n"},
        SaveCase{"OnlyComments", "; nic\r\n", "; nic\r\n" + kSavedTrueFalseTrue},
        SaveCase{"ByteOrderMarkKept",
                 "\xEF\xBB\xBF"
                 "Clipboard=1",
                 "\xEF\xBB\xBF" + kSavedTrueFalseTrue},
        SaveCase{"DamagedLinesLeftOutNulDropped", "\x01?\x02\r\n; a\0b\r\nMini\0mize=1\r\n\0\0"s,
                 kSavedTrueFalseTrue + "; ab\r\n"}),
    [](const testing::TestParamInfo<SaveCase>& row) { return row.param.name; });

// The fault this guards against: a mark hid the first option, and the next save wrote it
// off; a comment was damage, and went at the first save.
TEST_F(SettingsFile, SaveKeepsWhatWasReadFromAMarkedFileWithComments) {
  const std::string content =
      "\xEF\xBB\xBF"
      "Clipboard=1\r\n; sygnał: wyłączony\r\n";
  WriteBytes(file_, content);
  LoadSettings(path_);
  EXPECT_TRUE(IsOptionOn(kClipboardKey));
  EXPECT_FALSE(SettingsDamaged());
  // The state is the same as in the file, yet the answer is no: the file lacks the Minimize and
  // Beep lines that a save would write, and it is the bytes that are compared.
  EXPECT_FALSE(SettingsFileIs(path_, true, false, false));

  // The Clipboard value comes from the loaded store, as it would in a program that saves what it
  // has read. If the byte order mark hid the first line, the option would be off here and the save
  // would write 0.
  SaveSettings(path_, IsOptionOn(kClipboardKey), false, true);
  const std::string saved =
      "\xEF\xBB\xBF"
      "Clipboard=1\r\nMinimize=0\r\nBeep=1\r\n; sygnał: wyłączony\r\n";
  EXPECT_EQ(Escaped(ReadBytes(file_)), Escaped(saved));
  // The mark and the comment count as part of what a save writes; a comparison with the bare three
  // lines would answer no here.
  EXPECT_TRUE(SettingsFileIs(path_, true, false, true));
  EXPECT_EQ(AccessOf(file_), kSavedAccess);
  EXPECT_EQ(Entries(), kOnlySettings);
}

TEST_F(SettingsFile, SaveReplacesASymlinkInsteadOfFollowingIt) {
  const fs::path elsewhere = dir_ / "elsewhere.txt";
  WriteBytes(elsewhere, "keep me\n");
  // Taken before the save, because a save that followed the link could leave the text alone and
  // still make this file read-only.
  const std::string elsewhere_access = AccessOf(elsewhere);
  MakeSymlinkOrSkip("elsewhere.txt", file_);
  if (IsSkipped()) return;

  SaveSettings(path_, true, true, true);

  // symlink_status looks at the name itself. Plain status would follow a link and report a regular
  // file even if the link were still there.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file_)));
  EXPECT_EQ(ReadBytes(file_), "Clipboard=1\r\nMinimize=1\r\nBeep=1\r\n");
  EXPECT_EQ(ReadBytes(elsewhere), "keep me\n");
  EXPECT_EQ(AccessOf(elsewhere), elsewhere_access);
}

#ifndef _WIN32
// A file size limit makes the write fail even for root, with the old file in place.
TEST_F(SettingsFile, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  SaveSettings(path_, true, false, true);
  const std::string before = ReadBytes(file_);

  rlimit previous_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous_limit), 0);
  // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
  // ignored, the write returns an error, and that is the path under test.
  const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit no_growth = previous_limit;
  // Only the soft limit is lowered. An ordinary process can raise that one again up to the hard
  // limit, so it can be restored after the save.
  no_growth.rlim_cur = 0;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &no_growth), 0);
  // The limit holds for every file this process writes, a test report included, so nothing but the
  // save runs under it and the checks wait until it is lifted.
  const std::string message = SaveError(path_);
  ::setrlimit(RLIMIT_FSIZE, &previous_limit);
  std::signal(SIGXFSZ, previous_handler);

  EXPECT_NE(message.find('"' + path_ + '"'), std::string::npos) << message;
  // The message names the step that failed. The tests around this one look for "temporary" when
  // the new file cannot be created and "replacing" when it cannot take the old one's place.
  EXPECT_NE(message.find("writing"), std::string::npos) << message;
  EXPECT_EQ(ReadBytes(file_), before);
  EXPECT_EQ(AccessOf(file_), kSavedAccess);
  EXPECT_EQ(Entries(), kOnlySettings);
}

TEST_F(SettingsFile, SaveIntoFolderWithoutWritePermissionKeepsTheOldFile) {
  AsOrdinaryUser([this] {
    SaveSettings(path_, true, false, true);
    const std::string before = ReadBytes(file_);
    // Replacing a file needs write permission on its folder, so taking that away stops the save
    // when it tries to create its temporary file. The mode is put back before the checks, because
    // an ordinary user could not empty the folder in TearDown otherwise.
    ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
    const std::string message = SaveError(path_);
    ::chmod(dir_.c_str(), 0755);

    EXPECT_NE(message.find('"' + path_ + '"'), std::string::npos) << message;
    EXPECT_NE(message.find("temporary"), std::string::npos) << message;
    EXPECT_EQ(ReadBytes(file_), before);
    EXPECT_EQ(Entries(), kOnlySettings);
  });
}
#endif

TEST_F(SettingsFile, SaveIntoMissingFolderCreatesNothing) {
  const std::string path = test::Utf8(dir_ / "missing" / "kwotomat.ini");
  const std::string message = SaveError(path);
  EXPECT_NE(message.find('"' + path + '"'), std::string::npos) << message;
  EXPECT_TRUE(Entries().empty());
  // Said as a folder that is missing, not as the system's missing name.
  try {
    SaveSettings(path, true, true, true);
    ADD_FAILURE() << "SaveSettings did not throw";
  } catch (const std::system_error& e) {
    // The code equals both the program's own value, which lets the window give a precise reason,
    // and the standard condition, which serves a caller that knows only std::errc.
    EXPECT_EQ(e.code(), SettingsError::kFolderMissing) << e.what();
    EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory) << e.what();
  }
}

// A file that is merely missing reads as no lines; a missing folder can never hold one.
TEST_F(SettingsFile, LoadingFromAMissingFolderThrowsNamingThePath) {
  const std::string path = test::Utf8(dir_ / "missing" / "kwotomat.ini");
  try {
    LoadSettings(path);
    ADD_FAILURE() << "LoadSettings did not throw";
  } catch (const std::system_error& e) {
    EXPECT_NE(std::string(e.what()).find('"' + path + '"'), std::string::npos) << e.what();
    EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory) << e.what();
    EXPECT_EQ(e.code(), SettingsError::kFolderMissing) << e.what();
  }
  EXPECT_TRUE(Entries().empty());
}

// A file cannot be renamed over a folder, so this save fails at its last step, when the temporary
// file is already written. The listing therefore shows whether that file was cleaned up; the one
// name left in it is the folder itself.
TEST_F(SettingsFile, SaveOverAFolderLeavesItAndNoTemporary) {
  fs::create_directory(file_);
  const std::string message = SaveError(path_);
  EXPECT_NE(message.find('"' + path_ + '"'), std::string::npos) << message;
  EXPECT_NE(message.find("replacing"), std::string::npos) << message;
  EXPECT_TRUE(fs::is_directory(file_));
  EXPECT_EQ(Entries(), kOnlySettings);
}

#ifndef _WIN32
TEST_F(SettingsFile, UnreadableFileThrowsNamingThePath) {
  AsOrdinaryUser([this] {
    WriteBytes(file_, "Beep=1\r\n");
    ASSERT_EQ(::chmod(path_.c_str(), 0), 0);
    try {
      LoadSettings(path_);
      ADD_FAILURE() << "LoadSettings did not throw";
    } catch (const std::system_error& e) {
      EXPECT_NE(std::string(e.what()).find('"' + path_ + '"'), std::string::npos) << e.what();
      // The system's reason, told in Polish like the window that shows it, whatever the
      // locale (the test runs in the C one).
      EXPECT_EQ(e.code(), std::errc::permission_denied);
      EXPECT_EQ(e.code().message(), "Brak dostępu");
    }
    // Where LoadSettings throws, SettingsFileIs answers no: a file that cannot be read is not
    // known to hold the wanted state.
    EXPECT_FALSE(SettingsFileIs(path_, false, false, true));
  });
}

// Whose file is planted in a folder that everyone may write to, as /tmp.
enum class Planted { kNamedUsers, kUnnamedUsers, kTheirsThroughOurLink, kRoots };

struct PlantedCase {
  std::string name;
  Planted planted;
};

std::ostream& operator<<(std::ostream& os, const PlantedCase& c) { return os << c.name; }

// SettingsFile is already a testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class PlantedFile : public SettingsFile, public testing::WithParamInterface<PlantedCase> {};

// Run as root, the test gives the file away and reads it as a third user, who owns neither
// it nor the folder. Run as an ordinary user, only root's row can be made (with a file
// that root owns anyway); the rule itself is OwnSettingsFile's table.
TEST_P(PlantedFile, AnotherUsersFileIsNeitherObeyedNorReplaced) {
  const Planted planted = GetParam().planted;
  if (::geteuid() != 0) {
    if (planted != Planted::kRoots) {
      GTEST_SKIP() << "only root can give a file to another user";
    }
    for (const char* candidate : {"/etc/passwd", "/etc/hostname"}) {
      struct stat info {};
      // The candidate has to be a regular file of root's within the size limit, so that if the
      // load throws, the owner is the only reason left.
      if (::stat(candidate, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != 0 ||
          info.st_size > static_cast<off_t>(k64KiB)) {
        continue;
      }
      MakeSymlinkOrSkip(candidate, file_);
      if (IsSkipped()) return;
      EXPECT_NO_THROW(LoadSettings(path_));
      return;
    }
    GTEST_SKIP() << "no file of root's to read here";
  }

  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr) << "no user \"nobody\" to give the file to";
  // Two ids are needed, an owner without a name and a reader who is not that owner, so the second
  // one is asked for starting one past the first.
  const uid_t unnamed = test::UnnamedUserId(4242);
  const uid_t reader = test::UnnamedUserId(unnamed + 1);
  uid_t owner = nobody->pw_uid;
  std::string owner_name = nobody->pw_name;
  if (planted == Planted::kUnnamedUsers) {
    owner = unnamed;
    // A user without an account entry has no name to show, and the error is expected to say so
    // with an empty owner_name().
    owner_name.clear();
  } else if (planted == Planted::kRoots) {
    owner = 0;
  }
  const std::string all_on = "Clipboard=1\r\nMinimize=1\r\nBeep=1\r\n";
  const fs::path theirs = planted == Planted::kTheirsThroughOurLink ? dir_ / "theirs.ini" : file_;
  WriteBytes(theirs, all_on);
  // A group id of -1 leaves the group as it is; only the owner matters to this test.
  ASSERT_EQ(::chown(theirs.c_str(), owner, static_cast<gid_t>(-1)), 0) << std::strerror(errno);
  // Everyone may create names in the folder, but the sticky bit lets a name be renamed or deleted
  // only by its owner, the folder's owner or root. The reader can therefore add a link of its own
  // but has no right to remove the planted file.
  ASSERT_EQ(::chmod(dir_.c_str(), 01777), 0) << std::strerror(errno);

  // The body runs in a child process under the reader's id. The options it loads are not seen
  // here, so the checks on the store stand inside, and those on what is left on disk come after
  // it.
  const test::AsUser result = test::RunAsUser(reader, reader, [&] {
    if (planted == Planted::kTheirsThroughOurLink) {
      // Made inside the child so that the link belongs to the reader, while the file it leads to
      // belongs to someone else. The load must judge the file and not the link.
      ASSERT_TRUE(test::MakeFileSymlink("theirs.ini", file_));
    }
    if (planted == Planted::kRoots) {
      LoadSettings(path_);
      // Root's file is obeyed: all three options are on, as written. The case ends here and tries
      // no save.
      EXPECT_TRUE(IsOptionOn(kClipboardKey) && IsOptionOn(kMinimizeKey) && IsOptionOn(kBeepKey));
      return;
    }
    try {
      LoadSettings(path_);
      ADD_FAILURE() << "LoadSettings read another user's file";
    } catch (const OtherUsersFileError& e) {
      EXPECT_EQ(e.code(), SettingsError::kOtherUsersFile);
      EXPECT_EQ(e.owner(), owner);
      EXPECT_EQ(e.owner_name(), owner_name);
      EXPECT_NE(std::string(e.what()).find('"' + path_ + '"'), std::string::npos) << e.what();
    }
    EXPECT_FALSE(IsOptionOn(kClipboardKey) || IsOptionOn(kMinimizeKey) || IsOptionOn(kBeepKey));
    // The file holds exactly the bytes of this state, so only its owner can make the answer no.
    EXPECT_FALSE(SettingsFileIs(path_, true, true, true));
    if (planted == Planted::kTheirsThroughOurLink) {
      // The link is ours to replace; what it leads to is never written.
      SaveSettings(path_, false, true, false);
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file_)));
      EXPECT_EQ(ReadBytes(file_), "Clipboard=0\r\nMinimize=1\r\nBeep=0\r\n");
      return;
    }
    try {
      SaveSettings(path_, false, true, false);
      ADD_FAILURE() << "SaveSettings replaced another user's file";
    } catch (const OtherUsersFileError& e) {
      EXPECT_EQ(e.owner(), owner);
      EXPECT_NE(std::string(e.what()).find("cannot save"), std::string::npos) << e.what();
    }
  });
  // Here only a pass will do. Being unable to become the reader also fails the test, unlike in
  // AsOrdinaryUser, which skips.
  EXPECT_TRUE(result == test::AsUser::kPassed)
      << "the case failed as user " << reader << ", see above";
  EXPECT_EQ(ReadBytes(theirs), all_on);
  struct stat info {};
  ASSERT_EQ(::lstat(theirs.c_str(), &info), 0);
  // A save replaces a file with a new one that belongs to whoever saved, so an unchanged owner,
  // along with the unchanged bytes, shows that the planted file was left in place.
  EXPECT_EQ(info.st_uid, owner);
  EXPECT_EQ(Entries(), planted == Planted::kTheirsThroughOurLink
                           ? (Names{"kwotomat.ini", "theirs.ini"})
                           : kOnlySettings);
}

INSTANTIATE_TEST_SUITE_P(
    Owners, PlantedFile,
    testing::Values(PlantedCase{"NamedUsers", Planted::kNamedUsers},
                    PlantedCase{"UnnamedUsers", Planted::kUnnamedUsers},
                    PlantedCase{"TheirsThroughOurLink", Planted::kTheirsThroughOurLink},
                    PlantedCase{"Roots", Planted::kRoots}),
    [](const testing::TestParamInfo<PlantedCase>& row) { return row.param.name; });
#endif

TEST_F(SettingsFile, FileOfExactly64KiBIsReadToItsLastLine) {
  std::string content(k64KiB, ' ');
  const std::string_view last_line = "\r\nBeep=1";
  // The last 8 of the 65536 bytes are overwritten, so the size stays the same and the "1" is the
  // very last byte. A reader that stopped even one byte early would read an empty value and leave
  // Beep off.
  content.replace(content.size() - last_line.size(), last_line.size(), last_line);
  WriteBytes(file_, content);
  LoadSettings(path_);
  EXPECT_TRUE(IsOptionOn(kBeepKey));
}

// Things that may stand under the settings file's name and must be refused at once: those that are
// not regular files, and those that are too large, whether or not their size tells it.
enum class Blocker {
  kFolder,
  kOneByteOver,
  kSparseGigabyte,
#ifndef _WIN32
  kFifo,
  kDevice,
  // A kernel file that gives its size as 0 and holds megabytes: the read itself has to
  // stop, as for a file that grows after its size was looked at.
  kSizeNotTold,
#endif
};

// These words also become part of the test names through PrintToStringParamName, so they may hold
// only letters, digits and underscores, and no two may be the same.
std::ostream& operator<<(std::ostream& os, Blocker blocker) {
  switch (blocker) {
    case Blocker::kFolder:
      return os << "folder";
    case Blocker::kOneByteOver:
      return os << "OneByteOver64KiB";
    case Blocker::kSparseGigabyte:
      return os << "SparseGigabyte";
#ifndef _WIN32
    case Blocker::kFifo:
      return os << "FIFO";
    case Blocker::kDevice:
      return os << "device";
    case Blocker::kSizeNotTold:
      return os << "SizeNotTold";
#endif
  }
  return os;
}

struct RefusedCase {
  Blocker blocker;
  SettingsError code;
  std::string reason_part;  // of code().message(), which the window shows
};

std::ostream& operator<<(std::ostream& os, const RefusedCase& c) { return os << c.blocker; }

class UnreadableName : public SettingsFile, public testing::WithParamInterface<RefusedCase> {};

TEST_P(UnreadableName, ThrowsAtOnceNamingThePathAndEmptiesTheStore) {
  const RefusedCase& c = GetParam();
  const fs::path earlier = dir_ / "earlier.ini";
  WriteBytes(earlier, "Beep=1\r\n");
  // Turns Beep on first, so that the last checks can tell a store emptied by the failed load from
  // one that was never filled.
  LoadSettings(test::Utf8(earlier));
  switch (c.blocker) {
    case Blocker::kFolder:
      fs::create_directory(file_);
      break;
    case Blocker::kOneByteOver:
      // "Beep=1\r\n" is 8 bytes, so 65536 + 1 - 8 = 65529 blanks bring the file to 65537 bytes,
      // one over the limit. The line at the start is a good one, so a reader that took only the
      // first part would turn Beep on.
      WriteBytes(file_, "Beep=1\r\n" + std::string(k64KiB + 1 - 8, ' '));
      break;
    case Blocker::kSparseGigabyte:
      WriteBytes(file_, "Beep=1\r\n");
      // Growing the file sets its size without writing the gigabyte, so the row costs little time
      // or disk where sparse files are supported.
      fs::resize_file(file_, std::uintmax_t{1} << 30);
      break;
#ifndef _WIN32
    case Blocker::kFifo:
      // Opening a FIFO for reading normally waits until someone opens it for writing, and here
      // nobody does. This row is the main reason for the time limit below.
      ASSERT_EQ(::mkfifo(path_.c_str(), 0644), 0) << std::strerror(errno);
      break;
    case Blocker::kDevice:
      // A link is enough because loading follows links, and making a device file would take root's
      // rights.
      fs::create_symlink("/dev/null", file_);
      break;
    case Blocker::kSizeNotTold: {
      const fs::path symbols = "/proc/kallsyms";
      std::error_code error;
      if (!fs::is_regular_file(symbols, error) || fs::file_size(symbols, error) != 0 || error) {
        GTEST_SKIP() << symbols << " is missing here, or not a file that hides its size";
      }
      fs::create_symlink(symbols, file_);
      break;
    }
#endif
  }

  // The load runs on a thread of its own so that a blocked one can be noticed. The launch policy
  // has to be given: a deferred call would start only in get(), and wait_for would never report it
  // ready. The error is returned as a value, and an empty optional means that nothing was thrown.
  auto load = std::async(std::launch::async, [this]() -> std::optional<std::system_error> {
    try {
      LoadSettings(path_);
    } catch (const std::system_error& e) {
      return e;
    }
    return std::nullopt;
  });
  if (load.wait_for(kPromptLimit) != std::future_status::ready) {
#ifndef _WIN32
    // Give a reader stuck on the FIFO a writer, so that the test fails instead of hanging.
    const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
    // Opening with O_NONBLOCK fails at once if no reader is waiting, so this step cannot hang.
    // Closing the writer gives the stuck reader its end of file; without that, get() below would
    // wait for ever.
    if (writer >= 0) ::close(writer);
#endif
    ADD_FAILURE() << "LoadSettings blocked on a " << c.blocker;
  }
  const std::optional<std::system_error> error = load.get();
  ASSERT_TRUE(error) << "LoadSettings did not throw";
  const std::string message = error->what();
  EXPECT_NE(message.find('"' + path_ + '"'), std::string::npos) << message;
  EXPECT_EQ(error->code(), c.code) << error->code().message();
  // The window shows the reason as a sentence of its own and adds the full stop.
  const std::string reason = error->code().message();
  EXPECT_NE(reason.find(c.reason_part), std::string::npos) << reason;
  EXPECT_FALSE(reason.ends_with('.')) << reason;
  EXPECT_FALSE(IsOptionOn(kBeepKey));
  EXPECT_FALSE(SettingsFileIs(path_, false, false, true));
}

// These two texts must stay above kRefusedCases: objects at namespace scope in one file are
// initialised in the order they are written, and the rows copy them.
const std::string kNotAFile = "nie jest zwykłym plikiem";
const std::string kTooLarge = "za duży (ponad 64 KiB)";

// The rows stand in a vector because some depend on the platform: an #ifndef inside the arguments
// of a macro such as INSTANTIATE_TEST_SUITE_P is undefined behaviour. The same holds for the other
// row vectors below that contain one.
const std::vector<RefusedCase> kRefusedCases = {
    RefusedCase{Blocker::kFolder, SettingsError::kNotRegularFile, kNotAFile},
    RefusedCase{Blocker::kOneByteOver, SettingsError::kTooLarge, kTooLarge},
    RefusedCase{Blocker::kSparseGigabyte, SettingsError::kTooLarge, kTooLarge},
#ifndef _WIN32
    RefusedCase{Blocker::kFifo, SettingsError::kNotRegularFile, kNotAFile},
    RefusedCase{Blocker::kDevice, SettingsError::kNotRegularFile, kNotAFile},
    RefusedCase{Blocker::kSizeNotTold, SettingsError::kTooLarge, kTooLarge},
#endif
};

INSTANTIATE_TEST_SUITE_P(Kinds, UnreadableName, testing::ValuesIn(kRefusedCases),
                         testing::PrintToStringParamName());

// The setup step is a plain function pointer, which a lambda without captures converts to. It
// cannot reach the fixture, so it is handed the folder and the file.
struct FileIsCase {
  std::string name;
  // Puts what the row is about at `file` in the folder `dir`.
  void (*make)(const fs::path& dir, const fs::path& file);
  bool expected;  // SettingsFileIs(path, true, false, true)
};

std::ostream& operator<<(std::ostream& os, const FileIsCase& c) { return os << c.name; }

class SettingsFileIsTable : public SettingsFile, public testing::WithParamInterface<FileIsCase> {};

TEST_P(SettingsFileIsTable, TellsWhetherASaveIsDue) {
  GetParam().make(dir_, file_);
  // The setup step may have skipped the test from inside its own function, which returns only from
  // there, so the skip has to be looked for here.
  if (IsSkipped()) return;
  EXPECT_EQ(SettingsFileIs(path_, true, false, true), GetParam().expected);
}

// The state asked about is always (true, false, true), and only a file with exactly the bytes of
// its save gives yes. The row that goes past the bound starts with those bytes, so a comparison
// that stopped at their end would be fooled. A link to such a file counts as the file, and the
// folder and the FIFO must give no without an exception or a wait.
const std::vector<FileIsCase> kFileIsCases = {
    FileIsCase{"SameStateSaved",
               [](const fs::path&, const fs::path& file) {
                 SaveSettings(test::Utf8(file), true, false, true);
               },
               true},
    FileIsCase{"OtherStateSaved",
               [](const fs::path&, const fs::path& file) {
                 SaveSettings(test::Utf8(file), true, true, true);
               },
               false},
    // Only the bytes count; making it read-only again is not what a start-up save is for.
    FileIsCase{"SameBytesWritable",
               [](const fs::path&, const fs::path& file) { WriteBytes(file, kSavedTrueFalseTrue); },
               true},
    FileIsCase{"SameLinesEndingInLf",
               [](const fs::path&, const fs::path& file) {
                 WriteBytes(file, "Clipboard=1\nMinimize=0\nBeep=1\n");
               },
               false},
    FileIsCase{"SameLinesAndAnEmptyOne",
               [](const fs::path&, const fs::path& file) {
                 WriteBytes(file, kSavedTrueFalseTrue + "\r\n");
               },
               false},
    FileIsCase{"SameLinesThenPastTheBound",
               [](const fs::path&, const fs::path& file) {
                 WriteBytes(file, kSavedTrueFalseTrue + std::string(k64KiB, '\0'));
               },
               false},
    FileIsCase{"Missing", [](const fs::path&, const fs::path&) {}, false},
    FileIsCase{"LinkToTheSavedFile",
               [](const fs::path& dir, const fs::path& file) {
                 SaveSettings(test::Utf8(dir / "real.ini"), true, false, true);
                 MakeSymlinkOrSkip("real.ini", file);
               },
               true},
    FileIsCase{"Folder", [](const fs::path&, const fs::path& file) { fs::create_directory(file); },
               false},
#ifndef _WIN32
    FileIsCase{"Fifo",
               [](const fs::path&, const fs::path& file) {
                 ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0) << std::strerror(errno);
               },
               false},
#endif
};

INSTANTIATE_TEST_SUITE_P(Cases, SettingsFileIsTable, testing::ValuesIn(kFileIsCases),
                         [](const testing::TestParamInfo<FileIsCase>& row) {
                           return row.param.name;
                         });

enum class EntryKind {
  kFile,
  kLink,
  kFolder,
#ifndef _WIN32
  kOtherUsersFile,
#endif
};

// What stands under a name, how long ago it was written, and whether a clean-up with the given
// least age takes it away. It goes only when the name fits the pattern, it is a regular file, it
// belongs to the user and it is old enough.
struct StaleCase {
  std::string name;
  std::string entry;  // the name made in the settings file's folder
  EntryKind kind;
  std::chrono::seconds written_ago;
  std::chrono::seconds min_age;
  bool removed;
};

std::ostream& operator<<(std::ostream& os, const StaleCase& c) {
  return os << '"' << c.entry << "\" written " << c.written_ago.count() << " s ago";
}

class StaleTemporaryFiles : public SettingsFile, public testing::WithParamInterface<StaleCase> {};

TEST_P(StaleTemporaryFiles, OnlyOursLeftBehindGo) {
  const StaleCase& c = GetParam();
  const fs::path entry = dir_ / test::PathFromUtf8(c.entry);
  const fs::path elsewhere = dir_ / "elsewhere.txt";
  WriteBytes(elsewhere, "keep me\n");
  // The link's target is made as old as the link itself, so in the link row neither age can be
  // what spares it; it stays because it is a link.
  MakeOlder(elsewhere, c.written_ago);
  switch (c.kind) {
    case EntryKind::kFile:
      WriteBytes(entry, "Clipboard=1\r\n");
      break;
    case EntryKind::kLink:
      MakeSymlinkOrSkip(elsewhere.filename(), entry);
      if (IsSkipped()) return;
      break;
    case EntryKind::kFolder:
      fs::create_directory(entry);
      break;
#ifndef _WIN32
    case EntryKind::kOtherUsersFile: {
      if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
      const passwd* nobody = ::getpwnam("nobody");
      if (nobody == nullptr) GTEST_SKIP() << "there is no user \"nobody\" to give a file to";
      WriteBytes(entry, "Clipboard=1\r\n");
      ASSERT_EQ(::chown(entry.c_str(), nobody->pw_uid, nobody->pw_gid), 0) << std::strerror(errno);
      break;
    }
#endif
  }
  MakeOlder(entry, c.written_ago);

  EXPECT_EQ(RemoveStaleTemporaryFiles(path_, c.min_age), c.removed ? 1U : 0U);

  // Looks at the entry itself, so that a link counts as present whatever it leads to.
  EXPECT_EQ(fs::exists(fs::symlink_status(entry)), !c.removed);
  EXPECT_EQ(ReadBytes(elsewhere), "keep me\n");
}

using std::chrono::seconds;
// The settings file's name with a dot before it, then a dot and six letters or digits. The six
// include a, Z, 0 and 9, the ends of their ranges, where a check of the alphabet is most easily
// off by one.
const std::string kOurs = ".kwotomat.ini.aZ09xY";

// The two rows at 61 and 50 seconds stand on either side of the one-minute bound; the second keeps
// ten seconds in hand, so that a slow machine does not push the file over it. The rows with a
// wrong name are 120 seconds old, so that age cannot be what spares them.
const std::vector<StaleCase> kStaleCases = {
    StaleCase{"OursAfterAMinute", kOurs, EntryKind::kFile, seconds(61), kStaleTemporaryAge, true},
    StaleCase{"OursWithinAMinute", kOurs, EntryKind::kFile, seconds(50), kStaleTemporaryAge, false},
    StaleCase{"OursJustWrittenWithNoAgeBound", kOurs, EntryKind::kFile, seconds(0), seconds(0),
              true},
    StaleCase{"FiveRandomLetters", ".kwotomat.ini.aZ09x", EntryKind::kFile, seconds(120),
              kStaleTemporaryAge, false},
    StaleCase{"SevenRandomLetters", ".kwotomat.ini.aZ09xYz", EntryKind::kFile, seconds(120),
              kStaleTemporaryAge, false},
    StaleCase{"LetterOutsideTheAlphabet", ".kwotomat.ini.aZ09x_", EntryKind::kFile, seconds(120),
              kStaleTemporaryAge, false},
    // Six bytes, but a two-byte letter among them.
    StaleCase{"NonAsciiLetter", ".kwotomat.ini.aZ09ż", EntryKind::kFile, seconds(120),
              kStaleTemporaryAge, false},
    StaleCase{"NoLeadingDot", "kwotomat.ini.aZ09xY", EntryKind::kFile, seconds(120),
              kStaleTemporaryAge, false},
    StaleCase{"AnotherFilesTemporary", ".other.ini.aZ09xY", EntryKind::kFile, seconds(120),
              kStaleTemporaryAge, false},
    StaleCase{"TheSettingsFileItself", "kwotomat.ini", EntryKind::kFile, seconds(120), seconds(0),
              false},
    StaleCase{"LinkUnderOurName", kOurs, EntryKind::kLink, seconds(120), kStaleTemporaryAge, false},
    StaleCase{"FolderUnderOurName", kOurs, EntryKind::kFolder, seconds(120), kStaleTemporaryAge,
              false},
#ifndef _WIN32
    StaleCase{"AnotherUsersFileUnderOurName", kOurs, EntryKind::kOtherUsersFile, seconds(120),
              kStaleTemporaryAge, false},
#endif
};

INSTANTIATE_TEST_SUITE_P(Cases, StaleTemporaryFiles, testing::ValuesIn(kStaleCases),
                         [](const testing::TestParamInfo<StaleCase>& row) {
                           return row.param.name;
                         });

// Both names fit the temporary pattern, with six letters or digits at the end, so age alone
// decides. The fresh one has to stay because it could belong to a save that another process is
// still making.
TEST_F(SettingsFile, SaveRemovesStaleTemporaryFilesAndKeepsFreshOnes) {
  WriteBytes(dir_ / ".kwotomat.ini.Stale1", "Beep=1\r\n");
  MakeOlder(dir_ / ".kwotomat.ini.Stale1", seconds(120));
  WriteBytes(dir_ / ".kwotomat.ini.Fresh1", "Beep=1\r\n");
  SaveSettings(path_, false, false, true);
  EXPECT_EQ(Entries(), (Names{".kwotomat.ini.Fresh1", "kwotomat.ini"}));
}

// A process that saves the eight states over and over, killed at random moments, up to a
// few milliseconds after its first save. After every kill the file is one whole saved
// state, read-only, and whatever temporary file the kill left is removed as stale.
TEST_F(SettingsFile, KilledSavesLeaveAWholeFileAndNoLitter) {
  constexpr int kKills = 300;
  constexpr auto kStartLimit = std::chrono::seconds(10);
  // The eight complete texts a save can write. Looking up the whole content means that a cut-off
  // file, or one that mixes two states, is not found.
  std::set<std::string> saved_states;
  for (const char* clipboard : {"0", "1"}) {
    for (const char* minimize : {"0", "1"}) {
      for (const char* beep : {"0", "1"}) {
        saved_states.insert("Clipboard="s + clipboard + "\r\nMinimize=" + minimize +
                            "\r\nBeep=" + beep + "\r\n");
      }
    }
  }
  // Puts a file in place before the first run, so that the saver replaces an existing read-only
  // file from its very first save.
  SaveSettings(path_, false, false, false);
  // A new seed on each run tries other moments over time. It is printed with the figures, so the
  // choices can be repeated, though not the exact timing.
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delay_us(0, 4000);
  std::uniform_int_distribution<int> first_state(0, 7);
  const std::string dir = test::Utf8(dir_);

  int whole = 0;
  int whole_writable = 0;
  int litter_made = 0;
  int litter_left = 0;
  std::set<std::string> states_seen;
  for (int kill = 0; kill < kKills; ++kill) {
    const std::string state = std::to_string(first_state(random));
    // The saver's output goes through a pipe, since the byte it writes there tells that the first
    // save is done; its error messages stay visible in the test's own output.
    test::Child saver(SETTINGS_SAVER_PATH, {dir, state}, {},
                      {test::Inherited(), test::ThroughPipe(), test::Inherited()});
    ASSERT_EQ(saver.failure(), "");
    // Waiting for the first save keeps the random delay from being used up by the program's
    // start-up, when there is nothing to interrupt.
    const bool started = test::ReadableWithin(saver.output(), kStartLimit);
    if (started) std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    // The saver is killed and waited for before the assertions, so that a failed one does not
    // leave it running and writing in a folder that TearDown is about to remove.
    saver.Kill();
    const int status = saver.Wait();
    ASSERT_TRUE(started) << "the saver did not save within " << kStartLimit.count() << " s";
    // Any other status means that the saver ended before the kill, for example because a save
    // threw, and then this round has not tested a cut-short save.
    ASSERT_EQ(status, test::kKilledStatus) << "the saver stopped by itself, see above";

    const std::string content = ReadBytes(file_);
    const std::string access = AccessOf(file_);
    if (saved_states.contains(content) && access == kSavedAccess) {
      ++whole;
      states_seen.insert(content);
#ifdef _WIN32
    } else if (saved_states.contains(content) && access == "writable") {
      // Where the rename that ignores the read-only attribute is refused (older Windows,
      // wine), a save clears the old file's attribute right before the move; a kill between
      // the two leaves that file whole but writable until the next save.
      ++whole_writable;
      states_seen.insert(content);
#endif
    } else {
      ADD_FAILURE() << "after kill " << kill << " the file holds \"" << Escaped(content) << "\", "
                    << access;
    }
    const Names after_kill = Entries();
    // One entry is the settings file itself; whatever is beyond it was left by the kill.
    litter_made += static_cast<int>(after_kill.size()) - 1;
    // An age of zero is needed because the leftover is only milliseconds old. The saver has ended
    // by now, so there is no save in progress whose file could be taken.
    RemoveStaleTemporaryFiles(path_, seconds(0));
    const Names after_removal = Entries();
    litter_left += static_cast<int>(after_removal.size()) - 1;
    EXPECT_EQ(after_removal, kOnlySettings) << "after kill " << kill;
  }
  std::cout << "[ figures  ] kills " << kKills << ", whole read-only files " << whole
            << ", whole writable files " << whole_writable << ", states seen " << states_seen.size()
            << ", temporary files left by kills " << litter_made << ", left after removal "
            << litter_left << " (seed " << seed << ")\n";
  // The second count grows only on Windows, so elsewhere this asks for a whole, read-only file
  // after all 300 kills.
  EXPECT_EQ(whole + whole_writable, kKills);
  EXPECT_EQ(litter_left, 0);
}

TEST_F(SettingsFile, DefaultPathIsInTheWorkingDirectoryAtCallTime) {
  const fs::path previous = fs::current_path();
  // The working directory belongs to the whole process, so it is put back before the checks; the
  // later tests and the removal of the folder in TearDown depend on that.
  fs::current_path(dir_);
  const std::string path = DefaultSettingsPath();
  fs::current_path(previous);

  EXPECT_TRUE(fs::path(path).is_absolute()) << path;
  // The s suffix matters: a char added to a plain literal would move a pointer and not join two
  // texts.
  EXPECT_TRUE(path.ends_with(kSeparator + "kwotomat.ini"s)) << path;
  SaveSettings(path, true, true, true);
  EXPECT_EQ(Entries(), kOnlySettings);
}

#ifndef _WIN32
// A program started in a folder deleted since (or before it got to look) still names it.
TEST_F(SettingsFile, DefaultPathNamesADeletedWorkingDirectory) {
  const fs::path previous = fs::current_path();
  const fs::path folder = dir_ / "gone";
  ASSERT_TRUE(fs::create_directory(folder));
  fs::current_path(folder);
  const std::string before = DefaultSettingsPath();
  fs::remove(folder);
  std::string after;
  std::string error;
  try {
    after = DefaultSettingsPath();
  } catch (const std::exception& e) {
    // The error is kept and checked later, so that the working directory is restored on this path
    // too; an exception let out here would leave the later tests in a folder that no longer
    // exists.
    error = e.what();
  }
  fs::current_path(previous);

  EXPECT_EQ(error, "");
  EXPECT_EQ(after, before);
  EXPECT_EQ(after, test::Utf8(folder / "kwotomat.ini"));
}
#endif

TEST(SettingsPathIn, AppendsTheFileName) {
  EXPECT_EQ(SettingsPathIn("folder"), "folder"s + kSeparator + "kwotomat.ini");
  // A folder that already ends in a separator does not get a second one.
  EXPECT_EQ(SettingsPathIn("/"), "/kwotomat.ini");
}

// The path is UTF-8 in the settings API and UTF-16 to Windows; a folder name with Polish
// letters must survive both ways, save after save over the read-only file.
TEST_F(SettingsFile, SavesTwiceInAFolderWithPolishLetters) {
  const fs::path folder = dir_ / test::PathFromUtf8("Faktury żółte");
  ASSERT_TRUE(fs::create_directory(folder));
  const fs::path file = folder / "kwotomat.ini";
  const std::string path = test::Utf8(file);

  SaveSettings(path, true, false, true);
  SaveSettings(path, false, true, false);

  EXPECT_EQ(ReadBytes(file), "Clipboard=0\r\nMinimize=1\r\nBeep=0\r\n");
  EXPECT_EQ(AccessOf(file), kSavedAccess);
  EXPECT_TRUE(SettingsFileIs(path, false, true, false));
  LoadSettings(path);
  EXPECT_TRUE(IsOptionOn(kMinimizeKey));
  // Entries() lists dir_, where only the new folder stands, so the listing is made here for the
  // folder that was saved into.
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.push_back(test::Utf8(entry.path().filename()));
  }
  EXPECT_EQ(names, kOnlySettings);
}

#ifdef _WIN32
using settings_file::ReplaceWay;

struct WayCase {
  std::string name;
  ReplaceWay way;
};

std::ostream& operator<<(std::ostream& os, const WayCase& c) { return os << c.name; }

class ReplaceWays : public SettingsFile, public testing::WithParamInterface<WayCase> {};

// Each way replaces the read-only file twice in a row, or, for the rename that a system
// may not have, is refused as such a system refuses it and leaves everything as it was.
TEST_P(ReplaceWays, ReplaceTheReadOnlyFileOrAreRefusedWholly) {
  const ReplaceWay way = GetParam().way;
  // Sets the scene in a way that works on whatever system this is, so that each row starts from an
  // existing read-only file.
  settings_file::WriteReadOnlyFile(path_, "Beep=1\r\n", ReplaceWay::kFirstAllowed);
  for (const std::string content : {"Clipboard=1\r\n", "Minimize=1\r\n"}) {
    try {
      settings_file::WriteReadOnlyFile(path_, content, way);
    } catch (const std::system_error& e) {
      // Only the rename that a system may lack is allowed to be refused; an error from either of
      // the other ways is a failure.
      ASSERT_EQ(way, ReplaceWay::kRenameIgnoringReadOnly) << e.what();
      const int code = e.code().value();
      EXPECT_TRUE(code == ERROR_INVALID_PARAMETER || code == ERROR_NOT_SUPPORTED ||
                  code == ERROR_INVALID_FUNCTION)
          << e.what();
      EXPECT_NE(std::string(e.what()).find("replacing the file"), std::string::npos) << e.what();
      // The file must still hold the text from before the loop, so a refusal is accepted only in
      // the first round. A system that allowed the first replacement and refused the second would
      // fail here.
      EXPECT_EQ(ReadBytes(file_), "Beep=1\r\n");
      EXPECT_EQ(AccessOf(file_), kSavedAccess);
      EXPECT_EQ(Entries(), kOnlySettings);
      std::cout << "[ refused  ] this system has no rename that ignores the read-only "
                   "attribute: "
                << e.what() << "\n";
      return;
    }
    EXPECT_EQ(ReadBytes(file_), content);
    EXPECT_EQ(AccessOf(file_), kSavedAccess);
    EXPECT_EQ(Entries(), kOnlySettings);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ReplaceWays,
    testing::Values(WayCase{"FirstAllowed", ReplaceWay::kFirstAllowed},
                    WayCase{"RenameIgnoringReadOnly", ReplaceWay::kRenameIgnoringReadOnly},
                    WayCase{"ClearReadOnlyAndMove", ReplaceWay::kClearReadOnlyAndMove}),
    [](const testing::TestParamInfo<WayCase>& row) { return row.param.name; });

// Another program reading the old file without sharing its deletion: no way can replace it
// then. The failed save leaves the old file byte for byte, read-only again after the move
// cleared that, and no temporary file.
TEST_P(ReplaceWays, FailedReplaceLeavesTheOldFileWholeAndNoTemporary) {
  const ReplaceWay way = GetParam().way;
  SaveSettings(path_, true, false, true);
  const std::string before = ReadBytes(file_);
  // Sharing is granted for reading alone, so while this handle is open the system lets nobody
  // delete the file or rename another over it.
  HANDLE reader = ::CreateFileW(file_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE) << "error " << ::GetLastError();
  std::string message;
  try {
    settings_file::WriteReadOnlyFile(path_, "Beep=0\r\n", way);
    ADD_FAILURE() << "the save went through";
  } catch (const std::system_error& e) {
    // The message is kept and checked after the handle is closed, since an open handle would also
    // keep TearDown from removing the file.
    message = e.what();
  }
  ::CloseHandle(reader);

  EXPECT_NE(message.find('"' + path_ + '"'), std::string::npos) << message;
  EXPECT_NE(message.find("replacing the file"), std::string::npos) << message;
  EXPECT_EQ(ReadBytes(file_), before);
  EXPECT_EQ(AccessOf(file_), kSavedAccess);
  EXPECT_EQ(Entries(), kOnlySettings);
}

// The system's reason for a file that cannot be opened, with the path, as for a file
// without read permission elsewhere.
TEST_F(SettingsFile, FileHeldWithoutSharingThrowsNamingThePath) {
  WriteBytes(file_, "Beep=1\r\n");
  // A share mode of 0 makes every other attempt to open the file fail until the handle is closed.
  HANDLE holder = ::CreateFileW(file_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE) << "error " << ::GetLastError();
  try {
    LoadSettings(path_);
    ADD_FAILURE() << "LoadSettings did not throw";
  } catch (const std::system_error& e) {
    EXPECT_NE(std::string(e.what()).find('"' + path_ + '"'), std::string::npos) << e.what();
    EXPECT_TRUE(e.code()) << e.what();
  }
  // Asked while the file is still held, so it must answer no without throwing, although the bytes
  // could not be read.
  EXPECT_FALSE(SettingsFileIs(path_, false, false, true));
  ::CloseHandle(holder);
}
#endif

}  // namespace
}  // namespace kwotomat
