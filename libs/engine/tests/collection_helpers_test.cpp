/*
 * Checks the engine's small list and matching helpers: name comparison, pruning of sheet and
 * workbook lists, cell walking, stroke closing and the names of kinds. The pruning helpers edit
 * the vector they are given and leave the remaining items in their order, so the tests compare
 * what is left, often by an id or title set beforehand. Two helpers carry state between calls: the
 * cell walk and the span of stroke points both move forward through the argument, so repeated
 * calls continue where the last one stopped.
 */
#include "engine/collection_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ascii.h"
#include "engine/row_autofit.h"

namespace {

using engine::NameScopeFilter;
using model::DefinedName;

// The parse result is dereferenced unchecked, so the text must be a valid range.
core::RangeRef rr(std::string_view a1) { return *core::parse_range_ref(a1); }

// No scope means workbook level, otherwise it is a sheet index. The formula is a filler: the
// comparisons below look at name and scope only.
DefinedName name(std::string n, std::optional<size_t> scope = std::nullopt) {
  DefinedName d;
  d.name = std::move(n);
  d.scope = scope;
  d.formula = "1";
  return d;
}

// The names that stay, written as name@scope ("W" for workbook level).
std::vector<std::string> kept(const std::vector<DefinedName>& names) {
  std::vector<std::string> out;
  for (const auto& n : names) out.push_back(n.name + "@" + (n.scope ? std::to_string(*n.scope) : "W"));
  return out;
}

// The long cases exercise the 16-byte blocks and the tail separately, since a fault in one would
// not show in the other.
TEST(EqIgnoreAsciiCase, FoldsOnlyAsciiLettersAtEveryLength) {
  struct Case {
    std::string a, b;
    bool equal;
  };
  const std::string long_a = "Quarterly_Revenue_Total_2026_Region_North";
  std::string long_b = long_a;
  for (char& c : long_b) c = core::ascii_upper(c);
  std::string long_diff = long_b;
  long_diff[37] = 'X';  // in the byte-by-byte tail after two 16-byte blocks
  std::string block_diff = long_b;
  // Position 20 lies in the second block, bytes 16 to 31.
  block_diff[20] = '@';  // '@' is one below 'A': must not fold to '`'
  // In Straße the non-ASCII bytes are equal on both sides, so only the ASCII letters need folding.
  // The alphabet with digits has 36 bytes: two full blocks and a tail of four. The last case has
  // one equal block and differs only in the byte after it.
  const Case cases[] = {
      {"Total", "TOTAL", true},
      {"", "", true},
      {"Total", "Totals", false},
      {"[", "{", false},  // differ by 0x20 but are not letters
      {"@", "`", false},
      {"Straße", "STRAßE", true},
      {"é", "É", false},  // non-ASCII letters are compared exactly
      {long_a, long_b, true},
      {long_a, long_diff, false},
      {long_a, block_diff, false},
      {"abcdefghijklmnopqrstuvwxyz0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", true},
      {std::string(16, 'z') + "[", std::string(16, 'Z') + "{", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::eq_ignore_ascii_case(c.a, c.b), c.equal) << c.a << " vs " << c.b;
    // The arguments are swapped here, so the result must not depend on their order either.
    EXPECT_EQ(engine::names_equal_ignoring_case(c.b, c.a), c.equal) << c.b << " vs " << c.a;
  }
}

TEST(PositionIgnoreCase, FirstMatchingField) {
  // Region occurs twice in different case; the search must stop at index 0 and not report 2.
  const std::vector<std::string> fields = {"Region", "Sales", "region"};
  EXPECT_EQ(engine::position_ignore_case(fields, "REGION"), 0u);
  EXPECT_EQ(engine::position_ignore_case(fields, "sales"), 1u);
  // A field has to match as a whole; being the start of Sales is not enough.
  EXPECT_EQ(engine::position_ignore_case(fields, "Sale"), std::nullopt);
  EXPECT_EQ(engine::position_ignore_case({}, "x"), std::nullopt);
}

TEST(RangesIntersectAny, DropsRectanglesThatMeetAnyTarget) {
  struct Case {
    std::vector<core::RangeRef> ranges;
    std::vector<core::RangeRef> targets;
    std::vector<core::RangeRef> left;
  };
  // In the fourth case D10:F10 meets A1:D10 in the cell D10, but passes below F1:F5, which ends at
  // row 5. Without targets nothing is dropped.
  const Case cases[] = {
      {{rr("A1:D10")}, {rr("B2")}, {}},
      {{rr("A1:D10"), rr("F1:F5")}, {rr("B2")}, {rr("F1:F5")}},
      {{rr("A1:D10"), rr("F1:F5")}, {rr("E1:E20")}, {rr("A1:D10"), rr("F1:F5")}},  // touching is not meeting
      {{rr("A1:D10"), rr("F1:F5"), rr("H1")}, {rr("Z9"), rr("D10:F10")}, {rr("F1:F5"), rr("H1")}},
      {{rr("A1:B2")}, {}, {rr("A1:B2")}},
  };
  for (const Case& c : cases) {
    // The helper prunes in place and the case is const, so it works on a copy.
    std::vector<core::RangeRef> ranges = c.ranges;
    engine::ranges_intersect_any(ranges, c.targets);
    EXPECT_EQ(ranges, c.left);
  }
}

TEST(SheetListPrunings, DropEmptiedAndMarkedRecords) {
  // A rule without ranges applies to no cell; this is the record to be dropped unless ranges are
  // added below.
  const model::CondFormat blank{{}, model::CfRule{model::CfRule::Blanks{}}, 0, false};
  std::vector<model::CondFormat> formats(3, blank);
  formats[0].ranges = {rr("A1")};
  formats[2].ranges = {rr("B1"), rr("C1")};
  formats[2].priority = 7;
  engine::retain_live_cond_formats(formats);
  ASSERT_EQ(formats.size(), 2u);
  // The priority identifies the survivor: the record from index 2 has moved up to index 1.
  EXPECT_EQ(formats[1].priority, 7u);

  std::vector<model::Table> tables(4);
  // Gives each table a column, so that the missing columns of tables[2] are a cause of their own.
  for (auto& t : tables) t.columns.resize(1);
  tables[0].name = "Removed";  // all-zero range: the shift's marker
  tables[1].name = "Kept";
  tables[1].range = rr("B2:C5");
  tables[2].name = "NoColumns";
  tables[2].range = rr("E2:F5");
  tables[2].columns.clear();
  tables[3].name = "AtTop";
  // Starts at row 0 and column 0 like the marker, but its end is not zero, so it must stay.
  tables[3].range = rr("A1:B4");
  engine::retain_live_range_items(tables);
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0].name, "Kept");
  EXPECT_EQ(tables[1].name, "AtTop");

  std::vector<model::EditRange> edits(3);
  edits[0].title = "a";
  edits[1].title = "b";
  edits[1].ranges = {rr("A1")};
  edits[2].title = "c";
  engine::remove_empty_edit_ranges(edits);
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0].title, "b");
}

