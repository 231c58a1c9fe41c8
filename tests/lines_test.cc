// slownie's line splitter: line ends and over-long lines, whatever the chunks read.
#include "cli/lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "cli/tsv.h"

namespace kwotomat::cli {
namespace {

using namespace std::string_literals;

// Stands for a line reported as too long in the expected lines.
const std::string kTooLong = "<too long>";

struct SplitCase {
  std::string input;
  std::size_t max_line_bytes;
  std::vector<std::string> lines;
};

std::ostream& operator<<(std::ostream& os, const SplitCase& c) {
  return os << "\"" << EscapeField(c.input) << "\" with cap " << c.max_line_bytes;
}

[[nodiscard]] std::vector<std::string> Split(const SplitCase& c, std::size_t chunk_bytes) {
  std::vector<std::string> lines;
  const LineSplitter::Callback collect = [&](const Line& line) {
    lines.push_back(line.too_long ? kTooLong : std::string(line.text));
  };
  LineSplitter splitter(c.max_line_bytes);
  const std::string_view input = c.input;
  for (std::size_t at = 0; at < input.size(); at += chunk_bytes) {
    splitter.Feed(input.substr(at, chunk_bytes), collect);
  }
  splitter.Finish(collect);
  return lines;
}

class LineSplitterTable : public testing::TestWithParam<SplitCase> {};

// Every chunk size, so that each row also meets a chunk boundary between a CR and its LF
// and inside a line that crosses the cap.
TEST_P(LineSplitterTable, SameLinesForEveryChunkSize) {
  const SplitCase& c = GetParam();
  for (std::size_t chunk = 1; chunk <= std::max<std::size_t>(c.input.size(), 1); ++chunk) {
    EXPECT_EQ(Split(c, chunk), c.lines) << "chunks of " << chunk << " bytes";
  }
}

INSTANTIATE_TEST_SUITE_P(Endings, LineSplitterTable,
                         testing::Values(SplitCase{"", 8, {}}, SplitCase{"1\n2\n", 8, {"1", "2"}},
                                         SplitCase{"1\r\n2\r\n", 8, {"1", "2"}},
                                         SplitCase{"1\n2", 8, {"1", "2"}},
                                         SplitCase{"\n\r\n", 8, {"", ""}},
                                         SplitCase{"1\r2\n", 8, {"1\r2"}},
                                         SplitCase{"1\r\r\n", 8, {"1\r"}},
                                         // No LF follows, so the CR is not a line ending.
                                         SplitCase{"1\r", 8, {"1\r"}},
                                         SplitCase{"1\0002\n\x7f"s, 8, {"1\0002"s, "\x7f"}}));

INSTANTIATE_TEST_SUITE_P(
    Cap, LineSplitterTable,
    testing::Values(SplitCase{"abcd\nabcd\r\nabcd", 4, {"abcd", "abcd", "abcd"}},
                    SplitCase{"abcde\nxy\n", 4, {kTooLong, "xy"}},
                    SplitCase{"0123456789abcdef\n\nz", 4, {kTooLong, "", "z"}},
                    SplitCase{"abcd\r\r\nz\r\n", 4, {kTooLong, "z"}},
                    SplitCase{"xy\nabcde", 4, {"xy", kTooLong}}, SplitCase{"abcd\r", 4, {kTooLong}},
                    SplitCase{"0123456789", 4, {kTooLong}}));

const std::string kBom = "\xEF\xBB\xBF";

// A byte-order mark is dropped at the start of the stream only, and a part of one is kept.
INSTANTIATE_TEST_SUITE_P(
    ByteOrderMark, LineSplitterTable,
    testing::Values(SplitCase{kBom + "12,50\r\n" + kBom + "7\n", 8, {"12,50", kBom + "7"}},
                    SplitCase{kBom, 8, {}}, SplitCase{kBom + "\n", 8, {""}},
                    SplitCase{kBom + kBom + "5", 8, {kBom + "5"}},
                    SplitCase{" " + kBom + "5", 8, {" " + kBom + "5"}},
                    SplitCase{"\xEF\xBB"
                              "5\n\xEF",
                              8,
                              {"\xEF\xBB"
                               "5",
                               "\xEF"}},
                    SplitCase{"\xEF\n", 8, {"\xEF"}},
                    // The mark does not count towards the cap.
                    SplitCase{kBom + "abcd\nabcde", 4, {"abcd", kTooLong}}));

}  // namespace
}  // namespace kwotomat::cli
