// The settings file on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "io/fd.h"
#include "settings/file.h"

namespace kwotomat::settings_file {

namespace fs = std::filesystem;

namespace {

using io::Descriptor;

// A temporary file created exclusively, removed again unless Keep() is called.
class TemporaryFile {
 public:
  TemporaryFile(const fs::path& pattern, std::string_view shown_path)
      : name_(pattern.string()),
        // mkstemp fills in the X's of the pattern in place.
        file_(::mkstemp(name_.data())) {
    if (file_.get() < 0) {
      ThrowSaveError(ErrnoCode(errno), shown_path, "creating a temporary file");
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

}  // namespace

fs::path PathFromUtf8(std::string_view text) { return fs::path(std::string(text)); }

std::string Utf8FromPath(const fs::path& path) { return path.string(); }

std::optional<std::string> ReadFileBytes(const std::string& path) {
  // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return std::nullopt;
    ThrowLoadError(ErrnoCode(error), path, "opening");
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) ThrowLoadError(ErrnoCode(errno), path, "checking");
  if (S_ISDIR(info.st_mode)) ThrowLoadError(ErrnoCode(EISDIR), path, "opening");
  if (!S_ISREG(info.st_mode)) ThrowLoadError(ErrnoCode(EINVAL), path, "not a regular file");
  // O_NONBLOCK has no effect on a regular file, so the reads need no other mode.
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const long long got = io::ReadSome(file.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowLoadError(ErrnoCode(errno), path, "reading");
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

void WriteReadOnlyFile(const std::string& path, std::string_view content) {
  const fs::path target = PathFromUtf8(path);
  const fs::path folder = target.parent_path();
  if (target.empty()) ThrowSaveError(ErrnoCode(ENOENT), path, "the path is empty");
  if (!target.has_filename()) ThrowSaveError(ErrnoCode(EISDIR), path, "the path names a folder");
  // Beside the target, so that the final rename stays within one file system.
  fs::path pattern = folder / ("." + target.filename().string() + ".XXXXXX");
  TemporaryFile temporary(pattern, path);
  Descriptor& file = temporary.file();
  if (const int error = io::WriteAll(file.get(), content); error != 0) {
    ThrowSaveError(ErrnoCode(error), path, "writing the temporary file");
  }
  // Through the descriptor, so that no other file can be affected, and before the sync, so
  // that the mode is on disk with the data. fchmod is not narrowed by the umask.
  if (::fchmod(file.get(), S_IRUSR | S_IRGRP | S_IROTH) != 0) {
    ThrowSaveError(ErrnoCode(errno), path, "making the temporary file read-only");
  }
  if (::fsync(file.get()) != 0) {
    ThrowSaveError(ErrnoCode(errno), path, "syncing the temporary file");
  }
  if (file.Close() != 0) ThrowSaveError(ErrnoCode(errno), path, "closing the temporary file");
  // rename replaces a symbolic link at the name instead of following it, and does not need
  // the old file to be writable.
  if (::rename(temporary.name().c_str(), target.c_str()) != 0) {
    ThrowSaveError(ErrnoCode(errno), path, "replacing the file");
  }
  temporary.Keep();
  // Without this the rename itself may be lost on a crash, leaving the old file.
  const std::string folder_name = folder.empty() ? std::string(".") : folder.string();
  Descriptor directory(::open(folder_name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() < 0 || ::fsync(directory.get()) != 0) {
    ThrowSaveError(ErrnoCode(errno), path, "syncing the folder");
  }
}

}  // namespace kwotomat::settings_file