// Both exact matches go, while the lower-case variant stays: this match does not fold case.
TEST(SheetListPrunings, BackgroundIsMatchedByExactAltText) {
  std::vector<model::Image> images(4);
  images[0].alt = "Sheet background";
  images[1].alt = "sheet background";
  images[2].alt = "Logo";
  images[3].alt = "Sheet background";
  // The ids tell the survivors apart, since two of the images have the same alt text.
  for (uint32_t i = 0; i < 4; ++i) images[i].id = i + 1;
  engine::remove_sheet_background(images);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].id, 2u);
  EXPECT_EQ(images[1].id, 3u);
}

TEST(SheetListPrunings, ObjectsByIdDropEveryMatch) {
  std::vector<model::Image> images(3);
  std::vector<model::Shape> shapes(3);
  std::vector<model::Chart> charts(3);
  std::vector<model::Slicer> slicers(3);
  // The id 4 comes first and last, so a helper that stopped at its first match would leave two
  // items.
  const uint32_t ids[] = {4, 9, 4};
  for (size_t i = 0; i < 3; ++i) {
    images[i].id = shapes[i].id = charts[i].id = slicers[i].id = ids[i];
  }
  engine::remove_image_by_id(images, 4);
  engine::remove_shape_by_id(shapes, 4);
  engine::remove_chart_by_id(charts, 4);
  engine::remove_slicer_by_id(slicers, 4);
  ASSERT_EQ(images.size(), 1u);
  ASSERT_EQ(shapes.size(), 1u);
  ASSERT_EQ(charts.size(), 1u);
  ASSERT_EQ(slicers.size(), 1u);
  EXPECT_EQ(images[0].id, 9u);
  EXPECT_EQ(shapes[0].id, 9u);
  EXPECT_EQ(charts[0].id, 9u);
  EXPECT_EQ(slicers[0].id, 9u);
  // An id that is not in the list leaves it unchanged.
  engine::remove_chart_by_id(charts, 5);
  EXPECT_EQ(charts.size(), 1u);

  std::vector<model::Sparkline> lines(3);
  lines[0].cell = {1, 2};
  // The same two numbers with row and column exchanged, which catches a comparison that mixes them
  // up.
  lines[1].cell = {2, 1};
  lines[2].cell = {1, 2};
  engine::remove_sparkline_at(lines, {1, 2});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].cell, (core::CellRef{2, 1}));
}

