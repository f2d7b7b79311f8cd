/*
 * Runs chart and shape commands on a small fixed workbook and compares the resulting model, the
 * returned JSON or the error with literal expectations. Table rows open a fresh engine on
 * bound_book(), so one row cannot influence the next. Commands go in by name through run(), and
 * results are read back with book() or find_chart(). The expectations lean on the fixture: sheet
 * positions are used as indexes, the last chart or shape is what a command without an id takes,
 * and text headers decide whether a range yields categories.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_test_support.h"
#include "sheet_fixture.h"

namespace engine {
namespace {

using model::ChartKind;
using model::Color;
using namespace sheetfix;

using testing_support::error_or_empty;

// Series i reads row i + 2 of Sales, so i = 0 gives "Sales!$B$2:$D$2", and the series share row 1
// as categories. Tests compare these strings literally to tell which series survived a command, so
// a change here changes their expected values.
model::Chart plain_chart(uint32_t id, ChartKind kind, size_t series) {
  model::Chart c;
  c.id = id;
  c.kind = kind;
  // ChartMove compares the whole anchor and expects a move to replace the cell while the numbers
  // and the mode stay as set here.
  c.anchor = {at("H2"), 5, 7, 400, 250, model::AnchorMode::MoveOnly};
  for (size_t i = 0; i < series; ++i) {
    model::Series s;
    s.values = "Sales!$B$" + std::to_string(i + 2) + ":$D$" + std::to_string(i + 2);
    s.categories = "Sales!$B$1:$D$1";
    c.series.push_back(std::move(s));
  }
  return c;
}

// Fill and line differ, so a test can tell which of the two a command changed and that the other
// one was left alone.
model::Shape shape_with(uint32_t id) {
  model::Shape s;
  s.id = id;
  s.fill = Color::from_rgb(0x111111);
  s.line = Color::from_rgb(0x222222);
  return s;
}

// Sales: A1:D3 with a header row and column, charts 3 (line) and 4 (scatter,
// three series) and shapes 11 and 12. "My Data" A1:C6 and Sheet2 A1:E7 hold
// numbers only; Sheet3 is empty.
model::Workbook bound_book() {
  // The order of the names fixes the indexes used below and in the tests: 0 Sales, 1 My Data, 2
  // Sheet2, 3 Sheet3.
  model::Workbook wb = sheets_named({"Sales", "My Data", "Sheet2", "Sheet3"});
  const char* heads[] = {"Month", "North", "South", "East"};
  for (uint32_t c = 0; c < 4; ++c) put(wb, 0, core::cell_ref_text({0, c}), testcells::text(heads[c]));
  for (uint32_t r = 1; r < 3; ++r) {
    put(wb, 0, core::cell_ref_text({r, 0}), testcells::text(r == 1 ? "Jan" : "Feb"));
    // Row 1 gets 11, 12, 13 and row 2 gets 21, 22, 23. With the text around them, A1:D3 splits
    // into three series with A2:A3 as categories.
    for (uint32_t c = 1; c < 4; ++c) put(wb, 0, core::cell_ref_text({r, c}), number(10 * r + c));
  }
  // Seven rows by five columns without text, so a range here has no header to take off and its
  // first row and column count as data.
  for (uint32_t r = 0; r < 7; ++r)
    for (uint32_t c = 0; c < 5; ++c) put(wb, 2, core::cell_ref_text({r, c}), number(r * c));
  for (uint32_t r = 0; r < 6; ++r)
    for (uint32_t c = 0; c < 3; ++c) put(wb, 1, core::cell_ref_text({r, c}), number(r + c + 1));
  model::Sheet& sales = model::make_sheet_mut(wb.sheets[0]);
  // Order matters: chart 4 and shape 12 stand last and are what a command without an id picks. The
  // kinds matter too, since a scatter chart treats its first series differently.
  sales.charts = {plain_chart(3, ChartKind::Line, 3), plain_chart(4, ChartKind::Scatter, 3)};
  sales.shapes = {shape_with(11), shape_with(12)};
  return wb;
}

// Gives a pointer into the workbook the engine holds now, or null when that sheet has no such
// chart. Look the chart up again after a command instead of keeping the pointer.
const model::Chart* find_chart(const Engine& engine, uint32_t id, size_t sheet = 0) {
  for (const model::Chart& c : book(engine).sheets[sheet]->charts)
    if (c.id == id) return &c;
  return nullptr;
}

// The stored source loses leading equals signs and takes the sheet's own spelling and quoting:
// "==my data!A1:C6" becomes "'My Data'!A1:C6". Three rows by four columns still read by columns,
// so having more columns than rows is not enough to switch to rows. In the last row, column ALL is
// 1 * 676 + 12 * 26 + 12 = 1000, which times 1000 rows gives exactly a million cells.
TEST(ChartSelectData, RebindsToARange) {
  struct Case {
    json params;
    std::string source;
    bool by_rows;
    // Zero here skips the count check, and an empty first_values skips the check of the first
    // series. The million-cell row uses both, as it only has to be accepted and stored.
    size_t series;
    std::string first_values;
  } cases[] = {
      {{{"chart", 3}, {"range", "=Sheet2!A1:D7"}}, "Sheet2!A1:D7", false, 4, "Sheet2!$A$1:$A$7"},
      {{{"chart", 3}, {"range", "'My Data'!A1:C6"}}, "'My Data'!A1:C6", false, 3, "'My Data'!$A$1:$A$6"},
      {{{"chart", 3}, {"range", "==my data!A1:C6"}}, "'My Data'!A1:C6", false, 3, "'My Data'!$A$1:$A$6"},
      // 2 x 5 reads by rows, 3 x 4 by columns, byRows overrides both.
      {{{"chart", 3}, {"range", "Sheet2!A1:E2"}}, "Sheet2!A1:E2", true, 2, "Sheet2!$A$1:$E$1"},
      {{{"chart", 3}, {"range", "Sheet2!A1:D3"}}, "Sheet2!A1:D3", false, 4, "Sheet2!$A$1:$A$3"},
      {{{"chart", 3}, {"range", "Sheet2!A1:D3"}, {"byRows", true}},
       "Sheet2!A1:D3",
       true,
       3,
       "Sheet2!$A$1:$D$1"},
      {{{"chart", 3}, {"range", "Sheet2!A1:E2"}, {"byRows", false}},
       "Sheet2!A1:E2",
       false,
       5,
       "Sheet2!$A$1:$A$2"},
      // Without a prefix, the active sheet; exactly a million cells pass.
      {{{"chart", 3}, {"range", "A1:ALL1000"}}, "Sales!A1:ALL1000", false, 0, ""},
  };
  for (const Case& c : cases) {
    Engine engine = open(bound_book());
    CommandResult r = run(engine, "chart.selectData", c.params);
    // ASSERT ends the whole test at the first refused row, which also keeps value() below from
    // being read on a failed result.
    ASSERT_TRUE(r) << c.params.dump() << error_or_empty(r);
    EXPECT_EQ(r.value(), (json{{"chart", 3}}));
    const model::Chart& got = *find_chart(engine, 3);
    EXPECT_EQ(got.source, c.source) << c.params.dump();
    EXPECT_EQ(got.by_rows, c.by_rows) << c.params.dump();
    if (c.series) {
      ASSERT_EQ(got.series.size(), c.series) << c.params.dump();
    }
    if (!c.first_values.empty()) {
      EXPECT_EQ(got.series[0].values, c.first_values) << c.params.dump();
    }
    // The other chart is untouched.
    EXPECT_EQ(find_chart(engine, 4)->series.size(), 3u);
  }
}

// Read by columns, A1:C6 gives series A, B and C. The scatter chart turns A into the x values of
// the other two and keeps B and C, while the line chart keeps all three. Running both kinds on the
// same range shows that the chart kind alone makes the difference.
TEST(ChartSelectData, ScatterTakesTheFirstSeriesAsX) {
  for (ChartKind kind : {ChartKind::Scatter, ChartKind::Line}) {
    Engine engine = open(bound_book());
    const uint32_t id = kind == ChartKind::Scatter ? 4 : 3;
    // Numbers only, no header: three series without categories.
    ASSERT_TRUE(run(engine, "chart.selectData", {{"chart", id}, {"range", "'My Data'!A1:C6"}}));
    const model::Chart& got = *find_chart(engine, id);
    if (kind == ChartKind::Scatter) {
      ASSERT_EQ(got.series.size(), 2u);
      EXPECT_EQ(got.series[0].categories, "'My Data'!$A$1:$A$6");
      EXPECT_EQ(got.series[1].categories, "'My Data'!$A$1:$A$6");
      EXPECT_EQ(got.series[0].values, "'My Data'!$B$1:$B$6");
    } else {
      ASSERT_EQ(got.series.size(), 3u);
      EXPECT_FALSE(got.series[0].categories);
    }
  }
}

// The categories text is trimmed and stripped of leading equals signs; if nothing is left, the
// categories are cleared, otherwise they are stored as an absolute range, so B5 becomes $B$5:$B$5.
// For removeSeries, {2, 0, 2, "1"} drops positions 0 and 2 once and ignores the text, leaving the
// series of row 3. Asking for all three positions leaves the first series, so the chart is not
// emptied.
TEST(ChartSelectData, CategoriesAndRemovedSeries) {
  struct Case {
    json params;
    size_t series;
    // An empty optional is a real expectation here, namely that no series has categories. An empty
    // values list, in contrast, skips that check.
    std::optional<std::string> categories;  // of every series
    std::vector<std::string> values;        // of the series left, when given
  } cases[] = {
      {{{"categories", ""}}, 3, std::nullopt, {}},
      {{{"categories", "  \t "}}, 3, std::nullopt, {}},
      {{{"categories", " = "}}, 3, std::nullopt, {}},
      {{{"categories", "=="}}, 3, std::nullopt, {}},
      {{{"categories", "A2:A7"}}, 3, "Sales!$A$2:$A$7", {}},
      {{{"categories", " =B5 "}}, 3, "Sales!$B$5:$B$5", {}},
      {{{"categories", "'my data'!C1:C2"}}, 3, "'My Data'!$C$1:$C$2", {}},
      {{{"removeSeries", {2, 0, 2, "1"}}}, 1, "Sales!$B$1:$D$1", {"Sales!$B$3:$D$3"}},
      {{{"removeSeries", {7, -1, 1.5}}}, 3, "Sales!$B$1:$D$1", {}},
      {{{"removeSeries", {0, 1, 2}}}, 1, "Sales!$B$1:$D$1", {"Sales!$B$2:$D$2"}},
      // The positions refer to the rebuilt series.
      {{{"range", "Sales!A1:D3"}, {"removeSeries", {0}}},
       2,
       "Sales!$A$2:$A$3",
       {"Sales!$C$2:$C$3", "Sales!$D$2:$D$3"}},
      {{{"range", "Sales!A1:D3"}, {"categories", "="}}, 3, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    Engine engine = open(bound_book());
    json params = c.params;
    // Chart 3 is not the last chart of Sales, so it has to be named for the command to reach it.
    params["chart"] = 3;
    CommandResult r = run(engine, "chart.selectData", params);
    ASSERT_TRUE(r) << params.dump() << error_or_empty(r);
    const model::Chart& got = *find_chart(engine, 3);
    ASSERT_EQ(got.series.size(), c.series) << params.dump();
    for (const model::Series& s : got.series) EXPECT_EQ(s.categories, c.categories) << params.dump();
    for (size_t i = 0; i < c.values.size(); ++i)
      EXPECT_EQ(got.series[i].values, c.values[i]) << params.dump();
  }

  // Two removals in a row on one engine: the first leaves a single series, and the second, aimed
  // at that series, succeeds without removing it.
  Engine engine = open(bound_book());
  ASSERT_TRUE(run(engine, "chart.selectData", {{"chart", 3}, {"removeSeries", {0, 1, 2}}}));
  ASSERT_TRUE(run(engine, "chart.selectData", {{"chart", 3}, {"removeSeries", {0}}}));
  EXPECT_EQ(find_chart(engine, 3)->series.size(), 1u);
}

// A refused command must leave the series as they were and add no undo step, which the loop checks
// after each row. The list {-1, "2"} holds no usable position and counts as missing, whereas {7,
// -1, 1.5} in the test above was accepted because 7 is a position, if one past the end.
TEST(ChartSelectData, Failures) {
  // Errors about the command's own arguments carry the command id as subject; the row with chart 8
  // expects the subject `chart` instead.
  auto bad = [](std::string_view message) { return invalid_params_error("chart.selectData", message); };
  struct Case {
    json params;
    EngineError error;
  } cases[] = {
      {{{"range", "Nowhere!A1:B2"}}, bad("no such sheet")},
      {{{"range", "A1:"}}, bad("not a range")},
      {{{"range", "A1:ALL1001"}}, bad("range too large for a chart")},
      {{{"range", "A:C"}}, bad("range too large for a chart")},
      {{{"categories", "Nowhere!A1"}}, bad("no such sheet")},
      {{{"categories", "A1:?"}}, bad("`categories` is not a range")},
      {json::object(), bad("missing `range`, `categories` or `removeSeries`")},
      {{{"removeSeries", {-1, "2"}}}, bad("missing `range`, `categories` or `removeSeries`")},
      // A member of another type is named as such, not taken as missing.
      {{{"range", 5}}, invalid_params_error("chart.selectData", "`range` must be a text (A1 reference)")},
      {{{"categories", 3}}, invalid_params_error("chart.selectData", "`categories` must be a text")},
      {{{"byRows", "no"}, {"range", "Sheet2!A1:E2"}},
       invalid_params_error("chart.selectData", "`byRows` must be true or false")},
      {{{"removeSeries", {0}}, {"chart", 8}}, invalid_params_error("chart", "no chart on this sheet")},
  };
  for (const Case& c : cases) {
    Engine engine = open(bound_book());
    CommandResult r = run(engine, "chart.selectData", c.params);
    ASSERT_FALSE(r) << c.params.dump();
    EXPECT_EQ(r.error(), c.error) << c.params.dump();
    EXPECT_EQ(find_chart(engine, 3)->series.size(), 3u);
    EXPECT_TRUE(engine.documents[0].undo.empty());
  }
  // A bad range is reported before the missing chart.
  Engine empty = open(sheets_named({"Plain"}));
  // Plain has no charts, so both errors apply and the one returned reveals the order of the
  // checks.
  CommandResult r = run(empty, "chart.selectData", {{"range", "A1:"}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), bad("not a range"));
}

// The destination name matches without regard to case, as "sheet3" finds Sheet3. The first engine
// is kept until the end of the test, where its single move is undone; the cases in between use
// engines of their own.
TEST(ChartMove, ToAnotherSheetOrCell) {
  Engine engine = open(bound_book());
  CommandResult r = run(engine, "chart.move", {{"chart", 3}, {"sheet", "sheet3"}, {"at", "B2"}});
  ASSERT_TRUE(r) << error_or_empty(r);
  EXPECT_TRUE(r.value().is_null());
  ASSERT_EQ(book(engine).sheets[0]->charts.size(), 1u);
  ASSERT_EQ(book(engine).sheets[3]->charts.size(), 1u);
  const model::Chart& moved = book(engine).sheets[3]->charts[0];
  EXPECT_EQ(moved.id, 3u);
  EXPECT_EQ(moved.anchor, (model::Anchor{at("B2"), 5, 7, 400, 250, model::AnchorMode::MoveOnly}));
  EXPECT_EQ(moved.series.size(), 3u);

  // Without sheet or cell: to the end of its own sheet's list.
  Engine local = open(bound_book());
  // The list of Sales goes from 3, 4 to 4, 3 and the anchor stays, so a move without a destination
  // only changes the order.
  ASSERT_TRUE(run(local, "chart.move", {{"chart", 3}}));
  ASSERT_EQ(book(local).sheets[0]->charts.size(), 2u);
  EXPECT_EQ(book(local).sheets[0]->charts[0].id, 4u);
  EXPECT_EQ(book(local).sheets[0]->charts[1].id, 3u);
  EXPECT_EQ(book(local).sheets[0]->charts[1].anchor.cell, at("H2"));
  // A prefixed cell naming the destination sheet; `at` null is no cell.
  ASSERT_TRUE(run(local, "chart.move", {{"sheet", "Sheet2"}, {"at", "Sheet2!C9"}}));
  // The move before left chart 3 last on Sales, so the command without an id took it and not chart
  // 4.
  EXPECT_EQ(book(local).sheets[2]->charts.at(0).anchor.cell, at("C9"));
  EXPECT_EQ(book(local).sheets[2]->charts.at(0).id, 3u);
  ASSERT_TRUE(run(local, "chart.move", {{"at", nullptr}}));
  // Chart 4 is the only one left on Sales, so index 0 is that chart, still at its first cell.
  EXPECT_EQ(book(local).sheets[0]->charts.at(0).anchor.cell, at("H2"));

  struct Failure {
    json params;
    EngineErrorKind kind;
    // An empty subject skips the subject check. The row with chart 77 and an unknown sheet expects
    // `chart`, which shows that the chart is looked up before the destination.
    std::string subject;
  } failures[] = {
      {{{"sheet", "Nowhere"}}, EngineErrorKind::InvalidParams, "chart.move"},
      {{{"sheet", "Sheet3"}, {"at", "Sheet2!B2"}}, EngineErrorKind::InvalidParams, ""},
      {{{"at", "not a cell"}}, EngineErrorKind::InvalidParams, ""},
      {{{"chart", 77}, {"sheet", "Nowhere"}}, EngineErrorKind::InvalidParams, "chart"},
  };
  for (const Failure& f : failures) {
    Engine e = open(bound_book());
    CommandResult bad = run(e, "chart.move", f.params);
    ASSERT_FALSE(bad) << f.params.dump();
    EXPECT_EQ(bad.error().kind, f.kind) << f.params.dump();
    if (!f.subject.empty()) {
      EXPECT_EQ(bad.error().subject, f.subject) << f.params.dump();
    }
    // The count together with id 4 at index 1 shows that a refused move neither took the chart out
    // nor changed the order.
    EXPECT_EQ(book(e).sheets[0]->charts.size(), 2u);
    EXPECT_EQ(book(e).sheets[0]->charts[1].id, 4u);
  }
  Engine e = open(bound_book());
  CommandResult bad = run(e, "chart.move", {{"sheet", "Nowhere"}});
  // The table compares only kind and subject; this checks the whole error, message included.
  EXPECT_EQ(bad.error(), invalid_params_error("chart.move", "no such sheet"));

  // One undo step brings the chart back where it was.
  ASSERT_TRUE(run(engine, "edit.undo"));
  // Chart 3 is back at index 0 although a move appends to the list, so undo restores the earlier
  // order and not just the sheet.
  ASSERT_EQ(book(engine).sheets[0]->charts.size(), 2u);
  EXPECT_EQ(book(engine).sheets[0]->charts[0].id, 3u);
  EXPECT_TRUE(book(engine).sheets[3]->charts.empty());
}

// Without a series number, or with one given as text, series 0 is coloured; number 9 is past the
// end, so the command succeeds and changes nothing. A missing or unreadable colour clears the
// series colour. Of eight hex digits the first two are dropped, so "80FF0000" gives FF0000. The
// kind "Shape" with a capital is not taken as a shape, so chart.shapeFill still colours a series.
TEST(ChartFormatSelection, SetsOneSeriesColour) {
  const std::optional<Color> blue = Color::from_rgb(0x5B9BD5);
  struct Case {
    std::string id;
    json params;
    std::vector<std::optional<Color>> expect;
  } cases[] = {
      {"chart.formatSelection",
       {{"series", 1}, {"color", "#5B9BD5"}},
       {Color::from_rgb(1), blue, Color::from_rgb(3)}},
      {"chart.formatSelection", json::object(), {std::nullopt, Color::from_rgb(2), Color::from_rgb(3)}},
      {"chart.formatSelection", {{"color", "zz"}}, {std::nullopt, Color::from_rgb(2), Color::from_rgb(3)}},
      {"chart.formatSelection",
       {{"color", "80FF0000"}},
       {Color::from_rgb(0xFF0000), Color::from_rgb(2), Color::from_rgb(3)}},
      {"chart.formatSelection",
       {{"series", 9}, {"color", "#5B9BD5"}},
       {Color::from_rgb(1), Color::from_rgb(2), Color::from_rgb(3)}},
      {"chart.formatSelection",
       {{"series", "1"}, {"color", "#5B9BD5"}},
       {blue, Color::from_rgb(2), Color::from_rgb(3)}},
      {"chart.shapeFill",
       {{"series", 2}, {"color", "5B9BD5"}},
       {Color::from_rgb(1), Color::from_rgb(2), blue}},
      {"chart.shapeFill",
       {{"kind", "Shape"}, {"series", 2}, {"color", "5B9BD5"}},
       {Color::from_rgb(1), Color::from_rgb(2), blue}},
  };
  for (const Case& c : cases) {
    model::Workbook wb = bound_book();
    // Both charts get the colours 1, 2, 3, so a cleared series, an untouched one and a write to
    // the wrong chart can be told apart.
    for (model::Chart& ch : model::make_sheet_mut(wb.sheets[0]).charts)
      for (size_t i = 0; i < ch.series.size(); ++i) ch.series[i].color = Color::from_rgb(uint32_t(i + 1));
    Engine engine = open(std::move(wb));
    CommandResult r = run(engine, c.id, c.params);
    ASSERT_TRUE(r) << c.id << c.params.dump() << error_or_empty(r);
    EXPECT_EQ(r.value(), (json{{"chart", 4}})) << c.params.dump();
    const model::Chart& got = *find_chart(engine, 4);
    for (size_t i = 0; i < 3; ++i)
      EXPECT_EQ(got.series[i].color, c.expect[i]) << c.id << c.params.dump() << i;
    for (size_t i = 0; i < 3; ++i)
      EXPECT_EQ(find_chart(engine, 3)->series[i].color, Color::from_rgb(uint32_t(i + 1)));
  }
}

// Without a usable id the last shape, index 1, is changed, and the text "11" is not a usable id. A
// missing or unreadable colour sets the automatic colour and does not keep the old one.
// chart.shapeOutline acts on a shape even when kind says "chart".
TEST(ChartShapeColours, FillAndOutline) {
  const Color blue = Color::from_rgb(0x5B9BD5);
  struct Case {
    std::string id;
    json params;
    size_t shape;  // index of the shape changed
    Color fill, line;
  } cases[] = {
      {"chart.shapeFill", {{"kind", "shape"}, {"color", "#5B9BD5"}}, 1, blue, Color::from_rgb(0x222222)},
      {"chart.shapeFill",
       {{"kind", "shape"}, {"id", 11}, {"color", "#5B9BD5"}},
       0,
       blue,
       Color::from_rgb(0x222222)},
      {"chart.shapeFill",
       {{"kind", "shape"}, {"color", "nope"}},
       1,
       Color::automatic(),
       Color::from_rgb(0x222222)},
      {"chart.shapeFill",
       {{"kind", "shape"}, {"id", "11"}},
       1,
       Color::automatic(),
       Color::from_rgb(0x222222)},
      {"chart.shapeOutline", {{"color", "#5B9BD5"}}, 1, Color::from_rgb(0x111111), blue},
      {"chart.shapeOutline",
       {{"kind", "chart"}, {"id", 11}, {"color", "FF5B9BD5"}},
       0,
       Color::from_rgb(0x111111),
       blue},
      {"chart.shapeOutline", {{"id", 12}}, 1, Color::from_rgb(0x111111), Color::automatic()},
  };
  for (const Case& c : cases) {
    Engine engine = open(bound_book());
    CommandResult r = run(engine, c.id, c.params);
    ASSERT_TRUE(r) << c.id << c.params.dump() << error_or_empty(r);
    EXPECT_TRUE(r.value().is_null());
    const std::vector<model::Shape>& shapes = book(engine).sheets[0]->shapes;
    EXPECT_EQ(shapes[c.shape].fill, c.fill) << c.id << c.params.dump();
    EXPECT_EQ(shapes[c.shape].line, c.line) << c.id << c.params.dump();
    // With exactly two shapes, 1 - index is the other one: 0 gives 1 and 1 gives 0.
    const model::Shape& other = shapes[1 - c.shape];
    EXPECT_EQ(other.fill, Color::from_rgb(0x111111));
    EXPECT_EQ(other.line, Color::from_rgb(0x222222));
    EXPECT_EQ(engine.documents[0].undo.size(), 1u);
  }

  const EngineError no_shape = invalid_params_error("shape", "no such shape");
  for (const json& params : {json{{"kind", "shape"}, {"id", 99}}, json{{"kind", "shape"}}}) {
    model::Workbook wb = bound_book();
    // Without an id the command would fall back to the last shape, so this row needs an empty list
    // to fail; the row with id 99 keeps the shapes to show that an unknown id has no fallback.
    if (!params.contains("id")) model::make_sheet_mut(wb.sheets[0]).shapes.clear();
    Engine engine = open(std::move(wb));
    CommandResult fill = run(engine, "chart.shapeFill", params);
    ASSERT_FALSE(fill) << params.dump();
    EXPECT_EQ(fill.error(), no_shape);
    CommandResult outline = run(engine, "chart.shapeOutline", params);
    ASSERT_FALSE(outline) << params.dump();
    EXPECT_EQ(outline.error(), no_shape);
    EXPECT_TRUE(engine.documents[0].undo.empty());
  }
  // A shape on another sheet is not reachable.
  model::Workbook wb = bound_book();
  model::make_sheet_mut(wb.sheets[1]).shapes = {shape_with(40)};
  Engine engine = open(std::move(wb));
  // Shape 40 lies on My Data while Sales is active, and the command fails instead of taking shape
  // 12, the last one on Sales.
  EXPECT_FALSE(run(engine, "chart.shapeOutline", {{"id", 40}}));
}

}  // namespace
}  // namespace engine
