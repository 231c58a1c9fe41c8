// Round-trip oracle for the speller: a parser written here, apart from the program's
// tables, reads each phrase back to złoty and grosze and notes the form of every counted
// word. Every amount tried must come back as itself, with each word in its grammatical
// form.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "spell/reference_speller.h"

namespace kwotomat {
namespace {

enum class Form { kOne, kFew, kMany };

std::ostream& operator<<(std::ostream& os, Form form) {
  switch (form) {
    case Form::kOne:
      return os << "one";
    case Form::kFew:
      return os << "few";
    case Form::kMany:
      return os << "many";
  }
  return os;
}

// The Polish plural rule for a counted noun.
Form PluralForm(std::uint64_t n) {
  if (n == 1) return Form::kOne;
  if (n % 10 >= 2 && n % 10 <= 4 && !(n % 100 >= 12 && n % 100 <= 14)) return Form::kFew;
  return Form::kMany;
}

// The form this program gives the currency word. Past a thousand, a units group of 000 or
// 001 takes the form of the whole amount, which is "many" ("jeden tysiąc jeden złotych");
// any other units group speaks for itself ("jeden tysiąc dwa złote").
Form CurrencyForm(std::uint64_t whole) {
  const std::uint64_t units = whole % 1000;
  if (whole >= 1000 && units <= 1) return Form::kMany;
  return PluralForm(units);
}

// What a word is to the parser. Digit words carry their place in a group: a group reads
// hundreds, then tens, then units, and a teen fills both tens and units.
enum class Kind { kDigit, kZero, kScale, kCurrency, kAnd, kGrosz };
enum class Rank { kHundreds, kTens, kUnits };

struct Word {
  Kind kind;
  std::uint64_t value = 0;  // the number of a digit word; 1000^n for the n-th scale
  Rank first = Rank::kHundreds;
  Rank last = Rank::kHundreds;
  Form form = Form::kOne;
};

std::unordered_map<std::string_view, Word> MakeLexicon() {
  std::unordered_map<std::string_view, Word> lexicon;
  const std::array<std::string_view, 9> units = {"jeden", "dwa",    "trzy",  "cztery",  "pięć",
                                                 "sześć", "siedem", "osiem", "dziewięć"};
  const std::array<std::string_view, 9> teens = {"jedenaście",   "dwanaście",   "trzynaście",
                                                 "czternaście",  "piętnaście",  "szesnaście",
                                                 "siedemnaście", "osiemnaście", "dziewiętnaście"};
  const std::array<std::string_view, 9> tens = {
      "dziesięć",      "dwadzieścia",    "trzydzieści",   "czterdzieści",    "pięćdziesiąt",
      "sześćdziesiąt", "siedemdziesiąt", "osiemdziesiąt", "dziewięćdziesiąt"};
  const std::array<std::string_view, 9> hundreds = {"sto",       "dwieście", "trzysta",
                                                    "czterysta", "pięćset",  "sześćset",
                                                    "siedemset", "osiemset", "dziewięćset"};
  for (std::uint64_t d = 1; d <= 9; ++d) {
    lexicon[units[d - 1]] = {Kind::kDigit, d, Rank::kUnits, Rank::kUnits};
    lexicon[teens[d - 1]] = {Kind::kDigit, 10 + d, Rank::kTens, Rank::kUnits};
    lexicon[tens[d - 1]] = {Kind::kDigit, 10 * d, Rank::kTens, Rank::kTens};
    lexicon[hundreds[d - 1]] = {Kind::kDigit, 100 * d, Rank::kHundreds, Rank::kHundreds};
  }
  lexicon["zero"] = {Kind::kZero};
  lexicon["i"] = {Kind::kAnd};
  const std::array<std::array<std::string_view, 3>, 4> scales = {{
      {"tysiąc", "tysiące", "tysięcy"},
      {"milion", "miliony", "milionów"},
      {"miliard", "miliardy", "miliardów"},
      {"bilion", "biliony", "bilionów"},
  }};
  const std::array<Form, 3> forms = {Form::kOne, Form::kFew, Form::kMany};
  std::uint64_t scale = 1;
  for (const auto& words : scales) {
    scale *= 1000;
    for (std::size_t f = 0; f < 3; ++f) lexicon[words[f]] = {Kind::kScale, scale, {}, {}, forms[f]};
  }
  const std::array<std::string_view, 3> currency = {"złoty", "złote", "złotych"};
  const std::array<std::string_view, 3> grosz = {"grosz", "grosze", "groszy"};
  for (std::size_t f = 0; f < 3; ++f) {
    lexicon[currency[f]] = {Kind::kCurrency, 1, {}, {}, forms[f]};
    lexicon[grosz[f]] = {Kind::kGrosz, 1, {}, {}, forms[f]};
  }
  return lexicon;
}

const std::unordered_map<std::string_view, Word>& Lexicon() {
  static const auto lexicon = MakeLexicon();
  return lexicon;
}

// A counted word (scale, currency or grosz) with the group value in front of it.
struct Counted {
  std::string_view word;
  std::uint64_t group;
  Form form;
};

struct Reading {
  std::uint64_t whole = 0;
  std::uint64_t grosze = 0;
  std::vector<Counted> counted;
  // Where the "i" before the grosze starts: the złoty half is the text before it.
  std::size_t tail_start = 0;
  // Empty when the phrase parsed.
  std::string error;
};

// Reads a phrase "<złoty half> i <grosze half>" back to numbers. Each half is "zero" and
// its counted word, or groups of digit words each followed by its counted word, the scales
// strictly falling. Anything else is an error naming the word where reading stopped.
class PhraseReader {
 public:
  explicit PhraseReader(std::string_view phrase) : phrase_(phrase) {}

