#include "spell/phrases.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "spell/grammar.h"
#include "spell/spell.h"
#include "spell/words.h"

namespace kwotomat {

namespace {

constexpr auto kGroupValues = static_cast<unsigned>(PowerOfTen(kGroupDigits));
constexpr auto kSubunitValues = static_cast<unsigned>(PowerOfTen(kFractionChars));

// Every piece is copied as a block of fixed size whatever its length: one copy of a fixed
// size, which the compiler inlines, costs far less than a library call per piece. The
// longest number words (999) take 45 bytes, the longest short word 10.
constexpr std::size_t kNumberBytes = 48;
constexpr std::size_t kShortBytes = 16;

// A short word kept in a block of its own, so that copying the whole block never reads
// past it.
struct ShortWord {
  std::array<char, kShortBytes> bytes{};
  std::uint8_t size = 0;
};

consteval ShortWord Short(std::string_view word) {
  if (word.size() > kShortBytes) throw "a short word longer than its block";
  ShortWord w;
  std::copy(word.begin(), word.end(), w.bytes.begin());
  w.size = static_cast<std::uint8_t>(word.size());
  return w;
}

consteval std::array<ShortWord, 3> ShortForms(const Forms& forms) {
  return {Short(forms[0]), Short(forms[1]), Short(forms[2])};
}

struct CurrencyPieces {
  std::array<ShortWord, 3> unit;
  std::array<ShortWord, 3> subunit;
  ShortWord abbreviation;
  // The word for a whole amount of one, in the currency's gender.
  ShortWord one;
  // True when a final two of the units group reads "dwie".
  bool feminine_two = false;
};

consteval std::array<CurrencyPieces, Currencies.size()> MakeCurrencyPieces() {
  std::array<CurrencyPieces, Currencies.size()> pieces{};
  for (std::size_t i = 0; i < Currencies.size(); ++i) {
    const CurrencyWords& c = Currencies[i];
    pieces[i] = {ShortForms(c.unit), ShortForms(c.subunit), Short(c.abbreviation),
                 Short(OneWords[static_cast<std::size_t>(c.gender)]),
                 c.gender == Gender::kFeminine};
  }
  return pieces;
}

constexpr std::array<CurrencyPieces, Currencies.size()> kCurrencyPieces = MakeCurrencyPieces();

consteval std::array<std::array<ShortWord, 3>, static_cast<std::size_t>(kScales)> MakeScales() {
  std::array<std::array<ShortWord, 3>, static_cast<std::size_t>(kScales)> scales{};
  for (std::size_t i = 0; i < scales.size(); ++i) scales[i] = ShortForms(ScaleWords[i]);
  return scales;
}

constexpr auto kScalePieces = MakeScales();
constexpr ShortWord kZeroPiece = Short(kZeroWord);
constexpr ShortWord kAndPiece = Short(kAndWord);
constexpr ShortWord kFeminineTwoPiece = Short(kFeminineTwo);
constexpr ShortWord kHundredthsPiece = Short(kHundredths);

// The number words of every group value, each in a block of kNumberBytes, with the form
// the group gives the word it counts.
class NumberWords {
 public:
  NumberWords() {
    std::string words;
    for (unsigned value = 0; value < kGroupValues; ++value) {
      words.clear();
      AppendGroupWords(value, words);
      if (words.size() > kNumberBytes) throw std::length_error("number words longer than a block");
      std::memcpy(&blocks_[value * kNumberBytes], words.data(), words.size());
      sizes_[value] = static_cast<std::uint8_t>(words.size());
      forms_[value] = static_cast<std::uint8_t>(FormOf(value) - 1);
    }
  }

  [[nodiscard]] const char* Data(unsigned value) const { return &blocks_[value * kNumberBytes]; }
  [[nodiscard]] std::size_t Size(unsigned value) const { return sizes_[value]; }
  [[nodiscard]] std::size_t FormIndex(unsigned value) const { return forms_[value]; }

