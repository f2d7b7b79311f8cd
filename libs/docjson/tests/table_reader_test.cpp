/*
 * Checks the reading of tables, auto filters, slicers, filter criteria and anchors from JSON text.
 * Whole values go through round_trip with their writer and reader and must come back equal. Texts
 * written by hand go through read_all, which returns "ok" or the error with its position, and
 * cover array forms, left-out fields and wrong lengths.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/json_writer.h"
#include "docjson/drawing_text.h"
#include "docjson/table_reader.h"
#include "docjson/table_text.h"
#include "read_test_support.h"

namespace {

using docjson::TextReader;
using C = model::FilterCriterion;

using docjson::testing::read_all;
using docjson::testing::round_trip;

TEST(TableReader, WrittenTablesFiltersAndSlicersReadBackEqual) {
  model::Table table;
  table.id = 3;
  table.name = "Sales";
  table.range = core::RangeRef{{0, 0}, {20, 3}};
  table.header_row = table.banded_rows = true;
  table.style = "TableStyleMedium2";
  // The first column leaves its four optional fields empty and the second fills them, so both
  // states pass through the text.
  table.columns = {model::TableColumn{"Region",
                                      model::TotalsFunction::None,
                                      std::nullopt,
                                      std::nullopt,
                                      std::nullopt,
                                      std::nullopt,
                                      {},
                                      {},
                                      false},
                   model::TableColumn{"Amount",
                                      model::TotalsFunction::Sum,
                                      "Total",
                                      "[@Qty]*2",
                                      "u1",
                                      model::XmlColumnPr{1, "/a/b", "decimal", true},
                                      {},
                                      {},
                                      false}};
  // The keys 0 to 6 hold seven different kinds of criterion. Custom has its optional second
  // condition here and Icon its optional number; the separate filter below covers an Icon without
  // one.
  table.filter = {{0, C{C::Values{{"East", "West"}, true}}},
                  {1, C{C::Custom{{">", "10"}, std::pair<std::string, std::string>{"<", "99"}, true}}},
                  {2, C{C::Top10{true, false, 5}}},
                  {3, C{C::AboveAverage{false}}},
                  {4, C{C::FillColor{model::Color::from_theme(1, 0)}}},
                  {5, C{C::FontColor{model::Color::from_rgb(0xFF)}}},
                  {6, C{C::Icon{"3Arrows", 2u}}}};
  table.table_type = "queryTable";
  table.connection_id = 7;
  EXPECT_EQ(round_trip(table, docjson::table_serialize, docjson::table_deserialize, model::Table{}), table);

  model::AutoFilter filter{core::RangeRef{{2, 1}, {9, 4}}, {{1, C{C::Icon{"3Flags", std::nullopt}}}}};
  EXPECT_EQ(round_trip(filter, docjson::auto_filter_serialize, docjson::auto_filter_deserialize,
                       model::AutoFilter{}),
            filter);

  model::Slicer slicer;
  slicer.id = 1;
  slicer.table = "Sales";
  slicer.column = "Region";
  slicer.caption = "Region";
  // A text without a mode reads as MoveAndSize, so a mode lost on the way would break the equality
  // here. The offsets 1.5 and 2.5 are exact in binary.
  slicer.anchor = model::Anchor{{4, 6}, 1.5f, 2.5f, 144, 200, model::AnchorMode::Absolute};
  slicer.selected = std::vector<std::string>{"East"};
  slicer.columns = 2;
  EXPECT_EQ(round_trip(slicer, docjson::slicer_serialize, docjson::slicer_deserialize, model::Slicer{}),
            slicer);
}

TEST(TableReader, CriterionVariantsAndTheirErrors) {
  // The criterion starts as Values, so the first read has to change the kind it holds and not just
  // its fields. The reads in this test share the object, and its content is not checked after a
  // failure.
  C criterion{C::Values{}};
  auto read = [&](std::string_view text) {
    return read_all(text, [&](TextReader& r) { return docjson::filter_criterion_deserialize(r, criterion); });
  };
  ASSERT_EQ(read(R"({"FillColor": {"Theme": [1, 0]}})"), "ok");
  EXPECT_EQ(criterion, (C{C::FillColor{model::Color::from_theme(1, 0)}}));
  ASSERT_EQ(read(R"({"FillColor": "Auto"})"), "ok");
  EXPECT_EQ(criterion, (C{C::FillColor{model::Color::automatic()}}));
  // The message names the payload that the variant expects. Lengths are checked at the closing
  // bracket: in the Values case the inner list closes at column 17 and the outer one at 18, where
  // one element of two has been found. Icon needs both elements in array form, although its number
  // may be empty in the model.
  const struct {
    std::string text;
    std::string error;
  } bad[] = {
      {R"("Values")", "invalid type: unit variant, expected struct variant at line 1 column 8"},
      {R"("AboveAverage")", "invalid type: unit variant, expected newtype variant at line 1 column 14"},
      {R"({"Values": [["a"]]})",
       "invalid length 1, expected struct variant FilterCriterion::Values with 2 elements at line 1 column "
       "18"},
      {R"({"Custom": {"a": ["="], "and": true}})",
       "invalid length 1, expected a tuple of size 2 at line 1 column 22"},
      {R"({"Icon": ["3Arrows"]})",
       "invalid length 1, expected struct variant FilterCriterion::Icon with 2 elements at line 1 column 20"},
  };
  for (const auto& c : bad) EXPECT_EQ(read(c.text), c.error) << c.text;

  // The last three fields of a table may be left off its array form.
  model::Table table;
  // Twelve values are given by position, so a field can be left off at the end but not in the
  // middle, where the later values would shift.
  ASSERT_EQ(read_all(R"([1, "T", [[0, 0], [3, 1]], true, false, [], "", false, false, false, false, true])",
                     [&](TextReader& r) { return docjson::table_deserialize(r, table); }),
            "ok");
  EXPECT_TRUE(table.filter.empty());
  EXPECT_FALSE(table.connection_id);
  model::Anchor anchor;
  // A null dx gives 0, and the missing mode gives MoveAndSize.
  ASSERT_EQ(read_all(R"({"cell": [1, 2], "dx": null, "dy": 0, "width": 10, "height": 20})",
                     [&](TextReader& r) { return docjson::anchor_deserialize(r, anchor); }),
            "ok");
  // The outer parentheses are needed: braces do not protect commas in a macro call, so the
  // initializer would be split into several arguments.
  EXPECT_EQ(anchor, (model::Anchor{{1, 2}, 0, 0, 10, 20, model::AnchorMode::MoveAndSize}));
}

}  // namespace
