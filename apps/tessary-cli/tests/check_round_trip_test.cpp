/*
 * Tests how a workbook is compared with the copy that comes back after writing and reading it. The
 * compare tests skip the file format: they build a workbook, change a copy in memory and pass both
 * to `compare_round_trip_workbooks`, which gives thirteen categories of differences. The later
 * tests go through real bytes with `write_round_trip` and `read_round_trip`, which add a
 * fourteenth category, "package", found from the input file's bytes. Most tests start from
 * `feature_workbook`, so a change to its cells or names also changes the messages expected further
 * down.
 */
#include "check/round_trip.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "engine/file/workbook_encode.h"
#include "model/chart.h"
#include "model/comments.h"
#include "model/formula_tree.h"
#include "model/pivot.h"
#include "model/rules.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "model/table.h"

namespace cli {
namespace {

using core::Value;

// Both halves, one after the other, as the check command runs them.
RoundTripResult check_round_trip(const model::Workbook& input, std::string_view input_bytes, uint64_t limit) {
  // The first half hands over the written bytes, the package category and any error; the second
  // needs the input workbook again to compare it with what it reads. The same limit goes to both
  // so that all categories are cut alike.
  return read_round_trip(input, write_round_trip(input, input_bytes, limit), limit);
}

// Returns a reference into the given list, so the list must outlive its use. A temporary is fine
// only within the same full expression.
const RoundTripCategory& category_named(const std::vector<RoundTripCategory>& categories,
                                        std::string_view name) {
  for (const RoundTripCategory& c : categories)
    if (c.name == name) return c;
  static const RoundTripCategory kMissing{{}, "(missing)", 0};
  ADD_FAILURE() << "no category " << name;
  return kMissing;
}

// The index must name an existing sheet, since the pointer is dereferenced without a check.
model::Sheet& sheet(model::Workbook& wb, size_t index) { return *model::sheet_mut(wb, index); }

// Puts a new cell in place with the formula and the given cached value; nothing is calculated.
// Rows and columns count from 0, so (0, 1) is B1. A cached value that should not show as a
// difference has to be the same in both workbooks.
void set_formula(model::Sheet& s, uint32_t row, uint32_t col, std::string_view text, Value cached) {
  model::Cell cell = model::Cell{{}, model::make_formula(model::formula_from_text(text))};
  cell.value = std::move(cached);
  model::sheet_set_cell(s, row, col, std::move(cell));
}

// The returned index belongs to this workbook's style table. A copy made afterwards has the same
// table, so the index can be used there too.
uint32_t number_format_style(model::Workbook& wb, std::string_view code) {
  model::Style style = model::style_default();
  style.num_fmt = core::SharedText(code);
  return model::intern_style(wb.styles.mut(), style);
}

model::Style fill_style(uint32_t rgb) {
  model::Style style = model::style_default();
  style.fill.pattern = model::PatternType::Solid;
  style.fill.fg = model::Color::from_rgb(rgb);
  return style;
}

// Builds a "greater than" rule with a solid fill. The last field, `stop_if_true`, starts as false;
// tests that need another value set it afterwards.
model::CondFormat cell_is_rule(core::RangeRef range, std::string a, uint32_t priority, uint32_t rgb) {
  return model::CondFormat{{range},
                           model::CfRule{model::CfRule::CellIs{model::CompareOp::Greater, std::move(a),
                                                               std::nullopt, fill_style(rgb)}},
                           priority,
                           false};
}

// Corners are row and column from 0, both inclusive: range(0, 4, 1, 5) is E1:F2.
core::RangeRef range(uint32_t r1, uint32_t c1, uint32_t r2, uint32_t c2) {
  return core::RangeRef{{r1, c1}, {r2, c2}};
}

// Two sheets with one of every compared feature; "Data" and "My Sheet".
model::Workbook feature_workbook() {
  model::Workbook wb = model::new_workbook_model();
  // A new workbook already has one sheet, which is renamed below, so adding one makes two. It is
  // added before any sheet reference is taken, since growing the list could move its elements.
  wb.sheets.push_back(model::SheetSlot(model::sheet_new("My Sheet")));
  model::Sheet& data = sheet(wb, 0);
  data.name = "Data";
  // Column A holds one value of each kind: whole number, fraction, text with quotes, boolean and
  // error.
  model::set_cell_value(data, 0, 0, Value::number(5));
  model::set_cell_value(data, 1, 0, Value::number(2.5));
  model::set_cell_value(data, 2, 0, core::text_value("hello \"q\""));
  model::set_cell_value(data, 3, 0, Value::boolean(true));
  model::set_cell_value(data, 4, 0, Value::error(core::CellError::Div0));
  // The cached 7.5 is the true sum of 5 and 2.5. Tests that swap this formula keep the 7.5 so that
  // only the formula differs.
  set_formula(data, 0, 1, "=SUM(A1:A2)", Value::number(7.5));
  model::set_cell_value(data, 0, 2, Value::number(1.25));
  model::set_cell_style(data, 0, 2, number_format_style(wb, "0.00"));
  data.merges = {range(0, 4, 1, 5)};

  // These six cells are the table's data, H1:I3. The first row repeats the column names that the
  // table declares below.
  model::set_cell_value(data, 0, 7, core::text_value("Region"));
  model::set_cell_value(data, 0, 8, core::text_value("Amount"));
  model::set_cell_value(data, 1, 7, core::text_value("North"));
  model::set_cell_value(data, 1, 8, Value::number(10));
  model::set_cell_value(data, 2, 7, core::text_value("South"));
  model::set_cell_value(data, 2, 8, Value::number(20));
  model::Table table;
  table.id = 1;
  table.name = "Sales";
  // The range includes the header row, so two rows of data remain under it.
  table.range = range(0, 7, 2, 8);
  table.header_row = true;
  table.columns.resize(2);
  table.columns[0].name = "Region";
  table.columns[1].name = "Amount";
  table.style = "TableStyleMedium2";
  table.banded_rows = true;
  data.tables.push_back(table);

  // The two formats have priorities 1 and 2 and rules of different types, a comparison here and a
  // colour scale next, which covers the table's two amounts.
  data.cond_formats.push_back(cell_is_rule(range(0, 0, 9, 0), "5", 1, 0xFFC7CE));
  using K = model::CfValueKind;
  data.cond_formats.push_back(model::CondFormat{
      {range(1, 8, 2, 8)},
      model::CfRule{model::CfRule::ColorScale{{{K{K::Min{}}, model::Color::from_rgb(0xF8696B)},
                                               {K{K::Max{}}, model::Color::from_rgb(0x63BE7B)}}}},
      2,
      false});

  model::Validation validation;
  validation.ranges = {range(0, 9, 4, 9)};
  validation.kind = model::ValidationKind::List;
  // The inner quotes are part of the formula: they mark a list written out in place and not a cell
  // range.
  validation.f1 = "\"a,b\"";
  validation.allow_blank = true;
  validation.in_cell_dropdown = true;
  data.validations.push_back(validation);

  model::Comment note;
  note.author = "Ann";
  note.text = "check this";
  data.comments[core::CellRef{0, 0}] = note;
  data.hyperlinks[core::CellRef{2, 0}] = model::Hyperlink{"https://example.com/", std::nullopt, true};

  model::Chart chart;
  chart.id = 2;
  chart.kind = model::ChartKind::Line;
  chart.anchor.cell = core::CellRef{6, 1};
  chart.anchor.width = 320;
  chart.anchor.height = 200;
  model::Series series;
  series.name = "Amount";
  // The chart takes its categories and values from the table's data rows without the header, rows
  // 2 to 3.
  series.categories = "Data!$H$2:$H$3";
  series.values = "Data!$I$2:$I$3";
  chart.series.push_back(series);
  data.charts.push_back(chart);

  model::Sheet& other = sheet(wb, 1);
  model::set_cell_value(other, 0, 0, Value::number(42));

  wb.names.mut().push_back(model::DefinedName{"Rate", std::nullopt, "Data!$A$1", "", false});
  // The 1 is the position of "My Sheet" in the sheet list, so this name is valid on that sheet
  // only, while "Rate" above has no scope and belongs to the workbook.
  wb.names.mut().push_back(model::DefinedName{"Local", size_t(1), "'My Sheet'!$A$1", "", false});
  return wb;
}

// Fixes the exact text of values in difference messages, since the expected messages of the other
// tests are built from it.
TEST(RenderCheckValue, TextOfEachKind) {
  struct Case {
    Value value;
    std::string_view text;
  };
  // Numbers are written out without an exponent, with as many digits as they need: 0.1 + 0.2 shows
  // its last digit, and negative zero loses its sign. Text is quoted and escaped, and each invalid
  // byte becomes one replacement character. An array shows its first element, but text from an
  // array comes without quotes.
  const Case cases[] = {
      {Value(), "(blank)"},
      {Value::number(5), "5"},
      {Value::number(-3), "-3"},
      {Value::number(-0.0), "0"},
      {Value::number(2.5), "2.5"},
      {Value::number(0.1), "0.1"},
      {Value::number(1e-7), "0.0000001"},
      {Value::number(0.1 + 0.2), "0.30000000000000004"},
      {Value::number(999999999999999), "999999999999999"},
      {Value::number(1e15), "1000000000000000"},
      {Value::number(1e20), "100000000000000000000"},
      {core::text_value("plain"), "\"plain\""},
      {core::text_value("q\"b\\n\nt\tc\x01\x1f\b\f\r"), R"("q\"b\\n\nt\tc\u0001\u001f\b\f\r")"},
      {core::text_value("é\x7f"), "\"é\x7f\""},
      {core::text_value("a\xff\xc3"), "\"a\xEF\xBF\xBD\xEF\xBF\xBD\""},  // not UTF-8: replaced
      {Value::boolean(true), "TRUE"},
      {Value::boolean(false), "FALSE"},
      {Value::error(core::CellError::Div0), "#DIV/0!"},
      {Value::error(core::CellError::NA), "#N/A"},
      {core::array_value(core::array_row({Value::number(3), Value::number(4)})), "3"},
      {core::array_value(core::array_row({core::text_value("top"), Value::number(4)})), "top"},
      {core::array_value(core::array_row({Value::error(core::CellError::NA)})), "#N/A"},
      {core::array_value(core::array_row({Value::boolean(true)})), "TRUE"},
  };
  for (const Case& c : cases) EXPECT_EQ(render_check_value(c.value), c.text) << c.text;
}

// The count and the kept messages are separate: five additions with a limit of 2 give a count of 5
// and the first two messages.
TEST(DiffCollector, CountsEveryDifferenceAndKeepsUpToTheLimit) {
  DiffCollector two("values", 2);
  for (int i = 0; i < 5; ++i) two.add("m" + std::to_string(i));
  EXPECT_EQ(two.category().count, 5u);
  EXPECT_EQ(two.category().diffs, (std::vector<std::string>{"m0", "m1"}));
  EXPECT_EQ(two.category().name, "values");

  DiffCollector none("values", 0);
  none.add("dropped");
  // Raises the count without a message, so a limit of 0 still ends with 2 differences counted and
  // no text stored.
  none.count_one();
  EXPECT_EQ(none.category().count, 2u);
  EXPECT_TRUE(none.category().diffs.empty());
}

// Comparing a workbook with itself must still list all categories, each with a count of 0, so that
// a reader can tell "equal" from "not compared".
TEST(RoundTripCompare, EqualWorkbooksGiveThirteenEmptyCategoriesInOrder) {
  const model::Workbook wb = feature_workbook();
  const std::vector<RoundTripCategory> cats = compare_round_trip_workbooks(wb, wb, 20);
  // Thirteen here and fourteen after a full round trip: "package" needs the file's bytes, which
  // this function isn't given. The assertion also guards the indexing into the list of names.
  ASSERT_EQ(cats.size(), 13u);
  for (size_t i = 0; i < cats.size(); ++i) {
    EXPECT_EQ(cats[i].name, kRoundTripCategoryNames[i]);
    EXPECT_EQ(cats[i].count, 0u) << cats[i].name;
    EXPECT_TRUE(cats[i].diffs.empty()) << cats[i].name;
  }
}

// Each change made to the read-back copy shows in its own category, with
// exactly these messages, and in no other category.
TEST(RoundTripCompare, EachCategoryDetectsItsChange) {
  // A case names the one category that may differ, the change made to the copy, and the full list
  // of messages in order.
  struct Case {
    std::string_view category;
    std::function<void(model::Workbook&)> change;
    std::vector<std::string> messages;
  };
  // A lost formula shows as an empty right-hand side. In that case B1 keeps the value 7.5, so the
  // change must appear under "formulas" and leave "values" at 0. Sheet names with a space are
  // quoted in cell addresses, as in 'My Sheet'!D6.
  const Case cases[] = {
      {"sheets",
       [](model::Workbook& wb) { sheet(wb, 0).name = "Data2"; },
       {"[\"Data\", \"My Sheet\"] \u2192 [\"Data2\", \"My Sheet\"]"}},
      {"values",
       [](model::Workbook& wb) { model::set_cell_value(sheet(wb, 0), 1, 0, Value::number(0.3)); },
       {"Data!A2: 2.5 \u2192 0.3"}},
      {"values",
       [](model::Workbook& wb) { model::set_cell_value(sheet(wb, 0), 2, 0, core::text_value("HELLO")); },
       {"Data!A3: \"hello \\\"q\\\"\" \u2192 \"HELLO\""}},
      {"values",
       [](model::Workbook& wb) { model::set_cell_value(sheet(wb, 1), 5, 3, Value::boolean(false)); },
       {"'My Sheet'!D6: (blank) \u2192 FALSE"}},
      {"formulas",
       [](model::Workbook& wb) { set_formula(sheet(wb, 0), 0, 1, "=SUM(A1:A3)", Value::number(7.5)); },
       {"Data!B1: =SUM(A1:A2) \u2192 =SUM(A1:A3)"}},
      {"formulas",
       [](model::Workbook& wb) { model::set_cell_value(sheet(wb, 0), 0, 1, Value::number(7.5)); },
       {"Data!B1: =SUM(A1:A2) \u2192 "}},
      {"numFmts",
       [](model::Workbook& wb) {
         // The new format gets its own entry in the copy's style table, and the message shows the
         // two format codes, not the style indices.
         model::set_cell_style(sheet(wb, 0), 0, 2, number_format_style(wb, "0.000"));
       },
       {"Data!C1: 0.00 \u2192 0.000"}},
      {"merges",
       [](model::Workbook& wb) {
         // Lost entries come before gained ones, and each group is sorted: A7:B7 is reported
         // before E1:E2 although it is stored after it.
         sheet(wb, 0).merges = {range(0, 4, 1, 4), range(6, 0, 6, 1)};
       },
       {"Data: lost E1:F2", "Data: gained A7:B7", "Data: gained E1:E2"}},
      {"names",
       [](model::Workbook& wb) {
         // The replaced name goes to the end of the list, yet "Local" isn't reported, so position
         // doesn't count. The new note and flag are changed as well, but the message shows only
         // the name and its target.
         wb.names.mut().erase(wb.names.mut().begin());
         wb.names.mut().push_back(model::DefinedName{"Rate", std::nullopt, "Data!$A$2", "note", true});
       },
       {"workbook: lost Rate=Data!$A$1", "workbook: gained Rate=Data!$A$2"}},
      {"names",
       [](model::Workbook& wb) { wb.names.mut().pop_back(); },
       {"workbook: lost 'My Sheet'!Local='My Sheet'!$A$1"}},
      {"tables",
       [](model::Workbook& wb) { sheet(wb, 0).tables[0].columns[1].name = "Total"; },
       {"Data: lost Sales H1:I3 [Region, Amount]", "Data: gained Sales H1:I3 [Region, Total]"}},
      {"tables",
       [](model::Workbook& wb) { sheet(wb, 0).tables.clear(); },
       {"Data: lost Sales H1:I3 [Region, Amount]"}},
      {"condFormats",
       [](model::Workbook& wb) { sheet(wb, 0).cond_formats.pop_back(); },
       {"Data: 2 \u2192 1"}},
      {"validations", [](model::Workbook& wb) { sheet(wb, 0).validations.clear(); }, {"Data: 1 \u2192 0"}},
      {"charts",
       [](model::Workbook& wb) {
         // Both the kind and the number of series are part of a chart's label, so the two changes
         // together give one message for the sheet.
         model::Chart& chart = sheet(wb, 0).charts[0];
         chart.kind = model::ChartKind::LineMarkers;
         chart.series.push_back(chart.series[0]);
       },
       {"Data: [\"Line (1 series)\"] \u2192 [\"LineMarkers (2 series)\"]"}},
      {"charts",
       [](model::Workbook& wb) { sheet(wb, 0).charts.clear(); },
       {"Data: [\"Line (1 series)\"] \u2192 []"}},
      {"comments", [](model::Workbook& wb) { sheet(wb, 0).comments.clear(); }, {"Data: 1 \u2192 0"}},
      {"hyperlinks",
       [](model::Workbook& wb) {
         // Hyperlinks are reported by number per sheet, so the message gives 1 and 2 and not the
         // added link itself.
         sheet(wb, 0).hyperlinks[core::CellRef{5, 5}] = model::Hyperlink{"#Data!A1", std::nullopt, false};
       },
       {"Data: 1 \u2192 2"}},
      {"pivots",
       [](model::Workbook& wb) { sheet(wb, 1).pivots.push_back(model::pivot_table_default()); },
       {"'My Sheet': 0 \u2192 1"}},
  };
  const model::Workbook input = feature_workbook();
  for (const Case& c : cases) {
    // Labels a failure with the case's first message, which means that each case needs at least
    // one message.
    SCOPED_TRACE(c.messages.front());
    // Each case starts from a fresh copy, so changes don't add up from one case to the next.
    model::Workbook read_back = input;
    c.change(read_back);
    const std::vector<RoundTripCategory> cats = compare_round_trip_workbooks(input, read_back, 20);
    for (const RoundTripCategory& cat : cats) {
      if (cat.name == c.category) {
        EXPECT_EQ(cat.diffs, c.messages);
        EXPECT_EQ(cat.count, c.messages.size());
      } else {
        // The other categories must stay at 0; this catches a change that is reported twice under
        // different names.
        EXPECT_EQ(cat.count, 0u) << cat.name;
      }
    }
  }
}

// Formats are compared in order of priority, not as stored. The stored priorities 2, 1, 3 put the
// rule with "2" first.
TEST(RoundTripCompare, ConditionalFormatsCompareTheFirstDifferingRuleInPriorityOrder) {
  model::Workbook input = model::new_workbook_model();
  model::Sheet& s = sheet(input, 0);
  s.cond_formats = {cell_is_rule(range(0, 0, 0, 0), "1", 2, 0x111111),
                    cell_is_rule(range(0, 0, 0, 0), "2", 1, 0x222222),
                    cell_is_rule(range(0, 0, 0, 0), "3", 3, 0x333333)};
  model::Workbook read_back = input;
  // Swapped priorities: the rule with "1" now comes first.
  sheet(read_back, 0).cond_formats[0].priority = 1;
  // After the swap the priorities are 1, 2, 3, so the rule with "1" leads in the copy. The third
  // rule stays third on both sides.
  sheet(read_back, 0).cond_formats[1].priority = 2;

  const std::vector<std::string> before = render_cond_formats(s.cond_formats);
  const std::vector<std::string> after = render_cond_formats(sheet(read_back, 0).cond_formats);
  ASSERT_EQ(before.size(), 3u);
  EXPECT_NE(before[0].find("a: \"2\""), std::string::npos);
  EXPECT_NE(after[0].find("a: \"1\""), std::string::npos);
  EXPECT_EQ(before[2], after[2]);
  // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
  // long style text after it is left open.
  EXPECT_EQ(
      before[0].rfind("[RangeRef { start: CellRef { row: 0, col: 0 }, end: CellRef { row: 0, col: 0 } }] "
                      "CellIs { op: Greater, a: \"2\", b: None, style: Style { font: Font {",
                      0),
      0u);
  EXPECT_TRUE(before[0].ends_with(" stopIfTrue=false"));

  const auto cats = compare_round_trip_workbooks(input, read_back, 20);
  const RoundTripCategory& cf = category_named(cats, "condFormats");
  // The first two positions both differ after the swap, but only the first differing pair is
  // reported for the sheet.
  ASSERT_EQ(cf.count, 1u);
  EXPECT_EQ(cf.diffs[0], "Sheet1: " + before[0] + " \u2192 " + after[0]);

  // Equal priorities keep their stored order; stopIfTrue shows.
  model::Workbook flagged = input;
  // With equal priorities the sort has to be stable; otherwise the same workbook could give its
  // rules in a different order and show a difference that isn't there.
  for (model::CondFormat& f : sheet(flagged, 0).cond_formats) f.priority = 7;
  sheet(flagged, 0).cond_formats[1].stop_if_true = true;
  const std::vector<std::string> stable = render_cond_formats(sheet(flagged, 0).cond_formats);
  EXPECT_NE(stable[0].find("a: \"1\""), std::string::npos);
  EXPECT_NE(stable[1].find("a: \"2\""), std::string::npos);
  EXPECT_TRUE(stable[1].ends_with(" stopIfTrue=true"));
}

// Some values can't come back as they were, and the comparison accepts the form they come back in.
TEST(RoundTripCompare, NormalisedValuesThatAreEqual) {
  struct Case {
    Value input;
    Value read_back;
  };
  // #SPILL! and #CALC! count as #VALUE!, a circular reference counts as 0, and an array counts as
  // its first element. The last row needs two steps: the array gives #SPILL!, which then counts as
  // #VALUE!.
  const Case cases[] = {
      {Value::error(core::CellError::Spill), Value::error(core::CellError::Value)},
      {Value::error(core::CellError::Calc), Value::error(core::CellError::Value)},
      {Value::error(core::CellError::Circ), Value::number(0)},
      {Value::number(-0.0), Value::number(0)},
      {core::array_value(core::array_row({Value::number(1), Value::number(2)})), Value::number(1)},
      {core::array_value(core::array_row({Value::error(core::CellError::Spill)})),
       Value::error(core::CellError::Value)},
  };
  for (const Case& c : cases) {
    model::Workbook input = model::new_workbook_model();
    model::set_cell_value(sheet(input, 0), 0, 0, c.input);
    model::Workbook read_back = input;
    model::set_cell_value(sheet(read_back, 0), 0, 0, c.read_back);
    // The list of categories is a temporary that lives until the end of this statement, long
    // enough for the reference that `category_named` returns.
    EXPECT_EQ(category_named(compare_round_trip_workbooks(input, read_back, 20), "values").count, 0u)
        << render_check_value(c.read_back);
  }
}

// Checks a cell that is missing on one side and an array formula that came back as a plain one.
TEST(RoundTripCompare, MissingCellsAndArrayFormulas) {
  model::Workbook input = model::new_workbook_model();
  model::Sheet& s = sheet(input, 0);
  set_formula(s, 0, 0, "=A5*2", Value::number(8));
  model::Formula array = model::formula_from_text("=B1:B2*2");
  // The formula is entered as an array over D1:D2, with D1 as its anchor.
  array.set_array(range(0, 3, 1, 3));
  model::Cell anchor = model::Cell{{}, model::make_formula(array)};
  // The first element is 2, the same as the plain value given to the copy below. That keeps D1 out
  // of the "values" differences.
  anchor.value = core::array_value(core::array_column({Value::number(2), Value::number(4)}));
  model::sheet_set_cell(s, 0, 3, anchor);

  model::Workbook read_back = input;
  (void)model::take_cell(sheet(read_back, 0), 0, 0);
  model::Cell plain = anchor;
  plain.formula = model::make_formula(model::formula_from_text("=B1:B2*2"));
  plain.value = Value::number(2);
  model::sheet_set_cell(sheet(read_back, 0), 0, 3, plain);

  const auto cats = compare_round_trip_workbooks(input, read_back, 20);
  // A missing cell counts as blank, so A1 appears in both lists: its value 8 is gone, and so is
  // its formula.
  EXPECT_EQ(category_named(cats, "values").diffs, (std::vector<std::string>{"Sheet1!A1: 8 \u2192 (blank)"}));
  // The braces mark an array formula. Without them D1 would show the same text on both sides and
  // the difference couldn't be understood.
  EXPECT_EQ(category_named(cats, "formulas").diffs,
            (std::vector<std::string>{"Sheet1!A1: =A5*2 \u2192 ", "Sheet1!D1: {=B1:B2*2} \u2192 =B1:B2*2"}));
}

// A cell may exist only for its style, and a style index may lie outside the table. Neither may
// break the comparison.
TEST(RoundTripCompare, StylesOutsideTheListAndStyleOnlyCells) {
  model::Workbook input = model::new_workbook_model();
  // The style is created before the workbook is copied, so the same index means 0% in both.
  const uint32_t percent = number_format_style(input, "0%");
  model::set_cell_style(sheet(input, 0), 0, 0, 999);  // beyond the list: the first style
  model::set_cell_style(sheet(input, 0), 1, 0, percent);
  model::Workbook read_back = input;
  (void)model::take_cell(sheet(read_back, 0), 0, 0);
  (void)model::take_cell(sheet(read_back, 0), 1, 0);
  model::set_cell_style(sheet(read_back, 0), 4, 4, percent);

  const auto cats = compare_round_trip_workbooks(input, read_back, 20);
  // A1 is absent from the list: its index of 999 falls back to the first style, whose format is
  // General, and a missing cell counts as General as well.
  EXPECT_EQ(category_named(cats, "numFmts").diffs,
            (std::vector<std::string>{"Sheet1!A2: 0% \u2192 General", "Sheet1!E5: General \u2192 0%"}));
  // Cells with only a style have a blank value, which equals a missing cell.
  EXPECT_EQ(category_named(cats, "values").count, 0u);
}

// Differences are reported by sheet, then row, then column, whatever the order in which the cells
// were set.
TEST(RoundTripCompare, LimitKeepsTheFirstMessagesInSheetRowColumnOrder) {
  model::Workbook input = model::new_workbook_model();
  input.sheets.push_back(model::SheetSlot(model::sheet_new("Two")));
  model::set_cell_value(sheet(input, 1), 0, 0, Value::number(1));
  for (uint32_t row : {0u, 200u}) {
    // Column 3 is set before column 1, so B1 coming before D1 in the result shows that the order
    // doesn't come from insertion. Each value is row + column, for example 201 in B201.
    for (uint32_t col : {3u, 1u}) model::set_cell_value(sheet(input, 0), row, col, Value::number(row + col));
  }
  model::Workbook read_back = input;
  model::set_cell_value(sheet(read_back, 1), 0, 0, Value::number(-1));
  for (uint32_t row : {0u, 200u}) {
    for (uint32_t col : {3u, 1u}) model::set_cell_value(sheet(read_back, 0), row, col, Value::number(0.5));
  }

  const auto two = compare_round_trip_workbooks(input, read_back, 2);
  // Four cells on the first sheet and one on the second differ. All 5 are counted although only
  // two messages are kept.
  EXPECT_EQ(category_named(two, "values").count, 5u);
  EXPECT_EQ(category_named(two, "values").diffs,
            (std::vector<std::string>{"Sheet1!B1: 1 \u2192 0.5", "Sheet1!D1: 3 \u2192 0.5"}));

  const auto all = compare_round_trip_workbooks(input, read_back, 100);
  // With room for all messages, the cell on the second sheet comes last, although it was changed
  // first.
  EXPECT_EQ(category_named(all, "values").diffs.back(), "Two!A1: 1 \u2192 -1");

  const auto zero = compare_round_trip_workbooks(input, read_back, 0);
  EXPECT_EQ(category_named(zero, "values").count, 5u);
  for (const RoundTripCategory& c : zero) EXPECT_TRUE(c.diffs.empty()) << c.name;
}

// "c=1" is on both sides and drops out, which leaves a and b lost, d and z gained. The limit of 3
// applies to both groups together, so "z=2" is counted but its message is not kept.
TEST(RoundTripCompare, LostAndGainedNamesShareTheLimit) {
  DiffCollector names("names", 3);
  report_lost_gained(names, "workbook", {"b=1", "a=1", "c=1"}, {"c=1", "z=2", "d=2"});
  EXPECT_EQ(names.category().count, 4u);
  EXPECT_EQ(names.category().diffs,
            (std::vector<std::string>{"workbook: lost a=1", "workbook: lost b=1", "workbook: gained d=2"}));
}

// Sheets are paired by position. A sheet without a partner shows under "sheets" alone, and its
// cells aren't reported one by one.
TEST(RoundTripCompare, OnlySheetsAtSharedPositionsAreCompared) {
  model::Workbook input = model::new_workbook_model();
  input.sheets.push_back(model::SheetSlot(model::sheet_new("B")));
  sheet(input, 0).name = "A";
  model::set_cell_value(sheet(input, 1), 0, 0, Value::number(1));
  model::Workbook read_back = input;
  read_back.sheets.pop_back();
  // A scope beyond the sheet list shows as "?".
  read_back.names.mut().push_back(model::DefinedName{"Lost", size_t(1), "1", "", false});

  const auto cats = compare_round_trip_workbooks(input, read_back, 20);
  EXPECT_EQ(category_named(cats, "sheets").diffs,
            (std::vector<std::string>{"[\"A\", \"B\"] \u2192 [\"A\"]"}));
  // The 1 in the removed second sheet must not appear as a lost value.
  EXPECT_EQ(category_named(cats, "values").count, 0u);
  // The name's scope is position 1, but the copy has only one sheet left, so there is no sheet
  // name to print.
  EXPECT_EQ(category_named(cats, "names").diffs, (std::vector<std::string>{"workbook: gained ?!Lost=1"}));
}

// A workbook that carries a macro project must keep it through the write, so that no kind of
// relationship in the package is lost.
TEST(RoundTrip, AWorkbookWithMacrosIsWrittenMacroEnabled) {
  model::Workbook wb = feature_workbook();
  sheet(wb, 0).charts.clear();
  // Three arbitrary bytes are enough here, because the test needs the project to be present and
  // not to run.
  wb.vba_project = std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>{1, 2, 3});
  const engine::Outcome<engine::EncodedWorkbook> own = engine::encode_workbook(wb, "own.xlsm");
  ASSERT_TRUE(own.ok());
  const RoundTripResult result = check_round_trip(wb, own.value().bytes, 20);
  EXPECT_FALSE(result.error) << *result.error;
  // The text after << is evaluated only when the check fails, so taking the first message of an
  // empty list can't happen on success.
  EXPECT_EQ(category_named(result.categories, "package").count, 0u)
      << category_named(result.categories, "package").diffs.front();
}

TEST(RoundTrip, RichWorkbookSurvivesOurWriterAndReader) {
  model::Workbook wb = feature_workbook();
  // The reader does not read charts back yet; the comparison shows that as a
  // "charts" difference, which the compare tests cover.
  sheet(wb, 0).charts.clear();
  // Its own written bytes as the input file: no relationship kind is lost.
  const engine::Outcome<engine::EncodedWorkbook> own = engine::encode_workbook(wb, "own.xlsx");
  ASSERT_TRUE(own.ok());
  const RoundTripResult result = check_round_trip(wb, own.value().bytes, 20);
  EXPECT_FALSE(result.error) << *result.error;
  // The thirteen compared categories and "package" at the end; the loop relies on the same order
  // as the list of names.
  ASSERT_EQ(result.categories.size(), 14u);
  for (size_t i = 0; i < result.categories.size(); ++i) {
    const RoundTripCategory& c = result.categories[i];
    EXPECT_EQ(c.name, kRoundTripCategoryNames[i]);
    // A count above 0 doesn't guarantee a kept message, so the list is tested before its first
    // entry is read.
    EXPECT_EQ(c.count, 0u) << c.name << ": " << (c.diffs.empty() ? "" : c.diffs.front());
  }
}

// A workbook without sheets can't be written. The result must then carry the error and no
// categories, so that nothing looks as if it had been compared.
TEST(RoundTrip, WriteFailureGivesNoCategories) {
  model::Workbook empty = model::new_workbook_model();
  empty.sheets.clear();
  const RoundTripResult result = check_round_trip(empty, "", 20);
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->rfind("write failed: ", 0), 0u) << *result.error;
  // The prefix alone isn't enough: the writer's own reason has to follow it.
  EXPECT_GT(result.error->size(), std::string_view("write failed: ").size());
  EXPECT_TRUE(result.categories.empty());
}

