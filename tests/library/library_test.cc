// The library's two interfaces over one table of cases (cases.tsv, which the Python module's
// test reads too): each row's answer through C++ and through C, and the C interface's own
// rules for its buffers and arguments.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "kwotomat/kwotomat.h"
#include "kwotomat/kwotomat_c.h"

namespace kwotomat {
namespace {

// Runs the rows of a tab-separated table through the C++ and the C functions and compares error
// names and texts, so that both interfaces must give the same answers. ReadCases splits the lines,
// undoes the escapes in the input and hands the rows to the parameterized tests; a malformed row
// throws before a test has run. Currency and format stay plain integers, so that a row can hold a
// value outside the enums. Separate tests cover what a row cannot express, such as null pointers,
// unknown flags and calls from several threads.
struct Case {
  std::size_t line = 0;
  std::string function;
  std::string input;  // unescaped and repeated
  int currency = 0;
  int format = 0;
  bool capital = false;
  std::string error;
  std::string text;  // "*": not checked
};

std::ostream& operator<<(std::ostream& os, const Case& c) {
  os << "cases.tsv:" << c.line << " " << c.function << " \"";
  // The repeat column can make an input very long, so a failure shows its first 40 bytes and the
  // full size.
  if (c.input.size() > 40)
    return os << c.input.substr(0, 40) << "…\" (" << c.input.size() << " bytes)";
  return os << c.input << "\"";
}

[[nodiscard]] std::string Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
    } else if (text[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (text[i + 1] == 'x' && i + 3 < text.size()) {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 2, 2)), nullptr, 16));
      i += 3;
    } else {
      throw std::runtime_error("bad escape in " + std::string(text));
    }
  }
  return out;
}

[[nodiscard]] std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  // Empty fields between tabs are kept, but a tab at the very end of a row adds no field.
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

