// Pivot table definition parts written from the model, and read back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "feature_test_context.h"
#include "xlsx/pivot/pivot_table_reader.h"
#include "xlsx/pivot/pivot_table_writer.h"

namespace pivot_table_writer_test {

using model::AggFunc;
using model::PivotTable;
using xlsx::WrittenCacheField;

// Sort is set to None because the reader gives that value for a field without sortType. The round
// trips compare whole tables, so the two must agree.
model::PivotField axis(std::string col) {
  model::PivotField f;
  f.source_col = std::move(col);
  f.sort = model::SortOrder::None;
  return f;
}

// The show-as form and the number format keep their defaults. Tests that need other values change
// them on the finished table.
model::PivotValue value(std::string col, AggFunc func, std::string name) {
  model::PivotValue v;
  v.source_col = std::move(col);
  v.func = func;
  v.name = std::move(name);
  return v;
}

// A source column whose shared items are the given texts.
WrittenCacheField column(std::string name, uint32_t offset, std::vector<std::string> labels = {}) {
  WrittenCacheField f;
  f.name = std::move(name);
  f.source_column = offset;
  for (const std::string& label : labels) f.shared_items.push_back(core::Value::text(label));
  // A column without labels, such as Sales, is marked as not indexed. Those with labels have
  // shared items that the part can refer to by position.
  f.indexed = !labels.empty();
  return f;
}

// The order fixes the indexes expected in the XML: Region is 0, Product 1, Year 2, Sales 3 and
// Units 4.
const std::vector<WrittenCacheField> kFields = {
    column("Region", 0, {"East", "West"}),
    column("Product", 1, {"A", "B"}),
    column("Year", 2, {"2023", "2024"}),
    column("Sales", 3),
    column("Units", 4),
};

// The model that the worked example expects as XML. Tests edit a copy of it, so a change here also
// changes the expected text and the index comments of the tests below.
PivotTable sales_table() {
  PivotTable t = model::pivot_table_default();
  t.name = "Sales";
  t.anchor = {2, 0};
  // The range is A1:D10 and includes the two rows taken by the one filter. The part is expected to
  // give A3:D10, starting at the anchor.
  t.last_range = core::RangeRef{{0, 0}, {9, 3}};
  t.rows = {axis("Region")};
  t.columns = {axis("Product")};
  t.filters = {{"Year", std::vector<std::string>{"2024"}}};
  t.values = {value("Sales", AggFunc::Sum, "Sum of Sales"), value("Units", AggFunc::Count, "Count of Units")};
  return t;
}

// Writes one part from the model. The mapping holds a cache field index for each row field and
// then for each column field. A caller may pass its own, and an empty one is worked out from the
// names.
std::string write(const PivotTable& t, const std::vector<WrittenCacheField>& fields = kFields,
                  std::vector<std::optional<uint32_t>> mapping = {}) {
  if (mapping.empty()) {
    for (const auto* list : {&t.rows, &t.columns})
      for (const model::PivotField& f : *list) {
        std::optional<uint32_t> index;
        // Fields without a source column, such as calculated ones, are passed over. A name that is
        // not found leaves the entry empty, which keeps the mapping aligned with the model's
        // fields.
        for (uint32_t i = 0; i < fields.size(); ++i)
          if (fields[i].source_column && fields[i].name == f.source_col) index = i;
        mapping.push_back(index);
      }
  }
  // The input holds pointers to the table and the fields, not copies. Both outlive the call below,
  // so they stay valid while the part is written.
  xlsx::PivotPartInput input{&t, 1, 0, &fields, std::move(mapping)};
  // Knows a single format code. Its id 10 is built in, so the reader turns it back into 0.00%
  // without an entry in the format table.
  auto ids = [](std::string_view code) -> std::optional<uint32_t> {
    if (code == "0.00%") return 10;
    return std::nullopt;
  };
  return xlsx::pivot_table_part_xml(input, ids);
}

// Reads a written part back over a cache definition listing the same fields.
PivotTable read_back(const std::string& part, const std::vector<WrittenCacheField>& fields = kFields) {
  // Rebuilds a cache that fits the part. Fields keep their order, because the part refers to them
  // by position, and names and labels go in unescaped, so tests must use plain text.
  std::string cache_fields;
  for (const WrittenCacheField& f : fields) {
    cache_fields +=
        fmt::format("<cacheField name=\"{}\"{}><sharedItems>", f.name,
                    f.formula ? fmt::format(" formula=\"{}\" databaseField=\"0\"", *f.formula) : "");
    // Takes the labels from the writer's own function, so the item indexes in the part and in this
    // cache cannot drift apart. They are all written as strings, whatever their type.
    for (const std::string& item : xlsx::written_field_items(f))
      cache_fields += fmt::format("<s v=\"{}\"/>", item);
    cache_fields += "</sharedItems></cacheField>";
  }
  const std::string rels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  xlsx_test::FeatureContext fixture(
      {{"xl/worksheets/sheet1.xml", "<worksheet/>"},
       {"xl/worksheets/_rels/sheet1.xml.rels",
        "<Relationships><Relationship Id=\"rId1\" Type=\"" + rels +
            "pivotTable\" Target=\"../pivotTables/pivotTable1.xml\"/></Relationships>"},
       {"xl/pivotTables/pivotTable1.xml", part},
       {"xl/pivotTables/_rels/pivotTable1.xml.rels",
        "<Relationships><Relationship Id=\"rId1\" Type=\"" + rels +
            "pivotCacheDefinition\" Target=\"../pivotCache/pivotCacheDefinition1.xml\"/></Relationships>"},
       {"xl/pivotCache/pivotCacheDefinition1.xml",
        "<pivotCacheDefinition><cacheSource type=\"worksheet\"><worksheetSource ref=\"A1:E9\" "
        "sheet=\"Data\"/></cacheSource><cacheFields>" +
            cache_fields + "</cacheFields></pivotCacheDefinition>"}});
  xlsx::PivotReadContext pivots;
  auto read = xlsx::read_pivot_table(fixture.ctx(), pivots, "xl/worksheets/sheet1.xml", "Report");
  EXPECT_TRUE(read.ok());
  EXPECT_EQ(read->size(), 1u);
  return read->empty() ? PivotTable() : read->front();
}

// Fixes attribute order and spacing as well as content. The colFields list has a -2 entry because
// there are two values, the sum field has no subtotal attribute because sum is the default, and
// item="1" is the position of 2024 among the Year labels.
TEST(PivotTableWriter, WorkedExampleByteForByte) {
  const std::string want =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<pivotTableDefinition xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "name=\"Sales\" "
      "cacheId=\"1\" applyNumberFormats=\"0\" applyBorderFormats=\"0\" applyFontFormats=\"0\" "
      "applyPatternFormats=\"0\" applyAlignmentFormats=\"0\" applyWidthHeightFormats=\"1\" "
      "dataCaption=\"Values\" "
      "updatedVersion=\"6\" minRefreshableVersion=\"3\" useAutoFormatting=\"1\" itemPrintTitles=\"1\" "
      "createdVersion=\"6\" indent=\"0\" outline=\"1\" outlineData=\"1\" multipleFieldFilters=\"0\">"
      "<location ref=\"A3:D10\" firstHeaderRow=\"1\" firstDataRow=\"3\" firstDataCol=\"1\" "
      "rowPageCount=\"1\" "
      "colPageCount=\"1\"/>"
      "<pivotFields count=\"5\">"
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
      "showRowStripes=\"0\" showColStripes=\"0\" showLastColumn=\"1\"/></pivotTableDefinition>";
  const PivotTable t = sales_table();
  const std::string part = write(t);
  EXPECT_EQ(part, want);

  PivotTable back = read_back(part);
  // The id is given by the reader and the source comes from the cache, so neither is part of what
  // the writer is tested for. Both are brought into line before the whole tables are compared.
  back.id = t.id;
  back.source.clear();
  EXPECT_EQ(back, t);
}

TEST(PivotTableWriter, RoundTripsLayoutsFiltersAndValueForms) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    void (*edit)(PivotTable&);
  };
  const Case cases[] = {
      {"outline, no totals",
       [](PivotTable& t) {
         t.layout = model::PivotLayout::Outline;
         t.grand_totals_rows = t.grand_totals_cols = false;
         t.subtotals = false;
         t.subtotals_top = false;
         t.show_headers = false;
       }},
      {"tabular, values on rows first",
       [](PivotTable& t) {
         t.layout = model::PivotLayout::Tabular;
         t.values_on_rows = true;
         // Position 0 puts the values before Region in the row fields. It has to stay distinct
         // from an unset position.
         t.values_position = 0;
       }},
      {"hidden and collapsed row items, descending",
       [](PivotTable& t) {
         t.rows[0].sort = model::SortOrder::Desc;
         t.rows[0].collapsed_items = {"West"};
         // A filter on a field that is already on the rows is written as hidden items, so East is
         // hidden here. It is appended after the Year filter because the reader lists page filters
         // first, and the comparison depends on order.
         t.filters.push_back({"Region", std::vector<std::string>{"West"}});
       }},
      {"show-as forms and a format",
       [](PivotTable& t) {
         t.values[0].show_as = model::ShowAs::Rank;
         t.values[1].show_as = model::ShowAs::RunningTotal;
         t.values[1].func = AggFunc::StdDevP;
         // This must be the code that the id lookup in write() knows, or no format id would be
         // found for it.
         t.values[1].number_format = "0.00%";
         t.values[1].name = "Spread";
       }},
  };
  for (const Case& c : cases) {
    PivotTable t = sales_table();
    c.edit(t);
    PivotTable back = read_back(write(t));
    back.id = t.id;
    back.source.clear();
    // Checks the zero by itself first, so a lost position is reported directly and not just as two
    // unequal tables.
    if (t.values_position == std::optional<uint64_t>(0)) {
      EXPECT_EQ(back.values_position, 0u) << c.what;
    }
    EXPECT_EQ(back, t) << c.what;
  }
}

