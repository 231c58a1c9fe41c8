#include "parse/scanner.h"

namespace kwotomat::parse {

Scanned ScanWord(const PhraseBytes& text, std::size_t pos) {
  // No word of the tables is a comma or a minus: they need no key.
  if (text[pos] == ',' || text[pos] == '-') return {pos + 1, {}};
  // Nor is a control or an invisible character, each a word of its own so that the reader
  // can name it.
  if (const unsigned char first = text[pos]; first < 0x20 || first >= 0x7F) {
    if (const std::size_t hidden = HiddenLength(text.view(), pos); hidden != 0) {
      return {pos + hidden, {}};
    }
  }
  // Room for a chunk stored at any place up to the longest word.
  std::array<unsigned char, kMaxFoldedBytes + 8> folded{};
  std::size_t size = 0;
  bool foldable = true;
  // A run of plain ASCII is folded eight bytes at a time; a longer character stops it.
  for (;;) {
    const std::uint64_t chunk = text.Load(pos);
    const std::size_t plain = static_cast<unsigned>(std::countr_zero(StopBytes(chunk))) / 8;
    if (size <= kMaxFoldedBytes) StoreLittle(LowerChunk(chunk), folded.data() + size);
    size += plain;
    pos += plain;
    if (plain == 8) continue;
    const std::uint64_t at = plain <= 5 ? chunk >> (8 * plain) : text.Load(pos);
    const auto byte = static_cast<unsigned char>(at);
    if (byte < 0x80) break;
    // Every Polish letter with a mark is two bytes in UTF-8.
    char ascii = 0;
    const auto next = static_cast<unsigned char>(at >> 8);
    if ((byte & 0xE0) == 0xC0 && (next & 0xC0) == 0x80) {
      ascii = kFoldedTwoBytes[((byte & 0x1Fu) << 6) | (next & 0x3Fu)];
    }
    if (ascii != 0) {
      pos += 2;
    } else if (WideSpaceLength(at) != 0 || HiddenLength(text.view(), pos) != 0) {
      break;
    } else {
      ++pos;
    }
    // Any other character is in no word of the tables.
    foldable = foldable && ascii != 0;
    if (size < kMaxFoldedBytes) folded[size] = static_cast<unsigned char>(ascii);
    ++size;
  }
  if (!foldable || size > kMaxFoldedBytes) return {pos, {}};
  return {pos,
          {LowBytes(LoadLittle(folded.data()), size),
           size > 8 ? LowBytes(LoadLittle(folded.data() + 8), size - 8) : 0}};
}

}  // namespace kwotomat::parse
