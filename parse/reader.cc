#include "parse/reader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "parse/scanner.h"
#include "parse/word_table.h"
#include "spell/grammar.h"
#include "spell/words.h"
#include "text/blank.h"
#include "text/text.h"

namespace kwotomat::parse {

namespace {

struct Token {
  // Where the word starts and ends, both the text's size for the end of the text.
  std::size_t offset = 0;
  std::size_t end = 0;
  // What the word is; null for a word of no amount.
  const WordEntry* entry = nullptr;
};

// The words of the text one at a time. A comma and a minus are words of their own,
// written together with the word beside them or apart; so is each control or invisible
// character (HiddenLength), which no reading takes in.
class Tokenizer {
 public:
  explicit Tokenizer(std::string_view text) : text_(text), table_(Table()) { Advance(); }

  [[nodiscard]] const Token& current() const { return current_; }
  [[nodiscard]] bool at_end() const { return current_.offset == text_.size(); }
  // The current word's bytes; empty at the end of the text.
  [[nodiscard]] std::string_view text() const {
    return text_.view().substr(current_.offset, current_.end - current_.offset);
  }

  void Advance() {
    std::size_t pos = current_.end;
    // Words are nearly always one space apart, and begin with a plain character (not DEL);
    // the window from the space holds the word after it.
    const unsigned char* bytes = text_.Window(pos);
    if (bytes[0] == ' ' && static_cast<unsigned char>(bytes[1] - 33) < 0x7F - 33) {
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
    if (const WordEntry* entry = table_.FindWritten(raw, size); entry != nullptr) {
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

  // Moves `pos` past the blanks there (WordBlankLength); false when they end the text.
  [[nodiscard]] bool SkipBlanks(std::size_t& pos) const {
    for (;;) {
      if (pos == text_.size()) return false;
      const unsigned char byte = text_[pos];
      if (byte <= ' ') {
        constexpr std::uint64_t kBlanks =
            std::uint64_t{1} << ' ' | std::uint64_t{1} << '\t' | std::uint64_t{1} << '\n';
        if (((kBlanks >> byte) & 1) != 0) {
          ++pos;
        } else if (byte == '\r' && pos + 1 < text_.size() && text_[pos + 1] == '\n') {
          pos += 2;
        } else {
          return true;
        }
        continue;
      }
      if (byte < 0x80) return true;
      // Out of line: a space beyond ASCII is rare, and the step stays small enough to inline.
      const std::size_t blank = WordBlankLength(text_.view(), pos);
      if (blank == 0) return true;
      pos += blank;
    }
  }

  // The number of the word that starts at `offset`, from 1; 0 for the end of the text.
  // Counted again from the start, since only a refusal or a warning needs it.
  [[nodiscard]] static std::size_t NumberAt(std::string_view text, std::size_t offset) {
    std::size_t number = 1;
    for (Tokenizer words(text); !words.at_end(); words.Advance(), ++number) {
      if (words.current().offset == offset) return number;
    }
    return 0;
  }

 private:
  PhraseBytes text_;
  const WordTable& table_;
  Token current_;
};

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
    if (!words_.at_end()) {
      return Hidden() ? RefuseHidden() : Refuse("„" + Shown() + "” po końcu kwoty");
    }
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
      const WordEntry* entry = Current();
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
                    std::string(WordsOf(currency).code));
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
    result_.warnings.push_back(what + Where(offset, Tokenizer::NumberAt(text_, offset)));
    return true;
  }

  // A word that is none of the amount's, or one of them where it cannot stand.
  bool Misplaced() {
    if (words_.at_end()) return Refuse("niedokończona kwota");
    if (Hidden()) return RefuseHidden();
    const bool known = Number() != nullptr || UnitWordOf(Current()) != nullptr ||
                       SubunitWordOf(Current(), Currency::kPln) != nullptr || Is('-') || Is(',') ||
                       Hundredths(words_.text());
    return Refuse("„" + Shown() +
                  (known ? "” nie może stać w tym miejscu" : "” nie jest słowem kwoty"));
  }

  bool Refuse(const std::string& what) { return RefuseAt(what, words_.current().offset); }

  // The current word is a character that no reading takes in: whatever stood around it,
  // a person may see other words than are read.
  bool RefuseHidden() { return Refuse("niewidoczny znak „" + Shown() + "” wśród słów"); }

  bool RefuseAt(const std::string& what, std::size_t offset) {
    result_.offset = offset;
    result_.word = Tokenizer::NumberAt(text_, offset);
    result_.reason = what + Where(offset, result_.word);
    return false;
  }

  [[nodiscard]] static std::string Where(std::size_t offset, std::size_t number) {
    std::string where = " (";
    if (number > 0) where += "słowo " + std::to_string(number) + ", ";
    return where + "bajt " + std::to_string(offset) + ")";
  }

  // A word as a message quotes it: at most 40 characters, escaped by Printable.
  [[nodiscard]] static std::string Shown(std::string_view word) {
    const std::string_view head = FirstChars(word, 40);
    std::string shown = Printable(head);
    if (head.size() < word.size()) shown += "…";
    return shown;
  }
  [[nodiscard]] std::string Shown() const { return Shown(words_.text()); }

  [[nodiscard]] const WordEntry* Current() const { return words_.current().entry; }
  // Whether the current word is a control or an invisible character, which ScanWord makes a
  // word of its own.
  [[nodiscard]] bool Hidden() const {
    return !words_.at_end() && HiddenLength(text_, words_.current().offset) != 0;
  }
  // Whether the current word is the one character `mark`.
  [[nodiscard]] bool Is(char mark) const {
    const Token& token = words_.current();
    return token.end - token.offset == 1 && text_[token.offset] == mark;
  }
  [[nodiscard]] const NumberWord* Number() const {
    const WordEntry* entry = Current();
    return entry != nullptr && entry->is_number ? &entry->number : nullptr;
  }

  std::string_view text_;
  Tokenizer words_;
  const ParseOptions& options_;
  Parsed& result_;
};

}  // namespace

Parsed ReadWords(std::string_view words, const ParseOptions& options) {
  Parsed result;
  Reader(words, options, result).Run();
  return result;
}

}  // namespace kwotomat::parse
