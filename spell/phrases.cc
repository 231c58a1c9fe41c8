#include "spell/phrases.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "spell/spell.h"
#include "spell/words.h"

namespace kwotomat {

namespace {

constexpr unsigned kGroupValues = 1000;
constexpr unsigned kGroszeValues = 100;
constexpr int kScales = 5;

// The pieces, by index: the groups of every scale; the tails ("i zero groszy", then "i "
// and the grosze words) for every grosze value; the units groups 000 and 001 after a
// higher group; the zero head.
constexpr std::size_t kFirstTail = kScales * kGroupValues;
constexpr std::size_t kFirstUnitsAfterHigher = kFirstTail + kGroszeValues;
constexpr std::size_t kZeroHeadPiece = kFirstUnitsAfterHigher + 2;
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

// Three digits, zeros in front: the group text that SpellGroup reads.
[[nodiscard]] std::string GroupText(unsigned value) {
  return {static_cast<char>('0' + value / 100), static_cast<char>('0' + value / 10 % 10),
          static_cast<char>('0' + value % 10)};
}

// All pieces back to back in one buffer (about 230 KB), found through offsets, rather than
// thousands of separate strings scattered over the heap.
class PhraseTable {
 public:
  PhraseTable() {
    for (int scale = 1; scale <= kScales; ++scale) {
      for (unsigned value = 0; value < kGroupValues; ++value) {
        Add(SpellGroup(GroupText(value), scale, 0));
      }
    }
    Add(kZeroTail);
    for (unsigned value = 1; value < kGroszeValues; ++value) {
      std::string tail(kAndWord);
      tail += SpellGroup(GroupText(value), 1, 1);
      Add(tail);
    }
    // After a higher group, a units group of 000 or 001 still names the currency, in the
    // form the whole amount takes, as SpellParts has it.
    const std::string_view many_zlotys = ScaleWords[0][kFormMany - 1];
    Add(many_zlotys);
    Add(std::string(DigitWords[0][kUnits - 1]) + std::string(many_zlotys));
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
    std::array<unsigned, kScales> groups{};  // groups[0] counts złoty, groups[4] billions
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
    phrase.Put(higher && groups[0] <= 1 ? kFirstUnitsAfterHigher + groups[0]
                                        : GroupPiece(1, groups[0]));
  }
  phrase.Put(kFirstTail + (grosze < kGroszeValues ? grosze : 0));
  phrase.AppendTo(out);
}

}  // namespace kwotomat
