/*
 * Checks the rules that decide whether an edit may replace the workbook it started from. Apart
 * from the first test, which compares single cells, each one builds an old workbook, edits a copy
 * and hands both to check_protected_cells or check_array_edits; an empty optional means the edit
 * is allowed. Content counts as a change and a format alone does not, in both checks as in
 * cells_equal. A copy shares its sheets with the old workbook until make_sheet_mut gives it its
 * own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/edit_checks.h"
#include "model/cell_walk.h"
#include "model/formula_tree.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "model/tests/cell_builders.h"
#include "model/workbook.h"

namespace {

using engine::UnlockedRange;

constexpr const char* kProtected = "The cell or chart you're trying to change is on a protected sheet.";

using testcells::at;
using testcells::rr;

using testcells::number;

// Without an array area this makes an ordinary formula cell; with one, a legacy array formula
// whose area is stored on the formula itself. The value stays empty because nothing recalculates
// here.
model::Cell array_formula_cell(std::string_view text, std::optional<core::RangeRef> array = std::nullopt) {
  model::Formula f = model::formula_from_text(text);
  f.set_array(array);
  return model::Cell{core::Value(), model::make_formula(std::move(f)), 0};
}

using testcells::put;

// The returned index belongs to wb's own style table, so the style has to be interned before the
// workbook is copied for the edit.
uint32_t unlocked_style(model::Workbook& wb) {
  model::Style s = model::style_default();
  s.protection.locked = false;
  return model::intern_style(wb.styles.mut(), s);
}

struct Protected {
  model::Workbook old_wb = model::new_workbook_model();
  Protected() { model::make_sheet_mut(old_wb.sheets[0]).protection = model::SheetProtection{}; }
};

// Any hash will do: the tests only need the range to have a password, and they unlock it by name
// rather than by entering one.
model::PasswordHash some_password() { return model::PasswordHash{model::PasswordHash::Legacy{0x1234}}; }

}  // namespace

TEST(CellsEqual, ContentNotStyle) {
  model::CellStore store;
  model::cell_store_set(store, 0, 0, number(1));
  model::cell_store_set(store, 0, 1, number(1, 3));
  model::cell_store_set(store, 0, 2, model::Cell{core::Value(), nullptr, 5});  // style only
  model::cell_store_set(store, 0, 3, array_formula_cell("A1+1"));
  model::cell_store_set(store, 0, 4, array_formula_cell("A1+1", rr("E1:E3")));
  model::cell_store_set(store, 0, 5, array_formula_cell("A1 + 1"));
  model::cell_store_set(store, 0, 6, number(std::nan("")));
  model::cell_store_set(store, 0, 7, model::Cell{core::Value::text("1"), nullptr, 0});
  auto c = [&](uint32_t col) { return model::find_cell(store, 0, col); };
  const model::CellView none;
  EXPECT_TRUE(engine::cells_equal(none, none));
  EXPECT_TRUE(engine::cells_equal(c(0), c(1)));  // a format alone is no change
  EXPECT_TRUE(engine::cells_equal(none, c(2)));  // a style-only cell holds nothing
  EXPECT_TRUE(engine::cells_equal(c(2), none));
  EXPECT_FALSE(engine::cells_equal(none, c(0)));
  EXPECT_FALSE(engine::cells_equal(c(3), c(4)));  // the array area counts
  EXPECT_TRUE(engine::cells_equal(c(3), c(5)));   // stored text is the printed normal form
  EXPECT_FALSE(engine::cells_equal(c(0), c(3)));
  EXPECT_FALSE(engine::cells_equal(c(6), c(6)));  // NaN equals nothing
  EXPECT_FALSE(engine::cells_equal(c(0), c(7)));  // the number 1 is not the text "1"
}

// The lock comes from the cell's own style, then its row's, then its column's. D5 shows the order:
// row 5 is locked, column D is not, and the edit is refused.
TEST(ProtectedCells, LockedAndUnlockedPositions) {
  Protected p;
  model::Workbook& old_wb = p.old_wb;
  const uint32_t open = unlocked_style(old_wb);
  put(old_wb, 0, "B1", number(1, open));
  model::Sheet& s = model::make_sheet_mut(old_wb.sheets[0]);
  s.rows.mut().entry(2).style = open;  // row 3 unlocked
  s.cols.mut().entry(3).style = open;  // column D unlocked
  s.rows.mut().entry(4).style = 0;     // row 5 locked, beating column D
  s.cols.mut().entry(5).style = open;

  struct Case {
    const char* cell;
    bool refused;
  };
  const Case cases[] = {
      {"A1", true},   // default style: locked
      {"B1", false},  // the cell's own style is unlocked
      {"A3", false},  // an absent cell on an unlocked row
      {"D1", false},  // an absent cell in an unlocked column
      {"D5", true},   // the row's locked style comes before the column's
  };
  for (const Case& c : cases) {
    model::Workbook new_wb = old_wb;
    // The new cell doesn't bring the unlocked style, yet B1, A3 and D1 pass: the lock is read from
    // the old workbook, and reading it from the new cell would refuse them.
    put(new_wb, 0, c.cell, number(42));
    std::optional<engine::EngineError> status = engine::check_protected_cells(old_wb, new_wb, {});
    EXPECT_EQ(status.has_value(), c.refused) << c.cell;
    if (status) {
      EXPECT_EQ(status->kind, engine::EngineErrorKind::Failed);
      EXPECT_EQ(engine::engine_error_display(*status), kProtected);
    }
  }
}

// Protection counts only when the sheet has it both before and after the edit. Lifting it or
// adding it in the same change lets A1 through; the last block is the contrast and must be
// refused.
TEST(ProtectedCells, WhatIsNeverRefused) {
  Protected p;
  put(p.old_wb, 0, "A1", number(1));
  {
    // A change of format only.
    model::Workbook new_wb = p.old_wb;
    put(new_wb, 0, "A1", number(1, 7));
    EXPECT_FALSE(engine::check_protected_cells(p.old_wb, new_wb, {}));
  }
  {
    // Lifting the protection in the same change.
    model::Workbook new_wb = p.old_wb;
    model::make_sheet_mut(new_wb.sheets[0]).protection.reset();
    put(new_wb, 0, "A1", number(2));
    EXPECT_FALSE(engine::check_protected_cells(p.old_wb, new_wb, {}));
  }
  {
    // An unprotected sheet.
    model::Workbook old_wb = model::new_workbook_model();
    model::Workbook new_wb = old_wb;
    put(new_wb, 0, "A1", number(2));
    EXPECT_FALSE(engine::check_protected_cells(old_wb, new_wb, {}));
  }
  {
    // Protection added by the change itself is not enforced on it.
    model::Workbook old_wb = model::new_workbook_model();
    model::Workbook new_wb = old_wb;
    model::make_sheet_mut(new_wb.sheets[0]).protection = model::SheetProtection{};
    put(new_wb, 0, "A1", number(2));
    EXPECT_FALSE(engine::check_protected_cells(old_wb, new_wb, {}));
  }
  {
    // Removing a locked cell is a change too.
    model::Workbook new_wb = p.old_wb;
    (void)model::take_cell(model::make_sheet_mut(new_wb.sheets[0]), 0, 0);
    EXPECT_TRUE(engine::check_protected_cells(p.old_wb, new_wb, {}));
  }
}

// DATA at index 0 has to find Data at index 1. Pairing by position or by exact case would compare
// it with the wrong sheet or with none.
TEST(ProtectedCells, SheetsPairByNameCaseFolded) {
  Protected p;
  p.old_wb.sheets.emplace_back(model::sheet_new("Data"));
  model::make_sheet_mut(p.old_wb.sheets[1]).protection = model::SheetProtection{};
  model::Workbook new_wb = p.old_wb;
  // The working copy's sheets reordered and renamed in letter case only.
  std::swap(new_wb.sheets[0], new_wb.sheets[1]);
  model::make_sheet_mut(new_wb.sheets[0]).name = "DATA";
  put(new_wb, 0, "C3", number(1));
  EXPECT_TRUE(engine::check_protected_cells(p.old_wb, new_wb, {}));
}

// A cell may change if any range holding it has no password or is already unlocked, wherever that
// range stands in the list. Otherwise the first password range holding it is named, and a cell in
// no range gets the general message. C1 lies in Second, which is locked, but also in Open later,
// so it passes.
TEST(ProtectedCells, AllowEditRanges) {
  Protected p;
  model::Sheet& s = model::make_sheet_mut(p.old_wb.sheets[0]);
  s.edit_ranges.push_back({"Open", {rr("A1:A2")}, std::nullopt, std::nullopt});
  s.edit_ranges.push_back({"Budget", {rr("B1:B5")}, some_password(), std::nullopt});
  s.edit_ranges.push_back({"Second", {rr("B1:C1")}, some_password(), std::nullopt});
  s.edit_ranges.push_back({"Open later", {rr("C1")}, std::nullopt, std::nullopt});
  const std::string budget_msg =
      "The range \"Budget\" needs its password before it can be changed (Review \u203a Allow Edit Ranges).";

  struct Case {
    const char* cell;
    std::vector<UnlockedRange> unlocked;
    std::string refusal;  // empty: allowed
  };
  const Case cases[] = {
      {"A2", {}, ""},
      {"B3", {}, budget_msg},
      {"B1", {}, budget_msg},  // the first password range that holds the cell is named
      {"B3", {{"Sheet1", "Budget"}}, ""},
      {"B3", {{"sheet1", "Budget"}}, budget_msg},  // sheet names compare with case here
      {"B3", {{"Sheet1", "budget"}}, budget_msg},
      {"B1", {{"Sheet1", "Second"}}, ""},
      {"C1", {}, ""},  // a later range without password lets it change
      {"D9", {}, kProtected},
  };
  for (const Case& c : cases) {
    model::Workbook new_wb = p.old_wb;
    put(new_wb, 0, c.cell, number(5));
    std::optional<engine::EngineError> status = engine::check_protected_cells(p.old_wb, new_wb, c.unlocked);
    if (c.refusal.empty()) {
      // The streamed message is built only when the expectation fails, and then status holds an
      // error, so dereferencing it here is valid.
      EXPECT_FALSE(status) << c.cell << ": " << engine::engine_error_display(*status);
    } else {
      ASSERT_TRUE(status) << c.cell;
      EXPECT_EQ(engine::engine_error_display(*status), c.refusal) << c.cell;
    }
  }
}

namespace {

// A legacy array formula over A1:A3 anchored at A1, with the spill maps as
// recalculation leaves them.
model::Workbook array_workbook() {
  // A2 and A3 have no stored cells: their values live in spilled_values alone, and the anchor
  // holds the formula. The maps are filled by hand because no recalculation runs.
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", array_formula_cell("{1;2;3}", rr("A1:A3")));
  model::Sheet& s = model::make_sheet_mut(wb.sheets[0]);
  s.spill_anchors.mut()[at("A1")] = rr("A1:A3");
  s.spilled_values.mut()[at("A2")] = core::Value::number(2);
  s.spilled_values.mut()[at("A3")] = core::Value::number(3);
  return wb;
}

}  // namespace

// An array cell other than the anchor can't take content while the array stands. Typing 9 into A2
// is refused, but replacing A1 as well ends the array, so writing 2 into A2 then passes. Clearing
// A2 writes only a style, which equals the absent cell that was there.
TEST(ArrayEdits, PartOfAnArray) {
  const model::Workbook old_wb = array_workbook();
  struct Case {
    const char* what;
    std::function<void(model::Sheet&)> change;
    bool refused;
  };
  const Case cases[] = {
      {"typing into A2", [](model::Sheet& s) { model::sheet_set_cell(s, 1, 0, number(9)); }, true},
      {"a formula into A3",
       [](model::Sheet& s) { model::sheet_set_cell(s, 2, 0, array_formula_cell("1+1")); }, true},
      {"clearing A2",
       [](model::Sheet& s) {
         model::sheet_set_cell(s, 1, 0, model::Cell{core::Value(), nullptr, 4});
       },
       false},
      {"formatting A2 only", [](model::Sheet& s) { model::set_cell_style(s, 1, 0, 4); }, false},
      {"replacing the anchor", [](model::Sheet& s) { model::sheet_set_cell(s, 0, 0, number(1)); }, false},
      {"replacing the anchor and A2",
       [](model::Sheet& s) {
         model::sheet_set_cell(s, 0, 0, number(1));
         model::sheet_set_cell(s, 1, 0, number(2));
       },
       false},
      {"outside the array", [](model::Sheet& s) { model::sheet_set_cell(s, 3, 0, number(9)); }, false},
  };
  for (const Case& c : cases) {
    model::Workbook new_wb = old_wb;
    c.change(model::make_sheet_mut(new_wb.sheets[0]));
    std::optional<engine::EngineError> status = engine::check_array_edits(old_wb.sheets, new_wb.sheets);
    EXPECT_EQ(status.has_value(), c.refused) << c.what;
    if (status) {
      EXPECT_EQ(engine::engine_error_display(*status), "You can't change part of an array.");
    }
  }
}

// The spill maps are filled as for a legacy array, but this formula carries no array area. The
// check has to go by the formula, or typing into a spill would be refused.
TEST(ArrayEdits, DynamicSpillsAreNotArrays) {
  model::Workbook old_wb = model::new_workbook_model();
  put(old_wb, 0, "A1", array_formula_cell("SEQUENCE(3)"));
  model::Sheet& s = model::make_sheet_mut(old_wb.sheets[0]);
  s.spill_anchors.mut()[at("A1")] = rr("A1:A3");
  s.spilled_values.mut()[at("A2")] = core::Value::number(2);
  model::Workbook new_wb = old_wb;
  put(new_wb, 0, "A2", number(9));
  EXPECT_FALSE(engine::check_array_edits(old_wb.sheets, new_wb.sheets));
}

TEST(ArrayEdits, UntouchedSheetsAreSkipped) {
  const model::Workbook old_wb = array_workbook();
  model::Workbook new_wb = old_wb;
  EXPECT_FALSE(engine::check_array_edits(old_wb.sheets, new_wb.sheets));
  // The check must not detach the sheet: sheets that still share storage can't differ.
  EXPECT_TRUE(new_wb.sheets[0].shares_with(old_wb.sheets[0]));
}
