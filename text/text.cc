#include "text/text.h"

#include <algorithm>
#include <array>

namespace kwotomat {

namespace {

[[nodiscard]] constexpr bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length a byte announces as the start of a sequence: 1 for ASCII, continuation
// bytes and bytes that start none, else 2 to 4 by its high bits.
[[nodiscard]] constexpr std::size_t AnnouncedLength(unsigned char byte) {
  // Wider than CharLength on purpose: C0, C1 and F5 to F7 never start valid UTF-8, but CutUtf8
  // needs only the length a byte claims.
  if (byte >= 0xC0 && byte <= 0xDF) return 2;
  if (byte >= 0xE0 && byte <= 0xEF) return 3;
  if (byte >= 0xF0 && byte <= 0xF7) return 4;
  return 1;
}

// The code point of the well-formed sequence of `length` bytes (1 to 4) at the text's start.
[[nodiscard]] char32_t CodePoint(std::string_view text, std::size_t length) {
  constexpr std::array<unsigned char, 5> kLeadBits = {0, 0x7F, 0x1F, 0x0F, 0x07};
  auto code = static_cast<char32_t>(static_cast<unsigned char>(text[0]) & kLeadBits[length]);
  for (std::size_t i = 1; i < length; ++i) {
    code = (code << 6) | static_cast<char32_t>(static_cast<unsigned char>(text[i]) & 0x3Fu);
  }
  return code;
}

void AppendCodePointEscape(char32_t code, std::string& out) {
  constexpr std::string_view kHexDigits = "0123456789abcdef";
  out += "\\u{";
  int shift = 20;
  while (shift > 0 && (code >> shift) == 0) shift -= 4;
  for (; shift >= 0; shift -= 4) out += kHexDigits[(code >> shift) & 0x0F];
  out += '}';
}

}  // namespace

std::string Printable(std::string_view text) {
  std::string printable;
  printable.reserve(text.size());
  AppendPrintable(text, printable);
  return printable;
}

void AppendPrintable(std::string_view text, std::string& out) {
  // Runs of characters that stay, nearly all of any text, are copied whole.
  std::size_t plain = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte >= 0x20 && byte < 0x7F) {
      ++pos;
      continue;
    }
    const std::size_t length = CharLength(text, pos);
    const bool escaped_byte = length == 1;
    const char32_t code = escaped_byte ? 0 : CodePoint(text.substr(pos), length);
    if (!escaped_byte && !IsInvisible(code)) {
      pos += length;
      continue;
    }
    out += text.substr(plain, pos - plain);
    if (escaped_byte) {
      AppendHexEscape(byte, out);
    } else {
      AppendCodePointEscape(code, out);
    }
    pos += length;
    plain = pos;
  }
  out += text.substr(plain);
}

DecodedChar DecodeAt(std::string_view text, std::size_t pos) {
  const std::size_t length = CharLength(text, pos);
  if (length == 1 && static_cast<unsigned char>(text[pos]) >= 0x80) return {0xFFFD, 1};
  return {CodePoint(text.substr(pos), length), length};
}

// The result points into the caller's buffer and must not outlive it. Text made only of trimmable
// characters gives an empty view.
std::string_view TrimView(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsTrimmable(text[begin])) ++begin;
  while (end > begin && IsTrimmable(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

std::string Spaces(int n) {
  // A negative n would turn into a huge size in the cast.
  return n > 0 ? std::string(static_cast<std::size_t>(n), ' ') : std::string();
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && StartsWithIgnoringAsciiCase(a, b);
}

bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
  // The length test must come first, because std::equal reads prefix.size() characters of text
  // unchecked.
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

void AppendHexEscape(unsigned char byte, std::string& out) {
  constexpr std::string_view kHexDigits = "0123456789abcdef";
  out += "\\x";
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0x0F];
}

// Needs pos < text.size(). Returns 1 for ASCII and also for a byte that starts no complete, valid
// sequence; callers tell the two apart by the byte itself.
std::size_t CharLength(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  std::size_t length = 0;
  // The second byte's range excludes overlong forms, surrogates and values past U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead < 0x80) {
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 1;
  }
  // Must precede the reads below, which would otherwise run past the end of a truncated sequence.
  if (pos + length > text.size()) return 1;
  if (byte(pos + 1) < low || byte(pos + 1) > high) return 1;
  for (std::size_t i = 2; i < length; ++i) {
    if (!IsContinuation(byte(pos + i))) return 1;
  }
  return length;
}

// Needs pos <= text.size(). For "ł" (C5 82) and pos 1 the walk jumps from 0 to 2, so the answer is
// false.
bool IsCharBoundary(std::string_view text, std::size_t pos) {
  std::size_t at = 0;
  while (at < pos) at += CharLength(text, at);
  return at == pos;
}

std::string_view FirstChars(std::string_view text, std::size_t count) {
  std::size_t pos = 0;
  for (std::size_t taken = 0; taken < count && pos < text.size(); ++taken) {
    pos += CharLength(text, pos);
  }
  return text.substr(0, pos);
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t length = CharLength(text, pos);
    if (length == 1 && static_cast<unsigned char>(text[pos]) >= 0x80) return false;
    pos += length;
  }
  return true;
}

std::string_view CutUtf8(std::string_view text, std::size_t max_bytes) {
  const std::string_view prefix = text.substr(0, max_bytes);
  // A sequence is at most 4 bytes, so its lead byte, if the prefix ends inside one, is
  // among the last 3.
  for (std::size_t back = 1; back <= 3 && back <= prefix.size(); ++back) {
    const auto byte = static_cast<unsigned char>(prefix[prefix.size() - back]);
    if (IsContinuation(byte)) continue;
    // "zł" is 7A C5 82. Cut to 2 bytes it ends in C5, which claims 2 bytes but has 1, so "z" is
    // left; cut to 3 it is complete and stays.
    return AnnouncedLength(byte) > back ? prefix.substr(0, prefix.size() - back) : prefix;
  }
  return prefix;
}

std::string Latin1ToUtf8(std::string_view latin1) {
  std::string utf8;
  utf8.reserve(latin1.size());
  for (const char c : latin1) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else {
      // E9 becomes C3 A9: the top two bits go into the lead byte, the low six into the next.
      utf8 += static_cast<char>(0xC0 | (byte >> 6));
      utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return utf8;
}

std::optional<std::string> Utf8ToLatin1(std::string_view utf8) {
  std::string latin1;
  latin1.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[pos]);
    const std::size_t length = CharLength(utf8, pos);
    if (length == 1 && lead < 0x80) {
      latin1 += utf8[pos];
    } else if (length == 2 && lead <= 0xC3) {
      // C2 and C3 lead U+0080 to U+00FF; anything longer or led higher is past U+00FF.
      const auto next = static_cast<unsigned char>(utf8[pos + 1]);
      // The reverse: C3 A9 gives 3 << 6 | 29 in hex, which is E9.
      latin1 += static_cast<char>(((lead & 0x03) << 6) | (next & 0x3F));
    } else {
      // Malformed bytes end here too, as length 1 with a lead of 80 or more.
      return std::nullopt;
    }
    pos += length;
  }
  return latin1;
}

}  // namespace kwotomat
