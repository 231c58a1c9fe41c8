// The clipboard watcher's rules over a transport the test answers: when it reads, what it
// keeps, what it never does.
#include "window/clipboard_watcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "tests/window/fakes.h"

namespace kwotomat {
namespace {

using test::FakeClock;
using test::FakeTransport;

class ClipboardWatcherTest : public ::testing::Test {
 protected:
  ClipboardWatcherTest()
      : transport_(new FakeTransport),
        watcher_(std::unique_ptr<ClipboardTransport>(transport_), clock_.Factory(), 22) {}

  FakeClock clock_;
  FakeTransport* transport_;
  ClipboardWatcher watcher_;
};

TEST_F(ClipboardWatcherTest, ReadsEachChangeOnceAndItsOwnWordsNever) {
  watcher_.SetWatching(true);
  EXPECT_EQ(watcher_.reads(), 1);
  transport_->Copy("1500");
  EXPECT_TRUE(watcher_.Pending());
  clock_.Advance(kBurstQuietMs);
  EXPECT_EQ(watcher_.reads(), 2);
  EXPECT_FALSE(watcher_.Pending());
  EXPECT_EQ(watcher_.PasteText(), "1500");

  const int revision = watcher_.revision();
  watcher_.Write("jeden tysiąc pięćset złotych i zero groszy\r\n");
  clock_.Advance(60 * 1000);
  EXPECT_EQ(watcher_.reads(), 2);
  EXPECT_EQ(transport_->puts.size(), 1U);
  EXPECT_EQ(watcher_.PasteText(), "jeden tysiąc pięćset z");
  EXPECT_EQ(watcher_.revision(), revision + 1);
}

TEST_F(ClipboardWatcherTest, BurstOfCopiesIsReadOnceForTheLast) {
  watcher_.SetWatching(true);
  const int reads = watcher_.reads();
  for (int i = 1; i <= 20; ++i) {
    transport_->Copy(std::to_string(i));
    clock_.Advance(2);
  }
  clock_.Advance(kBurstQuietMs);
  EXPECT_EQ(watcher_.reads() - reads, 1);
  EXPECT_EQ(watcher_.PasteText(), "20");
  // Copies further apart are read each.
  transport_->Copy("21");
  clock_.Advance(kBurstQuietMs + 10);
  transport_->Copy("22");
  clock_.Advance(kBurstQuietMs + 10);
  EXPECT_EQ(watcher_.reads() - reads, 3);
}

TEST_F(ClipboardWatcherTest, TurningOnReadsOnceUnlessTheContentIsKnown) {
  transport_->Copy("77");
  clock_.Advance(1000);
  EXPECT_EQ(watcher_.reads(), 0);
  EXPECT_FALSE(watcher_.Pending());

  watcher_.SetWatching(true);
  EXPECT_EQ(watcher_.reads(), 1);
  EXPECT_EQ(watcher_.PasteText(), "77");
  watcher_.SetWatching(false);
  watcher_.SetWatching(true);
  EXPECT_EQ(watcher_.reads(), 1);

  // Our own words are known too.
  watcher_.SetWatching(false);
  watcher_.Write("dwa złote i zero groszy\r\n");
  watcher_.SetWatching(true);
  EXPECT_EQ(watcher_.reads(), 1);
}

TEST_F(ClipboardWatcherTest, TurningOffDropsAReadAskedForOrInFlight) {
  watcher_.SetWatching(true);
  const int reads = watcher_.reads();
  transport_->Copy("5");
  watcher_.SetWatching(false);
  clock_.Advance(1000);
  EXPECT_EQ(watcher_.reads(), reads);

  transport_->answer_at_once = false;
  watcher_.SetWatching(true);
  EXPECT_TRUE(transport_->reading);
  watcher_.SetWatching(false);
  EXPECT_FALSE(transport_->reading);
  EXPECT_FALSE(watcher_.Pending());
}

TEST_F(ClipboardWatcherTest, ChangeDuringAReadReadsTheNewContentInstead) {
  watcher_.SetWatching(true);
  transport_->answer_at_once = false;
  transport_->Copy("1");
  clock_.Advance(kBurstQuietMs);
  ASSERT_TRUE(transport_->reading);
  const int dropped = watcher_.reads();
  transport_->Copy("2");
  EXPECT_FALSE(transport_->reading);
  EXPECT_EQ(transport_->cancelled, 1);
  clock_.Advance(kBurstQuietMs);
  transport_->AnswerLate(dropped, "1");
  EXPECT_TRUE(watcher_.Pending());
  transport_->Answer();
  EXPECT_EQ(watcher_.PasteText(), "2");
  EXPECT_FALSE(watcher_.Pending());
}

TEST_F(ClipboardWatcherTest, ReadWithoutAnswerIsGivenUpAndLeavesNoTrace) {
  watcher_.SetWatching(true);
  transport_->Copy("abc");
  clock_.Advance(kBurstQuietMs);
  const int revision = watcher_.revision();
  transport_->answer_at_once = false;
  transport_->Copy("88");
  clock_.Advance(kBurstQuietMs + kReadTimeoutMs - 1);
  EXPECT_TRUE(watcher_.Pending());
  EXPECT_EQ(watcher_.abandoned(), 0);
  clock_.Advance(1);
  EXPECT_EQ(watcher_.abandoned(), 1);
  EXPECT_FALSE(watcher_.Pending());
  EXPECT_FALSE(transport_->reading);
  EXPECT_EQ(watcher_.PasteText(), "abc");
  EXPECT_EQ(watcher_.revision(), revision);
  // The owner's answer, when it comes after all, is not taken.
  transport_->AnswerLate(watcher_.reads(), "88");
  EXPECT_EQ(watcher_.PasteText(), "abc");
  // Nothing is retried on its own; the next copy is read as usual.
  clock_.Advance(60 * 1000);
  EXPECT_EQ(watcher_.abandoned(), 1);
  transport_->answer_at_once = true;
  transport_->Copy("99");
  clock_.Advance(kBurstQuietMs);
  EXPECT_EQ(watcher_.PasteText(), "99");
}

TEST_F(ClipboardWatcherTest, KeepsTheFirstLineWithinTheFieldsLimit) {
  watcher_.SetWatching(true);
  const struct {
    std::string copied;
    std::string kept;
  } cases[] = {
      {"100\n200", "100"},
      {"100\r\n200", "100"},
      {"\n5", ""},
      {"12345678901234567890123\n1", "1234567890123456789012"},
      {"zażółć gęślą jaźń, zażółć gęślą", "zażółć gęślą jaźń, zaż"},
  };
  for (const auto& c : cases) {
    transport_->Copy(c.copied);
    clock_.Advance(kBurstQuietMs);
    EXPECT_EQ(watcher_.PasteText(), c.kept) << c.copied;
  }
}

TEST_F(ClipboardWatcherTest, PasteTakesWhatIsKnownWithoutAskingTheOwner) {
  // Not watching: our own words, else the platform must be asked.
  EXPECT_EQ(watcher_.TextForPaste(), std::nullopt);
  watcher_.Write("pięć złotych i zero groszy\r\n");
  EXPECT_EQ(watcher_.TextForPaste(), "pięć złotych i zero groszy\r\n");
  transport_->Copy("300");
  EXPECT_EQ(watcher_.TextForPaste(), std::nullopt);

  // Watching: what was read, and nothing while a read is on its way.
  watcher_.SetWatching(true);
  EXPECT_EQ(watcher_.TextForPaste(), "300");
  transport_->Copy("12");
  EXPECT_EQ(watcher_.TextForPaste(), "");
  clock_.Advance(kBurstQuietMs);
  EXPECT_EQ(watcher_.TextForPaste(), "12");
}

}  // namespace
}  // namespace kwotomat
