#include "cli/tsv.h"

#include <cstddef>

#include "text/text.h"

namespace kwotomat::cli {

namespace {

// The bytes that a field writes as an escape of its own; Printable takes care of the rest.
constexpr std::string_view kFieldSpecials = "\\\t\r";

constexpr char32_t kMaxCodePoint = 0x10FFFF;

// The value of a hex digit, or -1.
[[nodiscard]] int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

[[nodiscard]] constexpr bool IsSurrogate(char32_t code) { return code >= 0xD800 && code <= 0xDFFF; }

// Appends the code point, which is no surrogate and at most U+10FFFF, in UTF-8.
void AppendUtf8(char32_t code, std::string& out) {
  const auto byte = [&out](char32_t bits) { out += static_cast<char>(bits); };
  if (code < 0x80) {
    byte(code);
  } else if (code < 0x800) {
    byte(0xC0 | (code >> 6));
    byte(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    byte(0xE0 | (code >> 12));
    byte(0x80 | ((code >> 6) & 0x3F));
    byte(0x80 | (code & 0x3F));
  } else {
    byte(0xF0 | (code >> 18));
    byte(0x80 | ((code >> 12) & 0x3F));
    byte(0x80 | ((code >> 6) & 0x3F));
    byte(0x80 | (code & 0x3F));
  }
}

// Reads the "{…}" of a "\u" escape at the start of `rest`: the code point and the bytes it
// takes, or a length of 0 when it is none.
struct CodePointEscape {
  char32_t code = 0;
  std::size_t length = 0;
};

[[nodiscard]] CodePointEscape ReadCodePointEscape(std::string_view rest) {
  constexpr std::size_t kMaxDigits = 6;
  if (!rest.starts_with('{')) return {};
  char32_t code = 0;
  std::size_t digits = 0;
  for (std::size_t i = 1; i < rest.size(); ++i) {
    if (rest[i] == '}') {
      if (digits == 0 || code > kMaxCodePoint || IsSurrogate(code)) return {};
      return {code, i + 1};
    }
    const int value = HexValue(rest[i]);
    if (value < 0 || ++digits > kMaxDigits) return {};
    code = code * 16 + static_cast<char32_t>(value);
  }
  return {};
}

}  // namespace

std::string EscapeField(std::string_view text) {
  std::string field;
  field.reserve(text.size());
  AppendEscapedField(text, field);
  return field;
}

void AppendEscapedField(std::string_view text, std::string& out) {
  // The specials are ASCII, so cutting the text at them never splits a character.
  for (;;) {
    const std::size_t special = text.find_first_of(kFieldSpecials);
    AppendPrintable(text.substr(0, special), out);
    if (special == std::string_view::npos) return;
    const char c = text[special];
    out += c == '\\' ? "\\\\" : c == '\t' ? "\\t" : "\\r";
    text.remove_prefix(special + 1);
  }
}

std::optional<std::string> UnescapeField(std::string_view field) {
  // A field holds nothing that Printable would change: its escapes are plain ASCII.
  if (Printable(field) != field) return std::nullopt;
  std::string text;
  text.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char c = field[i];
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
        if (field.size() - i < 3) return std::nullopt;
        const int high = HexValue(field[i + 1]);
        const int low = HexValue(field[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        text += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      case 'u': {
        const CodePointEscape escape = ReadCodePointEscape(field.substr(i + 1));
        if (escape.length == 0) return std::nullopt;
        AppendUtf8(escape.code, text);
        i += escape.length;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return text;
}

}  // namespace kwotomat::cli
