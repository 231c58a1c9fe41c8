/*
 * Escapes text so that it fits in one tab-separated field on one line, and reads such fields back.
 * EscapeField wraps AppendEscapedField for callers that want a new string; UnescapeField refuses
 * raw control bytes and malformed escapes.
 */
#include "cli/tsv.h"

#include <cstddef>

#include "text/text.h"

namespace kwotomat::cli {

namespace {

[[nodiscard]] bool IsControl(char c) {
  // Where char is signed, the bytes of a UTF-8 letter are negative and would pass as below 32
  // without this cast.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 32 || byte == 127;
}

// The value of a hex digit, or -1.
[[nodiscard]] int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string EscapeField(std::string_view text) {
  std::string field;
  field.reserve(text.size());
  AppendEscapedField(text, field);
  return field;
}

void AppendEscapedField(std::string_view text, std::string& out) {
  // Runs of plain bytes, nearly every byte in practice, are copied whole.
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\\' && !IsControl(c)) continue;
    // For "ab\tc" this copies "ab" at i = 2 and moves plain to 3; the append after the loop adds
    // "c".
    out += text.substr(plain, i - plain);
    plain = i + 1;
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      AppendHexEscape(static_cast<unsigned char>(c), out);
    }
  }
  out += text.substr(plain);
}

std::optional<std::string> UnescapeField(std::string_view field) {
  std::string text;
  text.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char c = field[i];
    if (IsControl(c)) return std::nullopt;
    if (c != '\\') {
      text += c;
      continue;
    }
    if (++i == field.size()) return std::nullopt;
    switch (field[i]) {
      case '\\':
        text += '\\';
        break;
      case 't':
        text += '\t';
        break;
      case 'r':
        text += '\r';
        break;
      case 'x': {
        // i stands on the 'x', so it and two digits need three bytes; "\x4" leaves two and is
        // refused.
        if (field.size() - i < 3) return std::nullopt;
        const int high = HexValue(field[i + 1]);
        const int low = HexValue(field[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        text += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return text;
}

}  // namespace kwotomat::cli
