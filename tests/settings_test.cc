#include "settings/settings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kwotomat {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

constexpr auto kPromptLimit = std::chrono::seconds(5);

void WriteBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

unsigned ModeOf(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0xFFFF;
  return static_cast<unsigned>(info.st_mode) & 07777U;
}

// Control bytes spelled out, so that a failing row shows its line ends.
std::string Escaped(std::string_view text) {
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
  try {
    SaveSettings(path, false, true, false);
  } catch (const std::system_error& e) {
    return e.what();
  }
  ADD_FAILURE() << "SaveSettings(\"" << path << "\") did not throw";
  return "";
}

class SettingsFile : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kwotomat-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    dir_ = pattern;
    path_ = (dir_ / "kwotomat.ini").string();
  }

  void TearDown() override {
    FreeSettings();
    std::error_code error;
    fs::remove_all(dir_, error);
    EXPECT_FALSE(error) << "cannot remove " << dir_ << ": " << error.message();
  }

  // The names in the test directory, sorted.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
  std::string path_;
};

using Names = std::vector<std::string>;
const Names kOnlySettings = {"kwotomat.ini"};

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

TEST_P(SettingsLookup, CollectsAndReads) {
  const LookupCase& c = GetParam();
  const SettingsStore store = SettingsStore::FromBytes(c.file);
  EXPECT_EQ(store.CollectValues(c.key), c.collected);
  EXPECT_EQ(store.ReadSetting(c.key, "0"), c.setting);
}

const std::string kThreeKeys = "Clipboard=1\r\nMinimize=0\r\nBeep=1\r\n";
const std::string kNulInside = "Beep=1\r\nMini\0mize=1\r\nClipboard=1\r\n"s;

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
        LookupCase{"NulEndsTheText", kNulInside, "Clipboard=", "", "0"},
        LookupCase{"LinesBeforeNulRead", kNulInside, "Beep=", "1", "1"},
        LookupCase{"NonAsciiLineSkipped", "Żółw=1\r\nBeep=1\r\n", "Beep=", "1", "1"},
        LookupCase{"NonAsciiKeyMatchesItsBytes", "Żółw=1\r\nBeep=1\r\n", "Żółw=", "1", "1"},
        LookupCase{"NonAsciiValueKept", "Beep=żółw\r\n", "Beep=", "żółw", "żółw"},
        // The key's three bytes end inside the two-byte "ż".
        LookupCase{"KeyEndingInsideACharacter", "Beż=1\r\n", "Be\xC5", "", "0"}),
    [](const testing::TestParamInfo<LookupCase>& row) { return row.param.name; });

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

TEST(BoolToDigit, OnIsOneAndOnlyOneIsOn) {
  EXPECT_EQ(BoolToDigit(true), "1");
  EXPECT_EQ(BoolToDigit(false), "0");
  EXPECT_TRUE(IsOne("1"));
  for (const char* text : {"0", " 1", "1 ", "01", "yes", ""}) {
    EXPECT_FALSE(IsOne(text)) << '"' << text << '"';
  }
}

TEST_F(SettingsFile, MissingFileReadsAllOffAndCreatesNothing) {
  LoadSettings(path_);
  EXPECT_FALSE(IsOptionOn(kClipboardKey));
  EXPECT_FALSE(IsOptionOn(kMinimizeKey));
  EXPECT_FALSE(IsOptionOn(kBeepKey));
  EXPECT_EQ(ReadSetting(kBeepKey, "  x \t"), "x");
  EXPECT_TRUE(Entries().empty());
}

// The lookups above read from bytes; this is the file's way in, with the bytes that a
// careless reader would change (a NUL, lone CR and LF, UTF-8).
TEST_F(SettingsFile, LoadingPassesTheFileBytesThroughUnchanged) {
  const std::string content = "Clipboard=0\n\rBeep=żółw\r\r\nMinimize=1\r\0Clipboard=1\r\n"s;
  WriteBytes(path_, content);
  LoadSettings(path_);
  EXPECT_EQ(ReadSetting(kBeepKey, "0"), "żółw");
  EXPECT_TRUE(IsOptionOn(kMinimizeKey));
  // The second Clipboard line lies past the NUL.
  EXPECT_EQ(CollectValues(kClipboardKey), "0");
  EXPECT_EQ(SettingsStore::FromFile(path_).ReadSetting(kBeepKey, "0"), "żółw");
}

