// Pivot table and pivot cache definition parts read into the model.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "feature_test_context.h"
#include "package/xml/xml_reader.h"
#include "xlsx/pivot/pivot_table_reader.h"

namespace pivot_table_reader_test {

using model::AggFunc;
using model::DateGroup;
using model::PivotLayout;
using model::ShowAs;
using xlsx_test::FeatureContext;
using xlsx_test::PartList;

// Serves as the default namespace of the workbook, table and cache parts built here. Some tests
// below leave it off the root element and still expect a normal read.
constexpr std::string_view kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kRels = "http://schemas.openxmlformats.org/package/2006/relationships";
// The trailing slash lets rels_xml append a short type name directly, so "pivotTable" becomes a
// full relationship type. cache_xml cuts the slash off again, because the r prefix must be bound
// to the name without it.
constexpr std::string_view kRelBase = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Each pair is a relationship type suffix and its target. Ids follow list order from rId1, and the
// text goes in unescaped, so callers must pass strings that are already valid in an attribute.
std::string rels_xml(const std::vector<std::pair<std::string, std::string>>& rels) {
  std::string out = fmt::format("<Relationships xmlns=\"{}\">", kRels);
  for (size_t i = 0; i < rels.size(); ++i)
    out += fmt::format("<Relationship Id=\"rId{}\" Type=\"{}{}\" Target=\"{}\"/>", i + 1, kRelBase,
                       rels[i].first, rels[i].second);
  return out + "</Relationships>";
}

// Wraps ready-made cacheField elements and a source element in a worksheet cache definition. Both
// go in verbatim, so a test can pass broken or unusual XML. With the default source a table reads
// as Data!$A$1:$E$9.
std::string cache_xml(std::string_view fields,
                      std::string_view source = "<worksheetSource ref=\"A1:E9\" sheet=\"Data\"/>") {
  // The r prefix is declared on the root so that a source may carry r:id, as the external workbook
  // case in SourceTextForms does. Without the declaration that attribute would have an unbound
  // prefix.
  return fmt::format(
      "<pivotCacheDefinition xmlns=\"{}\" xmlns:r=\"{}\"><cacheSource type=\"worksheet\">{}</cacheSource>"
      "<cacheFields>{}</cacheFields></pivotCacheDefinition>",
      kMain, kRelBase.substr(0, kRelBase.size() - 1), source, fields);
}

// Region (East, West), Product (A, B), Year (2023, 2024), Sales, Units.
const std::string kFiveFields =
    "<cacheField name=\"Region\"><sharedItems><s v=\"East\"/><s v=\"West\"/></sharedItems></cacheField>"
    "<cacheField name=\"Product\"><sharedItems><s v=\"A\"/><s v=\"B\"/></sharedItems></cacheField>"
    "<cacheField name=\"Year\"><sharedItems><n v=\"2023\"/><n v=\"2024\"/></sharedItems></cacheField>"
    "<cacheField name=\"Sales\"><sharedItems containsNumber=\"1\"/></cacheField>"
    "<cacheField name=\"Units\"><sharedItems containsNumber=\"1\"/></cacheField>";

// root_attrs is placed straight after cacheId="1", so a non-empty value must begin with a space,
// as in " name=\"P\"". An empty string leaves the root with its namespace and cacheId alone.
std::string table_xml(std::string_view root_attrs, std::string_view body) {
  return fmt::format("<pivotTableDefinition xmlns=\"{}\" cacheId=\"1\"{}>{}</pivotTableDefinition>", kMain,
                     root_attrs, body);
}

// One sheet with the given pivot table parts, all on one cache.
PartList package(const std::vector<std::string>& tables, const std::string& cache) {
  PartList parts;
  std::vector<std::pair<std::string, std::string>> sheet_rels;
  for (size_t i = 0; i < tables.size(); ++i) {
    const std::string name = fmt::format("pivotTable{}.xml", i + 1);
    // Targets are relative to the folder of the part that owns the relationships. From
    // xl/worksheets, "../pivotTables/pivotTable1.xml" resolves to xl/pivotTables/pivotTable1.xml,
    // which must equal the part name added on the next line.
    sheet_rels.emplace_back("pivotTable", "../pivotTables/" + name);
    parts.emplace_back("xl/pivotTables/" + name, tables[i]);
    // Each table gets its own relationship to the one shared cache. This is why read_tables can
    // pass an empty PivotReadContext: the cache is reachable without the workbook's cacheId list.
    parts.emplace_back("xl/pivotTables/_rels/" + name + ".rels",
                       rels_xml({{"pivotCacheDefinition", "../pivotCache/pivotCacheDefinition1.xml"}}));
  }
  parts.emplace_back("xl/worksheets/sheet1.xml", fmt::format("<worksheet xmlns=\"{}\"/>", kMain));
  // Has to come after the loop, since sheet_rels is complete only then. Its order is the order of
  // the tables argument, so rId1 leads to pivotTable1.xml.
  parts.emplace_back("xl/worksheets/_rels/sheet1.xml.rels", rels_xml(sheet_rels));
  parts.emplace_back("xl/pivotCache/pivotCacheDefinition1.xml", cache);
  return parts;
}

// Takes the fixture by reference so that the caller can look at its notices after the read. A
// failed read is recorded as a test failure and gives an empty list, so value() is not called on
// an error.
std::vector<model::PivotTable> read_tables(FeatureContext& fixture) {
  xlsx::PivotReadContext pivots;
  auto read = xlsx::read_pivot_table(fixture.ctx(), pivots, "xl/worksheets/sheet1.xml", "Report");
  EXPECT_TRUE(read.ok());
  return read.ok() ? std::move(read).value() : std::vector<model::PivotTable>();
}

// Reads a package with a single table and returns that table. The fixture lives only inside this
// call, so a test that wants the notices passes a vector to receive a copy of them.
model::PivotTable read_one(const std::string& table, const std::string& cache = cache_xml(kFiveFields),
                           std::vector<std::string>* notices = nullptr) {
  FeatureContext fixture(package({table}, cache));
  std::vector<model::PivotTable> tables = read_tables(fixture);
  if (notices) *notices = fixture.notices();
  // A non-fatal check is needed here because gtest's ASSERT macros return without a value and so
  // do not compile in a function that returns one. The next line then covers the empty case, where
  // front() would be undefined.
  EXPECT_EQ(tables.size(), 1u);
  return tables.empty() ? model::PivotTable() : tables.front();
}

// The part our writer makes for a two-value pivot table with one page filter.
const std::string kSalesPart = table_xml(
    " name=\"Sales\" outline=\"1\" outlineData=\"1\" multipleFieldFilters=\"0\"",
    "<location ref=\"A3:D10\" firstHeaderRow=\"1\" firstDataRow=\"3\" firstDataCol=\"1\" rowPageCount=\"1\" "
    "colPageCount=\"1\"/><pivotFields count=\"5\">"
    "<pivotField axis=\"axisRow\" showAll=\"0\"><items count=\"3\"><item x=\"0\"/><item x=\"1\"/><item "
    "t=\"default\"/></items></pivotField>"
    "<pivotField axis=\"axisCol\" showAll=\"0\"><items count=\"3\"><item x=\"0\"/><item x=\"1\"/><item "
    "t=\"default\"/></items></pivotField>"
    "<pivotField axis=\"axisPage\" showAll=\"0\"><items count=\"3\"><item x=\"0\"/><item x=\"1\"/><item "
    "t=\"default\"/></items></pivotField>"
    "<pivotField dataField=\"1\" showAll=\"0\"/><pivotField dataField=\"1\" showAll=\"0\"/></pivotFields>"
    "<rowFields count=\"1\"><field x=\"0\"/></rowFields>"
    "<colFields count=\"2\"><field x=\"1\"/><field x=\"-2\"/></colFields>"
    "<pageFields count=\"1\"><pageField fld=\"2\" item=\"1\" hier=\"-1\"/></pageFields>"
    "<dataFields count=\"2\"><dataField name=\"Sum of Sales\" fld=\"3\" baseField=\"0\" baseItem=\"0\"/>"
    "<dataField name=\"Count of Units\" fld=\"4\" subtotal=\"count\" baseField=\"0\" "
    "baseItem=\"0\"/></dataFields>"
    "<pivotTableStyleInfo name=\"PivotStyleLight16\" showRowHeaders=\"1\" showColHeaders=\"1\" "
    "showRowStripes=\"0\" showColStripes=\"0\" showLastColumn=\"1\"/>");

// Follows kSalesPart through the reader. Field numbers in the part are positions in kFiveFields,
// so x="0" is Region, fld="2" is Year and fld="3" is Sales. The notice list must stay empty, which
// shows that nothing in this part is reported as unsupported.
TEST(PivotTableReader, ReadsFieldsValuesFilterAndPlacement) {
  std::vector<std::string> notices;
  const model::PivotTable t = read_one(kSalesPart, cache_xml(kFiveFields), &notices);
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(t.id, 1u);
  EXPECT_EQ(t.name, "Sales");
  // The cache gives ref="A1:E9" and sheet="Data" separately. The model holds them as one reference
  // with absolute cells.
  EXPECT_EQ(t.source, "Data!$A$1:$E$9");
  EXPECT_EQ(t.layout, PivotLayout::Compact);
  ASSERT_EQ(t.rows.size(), 1u);
  EXPECT_EQ(t.rows[0].source_col, "Region");
  // The pivotField has no sortType, which reads as no sorting rather than ascending.
  EXPECT_EQ(t.rows[0].sort, model::SortOrder::None);
  // colFields lists 1 and -2, but -2 marks where the values stand and is no field, so one column
  // remains. Because the marker is under colFields, values_on_rows is false further down.
  ASSERT_EQ(t.columns.size(), 1u);
  EXPECT_EQ(t.columns[0].source_col, "Product");
  ASSERT_EQ(t.filters.size(), 1u);
  EXPECT_EQ(t.filters[0].source_col, "Year");
  // The pageField has item="1", an index into the items of the Year field. Item 1 has x="1", the
  // second shared item, which is 2024.
  EXPECT_EQ(t.filters[0].selected, std::vector<std::string>{"2024"});
  ASSERT_EQ(t.values.size(), 2u);
  EXPECT_EQ(t.values[0], (model::PivotValue{"Sales", AggFunc::Sum, "Sum of Sales", ShowAs::Normal, {}}));
  EXPECT_EQ(t.values[1], (model::PivotValue{"Units", AggFunc::Count, "Count of Units", ShowAs::Normal, {}}));
  EXPECT_FALSE(t.values_on_rows);
  // The -2 marker stands last in colFields, and that reads as no explicit position. Compare the
  // hidden items test, where a marker between two fields gives position 1.
  EXPECT_EQ(t.values_position, std::nullopt);
  // Cell references count rows and columns from zero, so the A3 of the location is {2, 0}.
  EXPECT_EQ(t.anchor, (core::CellRef{2, 0}));
  // The location A3:D10 is rows 2 to 9 and columns 0 to 3. The page filter sits above it and is
  // part of the model's range, so the top row goes from 2 to 0 while the anchor stays on A3.
  EXPECT_EQ(t.last_range, (core::RangeRef{{0, 0}, {9, 3}}));
  EXPECT_EQ(t.style, "PivotStyleLight16");
  EXPECT_TRUE(t.subtotals && t.subtotals_top && t.grand_totals_rows && t.grand_totals_cols && t.show_headers);
}

// Layout depends on two flags whose defaults differ by place. On a pivotField an absent compact
// and an absent outline both count as on, so compact="0" alone gives Outline. On the root an
// absent outline counts as off, so the same attribute gives Tabular.
TEST(PivotTableReader, LayoutComesFromTheFirstAxisFieldElseTheRoot) {
  // The first three members are XML fragments for the root attributes, the attributes of the one
  // pivotField, and the children of rowFields. An empty rows string means that no field is on an
  // axis.
  struct Case {
    std::string root;
    std::string field;
    std::string rows;
    PivotLayout layout;
    bool subtotals;
  };
  const Case cases[] = {
      {"", "", "<field x=\"0\"/>", PivotLayout::Compact, true},
      {"", " compact=\"0\"", "<field x=\"0\"/>", PivotLayout::Outline, true},
      {"", " compact=\"0\" outline=\"0\" defaultSubtotal=\"0\"", "<field x=\"0\"/>", PivotLayout::Tabular,
       false},
      // Without axis fields the root decides, and there an absent outline is off.
      {" compact=\"0\"", " compact=\"0\"", "", PivotLayout::Tabular, true},
      {" compact=\"0\" outline=\"1\"", "", "", PivotLayout::Outline, true},
      // -2 and invalid indexes are passed over when choosing the field.
      {" compact=\"0\"", " compact=\"0\"", "<field x=\"-2\"/><field x=\"0\"/>", PivotLayout::Outline, true},
  };
  for (const Case& c : cases) {
    // The rowFields element is left out altogether when there are no rows, so that the reader
    // finds no axis field and has to use the root attributes.
    const std::string rows = c.rows.empty() ? "" : "<rowFields>" + c.rows + "</rowFields>";
    const model::PivotTable t =
        read_one(table_xml(" name=\"P\"" + c.root, "<location ref=\"A1:B2\"/><pivotFields><pivotField" +
                                                       c.field + "/></pivotFields>" + rows));
    // The fragments are streamed into the message because the cases share this line, and a failure
    // would otherwise not tell which one broke.
    EXPECT_EQ(t.layout, c.layout) << c.root << c.field << c.rows;
    EXPECT_EQ(t.subtotals, c.subtotals) << c.root << c.field << c.rows;
  }
}

// Item indexes resolve through the cache's shared items. In the Region field, x="0" with sd="0" is
// East collapsed, x="1" with h="1" is West hidden, and x="7" is past the two labels and names
// nothing. The default item is the subtotal line, so its h="1" hides no label.
TEST(PivotTableReader, HiddenAndCollapsedItemsOnAxisAndPageFields) {
  const std::string fields =
      "<pivotField axis=\"axisRow\" sortType=\"descending\"><items><item x=\"0\" sd=\"0\"/><item x=\"1\" "
      "h=\"1\"/><item x=\"7\"/><item t=\"default\" h=\"1\"/></items></pivotField>"
      "<pivotField axis=\"axisRow\"/>"
      "<pivotField axis=\"axisPage\"><items><item x=\"0\" h=\"true\"/><item x=\"1\"/></items></pivotField>";
  // The location is rows 6 to 11 and columns 1 to 3 counted from zero. With one page field the top
  // becomes row 4, which gives the range checked at the end. The root has no name and the data
  // fields have none either, so this table also covers the names the reader makes up.
  const model::PivotTable t = read_one(table_xml(
      "", "<location ref=\"$B$7:$D$12\"/><pivotFields>" + fields +
              "</pivotFields><rowFields><field x=\"0\"/><field x=\"-2\"/><field x=\"1\"/></rowFields>"
              "<pageFields><pageField fld=\"2\"/></pageFields>"
              "<dataFields><dataField fld=\"3\"/><dataField fld=\"4\" subtotal=\"average\"/></dataFields>"));
  EXPECT_EQ(t.name, "PivotTable1");
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[0].sort, model::SortOrder::Desc);
  EXPECT_EQ(t.rows[0].collapsed_items, std::vector<std::string>{"East"});
  // The marker -2 is in rowFields after one real field, so the values are on rows at position 1.
  // It is not counted as a row field, which is why rows has two entries for three field elements.
  EXPECT_TRUE(t.values_on_rows);
  EXPECT_EQ(t.values_position, 1u);
  // Page filters first, then the hidden items of the axis fields.
  ASSERT_EQ(t.filters.size(), 2u);
  // The Year field hides item 0, written as h="true" rather than "1", and the pageField has no
  // item attribute. The selection is therefore made of the items left visible, here 2024.
  EXPECT_EQ(t.filters[0], (model::PivotFilter{"Year", std::vector<std::string>{"2024"}}));
  // The model has no hidden flag for axis items. Hiding West becomes a filter on Region that
  // selects the remaining label, East. Product lists no items and adds no filter.
  EXPECT_EQ(t.filters[1], (model::PivotFilter{"Region", std::vector<std::string>{"East"}}));
  // A dataField without a name gets one from its function and source field. An absent subtotal
  // attribute means sum, hence "Sum of Sales".
  EXPECT_EQ(t.values[0].name, "Sum of Sales");
  EXPECT_EQ(t.values[1].name, "Average of Units");
  // One page field moves the report's top up by two rows.
  EXPECT_EQ(t.last_range, (core::RangeRef{{4, 1}, {11, 3}}));
}

