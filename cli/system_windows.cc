// slownie's arguments, decimal separator and standard streams on Windows.
#include "cli/system_windows.h"

#include <fcntl.h>
#include <io.h>

#include "io/locale_windows.h"
#include "text/utf16.h"

namespace kwotomat::cli {

std::vector<std::string> Utf8Arguments(int argc, const wchar_t* const* argv) {
  std::vector<std::string> args;
  // Index 0 is the program name; with nothing after it the result is empty, and slownie reads
  // standard input.
  for (int i = 1; i < argc; ++i) args.push_back(Utf8FromWide(argv[i]));
  return args;
}

char SeparatorFromUserSettings() { return io::UserDecimalSeparator(); }

void UseBinaryStandardStreams() {
  // These are the descriptors Streams defaults to, switched before the first read or write.
  for (const int fd : {0, 1, 2}) ::_setmode(fd, _O_BINARY);
}

}  // namespace kwotomat::cli
