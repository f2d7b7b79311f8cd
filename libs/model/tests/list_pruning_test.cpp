// Pruning the model's lists after a command replaced or deleted records.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/chart.h"
#include "model/list_pruning.h"
#include "model/table.h"
#include "model/tests/cell_builders.h"

namespace {

using model::DefinedName;
using model::NameScopeFilter;

using testcells::rr;

// Builds a name that differs from others only in its text and scope; the formula is the same
// throughout. Leaving the scope out makes it workbook level.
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

TEST(SheetListPrunings, EmptiedEditRangesGo) {
  // "a" and "c" have no ranges, so the one entry with a range must survive from between two
  // removals.
  std::vector<model::EditRange> edits(3);
  edits[0].title = "a";
  edits[1].title = "b";
  edits[1].ranges = {rr("A1")};
  edits[2].title = "c";
  model::remove_empty_edit_ranges(edits);
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0].title, "b");
}

TEST(SheetListPrunings, BackgroundIsMatchedByExactAltText) {
  std::vector<model::Image> images(4);
  images[0].alt = "Sheet background";
  images[1].alt = "sheet background";
  images[2].alt = "Logo";
  images[3].alt = "Sheet background";
  // The ids run from 1 to 4 so that the survivors can be told apart by more than their text. Image
  // 2 stays because its alt text differs in case.
  for (uint32_t i = 0; i < 4; ++i) images[i].id = i + 1;
  model::remove_sheet_background(images);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].id, 2u);
  EXPECT_EQ(images[1].id, 3u);
}

TEST(SheetListPrunings, ObjectsByIdDropEveryMatch) {
  std::vector<model::Image> images(3);
  std::vector<model::Shape> shapes(3);
  std::vector<model::Chart> charts(3);
  std::vector<model::Slicer> slicers(3);
  // The id to remove stands at both ends, so a removal that stopped at its first match would leave
  // two entries.
  const uint32_t ids[] = {4, 9, 4};
  for (size_t i = 0; i < 3; ++i) {
    images[i].id = shapes[i].id = charts[i].id = slicers[i].id = ids[i];
  }
  model::remove_image_by_id(images, 4);
  model::remove_shape_by_id(shapes, 4);
  model::remove_chart_by_id(charts, 4);
  model::remove_slicer_by_id(slicers, 4);
  ASSERT_EQ(images.size(), 1u);
  ASSERT_EQ(shapes.size(), 1u);
  ASSERT_EQ(charts.size(), 1u);
  ASSERT_EQ(slicers.size(), 1u);
  EXPECT_EQ(images[0].id, 9u);
  EXPECT_EQ(shapes[0].id, 9u);
  EXPECT_EQ(charts[0].id, 9u);
  EXPECT_EQ(slicers[0].id, 9u);
  // An id that isn't in the list removes nothing.
  model::remove_chart_by_id(charts, 5);
  EXPECT_EQ(charts.size(), 1u);

  std::vector<model::Sparkline> lines(3);
  // The cells mirror each other, (1, 2) and (2, 1), so a comparison that mixed up row and column
  // would remove the wrong ones.
  lines[0].cell = {1, 2};
  lines[1].cell = {2, 1};
  lines[2].cell = {1, 2};
  model::remove_sparkline_at(lines, {1, 2});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].cell, (core::CellRef{2, 1}));
}

TEST(NamePrunings, KeepWatchEntryFindsTheFirstExactName) {
  // The upper-case name must not be found, although other prunings in this suite ignore case.
  std::vector<DefinedName> names = {name("_QV_WATCH"), name("Rate")};
  EXPECT_FALSE(model::keep_watch_entry(names));
  DefinedName local = name("_qv_watch", 1);
  local.formula = "\"Sheet1!A1\"";
  local.comment = "kept";
  local.hidden = true;
  names.push_back(local);
  // A second exact match at workbook level follows the sheet-scoped one. The earlier entry wins
  // whatever its scope, and it comes back whole, with its comment and hidden flag.
  names.push_back(name("_qv_watch"));
  EXPECT_EQ(model::keep_watch_entry(names), local);
}

TEST(NamePrunings, EachMatchesItsNamesAndScopes) {
  // The list mixes spellings and scopes so that each pruning has near misses to leave alone, such
  // as "Totals" beside "Total". No two entries give the same name@scope text, which lets that text
  // identify an entry in the comparison below.
  const std::vector<DefinedName> base = {
      name("Total"),         name("TOTAL", 0),      name("total", 1),
      name("Rate"),          name("_qv_watch"),     name("_QV_WATCH", 1),
      name("_qv_scenarios"), name("_QV_Scenarios"), name("_qv_scenarios", 0),
      name("solver_opt", 0), name("SOLVER_ADJ", 0), name("solver_opt", 1),
      name("solver", 0),     name("Totals"),
  };
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*prune)(std::vector<DefinedName>&);
    std::vector<std::string> dropped;
  };
  // The table pins down where the prunings differ. Removing by scope or by defined name ignores
  // case, so "total" at workbook level drops "Total". The exact one keeps "_QV_Scenarios" but
  // drops its spelling in both scopes. remove_names_named and the watch store touch only the
  // workbook-level entry, so "_QV_WATCH" on sheet 1 stays.
  const Case cases[] = {
      {"sheet scoped",
       [](auto& n) { model::remove_sheet_scoped_names(n, 1); },
       {"total@1", "_QV_WATCH@1", "solver_opt@1"}},
      {"in workbook scope",
       [](auto& n) { model::remove_name_in_scope(n, "total", std::nullopt); },
       {"Total@W"}},
      {"in sheet scope", [](auto& n) { model::remove_name_in_scope(n, "Total", 0); }, {"TOTAL@0"}},
      {"defined any",
       [](auto& n) { model::remove_defined_name(n, "TOTAL", model::NameScopeFilter::any()); },
       {"Total@W", "TOTAL@0", "total@1"}},
      {"defined workbook",
       [](auto& n) { model::remove_defined_name(n, "total", model::NameScopeFilter::workbook_only()); },
       {"Total@W"}},
      {"defined sheet",
       [](auto& n) { model::remove_defined_name(n, "total", model::NameScopeFilter::on_sheet(1)); },
       {"total@1"}},
      {"named", [](auto& n) { model::remove_names_named(n, "tOtAl"); }, {"Total@W"}},
      {"exact",
       [](auto& n) { model::remove_names_exact(n, "_qv_scenarios"); },
       {"_qv_scenarios@W", "_qv_scenarios@0"}},
      {"watch store", [](auto& n) { model::remove_watch_store(n); }, {"_qv_watch@W"}},
  };
  for (const Case& c : cases) {
    // Each case prunes a fresh copy, so no case sees what an earlier one removed.
    std::vector<DefinedName> names = base;
    c.prune(names);
    // What stays is the base in order, minus exactly the dropped names.
    std::vector<std::string> expected;
    for (const std::string& n : kept(base))
      if (std::find(c.dropped.begin(), c.dropped.end(), n) == c.dropped.end()) expected.push_back(n);
    EXPECT_EQ(kept(names), expected) << c.what;
  }
}

TEST(OtherPrunings, CellStylesFoldCase) {
  // The two matches differ in case from each other and from the name asked for.
  std::vector<model::NamedCellStyle> styles = {{"Heading", {}}, {"Note", {}}, {"HEADING", {}}};
  model::remove_cell_style_named(styles, "heading");
  ASSERT_EQ(styles.size(), 1u);
  EXPECT_EQ(styles[0].first, "Note");
}

}  // namespace
