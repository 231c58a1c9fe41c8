// Escaping of the fields of slownie's tab-separated output, so that no field ever holds
// a tab, a line break or any other control byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kwotomat::cli {

// The text with a backslash written "\\", a tab "\t", a CR "\r", and every other byte
// below 32 or equal to 127 as "\xHH" (two lower-case hex digits). All other bytes,
// UTF-8 sequences and malformed bytes alike, stay as they are.
[[nodiscard]] std::string EscapeField(std::string_view text);

// Appends EscapeField(text) to `out`, so that a caller with a buffer copies no field twice.
void AppendEscapedField(std::string_view text, std::string& out);

// The inverse of EscapeField. It also takes upper-case hex digits and "\xHH" for any
// byte. nullopt when the field holds a raw byte that EscapeField escapes, a backslash at
// its end, an escape other than "\\", "\t", "\r" and "\x", or "\x" without two hex digits.
[[nodiscard]] std::optional<std::string> UnescapeField(std::string_view field);

}  // namespace kwotomat::cli