  Reading Read() {
    if (!ReadWhole() || !ReadTail()) return std::move(reading_);
    if (pos_ <= phrase_.size()) Fail("text after the grosz word");
    return std::move(reading_);
  }

 private:
  // The next word and its entry, or nullopt at the end; a word the lexicon lacks is an error.
  std::optional<Word> Next() {
    if (pos_ > phrase_.size()) return std::nullopt;
    const std::size_t end = std::min(phrase_.find(' ', pos_), phrase_.size());
    word_start_ = pos_;
    word_ = phrase_.substr(pos_, end - pos_);
    pos_ = end + 1;
    const auto found = Lexicon().find(word_);
    if (found == Lexicon().end()) return std::nullopt;
    return found->second;
  }

  bool Fail(std::string_view what) {
    if (reading_.error.empty()) {
      reading_.error = std::string(what) + " at \"" + std::string(word_) + "\" (byte " +
                       std::to_string(word_start_) + ")";
    }
    return false;
  }

  // One group of digit words, ending at the first word that is not one; that word is
  // left in `next`. 0 for a "zero".
  bool ReadGroup(std::optional<Word>& next, std::uint64_t& value, bool allow_zero) {
    value = 0;
    if (next && next->kind == Kind::kZero) {
      if (!allow_zero) return Fail("\"zero\" inside an amount");
      next = Next();
      return true;
    }
    bool any = false;
    Rank free = Rank::kHundreds;
    while (next && next->kind == Kind::kDigit) {
      if (any && next->first <= free) return Fail("digit words out of order");
      value += next->value;
      free = next->last;
      any = true;
      next = Next();
    }
    if (!any) return Fail("expected a number");
    return true;
  }

  bool ReadWhole() {
    std::optional<Word> next = Next();
    std::uint64_t last_scale = 0;
    for (bool first = true;; first = false) {
      std::uint64_t group = 0;
      // After a scale word the currency word may follow at once: the units group is 000.
      if (!first && next && next->kind == Kind::kCurrency) {
        group = 0;
      } else if (!ReadGroup(next, group, first)) {
        return false;
      }
      if (!next) return Fail("expected a scale or currency word");
      if (next->kind == Kind::kScale) {
        if (group == 0) return Fail("a scale word after zero");
        if (last_scale != 0 && next->value >= last_scale) return Fail("scales not falling");
        last_scale = next->value;
        reading_.whole += group * next->value;
        reading_.counted.push_back({word_, group, next->form});
        next = Next();
        continue;
      }
      if (next->kind != Kind::kCurrency) return Fail("expected a scale or currency word");
      reading_.whole += group;
      reading_.counted.push_back({word_, group, next->form});
      return true;
    }
  }

