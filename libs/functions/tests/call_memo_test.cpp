// The memo of criteria calls, alone and shared by the memos of several
// threads: a call is remembered from its second asking, arrays are named by
// address and held while named, and memos sharing results find each other's.

#include "functions/call_memo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "test_support.h"

namespace {

using namespace functions::testing;
using functions::CallMemo;
using functions::FunctionArg;
using functions::SharedCallResults;

constexpr uint8_t kSum = 3;

std::vector<FunctionArg> call_of(const core::Value& range, double criterion) {
  return {FunctionArg{range, true}, FunctionArg{num(criterion), false}};
}

// Asks the memo, computing `answer` on a miss as a function would.
core::Value ask(CallMemo& memo, const std::vector<FunctionArg>& args, double answer, int& computed) {
  if (const core::Value* known = memo.find(kSum, args)) return *known;
  ++computed;
  memo.remember(kSum, args, num(answer));
  return num(answer);
}

TEST(CallMemo, RemembersFromTheSecondAskingAndNamesArraysByAddress) {
  const core::Value range = grid(2, 1, {num(1), num(2)});
  const core::Value same_values = grid(2, 1, {num(1), num(2)});
  CallMemo memo;
  int computed = 0;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ask(memo, call_of(range, 5), 42, computed), num(42));
  EXPECT_EQ(computed, 2);
  ask(memo, call_of(same_values, 5), 42, computed);
  EXPECT_EQ(computed, 3) << "another array of the same values is another argument";
}

TEST(CallMemo, MemosSharingResultsFindEachOthersAnswers) {
  SharedCallResults shared;
  const core::Value range = grid(2, 1, {num(1), num(2)});
  CallMemo first, second, alone;
  first.share_with(&shared);
  second.share_with(&shared);
  int computed = 0;
  ask(first, call_of(range, 7), 9, computed);
  ask(second, call_of(range, 7), 9, computed);  // the second asking, by another memo
  EXPECT_EQ(computed, 2);
  EXPECT_EQ(ask(first, call_of(range, 7), 9, computed), num(9));
  EXPECT_EQ(ask(second, call_of(range, 7), 9, computed), num(9));
  EXPECT_EQ(computed, 2);
  ask(alone, call_of(range, 7), 9, computed);
  EXPECT_EQ(computed, 3) << "a memo that shares nothing knows nothing of the others";
}

// The memos sharing results hold their arrays together: past the limit on
// held elements everything is let go, whichever calls named the arrays, and
// an array too large to hold is never remembered.
TEST(CallMemo, SharedResultsLetGoOfEverythingPastTheHeldLimit) {
  const auto column = [](size_t rows) { return grid(rows, 1, std::vector<core::Value>(rows, num(1))); };
  const core::Value big = column(CallMemo::kMaxHeldElements * 3 / 5);
  const core::Value other = column(CallMemo::kMaxHeldElements * 3 / 5);
  const core::Value too_big = column(CallMemo::kMaxHeldElements + 1);
  SharedCallResults shared;
  CallMemo first, second;
  first.share_with(&shared);
  second.share_with(&shared);
  int computed = 0;
  for (int criterion = 0; criterion < 50; ++criterion) {  // calls spread over the shared entries
    ask(first, call_of(big, criterion), criterion, computed);
    ask(second, call_of(big, criterion), criterion, computed);
  }
  EXPECT_EQ(computed, 100);
  for (int criterion = 0; criterion < 50; ++criterion)
    ask(first, call_of(big, criterion), criterion, computed);
  EXPECT_EQ(computed, 100) << "all fifty held, by one array";
  ask(first, call_of(other, 1), 1, computed);
  ask(second, call_of(other, 1), 1, computed);  // held: the two arrays pass the limit
  EXPECT_EQ(computed, 102);
  ask(first, call_of(big, 7), 7, computed);
  EXPECT_EQ(computed, 103) << "the first array's calls were let go";
  ask(first, call_of(other, 1), 1, computed);
  EXPECT_EQ(computed, 103) << "the call that passed the limit is held";
  for (int i = 0; i < 3; ++i) ask(second, call_of(too_big, 2), 2, computed);
  EXPECT_EQ(computed, 106);
}

// Threads asking the same calls at once through their own memos: every
// answer is the one computed, and the calls are computed a few times, not
// once per thread and asking. Run under ThreadSanitizer as well.
TEST(CallMemo, SharedResultsServeManyThreadsAtOnce) {
  constexpr int kThreads = 6, kCalls = 200, kAskings = 20;
  SharedCallResults shared;
  const core::Value range = grid(3, 1, {num(1), num(2), num(3)});
  std::atomic<int> computed{0}, wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      CallMemo memo;
      memo.share_with(&shared);
      int mine = 0;
      for (int a = 0; a < kAskings; ++a)
        for (int c = 0; c < kCalls; ++c)
          if (ask(memo, call_of(range, c), c * 2.5, mine) != num(c * 2.5)) ++wrong;
      computed += mine;
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_LE(computed.load(), kCalls * (kThreads + 1));
}

}  // namespace
