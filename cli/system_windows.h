// What slownie takes from Windows in place of what main gets elsewhere: the arguments in
// UTF-8 and the decimal separator of the user's regional settings. Windows only.
#pragma once

#include <string>
#include <vector>

namespace kwotomat::cli {

// The arguments after the program name, converted from the UTF-16 that Windows keeps them
// in to UTF-8. A lone surrogate, which no text holds, becomes U+FFFD.
[[nodiscard]] std::vector<std::string> Utf8Arguments(int argc, const wchar_t* const* argv);

// ',' when the decimal separator of the user's regional settings is exactly ",", else '.',
// as SeparatorFromLocale decides from the C library's locale elsewhere.
[[nodiscard]] char SeparatorFromUserSettings();

// Switches standard input, output and error to binary mode, so that through a pipe or a
// file the bytes are exactly those that go through elsewhere: no CR added before an LF or
// dropped before one, no end of the input at a Ctrl-Z byte.
void UseBinaryStandardStreams();

}  // namespace kwotomat::cli