 private:
  std::array<char, kGroupValues * kNumberBytes> blocks_{};
  std::array<std::uint8_t, kGroupValues> sizes_{};
  std::array<std::uint8_t, kGroupValues> forms_{};
};

const NumberWords& Numbers() {
  static const NumberWords table;
  return table;
}

// Four higher groups of number and scale words, the units group (at most number words, a
// final two and the unit word), and the ending (at most "i ", number words and the
// subunit word).
constexpr std::size_t kMaxPhraseBytes = 4 * (kNumberBytes + kShortBytes) +
                                        (kNumberBytes + 2 * kShortBytes) +
                                        (kNumberBytes + 2 * kShortBytes);

// One phrase gathered on the stack, so that `out` grows at most once and takes it in one
// copy. The buffer is left uninitialised: zeroing it would cost as much as the phrase.
class PhraseBuilder {
 public:
  // cppcheck-suppress uninitMemberVar
  explicit PhraseBuilder(const NumberWords& numbers) : numbers_(numbers) {}

  void PutNumber(unsigned value) {
    std::memcpy(buffer_ + size_, numbers_.Data(value), kNumberBytes);
    size_ += numbers_.Size(value);
  }

  void Put(const ShortWord& word) {
    std::memcpy(buffer_ + size_, word.bytes.data(), kShortBytes);
    size_ += word.size;
  }

  // The subunits as two digits.
  void PutHundredths(unsigned subunits) {
    buffer_[size_++] = static_cast<char>('0' + subunits / 10);
    buffer_[size_++] = static_cast<char>('0' + subunits % 10);
    Put(kHundredthsPiece);
  }

  // Every phrase starts with an ASCII letter of a number word.
  void Capitalize() {
    if (size_ > 0 && buffer_[0] >= 'a' && buffer_[0] <= 'z') buffer_[0] -= 'a' - 'A';
  }

  void AppendTo(std::string& out) const {
    if (out.capacity() - out.size() < size_) {
      out.reserve(std::max(out.size() + size_, 2 * out.capacity()));
    }
    out.append(buffer_, size_);
  }

 private:
  const NumberWords& numbers_;
  char buffer_[kMaxPhraseBytes];
  std::size_t size_ = 0;
};

}  // namespace

void AppendPhrase(std::uint64_t whole, unsigned subunits, const SpellOptions& options,
                  std::string& out) {
  const NumberWords& numbers = Numbers();
  const CurrencyPieces& currency = kCurrencyPieces[static_cast<std::size_t>(options.currency)];
  if (whole >= kWholeLimit) whole = 0;
  if (subunits >= kSubunitValues) subunits = 0;
  PhraseBuilder phrase(numbers);

  // groups[0] is the units group, groups[kScales - 1] counts billions.
  std::array<unsigned, static_cast<std::size_t>(kScales)> groups{};
  std::uint64_t rest = whole;
  for (unsigned& group : groups) {
    group = static_cast<unsigned>(rest % kGroupValues);
    rest /= kGroupValues;
  }
  // Groups before a scale word are always masculine: "dwadzieścia dwa tysiące koron".
  for (int scale = kScales; scale >= 2; --scale) {
    const unsigned value = groups[static_cast<std::size_t>(scale - 1)];
    if (value == 0) continue;
    phrase.PutNumber(value);
    phrase.Put(kScalePieces[static_cast<std::size_t>(scale - 1)][numbers.FormIndex(value)]);
  }
  // The gender changes the units group only: the one of a whole amount of exactly one, and
  // a final two, which 12 does not end in ("dwanaście koron", but "sto dwie korony").
  const unsigned units = groups[0];
  if (whole == 0) {
    phrase.Put(kZeroPiece);
  } else if (whole == 1) {
    phrase.Put(currency.one);
  } else if (currency.feminine_two && units % 10 == 2 && units % 100 != 12) {
    phrase.PutNumber(units - 2);
    phrase.Put(kFeminineTwoPiece);
  } else {
    phrase.PutNumber(units);
  }
  // The currency word counts the whole amount, whatever its last group says: "jeden
  // tysiąc jeden złotych".
  const auto form = static_cast<std::size_t>(FormOf(whole) - 1);
  phrase.Put(options.format == Format::kAbbr ? currency.abbreviation : currency.unit[form]);

  if (options.format == Format::kWords) {
    phrase.Put(kAndPiece);
    if (subunits == 0) {
      phrase.Put(kZeroPiece);
    } else {
      phrase.PutNumber(subunits);
    }
    phrase.Put(currency.subunit[numbers.FormIndex(subunits)]);
  } else {
    phrase.PutHundredths(subunits);
  }
  if (options.capital) phrase.Capitalize();
  phrase.AppendTo(out);
}

void AppendPhrase(std::uint64_t whole, unsigned grosze, std::string& out) {
  AppendPhrase(whole, grosze, SpellOptions{}, out);
}

}  // namespace kwotomat
