// UTF-8 and UTF-16, the text of Windows' own interfaces, each turned into the other. Both
// directions are total: what is not well formed becomes U+FFFD, so that any bytes and any
// code units give a text, and well-formed text comes back exactly.
#pragma once

#include <cwchar>
#include <string>
#include <string_view>

namespace kwotomat {

// UTF-16 to UTF-8. A lone surrogate, which no text holds, becomes U+FFFD.
[[nodiscard]] std::string Utf8FromUtf16(std::u16string_view text);

// UTF-8 to UTF-16. Each malformed piece becomes one U+FFFD: a byte that starts no sequence
// or continues none, or the longest start of a sequence that the next byte does not go on
// with (so a character cut short is one U+FFFD, and the byte after it is read afresh).
[[nodiscard]] std::u16string Utf16FromUtf8(std::string_view bytes);

#if WCHAR_MAX == 0xFFFF
// The same, with the UTF-16 in wchar_t, as Windows declares it.
[[nodiscard]] std::string Utf8FromWide(std::wstring_view text);
[[nodiscard]] std::wstring WideFromUtf8(std::string_view bytes);
#endif

}  // namespace kwotomat
