// Pivot item trees: row selection by filters, item paths, grouping and
// sibling order, collapsed items, the children map and the column entries.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/date_serial.h"
#include "item_values.h"
#include "model/table.h"
#include "model/workbook.h"
#include "pivot/pivot_item_tree.h"

namespace pivot_item_tree_test {

using core::Value;
using model::DateGroup;
using model::SortOrder;
using pivot::ItemNode;
using pivot::ItemPath;
using pivot::ItemPathView;
using pivot::PivotColumnKind;

using testpivot::date;
using testpivot::num;
using testpivot::text;

// The name is kept as spelled, so tests can pass "REGION" or "date" to check that columns are
// found without regard to case.
model::PivotField field(std::string name, SortOrder sort = SortOrder::Asc, DateGroup group = DateGroup::None,
                        std::vector<std::string> collapsed = {}) {
  model::PivotField f;
  f.source_col = std::move(name);
  f.sort = sort;
  f.date_group = group;
  f.collapsed_items = std::move(collapsed);
  return f;
}

// Region, Product, Date and Amount.
pivot::PivotSource sales() {
  pivot::PivotSource source;
  // Names and formats are parallel: entry i of each describes cell i of a row.
  source.names = {"Region", "Product", "Date", "Amount"};
  source.formats = {"General", "General", "d-mmm-yy", "0.00"};
  // Expected results refer to rows by their position here, 0 to 5. "EAST" and "east " differ from
  // "East" only by case and by a trailing space. The last row is shorter than the column list, so
  // its date and amount must be read as blank.
  source.rows = {
      {text("West"), text("Kiwi"), num(date(2024, 1, 5)), num(1)},
      {text("East"), text("Pear"), num(date(2024, 2, 5)), num(2)},
      {text("EAST"), text("Apple"), num(date(2023, 1, 9)), num(3)},
      {text("West"), text("Apple"), num(date(2024, 3, 1)), num(4)},
      {text("east "), text("Pear"), num(date(2024, 1, 2)), num(5)},
      {Value(), text("Kiwi")},  // no date and no amount cells
  };
  return source;
}

// The tree as text: labels, children in parentheses.
std::string tree_text(std::span<const ItemNode> nodes, std::span<const pivot::PivotItemTable> tables,
                      size_t level = 0) {
  // An item number means something only within its own level's table, so level has to advance with
  // each step down. East with two products comes out as "East(Pear,Apple)".
  std::string out;
  for (const ItemNode& node : nodes) {
    if (!out.empty()) out += ",";
    out += tables[level][node.item].label;
    if (!node.children.empty()) out += "(" + tree_text(node.children, tables, level + 1) + ")";
  }
  return out;
}

// Keeps only the data row numbers, in the order the rows were selected, and drops the path
// numbers.
std::vector<uint64_t> selected_rows(const pivot::PivotItemPaths& paths) {
  std::vector<uint64_t> rows;
  for (const pivot::PivotRowPaths& r : paths.selected) rows.push_back(r.data_row);
  return rows;
}

// Always returns a list, so sel({}) is a filter that selects nothing. That is different from
// std::nullopt, which doesn't filter.
std::optional<std::vector<std::string>> sel(std::initializer_list<std::string> labels) {
  return std::vector<std::string>(labels);
}

TEST(PivotRowSelection, FiltersByLabelIgnoringAsciiCase) {
  using Rows = std::vector<uint64_t>;
  struct Case {
    const char* name;
    std::vector<model::PivotFilter> filters;
    std::vector<model::PivotField> rows;
    Rows expected;
    // Placed last and given a default so that cases without column fields can leave it out.
    std::vector<model::PivotField> columns = {};
  };
  // Matching ignores case but not spaces, so "east" skips row 4, whose text is "east ". A date is
  // compared by its grouped label: "jan" picks rows 0, 2 and 4 across both years. In the Qtr1
  // case, taking the column field's years instead would match nothing. Amounts use the column
  // format, so "2.00" finds row 1 while "4" misses row 3, which reads "4.00".
  const Case cases[] = {
      {"east keeps East and EAST", {{"region", sel({"east"})}}, {}, {1, 2}},
      {"empty list removes every row", {{"Region", sel({})}}, {}, {}},
      {"no list lets every row through", {{"Region", std::nullopt}}, {}, {0, 1, 2, 3, 4, 5}},
      {"unknown field is ignored", {{"Nope", sel({})}}, {}, {0, 1, 2, 3, 4, 5}},
      {"blank cells and missing cells", {{"Date", sel({"(BLANK)"})}}, {}, {5}},
      {"every filter must pass", {{"Region", sel({"west"})}, {"Product", sel({"kiwi"})}}, {}, {0}},
      {"grouping of the row field of that name",
       {{"DATE", sel({"jan"})}},
       {field("Product"), field("date", SortOrder::Asc, DateGroup::Months)},
       {0, 2, 4}},
      {"else the grouping of the column field of that name",
       {{"Date", sel({"2023"})}},
       {field("Region")},
       {2},
       {field("Product", SortOrder::Asc, DateGroup::Quarters),
        field("Date", SortOrder::Asc, DateGroup::Years)}},
      {"a row field's grouping comes first",
       {{"Date", sel({"Qtr1"})}},
       {field("Date", SortOrder::Asc, DateGroup::Quarters)},
       {0, 1, 2, 3, 4},
       {field("Date", SortOrder::Asc, DateGroup::Years)}},
      {"numbers by their formatted label", {{"Amount", sel({"2.00", "4"})}}, {}, {1}},
  };
  const model::Workbook wb;
  const pivot::PivotSource source = sales();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model::PivotTable pivot;
    pivot.filters = c.filters;
    pivot.rows = c.rows;
    pivot.columns = c.columns;
    EXPECT_EQ(selected_rows(pivot::collect_pivot_item_paths(wb, source, pivot)), c.expected);

    // Asked again row by row, the remembered answers per item agree.
    const auto filters = pivot::resolve_pivot_filters(source.names, pivot);
    // Created once, outside the passes, so that the second pass meets items whose answers were
    // remembered in the first. Both passes must give the same rows.
    pivot::PivotRowSelection selection(wb.date_system, filters, source.formats);
    Rows one_by_one;
    for (int pass = 0; pass < 2; ++pass) {
      // Emptied for each pass, otherwise the second pass would append to the first one's rows.
      one_by_one.clear();
      for (size_t i = 0; i < source.rows.size(); ++i)
        if (selection.passes(source.rows[i])) one_by_one.push_back(i);
      EXPECT_EQ(one_by_one, c.expected);
    }
  }
}