// Covers how the function, the show-as form and the number format of one data field are read. An
// unsupported function falls back to Sum and an unsupported show-as form to Normal, each with a
// notice, and the value itself is kept.
TEST(PivotTableReader, DataFieldFunctionsShowAsAndFormats) {
  struct Case {
    std::string attrs;
    std::string inner;
    AggFunc func;
    ShowAs show;
    std::optional<std::string> format;
    std::string notice;
  };
  // Builds the extension element that carries rank forms. The braces around the uri are doubled
  // because fmt reads a single brace as a placeholder.
  auto rank_ext = [](std::string_view shown) {
    return fmt::format(
        "<extLst><ext uri=\"{{E15A36E0-9728-4e99-A89B-3F7291B0FE68}}\"><x14:dataField xmlns:x14=\"x\" "
        "pivotShowAs=\"{}\"/></ext></extLst>",
        shown);
  };
  // Function names match by exact case, so "Sum" with a capital is reported even though the
  // fallback is the same function. Format id 10 is built in and resolves to 0.00%, while 170 needs
  // the table filled below. Where showDataAs says percentOfTotal and the extension says
  // rankDescending, the extension wins and the result is Rank.
  const Case cases[] = {
      {" subtotal=\"countNums\" showDataAs=\"percentOfCol\"", "", AggFunc::CountNumbers,
       ShowAs::PercentOfColumnTotal, std::nullopt, ""},
      {" subtotal=\"stdDevp\" showDataAs=\"runTotal\" numFmtId=\"10\"", "", AggFunc::StdDevP,
       ShowAs::RunningTotal, "0.00%", ""},
      {" subtotal=\"Sum\" numFmtId=\"170\"", "", AggFunc::Sum, ShowAs::Normal, "#,##0.0 \"kg\"",
       "PivotTable function Sum is not supported; using Sum"},
      {" showDataAs=\"difference\"", "", AggFunc::Sum, ShowAs::Normal, std::nullopt,
       "PivotTable show-values-as difference is not supported"},
      {" showDataAs=\"percentOfTotal\"", rank_ext("rankDescending"), AggFunc::Sum, ShowAs::Rank, std::nullopt,
       ""},
      {"", rank_ext("rankAscending"), AggFunc::Sum, ShowAs::Normal, std::nullopt,
       "PivotTable show-values-as rankAscending is not supported"},
  };
  // The fixture is built here and not through read_one, because format 170 must be in num_fmts
  // before the table is read.
  for (const Case& c : cases) {
    FeatureContext fixture(
        package({table_xml("", "<location ref=\"A1\"/><dataFields><dataField name=\"V\" fld=\"3\"" + c.attrs +
                                   ">" + c.inner + "</dataField></dataFields>")},
                cache_xml(kFiveFields)));
    fixture.ctx().num_fmts[170] = "#,##0.0 \"kg\"";
    const std::vector<model::PivotTable> tables = read_tables(fixture);
    ASSERT_EQ(tables.size(), 1u) << c.attrs;
    ASSERT_EQ(tables[0].values.size(), 1u) << c.attrs;
    const model::PivotValue& v = tables[0].values[0];
    EXPECT_EQ(v.func, c.func) << c.attrs;
    EXPECT_EQ(v.show_as, c.show) << c.attrs << c.inner;
    EXPECT_EQ(v.number_format, c.format) << c.attrs;
    if (c.notice.empty()) {
      EXPECT_TRUE(fixture.notices().empty()) << c.attrs;
    } else {
      // Compares the whole list, so a second or different notice fails the case as well.
      EXPECT_EQ(fixture.notices(), std::vector<std::string>{c.notice});
    }
  }
}

