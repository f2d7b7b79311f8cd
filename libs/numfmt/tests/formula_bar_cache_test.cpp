/*
 * Checks a cache that holds the formula-bar text of one cell together with the key it was computed
 * for. The text function runs on the first request and again when a part of the key differs, and
 * the new text then replaces the old.
 */
#include "numfmt/formula_bar_cache.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/number_locale.h"

namespace {

// The function it hands out holds a pointer to this object, so the counter must outlive it.
struct Counter {
  int calls = 0;
  std::string text = "=SUM(A1:A3)";
  numfmt::FormulaBarTextFn fn() {
    return [this] {
      ++calls;
      return text;
    };
  }
};

TEST(FormulaBarCache, ReusesTextWhileEveryKeyIsUnchanged) {
  numfmt::FormulaBarCache cache;
  Counter counter;
  numfmt::FormulaBarKey key{0x1000, 7, 0, 4, 2};
  auto fn = counter.fn();

  core::SharedText first = numfmt::formula_bar_cell_text(cache, key, fn);
  core::SharedText second = numfmt::formula_bar_cell_text(cache, key, fn);
  EXPECT_EQ(first, "=SUM(A1:A3)");
  // A hit returns the same storage, not an equal copy.
  EXPECT_TRUE(first.same_storage_for_testing(second));
  EXPECT_EQ(counter.calls, 1);
}

TEST(FormulaBarCache, AnyChangedKeyRecomputes) {
  const numfmt::FormulaBarKey base{0x1000, 7, 0, 4, 2};
  const auto german = core::locale_from_tag("de-DE");
  ASSERT_TRUE(german.has_value());

  // Each entry changes one part of the key, so a part left out of the comparison fails under its
  // own name.
  std::vector<std::pair<const char*, std::function<void(numfmt::FormulaBarKey&)>>> changes = {
      {"workbook", [](auto& k) { k.state_identity = 0x2000; }},
      {"version", [](auto& k) { k.state_version = 8; }},
      {"document", [](auto& k) { k.document_index = 1; }},
      {"row", [](auto& k) { k.row = 5; }},
      {"column", [](auto& k) { k.col = 3; }},
      {"flag", [](auto& k) { k.flag = true; }},
      {"locale", [&](auto& k) { k.locale = *german; }},
      {"separator", [](auto& k) { k.locale.decimal_separator = U','; }},
  };
  for (auto& [what, change] : changes) {
    numfmt::FormulaBarCache cache;
    Counter counter;
    auto fn = counter.fn();
    numfmt::formula_bar_cell_text(cache, base, fn);
    // The text changes too, so a stale entry shows up as wrong text.
    counter.text = "=A1";
    numfmt::FormulaBarKey next = base;
    change(next);
    EXPECT_EQ(numfmt::formula_bar_cell_text(cache, next, fn), "=A1") << what;
    EXPECT_EQ(counter.calls, 2) << what;
    // The new entry is now the cached one.
    EXPECT_EQ(numfmt::formula_bar_cell_text(cache, next, fn), "=A1") << what;
    EXPECT_EQ(counter.calls, 2) << what;
  }
}

}  // namespace
