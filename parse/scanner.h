// The byte scanner under the reading of words: a phrase read eight or sixteen bytes at a
// time, a word's end found and its letters folded (ASCII lower case, Polish letters without
// their marks) in one pass. The SSE2 path and the portable one give the same answers; both
// are compiled by tests/parse/.
//
// Inline but for the slow path (ScanWord): a word costs a few nanoseconds, and a call
// across files would be a good part of that.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/blank.h"

namespace kwotomat::parse {

// The longest word the tables hold, folded, is 16 bytes ("dziewiecdziesiat"): a key is two
// 64-bit halves, compared in registers, and anything longer cannot be one of the words.
inline constexpr std::size_t kMaxFoldedBytes = 16;

// The ASCII letter a Polish letter with a diacritic, in either case, is read as: OCR and
// older systems drop the marks, and a capital may stand anywhere. 0 for any other
// character.
[[nodiscard]] constexpr char Folded(char32_t code_point) {
  switch (code_point) {
    case U'ą':
    case U'Ą':
      return 'a';
    case U'ć':
    case U'Ć':
      return 'c';
    case U'ę':
    case U'Ę':
      return 'e';
    case U'ł':
    case U'Ł':
      return 'l';
    case U'ń':
    case U'Ń':
      return 'n';
    case U'ó':
    case U'Ó':
      return 'o';
    case U'ś':
    case U'Ś':
      return 's';
    case U'ź':
    case U'Ź':
    case U'ż':
    case U'Ż':
      return 'z';
    default:
      return 0;
  }
}

// Folded for every code point of two bytes in UTF-8 (below U+0800), indexed by the code
// point: every letter with a mark is one of them, and a load costs less than the switch.
[[nodiscard]] constexpr std::array<char, 0x800> FoldedTwoBytes() {
  std::array<char, 0x800> folded{};
  for (char32_t code_point = 0x80; code_point < 0x800; ++code_point) {
    folded[code_point] = Folded(code_point);
  }
  return folded;
}
inline constexpr std::array<char, 0x800> kFoldedTwoBytes = FoldedTwoBytes();

// A word as the tables are keyed: ASCII lower case, Polish letters without their marks,
// zeros after its end (no word holds a zero byte, which ends a word), its bytes in two
// halves as memory holds them. A key that is all zeros stands for no word of the tables.
struct Key {
  std::uint64_t low = 0;
  std::uint64_t high = 0;

  [[nodiscard]] bool empty() const { return (low | high) == 0; }
  friend bool operator==(const Key& a, const Key& b) = default;
};

// Eight bytes as a little-endian word, the first byte lowest, and back: the bit tricks
// below count bytes from the low end.
[[nodiscard]] inline std::uint64_t LoadLittle(const unsigned char* bytes) {
  std::uint64_t word = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&word, bytes, sizeof word);
  } else {
    for (std::size_t i = 0; i < sizeof word; ++i) word |= std::uint64_t{bytes[i]} << (8 * i);
  }
  return word;
}

inline void StoreLittle(std::uint64_t word, unsigned char* bytes) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(bytes, &word, sizeof word);
  } else {
    for (std::size_t i = 0; i < sizeof word; ++i) {
      bytes[i] = static_cast<unsigned char>(word >> (8 * i));
    }
  }
}

inline constexpr std::uint64_t kEachByte = 0x0101010101010101ull;
inline constexpr std::uint64_t kEachHighBit = 0x8080808080808080ull;

// The high bit of each byte that stops a run of plain ASCII in a word: a blank or control
// up to 32, a comma, DEL, or the start of a longer character. Only the lowest set bit is
// exact (a borrow may mark bytes above it), which is the only one read.
[[nodiscard]] constexpr std::uint64_t StopBytes(std::uint64_t chunk) {
  const std::uint64_t comma = chunk ^ (',' * kEachByte);
  const std::uint64_t del = chunk ^ (0x7F * kEachByte);
  return (chunk | ((chunk - 33 * kEachByte) & ~chunk) | ((comma - kEachByte) & ~comma) |
          ((del - kEachByte) & ~del)) &
         kEachHighBit;
}

// The bytes of a chunk in ASCII lower case, exact for the bytes below its first stop byte.
[[nodiscard]] constexpr std::uint64_t LowerChunk(std::uint64_t chunk) {
  const std::uint64_t upper =
      ((chunk + (0x80 - 'A') * kEachByte) ^ (chunk + (0x80 - 'Z' - 1) * kEachByte)) & kEachHighBit;
  return chunk | (upper >> 2);
}

// The low `bytes` bytes of a word (all of it from eight on).
[[nodiscard]] constexpr std::uint64_t LowBytes(std::uint64_t word, std::size_t bytes) {
  return bytes >= 8 ? word : word & ((std::uint64_t{1} << (8 * bytes)) - 1);
}

// A phrase read several bytes at a time from any place in it. Past its end it reads as
// zeros, which end a word, so that a scan stops at the end without a check of its own.
class PhraseBytes {
 public:
  // The bytes that Window gives: a raw key's worth from the byte after a space.
  static constexpr std::size_t kWindow = 32;

  explicit PhraseBytes(std::string_view text) : text_(text) {
    // A copy of a fixed size costs a few moves; nearly every phrase is that long.
    if (text.size() >= kWindow) {
      tail_start_ = text.size() - kWindow;
      std::memcpy(tail_.data(), text.data() + tail_start_, kWindow);
    } else if (!text.empty()) {
      std::memcpy(tail_.data(), text.data(), text.size());
    }
  }