TEST(PivotTableReader, GrandTotalFlagsNameWhatTheyTotal) {
  // rowGrandTotals governs the total line under the rows (the model's column
  // totals), colGrandTotals the total column beside the columns.
  struct Case {
    const char* attrs;
    bool rows;
    bool cols;
  } cases[] = {
      {"", true, true},
      {" rowGrandTotals=\"0\"", true, false},
      {" colGrandTotals=\"0\"", false, true},
      {" rowGrandTotals=\"0\" colGrandTotals=\"0\"", false, false},
  };
  for (const Case& c : cases) {
    // The flags are attributes of the root, and an absent one means that the total is shown. The
    // part has no fields at all, so the result rests on the attributes alone.
    const model::PivotTable t = read_one(table_xml(c.attrs, "<location ref=\"A1:C9\"/>"));
    EXPECT_EQ(t.grand_totals_rows, c.rows) << c.attrs;
    EXPECT_EQ(t.grand_totals_cols, c.cols) << c.attrs;
  }
}

// Group1 is cache field 5 with base="0", so it reads as Region. On the rows, 5 becomes Region and
// the following 0 is a repeat. On the columns, 0 is Region again and is left out too, because a
// field counts as used across both axes. Product is what remains.
TEST(PivotTableReader, FieldAlreadyOnAnAxisIsNotAddedAgain) {
  // Group1 groups Region's items; read as Region it would repeat the row field.
  const std::string fields =
      kFiveFields +
      "<cacheField name=\"Group1\" databaseField=\"0\"><fieldGroup base=\"0\"><rangePr/>"
      "<groupItems><s v=\"Both\"/></groupItems></fieldGroup></cacheField>";
  const model::PivotTable t =
      read_one(table_xml("",
                         "<location ref=\"A1:C9\"/><rowFields><field x=\"5\"/><field x=\"0\"/>"
                         "</rowFields><colFields><field x=\"0\"/><field x=\"1\"/></colFields>"),
               cache_xml(fields));
  ASSERT_EQ(t.rows.size(), 1u);
  EXPECT_EQ(t.rows[0].source_col, "Region");
  ASSERT_EQ(t.columns.size(), 1u);
  EXPECT_EQ(t.columns[0].source_col, "Product");

  // Alone, it stands for Region; its hidden group is no selection of Region's values.
  const std::string hidden_group =
      "<pivotField axis=\"axisRow\"><items><item x=\"0\" h=\"1\" sd=\"0\"/></items></pivotField>";
  // pivotField elements pair with cache fields by position. Five empty ones come first so that
  // hidden_group lands at index 5, where Group1 is.
  const std::string pivot_fields =
      "<pivotFields><pivotField/><pivotField/><pivotField/><pivotField/>"
      "<pivotField/>" +
      hidden_group + "</pivotFields>";
  // Here the group field is on the rows and is also a page field with item="0". That item is the
  // group label "Both", which is not among Region's own values East and West.
  const model::PivotTable alone = read_one(
      table_xml("", "<location ref=\"A3:C9\"/>" + pivot_fields +
                        "<rowFields><field x=\"5\"/></rowFields><pageFields><pageField fld=\"5\" item=\"0\"/>"
                        "</pageFields>"),
      cache_xml(fields));
  ASSERT_EQ(alone.rows.size(), 1u);
  EXPECT_EQ(alone.rows[0].source_col, "Region");
  // The item has sd="0" and would count as collapsed on a plain field. Since the field now stands
  // for Region, a group's label must not be carried over as a Region item.
  EXPECT_TRUE(alone.rows[0].collapsed_items.empty());
  // The page field stays as a filter on Region, but with nullopt, which means no selection. An
  // empty list would be a different value and would not compare equal.
  EXPECT_EQ(alone.filters, (std::vector<model::PivotFilter>{{"Region", std::nullopt}}));
}

