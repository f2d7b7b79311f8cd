/*
 * Checks which cells of a page block are handed on for drawing, and in what order. Each test fills
 * a workbook through PageFixture, asks page_cells_to_draw for a range and compares the cells,
 * written as text by cells_of, with a fixed list. The order matters: merges come first, in the
 * order the sheet holds them, then the other cells row by row. Blocks on both sides of a size
 * limit are drawn, because small ones are walked position by position and large ones through their
 * stored and spilled cells.
 */
#include "page_layout/page_cells.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "model/table.h"
#include "model/tests/cell_builders.h"
#include "model/workbook.h"
#include "testsupport/testing/thread_cpu_time.h"

namespace {

using model::Color;
using page_layout::CellPaint;
using page_layout::page_cells_to_draw;
using testcells::at;
using testcells::rr;

struct PageFixture {
  model::Workbook wb = model::new_workbook_model();

  model::Sheet& sheet() { return model::make_sheet_mut(wb.sheets[0]); }
  uint32_t style(const model::Style& s) { return testcells::intern(wb, s); }
  void put(std::string_view a1, double v, uint32_t style = 0) {
    testcells::put(wb, 0, a1, testcells::number(v, style));
  }
  // Reads the sheet pointer from the workbook at the time of the call, so a draw sees edits made
  // just before it. Edges and scale keep their defaults, since these tests look at the choice of
  // cells and not at their places.
  page_layout::PageBlock block(std::string_view range) const {
    const core::RangeRef r = rr(range);
    page_layout::PageBlock b;
    b.workbook = &wb;
    b.sheet = wb.sheets[0].get();
    b.first_row = r.start.row;
    b.last_row = r.end.row;
    b.first_col = r.start.col;
    b.last_col = r.end.col;
    return b;
  }
  // Without a cache, conditional formats are not evaluated.
  std::vector<CellPaint> draw(std::string_view range, cf::CfEvalCache* cache = nullptr) const {
    return page_cells_to_draw(block(range), cache);
  }
};

// A star marks a paint that stands for a merge. The order of the paints is kept, so comparing the
// result checks the order as well.
std::vector<std::string> cells_of(const std::vector<CellPaint>& paints) {
  std::vector<std::string> out;
  for (const CellPaint& p : paints) out.push_back(core::cell_ref_text({p.row, p.col}) + (p.merge ? "*" : ""));
  return out;
}

model::Style fill_style(uint32_t rgb) {
  model::Style s = model::style_default();
  s.fill = {model::PatternType::Solid, Color::from_rgb(rgb), Color::automatic()};
  return s;
}

// A style that shows nothing on an empty cell. It tells apart the cells kept for having a style
// from those kept for a visible mark.
model::Style italic() {
  model::Style s = model::style_default();
  s.font.italic = true;
  return s;
}

TEST(PageCellsToDraw, KeepsWhatLeavesAMark) {
  PageFixture f;
  model::Style boxed = model::style_default();
  boxed.borders.bottom = {model::BorderStyle::Thin, Color::automatic()};
  model::Style italic = model::style_default();
  italic.font.italic = true;
  // A solid pattern whose foreground is automatic has no colour to paint, so D1 counts as unfilled
  // and is dropped.
  model::Style auto_solid = fill_style(0);
  auto_solid.fill.fg = Color::automatic();

  f.put("A1", 1);
  testcells::put(f.wb, 0, "B1", model::Cell{core::Value(), nullptr, f.style(boxed)});       // empty, bordered
  testcells::put(f.wb, 0, "C1", model::Cell{core::Value(), nullptr, f.style(italic)});      // empty, no mark
  testcells::put(f.wb, 0, "D1", model::Cell{core::Value(), nullptr, f.style(auto_solid)});  // no fill colour
  testcells::put(f.wb, 0, "A2", model::Cell{core::Value(), nullptr, f.style(fill_style(0xFFFF00))});
  // C2 has no stored cell, just a value spilled into it, and must still be drawn.
  f.sheet().spilled_values.mut()[at("C2")] = core::Value::number(7);

  const std::vector<CellPaint> got = f.draw("A1:D3");
  EXPECT_EQ(cells_of(got), (std::vector<std::string>{"A1", "B1", "A2", "C2"}));
  // Stops on a wrong count, so that the indexing below stays within the vector.
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[1].style.borders.bottom.style, model::BorderStyle::Thin);
  EXPECT_EQ(got[2].fill, (model::Rgb{255, 255, 0}));
  EXPECT_FALSE(got[0].fill.has_value());
}

