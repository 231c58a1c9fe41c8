// Where one running program keeps its lock file and its socket: a folder of the user's alone,
// never a link, another user's or one open to others, and the address its socket is reached
// at. The rules as values, the look at a folder, and the choice among the candidates.
#pragma once

#include <sys/types.h>

#include <QString>

namespace kwotomat {

// What lstat says of a folder meant for the lock and the socket.
struct FolderFacts {
  bool exists = false;
  bool is_symlink = false;
  bool is_folder = false;
  uid_t owner = 0;
  mode_t mode = 0;  // the permission bits
};

enum class FolderFit {
  kFit,  // ours, a real folder, open to us alone
  kMissing,
  kSymlink,  // whoever can change the link can move our lock
  kNotFolder,
  kNotOurs,    // its owner can remove our lock and socket, or take their place
  kWrongMode,  // not 0700: others could do the same, or we cannot write there
};

// Whether a folder with `facts` may hold the lock of the user `euid`.
[[nodiscard]] FolderFit JudgeFolder(const FolderFacts& facts, uid_t euid);

// Why a folder is not fit, in Polish ("należy do innego użytkownika").
[[nodiscard]] QString FolderFitText(FolderFit fit, const FolderFacts& facts);

// lstat of `path`: a symbolic link is described, not followed.
[[nodiscard]] FolderFacts LookAtFolder(const QString& path);

// Where the lock and the socket go, or why there is no such place (then `path` is empty
// and the program runs unguarded).
struct InstanceFolderChoice {
  QString path;
  QString why_none;
};

// The user's runtime folder where it is fit; else a private folder of our own, made when
// missing, in the temporary folder, then in the user's cache folder. A folder where the
// socket of the instance `name` has a path short enough for a socket address comes first;
// failing all, the first fit one whose socket is reached through its descriptor.
[[nodiscard]] InstanceFolderChoice ChooseInstanceFolder(const QString& name);

// The lock and the socket of the program named `name` in `folder`.
[[nodiscard]] QString LockPath(const QString& folder, const QString& name);
[[nodiscard]] QString SocketPath(const QString& folder, const QString& name);

// The socket is made under its own name with this after it, and then renamed into place.
inline constexpr char kNewSocketSuffix[] = ".new";

// Whether `path` fits in a socket address.
[[nodiscard]] bool FitsSocketAddress(const QString& path);

// The address at which the socket file `path` is made and reached: the path itself where it
// fits, else the same file through `folder`, an open descriptor of the folder that holds it
// (/proc/self/fd/N/name), which every process names alike by its own descriptor; empty
// where neither fits or `folder` is -1.
[[nodiscard]] QString SocketAddress(const QString& path, int folder);

}  // namespace kwotomat
