// Running part of a test as another user, on POSIX systems. The owner rules of the settings
// file need a file that belongs to someone else, read by a user who is neither root nor
// that someone; only root can make that, so a test run as root (as CI runs) plays both.
#pragma once

#ifndef _WIN32
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <iostream>

namespace kwotomat::test {

// `from`, or the first user id after it, that no user of this system has.
[[nodiscard]] inline uid_t UnnamedUserId(uid_t from) {
  while (::getpwuid(from) != nullptr) ++from;
  return from;
}

enum class AsUser { kPassed, kFailed, kCannotBecome };

// Runs `body` in a child process that has become the user `uid` in the group `gid`, with
// no supplementary groups, and tells how it went; the child's failures print as usual.
// Only root can become another user: elsewhere the child reports kCannotBecome.
inline AsUser RunAsUser(uid_t uid, gid_t gid, const std::function<void()>& body) {
  constexpr int kCannotBecome = 125;
  // Whatever is buffered would otherwise be printed by both processes.
  std::fflush(stdout);
  std::cout.flush();
  const pid_t child = ::fork();
  if (child < 0) {
    ADD_FAILURE() << "cannot fork: " << std::strerror(errno);
    return AsUser::kFailed;
  }
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 ||
        ::setresuid(uid, uid, uid) != 0) {
      std::fprintf(stderr, "cannot become user %u: %s\n", static_cast<unsigned>(uid),
                   std::strerror(errno));
      ::_exit(kCannotBecome);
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
  if (::waitpid(child, &status, 0) != child) {
    ADD_FAILURE() << "cannot wait for the child: " << std::strerror(errno);
    return AsUser::kFailed;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotBecome) return AsUser::kCannotBecome;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? AsUser::kPassed : AsUser::kFailed;
}

}  // namespace kwotomat::test
#endif
