// Trendline labels, anchors after line changes, first numbers, forecast
// chart series, wedge points, uncovered page cells, table headers and range
// lists.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/anchor_shift.h"
#include "engine/chart_helpers.h"
#include "engine/page_geometry_helpers.h"
#include "engine/range_list.h"
#include "engine/table_headers.h"
#include "model/sheet_cells.h"

namespace {

// This and the next helper dereference the parse result unchecked, so the tests may pass only
// well-formed references.
core::RangeRef rr(std::string_view a1) { return *core::parse_range_ref(a1); }
core::CellRef at(std::string_view a1) { return *core::parse_cell_ref(a1); }

// Stores a plain value with no formula and style 0. It writes straight into a sheet, so these
// tests need no workbook and no engine.
void put(model::Sheet& sheet, std::string_view a1, core::Value v) {
  const core::CellRef c = at(a1);
  model::sheet_set_cell(sheet, c.row, c.col, model::Cell{std::move(v), nullptr, 0});
}

TEST(TrendKindLabel, EveryKind) {
  using K = model::TrendKind;
  struct Case {
    K kind;
    const char* label;
  };
  // Only the two kinds with a parameter show it in brackets. The last case is the largest 32-bit
  // unsigned value, which would print as -1 if it passed through a signed type.
  const Case cases[] = {
      {K{K::Linear{}}, "Linear"},
      {K{K::Exponential{}}, "Exponential"},
      {K{K::Logarithmic{}}, "Logarithmic"},
      {K{K::Power{}}, "Power"},
      {K{K::Polynomial{4}}, "Polynomial(4)"},
      {K{K::Polynomial{2}}, "Polynomial(2)"},
      {K{K::MovingAverage{3}}, "MovingAverage(3)"},
      {K{K::MovingAverage{4294967295u}}, "MovingAverage(4294967295)"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::trend_kind_label(c.kind), c.label);
}

// Default sizes: columns 64 wide, rows 20 high. The object sits in B3 with
// offsets (10, 5) and size 100 x 50, so its far corner lies in C5 at (46, 15).
model::Anchor object_anchor(model::AnchorMode mode) {
  model::Anchor a;
  a.cell = at("B3");
  a.dx = 10;
  a.dy = 5;
  a.width = 100;
  a.height = 50;
  a.mode = mode;
  return a;
}
// Column B starts at 64, so the right edge is 64 + 10 + 100 = 174, which is 46 into column C at
// 128. Row 3 starts at 40, so the bottom is 40 + 5 + 50 = 95, which is 15 into row 5 at 80.
const engine::AnchorFarCorner kCorner{at("C5"), 46, 15};

TEST(ShiftAnchor, FollowsInsertedAndDeletedLines) {
  const model::Sheet sheet = model::sheet_new("S");
  struct Case {
    const char* what;
    model::AnchorMode mode;
    // The values read in order as columns or rows, insert or delete, the zero-based first line,
    // and the number of lines.
    engine::LineChange change;
    core::CellRef cell;
    float width, height;
  };
  using M = model::AnchorMode;
  // The size is the distance between the two shifted corners. Two rows inserted at index 3 move
  // the far corner from row index 4 to 6, so the height is 6 * 20 + 15 - 45 = 90. Deleting those
  // rows instead pulls it to index 3, the start of the deleted block, and gives 60 + 15 - 45 = 30.
  // Under MoveOnly the same insertion leaves the height at 50.
  const Case cases[] = {
      {"two rows above", M::MoveAndSize, {false, true, 0, 2}, at("B5"), 100, 50},
      {"two rows inside grow it", M::MoveAndSize, {false, true, 3, 2}, at("B3"), 100, 90},
      {"rows below change nothing", M::MoveAndSize, {false, true, 10, 5}, at("B3"), 100, 50},
      {"deleted rows inside shrink it", M::MoveAndSize, {false, false, 3, 2}, at("B3"), 100, 30},
      {"deleting every row under it", M::MoveAndSize, {false, false, 1, 10}, at("B2"), 100, 10},
      {"one column inserted before", M::MoveAndSize, {true, true, 0, 1}, at("C3"), 100, 50},
      {"column inside", M::MoveAndSize, {true, true, 2, 1}, at("B3"), 164, 50},
      {"deleted columns under it", M::MoveAndSize, {true, false, 0, 3}, at("A3"), 36, 50},
      {"move only keeps its size", M::MoveOnly, {false, true, 3, 2}, at("B3"), 100, 50},
      {"move only moves", M::MoveOnly, {false, false, 0, 2}, at("B1"), 100, 50},
      {"absolute stays", M::Absolute, {false, true, 0, 7}, at("B3"), 100, 50},
  };
  for (const Case& c : cases) {
    const model::Anchor moved = engine::shift_anchor(sheet, object_anchor(c.mode), kCorner, c.change);
    EXPECT_EQ(moved.cell, c.cell) << c.what;
    EXPECT_FLOAT_EQ(moved.width, c.width) << c.what;
    EXPECT_FLOAT_EQ(moved.height, c.height) << c.what;
    // The offsets inside the first cell and the mode survive every change, even when that cell
    // itself was deleted and the anchor slid to the line that took its place.
    EXPECT_EQ(moved.dx, 10) << c.what;
    EXPECT_EQ(moved.dy, 5) << c.what;
    EXPECT_EQ(moved.mode, c.mode) << c.what;
  }
}

TEST(ShiftAnchor, NeverNegativeAndIndexesStayInRange) {
  const model::Sheet sheet = model::sheet_new("S");
  // A corner left of the anchor after a deletion gives width 0, not less.
  model::Anchor a = object_anchor(model::AnchorMode::MoveAndSize);
  // Deleting columns B and C brings both corners to column index 1. The far one has offset 0 and
  // the near one 10, so the width would be -10 and is held at 0.
  const model::Anchor moved = engine::shift_anchor(sheet, a, {at("C5"), 0, 0}, {true, false, 1, 2});
  EXPECT_EQ(moved.cell, at("B3"));
  EXPECT_EQ(moved.width, 0);

  struct Case {
    uint32_t index;
    engine::LineChange change;
    uint32_t moved;
  };
  const Case cases[] = {
      {4294967290u, {false, true, 10, 100}, 10},  // would pass the largest index
      {4294967290u, {false, true, 10, 5}, 4294967295u},
      {5, {false, false, 5, 4294967295u}, 5},  // inside a block reaching past the end
      {9, {false, false, 5, 4}, 5},
      {9, {false, false, 5, 3}, 6},
      {4, {false, false, 5, 3}, 4},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::shift_line_index(c.index, c.change), c.moved) << c.index;
}

TEST(CollectAnchors, FamiliesShareOneCornerList) {
  model::Sheet sheet = model::sheet_new("S");
  sheet.charts.resize(1);
  sheet.images.resize(2);
  sheet.shapes.resize(1);
  sheet.charts[0].anchor = object_anchor(model::AnchorMode::MoveAndSize);
  for (auto& i : sheet.images) i.anchor = object_anchor(model::AnchorMode::MoveAndSize);
  sheet.shapes[0].anchor = object_anchor(model::AnchorMode::MoveOnly);
  // Corners for the chart, the first image and the second image, but not the shape.
  const std::vector<engine::AnchorFarCorner> corners = {kCorner, kCorner, {at("C9"), 46, 15}};
  const engine::LineChange two_rows_inside{false, true, 3, 2};

  const auto charts = engine::collect_chart_anchors(sheet, sheet.charts, corners, two_rows_inside);
  ASSERT_EQ(charts.size(), 1u);
  EXPECT_FLOAT_EQ(charts[0].height, 90);
  // The second image shows that the right entry was used. Its corner row moves from index 8 to 10,
  // so the height is 200 + 15 - 45 = 170, not 90.
  const auto images = engine::collect_image_anchors(sheet, sheet.images, corners, two_rows_inside);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_FLOAT_EQ(images[0].height, 90);   // corner 1
  EXPECT_FLOAT_EQ(images[1].height, 170);  // corner 2: C9 moved to C11
  const auto shapes = engine::collect_shape_anchors(sheet, sheet.shapes, corners, {false, true, 0, 2});
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0], sheet.shapes[0].anchor);  // no corner: unchanged although rows were inserted above

