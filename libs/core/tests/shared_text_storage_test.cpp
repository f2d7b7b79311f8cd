// Whether a text handle holds storage: every empty text holds none, so that
// its owner may drop it without a release; every non-empty one holds some.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "core/shared_text.h"

namespace core {
namespace {

TEST(SharedTextStorage, EmptyTextsHoldNoneAndOthersHoldSome) {
  SharedText moved_from("Sheet2");
  SharedText moved_to(std::move(moved_from));
  SharedText assigned_empty("x");
  assigned_empty = SharedText();
  const struct {
    const char* what;
    SharedText text;
    bool holds_none;
  } cases[] = {
      {"default", SharedText(), true},
      {"from empty view", SharedText(std::string_view()), true},
      {"from empty string", SharedText(std::string()), true},
      {"filled with nothing", SharedText::filled(0, [](char*) {}), true},
      {"moved from", std::move(moved_from), true},
      {"assigned empty", assigned_empty, true},
      {"one byte", SharedText("a"), false},
      {"moved to", moved_to, false},
      {"filled", SharedText::filled(3, [](char* c) { std::memcpy(c, "abc", 3); }), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.text.holds_no_storage(), c.holds_none) << c.what;
    EXPECT_EQ(c.text.holds_no_storage(), c.text.use_count() == 0) << c.what;
  }
}

}  // namespace
}  // namespace core
