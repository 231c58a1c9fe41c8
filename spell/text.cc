/*
 * Trims text, walks UTF-8 one code point at a time and converts between short digit texts and
 * numbers. CharLength alone judges byte sequences, and FirstChars, IsValidUtf8 and PadTwoDigits
 * step or decide by its result. No function keeps state. TrimView and FirstChars return views into
 * the caller's text, so that text must outlive them.
 */
#include "spell/text.h"

#include <algorithm>

namespace kwotomat {

std::string_view TrimView(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsTrimmable(text[begin])) ++begin;
  while (end > begin && IsTrimmable(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

namespace {

[[nodiscard]] bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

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
  // Checked before any later byte is read, so a sequence cut off by the end of the text, such as a
  // final 0xC5, counts as one byte.
  if (pos + length > text.size()) return 1;
  if (byte(pos + 1) < low || byte(pos + 1) > high) return 1;
  for (std::size_t i = 2; i < length; ++i) {
    if (!IsContinuation(byte(pos + i))) return 1;
  }
  return length;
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
    // CharLength returns 1 both for ASCII and for a malformed byte; the high bit tells them apart.
    if (length == 1 && static_cast<unsigned char>(text[pos]) >= 0x80) return false;
    pos += length;
  }
  return true;
}

int DigitValue(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
    negative = text[pos] == '-';
    ++pos;
  }
  if (pos == text.size()) return 0;
  // At most nine significant digits pass: 99,999,999 may still take one more and reach
  // 999,999,999, which fits a 32-bit int, while a tenth makes the result 0.
  int value = 0;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c < '0' || c > '9') return 0;
    // Callers pass at most three digits; the cap only keeps longer texts defined.
    if (value > 99'999'999) return 0;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

std::string DigitText(unsigned value, std::size_t digits) {
  std::string text(digits, '0');
  // Fills from the last place backwards, so digits beyond the width are lost from the front: 123
  // in two places gives 23.
  for (auto digit = text.rbegin(); digit != text.rend() && value > 0; ++digit, value /= 10) {
    *digit = static_cast<char>('0' + value % 10);
  }
  return text;
}

std::string PadTwoDigits(std::string_view text) {
  // Compares code points, not bytes, so a lone two-byte letter is padded too; an empty text stays
  // empty.
  const bool one_character = !text.empty() && CharLength(text, 0) == text.size();
  std::string padded(one_character ? 1 : 0, '0');
  padded += text;
  return padded;
}

void AppendGrowing(std::string_view text, std::string& out) {
  if (out.capacity() - out.size() < text.size()) {
    out.reserve(std::max(out.size() + text.size(), 2 * out.capacity()));
  }
  out.append(text);
}

std::string Spaces(int n) {
  // The test comes before the cast, which would turn a negative n into a huge length.
  return n > 0 ? std::string(static_cast<std::size_t>(n), ' ') : std::string();
}

}  // namespace kwotomat