  // The chart still claims entry 0 in this shorter list, so only the first image has a corner and
  // moves down two rows.
  const std::vector<engine::AnchorFarCorner> short_list = {kCorner, kCorner};
  const auto few = engine::collect_image_anchors(sheet, sheet.images, short_list, {false, true, 0, 2});
  EXPECT_EQ(few[0].cell, at("B5"));
  EXPECT_EQ(few[1], sheet.images[1].anchor);  // a picture beyond the list keeps its anchor
}

TEST(FirstNumber, SkipsEverythingButNumbers) {
  model::Sheet sheet = model::sheet_new("S");
  // The text 12 looks like a number and the boolean could count as 1, but neither may be taken,
  // and the error is passed over without ending the search.
  put(sheet, "A1", core::Value::text("12"));
  put(sheet, "B1", core::Value::boolean(true));
  put(sheet, "C1", core::Value::error(core::CellError::Div0));
  put(sheet, "D2", core::Value::number(7));
  put(sheet, "A3", core::Value::number(3));
  put(sheet, "B3", core::Value::number(4));
  struct Case {
    const char* rect;
    std::optional<double> number;
  };
  // The search goes row by row, so in A1:D3 the 7 in D2 comes before the 3 in A3, although column
  // A lies further left.
  const Case cases[] = {
      {"A1:D3", 7}, {"A1:C3", 3},          {"A1:C2", std::nullopt},     {"B3:D3", 4},
      {"A:A", 3},   {"1:1", std::nullopt}, {"Z100:Z200", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::first_number_in_rect(sheet, rr(c.rect)), c.number) << c.rect;
  // The row and the column bounds are zero-based and inclusive, so this looks at B3:D3. Column
  // 16383 is the last one of a sheet, and bounds in reverse order give no number.
  EXPECT_EQ(engine::first_number_in_row(sheet, 2, 1, 3), 4);
  EXPECT_EQ(engine::first_number_in_row(sheet, 0, 0, 16383), std::nullopt);
  EXPECT_EQ(engine::first_number_in_row(sheet, 2, 3, 1), std::nullopt);
  EXPECT_EQ(engine::first_number_in_rect(model::sheet_new("Empty"), rr("A1:C3")), std::nullopt);
}

// A formula whose result is empty. It differs from a cell that holds only a style, and the spill
// test needs that difference.
model::Cell empty_formula_cell() {
  auto formula = std::make_shared<model::Formula>();
  formula->text = "SEQUENCE(2)";
  return model::Cell{core::Value(), formula, 0};
}

TEST(FirstNumber, SpilledValuesCount) {
  model::Sheet sheet = model::sheet_new("S");
  put(sheet, "A1", core::Value::text("header"));
  // Spilled values live in a map apart from the stored cells, with a second map from the anchor to
  // its range. B5 therefore has a number to find although no cell is stored there.
  sheet.spilled_values.mut()[at("B5")] = core::Value::number(42);
  sheet.spill_anchors.mut()[at("B4")] = rr("B4:B5");
  EXPECT_EQ(engine::first_number_in_rect(sheet, rr("A1:B9")), 42);
  EXPECT_EQ(engine::first_number_in_row(sheet, 4, 0, 5), 42);

  // Whichever comes first in row-major order wins, stored or spilled.
  put(sheet, "C5", core::Value::number(9));
  // Row 5 now shows 8 stored in A, 42 spilled in B and 9 stored in C. Moving the left edge of the
  // rectangle from A to B to C makes each of them the first in turn.
  put(sheet, "A5", core::Value::number(8));
  EXPECT_EQ(engine::first_number_in_rect(sheet, rr("A1:C9")), 8);
  EXPECT_EQ(engine::first_number_in_rect(sheet, rr("B1:C9")), 42);
  EXPECT_EQ(engine::first_number_in_rect(sheet, rr("C1:C9")), 9);
  // A stored formula showing nothing hides the spill under it.
  model::sheet_set_cell(sheet, 4, 1, empty_formula_cell());
  EXPECT_EQ(engine::first_number_in_rect(sheet, rr("B1:C9")), 9);
  // A style-only cell does not.
  model::sheet_set_cell(sheet, 4, 1, model::Cell{core::Value(), nullptr, 3});
  EXPECT_EQ(engine::first_number_in_rect(sheet, rr("B1:C9")), 42);
}

TEST(ForecastChartSeries, ColumnsFromDOnAreLinesOnAColumnChart) {
  // The 25 is the last data row, and columns run from 1 up to but not including 5, which is B to
  // E. Row 1 gives the names and column A the shared categories, so the data starts in row 2.
  const auto column = engine::forecast_chart_series("Forecast", 25, 1, 5, true);
  ASSERT_EQ(column.size(), 4u);
  EXPECT_EQ(column[1].name, "Forecast!$C$1");
  EXPECT_EQ(column[1].categories, "Forecast!$A$2:$A$25");
  EXPECT_EQ(column[1].values, "Forecast!$C$2:$C$25");
  // B and C keep the chart's own kind, shown by an unset value, while D and E are drawn as lines
  // over the columns.
  const std::optional<model::ChartKind> kinds[] = {std::nullopt, std::nullopt, model::ChartKind::Line,
                                                   model::ChartKind::Line};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(column[i].kind, kinds[i]) << i;
    EXPECT_FALSE(column[i].bubble_sizes);
    EXPECT_FALSE(column[i].color);
    EXPECT_FALSE(column[i].secondary);
    EXPECT_FALSE(column[i].smooth);
    EXPECT_TRUE(column[i].trendlines.empty());
  }
  EXPECT_EQ(column[3].values, "Forecast!$E$2:$E$25");

  // The sheet name arrives already quoted and is put in front of each reference as it is. In a
  // line chart no series needs a kind of its own.
  const auto line = engine::forecast_chart_series("'My Forecast'", 9, 1, 5, false);
  ASSERT_EQ(line.size(), 4u);
  for (const auto& s : line) EXPECT_FALSE(s.kind);
  EXPECT_EQ(line[0].name, "'My Forecast'!$B$1");
  EXPECT_EQ(line[0].values, "'My Forecast'!$B$2:$B$9");
  // An empty column span gives no series.
  EXPECT_TRUE(engine::forecast_chart_series("F", 9, 3, 3, true).empty());
}

