// Sorting a block of a sheet: cells, formulas, row records and anchored
// objects move with their lines; refusals change nothing.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "datatools/block_checks.h"
#include "datatools/range_sort.h"
#include "model/sheet_geometry.h"
#include "model/tests/cell_builders.h"

using namespace testcells;

namespace {

datatools::SortRequest by_column(std::string_view block, uint32_t col, bool descending = false) {
  datatools::SortRequest req;
  req.block = rr(block);
  datatools::SortKey key;
  key.index = col;
  key.descending = descending;
  req.keys.push_back(key);
  return req;
}

double number_at(const model::Workbook& wb, std::string_view a1) {
  model::CellView c = get(wb, 0, a1);
  return c && c.value().is_number() ? c.value().as_number() : -1;
}

TEST(RangeSort, FormulasMoveWithTheirCellsAndReferencesFromOutsideStay) {
  model::Workbook wb = model::new_workbook_model();
  for (int r = 1; r <= 5; ++r) put(wb, 0, "A" + std::to_string(r), number(6 - r));
  put(wb, 0, "B5", formula_cell("=C5*2"));
  put(wb, 0, "B4", formula_cell("=$C$4*2"));
  put(wb, 0, "B1", formula_cell("=C1*2"));
  put(wb, 0, "B2", formula_cell("=C1*2"));
  put(wb, 0, "E4", formula_cell("=C1*2"));
  put(wb, 0, "G1", formula_cell("=A1"));
  auto picture = std::make_shared<const model::CellPicture>(model::CellPicture{{1, 2, 3}, "image/png", "p"});
  model::set_cell_picture(model::make_sheet_mut(wb.sheets[0]), 1, 2, picture);  // C2

  auto change = datatools::sort_block(wb, 0, by_column("A1:E5", 0));
  ASSERT_TRUE(change) << change.error();
  EXPECT_TRUE(change.value().structure_changed);
  for (int r = 1; r <= 5; ++r) EXPECT_EQ(number_at(wb, "A" + std::to_string(r)), r);
  EXPECT_EQ(formula_text(wb, 0, "B1"), "C1*2");     // from row 5
  EXPECT_EQ(formula_text(wb, 0, "B2"), "$C$4*2");   // from row 4
  EXPECT_EQ(formula_text(wb, 0, "B5"), "C5*2");     // from row 1
  EXPECT_EQ(formula_text(wb, 0, "B4"), "C3*2");     // from row 2
  EXPECT_EQ(formula_text(wb, 0, "E2"), "#REF!*2");  // moved up past row 1
  EXPECT_EQ(formula_text(wb, 0, "G1"), "A1");
  ASSERT_EQ(wb.sheets[0]->cell_pictures->size(), 1u);
  EXPECT_EQ(wb.sheets[0]->cell_pictures->begin()->first, at("C4"));
}

TEST(RangeSort, SortedBlockAndSingleLineChangeNothing) {
  model::Workbook wb = model::new_workbook_model();
  for (int r = 1; r <= 3; ++r) put(wb, 0, "A" + std::to_string(r), number(r));
  const model::SheetSlot before = wb.sheets[0];
  for (const char* block : {"A1:B3", "A2:B2"}) {
    auto change = datatools::sort_block(wb, 0, by_column(block, 0));
    ASSERT_TRUE(change);
    EXPECT_TRUE(change.value().changed.empty());
    EXPECT_FALSE(change.value().structure_changed);
  }
  EXPECT_EQ(wb.sheets[0].get(), before.get());  // the sheet was never copied
}

TEST(RangeSort, RowHeightsTravelAndHiddenRowsStay) {
  model::Workbook wb = model::new_workbook_model();
  for (int r = 1; r <= 4; ++r) put(wb, 0, "A" + std::to_string(r), number(5 - r));
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  sheet.rows.mut().entry(0).size = 20;  // row 1, value 4, goes to row 4
  sheet.rows.mut().entry(0).custom = true;
  sheet.rows.mut().entry(1).hidden = true;  // row 2 stays hidden
  sheet.rows.mut().entry(3).size = 33;      // row 4, value 1, goes to row 1; row 4's own record is replaced

  ASSERT_TRUE(datatools::sort_block(wb, 0, by_column("A1:A4", 0)));
  const model::LineMap& rows = *wb.sheets[0]->rows;
  ASSERT_TRUE(rows.find(3));
  EXPECT_EQ(rows.find(3)->size, 20.0f);
  EXPECT_TRUE(rows.find(3)->custom);
  ASSERT_TRUE(rows.find(0));
  EXPECT_EQ(rows.find(0)->size, 33.0f);
  ASSERT_TRUE(rows.find(1));
  EXPECT_TRUE(rows.find(1)->hidden);
  EXPECT_FALSE(rows.find(1)->size);
  EXPECT_FALSE(rows.find(2));
  EXPECT_EQ(number_at(wb, "A2"), 2);  // the hidden row's position takes other content
}

TEST(RangeSort, MergedAreasAndArrayPartsRefuseAndChangeNothing) {
  struct Case {
    const char* merge;
    const char* array;  // anchor area of a multi-cell array formula
    const char* error;
  } cases[] = {
      {"B2:C2", nullptr, "To do this, all the merged cells need to be the same size."},
      {"A6:B6", nullptr, nullptr},  // outside the block
      {"B2:B2", nullptr, nullptr},  // one cell
      {nullptr, "C2:C3", "You can't change part of an array."},
      {nullptr, "C4:D9", "You can't change part of an array."},
      {nullptr, "E1:F2", nullptr},
      {nullptr, "A6:B7", nullptr},  // below the block
  };
  for (const Case& c : cases) {
    model::Workbook wb = model::new_workbook_model();
    for (int r = 1; r <= 4; ++r) put(wb, 0, "A" + std::to_string(r), number(5 - r));
    model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
    if (c.merge) sheet.merges.push_back(rr(c.merge));
    if (c.array) {
      model::Formula f = model::formula_from_text("=1");
      f.set_array(rr(c.array));
      model::sheet_set_cell(sheet, rr(c.array).start.row, rr(c.array).start.col,
                            model::Cell{{}, model::make_formula(f)});
    }
    const model::SheetSlot before = wb.sheets[0];
    auto change = datatools::sort_block(wb, 0, by_column("A1:D4", 0));
    if (c.error) {
      ASSERT_FALSE(change) << (c.merge ? c.merge : c.array);
      EXPECT_EQ(change.error(), c.error);
      EXPECT_EQ(wb.sheets[0].get(), before.get());
    } else {
      EXPECT_TRUE(change) << (c.merge ? c.merge : c.array);
      EXPECT_EQ(number_at(wb, "A1"), 1);
    }
  }
}

TEST(RangeSort, AnchoredObjectsFollowTheirRows) {
  model::Workbook wb = model::new_workbook_model();
  // Value k goes to row k: row 3 to row 8 and row 4 to row 9, and back.
  for (int r = 1; r <= 10; ++r) {
    int v = r == 3 ? 8 : r == 4 ? 9 : r == 8 ? 3 : r == 9 ? 4 : r;
    put(wb, 0, "A" + std::to_string(r), number(v));
  }
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  sheet.rows.mut().entry(2).size = 40;  // row 3 travels to row 8 with its height
  model::Anchor a;
  a.cell = at("A3");
  a.dy = 5;
  a.width = 10;
  a.height = 50;  // from 45 to 95: into row 4 (top 80), 15 down
  a.mode = model::AnchorMode::MoveAndSize;
  model::Image sized;
  sized.anchor = a;
  model::Image moved_only = sized;
  moved_only.anchor.mode = model::AnchorMode::MoveOnly;
  model::Image absolute = sized;
  absolute.anchor.mode = model::AnchorMode::Absolute;
  model::Image outside = sized;
  outside.anchor.cell = at("C3");
  sheet.images = {sized, moved_only, absolute, outside};
  model::Shape shape;
  shape.anchor = a;
  shape.anchor.cell = at("A5");  // row 5 stays
  sheet.shapes = {shape};

  ASSERT_TRUE(datatools::sort_block(wb, 0, by_column("A1:A10", 0)));
  const model::Sheet& after = *wb.sheets[0];
  EXPECT_EQ(after.images[0].anchor.cell, at("A8"));
  // The far corner is again 15 below the top of row 9, below a 40-high row 8.
  EXPECT_EQ(model::row_top(after, 8), 180.0);
  EXPECT_FLOAT_EQ(after.images[0].anchor.height, 180 + 15 - (140 + 5));
  EXPECT_EQ(after.images[1].anchor.cell, at("A8"));
  EXPECT_EQ(after.images[1].anchor.height, 50.0f);
  EXPECT_EQ(after.images[2].anchor, absolute.anchor);
  EXPECT_EQ(after.images[3].anchor, outside.anchor);
  EXPECT_EQ(after.shapes[0].anchor, shape.anchor);
}

TEST(RangeSort, ColumnsOrientationMovesColumns) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", text("c"));
  put(wb, 0, "B1", text("a"));
  put(wb, 0, "C1", text("b"));
  put(wb, 0, "A2", formula_cell("=A1"));
  put(wb, 0, "C2", number(7));
  datatools::SortRequest req;
  req.block = rr("A1:C2");
  req.columns = true;
  datatools::SortKey key;
  key.index = 0;  // row 1
  req.keys.push_back(key);
  ASSERT_TRUE(datatools::sort_block(wb, 0, req));
  EXPECT_EQ(get(wb, 0, "A1").value(), core::Value::text("a"));
  EXPECT_EQ(get(wb, 0, "B1").value(), core::Value::text("b"));
  EXPECT_EQ(get(wb, 0, "C1").value(), core::Value::text("c"));
  EXPECT_EQ(number_at(wb, "B2"), 7);
  EXPECT_EQ(formula_text(wb, 0, "C2"), "C1");
  EXPECT_FALSE(get(wb, 0, "A2"));
}

}  // namespace

