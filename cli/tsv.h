// Escaping of the fields of slownie's tab-separated output, so that no field ever holds
// a tab, a line break, any other control character or a character that turns the text
// around.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kwotomat::cli {

// The text with a backslash written "\\", a tab "\t", a CR "\r", and the rest as
// Printable writes it (text/text.h): every other byte below 32, 127 and every byte of
// malformed UTF-8 as "\xHH" (two lower-case hex digits), C1 controls, U+2028, U+2029 and
// the bidirectional controls as "\u{…}". All other characters stay as they are, so a
// field is well-formed UTF-8.
[[nodiscard]] std::string EscapeField(std::string_view text);

// Appends EscapeField(text) to `out`, so that a caller with a buffer copies no field twice.
void AppendEscapedField(std::string_view text, std::string& out);

// The inverse of EscapeField. It also takes upper-case hex digits, "\xHH" for any byte
// and "\u{…}" for any code point. nullopt when the field holds a raw character that
// EscapeField escapes, a backslash at its end, an escape other than "\\", "\t", "\r",
// "\x" and "\u", "\x" without two hex digits, or "\u" without one to six hex digits in
// braces that name a code point (not a surrogate, at most U+10FFFF).
[[nodiscard]] std::optional<std::string> UnescapeField(std::string_view field);

}  // namespace kwotomat::cli