TEST(NamePrunings, EachMatchesItsNamesAndScopes) {
  // Names repeat in different case and scope, so each helper has near misses it must leave alone.
  // Each name@scope text occurs once, which the comparison below relies on to drop exactly one
  // entry per listed text.
  const std::vector<DefinedName> base = {
      name("Total"),         name("TOTAL", 0),      name("total", 1),
      name("Rate"),          name("_qv_watch"),     name("_QV_WATCH", 1),
      name("_qv_scenarios"), name("_QV_Scenarios"), name("_qv_scenarios", 0),
      name("solver_opt", 0), name("SOLVER_ADJ", 0), name("solver_opt", 1),
      name("solver", 0),     name("Totals"),
  };
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; each has its
    // arguments written in.
    void (*prune)(std::vector<DefinedName>&);
    std::vector<std::string> dropped;
  };
  // The helpers differ in case and scope. Removal by name alone takes just the workbook-level
  // Total, and exact removal respects case but covers all scopes. The scenarios store ignores case
  // yet leaves the entry on sheet 0. For solver names the underscore belongs to the prefix, so
  // solver@0 stays, as does solver_opt@1 on the other sheet.
  const Case cases[] = {
      {"sheet scoped",
       [](auto& n) { engine::remove_sheet_scoped_names(n, 1); },
       {"total@1", "_QV_WATCH@1", "solver_opt@1"}},
      {"in workbook scope",
       [](auto& n) { engine::remove_name_in_scope(n, "total", std::nullopt); },
       {"Total@W"}},
      {"in sheet scope", [](auto& n) { engine::remove_name_in_scope(n, "Total", 0); }, {"TOTAL@0"}},
      {"defined any",
       [](auto& n) { engine::remove_defined_name(n, "TOTAL", NameScopeFilter::any()); },
       {"Total@W", "TOTAL@0", "total@1"}},
      {"defined workbook",
       [](auto& n) { engine::remove_defined_name(n, "total", NameScopeFilter::workbook_only()); },
       {"Total@W"}},
      {"defined sheet",
       [](auto& n) { engine::remove_defined_name(n, "total", NameScopeFilter::on_sheet(1)); },
       {"total@1"}},
      {"named", [](auto& n) { engine::remove_names_named(n, "tOtAl"); }, {"Total@W"}},
      {"exact",
       [](auto& n) { engine::remove_names_exact(n, "_qv_scenarios"); },
       {"_qv_scenarios@W", "_qv_scenarios@0"}},
      {"watch store", [](auto& n) { engine::remove_watch_store(n); }, {"_qv_watch@W"}},
      {"scenarios store",
       [](auto& n) { engine::remove_scenarios_store(n); },
       {"_qv_scenarios@W", "_QV_Scenarios@W"}},
      {"solver names", [](auto& n) { engine::remove_solver_names(n, 0); }, {"solver_opt@0", "SOLVER_ADJ@0"}},
  };
  for (const Case& c : cases) {
    // Starts again from the full list, so no case sees the removals of another.
    std::vector<DefinedName> names = base;
    c.prune(names);
    // What stays is the base in order, minus exactly the dropped names.
    std::vector<std::string> expected;
    for (const std::string& n : kept(base))
      if (std::find(c.dropped.begin(), c.dropped.end(), n) == c.dropped.end()) expected.push_back(n);
    EXPECT_EQ(kept(names), expected) << c.what;
  }
}

TEST(OtherPrunings, StylesWatchesStringsAndCells) {
  // Style names are matched without regard to case, so both headings go.
  std::vector<model::NamedCellStyle> styles = {{"Heading", {}}, {"Note", {}}, {"HEADING", {}}};
  engine::remove_cell_style_named(styles, "heading");
  ASSERT_EQ(styles.size(), 1u);
  EXPECT_EQ(styles[0].first, "Note");

  // Watch entries are compared exactly: sheet1!A1 stays although it differs only in case.
  std::vector<std::string> watches = {"Sheet1!A1", "sheet1!A1", "Sheet1!A1", "Sheet1!B2"};
  engine::remove_watch_entry(watches, "Sheet1!A1");
  EXPECT_EQ(watches, (std::vector<std::string>{"sheet1!A1", "Sheet1!B2"}));

  std::vector<std::string> words = {"form", "form", "from", "form", "farm", "farm"};
  // Only neighbours are compared: the form after from survives, because another word stands
  // between it and the earlier ones.
  engine::dedup_strings(words);
  EXPECT_EQ(words, (std::vector<std::string>{"form", "from", "form", "farm"}));

  std::vector<core::CellRef> cells = {{1, 1}, {2, 1}, {1, 1}, {1, 2}, {2, 1}};
  // Here repeats are dropped wherever they stand; the last {2, 1} goes although its first
  // occurrence is three places earlier.
  engine::keep_first_cells(cells);
  EXPECT_EQ(cells, (std::vector<core::CellRef>{{1, 1}, {2, 1}, {1, 2}}));

  // The row refit's pruning lives with the refit and keeps the same rule.
  std::vector<engine::SheetRow> rows = {{0, 1}, {0, 1}, {0, 2}, {1, 2}, {1, 2}};
  // Sheet and row both count: row 2 of sheet 0 and row 2 of sheet 1 are different entries, which
  // leaves three.
  engine::dedup_sheet_rows(rows);
  EXPECT_EQ(rows.size(), 3u);
}