TEST(WedgeArcPoints, StepsRunFromStartToEndClockwise) {
  const double pi = std::numbers::pi;
  // The quarter turn is cut into 4 steps and points 0 to 4 are asked for, both ends included,
  // hence 5 points. Since y grows downward, a point is the centre plus r * sin(angle) in x and
  // minus r * cos(angle) in y.
  const auto points = engine::wedge_arc_points(100, 100, 10, 0, pi / 2, 4, 0, 4);
  ASSERT_EQ(points.size(), 5u);
  EXPECT_FLOAT_EQ(points[0].x, 100);  // angle 0 points up
  EXPECT_FLOAT_EQ(points[0].y, 90);
  EXPECT_FLOAT_EQ(points[4].x, 110);  // a quarter turn clockwise: right
  // The cosine of pi / 2 is not exactly zero in floating point, so this check allows a small
  // difference.
  EXPECT_NEAR(points[4].y, 100, 1e-5);
  EXPECT_FLOAT_EQ(points[2].x, float(100 + 10 * std::sin(pi / 4)));
  EXPECT_FLOAT_EQ(points[2].y, float(100 - 10 * std::cos(pi / 4)));

  // Points 3 to 5 of 8 must equal the same points of the full run exactly, so that an arc drawn in
  // pieces meets without gaps.
  const auto middle = engine::wedge_arc_points(0, 0, 1, 0, pi, 8, 3, 5);
  ASSERT_EQ(middle.size(), 3u);
  EXPECT_EQ(middle[0], engine::wedge_arc_points(0, 0, 1, 0, pi, 8, 0, 8)[3]);
  // Zero steps would divide by zero when the angle is worked out, so the result is empty, as it is
  // for a first step after the last.
  EXPECT_TRUE(engine::wedge_arc_points(0, 0, 1, 0, pi, 0, 0, 3).empty());
  EXPECT_TRUE(engine::wedge_arc_points(0, 0, 1, 0, pi, 8, 5, 4).empty());
}

