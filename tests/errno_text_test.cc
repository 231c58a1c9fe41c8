// The reasons for system errors: Polish whatever the locale, and codes that still compare
// as the system's do.
#include "io/errno_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "text/text.h"

namespace kwotomat::io {
namespace {

// What reading standard input, writing standard output and opening, reading, replacing
// and closing the settings file can fail with.
const std::vector<int> kReachable = {
    ENOENT,       EACCES,  EISDIR, ENOSPC, EPIPE, EIO,    EROFS,  EMFILE,
    ENAMETOOLONG, ENOTDIR, EBADF,  EINVAL, EFBIG, EAGAIN, EINTR,  ENXIO,
    EPERM,        ENOMEM,  ENFILE, EEXIST, EBUSY, EXDEV,  ENODEV, ENOTEMPTY,
#ifdef ELOOP
    ELOOP,
#endif
#ifdef EDQUOT
    EDQUOT,
#endif
#ifdef EWOULDBLOCK
    EWOULDBLOCK,
#endif
};

// The test runs in the C locale, where the C library gives its reasons in English.
TEST(ErrnoReason, ReachableReasonsAreOurOwnWrittenAsTheSystemWritesThem) {
  for (const int error : kReachable) {
    const std::string reason = ErrnoReason(error);
    EXPECT_NE(reason, std::generic_category().message(error)) << error;
    EXPECT_TRUE(IsValidUtf8(reason)) << error;
    ASSERT_FALSE(reason.empty()) << error;
    EXPECT_FALSE(reason.ends_with('.')) << reason;
    // No lower-case ASCII letter starts one; Polish capitals are not ASCII.
    EXPECT_FALSE(reason.front() >= 'a' && reason.front() <= 'z') << reason;
  }
}

TEST(ErrnoReason, OtherValuesGetTheSystemsText) {
  for (const int error : {0, 12345}) {
    EXPECT_EQ(ErrnoReason(error), std::generic_category().message(error)) << error;
  }
}

// Callers compare codes with std::errc, as they did with the system's own codes.
TEST(ErrnoCode, ComparesEqualToTheStandardConditions) {
  EXPECT_EQ(ErrnoCode(EACCES), std::errc::permission_denied);
  EXPECT_EQ(ErrnoCode(ENOENT), std::errc::no_such_file_or_directory);
  EXPECT_NE(ErrnoCode(ENOENT), std::errc::permission_denied);
  EXPECT_EQ(ErrnoCode(ENOSPC).default_error_condition(),
            std::error_code(ENOSPC, std::generic_category()).default_error_condition());
  EXPECT_EQ(ErrnoCode(EPIPE).message(), ErrnoReason(EPIPE));
  EXPECT_EQ(std::system_error(ErrnoCode(EISDIR), "błąd odczytu").what(),
            "błąd odczytu: " + ErrnoReason(EISDIR));
}

}  // namespace
}  // namespace kwotomat::io