TEST(RangeCellsNext, WalksRowByRow) {
  struct Case {
    uint32_t top, left, bottom, right;
    std::vector<core::CellRef> cells;
  };
  // Reversed bounds give an empty walk. The last case uses the largest 32-bit row: stepping past
  // it would wrap to 0, so the walk has to end without relying on a larger row number.
  const Case cases[] = {
      {1, 1, 2, 2, {{1, 1}, {1, 2}, {2, 1}, {2, 2}}},  // B2:C3
      {4, 3, 4, 3, {{4, 3}}},
      {2, 1, 1, 1, {}},  // start row after end row
      {1, 2, 1, 1, {}},  // start column after end column
      {4294967295u, 0, 4294967295u, 1, {{4294967295u, 0}, {4294967295u, 1}}},
  };
  for (const Case& c : cases) {
    engine::RangeCellWalk walk = engine::range_cells(c.top, c.left, c.bottom, c.right);
    std::vector<core::CellRef> got;
    while (auto cell = engine::range_cells_next(walk)) {
      got.push_back(*cell);
      // Stops a walk that never ends; the longest expected list has four cells.
      ASSERT_LT(got.size(), 10u);
    }
    EXPECT_EQ(got, c.cells);
    // A finished walk must stay finished when it is asked again.
    EXPECT_EQ(engine::range_cells_next(walk), std::nullopt);
  }
}

TEST(StrokeClosesNearStart, ThresholdAndScanPosition) {
  // 100 wide and 4 high: threshold 0.15 * max(4, 8) = 1.2.
  const std::vector<model::ShapePoint> points = {{10, 0}, {1.19f, 0}, {50, 2}, {0, 1.21f}, {0.5f, 0.5f}};
  // The helper takes this span by reference and shortens it, while the points themselves stay
  // untouched.
  std::span<const model::ShapePoint> rest(points);
  const model::ShapePoint origin{0, 0};
  // Passes over (10, 0) and accepts (1.19, 0), just under 1.2. Two of the five points are used up,
  // so three remain.
  ASSERT_TRUE(engine::stroke_closes_near_start(rest, origin, 100, 4));
  EXPECT_EQ(rest.size(), 3u);                                           // moved past the point found
  ASSERT_TRUE(engine::stroke_closes_near_start(rest, origin, 100, 4));  // skips 1.21, finds (0.5, 0.5)
  EXPECT_TRUE(rest.empty());
  // With no points left the answer is false.
  EXPECT_FALSE(engine::stroke_closes_near_start(rest, origin, 100, 4));

  // A big box widens the threshold: 0.15 * 40 = 6.
  const std::vector<model::ShapePoint> far = {{5.9f, 0}};
  std::span<const model::ShapePoint> far_rest(far);
  // The smaller side counts, here the width of 40, so 5.9 is inside the limit of 6; the height of
  // 60 plays no part.
  EXPECT_TRUE(engine::stroke_closes_near_start(far_rest, origin, 40, 60));
  // Exactly at the threshold does not count.
  const std::vector<model::ShapePoint> edge = {{6, 0}};
  std::span<const model::ShapePoint> edge_rest(edge);
  EXPECT_FALSE(engine::stroke_closes_near_start(edge_rest, origin, 40, 60));
}

TEST(KindNames, ShapeKindsAndCalcModes) {
  const char* shapes[] = {"Rectangle", "RoundedRectangle", "Ellipse", "Triangle", "Line",
                          "Arrow",     "TextBox",          "Icon",    "Ink"};
  // The kinds are made from the numbers 0 to 8, so the list above must follow the order of the
  // enum; a kind inserted in the middle shifts the names after it.
  for (uint8_t i = 0; i < 9; ++i) EXPECT_EQ(engine::shape_kind_name(model::ShapeKind(i)), shapes[i]);
  EXPECT_EQ(engine::calc_mode_name(model::CalcMode::Automatic), "Automatic");
  EXPECT_EQ(engine::calc_mode_name(model::CalcMode::AutomaticExceptTables), "AutomaticExceptTables");
  EXPECT_EQ(engine::calc_mode_name(model::CalcMode::Manual), "Manual");
}

}  // namespace
