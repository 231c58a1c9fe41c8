// The content rules every clipboard transport reads and writes through: formats and their
// order, secret marks, the cut of a long text, the first line, the formats of our words.
#include "window/clipboard_content.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kwotomat {
namespace {

// An owner offering `formats`; those in `gives` answer with their bytes, the rest refuse.
struct OwnerCase {
  const char* name;
  std::vector<std::string> formats;
  // A format offered but absent here is one the owner refuses. In "refused format, next one"
  // UTF8_STRING is offered without bytes, so the read has to fall back to STRING.
  std::map<std::string, std::string> gives;
  std::vector<std::string> fetched;  // what the read asks for, in order
  std::string text;
};

// GoogleTest prints the parameter through this operator. These suites pass no name generator, so
// their tests are only numbered, and the printed case name tells which row failed.
std::ostream& operator<<(std::ostream& out, const OwnerCase& c) { return out << c.name; }

class ContentReadTest : public ::testing::TestWithParam<OwnerCase> {};

TEST_P(ContentReadTest, FetchesInOrderAndGivesTheText) {
  const OwnerCase& c = GetParam();
  ContentRead read(c.formats);
  std::vector<std::string> fetched;
  // The body may never run: with an exclusion format, or with no text format on offer, the read
  // must be done as soon as it is built, and `fetched` stays empty.
  while (!read.done()) {
    const std::string format(read.Next());
    fetched.push_back(format);
    // A read that did not advance after an answer would loop forever. No row expects more than two
    // fetches, so ten leaves room, and the assertion leaves the test at the eleventh.
    ASSERT_LE(fetched.size(), 10U) << "the read never ends";
    const auto found = c.gives.find(format);
    if (found == c.gives.end()) {
      // A refusal moves the read on and does not end it: a refused text format gives way to the
      // next one, and a refused hint counts as no mark of a secret.
      read.Refuse();
    } else {
      read.Give(found->second);
    }
  }
  // Comparing the whole list also checks what is not asked for: once a text format has answered,
  // the remaining ones are left alone, and a secret's text is never fetched.
  EXPECT_EQ(fetched, c.fetched);
  EXPECT_EQ(read.Text(), c.text);
  // The list comes back complete and in the owner's order, even where the read fetched in another
  // order or skipped entries.
  EXPECT_EQ(read.formats(), c.formats);
}

const std::string kUtf8Mime = "text/plain;charset=utf-8";
// The value decides, not the presence: "secret" hides the text, also with white space around it,
// while "accepted" lets the read go on to the text.
const std::string kHint = "x-kde-passwordManagerHint";
// Four bytes are given as the value: all zero hides the text, 01 00 00 00 allows it. The rows pass
// the length 4 explicitly, because a plain literal would end at its first zero byte.
const std::string kHistory = "CanIncludeInClipboardHistory";

// Hints are fetched before the text wherever they stand in the list, and each one offered must
// pass. Exclusion formats work by presence alone, without a fetch. The literal "fa\xe7" "ade" is
// split because a hex escape takes in every hex digit after it, here a, d and e.
INSTANTIATE_TEST_SUITE_P(
    Owners, ContentReadTest,
    ::testing::Values(
        OwnerCase{"plain", {"text/plain"}, {{"text/plain", "12,50"}}, {"text/plain"}, "12,50"},
        OwnerCase{"UTF-8 MIME name first",
                  {"STRING", "UTF8_STRING", kUtf8Mime},
                  {{"STRING", "x"}, {"UTF8_STRING", "y"}, {kUtf8Mime, "zażółć"}},
                  {kUtf8Mime},
                  "zażółć"},
        OwnerCase{"UTF8_STRING before STRING",
                  {"STRING", "UTF8_STRING"},
                  {{"STRING", "x"}, {"UTF8_STRING", "zażółć"}},
                  {"UTF8_STRING"},
                  "zażółć"},
        OwnerCase{"STRING alone is Latin-1",
                  {"STRING"},
                  {{"STRING",
                    "fa\xe7"
                    "ade"}},
                  {"STRING"},
                  "façade"},
        OwnerCase{"refused format, next one",
                  {"UTF8_STRING", "STRING"},
                  {{"STRING", "7"}},
                  {"UTF8_STRING", "STRING"},
                  "7"},
        OwnerCase{"no text", {"image/png", "TARGETS"}, {{"image/png", "1234"}}, {}, ""},
        OwnerCase{"every text format refused", {"TEXT"}, {}, {"TEXT"}, ""},
        OwnerCase{"hint says secret",
                  {"UTF8_STRING", kHint},
                  {{"UTF8_STRING", "1234"}, {kHint, "secret"}},
                  {kHint},
                  ""},
        OwnerCase{"hint says secret, with a line break",
                  {kUtf8Mime, kHint},
                  {{kUtf8Mime, "1234"}, {kHint, " secret\n"}},
                  {kHint},
                  ""},
        OwnerCase{"hint says something else",
                  {"UTF8_STRING", kHint},
                  {{"UTF8_STRING", "1234"}, {kHint, "accepted"}},
                  {kHint, "UTF8_STRING"},
                  "1234"},
        OwnerCase{"hint refused",
                  {"UTF8_STRING", kHint},
                  {{"UTF8_STRING", "1234"}},
                  {kHint, "UTF8_STRING"},
                  "1234"},
        OwnerCase{"Windows exclusion format",
                  {"ExcludeClipboardContentFromMonitorProcessing", "text/plain"},
                  {{"text/plain", "1234"}},
                  {},
                  ""},
        OwnerCase{"Windows viewer-ignore format",
                  {"Clipboard Viewer Ignore", kUtf8Mime},
                  {{kUtf8Mime, "1234"}},
                  {},
                  ""},
        OwnerCase{"Windows history hint 0",
                  {kUtf8Mime, kHistory},
                  {{kUtf8Mime, "1234"}, {kHistory, std::string(4, '\0')}},
                  {kHistory},
                  ""},
        OwnerCase{"Windows history hint 1",
                  {kUtf8Mime, kHistory},
                  {{kUtf8Mime, "1234"}, {kHistory, std::string("\1\0\0\0", 4)}},
                  {kHistory, kUtf8Mime},
                  "1234"},
        OwnerCase{"both hints, the second says secret",
                  {kUtf8Mime, kHint, kHistory},
                  {{kUtf8Mime, "1234"}, {kHint, "accepted"}, {kHistory, std::string(4, '\0')}},
                  {kHint, kHistory},
                  ""},
        OwnerCase{"Windows exclusion format as Qt names it",
                  {"application/x-qt-windows-mime;value=\""
                   "ExcludeClipboardContentFromMonitorProcessing\"",
                   "text/plain"},
                  {{"text/plain", "1234"}},
                  {},
                  ""}));

// What a read keeps of long texts: the limit, and never half a character.
struct CutCase {
  const char* name;
  std::string bytes;
  std::string format;
  std::string text;
};

std::ostream& operator<<(std::ostream& out, const CutCase& c) { return out << c.name; }

class ContentCutTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(ContentCutTest, EndsOnAWholeCharacter) {
  const CutCase& c = GetParam();
  ContentRead read({c.format});
  // Give answers the format the read currently waits for, so it works here without a call of Next
  // before it.
  read.Give(c.bytes);
  EXPECT_EQ(read.Text(), c.text);
}

// Each 'a' is one byte in UTF-8 and in Latin-1, so `count` is an exact number of bytes and places
// the next character precisely against the limit.
std::string As(std::size_t count) { return std::string(count, 'a'); }
const std::size_t kLimit = kReadLimitBytes;

// ł takes two bytes, c5 82. After kLimit - 1 letters the cut falls between them, and the lone c5
// is dropped, leaving kLimit - 1 bytes. The limit counts bytes as received: in the Latin-1 row one
// e7 still fits, and its ç takes two bytes in UTF-8, so the text ends up at kLimit + 1 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cuts, ContentCutTest,
    ::testing::Values(
        CutCase{"cut at the limit", As(kLimit + 900), "UTF8_STRING", As(kLimit)},
        CutCase{"ł across the limit", As(kLimit - 1) + "ł", "UTF8_STRING", As(kLimit - 1)},
        CutCase{"ł ends at the limit", As(kLimit - 2) + "ł", "UTF8_STRING", As(kLimit - 2) + "ł"},
        CutCase{"reader stopped inside ł", As(kLimit - 1) + "\xc5", "UTF8_STRING", As(kLimit - 1)},
        CutCase{"3 of 4 emoji bytes", As(kLimit - 3) + "\xf0\x9f\x98", "UTF8_STRING",
                As(kLimit - 3)},
        CutCase{"Latin-1 at the limit", As(kLimit - 1) + "\xe7\xe7", "STRING",
                As(kLimit - 1) + "ç"}));