TEST(PivotItemPaths, InternsEachAxisAndKeepsDistinctPaths) {
  model::PivotTable pivot;
  pivot.rows = {field("REGION"), field("Missing"), field("date", SortOrder::Asc, DateGroup::Years)};
  pivot.columns = {field("Product")};
  const pivot::PivotItemPaths paths = pivot::collect_pivot_item_paths(model::Workbook(), sales(), pivot);

  // Dropping a field moves the later ones up, so the date field sits at index 1 in both fields and
  // tables. The test stops here on a mismatch because those indices are used next.
  ASSERT_EQ(paths.rows.fields.size(), 2u);  // "Missing" is dropped
  EXPECT_EQ(paths.rows.fields[1].date_group, DateGroup::Years);
  ASSERT_EQ(paths.rows.tables.size(), 2u);
  // Items are told apart by their exact text, unlike filter labels, so the spellings of East stay
  // separate items.
  EXPECT_EQ(paths.rows.tables[0].size(), 5u);  // West, East, EAST, east , (blank)
  EXPECT_EQ(paths.rows.tables[1][0].label, "2024");
  EXPECT_EQ(paths.rows.tables[1][2].label, "(blank)");
  // Items are numbered in order of appearance. The second one, 2023, first occurs in data row 2.
  EXPECT_EQ(paths.rows.tables[1][1].first_seen, 2u);

  // Six rows give five paths because rows 0 and 3 are both West in 2024.
  ASSERT_EQ(paths.rows.paths.size(), 5u);
  EXPECT_EQ(paths.rows.paths.depth(), 2u);
  const ItemPathView west_2024 = paths.rows.paths[0];
  // Both numbers are 0 because West and 2024 are the first items of their tables. The view is
  // copied into an ItemPath to compare the contents.
  EXPECT_EQ(ItemPath(west_2024.begin(), west_2024.end()), (ItemPath{0, 0}));
  EXPECT_EQ(paths.columns.paths.size(), 3u);  // Kiwi, Pear, Apple
  ASSERT_EQ(paths.selected.size(), 6u);
  EXPECT_EQ(paths.selected[3].row_path, 0u);     // West 2024 again: the first row path...
  EXPECT_EQ(paths.selected[5].column_path, 0u);  // ...and Kiwi the first column path
}

