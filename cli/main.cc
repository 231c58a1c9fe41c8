// slownie: spells money amounts in Polish words, from its arguments or line by line from
// standard input.
#include <clocale>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "cli/options.h"
#include "cli/slownie.h"

int main(int argc, char** argv) {
#ifdef _WIN32
  // Text mode would turn CR LF into LF and end the input at a Ctrl-Z, hiding bytes that
  // belong to the entries.
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
#endif
  // The user's locale: its decimal point is the default separator, and the C library's
  // reasons for read and write errors come in the user's language.
  std::setlocale(LC_ALL, "");
  const char separator = kwotomat::cli::SeparatorFromLocale(std::localeconv()->decimal_point);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return kwotomat::cli::RunSlownie(args, separator, kwotomat::cli::Streams{});
}
