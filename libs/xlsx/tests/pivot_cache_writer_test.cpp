// Pivot caches built from the cells of their source and written as cache
// definition and records parts, and whole packages with pivot tables saved
// and read back.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/sheet.h"
#include "model/table.h"
#include "model/tests/cell_builders.h"
#include "saved_package.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/pivot/cache_values.h"
#include "xlsx/pivot/pivot_cache_writer.h"
#include "xlsx/pivot/written_cache.h"

namespace pivot_cache_writer_test {

using testcells::number;
using testcells::put;
using testcells::text;
using testing::HasSubstr;
using xlsx::WrittenCache;

// Expected parts are compared as whole strings built from this declaration and the namespaces
// below, so the line break after the declaration and the attribute order count as much as the
// content.
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char* kNamespaces =
    "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// append_cache_value_xml adds to the string it is given, so starting from a new one leaves just
// the element of this value. With as_date a number is written as a d element if it has a date,
// otherwise as n.
std::string cache_value_xml(const core::Value& value, core::DateSystem system, bool as_date) {
  std::string out;
  xlsx::append_cache_value_xml(out, value, system, as_date);
  return out;
}

// The group defaults to None, which makes a plain axis on the column. The same column may be used
// on two axes with different groups, as the tests with years and months do.
model::PivotField axis(std::string col, model::DateGroup group = model::DateGroup::None) {
  model::PivotField f;
  f.source_col = std::move(col);
  f.date_group = group;
  return f;
}

// Sheet Report (0), then Data (1): Region, Amount, Date over three rows.
model::Workbook sales_workbook() {
  // Clearing first makes Report index 0 and Data index 1, whatever sheets a new model starts with.
  // The tests address the sheets by these indexes.
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.clear();
  wb.sheets.emplace_back(model::sheet_new("Report"));
  wb.sheets.emplace_back(model::sheet_new("Data"));
  put(wb, 1, "A1", text("Region"));
  put(wb, 1, "B1", text("Amount"));
  put(wb, 1, "C1", text("Date"));
  put(wb, 1, "A2", text("East"));
  put(wb, 1, "B2", number(10));
  // Dates are stored as plain serial numbers: in the 1900 system 45306 is 2024-01-15, and 45353 in
  // C3 is 2024-03-02.
  put(wb, 1, "C2", number(45306));
  put(wb, 1, "A3", text("West"));
  put(wb, 1, "B3", number(2.5));
  put(wb, 1, "C3", number(45353));
  // East comes a second time, so the third record must reuse item 0. C4 gets no value, which puts
  // a blank in the Date column: an m element in the third record and containsBlank in the
  // definition.
  put(wb, 1, "A4", text("East"));
  put(wb, 1, "B4", number(7));
  return wb;
}

// Returns a new table on each call, so a test can change its copy and still compare against an
// unchanged sales_pivot() later.
model::PivotTable sales_pivot() {
  model::PivotTable t = model::pivot_table_default();
  t.source = "Data!$A$1:$C$4";
  t.anchor = {2, 0};
  t.rows = {axis("Region")};
  t.values = {{"Amount", model::AggFunc::Sum, "Sum of Amount", model::ShowAs::Normal, std::nullopt}};
  return t;
}

// Region lies on the row axis and holds text, so its records carry indexes into the shared items.
// Amount and Date hold numbers and are on no axis, so their values stand in the records directly.
TEST(PivotCacheBuilder, WorkedExampleByRegion) {
  const model::Workbook wb = sales_workbook();
  auto cache = xlsx::build_pivot_cache(wb, sales_pivot(), 0);
  ASSERT_TRUE(cache);
  EXPECT_EQ(cache->source_element, "<worksheetSource ref=\"A1:C4\" sheet=\"Data\"/>");
  ASSERT_EQ(cache->fields.size(), 3u);
  // The mapping has one entry for each axis field, holding the index of its cache field. Region is
  // the first column, hence 0.
  EXPECT_EQ(cache->axis_mapping, (std::vector<std::optional<uint32_t>>{0u}));
  EXPECT_EQ(cache->record_count, 3u);
  ASSERT_TRUE(cache->records);
  // Items are numbered in the order they are first met: East is 0, West is 1, and the third row is
  // East again, so 0. The missing date becomes an m element, which keeps three values in the
  // record.
  EXPECT_EQ(
      *cache->records,
      "<r><x v=\"0\"/><n v=\"10\"/><n v=\"45306\"/></r><r><x v=\"1\"/><n v=\"2.5\"/><n v=\"45353\"/></r>"
      "<r><x v=\"0\"/><n v=\"7\"/><m/></r>");

  // Amount has no containsInteger because 2.5 is not whole, while both dates are whole serials.
  // Amount also states containsSemiMixedTypes="0", which Date leaves out because of its blank. The
  // r:id is the relationship that leads to the records part.
  EXPECT_EQ(
      xlsx::pivot_cache_definition_xml(*cache, core::DateSystem::D1900),
      std::string(kDeclaration) + "<pivotCacheDefinition " + kNamespaces +
          " r:id=\"rId1\" recordCount=\"3\" refreshOnLoad=\"1\" refreshedBy=\"Varnell\" createdVersion=\"6\" "
          "refreshedVersion=\"6\" minRefreshableVersion=\"3\"><cacheSource type=\"worksheet\">"
          "<worksheetSource ref=\"A1:C4\" sheet=\"Data\"/></cacheSource><cacheFields count=\"3\">"
          "<cacheField name=\"Region\" numFmtId=\"0\"><sharedItems count=\"2\"><s v=\"East\"/><s "
          "v=\"West\"/></sharedItems></cacheField>"
          "<cacheField name=\"Amount\" numFmtId=\"0\"><sharedItems containsSemiMixedTypes=\"0\" "
          "containsString=\"0\" containsNumber=\"1\" minValue=\"2.5\" maxValue=\"10\"/></cacheField>"
          "<cacheField name=\"Date\" numFmtId=\"0\"><sharedItems containsString=\"0\" containsBlank=\"1\" "
          "containsNumber=\"1\" containsInteger=\"1\" minValue=\"45306\" maxValue=\"45353\"/></cacheField>"
          "</cacheFields></pivotCacheDefinition>");
  EXPECT_EQ(xlsx::pivot_cache_records_xml(*cache), std::string(kDeclaration) + "<pivotCacheRecords " +
                                                       kNamespaces + " count=\"3\">" + *cache->records +
                                                       "</pivotCacheRecords>");
}

// Two groupings of one column need two cache fields. Months, the finer one, stays on the Date
// column itself (field 2), and Years becomes an added field 3 after the columns. The mapping
// follows the axis order, Years then Months, so it reads 3, 2.
TEST(PivotCacheBuilder, WorkedExampleByYearsAndMonths) {
  const model::Workbook wb = sales_workbook();
  model::PivotTable t = sales_pivot();
  t.rows = {axis("Date", model::DateGroup::Years), axis("Date", model::DateGroup::Months)};
  auto cache = xlsx::build_pivot_cache(wb, t, 0);
  ASSERT_TRUE(cache);
  ASSERT_EQ(cache->fields.size(), 4u);
  EXPECT_EQ(cache->axis_mapping, (std::vector<std::optional<uint32_t>>{3u, 2u}));
  EXPECT_TRUE(cache->fields[0].indexed);
  // A grouped date column is not indexed although it is on an axis: its records hold the dates
  // themselves as d elements.
  EXPECT_FALSE(cache->fields[2].indexed);
  // Each record has three values although there are four fields. Years is marked databaseField="0"
  // in the definition, since it is derived from Date and has no value of its own in the records.
  EXPECT_EQ(*cache->records,
            "<r><x v=\"0\"/><n v=\"10\"/><d v=\"2024-01-15T00:00:00\"/></r><r><x v=\"1\"/><n v=\"2.5\"/><d "
            "v=\"2024-03-02T00:00:00\"/></r><r><x v=\"0\"/><n v=\"7\"/><m/></r>");
  // The months are listed in full although the data has dates just in January and March. With one
  // item for dates before the start and one for dates after the end, that makes the count of 14.
  std::string months;
  for (const char* m : {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"})
    months += std::string("<s v=\"") + m + "\"/>";
  const std::string xml = xlsx::pivot_cache_definition_xml(*cache, core::DateSystem::D1900);
  // par="3" points to the Years field and base="2" to the Date column itself. The end date is one
  // day past the largest value: 2 March gives 3 March, so the last day lies inside the range.
  EXPECT_THAT(xml,
              HasSubstr("<cacheField name=\"Date\" numFmtId=\"14\"><sharedItems containsSemiMixedTypes=\"0\" "
                        "containsNonDate=\"0\" containsDate=\"1\" containsString=\"0\" containsBlank=\"1\" "
                        "minDate=\"2024-01-15T00:00:00\" maxDate=\"2024-03-02T00:00:00\"/>"
                        "<fieldGroup par=\"3\" base=\"2\"><rangePr groupBy=\"months\" "
                        "startDate=\"2024-01-15T00:00:00\" endDate=\"2024-03-03T00:00:00\"/><groupItems "
                        "count=\"14\"><s v=\"&lt;1/15/2024\"/>" +
                        months + "<s v=\"&gt;3/3/2024\"/></groupItems></fieldGroup></cacheField>"));
  // Years groups the same base column and has no sharedItems of its own. The dates fall in one
  // year, so the count is 3: the item below the start, 2024, and the item above the end.
  EXPECT_THAT(xml,
              HasSubstr("<cacheField name=\"Years\" numFmtId=\"14\" databaseField=\"0\"><fieldGroup "
                        "base=\"2\"><rangePr groupBy=\"years\" startDate=\"2024-01-15T00:00:00\" "
                        "endDate=\"2024-03-03T00:00:00\"/><groupItems count=\"3\"><s v=\"&lt;1/15/2024\"/><s "
                        "v=\"2024\"/><s v=\"&gt;3/3/2024\"/></groupItems></fieldGroup></cacheField>"));
}

// Field names must be unique without regard to case. A blank header is named after its position,
// and a repeated one keeps its own spelling and gets a number. In the third case the second Amount
// takes Amount2, so the real Amount2 header has to become Amount22.
TEST(PivotCacheBuilder, FieldNames) {
  struct Case {
    std::vector<model::Cell> headers;  // A1, B1, C1; an empty cell is left out
    std::vector<std::string> names;
  };
  const model::Cell blank{};
  const Case cases[] = {
      {{blank, text("x"), blank}, {"Column1", "x", "Column3"}},
      {{text("Amount"), text("amount"), text("Amount")}, {"Amount", "amount2", "Amount3"}},
      {{text("Amount"), text("Amount"), text("Amount2")}, {"Amount", "Amount2", "Amount22"}},
      {{model::Cell{core::Value::boolean(true), nullptr, 0}, number(1.5), text("  Name \t")},
       {"TRUE", "1.5", "Name"}},
  };
  for (const Case& c : cases) {
    model::Workbook wb = sales_workbook();
    const char* cells[] = {"A1", "B1", "C1"};
    for (size_t i = 0; i < 3; ++i) {
      // The workbook already has a text in each header cell, so a blank header means taking that
      // cell out, not just skipping the put.
      if (c.headers[i].value.is_empty()) {
        model::take_cell(model::make_sheet_mut(wb.sheets[1]), 0, uint32_t(i));
      } else {
        put(wb, 1, cells[i], c.headers[i]);
      }
    }
    model::PivotTable t = sales_pivot();
    // The headers are replaced, so the Region axis would name a column that is no longer there.
    // The names do not depend on an axis.
    t.rows.clear();
    auto cache = xlsx::build_pivot_cache(wb, t, 0);
    ASSERT_TRUE(cache);
    std::vector<std::string> names;
    for (const xlsx::WrittenCacheField& f : cache->fields) names.push_back(f.name);
    EXPECT_EQ(names, c.names);
  }
}

// The sharedItems element of column A holding the given values under a header.
std::string shared_items_of(const std::vector<model::Cell>& values) {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.clear();
  wb.sheets.emplace_back(model::sheet_new("S"));
  put(wb, 0, "A1", text("H"));
  put(wb, 0, "B1", text("Other"));
  for (size_t i = 0; i < values.size(); ++i) {
    // Column B gets a number in each row so that a row whose A cell is blank still counts as a
    // record. Otherwise the row would be skipped and the blank would not show up in the element.
    put(wb, 0, "B" + std::to_string(i + 2), number(1));
    if (!values[i].value.is_empty()) put(wb, 0, "A" + std::to_string(i + 2), values[i]);
  }
  model::PivotTable t = model::pivot_table_default();
  // The header takes row 1, so two values give S!A1:B3.
  t.source = "S!A1:B" + std::to_string(values.size() + 1);
  auto cache = xlsx::build_pivot_cache(wb, t, 0);
  if (!cache) return "no cache";
  const std::string xml = xlsx::pivot_cache_definition_xml(*cache, core::DateSystem::D1900);
  const size_t at = xml.find("<sharedItems");
  const size_t end = xml.find("</cacheField>", at);
  return xml.substr(at, end - at);
}

// Columns of numbers, with or without blanks, get just their flags and range. Once a text, boolean
// or error occurs, the distinct values are listed in the order first met, so 4, a, 4 gives two
// items. longText appears from 256 characters on, not at 255.
TEST(PivotCacheBuilder, SharedItemsElement) {
  const model::Cell blank{};
  const model::Cell yes{core::Value::boolean(true), nullptr, 0};
  const model::Cell no{core::Value::boolean(false), nullptr, 0};
  struct Case {
    std::vector<model::Cell> values;
    std::string xml;
  };
  const Case cases[] = {
      {{number(1), number(3)},
       "<sharedItems containsSemiMixedTypes=\"0\" containsString=\"0\" containsNumber=\"1\" "
       "containsInteger=\"1\" "
       "minValue=\"1\" maxValue=\"3\"/>"},
      {{number(1), number(2.5)},
       "<sharedItems containsSemiMixedTypes=\"0\" containsString=\"0\" containsNumber=\"1\" minValue=\"1\" "
       "maxValue=\"2.5\"/>"},
      {{number(1), blank},
       "<sharedItems containsString=\"0\" containsBlank=\"1\" containsNumber=\"1\" containsInteger=\"1\" "
       "minValue=\"1\" maxValue=\"1\"/>"},
      {{number(4), text("a"), number(4)},
       "<sharedItems containsMixedTypes=\"1\" containsNumber=\"1\" containsInteger=\"1\" minValue=\"4\" "
       "maxValue=\"4\" count=\"2\"><n v=\"4\"/><s v=\"a\"/></sharedItems>"},
      {{yes, no, yes},
       "<sharedItems containsString=\"0\" count=\"2\"><b v=\"1\"/><b v=\"0\"/></sharedItems>"},
      // Texts differing only in case are items of their own, as in the report.
      {{text("East"), text("EAST"), text("west"), text("East")},
       "<sharedItems count=\"3\"><s v=\"East\"/><s v=\"EAST\"/><s v=\"west\"/></sharedItems>"},
      {{text(std::string(255, 'x'))},
       "<sharedItems count=\"1\"><s v=\"" + std::string(255, 'x') + "\"/></sharedItems>"},
      {{text(std::string(256, 'x'))},
       "<sharedItems longText=\"1\" count=\"1\"><s v=\"" + std::string(256, 'x') + "\"/></sharedItems>"},
      {{model::Cell{core::Value::error(core::CellError::NA), nullptr, 0}, text("a&b")},
       "<sharedItems containsMixedTypes=\"1\" count=\"2\"><e v=\"#N/A\"/><s v=\"a&amp;b\"/></sharedItems>"},
  };
  for (const Case& c : cases) EXPECT_EQ(shared_items_of(c.values), c.xml);
}

// A row with no cell values at all is dropped, but an empty text is a value. Of rows 2 to 6, row 5
// is dropped, which leaves 4 records, and the empty text becomes item 2 after East and West.
TEST(PivotCacheBuilder, RowsWithoutValuesAreNoRecords) {
  model::Workbook wb = sales_workbook();
  // Row 5 is left empty; row 6 holds a formula whose result is empty text.
  put(wb, 1, "A6", model::Cell{core::Value::text(""), nullptr, 0});
  model::PivotTable t = sales_pivot();
  t.source = "Data!A1:C6";
  auto cache = xlsx::build_pivot_cache(wb, t, 0);
  ASSERT_TRUE(cache);
  EXPECT_EQ(cache->record_count, 4u);
  EXPECT_THAT(*cache->records, testing::EndsWith("<r><x v=\"2\"/><m/><m/></r>"));
}

TEST(PivotCacheBuilder, SpilledValuesAndArraysAreRead) {
  model::Workbook wb = sales_workbook();
  model::Sheet& data = model::make_sheet_mut(wb.sheets[1]);
  // Row 5: a value spilled into B5, an array stored in A5 (its first element counts).
  data.spilled_values.mut()[{4, 1}] = core::Value::number(3);
  model::sheet_set_cell(
      data, 4, 0,
      model::Cell{core::Value::array(core::array_row({core::Value::text("North"), core::Value::text("x")})),
                  nullptr, 0});
  model::PivotTable t = sales_pivot();
  t.source = "Data!A1:C5";
  auto cache = xlsx::build_pivot_cache(wb, t, 0);
  ASSERT_TRUE(cache);
  EXPECT_EQ(cache->record_count, 4u);
  // North, the first element of the array, is new in the column and becomes item 2. The spilled 3
  // is written like a number stored in a cell.
  EXPECT_THAT(*cache->records, testing::EndsWith("<r><x v=\"2\"/><n v=\"3\"/><m/></r>"));
}

// A blank in the column does not prevent grouping, as the years and months example shows, but a
// text does. The axis then falls back to the plain Date column: no Years field is added, the
// column is indexed and the mapping points to field 2.
TEST(PivotCacheBuilder, DateGroupingNeedsADateColumn) {
  model::Workbook wb = sales_workbook();
  put(wb, 1, "C4", text("n/a"));  // the Date column now holds a text
  model::PivotTable t = sales_pivot();
  t.rows = {axis("Date", model::DateGroup::Years)};
  auto cache = xlsx::build_pivot_cache(wb, t, 0);
  ASSERT_TRUE(cache);
  EXPECT_EQ(cache->fields.size(), 3u);
  EXPECT_FALSE(cache->fields[2].grouping);
  EXPECT_TRUE(cache->fields[2].indexed);
  EXPECT_EQ(cache->axis_mapping, (std::vector<std::optional<uint32_t>>{2u}));
}

TEST(PivotCacheBuilder, SourcesThatGiveNoCache) {
  model::Workbook wb = sales_workbook();
  // The name refers to itself, so looking it up has to end without a range instead of going round
  // for ever.
  wb.names.mut() = {{"Loop", std::nullopt, "=Loop", "", false}};
  // The last source spans 26 columns by 400,000 rows, which is 10,400,000 cells. It gives no
  // cache, although whole columns, treated further down, are accepted.
  for (const char* source : {"Missing!A1:C4", "Loop", "", "Data!A1:Z400000"}) {
    model::PivotTable t = sales_pivot();
    t.source = source;
    EXPECT_FALSE(xlsx::build_pivot_cache(wb, t, 0)) << source;
  }
  // The last argument is the index of a sheet. The workbook has sheets 0 and 1, so 7 gives no
  // cache even though the source itself can be read.
  EXPECT_FALSE(xlsx::build_pivot_cache(wb, sales_pivot(), 7));
  // Whole columns are cut to the used cells.
  model::PivotTable whole = sales_pivot();
  whole.source = "Data!$A:$C";
  auto cache = xlsx::build_pivot_cache(wb, whole, 0);
  ASSERT_TRUE(cache);
  EXPECT_EQ(cache->source_element, "<worksheetSource ref=\"A1:C4\" sheet=\"Data\"/>");
}

// A table is written by name where the name can stand alone. AB12 is also a cell address, so that
// table is written as a range and sheet instead.
TEST(PivotCacheBuilder, TableSourcesAndLongSheetNames) {
  model::Workbook wb = sales_workbook();
  model::Table sales;
  sales.name = "Sales";
  // Row 5 is the totals row. The header row stays in the source and the totals row does not, which
  // is why the range of the second table is written as A1:C4.
  sales.range = testcells::rr("A1:C5");
  sales.header_row = true;
  sales.totals_row = true;
  model::Table odd = sales;
  odd.name = "AB12";
  model::make_sheet_mut(wb.sheets[1]).tables = {sales, odd};
  model::PivotTable t = sales_pivot();
  t.source = "Sales";
  auto by_name = xlsx::build_pivot_cache(wb, t, 0);
  ASSERT_TRUE(by_name);
  EXPECT_EQ(by_name->source_element, "<worksheetSource name=\"Sales\"/>");
  EXPECT_EQ(by_name->record_count, 3u);  // the totals row is left out
  t.source = "AB12";
  EXPECT_EQ(xlsx::build_pivot_cache(wb, t, 0)->source_element,
            "<worksheetSource ref=\"A1:C4\" sheet=\"Data\"/>");

  // Sheet names are cut to 31 characters, the longest Excel allows. The quote is character 41 and
  // so does not reach the output.
  EXPECT_EQ(xlsx::worksheet_source_element(std::string(40, 's') + "\"", testcells::rr("B2:C9")),
            "<worksheetSource ref=\"B2:C9\" sheet=\"" + std::string(31, 's') + "\"/>");
}

// Of the four calculated fields just Double is kept: amount clashes with the Amount column when
// case is ignored, one has nothing after its equals sign, and one has a blank name. The kept
// formula loses its equals sign and outer spaces.
TEST(PivotCacheBuilder, CalculatedFieldsFollowTheColumns) {
  model::PivotTable t = sales_pivot();
  t.calculated_fields = {{"Double", " = Amount*2 "}, {"amount", "=1"}, {"Empty", "="}, {" ", "=1"}};
  auto cache = xlsx::build_pivot_cache(sales_workbook(), t, 0);
  ASSERT_TRUE(cache);
  ASSERT_EQ(cache->fields.size(), 4u);
  EXPECT_EQ(cache->fields[3].name, "Double");
  EXPECT_EQ(cache->fields[3].formula, "Amount*2");
  EXPECT_THAT(xlsx::pivot_cache_definition_xml(*cache, core::DateSystem::D1900),
              HasSubstr("<cacheField name=\"Double\" numFmtId=\"0\" formula=\"Amount*2\" "
                        "databaseField=\"0\"></cacheField>"));
}

// The lists have an item below the start and one above the end around the groups: 366 + 2 days, 4
// + 2 quarters, 12 + 2 months. Days, quarters and months are listed in full even for a span of a
// few weeks, while years cover just the span.
TEST(PivotCacheValues, DateGroupItemsAndTexts) {
  const auto d1900 = core::DateSystem::D1900;
  EXPECT_EQ(xlsx::date_group_items(d1900, model::DateGroup::Days, 45306, 45354).size(), 368u);
  EXPECT_EQ(xlsx::date_group_items(d1900, model::DateGroup::Quarters, 45306, 45354).size(), 6u);
  EXPECT_EQ(xlsx::date_group_items(d1900, model::DateGroup::Months, 45306, 45354).size(), 14u);
  // 2023-01-01 to 2025-06-30: three years.
  const auto years = xlsx::date_group_items(d1900, model::DateGroup::Years, 44927, 45839);
  EXPECT_EQ(years, (std::vector<std::string>{"<1/1/2023", "2023", "2024", "2025", ">7/1/2025"}));
  const auto days = xlsx::date_group_items(d1900, model::DateGroup::Days, 45306, 45354);
  // Item 0 is the one below the start, so the index equals the day's place in a leap year: 31 days
  // of January plus 29 gives 60 for 29 February.
  EXPECT_EQ(days[1], "1-Jan");
  EXPECT_EQ(days[60], "29-Feb");
  // An end past the last date gives the General text of its serial.
  EXPECT_EQ(xlsx::date_group_items(d1900, model::DateGroup::Years, 2958465, 2958466).back(), ">2958466");

  // The fraction of a serial is the time of day: 0.75 of 24 hours is 18:00. Serial 0 of the 1904
  // system is its first day, and a negative serial has no date.
  EXPECT_EQ(xlsx::date_text(45306.75, d1900), "2024-01-15T18:00:00");
  EXPECT_EQ(xlsx::date_text(0, core::DateSystem::D1904), "1904-01-01T00:00:00");
  EXPECT_EQ(xlsx::date_text(-1, d1900), std::nullopt);
  EXPECT_EQ(cache_value_xml(core::Value::number(45306), d1900, true), "<d v=\"2024-01-15T00:00:00\"/>");
  // A number without a date falls back to an n element even when dates are asked for, so the value
  // is not lost.
  EXPECT_EQ(cache_value_xml(core::Value::number(-3), d1900, true), "<n v=\"-3\"/>");
  EXPECT_EQ(cache_value_xml(core::Value(), d1900, false), "<m/>");
  EXPECT_EQ(cache_value_xml(core::Value::array(core::array_row({core::Value::text("<a>")})), d1900, false),
            "<s v=\"&lt;a&gt;\"/>");
}

// Two values share an item when their keys are equal. The key therefore keeps case and type apart,
// so that 1 and the text 1 stay two items, but treats 0 and -0 as one and an array as its first
// element.
TEST(PivotCacheValues, SharedItemKeys) {
  auto key = [](const core::Value& v) {
    std::string k;
    xlsx::shared_item_key(v, k);
    return k;
  };
  EXPECT_EQ(key(core::Value::text("East")), key(core::Value::text("East")));
  EXPECT_NE(key(core::Value::text("East")), key(core::Value::text("EAST")));
  EXPECT_NE(key(core::Value::text("Ärger")), key(core::Value::text("ärger")));
  EXPECT_EQ(key(core::Value::number(0.0)), key(core::Value::number(-0.0)));
  EXPECT_NE(key(core::Value::number(1)), key(core::Value::text("1")));
  EXPECT_NE(key(core::Value::boolean(true)), key(core::Value::boolean(false)));
  EXPECT_EQ(key(core::Value()), key(core::Value::array(core::Array{1, 1, {core::Value()}})));
}

// Saving whole workbooks.

xlsx_test::SavedParts save(const model::Workbook& wb) {
  auto saved = xlsx::write_xlsx_package(wb, xlsx::PackageKind::Xlsx);
  // A fatal assertion can be used just in functions returning void, so this is an EXPECT and the
  // function goes on to value() in any case.
  EXPECT_TRUE(saved.ok());
  xlsx_test::SavedParts parts = xlsx_test::unpack(std::move(saved).value().bytes);
  parts.notices = std::move(saved)->notices;
  return parts;
}

// Each written pivot table gets a cache of its own with the same number, even when two tables
// share one source. The parts are tied together by relationships: sheet to table, table to cache
// definition, definition to records.
TEST(PivotPackage, TablesAndCachesAreNumberedTogether) {
  model::Workbook wb = sales_workbook();
  model::PivotTable lost = sales_pivot();
  lost.name = "Lost";
  lost.source = "Gone!A1:B2";
  model::PivotTable second = sales_pivot();
  second.name = "Second";
  second.anchor = {20, 0};
  second.values[0].number_format = "0.0%";
  // The table without a source sheet comes first in the list. It is reported in the notices and
  // uses up no number, so the next two become 1 and 2.
  model::make_sheet_mut(wb.sheets[0]).pivots = {lost, sales_pivot(), second};
  auto saved = xlsx::write_xlsx_package(wb, xlsx::PackageKind::Xlsx);
  ASSERT_TRUE(saved.ok());
  EXPECT_THAT(saved->notices,
              testing::ElementsAre(HasSubstr("PivotTable \"Lost\" was saved as plain cells")));
  const xlsx_test::SavedParts parts = xlsx_test::unpack(saved->bytes);
  for (const char* name : {"xl/pivotTables/pivotTable1.xml", "xl/pivotTables/pivotTable2.xml",
                           "xl/pivotCache/pivotCacheDefinition1.xml",
                           "xl/pivotCache/pivotCacheDefinition2.xml", "xl/pivotCache/pivotCacheRecords2.xml"})
    EXPECT_NE(parts.find(name), nullptr) << name;
  EXPECT_EQ(parts.find("xl/pivotTables/pivotTable3.xml"), nullptr);
  EXPECT_THAT(parts.text("xl/pivotTables/pivotTable1.xml"), HasSubstr("name=\"PivotTable1\" cacheId=\"1\""));
  EXPECT_THAT(parts.text("xl/pivotTables/pivotTable2.xml"), HasSubstr("name=\"Second\" cacheId=\"2\""));
  EXPECT_THAT(parts.text("xl/pivotTables/_rels/pivotTable2.xml.rels"),
              HasSubstr("Target=\"../pivotCache/pivotCacheDefinition2.xml\""));
  // The id must be the rId1 that the definition names in its r:id attribute, or the records could
  // not be found from it.
  EXPECT_THAT(
      parts.text("xl/pivotCache/_rels/pivotCacheDefinition1.xml.rels"),
      HasSubstr("Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                "pivotCacheRecords\" Target=\"pivotCacheRecords1.xml\""));
  const std::string sheet_rels = parts.text("xl/worksheets/_rels/sheet1.xml.rels");
  EXPECT_THAT(sheet_rels, HasSubstr("Target=\"../pivotTables/pivotTable1.xml\""));
  EXPECT_THAT(sheet_rels, HasSubstr("Target=\"../pivotTables/pivotTable2.xml\""));
  const std::string workbook = parts.text("xl/workbook.xml");
  // The relationship ids depend on how many other parts the workbook has, so any number is
  // accepted. The position is fixed: the file format wants pivotCaches after calcPr.
  EXPECT_THAT(workbook, testing::ContainsRegex(
                            "<calcPr[^>]*/><pivotCaches><pivotCache cacheId=\"1\" r:id=\"rId[0-9]+\"/>"
                            "<pivotCache cacheId=\"2\" r:id=\"rId[0-9]+\"/></pivotCaches>"));
  const std::string types = parts.text("[Content_Types].xml");
  EXPECT_THAT(types,
              HasSubstr("<Override PartName=\"/xl/pivotTables/pivotTable2.xml\" ContentType=\"application/"
                        "vnd.openxmlformats-officedocument.spreadsheetml.pivotTable+xml\"/>"));
  EXPECT_THAT(types, HasSubstr("<Override PartName=\"/xl/pivotCache/pivotCacheRecords1.xml\""));
  // The value field's format gets an id in the styles part.
  EXPECT_THAT(parts.text("xl/styles.xml"),
              testing::ContainsRegex("<numFmt numFmtId=\"(1[6-9][0-9])\" formatCode=\"0.0%\"/>"));
  // fld="1" is the Amount column, counted from zero among the cache fields.
  EXPECT_THAT(parts.text("xl/pivotTables/pivotTable2.xml"),
              testing::ContainsRegex("fld=\"1\"[^/]* numFmtId=\"1[6-9][0-9]\""));

  // Reading the file back gives the two pivot tables that were written.
  auto back = xlsx::import_xlsx(saved->bytes);
  ASSERT_TRUE(back.ok());
  const std::vector<model::PivotTable>& pivots = back->workbook.sheets[0]->pivots;
  ASSERT_EQ(pivots.size(), 2u);
  EXPECT_EQ(pivots[0].name, "PivotTable1");
  EXPECT_EQ(pivots[0].source, "Data!$A$1:$C$4");
  EXPECT_EQ(pivots[0].rows, sales_pivot().rows);
  // The comparison includes the number format 0.0%, so the id in the table must lead back to the
  // right code in the styles part.
  EXPECT_EQ(pivots[1].values, second.values);
}

TEST(PivotPackage, DateGroupsAndFiltersReadBack) {
  model::Workbook wb = sales_workbook();
  model::PivotTable t = sales_pivot();
  t.rows = {axis("Date", model::DateGroup::Years), axis("Date", model::DateGroup::Months)};
  t.columns = {axis("Region")};
  // Region is also a column axis, so its filter is stored as hidden items on that axis. Amount is
  // on no axis and becomes a page filter. The two are read from different places, which is why
  // their order changes.
  t.filters = {{"Region", std::vector<std::string>{"West"}}, {"Amount", std::vector<std::string>{"10"}}};
  // The collapsed month is part of the axis field, so the comparison of rows below also checks
  // that it is read back.
  t.rows[1].collapsed_items = {"Mar"};
  t.layout = model::PivotLayout::Tabular;
  model::make_sheet_mut(wb.sheets[0]).pivots = {t};
  auto saved = xlsx::write_xlsx_package(wb, xlsx::PackageKind::Xlsx);
  ASSERT_TRUE(saved.ok());
  auto back = xlsx::import_xlsx(saved->bytes);
  ASSERT_TRUE(back.ok());
  ASSERT_EQ(back->workbook.sheets[0]->pivots.size(), 1u);
  const model::PivotTable& read = back->workbook.sheets[0]->pivots[0];
  EXPECT_EQ(read.rows, t.rows);
  EXPECT_EQ(read.columns, t.columns);
  EXPECT_EQ(read.layout, t.layout);
  EXPECT_EQ(read.values, t.values);
  // The page filter on Amount comes first, then the hidden items of Region.
  ASSERT_EQ(read.filters.size(), 2u);
  EXPECT_EQ(read.filters[0], t.filters[1]);
  EXPECT_EQ(read.filters[1], t.filters[0]);
}

// Above the limit on record values the cache is still built, with its fields, items and record
// count, but the records are left out. The pivot table is saved all the same and has to be filled
// by a refresh on load.
TEST(PivotPackage, TooManyRecordValuesWriteNoRecords) {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.clear();
  wb.sheets.emplace_back(model::sheet_new("Big"));
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  constexpr uint32_t kRows = 1'000'001;  // two columns: 2,000,002 values
  std::vector<model::TakenCell> cells;
  // One row more than kRows, for the header, times two columns. The cells are added row by row and
  // left to right, so they are already sorted when they are merged into the store.
  cells.reserve(size_t(kRows + 1) * 2);
  cells.push_back({0, 0, text("Key")});
  cells.push_back({0, 1, text("N")});
  for (uint32_t r = 1; r <= kRows; ++r) {
    cells.push_back({r, 0, number(r % 3)});
    cells.push_back({r, 1, number(1)});
  }
  model::cell_store_merge_sorted(sheet.cells, cells);
  model::PivotTable t = model::pivot_table_default();
  t.source = "Big!A:B";
  t.rows = {axis("Key")};
  sheet.pivots = {t};
  auto cache = xlsx::build_pivot_cache(wb, t, 0);
  ASSERT_TRUE(cache);
  EXPECT_EQ(cache->record_count, kRows);
  EXPECT_FALSE(cache->records);
  // The remainders 1, 2 and 0 make three items. Key holds just numbers and is still listed,
  // because it is on the row axis.
  EXPECT_EQ(cache->fields[0].shared_items.size(), 3u);

  const xlsx_test::SavedParts parts = save(wb);
  // saveData follows the namespaces directly and refreshOnLoad comes right after it, so the match
  // also shows that r:id and recordCount are left out. Without records there is no part for the id
  // to point to, and no relationships part is written either.
  EXPECT_THAT(
      parts.text("xl/pivotCache/pivotCacheDefinition1.xml"),
      HasSubstr("<pivotCacheDefinition " + std::string(kNamespaces) + " saveData=\"0\" refreshOnLoad"));
  EXPECT_EQ(parts.find("xl/pivotCache/pivotCacheRecords1.xml"), nullptr);
  EXPECT_EQ(parts.find("xl/pivotCache/_rels/pivotCacheDefinition1.xml.rels"), nullptr);
  EXPECT_NE(parts.find("xl/pivotTables/pivotTable1.xml"), nullptr);
}

}  // namespace pivot_cache_writer_test
