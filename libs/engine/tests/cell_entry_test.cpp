/*
 * Runs engine::enter_cell on the working copy inside an Edit and reads cells, styles and the
 * change list back from it. A single entry goes to the requested cell alone. An array entry also
 * depends on the selection: it spans the last selected range if the requested cell lies in it on
 * the selection's sheet, and otherwise just that cell. Workbooks are prepared before Edit takes
 * them, because the context works on its own copy from then on.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cell_fixture.h"
#include "engine/cmd/cells/cell_entry.h"
#include "model/table.h"

using namespace testcells;

namespace {

engine::CellEntryRequest single(std::string_view a1, std::string_view input,
                                std::optional<std::string_view> format = std::nullopt) {
  return engine::CellEntryRequest{false, 0, 0, at(a1), input, format};
}

engine::CellEntryRequest array(std::string_view a1, std::string_view input, size_t sheet = 0) {
  return engine::CellEntryRequest{true, sheet, 0, at(a1), input, std::nullopt};
}

}  // namespace

TEST(CellEntry, StoresValuesAndFormulas) {
  Edit e(model::new_workbook_model());
  ASSERT_TRUE(engine::enter_cell(e.ctx, single("A1", "12.5")).ok());
  ASSERT_TRUE(engine::enter_cell(e.ctx, single("B1", "hello")).ok());
  ASSERT_TRUE(engine::enter_cell(e.ctx, single("C1", "=A1*2")).ok());
  ASSERT_TRUE(engine::enter_cell(e.ctx, single("D1", "7", "0.0")).ok());
  EXPECT_EQ(get(e.wb(), 0, "A1").value(), core::Value::number(12.5));
  EXPECT_EQ(get(e.wb(), 0, "B1").value(), core::Value::text("hello"));
  EXPECT_EQ(formula_text(e.wb(), 0, "C1"), "A1*2");
  EXPECT_FALSE(get(e.wb(), 0, "C1").formula()->array());
  EXPECT_EQ(e.style_of("D1").num_fmt, "0.0");
  // Keys are sheet, row and column, counted from zero and listed in the order of entry, so {0, 0,
  // 3} is D1.
  EXPECT_EQ(e.ctx.changed, (std::vector<model::CellKey>{{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}}));
  EXPECT_TRUE(e.ctx.rows_to_refit.empty());
  EXPECT_FALSE(e.ctx.structure_changed);
  // The published workbook is unchanged.
  EXPECT_FALSE(get(e.published, 0, "A1"));
}

// Empty input clears the value but not the formatting. A1 has the default style and disappears,
// while A2 stays for the sake of its style. Both count as changed, even though A1 no longer
// exists.
TEST(CellEntry, EmptyInput) {
  model::Workbook wb = model::new_workbook_model();
  const uint32_t styled = format_style(wb, "0.00");
  put(wb, 0, "A1", number(1));
  put(wb, 0, "A2", number(2, styled));
  Edit e(std::move(wb));
  ASSERT_TRUE(engine::enter_cell(e.ctx, single("A1", "")).ok());
  ASSERT_TRUE(engine::enter_cell(e.ctx, single("A2", "")).ok());
  EXPECT_FALSE(get(e.wb(), 0, "A1"));  // nothing left at a default position
  ASSERT_TRUE(get(e.wb(), 0, "A2"));   // a formatted cell stays, empty
  EXPECT_TRUE(get(e.wb(), 0, "A2").value().is_empty());
  EXPECT_EQ(get(e.wb(), 0, "A2").style(), styled);
  EXPECT_EQ(e.ctx.changed.size(), 2u);
}

// One context takes all the refused entries and its change list is still empty at the end, so a
// refused entry must not record its cell.
TEST(CellEntry, Failures) {
  Edit e(model::new_workbook_model());
  auto bad = engine::enter_cell(e.ctx, single("A1", "=1+"));
  ASSERT_FALSE(bad.ok());
  EXPECT_TRUE(engine::engine_error_display(bad.error()).starts_with("There's a problem with this formula: "));
  // The message quotes what was typed, not the parser's names for it.
  for (auto [typed, shown] : {std::pair{"=1+*", "unexpected `*`"}, std::pair{"=1e", "unexpected `e`"}}) {
    auto refused = engine::enter_cell(e.ctx, single("A1", typed));
    ASSERT_FALSE(refused.ok()) << typed;
    EXPECT_EQ(engine::engine_error_display(refused.error()),
              std::string("There's a problem with this formula: ") + shown)
        << typed;
  }
  engine::CellEntryRequest other = single("A1", "1");
  other.sheet = 4;
  auto missing = engine::enter_cell(e.ctx, other);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(engine::engine_error_display(missing.error()), "no such sheet");
  EXPECT_TRUE(e.ctx.changed.empty());
}

// C3 is requested, but it lies in the last selected range, so the formula goes into B2 and spans
// B2:D4. C3 had a value and a style and keeps only the style, D4 had an unstyled formula and
// vanishes, and B3 was already empty and stays. The earlier range A9 plays no part.
TEST(CellEntry, ArrayFormulaOverTheSelection) {
  model::Workbook wb = model::new_workbook_model();
  const uint32_t styled = format_style(wb, "0.0");
  put(wb, 0, "C3", number(5, styled));
  put(wb, 0, "D4", formula_cell("=1"));
  put(wb, 0, "B3", model::Cell{core::Value(), nullptr, styled});  // formatted, empty
  Edit e(std::move(wb), engine::Selection{{rr("A9"), rr("B2:D4")}, at("C3"), at("B2")});
  ASSERT_TRUE(engine::enter_cell(e.ctx, array("C3", "=A1:C3*2")).ok());
  model::CellView anchor = get(e.wb(), 0, "B2");
  ASSERT_TRUE(anchor && anchor.formula());
  EXPECT_EQ(anchor.formula()->text(), "A1:C3*2");
  EXPECT_EQ(anchor.formula()->array(), rr("B2:D4"));
  // The others lose values and formulas and keep their styles.
  ASSERT_TRUE(get(e.wb(), 0, "C3"));
  EXPECT_TRUE(get(e.wb(), 0, "C3").value().is_empty());
  EXPECT_EQ(get(e.wb(), 0, "C3").style(), styled);
  EXPECT_FALSE(get(e.wb(), 0, "D4"));
  EXPECT_EQ(get(e.wb(), 0, "B3").style(), styled);
  EXPECT_EQ(e.ctx.changed, (std::vector<model::CellKey>{{0, 1, 1}}));  // only the anchor
}

// Both cases fall back to an array of one cell. F6 lies outside B2:D4. C3 lies inside it by
// address, but the selection belongs to the first sheet and the request names the second.
TEST(CellEntry, ArrayOfOneCellOutsideTheSelection) {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.emplace_back(model::sheet_new("Sheet2"));
  struct Case {
    const char* what;
    engine::CellEntryRequest request;
  };
  const Case cases[] = {
      {"outside the last range", array("F6", "=1+1")},
      {"on another sheet", array("C3", "=1+1", 1)},
  };
  for (const Case& c : cases) {
    // wb is copied here, not moved, because the next case needs it unchanged.
    Edit e(wb, engine::Selection{{rr("B2:D4")}, at("C3"), at("B2")});
    ASSERT_TRUE(engine::enter_cell(e.ctx, c.request).ok()) << c.what;
    model::CellView cell =
        model::find_cell(e.wb().sheets[c.request.sheet]->cells, c.request.cell.row, c.request.cell.col);
    ASSERT_TRUE(cell && cell.formula()) << c.what;
    // A range from the cell to itself marks an array of one cell; a plain formula has no array
    // range at all.
    EXPECT_EQ(cell.formula()->array(), (core::RangeRef{c.request.cell, c.request.cell})) << c.what;
  }
}

// A constant is stored once, in A1, and replaces the formula there. It isn't repeated over A1:C3:
// B2, where it was typed, ends up empty and is removed.
TEST(CellEntry, ArrayOfAConstant) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", formula_cell("=7"));
  put(wb, 0, "B2", number(2));
  Edit e(std::move(wb), engine::Selection{{rr("A1:C3")}, at("B2"), at("A1")});
  ASSERT_TRUE(engine::enter_cell(e.ctx, array("B2", "9")).ok());
  model::CellView a1 = get(e.wb(), 0, "A1");
  ASSERT_TRUE(a1);
  EXPECT_EQ(a1.value(), core::Value::number(9));
  EXPECT_FALSE(a1.has_formula());
  EXPECT_FALSE(get(e.wb(), 0, "B2"));
}

// A1:D4 and the table D4:E6 share only the cell D4, which is enough to refuse the array. An array
// of one cell inside the table is allowed.
TEST(CellEntry, ArraysStayOutOfTables) {
  model::Workbook wb = model::new_workbook_model();
  model::Table t;
  t.name = "T";
  t.range = rr("D4:E6");
  t.columns.resize(2);
  model::make_sheet_mut(wb.sheets[0]).tables.push_back(t);
  {
    Edit e(wb, engine::Selection{{rr("A1:D4")}, at("A1"), at("A1")});
    auto r = engine::enter_cell(e.ctx, array("A1", "=1"));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(engine::engine_error_display(r.error()), "Multi-cell array formulas aren't allowed in tables.");
  }
  {
    Edit e(wb, engine::selection_at(at("E5")));
    EXPECT_TRUE(engine::enter_cell(e.ctx, array("E5", "=1")).ok());
  }
}

// Rows count from zero: A2 is row 1, the first to be cleared, row 1,000,000 is the last cleared
// and row 1,000,001 the first kept. Moving the limit by one either way breaks one of the last two
// checks.
TEST(CellEntry, ArrayClearingStopsAtTheLimit) {
  model::Workbook wb = model::new_workbook_model();
  // A column of 1,000,002 rows: the anchor, a million cleared, one kept.
  const uint32_t last = 1'000'001;
  put(wb, 0, "A2", number(1));
  model::sheet_set_cell(model::make_sheet_mut(wb.sheets[0]), 1'000'000, 0, number(2));
  model::sheet_set_cell(model::make_sheet_mut(wb.sheets[0]), last, 0, number(3));
  Edit e(std::move(wb), engine::Selection{{core::RangeRef{{0, 0}, {last, 0}}}, at("A1"), at("A1")});
  ASSERT_TRUE(engine::enter_cell(e.ctx, array("A1", "=1")).ok());
  EXPECT_FALSE(get(e.wb(), 0, "A2"));
  EXPECT_FALSE(model::find_cell(e.wb().sheets[0]->cells, 1'000'000, 0));
  EXPECT_TRUE(model::find_cell(e.wb().sheets[0]->cells, last, 0));
}