TEST(UncoveredCells, SkipsCellsOfListedRectangles) {
  const std::vector<core::RangeRef> merges = {rr("B1:C2"), rr("Z1:Z9")};
  const auto cells = engine::uncovered_cells(rr("A1:C3"), merges);
  // The cells come row by row. B1:C2 takes two cells from each of the first two rows, which leaves
  // A1, A2 and the whole third row. The rectangle in column Z lies outside and changes nothing.
  EXPECT_EQ(cells, (std::vector<core::CellRef>{at("A1"), at("A2"), at("A3"), at("B3"), at("C3")}));
  EXPECT_EQ(engine::uncovered_cells(rr("B2"), {}), std::vector<core::CellRef>{at("B2")});
  EXPECT_TRUE(engine::uncovered_cells(rr("B2:C2"), std::vector<core::RangeRef>{rr("A1:D4")}).empty());
}

TEST(TableHeaderRanges, TablesWithHeaderRowsInWorkbookOrder) {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.push_back(model::SheetSlot::make(model::sheet_new("Two")));
  auto add = [&](size_t sheet, const char* range, bool header) {
    model::Table t;
    t.range = rr(range);
    t.header_row = header;
    model::make_sheet_mut(wb.sheets[sheet]).tables.push_back(t);
  };
  // The table on the second sheet is added first, yet it must come last in the result, which
  // follows the sheets and then the order of tables within each. F1:G4 has no header row and is
  // left out.
  add(1, "B2:D4", true);
  add(0, "A5:C9", true);
  add(0, "F1:G4", false);
  add(0, "H10:K12", true);
  // Only the top row of each table's range is returned, so A5:C9 gives A5:C5.
  const std::vector<engine::TableHeaderRange> expected = {
      {0, rr("A5:C5")}, {0, rr("H10:K10")}, {1, rr("B2:D2")}};
  EXPECT_EQ(engine::table_header_ranges(wb), expected);
}

