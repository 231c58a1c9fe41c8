// The settings file on POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

#include "io/errno_text.h"
#include "io/fd.h"
#include "settings/file.h"
#include "settings/settings.h"

namespace kwotomat::settings_file {

namespace fs = std::filesystem;

namespace {

using io::Descriptor;

// True when the folder that `path` names its file in does not exist (any more): the name
// is missing for good, not just the file.
[[nodiscard]] bool FolderIsGone(const std::string& path) {
  const fs::path folder = PathFromUtf8(path).parent_path();
  struct stat info {};
  return !folder.empty() && ::stat(folder.c_str(), &info) != 0 && errno == ENOENT;
}

// A temporary file created exclusively, removed again unless Keep() is called.
class TemporaryFile {
 public:
  TemporaryFile(const fs::path& pattern, const std::string& shown_path)
      : name_(pattern.string()),
        // mkostemp fills in the X's of the pattern in place. Close-on-exec, so that a program
        // started meanwhile holds no descriptor of it.
        file_(::mkostemp(name_.data(), O_CLOEXEC)) {
    if (file_.get() < 0) {
      const int error = errno;
      if (error == ENOENT && FolderIsGone(shown_path)) {
        ThrowSaveError(SettingsError::kFolderMissing, shown_path, "creating a temporary file");
      }
      ThrowSaveError(io::ErrnoCode(error), shown_path, "creating a temporary file");
    }
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!name_.empty()) ::unlink(name_.c_str());
  }

  [[nodiscard]] Descriptor& file() { return file_; }
  [[nodiscard]] const std::string& name() const { return name_; }
  void Keep() { name_.clear(); }

 private:
  std::string name_;
  Descriptor file_;
};

struct CloseDirectory {
  void operator()(DIR* listing) const { ::closedir(listing); }
};

// Refuses what is not a regular file, or is larger than the bound, by what stat tells.
void CheckKindAndSize(const struct stat& info, std::string_view path) {
  if (!S_ISREG(info.st_mode)) ThrowLoadError(SettingsError::kNotRegularFile, path, "checking");
  if (info.st_size > static_cast<off_t>(kMaxSettingsBytes)) {
    ThrowLoadError(SettingsError::kTooLarge, path, "checking");
  }
}

// The user name of `user`; empty when the system has none for the id.
[[nodiscard]] std::string UserName(uid_t user) {
  std::vector<char> buffer(1024);
  for (;;) {
    passwd entry{};
    passwd* found = nullptr;
    const int error = ::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found);
    if (error == ERANGE && buffer.size() < (std::size_t{1} << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    return error == 0 && found != nullptr && found->pw_name != nullptr ? found->pw_name : "";
  }
}

// Refuses a file, or a name, that is not ours by IsOwnSettingsFile.
void CheckOwner(const struct stat& info, std::string_view path, bool saving) {
  if (IsOwnSettingsFile(info.st_uid, ::geteuid())) return;
  ThrowOtherUsersFile(info.st_uid, UserName(info.st_uid), path, saving);
}

[[nodiscard]] std::chrono::system_clock::time_point ModificationTime(const struct stat& info) {
  const auto since_epoch =
      std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec);
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(since_epoch));
}

}  // namespace

fs::path PathFromUtf8(std::string_view text) { return fs::path(std::string(text)); }

std::string Utf8FromPath(const fs::path& path) { return path.string(); }

fs::path WorkingFolder() {
  std::error_code error;
  fs::path folder = fs::current_path(error);
  if (!error) return folder;
  // getcwd refuses a folder that has been deleted; Linux still names it, marked as gone,
  // as the link /proc/self/cwd. That is the folder the program was started or placed in.
  if (error == std::errc::no_such_file_or_directory) {
    constexpr std::string_view kGoneMark = " (deleted)";
    std::error_code link_error;
    const std::string named = fs::read_symlink("/proc/self/cwd", link_error).string();
    if (!link_error && named.starts_with('/') && named.ends_with(kGoneMark)) {
      return named.substr(0, named.size() - kGoneMark.size());
    }
  }
  if (error == std::errc::no_such_file_or_directory) error = SettingsError::kFolderMissing;
  throw fs::filesystem_error("cannot name the working folder", error);
}

