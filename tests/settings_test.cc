#include "settings/settings.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Sets the time of the last write of the name itself (a link is not followed) `age` back.
void MakeOlder(const fs::path& path, std::chrono::seconds age) {
  timespec times[2]{};
  ASSERT_EQ(::clock_gettime(CLOCK_REALTIME, &times[0]), 0);
  times[0].tv_sec -= static_cast<time_t>(age.count());
  times[1] = times[0];
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0)
      << path << ": " << std::strerror(errno);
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

  // Runs `body` as a user whom permission bits stop. That is the suite's own user unless it
  // is root; then a child process drops to nobody:nogroup, who is given the test directory
  // for the time, runs the body there and reports through its exit status (its failures
  // print as usual).
  void AsOrdinaryUser(const std::function<void()>& body) {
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
    const group* nogroup = ::getgrnam("nogroup");
    const gid_t gid = nogroup != nullptr ? nogroup->gr_gid : nobody->pw_gid;
    ASSERT_EQ(::chown(dir_.c_str(), uid, gid), 0) << std::strerror(errno);
    // Whatever is buffered would otherwise be printed by both processes.
    std::fflush(stdout);
    std::cout.flush();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << std::strerror(errno);
    if (child == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) {
        std::fprintf(stderr, "cannot become nobody: %s\n", std::strerror(errno));
        ::_exit(kCannotDropPrivileges);
      }
      int status = 0;
      try {
        body();
        status = testing::Test::HasFailure() ? 1 : 0;
      } catch (const std::exception& e) {
        std::fprintf(stderr, "unexpected exception: %s\n", e.what());
        status = 1;
      } catch (...) {
        std::fprintf(stderr, "unexpected exception\n");
        status = 1;
      }
      std::cout.flush();
      std::fflush(nullptr);
      // At once: the child must not go on to the fixture's clean-up or the other tests.
      ::_exit(status);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child) << std::strerror(errno);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDropPrivileges) {
      GTEST_SKIP() << "running as root, and cannot become nobody here (see above)";
    }
    const bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    EXPECT_TRUE(passed) << "the case failed as user nobody, see above (wait status " << status
                        << ")";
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

 private:
  static constexpr int kCannotDropPrivileges = 125;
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
  AsOrdinaryUser([this] {
    SaveSettings(path_, true, false, true);
    const std::string before = ReadBytes(path_);
    ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
    const std::string message = SaveError(path_);
    ::chmod(dir_.c_str(), 0755);

    EXPECT_NE(message.find('"' + path_ + '"'), std::string::npos) << message;
    EXPECT_NE(message.find("temporary"), std::string::npos) << message;
    EXPECT_EQ(ReadBytes(path_), before);
    EXPECT_EQ(Entries(), kOnlySettings);
  });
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

TEST_F(SettingsFile, UnreadableFileThrowsNamingThePath) {
  AsOrdinaryUser([this] {
    WriteBytes(path_, "Beep=1\r\n");
    ASSERT_EQ(::chmod(path_.c_str(), 0), 0);
    try {
      LoadSettings(path_);
      ADD_FAILURE() << "LoadSettings did not throw";
    } catch (const std::system_error& e) {
      EXPECT_NE(std::string(e.what()).find('"' + path_ + '"'), std::string::npos) << e.what();
      // The system's own reason, in the user's language.
      EXPECT_EQ(e.code(), std::errc::permission_denied);
    }
    EXPECT_FALSE(SettingsFileIs(path_, false, false, true));
  });
}

constexpr std::size_t k64KiB = 64 * 1024;

TEST_F(SettingsFile, FileOfExactly64KiBIsReadToItsLastLine) {
  std::string content(k64KiB, ' ');
  const std::string_view last_line = "\r\nBeep=1";
  content.replace(content.size() - last_line.size(), last_line.size(), last_line);
  WriteBytes(path_, content);
  LoadSettings(path_);
  EXPECT_TRUE(IsOptionOn(kBeepKey));
}

enum class Blocker {
  kFolder,
  kFifo,
  kDevice,
  kOneByteOver,
  kSparseGigabyte,
  // A kernel file that gives its size as 0 and holds megabytes: the read itself has to
  // stop, as for a file that grows after its size was looked at.
  kSizeNotTold,
};