[[nodiscard]] std::vector<Case> ReadCases() {
  std::ifstream in(LIBRARY_CASES_PATH, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " LIBRARY_CASES_PATH);
  std::vector<Case> cases;
  std::size_t number = 0;
  for (std::string line; std::getline(in, line);) {
    // Counted before comments and blank lines are skipped, so that the number matches the line in
    // the file.
    ++number;
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = Fields(line);
    if (f.size() != 7 && f.size() != 8) {
      throw std::runtime_error("cases.tsv:" + std::to_string(number) + ": 7 or 8 fields");
    }
    Case c;
    c.line = number;
    c.function = f[0];
    const std::string once = Unescaped(f[1]);
    // The optional eighth field repeats the unescaped input, which keeps rows for long inputs
    // short.
    const std::size_t repeat = f.size() == 8 ? std::stoul(f[7]) : 1;
    for (std::size_t i = 0; i < repeat; ++i) c.input += once;
    c.currency = std::stoi(f[2]);
    c.format = std::stoi(f[3]);
    c.capital = f[4] == "1";
    c.error = f[5];
    // Not unescaped, unlike the input: a reason that shows a byte as \xc5 is written in the table
    // just as it is returned.
    c.text = f[6];
    cases.push_back(std::move(c));
  }
  return cases;
}

struct SpellArguments {
  bool negative = false;
  std::uint64_t whole = 0;
  unsigned subunits = 0;
};

// Reads the input of a spell row as three numbers parted by blanks: "1 1002 50" is minus 1002 and
// 50 subunits.
[[nodiscard]] SpellArguments SpellArgumentsOf(const Case& c) {
  std::istringstream in(c.input);
  int negative = 0;
  SpellArguments a;
  in >> negative >> a.whole >> a.subunits;
  a.negative = negative != 0;
  return a;
}

class LibraryCases : public testing::TestWithParam<Case> {};

TEST_P(LibraryCases, CppInterface) {
  const Case& c = GetParam();
  const SpellOptions options{static_cast<Currency>(c.currency), static_cast<Format>(c.format),
                             c.capital};
  Conversion got;
  if (c.function == "convert") {
    got = Convert(c.input, options);
  } else {
    const SpellArguments a = SpellArgumentsOf(c);
    got = Spell(Amount{a.negative, a.whole, a.subunits}, options);
    // The unsigned form says the same for an amount without a sign.
    if (!a.negative) {
      const Conversion unsigned_form = Spell(a.whole, a.subunits, options);
      EXPECT_EQ(unsigned_form.words, got.words);
      EXPECT_EQ(unsigned_form.error, got.error);
    }
  }
  EXPECT_EQ(ErrorName(got.error), c.error);
  EXPECT_EQ(got.ok, c.error == "none");
  EXPECT_EQ(got.ok ? got.reason : got.words, "") << "the other field is left empty";
  const std::string& text = got.ok ? got.words : got.reason;
  EXPECT_FALSE(text.empty());
  if (c.text != "*") {
    EXPECT_EQ(text, c.text);
  }
}

TEST_P(LibraryCases, CInterface) {
  const Case& c = GetParam();
  const unsigned flags = c.capital ? KWOTOMAT_CAPITAL : 0;
  // Asked for the length first, then given exactly the room it needs.
  size_t length = 0;
  auto call = [&](char* out, size_t size) {
    if (c.function == "convert") {
      return kwotomat_convert(c.input.data(), c.input.size(), c.currency, c.format, flags, out,
                              size, &length);
    }
    const SpellArguments a = SpellArgumentsOf(c);
    return kwotomat_spell(a.negative ? 1 : 0, a.whole, a.subunits, c.currency, c.format, flags, out,
                          size, &length);
  };
  // No buffer and size 0 ask for the length alone. The call reports a buffer too small even for a
  // refused row, since the reason needs room too. ASSERT, because the rest relies on length.
  ASSERT_EQ(call(nullptr, 0), KWOTOMAT_E_BUFFER_TOO_SMALL);
  // The length leaves out the terminating zero, hence one more byte. The filler shows that the
  // zero found at the end was written by the call.
  std::string out(length + 1, '?');
  const int code = call(out.data(), out.size());
  EXPECT_STREQ(kwotomat_error_name(code), c.error.c_str());
  ASSERT_EQ(out[length], '\0');
  out.resize(length);
  if (c.text != "*") {
    EXPECT_EQ(out, c.text);
  }
  // One byte less does not fit, and leaves an empty text rather than a cut one.
  std::string small(length, '?');
  EXPECT_EQ(call(small.data(), small.size()), KWOTOMAT_E_BUFFER_TOO_SMALL);
  EXPECT_EQ(small[0], '\0');
  EXPECT_LT(length, static_cast<size_t>(KWOTOMAT_WORDS_SIZE));
}

// GoogleTest wants unique names of letters, digits and underscores; the row's line number gives
// one and leads back to the table.
INSTANTIATE_TEST_SUITE_P(Table, LibraryCases, testing::ValuesIn(ReadCases()),
                         [](const testing::TestParamInfo<Case>& row) {
                           return "line" + std::to_string(row.param.line);
                         });

TEST(CInterface, RefusesBadArguments) {
  // Filled beforehand, so that the empty text after the first refusal is proved to come from the
  // call.
  char out[KWOTOMAT_WORDS_SIZE] = "untouched";
  size_t length = 0;
  // A NULL text is the empty text only when its size says so.
  EXPECT_EQ(kwotomat_convert(nullptr, 3, 0, 0, 0, out, sizeof out, &length),
            KWOTOMAT_E_INVALID_ARGUMENT);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(kwotomat_convert(nullptr, 0, 0, 0, 0, out, sizeof out, &length), KWOTOMAT_E_NO_DIGIT);
  EXPECT_EQ(kwotomat_convert("5", 1, 0, 0, 0, nullptr, 8, &length), KWOTOMAT_E_INVALID_ARGUMENT);
  EXPECT_EQ(kwotomat_spell(0, 5, 0, 0, 0, 0, nullptr, 8, nullptr), KWOTOMAT_E_INVALID_ARGUMENT);
  // Flags this version does not know are refused, so that a later meaning cannot be
  // silently ignored.
  EXPECT_EQ(kwotomat_convert("5", 1, 0, 0, 2, out, sizeof out, &length),
            KWOTOMAT_E_INVALID_ARGUMENT);
  EXPECT_EQ(kwotomat_spell(0, 5, 0, 0, 0, 0x80000000U, out, sizeof out, nullptr),
            KWOTOMAT_E_INVALID_ARGUMENT);
  // The length is optional.
  EXPECT_EQ(kwotomat_convert("5", 1, 0, 0, 0, out, sizeof out, nullptr), KWOTOMAT_OK);
  EXPECT_STREQ(out, "pięć złotych i zero groszy");
}

TEST(CInterface, NamesEveryCodeAndCurrency) {
  // Codes 0 to 12 carry the same names in both interfaces. A new code needs this bound raised and
  // the 13 below removed from the unknown ones.
  for (int code = 0; code <= 12; ++code) {
    EXPECT_STREQ(kwotomat_error_name(code),
                 std::string(ErrorName(static_cast<Error>(code))).c_str());
    EXPECT_STRNE(kwotomat_error_name(code), "unknown") << code;
  }
  EXPECT_STREQ(kwotomat_error_name(KWOTOMAT_E_BUFFER_TOO_SMALL), "buffer_too_small");
  for (const int code : {-1, 13, 99, 103, INT32_MIN, INT32_MAX}) {
    EXPECT_STREQ(kwotomat_error_name(code), "unknown") << code;
  }
  // Indexed by the currency's number, so the order matters, and a new currency needs an entry here
  // or the loop reads past the end.
  const char* const codes[] = {"PLN", "EUR", "USD", "GBP", "CHF", "CZK"};
  for (int currency = 0; currency < KWOTOMAT_CURRENCY_COUNT; ++currency) {
    EXPECT_STREQ(kwotomat_currency_code(currency), codes[currency]);
    EXPECT_EQ(kwotomat_currency_from_code(codes[currency], 3), currency);
  }
  EXPECT_EQ(kwotomat_currency_from_code("chf", 3), KWOTOMAT_CHF);
  for (const int currency : {-1, 6, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(kwotomat_currency_code(currency), nullptr) << currency;
  }
  // The size counts, not the terminator: with 4 the zero byte is part of the code, which then
  // matches no currency.
  EXPECT_EQ(kwotomat_currency_from_code("EUR\0", 4), -1);
  EXPECT_EQ(kwotomat_currency_from_code("EU", 2), -1);
  EXPECT_EQ(kwotomat_currency_from_code(nullptr, 3), -1);
  EXPECT_STREQ(kwotomat_version(), std::string(kVersion).c_str());
}

TEST(CppInterface, ParseAndCheckGiveCodes) {
  EXPECT_EQ(Parse("dwa złotych").error, Error::kNotWords);
  EXPECT_EQ(Parse("dwa złote").error, Error::kNone);
  EXPECT_EQ(Check("1e3", "dwa złote").error, Error::kForbiddenCharacter);
  EXPECT_EQ(Check("2", "dwa").error, Error::kNotWords);
  // The minus of a zero is dropped, so the amount equals the unsigned words.
  const CheckResult zero = Check("-0,00", "zero złotych");
  EXPECT_TRUE(zero.ok && zero.equal) << zero.reason;
  EXPECT_EQ(CurrencyCode(static_cast<Currency>(kCurrencyCount)), "");
}

// Every function keeps no state: threads converting at once each get their own answers.
TEST(CInterface, ThreadsGetTheirOwnAnswers) {
  std::vector<std::thread> threads;
  // Each thread writes its own element, so no lock is needed; the counts are read after the joins.
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &wrong] {
      char out[KWOTOMAT_WORDS_SIZE];
      for (int i = 0; i < 2000; ++i) {
        // The ranges do not overlap: thread 1 converts 100000,5 to 101999,5. With a currency per
        // thread as well, an answer mixed up between threads would show.
        const std::string amount = std::to_string(t * 100000 + i) + ",5";
        const int code =
            kwotomat_convert(amount.data(), amount.size(), t, 0, 0, out, sizeof out, nullptr);
        if (code != KWOTOMAT_OK || Convert(amount, {static_cast<Currency>(t)}).words != out) {
          ++wrong[static_cast<std::size_t>(t)];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(wrong[static_cast<std::size_t>(t)], 0) << t;
}

}  // namespace
}  // namespace kwotomat
