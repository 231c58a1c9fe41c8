// The reasons behind system error numbers (errno), in Polish whatever the locale, since
// every message around them is Polish: under LANG=C the C library would give them in
// English, and on Windows in the language of its runtime.
#pragma once

#include <string>
#include <system_error>

namespace kwotomat::io {

// The reason for `error`, an errno value, starting with a capital letter and without a
// full stop, as the C library writes them. Values no read, write, open, rename or close
// of ours gives get the system's own text.
[[nodiscard]] std::string ErrnoReason(int error);

// The category of errno values whose message() is ErrnoReason. Its codes compare equal to
// the std::errc conditions, as those of std::generic_category() do.
[[nodiscard]] const std::error_category& ErrnoCategory();

[[nodiscard]] std::error_code ErrnoCode(int error);

}  // namespace kwotomat::io
