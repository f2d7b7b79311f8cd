// Every record of a workbook that refers to cells follows rows and columns
// that are inserted, deleted or moved.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cell_fixture.h"
#include "engine/cmd/sheet/line_edits.h"
#include "model/comments.h"
#include "model/rules.h"
#include "model/sheet_geometry.h"
#include "model/table.h"
#include "structure/formula_records.h"
#include "structure/structure_adjust.h"

using namespace testcells;

namespace {

using formula::StructuralChange;

// Sets up workbooks with records that refer to cells, applies line edits to Sheet1 and checks
// where each record ends up. records_book gathers most kinds of record in one workbook: those on
// Sheet1 test ranges and anchors that move, those on Sheet2 test references that reach across
// sheets. The edits go through delete_lines_body and insert_lines_body with an Edit context, while
// RangeRule calls the range adjustment directly. Line numbers passed to the edits count from 0, so
// index 3 is row 4 and index 5 is column F. After an edit the sheets are read again from the
// workbook.
model::Workbook book_with_two_sheets() {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.push_back(model::SheetSlot(model::sheet_new("Sheet2")));
  return wb;
}

model::TableColumn named_column(std::string name) {
  model::TableColumn column;
  column.name = std::move(name);
  return column;
}

// The formula is written as seen from the top left cell of the range, so A5>$B$1 on A5:A10 tests
// each cell against B1.
model::CondFormat expression_rule(std::string_view ranges, std::string formula) {
  return model::CondFormat{
      {rr(ranges)}, {model::CfRule::Expression{std::move(formula), model::style_default()}}, 0, false};
}

// std::get throws if the rule has another form, so call this for expression rules only.
const std::string& expression(const model::CondFormat& cf) {
  return std::get<model::CfRule::Expression>(cf.rule.form).formula;
}

std::string ranges_text(const std::vector<core::RangeRef>& ranges) {
  std::string out;
  for (const core::RangeRef& r : ranges) out += (out.empty() ? "" : ",") + core::range_ref_text(r);
  return out;
}

// One workbook holding each kind of record, with Sheet1 the sheet that changes.
model::Workbook records_book() {
  model::Workbook wb = book_with_two_sheets();
  std::vector<model::DefinedName>& names = wb.names.mut();
  names.push_back({"Data", std::nullopt, "Sheet1!$A$1:$A$10", "", false});
  // Names no sheet, so an edit of Sheet1 gives no ground to move it.
  names.push_back({"Local", std::nullopt, "A1:A10", "", false});
  // A quoted text and not a reference; it must come through unchanged.
  names.push_back({"Store", std::nullopt, "\"{\"\"a\"\":1}\"", "", true});

  model::Sheet& s = model::make_sheet_mut(wb.sheets[0]);
  s.cond_formats.push_back(expression_rule("A5:A10", "A5>$B$1"));
  s.cond_formats.push_back(expression_rule("A4:A6", "A4>1"));  // its top row goes
  s.cond_formats.push_back(expression_rule("C4:C4", "TRUE"));  // wholly deleted
  model::Validation v;
  v.ranges = {rr("C5:C6")};
  v.kind = model::ValidationKind::List;
  v.f1 = "$D$5:$D$7";
  s.validations.push_back(v);
  // With row 4 deleted these three show a merge that shifts, one that vanishes and one that
  // shrinks.
  s.merges = {rr("A12:B13"), rr("A4:B4"), rr("D3:D5")};
  s.hyperlinks[at("B8")] = model::Hyperlink{"Sheet1!A8", std::nullopt, false};
  // The same kind of cell text as in the link above, but inside a web address, where it must not
  // be adjusted.
  s.hyperlinks[at("B9")] = model::Hyperlink{"https://example.com/A9", std::nullopt, true};
  s.hyperlinks[at("B4")] = model::Hyperlink{"Sheet1!A1", std::nullopt, false};
  s.comments[at("B20")] = model::Comment{"ann", "note", {}, false, false, false, {}};
  model::Table t;
  t.name = "T";
  // Three columns, E to G, to match the three entries in the column list below.
  t.range = rr("E3:G8");
  t.header_row = true;
  t.columns = {named_column("a"), named_column("b"), named_column("c")};
  s.tables.push_back(t);
  s.autofilter = model::AutoFilter{rr("H4:I4"), {}};
  model::Sparkline sparkline;
  sparkline.cell = at("J4");
  sparkline.source = "Sheet1!A5:A9";
  s.sparklines.push_back(sparkline);
  s.print.print_area = rr("A2:G30");
  s.print.title_rows = std::pair<uint32_t, uint32_t>{0, 1};
  // Break 3 is the index of the row that the first test deletes; break 10 lies below it.
  s.print.row_breaks = {3, 10};

  // Everything on this sheet stays in place itself; only its mentions of Sheet1 can change.
  model::Sheet& other = model::make_sheet_mut(wb.sheets[1]);
  model::Chart chart;
  model::Series series;
  series.name = "Sheet1!$B$1";
  series.categories = "Sheet1!$A$5:$A$10";
  series.values = "Sheet1!$C$5:$C$10";
  chart.series.push_back(series);
  chart.source = "Sheet1!$A$4:$C$10";
  other.charts.push_back(chart);
  other.cond_formats.push_back(expression_rule("A1:A3", "Sheet1!A5>A1"));
  return wb;
}

TEST(StructureRecords, DeletingARowMovesEveryRecord) {
  Edit e(records_book());
  // One block that starts at index 3 and is one line long, which is row 4; the final false selects
  // rows.
  ASSERT_TRUE(engine::delete_lines_body(e.ctx, std::vector<engine::LineBlock>{{3, 1}}, 0, false).ok());
  const model::Workbook& wb = e.wb();
  const model::Sheet& s = *wb.sheets[0];

  // The deleted row lies inside the range, so only the end moves: ten rows become nine.
  EXPECT_EQ((*wb.names)[0].formula, "Sheet1!$A$1:$A$9");
  EXPECT_EQ((*wb.names)[1].formula, "A1:A10");  // no sheet: never moves
  EXPECT_EQ((*wb.names)[2].formula, "\"{\"\"a\"\":1}\"");

  // Three rules went in. The one on C4 alone lost its whole range and is removed.
  ASSERT_EQ(s.cond_formats.size(), 2u);
  EXPECT_EQ(ranges_text(s.cond_formats[0].ranges), "A4:A9");
  // The relative A5 moves up with its range, while $B$1 stays because row 1 lies above the
  // deletion.
  EXPECT_EQ(expression(s.cond_formats[0]), "A4>$B$1");
  // The rule's top left cell went: it still means "this cell", not #REF!.
  EXPECT_EQ(ranges_text(s.cond_formats[1].ranges), "A4:A5");
  EXPECT_EQ(expression(s.cond_formats[1]), "A4>1");

  ASSERT_EQ(s.validations.size(), 1u);
  EXPECT_EQ(ranges_text(s.validations[0].ranges), "C4:C5");
  EXPECT_EQ(s.validations[0].f1, "$D$4:$D$6");

  // A4:B4 is gone, A12:B13 moved up one row, and D3:D5 lost its middle row.
  EXPECT_EQ(ranges_text(s.merges), "A11:B12,D3:D4");

  ASSERT_EQ(s.hyperlinks.size(), 2u);  // the one in the deleted row went
  // Both the cell that holds the link and the place it points to move up by one.
  EXPECT_EQ(s.hyperlinks.at(at("B7")).target, "Sheet1!A7");
  EXPECT_EQ(s.hyperlinks.at(at("B8")).target, "https://example.com/A9");
  EXPECT_EQ(s.comments.count(at("B19")), 1u);

  ASSERT_EQ(s.tables.size(), 1u);
  EXPECT_EQ(core::range_ref_text(s.tables[0].range), "E3:G7");
  EXPECT_FALSE(s.autofilter.has_value());     // its only row went
  EXPECT_EQ(s.sparklines[0].cell, at("J4"));  // a sparkline in a deleted row stays
  EXPECT_EQ(s.sparklines[0].source, "Sheet1!A4:A8");
  EXPECT_EQ(core::range_ref_text(*s.print.print_area), "A2:G29");
  // The break at the deleted row disappears and 10 becomes 9.
  EXPECT_EQ(s.print.row_breaks, (std::vector<uint32_t>{9}));

  const model::Sheet& other = *wb.sheets[1];
  const model::Series& series = other.charts[0].series[0];
  EXPECT_EQ(*series.name, "Sheet1!$B$1");
  EXPECT_EQ(*series.categories, "Sheet1!$A$4:$A$9");
  EXPECT_EQ(series.values, "Sheet1!$C$4:$C$9");
  EXPECT_EQ(*other.charts[0].source, "Sheet1!$A$4:$C$9");
  // Only the reference that names Sheet1 moves; the bare A1 belongs to Sheet2.
  EXPECT_EQ(expression(other.cond_formats[0]), "Sheet1!A4>A1");
  EXPECT_EQ(ranges_text(other.cond_formats[0].ranges), "A1:A3");  // another sheet's ranges stay
}

TEST(StructureRecords, InsertingColumnsGrowsTablesAndMovesAnchors) {
  Edit e(records_book());
  model::Sheet& s = model::make_sheet_mut(e.wb().sheets[0]);
  model::Image image;
  image.anchor = model::Anchor{at("F2"), 0, 0, 200, 20, model::AnchorMode::MoveAndSize};
  s.images.push_back(image);
  image.anchor.mode = model::AnchorMode::Absolute;
  s.images.push_back(image);
  // Settings on column F, right where the insert happens, so they must travel with the column.
  s.cols.mut().set(5, model::LineInfo{90.0f, false, 0, false, 3u, true});

  // Inserts two columns in front of index 5, column F. That is inside the table E3:G8, so the
  // table grows instead of moving.
  ASSERT_TRUE(engine::insert_lines_body(e.ctx, 0, true, 5, 2).ok());
  const model::Sheet& after = *e.wb().sheets[0];
  const model::Table& t = after.tables[0];
  EXPECT_EQ(core::range_ref_text(t.range), "E3:I8");
  std::vector<std::string> names;
  for (const model::TableColumn& c : t.columns) names.push_back(c.name);
  // The new names stand between a and b because a is in column E, left of the insert, and b was in
  // F.
  EXPECT_EQ(names, (std::vector<std::string>{"a", "Column4", "Column5", "b", "c"}));

  EXPECT_EQ(after.images[0].anchor.cell, at("H2"));
  // image still holds the values of the second picture as it was added, so this says that an
  // absolute anchor did not move at all.
  EXPECT_EQ(after.images[1].anchor, image.anchor);
  // The new columns take the width and style of column E, and F's settings moved to H.
  EXPECT_EQ(model::column_width(after, 7), 90.0f);
  // Column E has no settings of its own, so the new column F gets no entry either.
  EXPECT_EQ(after.cols->find(5), nullptr);
  // Columns A to C lie left of the insert, so the chart reference keeps its text.
  EXPECT_EQ(e.wb().sheets[1]->charts[0].series[0].values, "Sheet1!$C$5:$C$10");
}

TEST(StructureRecords, LineInheritanceOnInsert) {
  Edit e(model::new_workbook_model());
  model::Sheet& s = model::make_sheet_mut(e.wb().sheets[0]);
  // Row 5 carries a size, a style and the hidden flag, to tell apart what the rows inserted below
  // it take over.
  s.rows.mut().set(4, model::LineInfo{30.0f, true, 2, true, 7u, true});
  s.rows.mut().set(5, model::LineInfo{12.0f, false, 0, false, std::nullopt, false});
  ASSERT_TRUE(engine::insert_lines_body(e.ctx, 0, false, 5, 2).ok());
  const model::LineMap& rows = *e.wb().sheets[0]->rows;
  for (uint32_t r : {5u, 6u}) {
    const model::LineInfo* info = rows.find(r);
    ASSERT_NE(info, nullptr);
    // Size and style come from the row above; hidden and the two fields after it are reset, so
    // inserting below a hidden row gives visible rows.
    EXPECT_EQ(*info, (model::LineInfo{30.0f, false, 0, false, 7u, true})) << r;
  }
  EXPECT_EQ(rows.find(4)->hidden, true);
  // The row that was at index 5 moved by two and kept its own size.
  EXPECT_EQ(rows.find(7)->size, 12.0f);

  Edit top(model::new_workbook_model());
  model::make_sheet_mut(top.wb().sheets[0])
      .rows.mut()
      .set(0, model::LineInfo{30.0f, false, 0, false, {}, false});
  ASSERT_TRUE(engine::insert_lines_body(top.ctx, 0, false, 0, 2).ok());
  // There is no row above index 0 to copy from, so the only entry is the old first row, now at
  // index 2.
  EXPECT_EQ(top.wb().sheets[0]->rows->size(), 1u);
  EXPECT_NE(top.wb().sheets[0]->rows->find(2), nullptr);
}

TEST(StructureRecords, RangeRule) {
  struct Case {
    formula::StructuralChange change;
    const char* before;
    const char* after;  // "" when gone
  };
  using formula::Axis;
  // Ends pushed past the last line are cut off there, and a range pushed out completely is gone.
  // Deleting rows 3 to 5 takes three rows from A2:B9 and leaves A2:B6. Moves and cell inserts act
  // only on ranges that lie fully inside the affected columns: moving B:C to F carries B2:C3 to
  // F2:G3, but A2:C3 stays.
  const Case cases[] = {
      {formula::InsertLines{0, 1, Axis::Cols}, "A1:XFD5", "B1:XFD5"},
      {formula::DeleteLines{2, 3, Axis::Rows}, "A3:B5", ""},
      {formula::DeleteLines{2, 3, Axis::Rows}, "A2:B9", "A2:B6"},
      {formula::InsertLines{3, 2, Axis::Rows}, "A1048575:A1048576", ""},
      {formula::InsertLines{3, 2, Axis::Rows}, "A5:A1048576", "A7:A1048576"},
      {formula::MoveRange{0, 1, core::kLastRow, 2, 0, 5}, "B2:C3", "F2:G3"},
      {formula::MoveRange{0, 1, core::kLastRow, 2, 0, 5}, "A2:C3", "A2:C3"},
      {formula::InsertCells{1, 1, 2, 2, Axis::Rows}, "B5:C9", "B7:C11"},
      {formula::InsertCells{1, 1, 2, 2, Axis::Rows}, "A5:C9", "A5:C9"},
  };
  for (const Case& c : cases) {
    std::optional<core::RangeRef> moved = structure::adjust_range_for_change(rr(c.before), c.change);
    // A range that no longer exists comes back as nullopt and is turned into the empty text used
    // in the table.
    EXPECT_EQ(moved ? core::range_ref_text(*moved) : "", c.after) << c.before;
  }
}

TEST(StructureRecords, TextsThatDoNotParseStay) {
  Edit e(book_with_two_sheets());
  model::Sheet& s = model::make_sheet_mut(e.wb().sheets[1]);
  model::Chart chart;
  model::Series series;
  series.values = "Sheet1!$A$1:(((";
  chart.series.push_back(series);
  // Reuses the variable after the first push_back has stored its copy, so the chart ends up with
  // two series.
  series.values = "Sheet1!A1+A1";  // parses: the reference to the changed sheet moves, the home one stays
  chart.series.push_back(series);
  s.charts.push_back(chart);
  put(e.wb(), 1, "A1", formula_cell("SUM(Sheet1!A5:A6"));  // kept as typed
  e.wb().names.mut().push_back({"Bad", std::nullopt, "Sheet1!A5+", "", false});
  // A row inserted at the very top would shift any Sheet1 reference that could be read, so an
  // unchanged text shows that it was left alone.
  ASSERT_TRUE(engine::insert_lines_body(e.ctx, 0, false, 0, 1).ok());
  EXPECT_EQ(e.wb().sheets[1]->charts[0].series[0].values, "Sheet1!$A$1:(((");
  EXPECT_EQ(formula_text(e.wb(), 1, "A1"), "SUM(Sheet1!A5:A6");
  EXPECT_EQ((*e.wb().names).back().formula, "Sheet1!A5+");
  EXPECT_EQ(e.wb().sheets[1]->charts[0].series[1].values, "Sheet1!A2+A1");
}

TEST(StructureRecords, ArrayAreasFollowTheirAnchor) {
  Edit e(model::new_workbook_model());
  // The formula reads A1:A3 and fills C5:C7, so both the references and the filled area have to
  // move.
  model::Formula f = model::formula_from_text("A1:A3*2");
  f.set_array(rr("C5:C7"));
  put(e.wb(), 0, "C5", model::Cell{{}, model::make_formula(f)});
  ASSERT_TRUE(engine::insert_lines_body(e.ctx, 0, false, 0, 2).ok());
  model::CellView c = get(e.wb(), 0, "C7");
  ASSERT_TRUE(c && c.formula());
  // Two rows inserted at the top move the area from rows 5 to 7 down to rows 7 to 9, together with
  // its anchor cell.
  EXPECT_EQ(core::range_ref_text(*c.formula()->array()), "C7:C9");
  EXPECT_EQ(c.formula()->text(), "A3:A5*2");
  // Indexes 7 and 8 are rows 8 and 9, the lower part of the area. The anchor in C7 survives, so
  // the area shrinks to that one cell.
  ASSERT_TRUE(engine::delete_lines_body(e.ctx, std::vector<engine::LineBlock>{{7, 2}}, 0, false).ok());
  EXPECT_EQ(core::range_ref_text(*get(e.wb(), 0, "C7").formula()->array()), "C7");
}

TEST(StructureRecords, FilterCriteriaFollowTheirColumns) {
  const model::FilterCriterion blanks{model::FilterCriterion::Values{{}, true}};
  Edit e(model::new_workbook_model());
  model::Sheet& s = model::make_sheet_mut(e.wb().sheets[0]);
  // The numbers are positions counted from the left edge of the filter range, not sheet columns: 1
  // is B and 3 is D.
  s.autofilter = model::AutoFilter{rr("A1:D9"), {{1, blanks}, {3, blanks}}};
  model::Table t;
  t.name = "T";
  t.range = rr("F1:H9");
  t.columns = {named_column("a"), named_column("b"), named_column("c")};
  t.filter = {{0, blanks}, {2, blanks}};
  s.tables.push_back(t);

  // Column B goes: its criterion with it; D's moves to position 2.
  ASSERT_TRUE(engine::delete_lines_body(e.ctx, std::vector<engine::LineBlock>{{1, 1}}, 0, true).ok());
  const model::Sheet& after = *e.wb().sheets[0];
  ASSERT_EQ(after.autofilter->criteria.size(), 1u);
  // D was at position 3 and is now column C, position 2.
  EXPECT_EQ(after.autofilter->criteria[0].first, 2u);
  EXPECT_EQ(core::range_ref_text(after.autofilter->range), "A1:C9");

  // Two columns inside the table (now E1:G9) push its third column's criterion on.
  ASSERT_TRUE(engine::insert_lines_body(e.ctx, 0, true, 5, 2).ok());
  const model::Table& table = e.wb().sheets[0]->tables[0];
  EXPECT_EQ(core::range_ref_text(table.range), "E1:I9");
  ASSERT_EQ(table.filter.size(), 2u);
  // Column E lies left of the insert and keeps position 0. The last column went from G to I, so
  // its position went from 2 to 4.
  EXPECT_EQ(table.filter[0].first, 0u);
  EXPECT_EQ(table.filter[1].first, 4u);
}

TEST(StructureRecords, ResizingPicturesNeverGoNegative) {
  Edit e(model::new_workbook_model());
  model::Sheet& s = model::make_sheet_mut(e.wb().sheets[0]);
  model::Image image;
  // Rows are 20 pixels: this picture covers rows 3 to 6.
  image.anchor = model::Anchor{at("A3"), 0, 0, 50, 80, model::AnchorMode::MoveAndSize};
  // Two equal pictures that differ only in mode, so a difference in height afterwards comes from
  // the mode.
  s.images = {image, image};
  s.images[1].anchor.mode = model::AnchorMode::MoveOnly;
  // Deletes rows 4 and 5, both under the picture: 80 less two rows of 20 leaves 40 for the
  // resizing one.
  ASSERT_TRUE(engine::delete_lines_body(e.ctx, std::vector<engine::LineBlock>{{3, 2}}, 0, false).ok());
  const model::Sheet& after = *e.wb().sheets[0];
  EXPECT_EQ(after.images[0].anchor.cell, at("A3"));
  EXPECT_FLOAT_EQ(after.images[0].anchor.height, 40);
  EXPECT_FLOAT_EQ(after.images[1].anchor.height, 80);
  // Now the anchor row and everything under the picture goes. The anchor falls back to A1, and the
  // height must stop at zero or above.
  ASSERT_TRUE(engine::delete_lines_body(e.ctx, std::vector<engine::LineBlock>{{0, 10}}, 0, false).ok());
  const model::Anchor& gone = e.wb().sheets[0]->images[0].anchor;
  EXPECT_EQ(gone.cell, at("A1"));
  EXPECT_GE(gone.height, 0);
}

}  // namespace