  [[nodiscard]] std::string_view view() const { return text_; }
  [[nodiscard]] std::size_t size() const { return text_.size(); }
  [[nodiscard]] unsigned char operator[](std::size_t pos) const {
    return static_cast<unsigned char>(text_[pos]);
  }

  // kWindow bytes from `pos` (at most the text's size).
  [[nodiscard]] const unsigned char* Window(std::size_t pos) const {
    if (pos + kWindow <= text_.size()) {
      return reinterpret_cast<const unsigned char*>(text_.data()) + pos;
    }
    return tail_.data() + (pos - tail_start_);
  }

  // The eight bytes from `pos` (at most the text's size).
  [[nodiscard]] std::uint64_t Load(std::size_t pos) const { return LoadLittle(Window(pos)); }

 private:
  std::string_view text_;
  // The text's last kWindow bytes (all of it when shorter), then zeros.
  std::array<unsigned char, 2 * kWindow> tail_{};
  std::size_t tail_start_ = 0;
};

// The high bit of each byte below the comma, which takes in the blanks up to 32 and the
// comma, the bytes that end a word as the speller writes it. Only the lowest set bit is
// exact.
[[nodiscard]] constexpr std::uint64_t BelowComma(std::uint64_t chunk) {
  return (chunk - (',' + 1) * kEachByte) & ~chunk & kEachHighBit;
}

#if defined(__SSE2__)
// For each length up to 15, the masks that keep that many first bytes of a word's first
// and second eight as LoadLittle reads them.
[[nodiscard]] constexpr std::array<std::array<std::uint64_t, 2>, 16> FirstBytesMasks() {
  std::array<std::array<std::uint64_t, 2>, 16> masks{};
  for (std::size_t size = 0; size < masks.size(); ++size) {
    masks[size][0] = size >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * size)) - 1;
    masks[size][1] = size <= 8 ? 0 : (std::uint64_t{1} << (8 * (size - 8))) - 1;
  }
  return masks;
}
inline constexpr std::array<std::array<std::uint64_t, 2>, 16> kFirstBytes = FirstBytesMasks();
#endif

// A word's bytes as they are, up to the longest the speller writes, zeros after its end.
using RawKey = std::array<std::uint64_t, 3>;

// The length of the bytes from `bytes` (at least a raw key's size of them, the first not a
// blank) up to the first blank or comma, with those bytes in `key` (zeros after them); 0
// when they are longer than a raw key or hold a byte below the comma that is neither. When
// the bytes are a word of the tables, which hold no blank of more than one byte, ScanWord
// ends that word there too; else they prove nothing.
[[nodiscard]] inline std::size_t ScanWritten(const unsigned char* bytes, RawKey& key) {
  // The bytes before the lowest flagged one.
  const auto before = [](std::uint64_t chunk, std::uint64_t ends) {
    return chunk & ((ends ^ (ends - 1)) >> 8);
  };
  std::uint64_t chunk = 0;
  std::uint64_t ends = 0;
#if defined(__SSE2__)
  // Nearly every word ends within sixteen bytes, which one compare of them finds.
  const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const auto first_ends = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(first, _mm_set1_epi8(',')), first)));
  if (first_ends != 0) {
    const auto size = static_cast<std::size_t>(std::countr_zero(first_ends));
    if (bytes[size] > 32 && bytes[size] != ',') return 0;
    key[0] = LoadLittle(bytes) & kFirstBytes[size][0];
    key[1] = LoadLittle(bytes + 8) & kFirstBytes[size][1];
    return size;
  }
  key[0] = LoadLittle(bytes);
  key[1] = LoadLittle(bytes + 8);
  chunk = LoadLittle(bytes + 16);
  ends = BelowComma(chunk);
  if (ends == 0) return 0;
  const std::size_t at = 16;
  key[2] = before(chunk, ends);
#else
  chunk = LoadLittle(bytes);
  ends = BelowComma(chunk);
  std::size_t at = 0;
  if (ends != 0) {
    key[0] = before(chunk, ends);
  } else {
    key[0] = chunk;
    chunk = LoadLittle(bytes + 8);
    ends = BelowComma(chunk);
    at = 8;
    if (ends != 0) {
      key[1] = before(chunk, ends);
    } else {
      key[1] = chunk;
      chunk = LoadLittle(bytes + 16);
      ends = BelowComma(chunk);
      if (ends == 0) return 0;
      at = 16;
      key[2] = before(chunk, ends);
    }
  }
#endif
  const std::size_t size = static_cast<unsigned>(std::countr_zero(ends)) / 8;
  const auto end = static_cast<unsigned char>(chunk >> (8 * size));
  if (end > 32 && end != ',') return 0;
  return at + size;
}

struct Scanned {
  // The end of the word, past its last byte.
  std::size_t end = 0;
  // Empty when the word cannot be a word of the tables (too long, or a character no word
  // holds).
  Key key;
};

// The word that starts at `pos` (not a blank) of the text: where it ends and its key, in one
// pass over its bytes. A word ends at a blank, a control, DEL or an invisible character,
// and before a comma; a comma, a minus and each control or invisible character
// (HiddenLength) are words of their own. Out of line: only a word that is not written as the
// speller writes it comes here, and the tokenizer's step stays small enough to be inlined.
[[nodiscard]] Scanned ScanWord(const PhraseBytes& text, std::size_t pos);

}  // namespace kwotomat::parse