TEST(PivotTableReader, SelectionThatShowsNothingKeepsEveryItem) {
  // Every item hidden, or the shown ones naming no label: no usable selection.
  for (const char* items :
       {"<item x=\"0\" h=\"1\"/><item x=\"1\" h=\"1\"/>", "<item x=\"0\" h=\"1\"/><item x=\"9\"/>"}) {
    // The same items go on a row field and on a page field, to compare the two. In the second set
    // item 0 is hidden and item 9 is past the shared items, so no visible item has a label.
    const std::string body =
        std::string("<location ref=\"A3:C9\"/><pivotFields><pivotField axis=\"axisRow\"><items>") + items +
        "</items></pivotField><pivotField/><pivotField axis=\"axisPage\"><items>" + items +
        "</items></pivotField></pivotFields><rowFields><field x=\"0\"/></rowFields>"
        "<pageFields><pageField fld=\"2\"/></pageFields>";
    const model::PivotTable t = read_one(table_xml("", body));
    // One filter is expected, not two. A row field without a usable selection adds none, while the
    // page field must still appear as a filter even though it selects nothing.
    ASSERT_EQ(t.filters.size(), 1u) << items;
    EXPECT_EQ(t.filters[0], (model::PivotFilter{"Year", std::nullopt})) << items;
  }
}