  bool ReadTail() {
    std::optional<Word> next = Next();
    if (!next || next->kind != Kind::kAnd) return Fail("expected \"i\"");
    reading_.tail_start = word_start_;
    next = Next();
    std::uint64_t group = 0;
    if (!ReadGroup(next, group, true)) return false;
    if (group >= 100) return Fail("hundreds of grosze");
    if (!next || next->kind != Kind::kGrosz) return Fail("expected a grosz word");
    reading_.grosze = group;
    reading_.counted.push_back({word_, group, next->form});
    return true;
  }

  std::string_view phrase_;
  std::size_t pos_ = 0;
  std::size_t word_start_ = 0;
  std::string_view word_;
  Reading reading_;
};

// The first problem with the phrase for whole złoty and grosze, or "" when it reads back
// as that amount with every counted word in its form.
std::string Problem(std::string_view phrase, std::uint64_t whole, std::uint64_t grosze,
                    Reading& reading) {
  reading = PhraseReader(phrase).Read();
  if (!reading.error.empty()) return reading.error;
  if (reading.whole != whole || reading.grosze != grosze) {
    return "reads back as " + std::to_string(reading.whole) + " zł " +
           std::to_string(reading.grosze) + " gr";
  }
  for (std::size_t i = 0; i < reading.counted.size(); ++i) {
    const Counted& c = reading.counted[i];
    // The currency word comes just before the grosze's counted word, which is last.
    const bool is_currency = i + 2 == reading.counted.size();
    const bool is_grosz = i + 1 == reading.counted.size();
    const Form wanted = is_currency ? CurrencyForm(whole) : PluralForm(is_grosz ? grosze : c.group);
    if (c.form != wanted) {
      std::ostringstream message;
      message << "\"" << c.word << "\" is the " << c.form << " form, wanted " << wanted;
      return message.str();
    }
  }
  return "";
}

// Stops reporting after a few failures: one fault would otherwise flood the log.
class FailureLog {
 public:
  void Add(std::string_view phrase, const std::string& amount, const std::string& problem) {
    if (++count_ <= kShown) {
      ADD_FAILURE() << amount << " -> \"" << phrase << "\": " << problem;
    }
  }
  ~FailureLog() {
    if (count_ > kShown) ADD_FAILURE() << count_ - kShown << " more amounts failed";
  }