std::optional<std::string> ReadFileBytes(const std::string& path) {
  // Looked at before opening, because opening a device can act on it (a tape rewinds).
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    const int error = errno;
    if (error == ENOENT && FolderIsGone(path)) {
      ThrowLoadError(SettingsError::kFolderMissing, path, "checking the folder");
    }
    if (error == ENOENT || error == ENOTDIR) return std::nullopt;
    ThrowLoadError(io::ErrnoCode(error), path, "checking");
  }
  CheckKindAndSize(info, path);
  CheckOwner(info, path, false);
  // Non-blocking, so that a FIFO put at the name since the check does not wait for a writer.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return std::nullopt;
    ThrowLoadError(io::ErrnoCode(error), path, "opening");
  }
  // Again on what was opened, which may not be what was checked.
  if (::fstat(file.get(), &info) != 0) ThrowLoadError(io::ErrnoCode(errno), path, "checking");
  CheckKindAndSize(info, path);
  CheckOwner(info, path, false);
  // The size can be out of date (the file grows) or say nothing (0 for kernel files), so the
  // read stops at the bound whatever it said, and one byte past it means too large.
  std::string bytes(kMaxSettingsBytes, '\0');
  const long long got = io::ReadFull(file.get(), bytes.data(), bytes.size());
  if (got < 0) ThrowLoadError(io::ErrnoCode(errno), path, "reading");
  bytes.resize(static_cast<std::size_t>(got));
  if (bytes.size() == kMaxSettingsBytes) {
    char beyond = 0;
    const long long more = io::ReadFull(file.get(), &beyond, 1);
    if (more < 0) ThrowLoadError(io::ErrnoCode(errno), path, "reading");
    if (more > 0) ThrowLoadError(SettingsError::kTooLarge, path, "reading");
  }
  return bytes;
}

void WriteReadOnlyFile(const std::string& path, std::string_view content) {
  const fs::path target = PathFromUtf8(path);
  const fs::path folder = target.parent_path();
  if (target.empty()) ThrowSaveError(io::ErrnoCode(ENOENT), path, "the path is empty");
  if (!target.has_filename()) {
    ThrowSaveError(io::ErrnoCode(EISDIR), path, "the path names a folder");
  }
  // Another user's entry at the name (a file, or a link of theirs) is theirs to keep: the
  // rename below would delete it. Only the entry counts, since the rename never writes
  // into what a link leads to. An entry swapped in after this check, in a folder both may
  // write to, would still be replaced, but never written into; in a sticky folder such as
  // /tmp the system refuses that rename itself.
  struct stat entry {};
  if (::lstat(target.c_str(), &entry) == 0) CheckOwner(entry, path, true);
  // Beside the target, so that the final rename stays within one file system.
  // Built by appending: GCC 12 at -O3 sees a false overlap in the chain of operator+.
  std::string temporary_name = ".";
  temporary_name += target.filename().string();
  temporary_name += '.';
  temporary_name.append(kTemporaryNameRandomChars, 'X');
  const fs::path pattern = folder / temporary_name;
  TemporaryFile temporary(pattern, path);
  Descriptor& file = temporary.file();
  if (const int error = io::WriteAll(file.get(), content); error != 0) {
    ThrowSaveError(io::ErrnoCode(error), path, "writing the temporary file");
  }
  // Through the descriptor, so that no other file can be affected, and before the sync, so
  // that the mode is on disk with the data. fchmod is not narrowed by the umask.
  if (::fchmod(file.get(), S_IRUSR | S_IRGRP | S_IROTH) != 0) {
    ThrowSaveError(io::ErrnoCode(errno), path, "making the temporary file read-only");
  }
  if (::fsync(file.get()) != 0) {
    ThrowSaveError(io::ErrnoCode(errno), path, "syncing the temporary file");
  }
  if (file.Close() != 0) ThrowSaveError(io::ErrnoCode(errno), path, "closing the temporary file");
  // rename replaces a symbolic link at the name instead of following it, and does not need
  // the old file to be writable.
  if (::rename(temporary.name().c_str(), target.c_str()) != 0) {
    ThrowSaveError(io::ErrnoCode(errno), path, "replacing the file");
  }
  temporary.Keep();
  // Without this the rename itself may be lost on a crash, leaving the old file.
  const std::string folder_name = folder.empty() ? std::string(".") : folder.string();
  Descriptor directory(::open(folder_name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() < 0 || ::fsync(directory.get()) != 0) {
    ThrowSaveError(io::ErrnoCode(errno), path, "syncing the folder");
  }
}

std::size_t RemoveStaleTemporaries(const std::string& path, std::chrono::seconds min_age) {
  const fs::path target = PathFromUtf8(path);
  if (!target.has_filename()) return 0;
  const std::string file_name = target.filename().string();
  const std::string folder =
      target.parent_path().empty() ? std::string(".") : target.parent_path().string();
  const std::unique_ptr<DIR, CloseDirectory> listing(::opendir(folder.c_str()));
  if (!listing) return 0;
  // Every check and the removal go through the folder's descriptor and the entry's own
  // name, so a link, in the folder or as the entry, is never followed.
  const int folder_fd = ::dirfd(listing.get());
  const uid_t user = ::geteuid();
  const auto now = std::chrono::system_clock::now();
  std::size_t removed = 0;
  while (const dirent* entry = ::readdir(listing.get())) {
    const char* name = entry->d_name;
    if (!IsTemporaryNameFor(name, file_name)) continue;
    struct stat info {};
    if (::fstatat(folder_fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode) || info.st_uid != user) continue;
    // A file written in the future by a clock set back counts as fresh.
    if (now - ModificationTime(info) < min_age) continue;
    if (::unlinkat(folder_fd, name, 0) == 0) ++removed;
  }
  return removed;
}

}  // namespace kwotomat::settings_file