namespace {

// Only the 64-row bands the block lies in are copied; every other band stays
// shared with the workbook before the change, so undo keeps nothing more.
TEST(RangeSort, CopiesOnlyTheBandsOfTheBlock) {
  model::Workbook wb = model::new_workbook_model();
  for (int r = 1; r <= 640; ++r) put(wb, 0, "A" + std::to_string(r), number(1000 - r));
  const model::Workbook before = wb;
  ASSERT_TRUE(datatools::sort_block(wb, 0, by_column("A131:B140", 0)));
  uint32_t shared = 0;
  for (uint32_t band = 0; band < 10; ++band)
    if (wb.sheets[0]->cells.shares_band_for_testing(before.sheets[0]->cells, band)) ++shared;
  EXPECT_EQ(shared, 9u);
  EXPECT_EQ(number_at(wb, "A131"), 1000 - 140);
  EXPECT_EQ(number_at(before, "A131"), 1000 - 131);
}

}  // namespace

namespace {

// Every position that gains, changes or loses a cell is reported, each once.
TEST(RangeSort, ReportsEveryPositionThatChanged) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", number(2));
  put(wb, 0, "B1", text("only in the first row"));
  put(wb, 0, "A2", number(1));
  put(wb, 0, "C2", text("only in the second row"));
  for (bool columns : {false, true}) {
    model::Workbook copy = wb;
    datatools::SortRequest req = by_column("A1:C2", 0);
    if (columns) {
      // By row 1, descending: the text in B1 goes before the number in A1,
      // so the columns swap and A2 is left empty.
      req.block = rr("A1:B2");
      req.columns = true;
      req.keys[0].index = 0;
      req.keys[0].descending = true;
    }
    auto change = datatools::sort_block(copy, 0, req);
    ASSERT_TRUE(change);
    std::vector<core::CellRef> changed = change.value().changed;
    std::sort(changed.begin(), changed.end(), [](core::CellRef a, core::CellRef b) {
      return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
    const std::vector<core::CellRef> expected =
        columns ? std::vector<core::CellRef>{at("A1"), at("B1"), at("A2"), at("B2")}
                : std::vector<core::CellRef>{at("A1"), at("B1"), at("C1"), at("A2"), at("B2"), at("C2")};
    EXPECT_EQ(changed, expected) << columns;
  }
}

}  // namespace

namespace {

// Sparse rows, some with cells far to the right of the block's first column:
// the positions reported are exactly those whose cell differs afterwards,
// and every cell lands where its row went.
TEST(RangeSort, ChangedPositionsOfSparseAndWideRows) {
  for (uint32_t width : {5u, 63u, 64u, 90u}) {
    model::Workbook wb = model::new_workbook_model();
    model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
    uint64_t seed = 12345 + width;
    auto next = [&] { return (seed = seed * 6364136223846793005ull + 1442695040888963407ull) >> 33; };
    const uint32_t rows = 300, left = 2;
    for (uint32_t r = 0; r < rows; ++r) {
      model::sheet_set_cell(sheet, r, left, number(double(next() % 40)));  // the key
      for (uint32_t c = 1; c < width; ++c)
        if (next() % 4 == 0) model::sheet_set_cell(sheet, r, left + c, number(double(r * 1000 + c)));
    }
    const model::Workbook before = wb;
    datatools::SortRequest req;
    req.block = core::RangeRef{{0, left}, {rows - 1, left + width - 1}};
    datatools::SortKey key;
    key.index = left;
    req.keys.push_back(key);
    auto change = datatools::sort_block(wb, 0, req);
    ASSERT_TRUE(change) << width;

    std::set<std::pair<uint32_t, uint32_t>> reported;
    for (const core::CellRef& c : change.value().changed) reported.insert({c.row, c.col});
    std::set<std::pair<uint32_t, uint32_t>> differing;
    for (uint32_t r = 0; r < rows; ++r)
      for (uint32_t c = left; c < left + width; ++c) {
        const model::CellView a = model::find_cell(before.sheets[0]->cells, r, c);
        const model::CellView b = model::find_cell(wb.sheets[0]->cells, r, c);
        const bool same = bool(a) == bool(b) && (!a || a.value() == b.value());
        if (!same) differing.insert({r, c});
        if (b) {
          EXPECT_TRUE(reported.count({r, c})) << width << ": a cell landed unreported";
        }
      }
    for (const auto& d : differing)
      EXPECT_TRUE(reported.count(d)) << width << ": " << d.first << "," << d.second;
    // Each row's cells arrived together: the key's row number is in every value.
    for (uint32_t r = 0; r < rows; ++r)
      for (uint32_t c = left + 1; c < left + width; ++c)
        if (const model::CellView b = model::find_cell(wb.sheets[0]->cells, r, c)) {
          const uint32_t source = uint32_t(b.value().as_number()) / 1000;
          EXPECT_EQ(model::find_cell(before.sheets[0]->cells, source, left).value(),
                    model::find_cell(wb.sheets[0]->cells, r, left).value());
        }
  }
}

}  // namespace