TEST_F(SettingsFile, LoadingAgainOrFreeingEmptiesTheStore) {
  WriteBytes(path_, "Beep=1\r\n");
  LoadSettings(" \t" + path_ + " \r\n");
  EXPECT_TRUE(IsOptionOn(kBeepKey));
  LoadSettings((dir_ / "missing.ini").string());
  EXPECT_FALSE(IsOptionOn(kBeepKey));

  LoadSettings(path_);
  EXPECT_TRUE(FreeSettings());
  EXPECT_EQ(CollectValues(kBeepKey), "");
}

TEST_F(SettingsFile, SaveWritesExactLinesReadOnlyAndSavesAgain) {
  SaveSettings(path_, true, false, true);
  EXPECT_EQ(ReadBytes(path_), "Clipboard=1\r\nMinimize=0\r\nBeep=1\r\n");
  EXPECT_EQ(ModeOf(path_), 0444U);
  EXPECT_EQ(Entries(), kOnlySettings);

  SaveSettings(path_, false, true, false);
  EXPECT_EQ(ReadBytes(path_), "Clipboard=0\r\nMinimize=1\r\nBeep=0\r\n");
  EXPECT_EQ(ModeOf(path_), 0444U);
  EXPECT_EQ(Entries(), kOnlySettings);

  LoadSettings(path_);
  EXPECT_FALSE(IsOptionOn(kClipboardKey));
  EXPECT_TRUE(IsOptionOn(kMinimizeKey));
  EXPECT_FALSE(IsOptionOn(kBeepKey));
}

TEST_F(SettingsFile, SavedModeDoesNotDependOnTheUmask) {
  for (const mode_t mask : {mode_t{0}, mode_t{0077}, mode_t{0777}}) {
    const mode_t previous = ::umask(mask);
    SaveSettings(path_, true, true, true);
    ::umask(previous);
    EXPECT_EQ(ModeOf(path_), 0444U) << "umask " << std::oct << mask;
  }
}

TEST_F(SettingsFile, SavingLeavesTheStoreAsLoaded) {
  WriteBytes(path_, "Beep=1\r\n");
  LoadSettings(path_);
  SaveSettings(path_, true, true, false);
  EXPECT_TRUE(IsOptionOn(kBeepKey));
  EXPECT_FALSE(IsOptionOn(kClipboardKey));
}

TEST_F(SettingsFile, SaveReplacesASymlinkInsteadOfFollowingIt) {
  const fs::path elsewhere = dir_ / "elsewhere.txt";
  WriteBytes(elsewhere, "keep me\n");
  const unsigned elsewhere_mode = ModeOf(elsewhere);
  fs::create_symlink("elsewhere.txt", path_);

  SaveSettings(path_, true, true, true);

  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path_)));
  EXPECT_EQ(ReadBytes(path_), "Clipboard=1\r\nMinimize=1\r\nBeep=1\r\n");
  EXPECT_EQ(ReadBytes(elsewhere), "keep me\n");
  EXPECT_EQ(ModeOf(elsewhere), elsewhere_mode);
}

// A file size limit makes the write fail even for root, with the old file in place.
TEST_F(SettingsFile, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  SaveSettings(path_, true, false, true);
  const std::string before = ReadBytes(path_);

  rlimit previous_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous_limit), 0);
  const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit no_growth = previous_limit;
  no_growth.rlim_cur = 0;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &no_growth), 0);
  const std::string message = SaveError(path_);
  ::setrlimit(RLIMIT_FSIZE, &previous_limit);
  std::signal(SIGXFSZ, previous_handler);

  EXPECT_NE(message.find('"' + path_ + '"'), std::string::npos) << message;
  EXPECT_NE(message.find("writing"), std::string::npos) << message;
  EXPECT_EQ(ReadBytes(path_), before);
  EXPECT_EQ(ModeOf(path_), 0444U);
  EXPECT_EQ(Entries(), kOnlySettings);
}

TEST_F(SettingsFile, SaveIntoFolderWithoutWritePermissionKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
  SaveSettings(path_, true, false, true);
  const std::string before = ReadBytes(path_);
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
  const std::string message = SaveError(path_);
  ::chmod(dir_.c_str(), 0755);

  EXPECT_NE(message.find('"' + path_ + '"'), std::string::npos) << message;
  EXPECT_NE(message.find("temporary"), std::string::npos) << message;
  EXPECT_EQ(ReadBytes(path_), before);
  EXPECT_EQ(Entries(), kOnlySettings);
}