// When a read has all it keeps of what the owner gives, so that it may stop fetching: the
// first line of a text, or the cut; a hint only at the cut.
struct EnoughCase {
  const char* name;
  std::vector<std::string> formats;
  std::string bytes;
  bool enough;
};

std::ostream& operator<<(std::ostream& out, const EnoughCase& c) { return out << c.name; }

class ContentEnoughTest : public ::testing::TestWithParam<EnoughCase> {};

TEST_P(ContentEnoughTest, StopsOnceNothingMoreIsKept) {
  const EnoughCase& c = GetParam();
  // The read is const: Enough only judges the bytes passed to it and does not advance the read.
  const ContentRead read(c.formats);
  EXPECT_EQ(read.Enough(c.bytes), c.enough);
}

// The limit is inclusive: kLimit - 1 bytes are too few, kLimit are enough. A CR suffices without
// waiting for a possible LF. In the hint rows the hint is what is being fetched first, although
// text/plain is offered too, so the line break rule for texts does not apply yet.
INSTANTIATE_TEST_SUITE_P(
    Reads, ContentEnoughTest,
    ::testing::Values(
        EnoughCase{"nothing yet", {"UTF8_STRING"}, "", false},
        EnoughCase{"a line not ended", {"UTF8_STRING"}, "12,50 zł", false},
        EnoughCase{"one byte short of the cut", {"UTF8_STRING"}, As(kLimit - 1), false},
        EnoughCase{"the cut", {"UTF8_STRING"}, As(kLimit), true},
        EnoughCase{"LF ends the first line", {"UTF8_STRING"}, "12\n", true},
        EnoughCase{"CR ends it too", {"text/plain"}, "12\r", true},
        EnoughCase{"Latin-1 alike", {"STRING"}, "\xb1\n", true},
        EnoughCase{"a hint goes on past a line break", {kHint, "text/plain"}, "secret\n", false},
        EnoughCase{"a hint at the cut", {kHint, "text/plain"}, As(kLimit), true}));

