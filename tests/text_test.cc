// The general text helpers: trimming, the blank rule, ASCII case, \xHH escapes, printable
// text, characters as code points, cutting UTF-8 at a byte limit, ISO 8859-1 and UTF-16 to
// and from UTF-8.
#include "text/text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "text/blank.h"
#include "text/utf16.h"

namespace kwotomat {
namespace {

using namespace std::string_literals;

// Exercises helpers that work on raw bytes but must respect UTF-8, so many inputs are built from
// hex escapes and include malformed sequences. Case folding, cutting and the Latin-1 conversions
// run over tables of rows; the rest are direct checks. Offsets and limits are in bytes, while
// FirstChars counts characters, and a malformed byte counts as one character.
TEST(Trim, KeepsNoBreakSpace) {
  EXPECT_EQ(Trim(" \t\x01 a b\r\n"), "a b");
  // The literals are split because a hex escape takes in every hex digit after it, and the 5 would
  // join \xA0. Both bytes of the no-break space are negative where char is signed, so a plain
  // comparison with the space character would wrongly trim them.
  EXPECT_EQ(Trim("\xC2\xA0"
                 "5\xC2\xA0"),
            "\xC2\xA0"
            "5\xC2\xA0");
  EXPECT_EQ(Trim("   "), "");
}

struct BlankCase {
  std::string text;
  std::string trimmed;
};

std::ostream& operator<<(std::ostream& os, const BlankCase& c) {
  return os << '"' << Printable(c.text) << '"';
}

class TrimBlanksTest : public testing::TestWithParam<BlankCase> {};

// Runs of every blank at either end go, in any order; blanks inside stay, and so does a
// no-break space cut in half.
TEST_P(TrimBlanksTest, TakesEveryBlankOffBothEnds) {
  EXPECT_EQ(TrimBlanks(GetParam().text), GetParam().trimmed);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrimBlanksTest,
                         testing::Values(BlankCase{"", ""}, BlankCase{" \t\r\n\x01", ""},
                                         BlankCase{"\xC2\xA0\xE2\x80\xAF ", ""},
                                         BlankCase{"\xC2\xA0 \t5\xC2\xA0"
                                                   "000\xE2\x80\xAF\r\n",
                                                   "5\xC2\xA0"
                                                   "000"},
                                         BlankCase{" \xE2\x80\xAF\xC2\xA0-5 ", "-5"},
                                         BlankCase{"\0"
                                                   "5"s +
                                                       "\0"s,
                                                   "5"},
                                         BlankCase{"5\xC2", "5\xC2"},
                                         BlankCase{"\xA0"
                                                   "5\xAF",
                                                   "\xA0"
                                                   "5\xAF"},
                                         BlankCase{"\xE2\x80"
                                                   "5",
                                                   "\xE2\x80"
                                                   "5"}));

TEST(BlankLength, OfEachBlankAndOfNone) {
  EXPECT_EQ(BlankLengthAt("a b", 1), 1u);
  EXPECT_EQ(BlankLengthAt("a\x1f", 1), 1u);
  EXPECT_EQ(BlankLengthAt("a\xC2\xA0", 1), 2u);
  EXPECT_EQ(BlankLengthAt("\xE2\x80\xAF"
                          "b",
                          0),
            3u);
  EXPECT_EQ(BlankLengthAt("a!", 1), 0u);
  EXPECT_EQ(BlankLengthAt("\xC2\xA1", 0), 0u);
  EXPECT_EQ(BlankLengthAt("\xE2\x80\xAE", 0), 0u);
  // The word form reads the same bytes as a scanner holds them, the first lowest.
  EXPECT_EQ(WideSpaceLength(std::uint64_t{0x41A0C2}), 2u);
  EXPECT_EQ(WideSpaceLength(std::uint64_t{0x41AF80E2}), 3u);
  EXPECT_EQ(WideSpaceLength(std::uint64_t{0x20}), 0u);
}

struct WordCharCase {
  std::string text;
  std::size_t blank;
  std::size_t hidden;
};

std::ostream& operator<<(std::ostream& os, const WordCharCase& c) {
  return os << testing::PrintToString(c.text);
}

class WordCharTable : public testing::TestWithParam<WordCharCase> {};

// Between words a blank is what shows as a gap; every other control and invisible character
// is hidden; a cut sequence or a letter is neither.
TEST_P(WordCharTable, IsABlankOrHiddenOrNeither) {
  const WordCharCase& c = GetParam();
  EXPECT_EQ(WordBlankLength(c.text, 0), c.blank);
  if (c.blank == 0) {
    EXPECT_EQ(HiddenLength(c.text, 0), c.hidden);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Text, WordCharTable,
    testing::Values(
        WordCharCase{" a", 1, 0}, WordCharCase{"\t", 1, 0}, WordCharCase{"\n", 1, 0},
        WordCharCase{"\r\n", 2, 0}, WordCharCase{"\r", 0, 1}, WordCharCase{"\r\r\n", 0, 1},
        WordCharCase{"\0a"s, 0, 1}, WordCharCase{"\x1b", 0, 1}, WordCharCase{"\v", 0, 1},
        WordCharCase{"\x7f", 0, 1}, WordCharCase{"\u00A0", 2, 0}, WordCharCase{"\u1680", 3, 0},
        WordCharCase{"\u2000", 3, 0}, WordCharCase{"\u200A", 3, 0}, WordCharCase{"\u202F", 3, 0},
        WordCharCase{"\u205F", 3, 0}, WordCharCase{"\u3000", 3, 0}, WordCharCase{"\u0085", 0, 2},
        WordCharCase{"\u00AD", 0, 2}, WordCharCase{"\u200B", 0, 3}, WordCharCase{"\u2028", 0, 3},
        WordCharCase{"\u202E", 0, 3}, WordCharCase{"\uFEFF", 0, 3},
        WordCharCase{"\U000E0001", 0, 4},
        // Neither: letters, a visible sign beside the spaces, and sequences cut
        // short at the end of the text, where a space's first bytes stand.
        WordCharCase{"a", 0, 0}, WordCharCase{"ł", 0, 0}, WordCharCase{"\u2010", 0, 0},
        WordCharCase{"\u2030", 0, 0}, WordCharCase{"\xE2\x80", 0, 0}, WordCharCase{"\xE2", 0, 0},
        WordCharCase{"\xC2", 0, 0}, WordCharCase{"\xE3\x80", 0, 0}, WordCharCase{"\x80", 0, 0}));

// A negative count has to be caught before it becomes a string length, where -2 would turn into a
// huge unsigned number.
TEST(Spaces, NoneForZeroOrLess) {
  EXPECT_EQ(Spaces(3), "   ");
  EXPECT_EQ(Spaces(0), "");
  EXPECT_EQ(Spaces(-2), "");
}

// The order of the two texts matters for starts, which says whether text begins with other: "eur"
// starts with "eu" but not the reverse.
struct CaseCase {
  std::string text;
  std::string other;
  bool equal;
  bool starts;
};

std::ostream& operator<<(std::ostream& os, const CaseCase& c) {
  return os << testing::PrintToString(c.text) << " against " << testing::PrintToString(c.other);
}

class AsciiCaseTable : public testing::TestWithParam<CaseCase> {};

TEST_P(AsciiCaseTable, FoldsAsciiLettersOnly) {
  const CaseCase& c = GetParam();
  EXPECT_EQ(EqualsIgnoringAsciiCase(c.text, c.other), c.equal);
  EXPECT_EQ(StartsWithIgnoringAsciiCase(c.text, c.other), c.starts);
}

// The characters @ and ` differ by 0x20, as do [ and {, exactly like a capital and its small
// letter. Folding by that bit without a range check would make them equal.
INSTANTIATE_TEST_SUITE_P(
    Text, AsciiCaseTable,
    testing::Values(CaseCase{"EUR", "eur", true, true}, CaseCase{"AZaz", "azAZ", true, true},
                    CaseCase{"eur", "eu", false, true}, CaseCase{"eu", "eur", false, false},
                    CaseCase{"", "", true, true}, CaseCase{"x", "", false, true},
                    // Neighbours of the letters, and Polish letters, are not folded.
                    CaseCase{"@[", "`{", false, false}, CaseCase{"Ł", "ł", false, false}));

TEST(AsciiCase, ChangesOnlyAsciiLetters) {
  EXPECT_EQ(AsciiLower('A'), 'a');
  EXPECT_EQ(AsciiLower('Z'), 'z');
  EXPECT_EQ(AsciiUpper('a'), 'A');
  EXPECT_EQ(AsciiUpper('z'), 'Z');
  for (const char c : "@[`{09 \xC5\xBB"s) {
    EXPECT_EQ(AsciiLower(c), c) << static_cast<int>(c);
    EXPECT_EQ(AsciiUpper(c), c) << static_cast<int>(c);
  }
}

TEST(AppendHexEscape, TwoLowerCaseDigitsAfterWhatIsThere) {
  // The values are int and are cast to unsigned char for the call, so 0xA0 and 0xFF arrive as
  // positive bytes. The "a" already in the string shows that the escape is appended and does not
  // replace it.
  for (const auto& [byte, expected] :
       {std::pair{0x00, "\\x00"}, std::pair{0x1B, "\\x1b"}, std::pair{0x7F, "\\x7f"},
        std::pair{0xA0, "\\xa0"}, std::pair{0xFF, "\\xff"}}) {
    std::string out = "a";
    AppendHexEscape(static_cast<unsigned char>(byte), out);
    EXPECT_EQ(out, "a"s + expected) << byte;
  }
}

struct PrintableCase {
  std::string text;
  std::string printable;
};

std::ostream& operator<<(std::ostream& os, const PrintableCase& c) {
  return os << testing::PrintToString(c.text);
}

class PrintableTable : public testing::TestWithParam<PrintableCase> {};

TEST_P(PrintableTable, EscapesWhatATerminalWouldActOn) {
  const PrintableCase& c = GetParam();
  EXPECT_EQ(Printable(c.text), c.printable);
  std::string out = "ab";
  AppendPrintable(c.text, out);
  EXPECT_EQ(out, "ab" + c.printable);
  // What it gives is printable already.
  EXPECT_EQ(Printable(c.printable), c.printable);
  EXPECT_TRUE(IsValidUtf8(c.printable));
}

INSTANTIATE_TEST_SUITE_P(
    Text, PrintableTable,
    testing::Values(
        PrintableCase{"", ""},
        // Polish letters, the quotes of a message, blanks of every kind, a backslash and the
        // printable ends of ASCII and of Unicode stay.
        PrintableCase{"„żółć” 1\u00A0234\u202F5 ~\\ 😀", "„żółć” 1\u00A0234\u202F5 ~\\ 😀"},
        PrintableCase{"\u00A0\u00FF\u2030\u2003\u3000\U0010FFFD",
                      "\u00A0\u00FF\u2030\u2003\u3000\U0010FFFD"},
        // C0 controls and DEL as bytes.
        PrintableCase{"a\0b\t\r\n\x1b[2J\x7f"s, "a\\x00b\\x09\\x0d\\x0a\\x1b[2J\\x7f"},
        // C1 controls, CSI among them, the separators and the bidirectional controls as
        // code points.
        PrintableCase{"\u0080\u009B31m\u009F", "\\u{80}\\u{9b}31m\\u{9f}"},
        PrintableCase{"1\u20282\u20293", "1\\u{2028}2\\u{2029}3"},
        PrintableCase{"\u061C\u200E\u200F", "\\u{61c}\\u{200e}\\u{200f}"},
        PrintableCase{"\u202A\u202B\u202C\u202D\u202E",
                      "\\u{202a}\\u{202b}\\u{202c}\\u{202d}\\u{202e}"},
        PrintableCase{"\u2066\u2067\u2068\u2069", "\\u{2066}\\u{2067}\\u{2068}\\u{2069}"},
        PrintableCase{"\u202Egpj.exe", "\\u{202e}gpj.exe"},
        // Format characters and the others drawn as nothing, at each length in UTF-8, next to
        // the characters beside them that stay.
        PrintableCase{"1\u200B2\u00AD3\uFEFF4\u2060\u200D\u206A",
                      "1\\u{200b}2\\u{ad}3\\u{feff}4\\u{2060}\\u{200d}\\u{206a}"},
        PrintableCase{"\u034F\u180E\uFE0F\u3164\U000E0001\U000E0100\U0001D173",
                      "\\u{34f}\\u{180e}\\u{fe0f}\\u{3164}\\u{e0001}\\u{e0100}\\u{1d173}"},
        PrintableCase{"\u00AC\u00AE\u0350\u2010\uFE10\uFFFC\U000E0200",
                      "\u00AC\u00AE\u0350\u2010\uFE10\uFFFC\U000E0200"},
        // Every byte of malformed UTF-8 alone: a stray continuation byte, a lead byte cut
        // short, an overlong form, a surrogate, a value past U+10FFFF.
        PrintableCase{"\x80"
                      "a\xC5",
                      "\\x80a\\xc5"},
        PrintableCase{"\xE2\x80", "\\xe2\\x80"}, PrintableCase{"\xC0\xAF", "\\xc0\\xaf"},
        PrintableCase{"\xED\xA0\x80", "\\xed\\xa0\\x80"},
        PrintableCase{"\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        // The C1 control's bytes alone are malformed, not a control.
        PrintableCase{"\xC2", "\\xc2"}, PrintableCase{"\x9B", "\\x9b"}));

TEST(Characters, AreCodePoints) {
  EXPECT_EQ(FirstChars("żółw", 2), "żó");
  EXPECT_EQ(FirstChars("a😀b", 2), "a😀");
  // A malformed byte is one character of its own.
  EXPECT_EQ(FirstChars("\xC5"
                       "ab",
                       2),
            "\xC5"
            "a");
  // These are the first three bytes of a four-byte character. With the last one missing, the lead
  // byte counts alone, so one character is one byte here.
  EXPECT_EQ(FirstChars("\xF0\x9F\x98", 1), "\xF0");
  EXPECT_TRUE(IsValidUtf8("złoty 😀"));
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));          // overlong
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // past U+10FFFF
  EXPECT_FALSE(IsValidUtf8("\xE2\x82"));          // cut short
}

// Offsets count bytes, and the end of the text is a boundary too: "żó" is four bytes long, with
// boundaries at 0, 2 and 4. A lead byte with no continuation after it ends its own character,
// hence the boundary at 1 in the last check.
TEST(Characters, BoundariesFallBetweenThem) {
  EXPECT_TRUE(IsCharBoundary("żó", 0));
  EXPECT_FALSE(IsCharBoundary("żó", 1));
  EXPECT_TRUE(IsCharBoundary("żó", 2));
  EXPECT_FALSE(IsCharBoundary("żó", 3));
  EXPECT_TRUE(IsCharBoundary("żó", 4));
  EXPECT_TRUE(
      IsCharBoundary("\xC5"
                     "a",
                     1));
}

struct CutCase {
  std::string text;
  std::size_t max_bytes;
  // The length of the prefix CutUtf8 keeps.
  std::size_t kept;
};

std::ostream& operator<<(std::ostream& os, const CutCase& c) {
  // The end of the text is what matters; long texts are all 'a' before it.
  const std::size_t shown = std::min<std::size_t>(c.text.size(), 8);
  return os << "CutUtf8(" << c.text.size() << " bytes ending "
            << testing::PrintToString(c.text.substr(c.text.size() - shown)) << ", " << c.max_bytes
            << ")";
}

class CutUtf8Table : public testing::TestWithParam<CutCase> {};

TEST_P(CutUtf8Table, KeepsWholeCharactersOnly) {
  const CutCase& c = GetParam();
  const std::string_view cut = CutUtf8(c.text, c.max_bytes);
  // Equal pointers show that the result is a view into the row's own text, not a copy, so it is
  // valid only while that text lives.
  EXPECT_EQ(cut.data(), c.text.data());
  EXPECT_EQ(cut.size(), c.kept);
}

const std::string kEmoji = "😀";  // 4 bytes

// With 4095 letters and a two-byte ł the text has 4097 bytes, and a limit of 4096 falls inside the
// ł, so 4095 are kept. An unfinished sequence at the end is dropped even when the limit is far
// off: "ab\xC5" keeps 2 bytes of 3.
INSTANTIATE_TEST_SUITE_P(Text, CutUtf8Table,
                         testing::Values(
                             // The limit cuts a character in two, or falls just after it.
                             CutCase{std::string(4095, 'a') + "ł", 4096, 4095},
                             CutCase{std::string(4094, 'a') + "ł", 4096, 4096},
                             CutCase{std::string(4093, 'a') + kEmoji, 4096, 4093},
                             CutCase{std::string(4092, 'a') + kEmoji, 4096, 4096},
                             CutCase{"€", 1, 0}, CutCase{"€", 2, 0}, CutCase{"€€", 4, 3},
                             // The text itself ends with part of a character.
                             CutCase{std::string(4093, 'a') + kEmoji.substr(0, 3), 4096, 4093},
                             CutCase{"ab\xC5", 100, 2},
                             // Nothing to cut.
                             CutCase{std::string(10000, 'a'), 4096, 4096},
                             CutCase{"zażółć", 100, 10}, CutCase{"", 10, 0}, CutCase{"abc", 0, 0},
                             // Bytes that announce no sequence stay, whatever comes before them.
                             CutCase{"ab\xFF", 100, 3}, CutCase{"a\x80\x80\x80\x80", 5, 5},
                             CutCase{"\xC5"
                                     "ab",
                                     3, 3}));

struct Latin1Case {
  std::string latin1;
  std::string utf8;
};

std::ostream& operator<<(std::ostream& os, const Latin1Case& c) {
  return os << testing::PrintToString(c.latin1) << " as " << testing::PrintToString(c.utf8);
}

class Latin1Table : public testing::TestWithParam<Latin1Case> {};

TEST_P(Latin1Table, ConvertsBothWays) {
  const Latin1Case& c = GetParam();
  EXPECT_EQ(Latin1ToUtf8(c.latin1), c.utf8);
  EXPECT_EQ(Utf8ToLatin1(c.utf8), c.latin1);
}

// Bytes below 0x80 stay as they are, 0x80 to 0xBF gain a leading 0xC2, and from 0xC0 on the lead
// is 0xC3 with 0x40 taken off the byte: 0xE9 becomes 0xC3 0xA9. The s suffix keeps the zero byte
// inside the text.
INSTANTIATE_TEST_SUITE_P(Text, Latin1Table,
                         testing::Values(Latin1Case{"", ""}, Latin1Case{"abc\0"s, "abc\0"s},
                                         Latin1Case{"\x7F", "\x7F"}, Latin1Case{"\x80", "\xC2\x80"},
                                         Latin1Case{"\xA0", "\xC2\xA0"},
                                         Latin1Case{"\xBF", "\xC2\xBF"},
                                         Latin1Case{"\xC0", "\xC3\x80"},
                                         Latin1Case{"\xE9t\xE9", "été"}, Latin1Case{"\xFF", "ÿ"}));

TEST(Latin1, EveryByteComesBack) {
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
  // never end.
  for (int byte = 0; byte < 256; ++byte) {
    const std::string latin1(1, static_cast<char>(byte));
    EXPECT_EQ(Utf8ToLatin1(Latin1ToUtf8(latin1)), latin1) << byte;
  }
}

// One bad character refuses the whole text; "ab" is not returned for the cut-off row. The overlong
// pair would decode to 0x7F, which fits in a byte, so checking the range of the value is not
// enough to reject it.
TEST(Latin1, NoneForCharactersPastFfOrMalformedText) {
  for (const std::string& utf8 : {"ł"s, "Ā"s /* U+0100 */, "€"s, kEmoji, "ab\xC3"s /* cut short */,
                                  "\xC1\xBF"s /* overlong */, "\x80"s, "\xFF"s, "a\xC3z"s}) {
    EXPECT_EQ(Utf8ToLatin1(utf8), std::nullopt) << testing::PrintToString(utf8);
  }
}

// UTF-16 as the escapes of its code units, to name a row.
std::string Units(std::u16string_view text) {
  constexpr std::string_view kHexDigits = "0123456789ABCDEF";
  std::string units;
  for (const char16_t unit : text) {
    units += " U+";
    for (int shift = 12; shift >= 0; shift -= 4) units += kHexDigits[(unit >> shift) & 0xF];
  }
  return units;
}

struct Utf16Case {
  std::string utf8;
  std::u16string utf16;
};

std::ostream& operator<<(std::ostream& os, const Utf16Case& c) {
  return os << '"' << Printable(c.utf8) << "\" as" << Units(c.utf16);
}

class Utf16FromUtf8Table : public testing::TestWithParam<Utf16Case> {};

// Well-formed text comes back as it was; each malformed piece is one U+FFFD.
TEST_P(Utf16FromUtf8Table, ConvertsWellFormedTextBothWays) {
  const Utf16Case& c = GetParam();
  EXPECT_EQ(Units(Utf16FromUtf8(c.utf8)), Units(c.utf16));
  if (IsValidUtf8(c.utf8)) {
    EXPECT_EQ(Utf8FromUtf16(c.utf16), c.utf8);
  }
#if WCHAR_MAX == 0xFFFF
  const std::wstring wide = WideFromUtf8(c.utf8);
  EXPECT_EQ(Units(std::u16string(wide.begin(), wide.end())), Units(c.utf16));
  if (IsValidUtf8(c.utf8)) {
    EXPECT_EQ(Utf8FromWide(wide), c.utf8);
  }
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Text, Utf16FromUtf8Table,
    testing::Values(
        Utf16Case{"", u""}, Utf16Case{"a\0b"s, u"a\0b"s},
        Utf16Case{"zażółć", u"za\u017C\u00F3\u0142\u0107"},
        Utf16Case{"\x7F\xC2\x80", u"\u007F\u0080"},
        Utf16Case{"\xDF\xBF\xE0\xA0\x80", u"\u07FF\u0800"}, Utf16Case{"€", u"\u20AC"},
        Utf16Case{"\xED\x9F\xBF\xEE\x80\x80", u"\uD7FF\uE000"},
        Utf16Case{"\xEF\xBF\xBF", u"\uFFFF"}, Utf16Case{"\xF0\x90\x80\x80", u"\xD800\xDC00"},
        Utf16Case{kEmoji, u"\xD83D\xDE00"}, Utf16Case{"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
        // A byte that starts or continues nothing: a stray continuation byte, the
        // leads of overlong two-byte forms, those past U+10FFFF.
        Utf16Case{"\x80", u"\uFFFD"}, Utf16Case{"\xC0\x80", u"\uFFFD\uFFFD"},
        Utf16Case{"\xC1\xBF", u"\uFFFD\uFFFD"}, Utf16Case{"\xF5\x80", u"\uFFFD\uFFFD"},
        Utf16Case{"\xFF\xFEz", u"\uFFFD\uFFFDz"},
        // A character cut short, at the end or before another byte, is one.
        Utf16Case{"a\xC5", u"a\uFFFD"}, Utf16Case{"\xC5z", u"\uFFFDz"},
        Utf16Case{"\xE2\x82", u"\uFFFD"}, Utf16Case{"\xE2\x82z", u"\uFFFDz"},
        Utf16Case{"\xF0\x9F\x98", u"\uFFFD"}, Utf16Case{"\xF0\x9F\x98\xC5\xBC", u"\uFFFD\u017C"},
        Utf16Case{"\xC5\xBC\xC3", u"\u017C\uFFFD"}, Utf16Case{"\xE2\x28\xA1", u"\uFFFD(\uFFFD"},
        // A second byte out of its lead's range ends the piece before it: an
        // overlong form, a surrogate, a value past U+10FFFF.
        Utf16Case{"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},
        Utf16Case{"\xF0\x8F\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        Utf16Case{"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        Utf16Case{"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}));

class Utf8FromUtf16Table : public testing::TestWithParam<Utf16Case> {};

// A surrogate without its other half, wherever it stands, is one U+FFFD.
TEST_P(Utf8FromUtf16Table, LoneSurrogateIsOneReplacement) {
  const Utf16Case& c = GetParam();
  EXPECT_EQ(Utf8FromUtf16(c.utf16), c.utf8);
#if WCHAR_MAX == 0xFFFF
  EXPECT_EQ(Utf8FromWide(std::wstring(c.utf16.begin(), c.utf16.end())), c.utf8);
#endif
}

INSTANTIATE_TEST_SUITE_P(Text, Utf8FromUtf16Table,
                         testing::Values(Utf16Case{"\uFFFD", u"\xD800"},
                                         Utf16Case{"a\uFFFD", u"a\xD83D"},
                                         Utf16Case{"a\uFFFDb",
                                                   u"a\xDC00"
                                                   u"b"},
                                         Utf16Case{"\uFFFD\uFFFD", u"\xDE00\xD83D"},
                                         Utf16Case{"\uFFFD\U00010000", u"\xD800\xD800\xDC00"},
                                         Utf16Case{"\uFFFD\uFFFD", u"\xDBFF\xDBFF"}));

}  // namespace
}  // namespace kwotomat
