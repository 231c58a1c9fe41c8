// Phrases in words read back to their amounts, and the check of words against digits.
// Every word is looked up in a table built from the speller's own (spell/words.h), so the
// reader knows exactly the words the speller writes, and a new currency needs nothing here.
#include <array>
#include <bit>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "entry/entry.h"
#include "kwotomat/kwotomat.h"
#include "spell/grammar.h"
#include "spell/words.h"
#include "text/text.h"

namespace kwotomat {

namespace {

// The longest word the tables hold, folded, is 16 bytes ("dziewiecdziesiat"): a key is two
// 64-bit halves, compared in registers, and anything longer cannot be one of the words.
constexpr std::size_t kMaxFoldedBytes = 16;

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
constexpr std::array<char, 0x800> kFoldedTwoBytes = FoldedTwoBytes();

// A word as the tables are keyed: ASCII lower case, Polish letters without their marks,
// zeros after its end (no word holds a zero byte, which is a blank), its bytes in two
// halves as memory holds them. A key that is all zeros stands for no word of the tables.
struct Key {
  std::uint64_t low = 0;
  std::uint64_t high = 0;

  [[nodiscard]] bool empty() const { return (low | high) == 0; }
  friend bool operator==(const Key& a, const Key& b) = default;
};

// Eight bytes as a little-endian word, the first byte lowest, and back: the bit tricks
// below count bytes from the low end.
[[nodiscard]] std::uint64_t LoadLittle(const unsigned char* bytes) {
  std::uint64_t word = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&word, bytes, sizeof word);
  } else {
    for (std::size_t i = 0; i < sizeof word; ++i) word |= std::uint64_t{bytes[i]} << (8 * i);
  }
  return word;
}

void StoreLittle(std::uint64_t word, unsigned char* bytes) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(bytes, &word, sizeof word);
  } else {
    for (std::size_t i = 0; i < sizeof word; ++i) {
      bytes[i] = static_cast<unsigned char>(word >> (8 * i));
    }
  }
}

constexpr std::uint64_t kEachByte = 0x0101010101010101ull;
constexpr std::uint64_t kEachHighBit = 0x8080808080808080ull;