std::ostream& operator<<(std::ostream& os, Blocker blocker) {
  switch (blocker) {
    case Blocker::kFolder:
      return os << "folder";
    case Blocker::kFifo:
      return os << "FIFO";
    case Blocker::kDevice:
      return os << "device";
    case Blocker::kOneByteOver:
      return os << "OneByteOver64KiB";
    case Blocker::kSparseGigabyte:
      return os << "SparseGigabyte";
    case Blocker::kSizeNotTold:
      return os << "SizeNotTold";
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
  const std::string earlier = (dir_ / "earlier.ini").string();
  WriteBytes(earlier, "Beep=1\r\n");
  LoadSettings(earlier);
  switch (c.blocker) {
    case Blocker::kFolder:
      fs::create_directory(path_);
      break;
    case Blocker::kFifo:
      ASSERT_EQ(::mkfifo(path_.c_str(), 0644), 0) << std::strerror(errno);
      break;
    case Blocker::kDevice:
      fs::create_symlink("/dev/null", path_);
      break;
    case Blocker::kOneByteOver:
      WriteBytes(path_, "Beep=1\r\n" + std::string(k64KiB + 1 - 8, ' '));
      break;
    case Blocker::kSparseGigabyte:
      WriteBytes(path_, "Beep=1\r\n");
      fs::resize_file(path_, std::uintmax_t{1} << 30);
      break;
    case Blocker::kSizeNotTold: {
      const fs::path symbols = "/proc/kallsyms";
      std::error_code error;
      if (!fs::is_regular_file(symbols, error) || fs::file_size(symbols, error) != 0 || error) {
        GTEST_SKIP() << symbols << " is missing here, or not a file that hides its size";
      }
      fs::create_symlink(symbols, path_);
      break;
    }
  }

  auto load = std::async(std::launch::async, [this]() -> std::optional<std::system_error> {
    try {
      LoadSettings(path_);
    } catch (const std::system_error& e) {
      return e;
    }
    return std::nullopt;
  });
  if (load.wait_for(kPromptLimit) != std::future_status::ready) {
    // Give a reader stuck on the FIFO a writer, so that the test fails instead of hanging.
    const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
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

const std::string kNotAFile = "nie jest zwykłym plikiem";
const std::string kTooLarge = "za duży (ponad 64 KiB)";

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnreadableName,
    testing::Values(RefusedCase{Blocker::kFolder, SettingsError::kNotRegularFile, kNotAFile},
                    RefusedCase{Blocker::kFifo, SettingsError::kNotRegularFile, kNotAFile},
                    RefusedCase{Blocker::kDevice, SettingsError::kNotRegularFile, kNotAFile},
                    RefusedCase{Blocker::kOneByteOver, SettingsError::kTooLarge, kTooLarge},
                    RefusedCase{Blocker::kSparseGigabyte, SettingsError::kTooLarge, kTooLarge},
                    RefusedCase{Blocker::kSizeNotTold, SettingsError::kTooLarge, kTooLarge}),
    testing::PrintToStringParamName());

const std::string kSavedTrueFalseTrue = "Clipboard=1\r\nMinimize=0\r\nBeep=1\r\n";

struct FileIsCase {
  std::string name;
  void (*make)(const fs::path& dir, const std::string& path);
  bool expected;  // SettingsFileIs(path, true, false, true)
};

std::ostream& operator<<(std::ostream& os, const FileIsCase& c) { return os << c.name; }

class SettingsFileIsTable : public SettingsFile, public testing::WithParamInterface<FileIsCase> {};

TEST_P(SettingsFileIsTable, TellsWhetherASaveIsDue) {
  GetParam().make(dir_, path_);
  EXPECT_EQ(SettingsFileIs(path_, true, false, true), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFileIsTable,
    testing::Values(
        FileIsCase{
            "SameStateSaved",
            [](const fs::path&, const std::string& path) { SaveSettings(path, true, false, true); },
            true},
        FileIsCase{
            "OtherStateSaved",
            [](const fs::path&, const std::string& path) { SaveSettings(path, true, true, true); },
            false},
        // Only the bytes count; making it read-only again is not what a start-up save is for.
        FileIsCase{
            "SameBytesWritable",
            [](const fs::path&, const std::string& path) { WriteBytes(path, kSavedTrueFalseTrue); },
            true},
        FileIsCase{"SameLinesEndingInLf",
                   [](const fs::path&, const std::string& path) {
                     WriteBytes(path, "Clipboard=1\nMinimize=0\nBeep=1\n");
                   },
                   false},
        FileIsCase{"SameLinesAndAnEmptyOne",
                   [](const fs::path&, const std::string& path) {
                     WriteBytes(path, kSavedTrueFalseTrue + "\r\n");
                   },
                   false},
        FileIsCase{"SameLinesThenPastTheBound",
                   [](const fs::path&, const std::string& path) {
                     WriteBytes(path, kSavedTrueFalseTrue + std::string(k64KiB, '\0'));
                   },
                   false},
        FileIsCase{"Missing", [](const fs::path&, const std::string&) {}, false},
        FileIsCase{"LinkToTheSavedFile",
                   [](const fs::path& dir, const std::string& path) {
                     SaveSettings((dir / "real.ini").string(), true, false, true);
                     fs::create_symlink("real.ini", path);
                   },
                   true},
        FileIsCase{"Folder",
                   [](const fs::path&, const std::string& path) { fs::create_directory(path); },
                   false},
        FileIsCase{"Fifo",
                   [](const fs::path&, const std::string& path) {
                     ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << std::strerror(errno);
                   },
                   false}),
    [](const testing::TestParamInfo<FileIsCase>& row) { return row.param.name; });

enum class EntryKind { kFile, kLink, kFolder, kOtherUsersFile };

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
  const fs::path entry = dir_ / c.entry;
  const fs::path elsewhere = dir_ / "elsewhere.txt";
  WriteBytes(elsewhere, "keep me\n");
  MakeOlder(elsewhere, c.written_ago);
  switch (c.kind) {
    case EntryKind::kFile:
      WriteBytes(entry, "Clipboard=1\r\n");
      break;
    case EntryKind::kLink:
      fs::create_symlink(elsewhere.filename(), entry);
      break;
    case EntryKind::kFolder:
      fs::create_directory(entry);
      break;
    case EntryKind::kOtherUsersFile: {
      if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
      const passwd* nobody = ::getpwnam("nobody");
      if (nobody == nullptr) GTEST_SKIP() << "there is no user \"nobody\" to give a file to";
      WriteBytes(entry, "Clipboard=1\r\n");
      ASSERT_EQ(::chown(entry.c_str(), nobody->pw_uid, nobody->pw_gid), 0) << std::strerror(errno);
      break;
    }
  }
  MakeOlder(entry, c.written_ago);

  EXPECT_EQ(RemoveStaleTemporaryFiles(path_, c.min_age), c.removed ? 1U : 0U);

  EXPECT_EQ(fs::exists(fs::symlink_status(entry)), !c.removed);
  EXPECT_EQ(ReadBytes(elsewhere), "keep me\n");
}

using std::chrono::seconds;
const std::string kOurs = ".kwotomat.ini.aZ09xY";

INSTANTIATE_TEST_SUITE_P(
    Cases, StaleTemporaryFiles,
    testing::Values(StaleCase{"OursAfterAMinute", kOurs, EntryKind::kFile, seconds(61),
                              kStaleTemporaryAge, true},
                    StaleCase{"OursWithinAMinute", kOurs, EntryKind::kFile, seconds(50),
                              kStaleTemporaryAge, false},
                    StaleCase{"OursJustWrittenWithNoAgeBound", kOurs, EntryKind::kFile, seconds(0),
                              seconds(0), true},
                    StaleCase{"FiveRandomLetters", ".kwotomat.ini.aZ09x", EntryKind::kFile,
                              seconds(120), kStaleTemporaryAge, false},
                    StaleCase{"SevenRandomLetters", ".kwotomat.ini.aZ09xYz", EntryKind::kFile,
                              seconds(120), kStaleTemporaryAge, false},
                    StaleCase{"LetterOutsideTheAlphabet", ".kwotomat.ini.aZ09x_", EntryKind::kFile,
                              seconds(120), kStaleTemporaryAge, false},
                    // Six bytes, but a two-byte letter among them.
                    StaleCase{"NonAsciiLetter", ".kwotomat.ini.aZ09ż", EntryKind::kFile,
                              seconds(120), kStaleTemporaryAge, false},
                    StaleCase{"NoLeadingDot", "kwotomat.ini.aZ09xY", EntryKind::kFile, seconds(120),
                              kStaleTemporaryAge, false},
                    StaleCase{"AnotherFilesTemporary", ".other.ini.aZ09xY", EntryKind::kFile,
                              seconds(120), kStaleTemporaryAge, false},
                    StaleCase{"TheSettingsFileItself", "kwotomat.ini", EntryKind::kFile,
                              seconds(120), seconds(0), false},
                    StaleCase{"LinkUnderOurName", kOurs, EntryKind::kLink, seconds(120),
                              kStaleTemporaryAge, false},
                    StaleCase{"FolderUnderOurName", kOurs, EntryKind::kFolder, seconds(120),
                              kStaleTemporaryAge, false},
                    StaleCase{"AnotherUsersFileUnderOurName", kOurs, EntryKind::kOtherUsersFile,
                              seconds(120), kStaleTemporaryAge, false}),
    [](const testing::TestParamInfo<StaleCase>& row) { return row.param.name; });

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
  std::set<std::string> saved_states;
  for (const char* clipboard : {"0", "1"}) {
    for (const char* minimize : {"0", "1"}) {
      for (const char* beep : {"0", "1"}) {
        saved_states.insert("Clipboard="s + clipboard + "\r\nMinimize=" + minimize +
                            "\r\nBeep=" + beep + "\r\n");
      }
    }
  }
  SaveSettings(path_, false, false, false);
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delay_us(0, 4000);
  std::uniform_int_distribution<int> first_state(0, 7);
  const std::string dir = dir_.string();

  int whole = 0;
  int litter_made = 0;
  int litter_left = 0;
  std::set<std::string> states_seen;
  for (int kill = 0; kill < kKills; ++kill) {
    int ready[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0) << std::strerror(errno);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, ready[1], STDOUT_FILENO);
    const std::string state = std::to_string(first_state(random));
    std::string program = SETTINGS_SAVER_PATH;
    std::vector<char*> argv = {program.data(), const_cast<char*>(dir.c_str()),
                               const_cast<char*>(state.c_str()), nullptr};
    pid_t saver = 0;
    const int spawned =
        ::posix_spawn(&saver, program.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(ready[1]);
    ASSERT_EQ(spawned, 0) << std::strerror(spawned);

    pollfd started{ready[0], POLLIN, 0};
    const int polled =
        ::poll(&started, 1, static_cast<int>(kStartLimit / std::chrono::milliseconds(1)));
    ::close(ready[0]);
    if (polled == 1) std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    ::kill(saver, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(saver, &status, 0), saver);
    ASSERT_EQ(polled, 1) << "the saver did not save within " << kStartLimit.count() << " s";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the saver stopped by itself (wait status " << status << "), see above";

    const std::string content = ReadBytes(path_);
    if (saved_states.contains(content) && ModeOf(path_) == 0444U) {
      ++whole;
      states_seen.insert(content);
    } else {
      ADD_FAILURE() << "after kill " << kill << " the file holds \"" << Escaped(content)
                    << "\" with mode " << std::oct << ModeOf(path_) << std::dec;
    }
    const Names after_kill = Entries();
    litter_made += static_cast<int>(after_kill.size()) - 1;
    RemoveStaleTemporaryFiles(path_, seconds(0));
    const Names after_removal = Entries();
    litter_left += static_cast<int>(after_removal.size()) - 1;
    EXPECT_EQ(after_removal, kOnlySettings) << "after kill " << kill;
  }
  std::cout << "[ figures  ] kills " << kKills << ", whole read-only files " << whole
            << ", states seen " << states_seen.size() << ", temporary files left by kills "
            << litter_made << ", left after removal " << litter_left << " (seed " << seed << ")\n";
  EXPECT_EQ(whole, kKills);
  EXPECT_EQ(litter_left, 0);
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
