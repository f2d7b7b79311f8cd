// The items of a list written as text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datatools/list_items.h"

namespace {

using Strings = std::vector<std::string>;

TEST(SplitListSource, TrimsAndDropsEmptyPieces) {
  struct Case {
    const char* source;
    Strings items;
  };
  const Case cases[] = {
      {" Yes, No,,Maybe ", {"Yes", "No", "Maybe"}},
      {"", {}},
      {",,, ", {}},
      {"One", {"One"}},
      {"a\u00A0,\u3000b", {"a", "b"}},  // Unicode white space is trimmed too
      {"New York, Los Angeles", {"New York", "Los Angeles"}},
  };
  for (const Case& c : cases) EXPECT_EQ(datatools::split_list_source(c.source), c.items) << c.source;
}

}  // namespace
