#include "text/blank.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kwotomat {

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty()) {
    const std::size_t blank = BlankLengthAt(text, 0);
    if (blank == 0) break;
    text.remove_prefix(blank);
  }
  for (;;) {
    if (!text.empty() && IsTrimmable(text.back())) {
      text.remove_suffix(1);
    } else if (text.ends_with(kNoBreakSpace)) {
      text.remove_suffix(kNoBreakSpace.size());
    } else if (text.ends_with(kNarrowNoBreakSpace)) {
      text.remove_suffix(kNarrowNoBreakSpace.size());
    } else {
      return text;
    }
  }
}

std::size_t WordBlankLength(std::string_view text, std::size_t pos) {
  const auto byte = static_cast<unsigned char>(text[pos]);
  if (byte == ' ' || byte == '\t' || byte == '\n') return 1;
  if (byte == '\r') return pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 0;
  if (byte < 0x80) return 0;
  std::array<unsigned char, 8> bytes{};
  std::memcpy(bytes.data(), text.data() + pos, std::min(bytes.size(), text.size() - pos));
  std::uint64_t at = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) at |= std::uint64_t{bytes[i]} << (8 * i);
  return WideSpaceLength(at);
}

std::size_t HiddenLength(std::string_view text, std::size_t pos) {
  const auto byte = static_cast<unsigned char>(text[pos]);
  if (byte < 0x20 || byte == 0x7F) return 1;
  if (byte < 0x80) return 0;
  const DecodedChar decoded = DecodeAt(text, pos);
  return IsInvisible(decoded.code) ? decoded.length : 0;
}

}  // namespace kwotomat
