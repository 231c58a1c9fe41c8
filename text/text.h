// General text helpers shared by the speller, the entry pipeline, the settings file, the
// command and the window.
//
// Text is UTF-8 in std::string. A "character" is a code point; a byte that does not
// start a well-formed sequence counts as a character of its own, so malformed input is
// walked safely and never split further than it already is.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kwotomat {

// True for the characters that trimming removes: code points 0 to 32. In UTF-8 these
// are single bytes that never occur inside a multi-byte sequence, so trimming is
// byte-safe (a no-break space, U+00A0, stays).
[[nodiscard]] constexpr bool IsTrimmable(char c) { return static_cast<unsigned char>(c) <= 32; }

// The text without leading and trailing characters of code 32 or below.
[[nodiscard]] std::string_view TrimView(std::string_view text);
[[nodiscard]] std::string Trim(std::string_view text);

// A text of n blanks; empty for n of 0 or less.
[[nodiscard]] std::string Spaces(int n);

// ASCII letters in the other case; every other byte, UTF-8 sequences included, unchanged.
[[nodiscard]] constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
[[nodiscard]] constexpr char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// True when the texts are equal, or the text starts with `prefix`, with ASCII letters
// compared without regard to case.
[[nodiscard]] bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
[[nodiscard]] bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix);

// Appends the byte written "\xHH", with two lower-case hex digits: 0x1B gives "\x1b".
void AppendHexEscape(unsigned char byte, std::string& out);

// True for the characters beyond ASCII that show nothing of their own, yet move the cursor,
// end a line, join or split what is beside them or turn the text that follows around:
// - the C1 controls, U+0080 to U+009F (a terminal may read U+009B as the start of a control
//   sequence);
// - the line and paragraph separators, U+2028 and U+2029;
// - every format character (general category Cf): the soft hyphen U+00AD, the zero-width
//   space, joiners and marks U+200B to U+200F, the bidirectional controls U+061C, U+202A to
//   U+202E and U+2066 to U+2069, the word joiner and invisible operators U+2060 to U+206F,
//   the byte-order mark U+FEFF, U+0600 to U+0605, U+06DD, U+070F, U+0890, U+0891, U+08E2,
//   U+180E, U+FFF9 to U+FFFB, U+110BD, U+110CD, U+13430 to U+1343F, U+1BCA0 to U+1BCA3,
//   U+1D173 to U+1D17A and the tags of U+E0000 to U+E007F;
// - the other characters drawn as nothing: the combining grapheme joiner U+034F, the
//   variation selectors (U+180B to U+180D, U+180F, U+FE00 to U+FE0F, U+E0100 to U+E01EF) and
//   the Hangul fillers (U+115F, U+1160, U+3164, U+FFA0).
[[nodiscard]] constexpr bool IsInvisible(char32_t code) {
  if (code < 0x80) return false;
  if (code <= 0x9F) return true;
  if (code < 0x2000) {
    return code == 0x00AD || code == 0x034F || (code >= 0x0600 && code <= 0x0605) ||
           code == 0x061C || code == 0x06DD || code == 0x070F || code == 0x0890 || code == 0x0891 ||
           code == 0x08E2 || code == 0x115F || code == 0x1160 || (code >= 0x180B && code <= 0x180F);
  }
  if (code < 0x3000) {
    return (code >= 0x200B && code <= 0x200F) || (code >= 0x2028 && code <= 0x202E) ||
           (code >= 0x2060 && code <= 0x206F);
  }
  return code == 0x3164 || (code >= 0xFE00 && code <= 0xFE0F) || code == 0xFEFF || code == 0xFFA0 ||
         (code >= 0xFFF9 && code <= 0xFFFB) || code == 0x110BD || code == 0x110CD ||
         (code >= 0x13430 && code <= 0x1343F) || (code >= 0x1BCA0 && code <= 0x1BCA3) ||
         (code >= 0x1D173 && code <= 0x1D17A) || (code >= 0xE0000 && code <= 0xE007F) ||
         (code >= 0xE0100 && code <= 0xE01EF);
}

// The code point of the well-formed UTF-8 sequence at `pos` of the text, and its length (1
// to 4); a byte that begins none is a length of 1 and the code point U+FFFD.
struct DecodedChar {
  char32_t code = 0;
  std::size_t length = 0;
};
[[nodiscard]] DecodedChar DecodeAt(std::string_view text, std::size_t pos);

// The text as it may go into a message or a field that a person reads in a terminal: a
// C0 control or DEL as "\xHH", and so every byte that starts no well-formed UTF-8
// sequence; an invisible character (IsInvisible), which would hide, reorder or split what
// follows, as "\u{…}", the code point in lower-case hex ("\u{9b}", "\u{202e}",
// "\u{200b}"). Every other character, a backslash, a no-break space and Polish letters
// included, stays as it is, so the result is well-formed UTF-8 and the function leaves its
// own result unchanged.
[[nodiscard]] std::string Printable(std::string_view text);

// Appends Printable(text) to `out`, for a caller that builds a longer text.
void AppendPrintable(std::string_view text, std::string& out);

// The number of bytes of the character that starts at `pos` (1 to 4); 1 for a byte that
// does not begin a well-formed UTF-8 sequence. `pos` must be inside the text.
[[nodiscard]] std::size_t CharLength(std::string_view text, std::size_t pos);

// True when `pos` is where a character of the text starts (as CharLength walks it), or
// its end.
[[nodiscard]] bool IsCharBoundary(std::string_view text, std::size_t pos);

// The first `count` characters of the text (all of it when it has fewer).
[[nodiscard]] std::string_view FirstChars(std::string_view text, std::size_t count);

// True when the text is well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF).
[[nodiscard]] bool IsValidUtf8(std::string_view text);

// The longest prefix of at most `max_bytes` bytes that does not end in an incomplete
// UTF-8 sequence: when the limit cuts a character in two, or the text itself ends with a
// lead byte followed by fewer continuation bytes than it announces, that character's
// bytes are left out. Looks back at most 3 bytes from the limit, so it costs the same on
// any text; malformed bytes before them stay as they are.
[[nodiscard]] std::string_view CutUtf8(std::string_view text, std::size_t max_bytes);

// ISO 8859-1 text in UTF-8: each byte is the code point of the same value.
[[nodiscard]] std::string Latin1ToUtf8(std::string_view latin1);

// UTF-8 text in ISO 8859-1, one byte per character; nullopt when the text holds a
// character above U+00FF or is not well-formed UTF-8.
[[nodiscard]] std::optional<std::string> Utf8ToLatin1(std::string_view utf8);

}  // namespace kwotomat
