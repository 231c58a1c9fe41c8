// slownie: spells money amounts in Polish words, from its arguments or line by line from
// standard input.
#include <clocale>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "cli/slownie.h"

#ifdef _WIN32
#include "cli/system_windows.h"

// wmain, because main would get the arguments converted to the ANSI code page, which
// loses every Polish letter it has no place for ("zł" arrives as "zl").
int wmain(int argc, wchar_t** argv) {
  kwotomat::cli::UseBinaryStandardStreams();
  const std::vector<std::string> args = kwotomat::cli::Utf8Arguments(argc, argv);
  const std::vector<std::string_view> views(args.begin(), args.end());
  return kwotomat::cli::RunSlownie(views, kwotomat::cli::SeparatorFromUserSettings(),
                                   kwotomat::cli::Streams{});
}

#else

int main(int argc, char** argv) {
  // The user's locale: its decimal point is the default separator. Reasons for read and
  // write errors are Polish whatever it is (io/errno_text.h).
  std::setlocale(LC_ALL, "");
  const char separator = kwotomat::cli::SeparatorFromLocale(std::localeconv()->decimal_point);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return kwotomat::cli::RunSlownie(args, separator, kwotomat::cli::Streams{});
}

#endif
