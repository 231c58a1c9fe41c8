#include "text/utf16.h"

#include <cstddef>

namespace kwotomat {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

[[nodiscard]] constexpr bool IsHighSurrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
[[nodiscard]] constexpr bool IsLowSurrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

void AppendUtf8(char32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

template <typename Unit>
void AppendUtf16(char32_t code, std::basic_string<Unit>& out) {
  if (code < 0x10000) {
    out += static_cast<Unit>(code);
  } else {
    code -= 0x10000;
    out += static_cast<Unit>(0xD800 + (code >> 10));
    out += static_cast<Unit>(0xDC00 + (code & 0x3FF));
  }
}

template <typename Unit>
std::string FromUtf16(std::basic_string_view<Unit> text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto unit = static_cast<char32_t>(text[i]);
    if (IsHighSurrogate(unit) && i + 1 < text.size()) {
      const auto next = static_cast<char32_t>(text[i + 1]);
      if (IsLowSurrogate(next)) {
        AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00), bytes);
        ++i;
        continue;
      }
    }
    AppendUtf8(IsHighSurrogate(unit) || IsLowSurrogate(unit) ? kReplacement : unit, bytes);
  }
  return bytes;
}

// Whether `byte` goes on with the sequence that `lead` starts, as its byte number `index`
// (from 1). The second byte's range after some leads rules out the overlong forms, the
// surrogates and what lies past U+10FFFF; every other one is 80 to BF.
[[nodiscard]] constexpr bool GoesOn(unsigned char lead, std::size_t index, unsigned char byte) {
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (index == 1) {
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  return byte >= low && byte <= high;
}

// The bytes of the sequence that `lead` starts, or 0 where it starts none.
[[nodiscard]] constexpr std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

template <typename Unit>
std::basic_string<Unit> ToUtf16(std::string_view bytes) {
  std::basic_string<Unit> text;
  text.reserve(bytes.size());
  for (std::size_t pos = 0; pos < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[pos]);
    const std::size_t length = SequenceLength(lead);
    if (length <= 1) {
      AppendUtf16<Unit>(length == 1 ? lead : kReplacement, text);
      ++pos;
      continue;
    }
    constexpr unsigned char kLeadBits[] = {0, 0, 0x1F, 0x0F, 0x07};
    auto code = static_cast<char32_t>(lead & kLeadBits[length]);
    std::size_t taken = 1;
    for (; taken < length && pos + taken < bytes.size(); ++taken) {
      const auto byte = static_cast<unsigned char>(bytes[pos + taken]);
      if (!GoesOn(lead, taken, byte)) break;
      code = (code << 6) | (byte & 0x3Fu);
    }
    // Cut short: the bytes taken so far are one malformed piece.
    AppendUtf16<Unit>(taken == length ? code : kReplacement, text);
    pos += taken;
  }
  return text;
}

}  // namespace

std::string Utf8FromUtf16(std::u16string_view text) { return FromUtf16(text); }

std::u16string Utf16FromUtf8(std::string_view bytes) { return ToUtf16<char16_t>(bytes); }

#if WCHAR_MAX == 0xFFFF
std::string Utf8FromWide(std::wstring_view text) { return FromUtf16(text); }

std::wstring WideFromUtf8(std::string_view bytes) { return ToUtf16<wchar_t>(bytes); }
#endif

}  // namespace kwotomat
