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
#include "spell/text.h"
#include "spell/words.h"

namespace kwotomat {

namespace {

constexpr auto kGroupValues = static_cast<unsigned>(PowerOfTen(kGroupDigits));
constexpr auto kGroszeValues = static_cast<unsigned>(PowerOfTen(kFractionChars));

// The pieces, by index: the groups of every scale; the units groups after a higher group;
// the tails for every grosze value; the zero head.
constexpr std::size_t kFirstUnitsAfterHigher = static_cast<std::size_t>(kScales) * kGroupValues;
constexpr std::size_t kFirstTail = kFirstUnitsAfterHigher + kGroupValues;
constexpr std::size_t kZeroHeadPiece = kFirstTail + kGroszeValues;
constexpr std::size_t kPieceCount = kZeroHeadPiece + 1;

// Every piece is copied as a block of this many bytes whatever its length: one copy of a
// fixed size, which the compiler inlines, costs far less than a library call per piece.
// The longest piece has 56 bytes; the table refuses to be built with a longer one.
constexpr std::size_t kBlockBytes = 64;
// Four higher groups, the units group and the tail.
constexpr std::size_t kMaxPieces = 6;

[[nodiscard]] constexpr std::size_t GroupPiece(int scale, unsigned value) {
  return static_cast<std::size_t>(scale - 1) * kGroupValues + value;
}

// All pieces back to back in one buffer (about 250 KB), found through offsets, rather than
// thousands of separate strings scattered over the heap.
class PhraseTable {
 public:
  PhraseTable() {
    for (int scale = 1; scale <= kScales; ++scale) {
      for (unsigned value = 0; value < kGroupValues; ++value) {
        Add(SpellGroup(DigitText(value, kGroupDigits), scale, 0));
      }
    }
    for (unsigned value = 0; value < kGroupValues; ++value) {
      Add(SpellUnitsAfterHigher(DigitText(value, kGroupDigits)));
    }
    for (unsigned value = 0; value < kGroszeValues; ++value) {
      Add(SpellTail(DigitText(value, kFractionChars)));
    }
    Add(kZeroHead);
    // A block copy of the last piece reads this far past its end.
    text_.append(kBlockBytes, '\0');
  }

  [[nodiscard]] const char* Data(std::size_t piece) const { return &text_[starts_[piece]]; }
  [[nodiscard]] std::size_t Size(std::size_t piece) const {
    return starts_[piece + 1] - starts_[piece];
  }

 private:
  void Add(std::string_view piece) {
    if (piece.size() > kBlockBytes) throw std::length_error("phrase longer than a copy block");
    text_ += piece;
    starts_[++count_] = static_cast<std::uint32_t>(text_.size());
  }

  std::string text_;
  std::array<std::uint32_t, kPieceCount + 1> starts_{};
  std::size_t count_ = 0;
};

const PhraseTable& Phrases() {
  static const PhraseTable table;
  return table;
}

// One phrase gathered on the stack, so that `out` grows at most once and takes it in one
// copy. The buffer is left uninitialised: zeroing it would cost as much as the phrase.
class PhraseBuilder {
 public:
  // cppcheck-suppress uninitMemberVar
  explicit PhraseBuilder(const PhraseTable& table) : table_(table) {}

  // At most kMaxPieces times per phrase.
  void Put(std::size_t piece) {
    std::memcpy(buffer_ + size_, table_.Data(piece), kBlockBytes);
    size_ += table_.Size(piece);
  }

  void AppendTo(std::string& out) const {
    if (out.capacity() - out.size() < size_) {
      out.reserve(std::max(out.size() + size_, 2 * out.capacity()));
    }
    out.append(buffer_, size_);
  }

 private:
  const PhraseTable& table_;
  char buffer_[kMaxPieces * kBlockBytes + kBlockBytes];
  std::size_t size_ = 0;
};

}  // namespace

void AppendPhrase(std::uint64_t whole, unsigned grosze, std::string& out) {
  PhraseBuilder phrase(Phrases());
  if (whole == 0 || whole >= kWholeLimit) {
    phrase.Put(kZeroHeadPiece);
  } else {
    // groups[0] is the units group, groups[kScales - 1] counts billions.
    std::array<unsigned, static_cast<std::size_t>(kScales)> groups{};
    for (unsigned& group : groups) {
      group = static_cast<unsigned>(whole % kGroupValues);
      whole /= kGroupValues;
    }
    bool higher = false;
    for (int scale = kScales; scale >= 2; --scale) {
      const unsigned value = groups[static_cast<std::size_t>(scale - 1)];
      if (value == 0) continue;
      phrase.Put(GroupPiece(scale, value));
      higher = true;
    }
    phrase.Put(higher ? kFirstUnitsAfterHigher + groups[0] : GroupPiece(1, groups[0]));
  }
  phrase.Put(kFirstTail + (grosze < kGroszeValues ? grosze : 0));
  phrase.AppendTo(out);
}

}  // namespace kwotomat