TEST(PivotTableWriter, PageFieldWithSeveralLabels) {
  std::vector<WrittenCacheField> fields = kFields;
  // A third label is needed so that one stays unselected. With two of two selected, nothing would
  // be hidden.
  fields[2] = column("Year", 2, {"2022", "2023", "2024"});
  PivotTable t = sales_table();
  t.filters[0].selected = std::vector<std::string>{"2023", "2024"};
  const std::string part = write(t, fields);
  // A pageField can name one item, so two labels need another form: multiple selection is allowed
  // and the unselected 2022 gets h="1". The count of 4 is the three labels plus the default item.
  // The pageField checked next accordingly has no item attribute.
  EXPECT_NE(part.find("<pivotField axis=\"axisPage\" multipleItemSelectionAllowed=\"1\" showAll=\"0\"><items "
                      "count=\"4\"><item x=\"0\" h=\"1\"/><item x=\"1\"/><item x=\"2\"/>"),
            std::string::npos);
  EXPECT_NE(part.find("<pageField fld=\"2\" hier=\"-1\"/>"), std::string::npos);
  PivotTable back = read_back(part, fields);
  ASSERT_FALSE(back.filters.empty());
  EXPECT_EQ(back.filters[0], t.filters[0]);
}

// The names cross over, as in the reader: turning off the model's row totals writes
// colGrandTotals="0". Reading the part back guards against both sides being swapped in the same
// way as the attributes.
TEST(PivotTableWriter, GrandTotalFlagsWriteTheAttributesTheyRead) {
  struct Case {
    bool rows;
    bool cols;
    const char* attrs;
  } cases[] = {
      {false, true, " colGrandTotals=\"0\""},
      {true, false, " rowGrandTotals=\"0\""},
  };
  for (const Case& c : cases) {
    PivotTable t = sales_table();
    t.grand_totals_rows = c.rows;
    t.grand_totals_cols = c.cols;
    const std::string part = write(t);
    EXPECT_NE(part.find(c.attrs), std::string::npos) << part;
    const PivotTable back = read_back(part);
    EXPECT_EQ(back.grand_totals_rows, c.rows) << c.attrs;
    EXPECT_EQ(back.grand_totals_cols, c.cols) << c.attrs;
  }
}

