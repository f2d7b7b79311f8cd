#include "functions/text/text_builder.h"

#include <gtest/gtest.h>

#include <string>

namespace text_builder_test {

using functions::TextBuilder;

// Parts of every length the short copies treat apart (1-3, 4-7, 8-16 and
// longer), each a run of distinct bytes so that a byte written at the wrong
// place shows; enough of them to pass the inline buffer into the heap.
TEST(TextBuilder, PartsOfEveryLengthJoinInOrder) {
  for (size_t first = 1; first <= 40; ++first) {
    TextBuilder out;
    std::string expected;
    char next = 'A';
    for (size_t length = first; expected.size() < 600; length = length % 40 + 1) {
      std::string part;
      for (size_t i = 0; i < length; ++i) {
        part += next;
        next = next == 'z' ? 'A' : char(next + 1);
      }
      out.append(part);
      expected += part;
      ASSERT_EQ(out.view(), expected) << "parts from length " << first << ", last " << length;
      ASSERT_EQ(out.size(), expected.size());
    }
  }
}

TEST(TextBuilder, EmptyPartsAndSingleCharacters) {
  TextBuilder out;
  EXPECT_TRUE(out.empty());
  out.append("");
  out.append(std::string_view());
  EXPECT_TRUE(out.empty());
  out.push_back('x');
  out.append("");
  out.append("y");
  EXPECT_EQ(out.view(), "xy");
}

}  // namespace text_builder_test
