// The clipboard watcher's rules over a transport the test answers: when it reads, what it
// keeps, what it never does.
#include "window/clipboard_watcher.h"

#include <gtest/gtest.h>

#include <functional>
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

// What a paste gets: its text, or nothing while it has not come.
struct PasteResult {
  std::optional<std::string> text;
  std::function<void(const std::string&)> Done() {
    return [this](const std::string& got) { text = got; };
  }
};

TEST_F(ClipboardWatcherTest, PasteGetsWhatIsKnownAtOnceElseWhatTheOwnerGivesInTime) {
  transport_->answer_at_once = false;
  // Not watching, nothing known: the owner is asked.
  transport_->Copy("12\n34");
  PasteResult asked;
  watcher_.Paste(Selection::kClipboard, asked.Done());
  ASSERT_TRUE(transport_->reading);
  EXPECT_FALSE(asked.text);
  transport_->Answer();
  EXPECT_EQ(asked.text, "12");

  // Read since its last change: at once, without asking again.
  PasteResult again;
  const int started = transport_->started;
  watcher_.Paste(Selection::kClipboard, again.Done());
  EXPECT_EQ(again.text, "12");
  // Our own words, likewise.
  watcher_.Write("pięć złotych i zero groszy\r\n");
  PasteResult words;
  watcher_.Paste(Selection::kClipboard, words.Done());
  EXPECT_EQ(words.text, "pięć złotych i zero gr");
  EXPECT_EQ(transport_->started, started);

  // An owner that does not answer in time gives nothing, and the read is given up.
  transport_->Copy("300");
  PasteResult late;
  watcher_.Paste(Selection::kClipboard, late.Done());
  clock_.Advance(kPasteWaitMs);
  EXPECT_FALSE(transport_->reading);
  transport_->AnswerLate(transport_->started, "300");
  EXPECT_FALSE(late.text);

  // A copy while the paste waits: the newest is what comes.
  PasteResult newest;
  watcher_.Paste(Selection::kClipboard, newest.Done());
  transport_->Copy("77");
  transport_->Answer();
  EXPECT_EQ(newest.text, "77");
}

TEST_F(ClipboardWatcherTest, PasteWhileWatchingWaitsNeitherForTheQuietNorTwice) {
  transport_->answer_at_once = false;
  watcher_.SetWatching(true);
  transport_->Answer();
  transport_->Copy("15");
  // The read the quiet after the copy would start is started now, and serves both.
  PasteResult pasted;
  watcher_.Paste(Selection::kClipboard, pasted.Done());
  ASSERT_TRUE(transport_->reading);
  const int started = transport_->started;
  clock_.Advance(kBurstQuietMs);
  EXPECT_EQ(transport_->started, started);
  transport_->Answer();
  EXPECT_EQ(pasted.text, "15");
  EXPECT_EQ(watcher_.PasteText(), "15");
  EXPECT_FALSE(watcher_.Pending());

  // A paste given up leaves the watcher's own read going, up to its own limit.
  transport_->Copy("16");
  clock_.Advance(kBurstQuietMs);
  PasteResult waiting;
  watcher_.Paste(Selection::kClipboard, waiting.Done());
  clock_.Advance(kPasteWaitMs);
  EXPECT_TRUE(transport_->reading);
  transport_->Answer();
  EXPECT_FALSE(waiting.text);
  EXPECT_EQ(watcher_.PasteText(), "16");
}

// A newer copy while a paste waits, read by a transport that answers within StartRead (as
// Qt's own clipboard does, or the Wayland one for a content without text): the paste gets
// it, and the watcher knows it holds the newest.
TEST_F(ClipboardWatcherTest, CopyAnsweredAtOnceForAWaitingPasteLeavesNothingPending) {
  watcher_.SetWatching(true);
  transport_->answer_at_once = false;
  transport_->Copy("1");
  PasteResult pasted;
  watcher_.Paste(Selection::kClipboard, pasted.Done());
  ASSERT_TRUE(transport_->reading);
  transport_->answer_at_once = true;
  transport_->Copy("2");
  EXPECT_EQ(pasted.text, "2");
  clock_.Advance(kReadTimeoutMs);
  EXPECT_EQ(watcher_.PasteText(), "2");
  EXPECT_FALSE(watcher_.Pending());
}