 private:
  static constexpr int kShown = 10;
  int count_ = 0;
};

std::string Grosze(int g) {
  return {static_cast<char>('0' + g / 10), static_cast<char>('0' + g % 10)};
}

// What SpellParts takes for the grosze of an amount written without a separator.
constexpr std::string_view kNoGrosze = "-1";

// The grosze halves, each checked once by full parsing, so that a sweep need only compare.
struct Tails {
  std::array<std::string, 100> text;
  std::string none;
};

const Tails& CheckedTails() {
  static const Tails tails = [] {
    Tails t;
    FailureLog log;
    for (int g = 0; g < 100; ++g) {
      const std::string phrase = SpellParts("0", Grosze(g));
      Reading reading;
      if (const std::string problem = Problem(phrase, 0, static_cast<std::uint64_t>(g), reading);
          !problem.empty()) {
        log.Add(phrase, "0," + Grosze(g), problem);
        continue;
      }
      t.text[static_cast<std::size_t>(g)] = phrase.substr(reading.tail_start);
    }
    const std::string phrase = SpellParts("0", kNoGrosze);
    Reading reading;
    if (const std::string problem = Problem(phrase, 0, 0, reading); !problem.empty()) {
      log.Add(phrase, "0", problem);
    } else {
      t.none = phrase.substr(reading.tail_start);
    }
    return t;
  }();
  return tails;
}

// Checks `whole` with every grosze text and with none. The phrase without grosze is read
// in full; each other phrase must be its złoty half followed by the tail read in full for
// those grosze, which makes it read back right as well.
void CheckAmount(std::uint64_t whole, FailureLog& log) {
  const Tails& tails = CheckedTails();
  const std::string digits = std::to_string(whole);
  const std::string bare = SpellParts(digits, kNoGrosze);
  Reading reading;
  if (const std::string problem = Problem(bare, whole, 0, reading); !problem.empty()) {
    log.Add(bare, digits, problem);
    return;
  }
  const std::string_view head = std::string_view(bare).substr(0, reading.tail_start);
  if (bare.substr(reading.tail_start) != tails.none) {
    log.Add(bare, digits, "the grosze half differs from that of zero złoty");
  }
  for (int g = 0; g < 100; ++g) {
    const std::string phrase = SpellParts(digits, Grosze(g));
    const std::string_view tail = tails.text[static_cast<std::size_t>(g)];
    if (phrase.size() != head.size() + tail.size() || !phrase.starts_with(head) ||
        !phrase.ends_with(tail)) {
      // Parsed in full only now, to say what is wrong.
      const std::string problem = Problem(phrase, whole, static_cast<std::uint64_t>(g), reading);
      log.Add(phrase, digits + "," + Grosze(g),
              problem.empty() ? "differs from its złoty and grosze halves" : problem);
    }
  }
}

// How thinly the sweeps sample: every amount (1) unless KWOTOMAT_ROUNDTRIP_THIN names a
// larger step. The sanitizer build sets it, where each phrase costs several times more.
std::uint64_t Thinning() {
  const char* text = std::getenv("KWOTOMAT_ROUNDTRIP_THIN");
  if (text == nullptr) return 1;
  const long step = std::strtol(text, nullptr, 10);
  return step > 1 ? static_cast<std::uint64_t>(step) : 1;
}

constexpr std::uint64_t kSmallSweepEnd = 1'000'000;
constexpr std::uint64_t kSmallSweepBlocks = 10;
constexpr std::uint64_t kLargest = 999'999'999'999'999;

// Each block of the small sweep is a test of its own, so that ctest can run blocks side
// by side.
class SmallSweep : public testing::TestWithParam<std::uint64_t> {};

TEST_P(SmallSweep, EveryAmountReadsBack) {
  const std::uint64_t block = kSmallSweepEnd / kSmallSweepBlocks;
  const std::uint64_t step = Thinning();
  FailureLog log;
  for (std::uint64_t whole = GetParam() * block; whole < (GetParam() + 1) * block; whole += step) {
    CheckAmount(whole, log);
  }
}

INSTANTIATE_TEST_SUITE_P(Blocks, SmallSweep, testing::Range<std::uint64_t>(0, kSmallSweepBlocks),
                         [](const testing::TestParamInfo<std::uint64_t>& block) {
                           return "From" +
                                  std::to_string(block.param * kSmallSweepEnd / kSmallSweepBlocks);
                         });

// Up to the largest amount by a prime step, so that every group takes many values and the
// groups vary independently of each other.
TEST(LargeSweep, StridedAmountsReadBack) {
  constexpr std::uint64_t kStride = 9'999'999'967;
  const std::uint64_t step = kStride * Thinning();
  FailureLog log;
  for (std::uint64_t whole = kSmallSweepEnd; whole <= kLargest; whole += step) {
    CheckAmount(whole, log);
  }
  CheckAmount(kLargest, log);
}

// Every group value alone at every scale, and with the units groups where the currency
// word changes its form.
TEST(GroupSweep, EveryGroupAtEveryScaleReadsBack) {
  constexpr std::array<std::uint64_t, 8> kUnitsGroups = {0, 1, 2, 5, 12, 22, 101, 999};
  FailureLog log;
  for (std::uint64_t scale = 1000; scale <= kLargest; scale *= 1000) {
    for (std::uint64_t group = 1; group <= 999; ++group) {
      for (const std::uint64_t units : kUnitsGroups) CheckAmount(group * scale + units, log);
    }
  }
}

// The parser is the oracle, so it must refuse what is not a well-formed phrase.
TEST(PhraseReader, RefusesMalformedPhrases) {
  for (const std::string_view phrase : {
           "",
           "złotych i zero groszy",
           "jeden złoty",
           "jeden złoty i zero",
           "dwa jeden złote i zero groszy",
           "jeden dwadzieścia złotych i zero groszy",
           "dwanaście dwa złote i zero groszy",
           "jeden tysiąc jeden milion złotych i zero groszy",
           "tysiąc złotych i zero groszy",
           "zero tysięcy złotych i zero groszy",
           "jeden złoty i sto groszy",
           "jeden złoty i jeden grosz grosz",
           "jeden  złoty i zero groszy",
           "jeden złoty i zero groszy ",
           "pięć zł i zero groszy",
       }) {
    EXPECT_FALSE(PhraseReader(phrase).Read().error.empty()) << '"' << phrase << '"';
  }
}

TEST(PhraseReader, ReadsKnownPhrases) {
  struct Row {
    std::string_view phrase;
    std::uint64_t whole;
    std::uint64_t grosze;
  };
  for (const Row& row : {
           Row{"zero złotych i zero groszy", 0, 0},
           Row{"jeden tysiąc jeden złotych i jeden grosz", 1001, 1},
           Row{"dwanaście milionów trzynaście złotych i dwadzieścia dwa grosze", 12'000'013, 22},
           Row{"sto jeden bilionów złotych i dziesięć groszy", 101'000'000'000'000, 10},
       }) {
    const Reading reading = PhraseReader(row.phrase).Read();
    EXPECT_EQ(reading.error, "") << '"' << row.phrase << '"';
    EXPECT_EQ(reading.whole, row.whole) << '"' << row.phrase << '"';
    EXPECT_EQ(reading.grosze, row.grosze) << '"' << row.phrase << '"';
  }
}

// The checks the sweeps rely on must catch a wrong amount and every kind of wrong form.
TEST(Problem, FlagsWrongAmountsAndForms) {
  struct Row {
    std::string_view phrase;
    std::uint64_t whole;
    std::uint64_t grosze;
  };
  for (const Row& row : {
           Row{"dwa złote i zero groszy", 3, 0},
           Row{"dwa złote i jeden grosz", 2, 2},
           Row{"dwa złotych i zero groszy", 2, 0},
           Row{"dwanaście złote i zero groszy", 12, 0},
           Row{"dwadzieścia dwa złotych i zero groszy", 22, 0},
           Row{"jeden tysiąc jeden złoty i zero groszy", 1001, 0},
           Row{"jeden tysiąc dwa złotych i zero groszy", 1002, 0},
           Row{"dwa tysiąc złotych i zero groszy", 2000, 0},
           Row{"pięć tysiące złotych i zero groszy", 5000, 0},
           Row{"pięć złotych i dwa groszy", 5, 2},
           Row{"pięć złotych i zero grosz", 5, 0},
       }) {
    Reading reading;
    EXPECT_NE(Problem(row.phrase, row.whole, row.grosze, reading), "") << '"' << row.phrase << '"';
  }
}

// The rule for the currency word at its edges, so that a fault in CurrencyForm cannot pass
// the sweeps unnoticed.
TEST(CurrencyForm, FollowsUnitsGroupExceptZeroAndOnePastAThousand) {
  struct Row {
    std::uint64_t whole;
    Form form;
  };
  for (const Row& row : {
           Row{0, Form::kMany},
           Row{1, Form::kOne},
           Row{2, Form::kFew},
           Row{12, Form::kMany},
           Row{22, Form::kFew},
           Row{1000, Form::kMany},
           Row{1001, Form::kMany},
           Row{1002, Form::kFew},
           Row{1005, Form::kMany},
           Row{1022, Form::kFew},
           Row{2'000'001, Form::kMany},
       }) {
    EXPECT_EQ(CurrencyForm(row.whole), row.form) << row.whole;
  }
}

}  // namespace
}  // namespace kwotomat
