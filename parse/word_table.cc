#include "parse/word_table.h"

#include <bitset>
#include <stdexcept>
#include <string>

#include "text/text.h"

namespace kwotomat::parse {

namespace {

// The key of a word of the tables (which carry the blank that joins them, left out here).
[[nodiscard]] Key FoldWord(std::string_view word) {
  if (!word.empty() && word.back() == ' ') word.remove_suffix(1);
  if (word.empty()) return {};
  const Scanned scanned = ScanWord(PhraseBytes(word), 0);
  return scanned.end == word.size() ? scanned.key : Key{};
}

}  // namespace

WordTable::WordTable() {
  for (unsigned digit = 1; digit <= 9; ++digit) {
    const auto& words = DigitWords[digit - 1];
    AddNumber(words[kHundreds - 1], {Kind::kNumber, Rank::kHundreds, 100 * digit, 0, 0, {}});
    AddNumber(words[kTens - 1], {Kind::kNumber, Rank::kTens, 10 * digit, 0, 0, {}});
    AddNumber(words[kTeen - 1], {Kind::kNumber, Rank::kTeen, 10 + digit, 0, 0, {}});
    AddNumber(words[kUnits - 1], {Kind::kNumber, Rank::kUnits, digit, 0, 0, Gender::kMasculine});
  }
  AddNumber(OneWords[static_cast<std::size_t>(Gender::kFeminine)],
            {Kind::kNumber, Rank::kUnits, 1, 0, 0, Gender::kFeminine});
  AddNumber(OneWords[static_cast<std::size_t>(Gender::kNeuter)],
            {Kind::kNumber, Rank::kUnits, 1, 0, 0, Gender::kNeuter});
  AddNumber(kFeminineTwo, {Kind::kNumber, Rank::kUnits, 2, 0, 0, Gender::kFeminine});
  AddNumber(kZeroWord, {Kind::kZero, Rank::kUnits, 0, 0, 0, {}});
  AddNumber(kAndWord, {Kind::kAnd, Rank::kUnits, 0, 0, 0, {}});
  // Scale 0 is the złoty, a currency word.
  for (std::size_t scale = 1; scale < ScaleWords.size(); ++scale) {
    for (std::size_t form = 0; form < 3; ++form) {
      AddNumber(ScaleWords[scale][form], {Kind::kScale, Rank::kUnits, 0, scale, form, {}});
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

// Throws std::logic_error when the word cannot be a key: the word tables and the key
// must change together.
WordEntry& WordTable::At(std::string_view word) {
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
void WordTable::AddRaw(std::string_view word, const WordEntry& entry) {
  std::string bare(Bare(word));
  AddWritten(bare, entry);
  bare[0] = AsciiUpper(bare[0]);
  AddWritten(bare, entry);
}

// Throws std::logic_error when the index cannot hold another word.
void WordTable::AddWritten(std::string_view word, const WordEntry& entry) {
  RawKey raw{};
  if (ScanWritten(PhraseBytes(word).Window(0), raw) != word.size()) return;
  for (std::size_t place = 1; place <= written_count_; ++place) {
    if (written_[place].key == raw) return;
  }
  if (written_count_ == kMaxWritten) throw std::logic_error("too many words for the index");
  written_[++written_count_] = {raw, &entry};
}

// The multiplier that gives the words the fewest shared slots (a tried one gives none),
// then the index, a word that shares its slot taking the next free one.
void WordTable::IndexWritten() {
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

void WordTable::AddNumber(std::string_view word, const NumberWord& number) {
  WordEntry& entry = At(word);
  entry.is_number = true;
  entry.number = number;
  if (number.kind != Kind::kNumber) return;
  // A group reads hundreds, then tens, then units; a teen fills both tens and units, and
  // "dziesięć" is a whole group's tens and units (11-19 have words of their own).
  switch (number.place) {
    case Rank::kHundreds:
      entry.latest_stage = 0;
      entry.stage_after = 1;
      break;
    case Rank::kTens:
      entry.latest_stage = 1;
      entry.stage_after = number.value == 10 ? 3 : 2;
      break;
    case Rank::kTeen:
      entry.latest_stage = 1;
      entry.stage_after = 3;
      break;
    case Rank::kUnits:
      entry.latest_stage = 2;
      entry.stage_after = 3;
      entry.small = number.value <= 2;
      break;
  }
}

void WordTable::AddCurrency(std::string_view word, const CurrencyWord& currency_word) {
  WordEntry& entry = At(word);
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

}  // namespace kwotomat::parse