TEST(ContentRead, TypeNamedByTheOwnerDecides) {
  // An X11 owner asked for TEXT may answer in STRING.
  ContentRead read({"TEXT"});
  // The single byte b1 is not valid UTF-8 but is ± in Latin-1, so the type passed with the answer
  // has to override the requested one.
  read.Give("\xb1", "STRING");
  EXPECT_EQ(read.Text(), "±");
}

// Our words, and what ISO 8859-1 makes of them where it has all their characters.
struct OfferCase {
  const char* name;
  std::string words;
  // Without a value, STRING must be neither offered nor answered.
  std::optional<std::string> latin1;
};

std::ostream& operator<<(std::ostream& out, const OfferCase& c) { return out << c.name; }

class OfferedFormatsTest : public ::testing::TestWithParam<OfferCase> {};

TEST_P(OfferedFormatsTest, UtfEightAlwaysLatinOneWhereItCarriesTheWords) {
  const OfferCase& c = GetParam();
  // The order is part of the check: the UTF-8 formats come first and STRING last, so a reader that
  // takes the first format it knows does not end up with the narrower encoding needlessly.
  std::vector<std::string_view> expected = {kUtf8Mime, "UTF8_STRING", "text/plain", "TEXT"};
  if (c.latin1) expected.push_back("STRING");
  EXPECT_EQ(OfferedFormats(c.words), expected);
  EXPECT_EQ(OfferedBytes(c.words, "STRING"), c.latin1);
  // A format that is not offered gives no value, which differs from offering empty bytes.
  EXPECT_EQ(OfferedBytes(c.words, "image/png"), std::nullopt);
  // Whichever format a reader picks, it reads our words back.
  for (const std::string_view format : OfferedFormats(c.words)) {
    const std::optional<std::string> bytes = OfferedBytes(c.words, format);
    ASSERT_TRUE(bytes) << format;
    // STRING may differ byte for byte, as ó is f3 there and c3 b3 in UTF-8; its bytes were
    // compared with `latin1` above.
    if (format != "STRING") {
      EXPECT_EQ(*bytes, c.words) << format;
    }
    // This ties the writing side to the reading side: a change to the encoding of one format must
    // be made in both. The words come back with their final CR LF, so Text does not cut at the
    // first line.
    ContentRead read({std::string(format)});
    read.Give(*bytes);
    EXPECT_EQ(read.Text(), c.words) << format;
  }
}

// Latin-1 ends at U+00FF, so ÿ becomes the byte ff and Ā, one code point further, has none. A
// single such character withdraws STRING for the whole text; nothing is replaced or left out.
INSTANTIATE_TEST_SUITE_P(
    Words, OfferedFormatsTest,
    ::testing::Values(
        OfferCase{"Polish letters", "dwanaście złotych i zero groszy\r\n", std::nullopt},
        OfferCase{"ó alone", "sto euro i zero centów\r\n", "sto euro i zero cent\xf3w\r\n"},
        OfferCase{"plain ASCII", "- 0\r\n", "- 0\r\n"},
        OfferCase{"U+00FF, the last of Latin-1", "ÿ", "\xff"},
        OfferCase{"U+0100, the first beyond", "Ā", std::nullopt},
        OfferCase{"euro sign, in Windows-1252 only", "5 €", std::nullopt}));

TEST(FirstLine, EndsAtTheFirstBreak) {
  EXPECT_EQ(FirstLine("100\n200"), "100");
  // The cut is at the CR, so no stray CR stays at the end of the line.
  EXPECT_EQ(FirstLine("100\r\n200"), "100");
  EXPECT_EQ(FirstLine("100\r200"), "100");
  // A leading break gives an empty line; the search does not go on to the first line with text.
  EXPECT_EQ(FirstLine("\n5"), "");
  EXPECT_EQ(FirstLine("1 500,25"), "1 500,25");
}

}  // namespace
}  // namespace kwotomat
