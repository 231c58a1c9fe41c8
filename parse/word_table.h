// The words a phrase in words may hold, each with what it is: a number word with its
// rank in a group, zero, "i", a scale word in one of its forms, or a currency's unit word,
// subunit word or abbreviation. Built from the speller's own tables (spell/words.h), so
// that the reader knows exactly the words the speller writes, and a new currency needs
// nothing here. A word is found by its bytes as the speller writes them, or else by its
// folded key (parse/scanner.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "kwotomat/options.h"
#include "parse/scanner.h"
#include "spell/words.h"

namespace kwotomat::parse {

// The tables' words carry the blank that joins them; the reader compares without it.
[[nodiscard]] constexpr std::string_view Bare(std::string_view word) {
  return !word.empty() && word.back() == ' ' ? word.substr(0, word.size() - 1) : word;
}

// The rank of a number word in its group of three: a group reads hundreds, then tens,
// then units, and a teen fills both tens and units.
enum class Rank { kHundreds, kTens, kTeen, kUnits };
enum class Kind { kNumber, kZero, kScale, kAnd };

struct NumberWord {
  Kind kind = Kind::kNumber;
  Rank place = Rank::kUnits;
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
inline constexpr std::string_view kGroszAbbreviation = "gr";

// The most currencies one word belongs to, in one role or another ("cent" is two's).
inline constexpr std::size_t kMaxCurrencyWords = 4;

// Every word a phrase may hold, by its folded text: what it is as a number word, and as
// the words of which currencies. Held in the table's slots themselves, so that a lookup
// reads one place of memory.
struct WordEntry {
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
inline constexpr std::size_t kSlots = 512;

// A word as the speller writes it and its entry.
struct Written {
  RawKey key{};
  const WordEntry* entry = nullptr;
};

// The words as the speller writes them are found through an index of bytes, each the place
// of a word in a dense list (0 for none), so that the index can be sparse enough for every
// word to have a slot of its own and still take little memory.
inline constexpr std::size_t kMaxWritten = 255;
inline constexpr int kIndexBits = 12;
inline constexpr std::size_t kIndexSlots = std::size_t{1} << kIndexBits;

class WordTable {
 public:
  // Throws std::logic_error when the word tables cannot be indexed, which only a change
  // to the tables can bring about.
  WordTable();

  // The entry of the word whose bytes as ScanWritten gives them are `raw` and `size`
  // when it is written as the speller writes it; else null, and ScanWord and Find say
  // what the word is.
  [[nodiscard]] const WordEntry* FindWritten(const RawKey& raw, std::size_t size) const {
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
  [[nodiscard]] const WordEntry* Find(const Key& folded) const {
    if (folded.empty()) return nullptr;
    for (std::size_t slot = Hash(folded);; slot = (slot + 1) % kSlots) {
      const WordEntry& entry = slots_[slot];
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

  WordEntry& At(std::string_view word);
  void AddRaw(std::string_view word, const WordEntry& entry);
  void AddWritten(std::string_view word, const WordEntry& entry);
  void IndexWritten();
  void AddNumber(std::string_view word, const NumberWord& number);
  void AddCurrency(std::string_view word, const CurrencyWord& currency_word);

  std::array<WordEntry, kSlots> slots_{};
  // Entry 0 stands for no word.
  std::array<Written, kMaxWritten + 1> written_{};
  std::size_t written_count_ = 0;
  std::array<std::uint8_t, kIndexSlots> index_{};
  std::uint64_t multiplier_ = 0;
};

// The table of every word, built from the speller's tables at the first call; safe from
// any thread. Inline, so that each phrase's look at it is only the check that it is built.
[[nodiscard]] inline const WordTable& Table() {
  static const WordTable table;
  return table;
}

// The currency word (or abbreviation) the word is, or null.
[[nodiscard]] inline const CurrencyWord* UnitWordOf(const WordEntry* entry) {
  if (entry == nullptr) return nullptr;
  for (const CurrencyWord& word : entry->CurrencyWordsOf()) {
    if (word.role != Role::kSubunit) return &word;
  }
  return nullptr;
}

// The subunit word of `currency` the word is, else of any currency, or null.
[[nodiscard]] inline const CurrencyWord* SubunitWordOf(const WordEntry* entry, Currency currency) {
  if (entry == nullptr) return nullptr;
  const CurrencyWord* other = nullptr;
  for (const CurrencyWord& word : entry->CurrencyWordsOf()) {
    if (word.role != Role::kSubunit) continue;
    if (word.currency == currency) return &word;
    other = &word;
  }
  return other;
}

}  // namespace kwotomat::parse
