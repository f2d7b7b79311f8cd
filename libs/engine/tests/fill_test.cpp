/*
 * Runs the engine's range fill on small in-memory workbooks and checks the stored cells, their
 * styles and the error texts. The cases go through one wrapper that targets sheet 0, except where
 * a test needs another sheet index and builds the request itself. An Edit owns the workbook under
 * test and its context, so results are read back from the same object that the fill changed.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cell_fixture.h"
#include "engine/cmd/cells/fill.h"

using namespace testcells;

namespace {

// The sheet index is fixed at 0, and a format left out is passed on as nullopt.
engine::Outcome<nlohmann::json> fill_ranges(Edit& e, std::string_view input, std::string_view active,
                                     const std::vector<core::RangeRef>& ranges,
                                     std::optional<std::string_view> format = std::nullopt) {
  return engine::fill_with_input(e.ctx, engine::RangeFillRequest{input, 0, at(active), format, ranges});
}

}  // namespace

TEST(RangeFill, RelativeReferencesFollowEachCell) {
  struct Case {
    const char* input;
    const char* active;
    const char* range;
    std::vector<std::pair<const char*, const char*>> expected;  // cell, formula text
  };
  // A relative reference keeps its offset from the active cell. With =A1 typed at B2 the offset is
  // one row up and one column left, so D5 gets C4. In B1:C1 the row above does not exist, which
  // gives #REF! even though C1's column would still be valid.
  const Case cases[] = {
      {"=A1", "B2", "B2:C3", {{"B2", "A1"}, {"C2", "B1"}, {"B3", "A2"}, {"C3", "B2"}}},
      {"=$A$1", "B2", "B2:C3", {{"B2", "$A$1"}, {"C3", "$A$1"}}},
      {"=A1", "B2", "D5", {{"D5", "C4"}}},  // offsets from the active cell, outside the range
      {"=A1", "B2", "A1:B1", {{"A1", "#REF!"}, {"B1", "#REF!"}}},
      {"=A1", "B2", "B1:C1", {{"B1", "#REF!"}, {"C1", "#REF!"}}},
      {"=a1 + 1", "A1", "A1", {{"A1", "A1+1"}}},  // the active cell gets the printed normal form
  };
  for (const Case& c : cases) {
    Edit e(model::new_workbook_model());
    ASSERT_TRUE(fill_ranges(e, c.input, c.active, {rr(c.range)}).ok()) << c.input;
    for (auto [cell, text] : c.expected)
      EXPECT_EQ(formula_text(e.wb(), 0, cell), text) << c.input << " " << cell;
  }
}

TEST(RangeFill, EmptyInputAndStyles) {
  model::Workbook wb = model::new_workbook_model();
  const uint32_t styled = format_style(wb, "0.00");
  put(wb, 0, "B2", number(1, styled));
  put(wb, 0, "C2", number(2));
  {
    Edit e(wb);
    ASSERT_TRUE(fill_ranges(e, "", "A1", {rr("B2:C3")}).ok());
    ASSERT_TRUE(get(e.wb(), 0, "B2"));
    EXPECT_TRUE(get(e.wb(), 0, "B2").value().is_empty());
    EXPECT_EQ(get(e.wb(), 0, "B2").style(), styled);
    EXPECT_FALSE(get(e.wb(), 0, "C2"));  // style 0: gone
    EXPECT_FALSE(get(e.wb(), 0, "B3"));  // never stored
    // Four positions count as changed, B3 and C3 among them, though neither held a cell before or
    // after.
    EXPECT_EQ(e.ctx.changed.size(), 4u);
  }
  {
    // The active cell's own style reaches the empty positions.
    model::Workbook wb2 = wb;
    const uint32_t active_style = format_style(wb2, "0%");
    put(wb2, 0, "A1", model::Cell{core::Value(), nullptr, active_style});
    Edit e(std::move(wb2));
    ASSERT_TRUE(fill_ranges(e, "", "A1", {rr("B2:C3")}).ok());
    EXPECT_EQ(get(e.wb(), 0, "B2").style(), styled);
    EXPECT_EQ(get(e.wb(), 0, "B3").style(), active_style);
  }
  {
    // An implied format applies only where no cell was stored.
    Edit e(wb);
    // The input is read as a date. B2 already holds a styled cell and keeps 0.00, while B3 was
    // empty and takes a date format.
    ASSERT_TRUE(fill_ranges(e, "1/2/2024", "A1", {rr("B2:B3")}).ok());
    EXPECT_EQ(get(e.wb(), 0, "B2").style(), styled);
    EXPECT_NE(e.style_of("B3").num_fmt, "General");
    EXPECT_TRUE(get(e.wb(), 0, "B3").value().is_number());
  }
}

TEST(RangeFill, TooLargeChangesNothing) {
  Edit e(model::new_workbook_model());
  // Range ends are inclusive, so this one has 1,000,001 rows by 2 columns, or 2,000,002 cells,
  // before the four of A1:B2 are added.
  auto r = fill_ranges(e, "1", "A1", {rr("A1:B2"), core::RangeRef{{0, 0}, {1'000'000, 1}}});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(engine::engine_error_display(r.error()), "invalid parameters for `range.fill`: range too large");
  // Exactly the limit is accepted.
  Edit ok(model::new_workbook_model());
  EXPECT_TRUE(fill_ranges(ok, "1", "A1", {core::RangeRef{{0, 0}, {999'999, 1}}}).ok());
  EXPECT_EQ(ok.ctx.changed.size(), 2'000'000u);
}

TEST(RangeFill, Failures) {
  Edit e(model::new_workbook_model());
  EXPECT_TRUE(engine::engine_error_display(fill_ranges(e, "=1+", "A1", {rr("A1")}).error())
                  .starts_with("There's a problem"));
  // Sheet index 3 does not exist in a new workbook, yet the call succeeds because the range list
  // is empty. The same index fails below once there is a cell to write.
  auto r = engine::fill_with_input(e.ctx, engine::RangeFillRequest{"1", 3, at("A1"), std::nullopt, {}});
  EXPECT_TRUE(r.ok());  // no range: nothing to write
  std::vector<core::RangeRef> one{rr("A1")};
  r = engine::fill_with_input(e.ctx, engine::RangeFillRequest{"1", 3, at("A1"), std::nullopt, one});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(engine::engine_error_display(r.error()), "no such sheet");
}