TEST(PivotItemPaths, PathSetFindsRepeatedPathsAndHoldsTheEmptyPath) {
  pivot::ItemPathSet set(2);
  // The second number differs for each i, so all 1000 paths are new and insert returns the next
  // index each time. The first number repeats every 37 paths, so many paths share it.
  for (uint32_t i = 0; i < 1000; ++i) ASSERT_EQ(set.insert(ItemPath{i % 37, i}), i);
  // Inserting a known path returns its original index and leaves the size unchanged.
  for (uint32_t i = 0; i < 1000; i += 11) EXPECT_EQ(set.insert(ItemPath{i % 37, i}), i);
  EXPECT_EQ(set.size(), 1000u);
  // Paths of another length are fitted to the set's depth.
  EXPECT_EQ(set.insert(ItemPath{5, 5, 9}), 5u);
  // Too short a path is filled with zeros, so {0} becomes {0, 0}, stored at index 0.
  EXPECT_EQ(set.insert(ItemPath{0}), 0u);

  // At depth 0 there is just one possible path, the empty one. It counts as a member: the first
  // insert adds it, the second finds it, and the size is 1.
  pivot::ItemPathSet empty(0);
  EXPECT_EQ(empty.insert(ItemPath{}), 0u);
  EXPECT_EQ(empty.insert(ItemPath{}), 0u);
  EXPECT_EQ(empty.size(), 1u);
}

// One field whose rows hold the given values, grouped into its top level.
std::string sorted_labels(std::vector<Value> values, SortOrder order) {
  // Goes through the same path collection as a real pivot, so repeated values are merged into one
  // item before the siblings are sorted.
  pivot::PivotSource source;
  source.names = {"F"};
  source.formats = {"General"};
  for (Value& v : values) source.rows.push_back({std::move(v)});
  model::PivotTable pivot;
  pivot.rows = {field("F", order)};
  const pivot::PivotItemPaths paths = pivot::collect_pivot_item_paths(model::Workbook(), source, pivot);
  const std::vector<ItemPathView> views = paths.rows.paths.views();
  return tree_text(pivot::pivot_group_level(views, 0, paths.rows.fields, paths.rows.tables),
                   paths.rows.tables);
}

