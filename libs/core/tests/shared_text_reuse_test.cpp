// Texts are made in blocks a thread keeps for reuse after they are freed:
// a reused block must fit the text it gets, whatever size freed it, and a
// text may be freed on a thread other than the one that made it.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/shared_text.h"
#include "core/value.h"

namespace core {
namespace {

std::string filler(size_t size, char c) { return std::string(size, c); }

// Sizes 0..99 cover every kept block size and its edges, and the texts
// allocated at their own size beyond them.
constexpr size_t kSizes = 100;

TEST(SharedTextReuse, ReusedBlocksHoldTextsOfEverySize) {
  for (int round = 0; round < 3; ++round) {
    std::vector<SharedText> texts;
    // Each size in turn, then the sizes the other way: every block freed by
    // one size comes back for another of its size.
    for (size_t i = 0; i < 20 * kSizes; ++i) {
      const size_t size = round % 2 == 0 ? i % kSizes : kSizes - 1 - i % kSizes;
      texts.emplace_back(filler(size, char('a' + (i + round) % 26)));
    }
    for (size_t i = 0; i < texts.size(); ++i) {
      const size_t size = round % 2 == 0 ? i % kSizes : kSizes - 1 - i % kSizes;
      ASSERT_EQ(texts[i].view(), filler(size, char('a' + (i + round) % 26))) << "text " << i;
      ASSERT_EQ(texts[i].data()[size], '\0');
    }
  }
}

TEST(SharedTextReuse, FilledTextsReuseBlocksWithoutStaleBytes) {
  for (size_t size = 1; size < kSizes; ++size) {
    { SharedText gone(filler(size, 'x')); }
    SharedText t = SharedText::filled(size, [&](char* out) {
      for (size_t k = 0; k < size; ++k) out[k] = char('0' + k % 10);
    });
    ASSERT_EQ(t.size(), size);
    for (size_t k = 0; k < size; ++k) ASSERT_EQ(t.data()[k], char('0' + k % 10));
    ASSERT_EQ(t.data()[size], '\0');
  }
}

TEST(SharedTextReuse, TextsFreedOnOtherThreads) {
  std::vector<Value> made;
  for (size_t i = 0; i < 10000; ++i) made.push_back(Value::text(filler(i % 60, char('a' + i % 26))));
  // Another thread frees them, keeps their blocks for its own texts, and
  // ends: its kept blocks go back then.
  std::thread([moved = std::move(made)]() mutable {
    moved.clear();
    std::vector<SharedText> own;
    for (size_t i = 0; i < 10000; ++i) own.emplace_back(filler(i % 60, 'q'));
    for (size_t i = 0; i < own.size(); ++i) EXPECT_EQ(own[i].view(), filler(i % 60, 'q'));
  }).join();
  // This thread's texts still work after the other thread ended.
  Value after = Value::text("made after the other thread ended");
  EXPECT_EQ(after.as_text(), "made after the other thread ended");
}

}  // namespace
}  // namespace core