TEST_F(ClipboardWatcherTest, MouseSelectionPasteHoldsTheWatchersReadUntilItIsOver) {
  transport_->answer_at_once = false;
  watcher_.SetWatching(true);
  transport_->Answer();
  transport_->Select("42 zł\nreszta");
  transport_->Copy("15");
  clock_.Advance(kBurstQuietMs);
  ASSERT_EQ(transport_->reading_from, Selection::kClipboard);

  PasteResult pasted;
  watcher_.Paste(Selection::kPrimary, pasted.Done());
  ASSERT_EQ(transport_->reading_from, Selection::kPrimary);
  transport_->Answer();
  EXPECT_EQ(pasted.text, "42 zł");
  // The mouse selection is not the clipboard: the watcher reads the copy now.
  EXPECT_TRUE(watcher_.Pending());
  ASSERT_TRUE(transport_->reading);
  EXPECT_EQ(transport_->reading_from, Selection::kClipboard);
  transport_->Answer();
  EXPECT_EQ(watcher_.PasteText(), "15");

  // One that never answers: nothing, and the clipboard's read follows.
  transport_->Copy("16");
  clock_.Advance(kBurstQuietMs);
  PasteResult hung;
  watcher_.Paste(Selection::kPrimary, hung.Done());
  clock_.Advance(kPasteWaitMs);
  EXPECT_FALSE(hung.text);
  EXPECT_EQ(transport_->reading_from, Selection::kClipboard);
  transport_->Answer();
  EXPECT_EQ(watcher_.PasteText(), "16");
}

// A paste of the clipboard, known at once, in place of one of the mouse selection whose
// owner has not answered: the watcher's own read of a copy made next waits for nothing.
TEST_F(ClipboardWatcherTest, PasteInPlaceOfAMouseSelectionPasteFreesTheWatchersRead) {
  transport_->answer_at_once = false;
  watcher_.SetWatching(true);
  transport_->Answer();
  PasteResult selected;
  watcher_.Paste(Selection::kPrimary, selected.Done());
  PasteResult pasted;
  watcher_.Paste(Selection::kClipboard, pasted.Done());
  EXPECT_EQ(pasted.text, "");
  transport_->Copy("15");
  clock_.Advance(kBurstQuietMs);
  ASSERT_TRUE(transport_->reading);
  EXPECT_EQ(transport_->reading_from, Selection::kClipboard);
  transport_->Answer();
  EXPECT_EQ(watcher_.PasteText(), "15");
  EXPECT_FALSE(selected.text);
}

TEST_F(ClipboardWatcherTest, WordsOfACopyNeverReplaceANewerOne) {
  watcher_.SetWatching(true);
  transport_->Copy("12");
  clock_.Advance(kBurstQuietMs);
  // A newer copy whose notice has not come yet: the desktop refuses our words.
  transport_->CopyUntold(test::PlainText("IBAN 12 3456"));
  EXPECT_TRUE(watcher_.WriteOver("dwanaście złotych i zero groszy\r\n"));
  EXPECT_TRUE(transport_->puts.empty());
  EXPECT_EQ(transport_->abandoned_puts.size(), 1U);
  transport_->Tell();
  clock_.Advance(kBurstQuietMs);
  EXPECT_EQ(watcher_.PasteText(), "IBAN 12 3456");

  // Once the watcher knows of a newer copy, or of none read, nothing is even tried.
  transport_->Copy("13");
  EXPECT_FALSE(watcher_.WriteOver("trzynaście złotych i zero groszy\r\n"));
  clock_.Advance(kBurstQuietMs);
  EXPECT_TRUE(watcher_.WriteOver("trzynaście złotych i zero groszy\r\n"));
  EXPECT_FALSE(watcher_.WriteOver("trzynaście złotych i zero groszy\r\n"));
  EXPECT_EQ(transport_->puts, std::vector<std::string>{"trzynaście złotych i zero groszy\r\n"});

  // The user's own words go whatever the clipboard holds.
  transport_->CopyUntold(test::PlainText("xyz"));
  watcher_.Write("pięć złotych i zero groszy\r\n");
  EXPECT_EQ(transport_->puts.back(), "pięć złotych i zero groszy\r\n");
}

// The words of a copy go with the mark of the clipboard read they were made of, not with
// that of a read of the mouse selection since, which began after a newer copy whose notice
// has not come.
TEST_F(ClipboardWatcherTest, WordsOfACopyCarryTheMarkOfTheirOwnRead) {
  watcher_.SetWatching(true);
  transport_->Copy("12");
  clock_.Advance(kBurstQuietMs);
  transport_->Select("7");
  transport_->CopyUntold(test::PlainText("IBAN 12 3456"));
  PasteResult selected;
  watcher_.Paste(Selection::kPrimary, selected.Done());
  ASSERT_EQ(selected.text, "7");
  EXPECT_TRUE(watcher_.WriteOver("dwanaście złotych i zero groszy\r\n"));
  EXPECT_TRUE(transport_->puts.empty());
  EXPECT_EQ(transport_->abandoned_puts.size(), 1U);
}

}  // namespace
}  // namespace kwotomat
