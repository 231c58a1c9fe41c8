// slownie's arguments, decimal separator and standard streams on Windows.
#include "cli/system_windows.h"

#include <fcntl.h>
#include <io.h>

#include "cli/arguments.h"
#include "io/console_windows.h"
#include "io/windows.h"

namespace kwotomat::cli {

std::vector<std::string> Utf8Arguments(int argc, const wchar_t* const* argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(io::Utf8FromWide(argv[i]));
  return args;
}

char SeparatorFromUserSettings() {
  // The longest separator the system allows, and the terminating NUL.
  constexpr int kMaxSeparatorChars = 4;
  wchar_t separator[kMaxSeparatorChars] = {};
  if (::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, kMaxSeparatorChars) <=
      0) {
    return SeparatorFromLocale(".");
  }
  return SeparatorFromLocale(io::Utf8FromWide(separator));
}

void UseBinaryStandardStreams() {
  for (const int fd : {0, 1, 2}) ::_setmode(fd, _O_BINARY);
}

}  // namespace kwotomat::cli
