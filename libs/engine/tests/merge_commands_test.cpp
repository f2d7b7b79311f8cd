// Merge & Center, Merge Across, Merge Cells and Unmerge Cells.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/cmd/format/merge_area_index.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/style_table.h"

namespace engine {
namespace {

using nlohmann::json;
using testing_support::engine_with_blank;
using testing_support::first_book;
using testing_support::result_or_error;
using testing_support::run_ok;

// Runs the merge commands on a 4 x 4 grid of numbers and reads back the sheet's merge list, cell
// values and alignment, then tests MergeAreaIndex alone, without an engine. The command tests
// start from engine_with_merge_grid, which writes cells and starting merges straight into the
// model, so the undo list holds just what the test ran. The readers go to the document's current
// workbook, so they have to be called after the command they check. A1 texts are dereferenced
// unparsed-check-free and must be valid.
core::CellRef merge_cell(std::string_view a1) { return *core::parse_cell_ref(a1); }
core::RangeRef merge_range(std::string_view a1) { return *core::parse_range_ref(a1); }

// Keeps the stored order of the merge list, so the comparisons also pin order: unmerging A1:B2 out
// of C3:D4, A1:B2, A4:B4 must leave C3:D4 before A4:B4.
std::vector<std::string> merges_of(const Engine& engine) {
  std::vector<std::string> out;
  for (const core::RangeRef& r : first_book(engine).sheets[0]->merges) out.push_back(core::range_ref_text(r));
  return out;
}

core::Value merged_value(const Engine& engine, std::string_view a1) {
  return model::cell_value(*first_book(engine).sheets[0], merge_cell(a1).row, merge_cell(a1).col);
}

// A cell gives only a style index; the workbook's style table turns it into the style that holds
// the alignment.
model::HAlign merged_align(const Engine& engine, std::string_view a1) {
  const model::Workbook& wb = first_book(engine);
  return model::style_at(*wb.styles,
                         model::cell_style_index(*wb.sheets[0], merge_cell(a1).row, merge_cell(a1).col))
      .align.h;
}

// A1:D4 holds numbers 1..16 row by row; `merges` are set directly.
Engine engine_with_merge_grid(std::vector<core::RangeRef> merges = {}) {
  Engine engine = engine_with_blank();
  Document& doc = engine.documents[0];
  // The cells go into a copy, which replaces the document's workbook once it is complete.
  auto wb = std::make_shared<model::Workbook>(*doc.workbook);
  model::Sheet& s = model::make_sheet_mut(wb->sheets[0]);
  // The value is r * 4 + c + 1, so D1 is 4, A2 is 5 and D4 is 16. No grid cell starts empty, so an
  // empty one later was cleared by a command.
  for (uint32_t r = 0; r < 4; ++r)
    for (uint32_t c = 0; c < 4; ++c)
      model::sheet_set_cell(s, r, c, model::Cell{core::Value::number(r * 4 + c + 1), nullptr, 0});
  s.merges = std::move(merges);
  doc.workbook = std::move(wb);
  // The cells were written without a command, so the dependency index has to be rebuilt by hand to
  // match the new workbook.
  calc::rebuild_dependency_index(doc.calc, *doc.workbook);
  return engine;
}

TEST(MergeCommands, MergeAndUnmergeCases) {
  // `kept` only asks for a number, not for the original one.
  struct Case {
    const char* command;
    const char* range;
    std::vector<core::RangeRef> before;
    std::vector<std::string> after;
    std::vector<const char*> emptied;
    std::vector<const char*> kept;
  };
  // Merges in `before` are set without clearing anything, so B1 still holds 2 under A1:B2 and
  // counts as kept. A range with nothing to join still removes what it overlaps: B2 alone takes
  // away A1:B2, and merging A1:A3 across takes away A2:B2, neither adding a merge.
  const Case cases[] = {
      {"home.mergeCells", "A1:B2", {}, {"A1:B2"}, {"B1", "A2", "B2"}, {"A1", "C1", "A3"}},
      // The overlapped area goes whole; its covered cells stay empty.
      {"home.mergeCells", "B2:C3", {merge_range("A1:B2")}, {"B2:C3"}, {"C2", "B3", "C3"}, {"A1", "B2", "B1"}},
      {"home.mergeCells", "B2", {merge_range("A1:B2"), merge_range("D1:D2")}, {"D1:D2"}, {}, {"B2"}},
      {"home.mergeAcross", "A1:C3", {}, {"A1:C1", "A2:C2", "A3:C3"}, {"B1", "C3"}, {"A1", "A2", "A3", "D1"}},
      {"home.mergeAcross", "A1:A3", {merge_range("A2:B2")}, {}, {}, {"A1", "A2", "B2"}},
      {"home.unmergeCells",
       "B2",
       {merge_range("C3:D4"), merge_range("A1:B2"), merge_range("A4:B4")},
       {"C3:D4", "A4:B4"},
       {},
       {"B2"}},
      {"home.unmergeCells", "A:XFD", {merge_range("C3:D4"), merge_range("A1:B2")}, {}, {}, {"D4"}},
  };
  for (const Case& c : cases) {
    Engine engine = engine_with_merge_grid(c.before);
    run_ok(engine, c.command, {{"range", c.range}});
    EXPECT_EQ(merges_of(engine), c.after) << c.command << " " << c.range;
    for (const char* cell : c.emptied)
      EXPECT_TRUE(merged_value(engine, cell).is_empty()) << c.range << " " << cell;
    for (const char* cell : c.kept)
      EXPECT_TRUE(merged_value(engine, cell).is_number()) << c.range << " " << cell;
  }
}

TEST(MergeCommands, MergeAndCenterToggles) {
  Engine engine = engine_with_merge_grid();
  run_ok(engine, "home.mergeCenter", {{"range", "A1:C1"}});
  EXPECT_EQ(merges_of(engine), std::vector<std::string>{"A1:C1"});
  EXPECT_EQ(merged_align(engine, "A1"), model::HAlign::Center);
  ASSERT_EQ(engine.documents[0].undo.size(), 1u);  // merge and centring: one step

  // Exactly the merged area again: unmerged, the alignment left alone.
  run_ok(engine, "home.mergeCenter", {{"range", "A1:C1"}});
  EXPECT_TRUE(merges_of(engine).empty());
  EXPECT_EQ(merged_align(engine, "A1"), model::HAlign::Center);

  // Not every range merged: both are merged (A1:C1 removed and added again).
  run_ok(engine, "home.mergeCells", {{"range", "A1:C1"}});
  // A1:C1 is merged but A3:B3 is not, so the command merges instead of toggling off.
  run_ok(engine, "home.mergeCenter", {{"range", "A1:C1,A3:B3"}});
  EXPECT_EQ(merges_of(engine), (std::vector<std::string>{"A1:C1", "A3:B3"}));
  EXPECT_EQ(merged_align(engine, "A3"), model::HAlign::Center);

  // One undo takes back the whole two-range command: A3:B3 goes, A1:C1 stays from the step before,
  // and B3 has its 10 again.
  run_ok(engine, "edit.undo", json::object());
  EXPECT_EQ(merges_of(engine), std::vector<std::string>{"A1:C1"});
  EXPECT_TRUE(merged_value(engine, "B3").is_number());
}

TEST(MergeCommands, ARefusedCentringMergesNothing) {
  Engine engine = engine_with_merge_grid();
  Document& doc = engine.documents[0];
  auto wb = std::make_shared<model::Workbook>(*doc.workbook);
  model::Sheet& s = model::make_sheet_mut(wb->sheets[0]);
  s.protection = model::SheetProtection{};
  s.protection->format_cells = false;
  doc.workbook = std::move(wb);
  // Taken after the protected workbook is in place. Comparing pointers shows that the refused
  // command did not even install an equal copy.
  const WorkbookPtr before = doc.workbook;
  EXPECT_EQ(result_or_error(engine, "home.mergeCenter", {{"range", "A1:B1"}}),
            (json{{"error", "The cell or chart you're trying to change is on a protected sheet."}}));
  EXPECT_EQ(doc.workbook, before);
  EXPECT_TRUE(doc.undo.empty());
}

TEST(MergeCommands, LargeAreasKeepTheirCoveredCells) {
  Engine engine = engine_with_merge_grid();
  // ALM is column 1 * 676 + 12 * 26 + 13 = 1001. At this size the merge is recorded but D4 keeps
  // its number, where a small merge would empty it.
  run_ok(engine, "home.mergeCells", {{"range", "A1:ALM1000"}});  // 1,000 x 1,001 cells
  EXPECT_EQ(merges_of(engine), std::vector<std::string>{"A1:ALM1000"});
  EXPECT_TRUE(merged_value(engine, "D4").is_number());
}

TEST(MergeAreaIndex, FindsOverlapsAcrossBandsAndTallAreas) {
  std::vector<core::RangeRef> areas = {merge_range("A1:B2"), merge_range("C60:C70"),
                                       merge_range("D1:D100000"), merge_range("E200:F201")};
  MergeAreaIndex index(areas);
  std::vector<core::RangeRef> removed;
  // C65 lies in C60:C70 and D65 in the tall D1:D100000; the other two areas are missed.
  index.take_overlapping(merge_range("C65:D65"), removed);
  EXPECT_EQ(removed, (std::vector<core::RangeRef>{merge_range("C60:C70"), merge_range("D1:D100000")}));
  // Cleared so that the second, identical query shows its own result: areas once taken are gone
  // from the index.
  removed.clear();
  index.take_overlapping(merge_range("C65:D65"), removed);
  EXPECT_TRUE(removed.empty());
  index.add(merge_range("C64:D64"));
  index.take_overlapping(merge_range("A:XFD"), removed);
  // The survivors come out in the order they were added, with the late C64:D64 last.
  EXPECT_EQ(removed, (std::vector<core::RangeRef>{merge_range("A1:B2"), merge_range("E200:F201"),
                                                  merge_range("C64:D64")}));
  EXPECT_TRUE(index.areas().empty());
}

}  // namespace
}  // namespace engine