TEST_F(SettingsFile, SaveIntoMissingFolderCreatesNothing) {
  const std::string path = (dir_ / "missing" / "kwotomat.ini").string();
  const std::string message = SaveError(path);
  EXPECT_NE(message.find('"' + path + '"'), std::string::npos) << message;
  EXPECT_TRUE(Entries().empty());
}

TEST_F(SettingsFile, SaveOverAFolderLeavesItAndNoTemporary) {
  fs::create_directory(path_);
  const std::string message = SaveError(path_);
  EXPECT_NE(message.find('"' + path_ + '"'), std::string::npos) << message;
  EXPECT_NE(message.find("replacing"), std::string::npos) << message;
  EXPECT_TRUE(fs::is_directory(path_));
  EXPECT_EQ(Entries(), kOnlySettings);
}

enum class Blocker { kFolder, kFifo, kDevice };

std::ostream& operator<<(std::ostream& os, Blocker blocker) {
  switch (blocker) {
    case Blocker::kFolder:
      return os << "folder";
    case Blocker::kFifo:
      return os << "FIFO";
    case Blocker::kDevice:
      return os << "device";
  }
  return os;
}

class UnreadableName : public SettingsFile, public testing::WithParamInterface<Blocker> {};

TEST_P(UnreadableName, ThrowsAtOnceNamingThePathAndEmptiesTheStore) {
  const std::string earlier = (dir_ / "earlier.ini").string();
  WriteBytes(earlier, "Beep=1\r\n");
  LoadSettings(earlier);
  switch (GetParam()) {
    case Blocker::kFolder:
      fs::create_directory(path_);
      break;
    case Blocker::kFifo:
      ASSERT_EQ(::mkfifo(path_.c_str(), 0644), 0) << std::strerror(errno);
      break;
    case Blocker::kDevice:
      fs::create_symlink("/dev/null", path_);
      break;
  }

  auto load = std::async(std::launch::async, [this]() -> std::string {
    try {
      LoadSettings(path_);
    } catch (const std::system_error& e) {
      return e.what();
    }
    return "no exception";
  });
  if (load.wait_for(kPromptLimit) != std::future_status::ready) {
    // Give a reader stuck on the FIFO a writer, so that the test fails instead of hanging.
    const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
    ADD_FAILURE() << "LoadSettings blocked on a " << GetParam();
  }
  const std::string message = load.get();
  EXPECT_NE(message.find('"' + path_ + '"'), std::string::npos) << message;
  EXPECT_FALSE(IsOptionOn(kBeepKey));
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnreadableName,
                         testing::Values(Blocker::kFolder, Blocker::kFifo, Blocker::kDevice),
                         testing::PrintToStringParamName());

TEST_F(SettingsFile, UnreadableFileThrowsNamingThePath) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
  WriteBytes(path_, "Beep=1\r\n");
  ASSERT_EQ(::chmod(path_.c_str(), 0), 0);
  try {
    LoadSettings(path_);
    ADD_FAILURE() << "LoadSettings did not throw";
  } catch (const std::system_error& e) {
    EXPECT_NE(std::string(e.what()).find('"' + path_ + '"'), std::string::npos) << e.what();
    EXPECT_EQ(e.code(), std::errc::permission_denied);
  }
}

TEST_F(SettingsFile, DefaultPathIsInTheWorkingDirectoryAtCallTime) {
  const fs::path previous = fs::current_path();
  fs::current_path(dir_);
  const std::string path = DefaultSettingsPath();
  fs::current_path(previous);

  EXPECT_TRUE(fs::path(path).is_absolute()) << path;
  EXPECT_TRUE(path.ends_with(fs::path::preferred_separator + "kwotomat.ini"s)) << path;
  SaveSettings(path, true, true, true);
  EXPECT_EQ(Entries(), kOnlySettings);
}

TEST(SettingsPathIn, AppendsTheFileName) {
  EXPECT_EQ(SettingsPathIn("folder"), "folder/kwotomat.ini");
  EXPECT_EQ(SettingsPathIn("/"), "/kwotomat.ini");
}

}  // namespace
}  // namespace kwotomat
