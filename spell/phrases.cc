#include "spell/phrases.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "spell/grammar.h"
#include "spell/words.h"
#include "text/append.h"
#include "text/text.h"

namespace kwotomat {

namespace {

constexpr auto kGroupValues = static_cast<unsigned>(PowerOfTen(kGroupDigits));
constexpr auto kSubunitValues = static_cast<unsigned>(PowerOfTen(kFractionChars));

// The index of the form that a word counted by `n` takes, in a table of three forms.
[[nodiscard]] constexpr std::size_t FormIndex(std::uint64_t n) {
  return static_cast<std::size_t>(FormOf(n) - 1);
}

// Every piece is copied as a block of fixed size whatever its length: one copy of a fixed
// size, which the compiler inlines, costs far less than a library call per piece. The
// longest number words of a group (999) take 45 bytes, the longest other piece 14.
constexpr std::size_t kGroupBytes = 48;
constexpr std::size_t kShortBytes = 16;

// A piece kept in a block of its own, so that copying the whole block never reads past it.
template <std::size_t kBytes>
struct Block {
  std::array<char, kBytes> bytes{};
  std::uint8_t size = 0;
  // For the words of a number: the index of the form the number gives the word it counts.
  std::uint8_t form = 0;
};
using ShortWord = Block<kShortBytes>;
using GroupWords = Block<kGroupBytes>;

// The words joined into one block.
template <std::size_t kBytes>
consteval Block<kBytes> Join(std::string_view first, std::string_view second = {},
                             std::string_view third = {}) {
  Block<kBytes> block;
  std::size_t size = 0;
  for (const std::string_view word : {first, second, third}) {
    if (size + word.size() > kBytes) throw "words longer than their block";
    for (const char c : word) block.bytes[size++] = c;
  }
  block.size = static_cast<std::uint8_t>(size);
  return block;
}

consteval ShortWord Short(std::string_view word) { return Join<kShortBytes>(word); }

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
// "zero" where the words of the subunits stand.
constexpr GroupWords kZeroGroupPiece = Join<kGroupBytes>(kZeroWord);
constexpr ShortWord kAndPiece = Short(kAndWord);
constexpr ShortWord kFeminineTwoPiece = Short(kFeminineTwo);
constexpr ShortWord kHundredthsPiece = Short(kHundredths);

// The number words of every group value, fixed at compile time so that nothing is built
// at start. The words of a group are copied as one block, not as the hundreds and the
// rest: each copy adds to the length of the phrase, which the next copy waits for.
consteval std::array<GroupWords, kGroupValues> MakeGroups() {
  std::array<GroupWords, kGroupValues> groups{};
  for (unsigned value = 0; value < kGroupValues; ++value) {
    const WordsBelowHundred below = WordsOfBelowHundred(value % 100);
    groups[value] = Join<kGroupBytes>(HundredsWord(value), below.tens_or_teen, below.units);
    groups[value].form = static_cast<std::uint8_t>(FormIndex(value));
  }
  return groups;
}

constexpr std::array<GroupWords, kGroupValues> kGroupPieces = MakeGroups();

// Four higher groups of number and scale words, the units group (at most number words, a
// final two and the unit word), and the ending (at most "i ", number words and the
// subunit word).
constexpr std::size_t kMaxPhraseBytes = 4 * (kGroupBytes + kShortBytes) +
                                        (kGroupBytes + 2 * kShortBytes) +
                                        (kGroupBytes + 2 * kShortBytes);

}  // namespace

void AppendPhrase(std::uint64_t whole, unsigned subunits, const SpellOptions& options,
                  std::string& out) {
  const CurrencyPieces& currency = kCurrencyPieces[static_cast<std::size_t>(options.currency)];
  if (whole >= kWholeLimit) whole = 0;
  if (subunits >= kSubunitValues) subunits = 0;

  // The phrase is gathered on the stack, so that `out` grows at most once and takes it in
  // one copy. The buffer is left uninitialised: zeroing it would cost as much as the
  // phrase. Its length stays in a local, which the compiler keeps in a register; as a
  // member beside the buffer it went through memory after every copy.
  char buffer[kMaxPhraseBytes];
  std::size_t size = 0;
  const auto put = [&buffer, &size](const auto& piece) {
    std::memcpy(buffer + size, piece.bytes.data(), sizeof piece.bytes);
    size += piece.size;
  };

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
    const GroupWords& words = kGroupPieces[value];
    put(words);
    put(kScalePieces[static_cast<std::size_t>(scale - 1)][words.form]);
  }
  // The gender changes the units group only: the one of a whole amount of exactly one, and
  // a final two, which 12 does not end in ("dwanaście koron", but "sto dwie korony").
  const unsigned units = groups[0];
  if (whole == 0) {
    put(kZeroPiece);
  } else if (whole == 1) {
    put(currency.one);
  } else if (currency.feminine_two && units % 10 == 2 && units % 100 != 12) {
    put(kGroupPieces[units - 2]);
    put(kFeminineTwoPiece);
  } else {
    put(kGroupPieces[units]);
  }
  // The currency word counts the whole amount, whatever its last group says: "jeden
  // tysiąc jeden złotych".
  // The form of the whole amount is that of its units group, but for a final one after
  // a higher group, which counts many.
  const std::size_t form = whole == 1   ? kFormOne - 1
                           : units == 1 ? kFormMany - 1
                                        : kGroupPieces[units].form;
  put(options.format == Format::kAbbr ? currency.abbreviation : currency.unit[form]);

  if (options.format == Format::kWords) {
    put(kAndPiece);
    put(subunits == 0 ? kZeroGroupPiece : kGroupPieces[subunits]);
    put(currency.subunit[kGroupPieces[subunits].form]);
  } else {
    buffer[size++] = static_cast<char>('0' + subunits / 10);
    buffer[size++] = static_cast<char>('0' + subunits % 10);
    put(kHundredthsPiece);
  }
  // Every phrase starts with an ASCII letter of a number word.
  if (options.capital) buffer[0] = AsciiUpper(buffer[0]);

  AppendGrowing(std::string_view(buffer, size), out);
}

void AppendPhrase(std::uint64_t whole, unsigned grosze, std::string& out) {
  AppendPhrase(whole, grosze, SpellOptions{}, out);
}

}  // namespace kwotomat