// An anchor's style is enough to keep the merge even where it leaves no mark of its own: an empty
// italic cell is dropped when it stands alone, but kept here. A row, column or table style counts
// as well, without a stored cell at B2.
TEST(PageCellsToDraw, MergeAnchorsFirstAndKeptOnlyWhenSomethingCanShow) {
  struct Case {
    const char* what;
    std::function<void(PageFixture&)> setup;
    bool kept;
  };
  const std::vector<Case> cases = {
      {"empty and unstyled", [](PageFixture&) {}, false},
      {"a value", [](PageFixture& f) { f.put("B2", 5); }, true},
      {"a spilled value",
       [](PageFixture& f) { f.sheet().spilled_values.mut()[at("B2")] = core::Value::number(1); }, true},
      {"a cell style",
       [](PageFixture& f) {
         testcells::put(f.wb, 0, "B2", model::Cell{core::Value(), nullptr, f.style(italic())});
       },
       true},
      {"a row style", [](PageFixture& f) { f.sheet().rows.mut().entry(1).style = f.style(italic()); }, true},
      {"a column style", [](PageFixture& f) { f.sheet().cols.mut().entry(1).style = f.style(italic()); },
       true},
      {"in a table",
       [](PageFixture& f) {
         model::Table t;
         t.name = "T";
         t.range = rr("B2:D4");
         t.style = "TableStyleLight8";  // no header row: no fill and no border at B2
         f.sheet().tables.push_back(t);
       },
       true},
  };
  for (const Case& c : cases) {
    PageFixture f;
    f.sheet().merges.push_back(rr("B2:D4"));
    f.put("A1", 1);
    f.put("C3", 9);  // inside the merge: never drawn on its own
    f.put("E5", 2);
    // Runs after the shared cells are in place, so a case can differ from the first one by just
    // what it adds at B2.
    c.setup(f);
    const std::vector<CellPaint> got = f.draw("A1:F6");
    std::vector<std::string> want = {"A1", "E5"};
    // The merge goes ahead of A1, although A1 comes earlier in the sheet.
    if (c.kept) want.insert(want.begin(), "B2*");
    EXPECT_EQ(cells_of(got), want) << c.what;
    if (c.kept && !got.empty()) {
      EXPECT_EQ(got.front().merge, rr("B2:D4")) << c.what;
    }
  }
}

// The anchor A1 lies outside B2:E3 but is reported under its own position, since the part of the
// merge inside the block shows its content. C2 is covered and left out, although it has a value.
TEST(PageCellsToDraw, MergeStartingBeforeTheBlock) {
  PageFixture f;
  f.sheet().merges.push_back(rr("A1:C2"));
  f.put("A1", 1);
  f.put("C2", 3);  // covered
  f.put("D2", 4);
  const std::vector<CellPaint> got = f.draw("B2:E3");
  EXPECT_EQ(cells_of(got), (std::vector<std::string>{"A1*", "D2"}));
}

TEST(PageCellsToDraw, SeveralAndOverlappingMergesHideTheirPositions) {
  PageFixture f;
  // The last two merges share D3 and E3. Both anchors are still reported, and a position covered
  // by either is left out of the rest.
  for (const char* m : {"A1:B2", "D1:E5", "C3:F3"}) f.sheet().merges.push_back(rr(m));
  for (uint32_t r = 0; r < 4; ++r)
    for (uint32_t c = 0; c < 7; ++c)
      testcells::put(f.wb, 0, core::cell_ref_text({r, c}), testcells::number(1));
  const std::vector<std::string> want = {"A1*", "D1*", "C3*", "C1", "F1", "G1", "C2", "F2", "G2",
                                         "A3",  "B3",  "G3",  "A4", "B4", "C4", "F4", "G4"};
  EXPECT_EQ(cells_of(f.draw("A1:G4")), want);
  EXPECT_EQ(cells_of(f.draw("A1:G10000")), want);  // 70,000 positions: stored cells only
}