TEST(PivotGroupLevel, OrdersSiblingsByTheFieldsSortOrder) {
  // Holds a number, text, boolean and blank out of order. Ascending puts numbers first, then text
  // without regard to case, then booleans, then blanks, and descending is the exact reverse, so
  // blanks lead there.
  const std::vector<Value> mixed = {text("b"),           num(10), Value(), text("A"), num(2), text("c"),
                                    Value::boolean(true)};
  struct Case {
    SortOrder order;
    std::vector<Value> values;
    std::string expected;
  };
  std::vector<Value> many;  // past the insertion-sort size: 25 numbers, shuffled
  std::string ascending, descending, appearance;
  for (int i = 0; i < 25; ++i) {
    // 7 and 25 share no factor, so this visits each of 0 to 24 once, in the order 0, 7, 14, 21, 3
    // and so on.
    const int n = (i * 7) % 25;
    many.push_back(num(n));
    appearance += (i ? "," : "") + std::to_string(n);
    ascending += (i ? "," : "") + std::to_string(i);
    descending += (i ? "," : "") + std::to_string(24 - i);
  }
  // 7 was already seen at i = 1, so it keeps that place even when the order is by appearance.
  many.push_back(num(7));  // a repeat changes nothing
  // The last case covers ties: APPLE, apple and Apple are equal when case is ignored, so they must
  // stay in order of appearance.
  const Case cases[] = {
      {SortOrder::Asc, mixed, "2,10,A,b,c,TRUE,(blank)"},
      {SortOrder::Desc, mixed, "(blank),TRUE,c,b,A,10,2"},
      {SortOrder::None, mixed, "b,10,(blank),A,2,c,TRUE"},
      {SortOrder::Asc, many, ascending},
      {SortOrder::Desc, many, descending},
      {SortOrder::None, many, appearance},
      {SortOrder::Asc, {text("b"), text("APPLE"), text("apple"), text("Apple")}, "APPLE,apple,Apple,b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(sorted_labels(c.values, c.order), c.expected);
  }
}

// Keeps the collected paths together with the views taken from them, since grouping needs the
// views along with the fields and tables in paths.
struct RegionProduct {
  pivot::PivotItemPaths paths;
  std::vector<ItemPathView> views;
  RegionProduct(std::vector<model::PivotField> rows) {
    pivot::PivotSource source;
    source.names = {"Region", "Product"};
    source.formats = {"General", "General"};
    // Six rows make five paths, as East/Pear occurs twice. North has no product cell and so gets a
    // blank product.
    source.rows = {{text("West"), text("Kiwi")},
                   {text("East"), text("Pear")},
                   {text("East"), text("Apple")},
                   {text("West"), text("Apple")},
                   {text("North")},
                   {text("East"), text("Pear")}};
    model::PivotTable pivot;
    pivot.rows = std::move(rows);
    paths = pivot::collect_pivot_item_paths(model::Workbook(), source, pivot);
    // Taken only after paths has received its final contents.
    views = paths.rows.paths.views();
  }
  std::vector<ItemNode> tree() const {
    return pivot::pivot_group_level(views, 0, paths.rows.fields, paths.rows.tables);
  }
  // The key must exist in that level's table, because the result of find is dereferenced without a
  // check. The keys used here are "t" followed by the text, or "b" for a blank.
  uint32_t item(size_t level, std::string_view key) const { return *paths.rows.tables[level].find(key); }
};

TEST(PivotGroupLevel, BuildsEachGroupsChildrenFromItsOwnPaths) {
  const RegionProduct rp({field("Region"), field("Product", SortOrder::Desc)});
  // Regions ascend while products descend inside each one. A region lists only products from its
  // own paths, so Kiwi doesn't appear under East.
  EXPECT_EQ(tree_text(rp.tree(), rp.paths.rows.tables), "East(Pear,Apple),North((blank)),West(Kiwi,Apple)");
  // The second level alone groups every path by its product.
  EXPECT_EQ(tree_text(pivot::pivot_group_level(rp.views, 1, rp.paths.rows.fields, rp.paths.rows.tables),
                      std::span(rp.paths.rows.tables).subspan(1)),
            "(blank),Pear,Kiwi,Apple");
  // There are two fields, so level 2 is past the last one and gives an empty list.
  EXPECT_TRUE(pivot::pivot_group_level(rp.views, 2, rp.paths.rows.fields, rp.paths.rows.tables).empty());
}

TEST(PivotGroupLevel, ChildrenFollowTheirOwnSortOrderUnderParentsInAppearanceOrder) {
  const RegionProduct rp({field("Region", SortOrder::None), field("Product")});
  // Regions keep the order of their first rows, West, East, North, while the products below them
  // are sorted. One level's order has no effect on another's.
  EXPECT_EQ(tree_text(rp.tree(), rp.paths.rows.tables), "West(Apple,Kiwi),East(Apple,Pear),North((blank))");
  // Below the last level there is nothing to build.
  for (const ItemNode& region : rp.tree())
    for (const ItemNode& product : region.children) EXPECT_TRUE(product.children.empty());
}

TEST(PivotChildrenMap, RecordsTheChildrenOfEveryNodePath) {
  const RegionProduct rp({field("Region"), field("Product")});
  const pivot::ChildrenMap map = pivot::build_children_map(rp.tree());
  const uint32_t east = rp.item(0, "tEast"), west = rp.item(0, "tWest"), north = rp.item(0, "tNorth");
  const uint32_t apple = rp.item(1, "tApple"), pear = rp.item(1, "tPear"), kiwi = rp.item(1, "tKiwi");
  const uint32_t blank = rp.item(1, "b");
  // The empty path stands for the root. Children are listed in sorted order, not by item number:
  // West appeared first in the data but comes last here.
  EXPECT_EQ(map.at({}), (std::vector<uint32_t>{east, north, west}));
  EXPECT_EQ(map.at({east}), (std::vector<uint32_t>{apple, pear}));
  EXPECT_EQ(map.at({west}), (std::vector<uint32_t>{apple, kiwi}));
  EXPECT_EQ(map.at({north}), (std::vector<uint32_t>{blank}));
  // A leaf has an entry too, with an empty list. If it had none, at() would throw.
  EXPECT_TRUE(map.at({west, kiwi}).empty());
  // One entry for the root, three for the regions and five for the region and product pairs.
  EXPECT_EQ(map.size(), 1u + 3u + 5u);
}

TEST(PivotColumnEntries, ItemsThenSubtotalsDepthFirst) {
  using Entries = std::vector<std::string>;
  struct Case {
    const char* name;
    std::vector<std::string> collapsed_regions;
    std::vector<std::string> collapsed_products;
    bool subtotals;
    Entries expected;
  };
  // "EAST" collapses East despite its case, and "South" matches no item and is ignored. A
  // collapsed region becomes a single item entry whose path stops at the region, with neither its
  // products nor a subtotal after it.
  const Case cases[] = {
      {"subtotals after their items",
       {},
       {},
       true,
       {"East/Apple", "East/Pear", "East+", "North/(blank)", "North+", "West/Apple", "West/Kiwi", "West+"}},
      {"no subtotals",
       {},
       {},
       false,
       {"East/Apple", "East/Pear", "North/(blank)", "West/Apple", "West/Kiwi"}},
      {"a collapsed region is one item column",
       {"EAST", "South"},
       {},
       true,
       {"East", "North/(blank)", "North+", "West/Apple", "West/Kiwi", "West+"}},
      {"collapsing the last level has no effect",
       {},
       {"apple", "Kiwi"},
       true,
       {"East/Apple", "East/Pear", "East+", "North/(blank)", "North+", "West/Apple", "West/Kiwi", "West+"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RegionProduct rp({field("Region", SortOrder::Asc, DateGroup::None, c.collapsed_regions),
                            field("Product", SortOrder::Asc, DateGroup::None, c.collapsed_products)});
    // The row axis supplies the tree here. The function works from the tree, fields and tables it
    // is given, so it doesn't matter which axis they came from.
    const std::vector<pivot::ColumnEntry> entries =
        pivot::collect_item_paths(rp.tree(), rp.paths.rows.fields, rp.paths.rows.tables, c.subtotals);
    Entries shown;
    for (const pivot::ColumnEntry& e : entries) {
      // Labels are joined with "/" and a subtotal gets a trailing "+". A subtotal's path ends at
      // its region, which gives "East+".
      std::string s;
      for (size_t level = 0; level < e.path.size(); ++level)
        s += (level ? "/" : "") + rp.paths.rows.tables[level][e.path[level]].label;
      if (e.kind == PivotColumnKind::Subtotal) s += "+";
      shown.push_back(s);
    }
    EXPECT_EQ(shown, c.expected);
  }
}

TEST(PivotColumnEntries, CollapsedOnlyBelowTheLastLevel) {
  const RegionProduct rp({field("Region", SortOrder::Asc, DateGroup::None, {"east"}),
                          field("Product", SortOrder::Asc, DateGroup::None, {"pear"})});
  const auto& fields = rp.paths.rows.fields;
  const auto& tables = rp.paths.rows.tables;
  const pivot::CollapsedItems collapsed(fields, tables);
  EXPECT_TRUE(collapsed(0, rp.item(0, "tEast")));
  EXPECT_FALSE(collapsed(0, rp.item(0, "tWest")));
  // Pear is in its field's collapsed list, but products are the last level and have nothing below
  // them to hide.
  EXPECT_FALSE(collapsed(1, rp.item(1, "tPear")));
  // An item number beyond the table counts as not collapsed, and so does a level beyond the
  // fields, as the next check shows.
  EXPECT_FALSE(collapsed(0, 99));
  EXPECT_FALSE(collapsed(5, 0));
}

}  // namespace pivot_item_tree_test