// After the five plain fields, Date is field 5, Years 6, Profit 7 and Bands 8. Years has base="5",
// so it reads as Date grouped by years, and field 5 is Date grouped by months.
TEST(PivotTableReader, DateGroupsAndCalculatedFields) {
  // Date grouped by months on itself, Years added on top of it; Profit is calculated.
  const std::string fields =
      kFiveFields +
      "<cacheField name=\"Date\"><sharedItems containsDate=\"1\"/><fieldGroup par=\"6\" base=\"5\"><rangePr "
      "groupBy=\"months\"/><groupItems><s v=\"&lt;1/15/2024\"/><s "
      "v=\"Jan\"/></groupItems></fieldGroup></cacheField>"
      "<cacheField name=\"Years\" databaseField=\"0\"><fieldGroup base=\"5\"><rangePr groupBy=\"years\"/>"
      "<groupItems><s v=\"2024\"/></groupItems></fieldGroup></cacheField>"
      "<cacheField name=\"Profit\" formula=\" Sales-Cost \" databaseField=\"0\"/>"
      "<cacheField name=\"Bands\" databaseField=\"0\"><fieldGroup "
      "base=\"3\"><rangePr/></fieldGroup></cacheField>";
  std::vector<std::string> notices;
  const model::PivotTable t = read_one(
      table_xml("",
                "<location ref=\"A1:C9\"/><rowFields><field x=\"6\"/><field x=\"5\"/><field x=\"7\"/>"
                "<field x=\"8\"/></rowFields>"),
      cache_xml(fields), &notices);
  // Four fields are listed but three rows result. Profit is calculated and cannot stand on an
  // axis. Date is kept twice, since years and months are different groupings, unlike the plain
  // repeat in the test above.
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_EQ(t.rows[0].source_col, "Date");
  EXPECT_EQ(t.rows[0].date_group, DateGroup::Years);
  EXPECT_EQ(t.rows[1].date_group, DateGroup::Months);
  // An ungroupable range grouping falls back to its base column.
  EXPECT_EQ(t.rows[2].source_col, "Sales");
  // The rangePr of Bands has no groupBy and its base is field 3. The row is kept as plain Sales,
  // and a notice names the field whose grouping was lost.
  EXPECT_EQ(t.rows[2].date_group, DateGroup::None);
  // The formula is trimmed and given a leading equals sign, so " Sales-Cost " becomes
  // "=Sales-Cost". It is recorded even though a notice says that such fields are not supported.
  EXPECT_EQ(t.calculated_fields, (std::vector<model::PivotCalcField>{{"Profit", "=Sales-Cost"}}));
  EXPECT_EQ(notices, (std::vector<std::string>{
                         "calculated PivotTable fields are not supported",
                         "PivotTable grouping of \"Bands\" is not supported; the field is ungrouped"}));
}