TEST(HeaderRowTexts, ErrorsShowTheirTextAndEmptyCellsNothing) {
  model::Sheet sheet = model::sheet_new("S");
  put(sheet, "A1", core::Value::error(core::CellError::Div0));
  put(sheet, "C1", core::Value::number(2024));
  put(sheet, "D1", core::Value::boolean(true));
  put(sheet, "E1", core::Value::text("Region"));
  put(sheet, "F1", core::Value::error(core::CellError::NA));
  put(sheet, "G1", core::Value::number(0.5));
  // B1 was never stored, yet it yields an empty text. Each position in the list thus still matches
  // its column, counted from the first one asked for.
  const std::vector<std::string> expected = {"#DIV/0!", "", "2024", "TRUE", "Region", "#N/A", "0.5"};
  EXPECT_EQ(engine::header_row_texts(sheet, 0, 0, 6), expected);
  EXPECT_EQ(engine::header_row_texts(sheet, 0, 2, 2), std::vector<std::string>{"2024"});
  // A first column after the last gives an empty list.
  EXPECT_TRUE(engine::header_row_texts(sheet, 0, 3, 2).empty());
}

TEST(RangeList, PiecesOnEitherAxis) {
  struct Case {
    const char* text;
    engine::RangeAxis axis;
    std::vector<engine::LineSpan> spans;
  };
  using A = engine::RangeAxis;
  // Spans are zero-based with both ends included, so 2:5 becomes 1 to 4. The axis picks which side
  // of a rectangle counts: B2:D9 is rows 1 to 8 or columns 1 to 3. Whole columns read as rows
  // cover the full height, up to index 1048575. Reversed ends are put in order, and spaces and
  // dollar signs are ignored.
  const Case cases[] = {
      {"2:5,7:7", A::Rows, {{1, 4}, {6, 6}}},
      {"A:C, F:F", A::Cols, {{0, 2}, {5, 5}}},
      {" B2:D9 ", A::Rows, {{1, 8}}},
      {"B2:D9", A::Cols, {{1, 3}}},
      {"C:A", A::Cols, {{0, 2}}},
      {"A:C", A::Rows, {{0, 1048575}}},
      {"$3:$4", A::Rows, {{2, 3}}},
  };
  for (const Case& c : cases) {
    auto spans = engine::parse_range_list(c.text, c.axis, "rows");
    ASSERT_TRUE(spans) << c.text;
    EXPECT_EQ(spans.value(), c.spans) << c.text;
  }
}

TEST(RangeList, FirstBadPieceIsTheError) {
  struct Case {
    const char* text;
    const char* key;
    const char* message;
  };
  // The message quotes the failing piece with its own spaces, and an empty piece, as after a
  // trailing comma, leaves nothing after the colon. Row 1048577 is one beyond the last row of a
  // sheet.
  const Case cases[] = {
      {"1:3,", "rows", "not a range: "},
      {"1:3, x y ,5", "rows", "not a range:  x y "},
      {"A:B,,C", "cols", "not a range: "},
      {"", "cols", "not a range: "},
      {"1:1048577", "rows", "not a range: 1:1048577"},
  };
  for (const Case& c : cases) {
    // The axis is Rows for every case, including those with the key cols, because the key serves
    // only to name the parameter in the error.
    auto spans = engine::parse_range_list(c.text, engine::RangeAxis::Rows, c.key);
    ASSERT_FALSE(spans) << c.text;
    EXPECT_EQ(spans.error().kind, engine::EngineErrorKind::InvalidParams);
    EXPECT_EQ(spans.error().subject, c.key);
    EXPECT_EQ(spans.error().message, c.message) << c.text;
  }
  // The single-piece parser reports the same kind of error, and the displayed text joins the key
  // and the message.
  auto one = engine::parse_range_list_item("nope", engine::RangeAxis::Cols, "cols");
  ASSERT_FALSE(one);
  EXPECT_EQ(engine::engine_error_display(one.error()), "invalid parameters for `cols`: not a range: nope");
}

}  // namespace