TEST(PageCellsToDraw, DenseBlocksWalkEveryPositionLargerOnesStoredCellsOnly) {
  PageFixture f;
  // Column E has a fill but no stored cell: only a walk over every position finds it.
  f.sheet().cols.mut().entry(4).style = f.style(fill_style(0x00FF00));
  // KN is column 300, so A1:KN200 has exactly 60,000 positions, and one more column makes 60,200.
  // The limit between the two ways of collecting cells lies between these sizes.
  f.put("A1", 1);
  f.put("KN200", 2);  // the last position of A1:KN200
  f.put("KO1", 3);    // column 301
  f.sheet().spilled_values.mut()[at("B3")] = core::Value::number(4);

  const std::vector<CellPaint> dense = f.draw("A1:KN200");  // 200 x 300 = 60,000
  // The 200 filled cells of column E, plus A1, B3 and KN200; KO1 is outside this range.
  EXPECT_EQ(dense.size(), 200u + 3u);
  EXPECT_EQ(cells_of(dense).front(), "A1");
  EXPECT_EQ(cells_of(dense).back(), "KN200");

  const std::vector<CellPaint> sparse = f.draw("A1:KO200");  // 200 x 301
  // Column E is gone, as its fill belongs to no stored cell. The spilled B3 is sorted in among the
  // stored cells by row.
  EXPECT_EQ(cells_of(sparse), (std::vector<std::string>{"A1", "KO1", "B3", "KN200"}));
}

TEST(PageCellsToDraw, HugeSparseBlockOnlyVisitsWhatIsThere) {
  PageFixture f;
  f.sheet().merges.push_back(rr("XFA1048570:XFD1048576"));
  f.put("XFA1048570", 1);
  f.put("XFB1048571", 1);  // covered by the merge
  f.put("A1", 1);
  f.put("Z500000", 2);
  testcells::put(f.wb, 0, "C7", model::Cell{core::Value(), nullptr, f.style(fill_style(0xFF0000))});
  f.sheet().spilled_values.mut()[at("C8")] = core::Value::number(4);
  f.sheet().spilled_values.mut()[at("A1")] = core::Value::number(4);  // also stored: once only

  // Counts this thread's processor time, so other work on the machine does not fail the limit. The
  // block has about 17 billion positions, far too many to walk in that time.
  const double start = testsupport::thread_cpu_seconds();
  const std::vector<CellPaint> got = f.draw("A1:XFD1048576");
  const double seconds = testsupport::thread_cpu_seconds() - start;
  // The merge in the far corner still comes first, and C8, known just from its spilled value,
  // falls between the stored C7 and Z500000.
  EXPECT_EQ(cells_of(got), (std::vector<std::string>{"XFA1048570*", "A1", "C7", "C8", "Z500000"}));
  EXPECT_LT(seconds, 5.0);
}

TEST(PageCellsToDraw, ConditionalFormatsResolveWithTheCache) {
  PageFixture f;
  // The merge lies outside the rule's range A1:A2, so its anchor is kept because the sheet has a
  // rule at all and not because the rule applies to it.
  f.sheet().merges.push_back(rr("C1:D1"));
  model::Style red = fill_style(0xFF0000);
  f.sheet().cond_formats.push_back({{rr("A1:A2")}, {model::CfRule::Blanks{red}}, 1, false});
  cf::CfEvalCache cache;
  // Every blank of A1:A2 turns red; the empty merge anchor is kept because the sheet has rules.
  EXPECT_EQ(cells_of(f.draw("A1:D2", &cache)), (std::vector<std::string>{"C1*", "A1", "A2"}));
  // Without a cache nothing is evaluated; the anchor is still kept for the rules.
  EXPECT_EQ(cells_of(f.draw("A1:D2")), (std::vector<std::string>{"C1*"}));
}

}  // namespace