// Each case has one defect that stops a table from being modelled. The read as a whole still
// succeeds, since read_tables expects ok(), and the loss shows as a missing table plus a notice.
TEST(PivotTableReader, DroppedTablesAndTheirNotices) {
  struct Case {
    std::string table;
    std::string cache;
    std::string notice;
  };
  const std::string ok_cache = cache_xml(kFiveFields);
  // The first case fails on the table's own location, the others on the cache: a wrong root
  // element, a source that is no worksheetSource, an external source type, a reference that does
  // not parse, and an empty field list.
  const Case cases[] = {
      {table_xml(" name=\"P\"", "<location ref=\"nowhere\"/>"), ok_cache,
       "PivotTable \"P\" has no valid location; kept as plain cells"},
      {table_xml("", "<location ref=\"A1\"/>"), "<pivotCacheRecords/>",
       "xl/pivotCache/pivotCacheDefinition1.xml is not a pivot cache definition; its PivotTable was kept as "
       "plain "
       "cells"},
      {table_xml("", "<location ref=\"A1\"/>"), cache_xml(kFiveFields, "<consolidation/>"),
       "a PivotTable's cache has no worksheet source; kept as plain cells"},
      {table_xml("", "<location ref=\"A1\"/>"),
       fmt::format(
           "<pivotCacheDefinition xmlns=\"{}\"><cacheSource type=\"external\"/></pivotCacheDefinition>",
           kMain),
       "PivotTables with a external data source are not supported; kept as plain cells"},
      {table_xml("", "<location ref=\"A1\"/>"), cache_xml(kFiveFields, "<worksheetSource ref=\"bad\"/>"),
       "a PivotTable's source reference is missing or invalid; kept as plain cells"},
      {table_xml("", "<location ref=\"A1\"/>"), cache_xml(""),
       "a PivotTable's cache has no fields; kept as plain cells"},
  };
  for (const Case& c : cases) {
    // Two tables on the failing cache: the second is dropped without a second notice.
    FeatureContext fixture(package({c.table, c.table}, c.cache));
    EXPECT_TRUE(read_tables(fixture).empty()) << c.notice;
    // The full list is compared, so a notice repeated for the second table would fail here. This
    // holds for the location case too, where both tables carry the same name and would give the
    // same text.
    EXPECT_EQ(fixture.notices(), std::vector<std::string>{c.notice});
  }
  // A part that is no pivot table is named, each by its own notice.
  FeatureContext fixture(package({"<pivotTableDefinitionX/>", kSalesPart}, ok_cache));
  const std::vector<model::PivotTable> tables = read_tables(fixture);
  ASSERT_EQ(tables.size(), 1u);
  // The table kept is the second part, yet its id is 1. Ids count the tables that were read, not
  // the parts, so a skipped part uses up no number.
  EXPECT_EQ(tables[0].id, 1u);
  EXPECT_EQ(fixture.notices(), std::vector<std::string>{
                                   "xl/pivotTables/pivotTable1.xml is not a PivotTable definition; skipped"});
}