TEST(PivotTableWriter, DataFieldNamesAreMadeUnique) {
  PivotTable t = sales_table();
  // Names are compared without regard to case, so the second one clashes with the first and gets a
  // 2. The empty name becomes "Sum of Sales", which is taken, as is the one with 2, so it ends in
  // 3. "Missing" matches no cache field and is left out, hence three values.
  t.values = {value("Sales", AggFunc::Sum, "sum of sales"), value("Sales", AggFunc::Sum, "Sum of Sales"),
              value("Sales", AggFunc::Sum, ""), value("Missing", AggFunc::Sum, "x")};
  const PivotTable back = read_back(write(t));
  ASSERT_EQ(back.values.size(), 3u);
  EXPECT_EQ(back.values[0].name, "sum of sales");
  EXPECT_EQ(back.values[1].name, "Sum of Sales2");
  EXPECT_EQ(back.values[2].name, "Sum of Sales3");
}

TEST(PivotTableWriter, EdgeForms) {
  // A selection matching no item hides nothing and reads back as no filter;
  // a single value on rows writes dataOnRows without a -2 entry.
  PivotTable t = sales_table();
  // Region has the labels East and West, so "North" matches neither. Hiding all the rest would
  // leave an empty report.
  t.filters = {{"Region", std::vector<std::string>{"North"}}};
  t.values.resize(1);
  t.values_on_rows = true;
  // A name of blanks counts as no name, and the writer supplies PivotTable1.
  t.name = "  ";
  const std::string part = write(t);
  EXPECT_NE(part.find("name=\"PivotTable1\""), std::string::npos);
  EXPECT_NE(part.find(" dataOnRows=\"1\""), std::string::npos);
  EXPECT_EQ(part.find("x=\"-2\""), std::string::npos);
  EXPECT_EQ(part.find(" h=\"1\""), std::string::npos);
  const PivotTable back = read_back(part);
  EXPECT_TRUE(back.filters.empty());
  EXPECT_TRUE(back.values_on_rows);

  std::string axis;
  // With no fields and no values marker nothing is written, not even an empty element.
  xlsx::write_axis_fields(axis, "rowFields", {}, false, 0);
  EXPECT_EQ(axis, "");
  // The marker goes in at position 1, between the two fields. The count covers it, so two fields
  // give count="3".
  xlsx::write_axis_fields(axis, "rowFields", {3, 1}, true, 1);
  EXPECT_EQ(axis, "<rowFields count=\"3\"><field x=\"3\"/><field x=\"-2\"/><field x=\"1\"/></rowFields>");
}

TEST(PivotTableWriter, AFieldStandsOnTheAxesOnce) {
  // Two model fields on one cache field (a grouping read as its plain
  // column) would repeat it; the second use is left out, and the values
  // keep their place among the fields written.
  PivotTable t = sales_table();
  t.rows = {axis("Region"), axis("Region"), axis("Year")};
  t.columns = {axis("Region"), axis("Product")};
  t.filters.clear();
  t.values_on_rows = true;
  // Position 2 means after both Region entries. The second one is dropped, so the values now
  // follow a single written field, which gives 0, -2, 2.
  t.values_position = 2;
  const std::string part = write(t);
  EXPECT_NE(part.find("<rowFields count=\"3\"><field x=\"0\"/><field x=\"-2\"/><field x=\"2\"/></rowFields>"),
            std::string::npos)
      << part;
  // Region is already used on the rows, so it is left out of the columns as well, and the count is
  // that of the fields written. The values are on the rows, so no -2 appears here.
  EXPECT_NE(part.find("<colFields count=\"1\"><field x=\"1\"/></colFields>"), std::string::npos) << part;
}

}  // namespace pivot_table_writer_test