// The high bit of each byte that stops a run of plain ASCII in a word: a blank up to 32, a
// comma, or the start of a longer character. Only the lowest set bit is exact (a borrow may
// mark bytes above it), which is the only one read.
[[nodiscard]] constexpr std::uint64_t StopBytes(std::uint64_t chunk) {
  const std::uint64_t comma = chunk ^ (',' * kEachByte);
  return (chunk | ((chunk - 33 * kEachByte) & ~chunk) | ((comma - kEachByte) & ~comma)) &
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
// zeros, which are blanks, so that a scan stops at the end without a check of its own.
class Text {
 public:
  // The bytes that Window gives: a raw key's worth from the byte after a space.
  static constexpr std::size_t kWindow = 32;

  explicit Text(std::string_view text) : text_(text) {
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

// The length of the blank of more than one byte (U+00A0 or U+202F) that the eight bytes
// `at` begin with, else 0.
[[nodiscard]] constexpr std::size_t WideBlankLength(std::uint64_t at) {
  if ((at & 0xFFFF) == 0xA0C2) return 2;
  if ((at & 0xFFFFFF) == 0xAF80E2) return 3;
  return 0;
}

// The high bit of each byte below the comma, which takes in the blanks up to 32 and the
// comma, the bytes that end a word as the speller writes it. Only the lowest set bit is
// exact.
[[nodiscard]] constexpr std::uint64_t BelowComma(std::uint64_t chunk) {
  return (chunk - (',' + 1) * kEachByte) & ~chunk & kEachHighBit;
}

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
constexpr std::array<std::array<std::uint64_t, 2>, 16> kFirstBytes = FirstBytesMasks();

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
// pass over its bytes. A word ends at a blank or before a comma; a comma and a minus are
// words of their own.
[[nodiscard]] Scanned ScanWord(const Text& text, std::size_t pos) {
  // No word of the tables is a comma or a minus: they need no key.
  if (text[pos] == ',' || text[pos] == '-') return {pos + 1, {}};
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
    if (byte < 0x80 || WideBlankLength(at) != 0) break;
    // Every Polish letter with a mark is two bytes in UTF-8.
    char ascii = 0;
    const auto next = static_cast<unsigned char>(at >> 8);
    if ((byte & 0xE0) == 0xC0 && (next & 0xC0) == 0x80) {
      ascii = kFoldedTwoBytes[((byte & 0x1Fu) << 6) | (next & 0x3Fu)];
      pos += 2;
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

// The key of a word of the tables (which carry the blank that joins them, left out here).
[[nodiscard]] Key FoldWord(std::string_view word) {
  if (!word.empty() && word.back() == ' ') word.remove_suffix(1);
  if (word.empty()) return {};
  const Scanned scanned = ScanWord(Text(word), 0);
  return scanned.end == word.size() ? scanned.key : Key{};
}

// The tables' words carry the blank that joins them; the reader compares without it.
[[nodiscard]] std::string_view Bare(std::string_view word) {
  return !word.empty() && word.back() == ' ' ? word.substr(0, word.size() - 1) : word;
}

// PowerOfTen(kGroupDigits * scale) for every scale, which a word of the scale multiplies.
[[nodiscard]] constexpr std::array<std::uint64_t, static_cast<std::size_t>(kScales)> ScaleValues() {
  std::array<std::uint64_t, static_cast<std::size_t>(kScales)> values{};
  for (std::size_t scale = 0; scale < values.size(); ++scale) {
    values[scale] = PowerOfTen(kGroupDigits * scale);
  }
  return values;
}
constexpr std::array<std::uint64_t, static_cast<std::size_t>(kScales)> kScaleValues = ScaleValues();

// FormOf(1000 + n) for n below 1000: FormOf of any count but 1 by its last group of three
// digits, which a reader has at hand without a division.
[[nodiscard]] constexpr std::array<std::uint8_t, 1000> FormsByLastGroup() {
  std::array<std::uint8_t, 1000> forms{};
  for (std::size_t n = 0; n < forms.size(); ++n) {
    forms[n] = static_cast<std::uint8_t>(FormOf(1000 + n));
  }
  return forms;
}
constexpr std::array<std::uint8_t, 1000> kFormsByLastGroup = FormsByLastGroup();

// FormOf of a count that is 1 when `one`, else ends in the group `last_group` (below 1000).
[[nodiscard]] int FormOfCount(bool one, unsigned last_group) {
  return one ? kFormOne : kFormsByLastGroup[last_group];
}

// Where a number word stands in its group of three: a group reads hundreds, then tens,
// then units, and a teen fills both tens and units.
enum class Place { kHundreds, kTens, kTeen, kUnits };
enum class Kind { kNumber, kZero, kScale, kAnd };

struct NumberWord {
  Kind kind = Kind::kNumber;
  Place place = Place::kUnits;
  unsigned value = 0;
  // For a scale word: its index in ScaleWords and the form index it has.
  std::size_t scale = 0;
  std::size_t form = 0;
  // For "jeden"/"jedna"/"jedno" and "dwa"/"dwie": the gender the word is for.
  Gender gender = Gender::kMasculine;
};

// What a currency word is: the currency word in some forms, its subunit word, or an
// abbreviation that stands for the currency word.
enum class Role { kUnit, kSubunit, kAbbreviation };

struct CurrencyWord {
  Currency currency;
  Role role;
  // Bit i set when the word is form index i; euro is all three.
  unsigned forms;
};

// The subunit abbreviation of złoty, which the fraction formats do not write but people do.
constexpr std::string_view kGroszAbbreviation = "gr";

// The most currencies one word belongs to, in one role or another ("cent" is two's).
constexpr std::size_t kMaxCurrencyWords = 4;

// Every word a phrase may hold, by its folded text: what it is as a number word, and as
// the words of which currencies. Held in the table's slots themselves, so that a lookup
// reads one place of memory.
struct Entry {
  Key folded;
  bool is_number = false;
  NumberWord number;
  // For a number word of a group (Kind::kNumber), the stages of ReadGroup: the latest
  // stage it may come at, -1 for every other word, and the stage after it; and whether it
  // is a one or a two, whose form depends on what it counts.
  int latest_stage = -1;
  int stage_after = 0;
  bool small = false;
  std::size_t currency_word_count = 0;
  std::array<CurrencyWord, kMaxCurrencyWords> currency_words{};

  [[nodiscard]] std::span<const CurrencyWord> CurrencyWordsOf() const {
    return {currency_words.data(), currency_word_count};
  }
};

// Open addressing sized so that most words take one probe.
constexpr std::size_t kSlots = 512;

// A word as the speller writes it and its entry.
struct Written {
  RawKey key{};
  const Entry* entry = nullptr;
};

// The words as the speller writes them are found through an index of bytes, each the place
// of a word in a dense list (0 for none), so that the index can be sparse enough for every
// word to have a slot of its own and still take little memory.
constexpr std::size_t kMaxWritten = 255;
constexpr int kIndexBits = 12;
constexpr std::size_t kIndexSlots = std::size_t{1} << kIndexBits;

class WordTable {
 public:
  WordTable() {
    for (unsigned digit = 1; digit <= 9; ++digit) {
      const auto& words = DigitWords[digit - 1];
      AddNumber(words[kHundreds - 1], {Kind::kNumber, Place::kHundreds, 100 * digit, 0, 0, {}});
      AddNumber(words[kTens - 1], {Kind::kNumber, Place::kTens, 10 * digit, 0, 0, {}});
      AddNumber(words[kTeen - 1], {Kind::kNumber, Place::kTeen, 10 + digit, 0, 0, {}});
      AddNumber(words[kUnits - 1], {Kind::kNumber, Place::kUnits, digit, 0, 0, Gender::kMasculine});
    }
    AddNumber(OneWords[static_cast<std::size_t>(Gender::kFeminine)],
              {Kind::kNumber, Place::kUnits, 1, 0, 0, Gender::kFeminine});
    AddNumber(OneWords[static_cast<std::size_t>(Gender::kNeuter)],
              {Kind::kNumber, Place::kUnits, 1, 0, 0, Gender::kNeuter});
    AddNumber(kFeminineTwo, {Kind::kNumber, Place::kUnits, 2, 0, 0, Gender::kFeminine});
    AddNumber(kZeroWord, {Kind::kZero, Place::kUnits, 0, 0, 0, {}});
    AddNumber(kAndWord, {Kind::kAnd, Place::kUnits, 0, 0, 0, {}});
    // Scale 0 is the złoty, a currency word.
    for (std::size_t scale = 1; scale < ScaleWords.size(); ++scale) {
      for (std::size_t form = 0; form < 3; ++form) {
        AddNumber(ScaleWords[scale][form], {Kind::kScale, Place::kUnits, 0, scale, form, {}});
      }
    }
    for (const CurrencyWords& row : Currencies) {
      for (unsigned form = 0; form < 3; ++form) {
        AddCurrency(row.unit[form], {row.currency, Role::kUnit, 1u << form});
        AddCurrency(row.subunit[form], {row.currency, Role::kSubunit, 1u << form});
      }
      AddCurrency(row.abbreviation, {row.currency, Role::kAbbreviation, 7});
      AddCurrency(row.code, {row.currency, Role::kAbbreviation, 7});
    }
    AddCurrency(kGroszAbbreviation, {Currency::kPln, Role::kSubunit, 7});
    IndexWritten();
  }

  // The entry of the word whose bytes as ScanWritten gives them are `raw` and `size`
  // when it is written as the speller writes it; else null, and ScanWord and Find say
  // what the word is.
  [[nodiscard]] const Entry* FindWritten(const RawKey& raw, std::size_t size) const {
    if (size == 0) return nullptr;
    for (std::size_t slot = WrittenHash(raw, multiplier_);; slot = (slot + 1) % kIndexSlots) {
      const std::uint8_t place = index_[slot];
      if (place == 0) return nullptr;
      const RawKey& key = written_[place].key;
      if (((key[0] ^ raw[0]) | (key[1] ^ raw[1]) | (key[2] ^ raw[2])) == 0) {
        return written_[place].entry;
      }
    }
  }

  // The entry of a folded word, or null.
  [[nodiscard]] const Entry* Find(const Key& folded) const {
    if (folded.empty()) return nullptr;
    for (std::size_t slot = Hash(folded);; slot = (slot + 1) % kSlots) {
      const Entry& entry = slots_[slot];
      if (entry.folded == folded) return &entry;
      if (entry.folded.empty()) return nullptr;
    }
  }

 private:
  // A multiply by an odd constant whose top bits depend on every byte of the key; with the
  // table mostly empty, the words of the tables rarely share a slot.
  [[nodiscard]] static std::size_t Hash(const Key& folded) {
    const std::uint64_t mixed =
        (folded.low ^ (folded.high * 0xC2B2AE3D27D4EB4Full)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(mixed >> 55) % kSlots;
  }

  // The first sixteen bytes tell the words of the tables apart; the multiplier is chosen
  // once the words are known.
  [[nodiscard]] static std::size_t WrittenHash(const RawKey& raw, std::uint64_t multiplier) {
    const std::uint64_t mixed = (raw[0] ^ raw[1]) * multiplier;
    return static_cast<std::size_t>(mixed >> (64 - kIndexBits));
  }

  // Throws std::logic_error when the word cannot be a key: the word tables and the key
  // must change together.
  Entry& At(std::string_view word) {
    const Key folded = FoldWord(word);
    if (folded.empty()) throw std::logic_error("a word of the tables has no key");
    std::size_t slot = Hash(folded);
    for (; !slots_[slot].folded.empty() && slots_[slot].folded != folded;
         slot = (slot + 1) % kSlots) {
    }
    slots_[slot].folded = folded;
    AddRaw(word, slots_[slot]);
    return slots_[slot];
  }

  // The word as the speller writes it leads to its entry without folding, and so does the
  // word with a capital, which a phrase may begin with.
  void AddRaw(std::string_view word, const Entry& entry) {
    std::string bare(Bare(word));
    AddWritten(bare, entry);
    bare[0] = AsciiUpper(bare[0]);
    AddWritten(bare, entry);
  }

  // Throws std::logic_error when the index cannot hold another word.
  void AddWritten(std::string_view word, const Entry& entry) {
    RawKey raw{};
    if (ScanWritten(Text(word).Window(0), raw) != word.size()) return;
    for (std::size_t place = 1; place <= written_count_; ++place) {
      if (written_[place].key == raw) return;
    }
    if (written_count_ == kMaxWritten) throw std::logic_error("too many words for the index");
    written_[++written_count_] = {raw, &entry};
  }

  // The multiplier that gives the words the fewest shared slots (a tried one gives none),
  // then the index, a word that shares its slot taking the next free one.
  void IndexWritten() {
    constexpr int kMaxTries = 1000;
    std::size_t fewest = written_count_ + 1;
    std::uint64_t candidate = 0x9E3779B97F4A7C15ull;
    // An even step keeps every candidate odd.
    for (int tries = 0; tries < kMaxTries && fewest > 0;
         ++tries, candidate += 0x5851F42D4C957F2Eull) {
      std::bitset<kIndexSlots> taken;
      std::size_t shared = 0;
      for (std::size_t place = 1; place <= written_count_; ++place) {
        const std::size_t slot = WrittenHash(written_[place].key, candidate);
        shared += taken[slot] ? 1 : 0;
        taken[slot] = true;
      }
      if (shared < fewest) {
        fewest = shared;
        multiplier_ = candidate;
      }
    }
    for (std::size_t place = 1; place <= written_count_; ++place) {
      std::size_t slot = WrittenHash(written_[place].key, multiplier_);
      while (index_[slot] != 0) slot = (slot + 1) % kIndexSlots;
      index_[slot] = static_cast<std::uint8_t>(place);
    }
  }

  void AddNumber(std::string_view word, const NumberWord& number) {
    Entry& entry = At(word);
    entry.is_number = true;
    entry.number = number;
    if (number.kind != Kind::kNumber) return;
    // A group reads hundreds, then tens, then units; a teen fills both tens and units, and
    // "dziesięć" is a whole group's tens and units (11-19 have words of their own).
    switch (number.place) {
      case Place::kHundreds:
        entry.latest_stage = 0;
        entry.stage_after = 1;
        break;
      case Place::kTens:
        entry.latest_stage = 1;
        entry.stage_after = number.value == 10 ? 3 : 2;
        break;
      case Place::kTeen:
        entry.latest_stage = 1;
        entry.stage_after = 3;
        break;
      case Place::kUnits:
        entry.latest_stage = 2;
        entry.stage_after = 3;
        entry.small = number.value <= 2;
        break;
    }
  }

  void AddCurrency(std::string_view word, const CurrencyWord& currency_word) {
    Entry& entry = At(word);
    for (std::size_t i = 0; i < entry.currency_word_count; ++i) {
      CurrencyWord& known = entry.currency_words[i];
      if (known.currency == currency_word.currency && known.role == currency_word.role) {
        known.forms |= currency_word.forms;
        return;
      }
    }
    if (entry.currency_word_count == entry.currency_words.size()) {
      throw std::logic_error("a word of the tables belongs to too many currencies");
    }
    entry.currency_words[entry.currency_word_count++] = currency_word;
  }

  std::array<Entry, kSlots> slots_{};
  // Place 0 stands for no word.
  std::array<Written, kMaxWritten + 1> written_{};
  std::size_t written_count_ = 0;
  std::array<std::uint8_t, kIndexSlots> index_{};
  std::uint64_t multiplier_ = 0;
};

[[nodiscard]] const WordTable& Table() {
  static const WordTable table;
  return table;
}

// The currency word (or abbreviation) the word is, or null.
[[nodiscard]] const CurrencyWord* UnitWordOf(const Entry* entry) {
  if (entry == nullptr) return nullptr;
  for (const CurrencyWord& word : entry->CurrencyWordsOf()) {
    if (word.role != Role::kSubunit) return &word;
  }
  return nullptr;
}

// The subunit word of `currency` the word is, else of any currency, or null.
[[nodiscard]] const CurrencyWord* SubunitWordOf(const Entry* entry, Currency currency) {
  if (entry == nullptr) return nullptr;
  const CurrencyWord* other = nullptr;
  for (const CurrencyWord& word : entry->CurrencyWordsOf()) {
    if (word.role != Role::kSubunit) continue;
    if (word.currency == currency) return &word;
    other = &word;
  }
  return other;
}

struct Token {
  // Where the word starts and ends, both the text's size for the end of the text.
  std::size_t offset = 0;
  std::size_t end = 0;
  // What the word is; null for a word of no amount.
  const Entry* entry = nullptr;
};

// The words of the text one at a time. A comma and a minus are words of their own,
// written together with the word beside them or apart.
class Words {
 public:
  explicit Words(std::string_view text) : text_(text), table_(Table()) { Advance(); }

  [[nodiscard]] const Token& current() const { return current_; }
  [[nodiscard]] bool at_end() const { return current_.offset == text_.size(); }
  // The current word's bytes; empty at the end of the text.
  [[nodiscard]] std::string_view text() const {
    return text_.view().substr(current_.offset, current_.end - current_.offset);
  }

  void Advance() {
    std::size_t pos = current_.end;
    // Words are nearly always one space apart, and begin with a plain character; the
    // window from the space holds the word after it.
    const unsigned char* bytes = text_.Window(pos);
    if (bytes[0] == ' ' && static_cast<unsigned char>(bytes[1] - 33) < 0x80 - 33) {
      ++pos;
      ++bytes;
    } else if (SkipBlanks(pos)) {
      bytes = text_.Window(pos);
    } else {
      current_ = {pos, pos, nullptr};
      return;
    }
    // Nearly every word is one the speller writes, found by its bytes as they are.
    RawKey raw{};
    // 0 as well for a comma, a word of no bytes before its end.
    const std::size_t size = ScanWritten(bytes, raw);
    if (const Entry* entry = table_.FindWritten(raw, size); entry != nullptr) {
      current_ = {pos, pos + size, entry};
      return;
    }
    // No word of the tables begins with a digit; such a word of plain ASCII ("45/100") ends
    // at the first blank or comma, where ScanWritten stopped.
    if (size != 0 && IsDigit(static_cast<char>(text_[pos])) &&
        ((raw[0] | raw[1] | raw[2]) & kEachHighBit) == 0) {
      current_ = {pos, pos + size, nullptr};
      return;
    }
    const Scanned word = ScanWord(text_, pos);
    current_ = {pos, word.end, table_.Find(word.key)};
  }

  // Moves `pos` past the blanks there; false when they end the text.
  [[nodiscard]] bool SkipBlanks(std::size_t& pos) const {
    for (;;) {
      if (pos == text_.size()) return false;
      const unsigned char byte = text_[pos];
      if (byte <= 32) {
        ++pos;
        continue;
      }
      if (byte < 0x80) return true;
      const std::size_t blank = WideBlankLength(text_.Load(pos));
      if (blank == 0) return true;
      pos += blank;
    }
  }

  // The number of the word that starts at `offset`, from 1; 0 for the end of the text.
  // Counted again from the start, since only a refusal or a warning needs it.
  [[nodiscard]] static std::size_t NumberAt(std::string_view text, std::size_t offset) {
    std::size_t number = 1;
    for (Words words(text); !words.at_end(); words.Advance(), ++number) {
      if (words.current().offset == offset) return number;
    }
    return 0;
  }

 private:
  Text text_;
  const WordTable& table_;
  Token current_;
};

// The subunits written "NN/100" (one or two digits).
[[nodiscard]] std::optional<unsigned> Hundredths(std::string_view word) {
  if (word.size() <= kHundredths.size() || word.size() > kHundredths.size() + 2) {
    return std::nullopt;
  }
  const std::size_t slash = word.size() - kHundredths.size();
  if (word.substr(slash) != kHundredths) return std::nullopt;
  unsigned value = 0;
  for (std::size_t i = 0; i < slash; ++i) {
    if (!IsDigit(word[i])) return std::nullopt;
    value = 10 * value + static_cast<unsigned>(word[i] - '0');
  }
  return value;
}

// A number word of one or two, whose form depends on what it counts; remembered so that
// it can be checked once that is known.
struct SmallWord {
  // Null for none.
  const NumberWord* word = nullptr;
  // Where the word starts and ends.
  std::size_t offset = 0;
  std::size_t end = 0;
};

// The number words of one group, 0 to 999.
struct Group {
  unsigned value = 0;
  bool empty = true;
  SmallWord small;
};

// The words placed so far and the verdict; every refusal goes through Refuse, every
// word in a wrong form through Disagree.
class Reader {
 public:
  // Reads into `result`, which starts as a default Parsed.
  Reader(std::string_view text, const ParseOptions& options, Parsed& result)
      : text_(text), words_(text), options_(options), result_(result) {}

  void Run() {
    if (!ReadPhrase()) {
      result_.ok = false;
      result_.error = Error::kNotWords;
      result_.warnings.clear();
    }
  }

 private:
  bool ReadPhrase() {
    if (Is('-')) {
      result_.amount.negative = true;
      words_.Advance();
    }
    if (words_.at_end()) return Refuse("brak słów kwoty");
    Group units;
    if (const NumberWord* zero = Number(); zero != nullptr && zero->kind == Kind::kZero) {
      words_.Advance();
    } else if (!ReadWhole(units)) {
      return false;
    }
    if (words_.at_end()) return Refuse("brak nazwy waluty");
    const CurrencyWord* unit = UnitWordOf(Current());
    if (unit == nullptr) return Misplaced();
    const Currency currency = unit->currency;
    result_.currency = currency;
    const std::uint64_t whole = result_.amount.whole;
    if (units.small.word != nullptr &&
        !CheckSmall(units.small, whole == 1 || units.small.word->value == 2
                                     ? WordsOf(currency).gender
                                     : Gender::kMasculine)) {
      return false;
    }
    if (unit->role == Role::kAbbreviation) {
      result_.format = Format::kAbbr;
    } else {
      // The whole amount ends in its last group, which `units` holds.
      const auto form = static_cast<std::size_t>(FormOfCount(whole == 1, units.value) - 1);
      if (!CheckForm(unit->forms, form, WordsOf(currency).unit)) return false;
    }
    words_.Advance();
    if (!ReadEnding(currency, unit->role == Role::kAbbreviation)) return false;
    if (!words_.at_end()) return Refuse("„" + Shown() + "” po końcu kwoty");
    // As in the digits: "- zero złotych" is the amount zero, which has no sign.
    if (result_.amount.whole == 0 && result_.amount.subunits == 0) {
      result_.amount.negative = false;
    }
    result_.ok = true;
    return true;
  }

  // The groups and scale words of a whole amount above zero.
  bool ReadWhole(Group& units) {
    std::size_t last_scale = ScaleWords.size();
    for (;;) {
      // Each group is read into `units`, so that the last one is left there.
      units = Group{};
      Group& group = units;
      ReadGroup(group, true);
      const NumberWord* word = Number();
      if (word == nullptr || word->kind != Kind::kScale) {
        if (group.empty && result_.amount.whole == 0) return Misplaced();
        result_.amount.whole += group.value;
        return true;
      }
      // Scales fall from left to right, each at most once.
      if (word->scale >= last_scale) return Misplaced();
      // "tysiąc" alone is one thousand.
      if (group.empty) {
        if (word->form != kFormOne - 1) return Misplaced();
        group.value = 1;
      }
      const auto form = static_cast<std::size_t>(FormOfCount(group.value == 1, group.value) - 1);
      if (!CheckForm(1u << word->form, form, ScaleWords[word->scale])) return false;
      // A group before a scale word counts thousands, millions...: masculine.
      if (group.small.word != nullptr && !CheckSmall(group.small, Gender::kMasculine)) return false;
      result_.amount.whole += group.value * kScaleValues[word->scale];
      last_scale = word->scale;
      words_.Advance();
    }
  }

  // The number words of one group into `group` (a default Group), stopping without a
  // word at the first that does not follow the ones before it.
  void ReadGroup(Group& group, bool hundreds_allowed) {
    // What may still come: 0 anything, 1 tens, teen or units, 2 units only, 3 nothing.
    int stage = hundreds_allowed ? 0 : 1;
    for (;;) {
      // The end of the text has no entry; a word of no group has no stage.
      const Entry* entry = Current();
      if (entry == nullptr || stage > entry->latest_stage) return;
      stage = entry->stage_after;
      if (entry->small) {
        group.small = {&entry->number, words_.current().offset, words_.current().end};
      }
      group.value += entry->number.value;
      group.empty = false;
      words_.Advance();
    }
  }

  // The subunits: "i", "," or nothing, then their words and word, or "NN/100".
  bool ReadEnding(Currency currency, bool abbreviated) {
    if (words_.at_end()) return true;
    bool joined = false;
    if (Is(',')) {
      joined = true;
    } else if (const NumberWord* word = Number(); word != nullptr && word->kind == Kind::kAnd) {
      joined = true;
    }
    if (joined) {
      words_.Advance();
      if (words_.at_end()) return Refuse("brak części setnych");
    }
    // No word of the tables is "NN/100".
    if (const std::optional<unsigned> hundredths =
            Current() == nullptr ? Hundredths(words_.text()) : std::nullopt) {
      result_.amount.subunits = *hundredths;
      if (!abbreviated) result_.format = Format::kFraction;
      words_.Advance();
      return true;
    }
    Group group;
    if (const NumberWord* zero = Number(); zero != nullptr && zero->kind == Kind::kZero) {
      words_.Advance();
    } else {
      ReadGroup(group, false);
      if (group.empty) return Misplaced();
    }
    if (words_.at_end()) return Refuse("brak nazwy części setnych");
    const CurrencyWord* subunit = SubunitWordOf(Current(), currency);
    if (subunit == nullptr) return Misplaced();
    if (subunit->currency != currency) {
      return Refuse("„" + Shown() + "” to nie setne części waluty " +
                    std::string(CurrencyCode(currency)));
    }
    if (group.small.word != nullptr && !CheckSmall(group.small, Gender::kMasculine)) return false;
    const auto form = static_cast<std::size_t>(FormOfCount(group.value == 1, group.value) - 1);
    if (!CheckForm(subunit->forms, form, WordsOf(currency).subunit)) return false;
    result_.amount.subunits = group.value;
    words_.Advance();
    return true;
  }

  // A one or a two in the gender `gender`; a two has no neuter word of its own.
  bool CheckSmall(const SmallWord& small, Gender gender) {
    const NumberWord& word = *small.word;
    if (word.value == 2 && gender == Gender::kNeuter) gender = Gender::kMasculine;
    if (word.gender == gender) return true;
    const std::string_view expected =
        word.value == 1 ? OneWords[static_cast<std::size_t>(gender)]
                        : (gender == Gender::kFeminine ? kFeminineTwo : DigitWords[1][kUnits - 1]);
    return Disagree(text_.substr(small.offset, small.end - small.offset), Bare(expected),
                    small.offset);
  }

  // The current word, whose forms are `forms`, must be form index `form` of `expected`.
  bool CheckForm(unsigned forms, std::size_t form, const Forms& expected) {
    if ((forms & (1u << form)) != 0) return true;
    return Disagree(words_.text(), Bare(expected[form]), words_.current().offset);
  }

  bool Disagree(std::string_view word, std::string_view expected, std::size_t offset) {
    std::string what = "„" + Shown(word) + "” w złej formie, powinno być „";
    what += expected;
    what += "”";
    if (!options_.lenient) return RefuseAt(what, offset);
    result_.warnings.push_back(what + Where(offset, Words::NumberAt(text_, offset)));
    return true;
  }

  // A word that is none of the amount's, or one of them where it cannot stand.
  bool Misplaced() {
    if (words_.at_end()) return Refuse("niedokończona kwota");
    const bool known = Number() != nullptr || UnitWordOf(Current()) != nullptr ||
                       SubunitWordOf(Current(), Currency::kPln) != nullptr || Is('-') || Is(',') ||
                       Hundredths(words_.text());
    return Refuse("„" + Shown() +
                  (known ? "” nie może stać w tym miejscu" : "” nie jest słowem kwoty"));
  }

  bool Refuse(const std::string& what) { return RefuseAt(what, words_.current().offset); }

  bool RefuseAt(const std::string& what, std::size_t offset) {
    result_.offset = offset;
    result_.word = Words::NumberAt(text_, offset);
    result_.reason = what + Where(offset, result_.word);
    return false;
  }

  [[nodiscard]] static std::string Where(std::size_t offset, std::size_t number) {
    std::string where = " (";
    if (number > 0) where += "słowo " + std::to_string(number) + ", ";
    return where + "bajt " + std::to_string(offset) + ")";
  }

  // A word as a message quotes it: at most 40 characters, control bytes and malformed
  // UTF-8 written \xHH.
  [[nodiscard]] static std::string Shown(std::string_view word) {
    const std::string_view head = FirstChars(word, 40);
    std::string shown = Printable(head);
    if (head.size() < word.size()) shown += "…";
    return shown;
  }
  [[nodiscard]] std::string Shown() const { return Shown(words_.text()); }

  [[nodiscard]] const Entry* Current() const { return words_.current().entry; }
  // Whether the current word is the one character `mark`.
  [[nodiscard]] bool Is(char mark) const {
    const Token& token = words_.current();
    return token.end - token.offset == 1 && text_[token.offset] == mark;
  }
  [[nodiscard]] const NumberWord* Number() const {
    const Entry* entry = Current();
    return entry != nullptr && entry->is_number ? &entry->number : nullptr;
  }

  std::string_view text_;
  Words words_;
  const ParseOptions& options_;
  Parsed& result_;
};

}  // namespace

Parsed Parse(std::string_view words, const ParseOptions& options) {
  Parsed result;
  Reader(words, options, result).Run();
  return result;
}

CheckResult Check(std::string_view amount, std::string_view words, const ParseOptions& options) {
  CheckResult result;
  const StrictAmount digits = ReadStrictAmount(amount);
  if (digits.refusal != Refusal::kNone) {
    result.error = ErrorOf(digits.refusal);
    result.reason = "kwota cyframi: " + RefusalReason(digits);
    return result;
  }
  Parsed parsed = Parse(words, options);
  if (!parsed.ok) {
    result.error = parsed.error;
    result.reason = "kwota słownie: " + parsed.reason;
    return result;
  }
  result.ok = true;
  result.digits = {digits.negative, digits.whole, digits.subunits};
  result.words = parsed.amount;
  result.equal = result.digits == result.words;
  return result;
}

std::string AmountText(const Amount& amount, char separator) {
  std::string text = amount.negative ? "-" : "";
  text += std::to_string(amount.whole);
  text += separator;
  text += static_cast<char>('0' + amount.subunits / 10 % 10);
  text += static_cast<char>('0' + amount.subunits % 10);
  return text;
}

}  // namespace kwotomat