// Covers the other way to a cache: the table's cacheId is looked up in the workbook's pivotCaches
// list, whose r:id leads through the workbook relationships to a part.
TEST(PivotTableReader, CacheFoundThroughTheWorkbookCacheIds) {
  // Two ids are listed, but the relationships below hold rId3 alone. cacheId 7 resolves, and 8
  // with rId9 is left out of the map, which gives the size of 1.
  auto workbook = package::parse_xml(
      "<workbook xmlns:r=\"r\"><pivotCaches><pivotCache cacheId=\"7\" r:id=\"rId3\"/><pivotCache "
      "cacheId=\"8\" "
      "r:id=\"rId9\"/></pivotCaches></workbook>");
  ASSERT_TRUE(workbook.ok());
  const std::vector<package::Relationship> rels = {
      {"rId3", "pivotCacheDefinition", "xl/pivotCache/c.xml", false}};
  xlsx::PivotReadContext pivots = xlsx::read_pivot_cache_ids(*workbook, rels);
  ASSERT_EQ(pivots.cache_parts.size(), 1u);
  EXPECT_EQ(pivots.cache_parts[7], "xl/pivotCache/c.xml");

  // Neither pivot table has a relationships part of its own, so the cacheId is the sole link to
  // the cache. Table a uses the known id 7 and table b the unresolved id 8.
  PartList parts = {
      {"xl/worksheets/sheet1.xml", "<worksheet/>"},
      {"xl/worksheets/_rels/sheet1.xml.rels",
       rels_xml({{"pivotTable", "../pivotTables/a.xml"}, {"pivotTable", "../pivotTables/b.xml"}})},
      {"xl/pivotTables/a.xml",
       fmt::format(
           "<pivotTableDefinition xmlns=\"{}\" cacheId=\"7\"><location ref=\"A1\"/></pivotTableDefinition>",
           kMain)},
      {"xl/pivotTables/b.xml",
       fmt::format(
           "<pivotTableDefinition xmlns=\"{}\" cacheId=\"8\"><location ref=\"A1\"/></pivotTableDefinition>",
           kMain)},
      {"xl/pivotCache/c.xml", cache_xml(kFiveFields, "<worksheetSource ref=\"A1:B3\"/>")}};
  FeatureContext fixture(parts);
  auto read = xlsx::read_pivot_table(fixture.ctx(), pivots, "xl/worksheets/sheet1.xml", "My Sheet");
  ASSERT_TRUE(read.ok());
  ASSERT_EQ(read->size(), 1u);
  // The source names no sheet, so the name of the sheet that holds the report is used. It contains
  // a space and is therefore quoted.
  EXPECT_EQ((*read)[0].source, "'My Sheet'!$A$1:$B$3");
  // Losing table b does not affect table a. The notice gives the part path.
  EXPECT_EQ(fixture.notices(),
            std::vector<std::string>{"PivotTable in xl/pivotTables/b.xml has no cache; kept as plain cells"});
}

// A name takes precedence over a ref and is trimmed. A ref that is already absolute stays as it
// is. A source with r:id points to another workbook, but the cache is still returned, with a
// notice and with the report's sheet standing in for the missing sheet attribute.
TEST(PivotCacheReader, SourceTextForms) {
  struct Case {
    std::string source;
    std::string text;
    std::vector<std::string> notices;
  };
  const Case cases[] = {
      {"<worksheetSource name=\" Sales \" ref=\"A1:B2\"/>", "Sales", {}},
      {"<worksheetSource ref=\"$A$1:$C$4\" sheet=\"Data\"/>", "Data!$A$1:$C$4", {}},
      {"<worksheetSource ref=\"A1:C4\" r:id=\"rId1\"/>",
       "Report!$A$1:$C$4",
       {"a PivotTable's source is in another workbook; its source reference may not resolve"}},
  };
  for (const Case& c : cases) {
    // The cache part is the whole package here, because read_pivot_cache_definition is given the
    // part name directly and follows no relationships from a sheet.
    FeatureContext fixture({{"c.xml", cache_xml(kFiveFields, c.source)}});
    auto cache = xlsx::read_pivot_cache_definition(fixture.ctx(), "c.xml", "Report");
    ASSERT_TRUE(cache.has_value()) << c.source;
    EXPECT_EQ(cache->source, c.text);
    EXPECT_EQ(fixture.notices(), c.notices);
  }
}

// Labels are the texts by which items are matched. A boolean is TRUE for "1" or a trimmed
// lowercase "true", and the uppercase form reads as FALSE. Numbers lose trailing zeros, and a date
// becomes its serial number, so 2024-01-15 is 45306. Values that do not parse keep their text, and
// an unknown element gives an empty label.
TEST(PivotCacheReader, ItemLabels) {
  const std::pair<std::string, std::string> cases[] = {
      {"<b v=\"1\"/>", "TRUE"},
      {"<b v=\" true \"/>", "TRUE"},
      {"<b v=\"TRUE\"/>", "FALSE"},
      {"<n v=\"1.50\"/>", "1.5"},
      {"<n v=\"abc\"/>", "abc"},
      {"<d v=\"2024-01-15T00:00:00\"/>", "45306"},
      {"<d v=\"someday\"/>", "someday"},
      {"<m/>", "(blank)"},
      {"<e v=\"#N/A\"/>", "#N/A"},
      {"<s v=\"East\"/>", "East"},
      {"<x/>", ""},
  };
  for (const auto& [xml, label] : cases) {
    auto element = package::parse_xml(xml);
    ASSERT_TRUE(element.ok());
    EXPECT_EQ(xlsx::cache_item_label(*element, false), label) << xml;
  }
}