// Runs the two halves separately so that the bytes can be damaged between them.
TEST(RoundTrip, ReadBackFailureKeepsOnlyThePackageCategory) {
  const model::Workbook wb = feature_workbook();
  WrittenRoundTrip written = write_round_trip(wb, "", 20);
  ASSERT_FALSE(written.error);
  // An invented finding from the write step. It must come through the failed read unchanged, and
  // the count is raised to match it.
  written.package.diffs.push_back("found in the package as written");
  written.package.count = 1;
  // The length is given explicitly and covers all 11 bytes. They begin like a zip file but hold no
  // readable archive.
  written.written = std::string("PK\x03\x04 broken", 11);  // damaged between the write and the read-back
  const RoundTripResult result = read_round_trip(wb, std::move(written), 20);
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->rfind("reading the written file failed: ", 0), 0u) << *result.error;
  // The other categories need the workbook that was read back, which doesn't exist here. The
  // package check was finished before that and is kept.
  ASSERT_EQ(result.categories.size(), 1u);
  const RoundTripCategory& package = result.categories[0];
  EXPECT_EQ(package.name, "package");
  EXPECT_EQ(package.diffs, std::vector<std::string>{"found in the package as written"});
}

// The input file is written with a comment, but the workbook given to the check has none. The
// newly written file therefore lacks a relationship kind that the input file had.
TEST(RoundTrip, PackageCategoryReportsKindsTheInputFileHadAndTheWriteLost) {
  const model::Workbook with_comment = feature_workbook();
  const engine::Outcome<engine::EncodedWorkbook> input_file =
      engine::encode_workbook(with_comment, "in.xlsx");
  ASSERT_TRUE(input_file.ok());
  model::Workbook checked = with_comment;
  sheet(checked, 0).comments.clear();

  const RoundTripResult result = check_round_trip(checked, input_file.value().bytes, 20);
  ASSERT_FALSE(result.error) << *result.error;
  ASSERT_EQ(result.categories.size(), 14u);
  const RoundTripCategory& package = result.categories.back();
  EXPECT_EQ(package.name, "package");
  // Looks for this message anywhere in the list, so other reported losses wouldn't break the test.
  EXPECT_NE(std::find(package.diffs.begin(), package.diffs.end(), "lost relationship comments"),
            package.diffs.end());
  // Equal only because the number of losses is below the limit of 20. The run with a limit of 0
  // below shows the same count with no messages.
  EXPECT_EQ(package.count, package.diffs.size());

  const RoundTripResult counted = check_round_trip(checked, input_file.value().bytes, 0);
  EXPECT_EQ(counted.categories.back().count, package.count);
  EXPECT_TRUE(counted.categories.back().diffs.empty());
}

}  // namespace
}  // namespace cli