TEST(PivotCacheReader, NumberAndDateItemsAreLabelledAsTheReportShowsThem) {
  // The labels must be those a refresh gives the items, or hidden and
  // selected items of the file would name nothing.
  const std::string fields =
      "<cacheField name=\"Day\" numFmtId=\"14\"><sharedItems><d v=\"2022-01-01T00:00:00\"/>"
      "<d v=\"2022-01-02T00:00:00\"/><s v=\"later\"/><m/></sharedItems></cacheField>"
      "<cacheField name=\"Short\" numFmtId=\"16\"><sharedItems><d v=\"2022-11-11T00:00:00\"/>"
      "</sharedItems></cacheField>"
      "<cacheField name=\"Price\" numFmtId=\"164\"><sharedItems><n v=\"2.5\"/><n v=\"10\"/>"
      "</sharedItems></cacheField>"
      "<cacheField name=\"Plain\" numFmtId=\"0\"><sharedItems><n v=\"4.0309999999999997\"/><b v=\"1\"/>"
      "</sharedItems></cacheField>";
  // The custom format 164 must be registered before the read, since labels are formatted while the
  // cache is read. Ids 14, 16 and 0 are built in and need no entry.
  FeatureContext fixture({{"c.xml", cache_xml(fields)}});
  fixture.ctx().num_fmts[164] = "0.00";
  auto cache = xlsx::read_pivot_cache_definition(fixture.ctx(), "c.xml", "Report");
  ASSERT_TRUE(cache.has_value());
  ASSERT_EQ(cache->fields.size(), 4u);
  // The field's date format applies to the two date items. The string and the missing item in the
  // same field are not touched by it.
  EXPECT_EQ(cache->fields[0].shared_items,
            (std::vector<std::string>{"1/1/2022", "1/2/2022", "later", "(blank)"}));
  EXPECT_EQ(cache->fields[1].shared_items, std::vector<std::string>{"11-Nov"});
  EXPECT_EQ(cache->fields[2].shared_items, (std::vector<std::string>{"2.50", "10.00"}));
  // The file stores 4.031 with seventeen significant digits. The label has to be the short form
  // that a cell would show, or items would not match it. The boolean next to it ignores the number
  // format.
  EXPECT_EQ(cache->fields[3].shared_items, (std::vector<std::string>{"4.031", "TRUE"}));
}

// Names run from F0 to F19999, and the last one kept is F16383. So the cap is 16,384 fields, it
// keeps the first ones, and reaching it does not fail the read.
TEST(PivotCacheReader, FieldCountIsCapped) {
  std::string fields;
  for (int i = 0; i < 20'000; ++i) fields += fmt::format("<cacheField name=\"F{}\"/>", i);
  FeatureContext fixture({{"c.xml", cache_xml(fields)}});
  auto cache = xlsx::read_pivot_cache_definition(fixture.ctx(), "c.xml", "Report");
  ASSERT_TRUE(cache.has_value());
  ASSERT_EQ(cache->fields.size(), xlsx::kMaxCacheFields);
  EXPECT_EQ(cache->fields.back().name, "F16383");
  // No databaseField attribute is given here, and its absence means that the field comes from the
  // source data.
  EXPECT_TRUE(cache->fields.front().database);
}

TEST(PivotCacheReader, SharedItemsBeyondTheTreeBudgetStillRead) {
  // 2,100,000 items (two nodes each) in one field: only the streamed field keeps the tree small.
  std::string items;
  // Each item is ten characters long, so one reservation of 21,000,000 bytes covers the loop and
  // avoids repeated growth.
  items.reserve(2'100'000 * 10);
  for (int i = 0; i < 2'100'000; ++i) items += "<n v=\"1\"/>";
  // Two fields of this size are used so that the second one shows the effect. If the items of A
  // stayed in the tree, B would no longer fit in the budget.
  const std::string fields = "<cacheField name=\"A\"><sharedItems>" + items + "</sharedItems></cacheField>" +
                             "<cacheField name=\"B\"><sharedItems>" + items + "</sharedItems></cacheField>";
  FeatureContext fixture({{"c.xml", cache_xml(fields)}});
  auto cache = xlsx::read_pivot_cache_definition(fixture.ctx(), "c.xml", "Report");
  ASSERT_TRUE(cache.has_value());
  ASSERT_EQ(cache->fields.size(), 2u);
  // Both fields are present, and B's list is cut at kMaxSharedItems. Going over the cap shortens
  // the labels but loses neither the field nor the cache.
  EXPECT_EQ(cache->fields[1].shared_items.size(), xlsx::kMaxSharedItems);
}

}  // namespace pivot_table_reader_test
