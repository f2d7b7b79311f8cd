// The fill commands run through command execution with JSON parameters.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cell_fixture.h"
#include "core/date_serial.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "fill/series.h"

using namespace testcells;
using nlohmann::json;

namespace {

// Holds an engine with one blank document, and each helper works on documents[0], sheet 0. A test
// that needs a clean workbook and undo list makes another Book instead of clearing this one.
struct Book {
  engine::Engine engine = engine::testing_support::engine_with_blank();

  // Installs a copy before handing it out for change, so a WorkbookPtr saved earlier still points
  // at the old, unchanged workbook. The change bypasses command execution and leaves no undo step.
  // Don't hold the reference across another edit(), set() or style(): each puts a newer copy in
  // its place.
  model::Workbook& edit() {
    auto wb = std::make_shared<model::Workbook>(*engine.documents[0].workbook);
    engine.documents[0].workbook = wb;
    return *wb;
  }
  void set(std::string_view a1, model::Cell cell) { put(edit(), 0, a1, std::move(cell)); }
  // The id belongs to this Book's workbook and stays usable in the copies later set() calls make
  // from it; don't carry it to another Book.
  uint32_t style(std::string_view code) { return format_style(edit(), code); }
  const model::Workbook& wb() const { return *engine.documents[0].workbook; }

  // Hands back the refusal for the caller to inspect. Malformed JSON in `params` throws from the
  // parse, before the command is reached.
  engine::CommandResult run(std::string_view id, const char* params) {
    return engine::engine_execute(engine, id, json::parse(params));
  }
  // A failed ASSERT here returns from this helper only: the calling test records the failure and
  // runs on to its next line.
  void ok(std::string_view id, const char* params) {
    auto r = run(id, params);
    ASSERT_TRUE(r.ok()) << id << " " << params << ": " << engine::engine_error_display(r.error());
  }
  void undo() { ASSERT_TRUE(engine::engine_execute(engine, "edit.undo", json::object()).ok()); }

  // A cell as short text: numbers %.15g, texts as they are, "=f" for
  // formulas, "" when nothing is stored, errors by name.
  std::string show(std::string_view a1) const {
    model::CellView c = get(wb(), 0, a1);
    if (!c) return "";
    // The formula's text wins over its result, so a test that cares about the computed number must
    // read the cell's value itself.
    if (c.formula()) return "=" + c.formula()->text();
    const core::Value& v = c.value();
    if (v.is_number()) {
      char buf[64];
      // Fifteen digits hide binary rounding: 0.1 + 0.2 prints as 0.3, and 16/3 as
      // 5.33333333333333.
      std::snprintf(buf, sizeof buf, "%.15g", v.as_number());
      return buf;
    }
    if (v.is_text()) return std::string(v.as_text());
    if (v.is_error()) return v.as_error() == core::CellError::Num ? "#NUM!" : "#ERR";
    // A cell that is stored but has no value, unlike the "" above for no cell at all, so a fill
    // that leaves a blank cell behind is noticed.
    if (v.is_empty()) return "(empty)";
    return "?";
  }
  // Both row numbers are 1-based and inclusive. Asking for more rows than were filled shows "" for
  // the rest, which proves the fill stopped in time.
  std::vector<std::string> column(const char* col, int from, int to) const {
    std::vector<std::string> out;
    for (int r = from; r <= to; ++r) out.push_back(show(std::string(col) + std::to_string(r)));
    return out;
  }
};

using Strings = std::vector<std::string>;

// The date must exist, as the result is dereferenced unchecked. The whole-number text matches what
// show() prints for a date cell.
std::string serial_text(int y, int m, int d) {
  return std::to_string(int(*core::date_to_serial(false, y, m, d)));
}

}  // namespace

TEST(FillCommands, AutoFillContinuesSeriesAndUndoes) {
  struct Case {
    std::vector<model::Cell> source;  // from A1 down
    const char* params;
    int last_row;
    Strings want;  // A1..A{last_row}
  };
  // Two or more numbers follow a fitted line: for 1, 2, 4 the slope is 1.5 around the mean 7/3 at
  // row 2, so row 4 gets 7/3 + 3 = 5.333. A lone number is repeated unless the mode is
  // "alternate", which counts by one. An unknown mode acts as if none were given. In a mixed
  // source each cell continues on its own, two rows apart in the last case.
  const Case cases[] = {
      {{number(1), number(2)}, R"({"source":"A1:A2","target":"A1:A5"})", 5, {"1", "2", "3", "4", "5"}},
      {{number(1), number(2), number(4)},
       R"({"source":"A1:A3","target":"A1:A4"})",
       4,
       {"1", "2", "4", "5.33333333333333"}},
      {{text("Mon")}, R"({"source":"A1","target":"A1:A3"})", 3, {"Mon", "Tue", "Wed"}},
      {{text("January")}, R"({"source":"A1","target":"A1:A3"})", 3, {"January", "February", "March"}},
      {{text("File 009")}, R"({"source":"A1","target":"A1:A2"})", 2, {"File 009", "File 010"}},
      {{text("1st")}, R"({"source":"A1","target":"A1:A3"})", 3, {"1st", "2nd", "3rd"}},
      {{number(5)}, R"({"source":"A1","target":"A1:A3"})", 3, {"5", "5", "5"}},
      {{number(5)}, R"({"source":"A1","target":"A1:A3","mode":"alternate"})", 3, {"5", "6", "7"}},
      {{number(1), number(2)},
       R"({"source":"A1:A2","target":"A1:A4","mode":"copy"})",
       4,
       {"1", "2", "1", "2"}},
      {{number(1), number(2)},
       R"({"source":"A1:A2","target":"A1:A4","mode":"bogus"})",
       4,
       {"1", "2", "3", "4"}},
      {{text("Item 1"), text("x")},
       R"({"source":"A1:A2","target":"A1:A6"})",
       6,
       {"Item 1", "x", "Item 2", "x", "Item 3", "x"}},
  };
  for (const Case& c : cases) {
    Book book;
    for (size_t i = 0; i < c.source.size(); ++i) book.set("A" + std::to_string(i + 1), c.source[i]);
    // Taken after the last set(), since each one replaces the workbook.
    const engine::WorkbookPtr before = book.engine.documents[0].workbook;
    book.ok("edit.autoFill", c.params);
    EXPECT_EQ(book.column("A", 1, c.last_row), c.want) << c.params;
    book.undo();
    // Compares pointers, not contents: undo must bring back the very workbook that was there
    // before the fill.
    EXPECT_EQ(book.engine.documents[0].workbook, before) << c.params;
  }
}

TEST(FillCommands, AutoFillBackwardsAndSelection) {
  Book book;
  book.set("A3", number(1));
  book.set("A4", number(2));
  // The target reaches above the source, so the step of 1 runs backwards: A2 gets 0 and A1 gets
  // -1.
  book.ok("edit.autoFill", R"({"source":"A3:A4","target":"A1:A4"})");
  EXPECT_EQ(book.column("A", 1, 4), (Strings{"-1", "0", "1", "2"}));
  const engine::Selection& sel = book.engine.documents[0].selection;
  ASSERT_EQ(sel.ranges.size(), 1u);
  EXPECT_EQ(sel.ranges[0], rr("A1:A4"));
  // The selection grows to the whole target, but the active cell stays at the source's first cell,
  // not at the target's corner.
  EXPECT_EQ(sel.active, at("A3"));
  EXPECT_EQ(sel.anchor, at("A3"));

  // Month ends stay month ends, counted from the base each time.
  Book dates;
  const uint32_t iso = dates.style("yyyy-mm-dd");
  dates.set("B1", number(std::stod(serial_text(2023, 12, 31)), iso));
  dates.set("B2", number(std::stod(serial_text(2024, 1, 31)), iso));
  dates.ok("edit.autoFill", R"({"source":"B1:B2","target":"B1:B4"})");
  // The two sources are 31 days apart, so a plain number series would give 2 March next. Stepping
  // a month from 29 February would give 29 March; counting from the base gives the 31st.
  EXPECT_EQ(dates.column("B", 3, 4), (Strings{serial_text(2024, 2, 29), serial_text(2024, 3, 31)}));
}

TEST(FillCommands, AutoFillModesAndFormulas) {
  Book book;
  const uint32_t pct = book.style("0%");
  const uint32_t money = book.style("0.00");
  book.set("A1", number(1, pct));
  book.set("B1", formula_cell("A1*2", pct));
  book.set("A2", number(9, money));
  book.set("B2", number(7, money));
  // Values: the targets keep their own style, the formula is rebased.
  book.ok("edit.autoFill", R"({"source":"A1:B1","target":"A1:B2","mode":"values"})");
  EXPECT_EQ(book.show("A2"), "1");
  EXPECT_EQ(book.show("B2"), "=A2*2");
  EXPECT_EQ(get(book.wb(), 0, "A2").style(), money);
  // Formats: the values stay, the styles change.
  book.set("A3", number(3, money));
  // The source is A1 alone, so only its percent style travels; A3 keeps its 3 and loses the money
  // style.
  book.ok("edit.autoFill", R"({"source":"A1","target":"A1:A3","mode":"formats"})");
  EXPECT_EQ(book.show("A3"), "3");
  EXPECT_EQ(get(book.wb(), 0, "A3").style(), pct);
  // A reference moved above the sheet becomes #REF!.
  Book up;
  up.set("A2", formula_cell("A1"));
  // The reference points one row above its own cell, so in A1 it would need row 0.
  up.ok("edit.autoFill", R"({"source":"A2","target":"A1:A2","mode":"copy"})");
  EXPECT_EQ(up.show("A1"), "=#REF!");
}

// Filled formulas keep no tree of their own: every cell shares the source's,
// also when a filled cell is the source of the next fill, and each computes
// with its own references.
TEST(FillCommands, FilledFormulasShareTheSourceTree) {
  Book book;
  for (int r = 1; r <= 50; ++r) book.set("A" + std::to_string(r), number(r));
  book.set("B1", formula_cell("A1*2+$A$1"));
  book.ok("edit.fillDown", R"({"range":"B1:B20"})");
  // B20 is itself a filled cell, so this second fill shows that sharing survives a chain of fills.
  book.ok("edit.autoFill", R"({"source":"B20","target":"B20:B50","mode":"copy"})");
  const model::Formula* first = get(book.wb(), 0, "B1").formula();
  // Without the shape check, formulas that all lacked a tree would pass the equality below as null
  // against null.
  ASSERT_TRUE(first && first->shape);
  for (int r = 2; r <= 50; ++r) {
    const std::string at = "B" + std::to_string(r);
    const model::CellView cell = get(book.wb(), 0, at);
    ASSERT_TRUE(cell.formula()) << at;
    EXPECT_EQ(book.show(at), "=A" + std::to_string(r) + "*2+$A$1");
    EXPECT_EQ(cell.formula()->shape, first->shape) << at;
    // Column A holds its row number and $A$1 is 1, so row 50 must compute 50 * 2 + 1 = 101.
    EXPECT_EQ(cell.value(), core::Value::number(r * 2 + 1)) << at;
  }
}

TEST(FillCommands, AutoFillRefusals) {
  Book book;
  struct Case {
    const char* params;
    const char* message;
  };
  // A target that can't be parsed is reported like an absent one. The first oversized target has 5
  // x 1,048,576 = 5,242,880 cells.
  for (const Case& c : std::initializer_list<Case>{
           {R"({"source":"A1"})", "missing `target`"},
           {R"({"source":"A1","target":"nonsense"})", "missing `target`"},
           {R"({"source":"A1","target":"A1:E1048576"})", "range too large"},
           // One row of every column over a tall target: 16,384 lines of a million cells.
           {R"({"source":"A1:XFD1","target":"A1:A1000"})", "range too large"},
       }) {
    auto r = book.run("edit.autoFill", c.params);
    ASSERT_FALSE(r.ok()) << c.params;
    EXPECT_EQ(r.error().kind, engine::EngineErrorKind::InvalidParams);
    EXPECT_EQ(r.error().subject, "edit.autoFill");
    EXPECT_EQ(r.error().message, c.message) << c.params;
  }
}

TEST(FillCommands, FillDirections) {
  Book book;
  book.set("A1", formula_cell("B1"));
  book.set("C1", number(7));
  book.set("C3", number(9));
  const engine::WorkbookPtr start = book.engine.documents[0].workbook;
  // A single row filled down grows upward by one: A2 copies A1, rebased.
  book.ok("edit.fillDown", R"({"range":"A2"})");
  EXPECT_EQ(book.show("A2"), "=B2");
  book.undo();
  EXPECT_EQ(book.engine.documents[0].workbook, start);
  // Row 1 has nothing above it: the cells stay as they were.
  const Strings top = book.column("A", 1, 3);
  book.ok("edit.fillDown", R"({"range":"A1"})");
  EXPECT_EQ(book.column("A", 1, 3), top);
  // Up: the bottom row is the source; numbers are copied, not counted.
  book.ok("edit.fillUp", R"({"range":"C1:C3"})");
  EXPECT_EQ(book.column("C", 1, 3), (Strings{"9", "9", "9"}));
  book.ok("edit.fillRight", R"({"range":"C1:E1"})");
  EXPECT_EQ(book.show("E1"), "9");
  book.set("H2", text("x"));
  book.ok("edit.fillLeft", R"({"range":"F2:H2"})");
  EXPECT_EQ(book.show("F2"), "x");
  // Whole columns of an empty area: nothing to do.
  Book empty;
  const engine::WorkbookPtr blank = empty.engine.documents[0].workbook;
  empty.ok("edit.fillDown", R"({"range":"A:C"})");
  // The same pointer means no new workbook was made, not merely an equal one.
  EXPECT_EQ(empty.engine.documents[0].workbook, blank);
  auto big = empty.run("edit.fillDown", R"({"range":"A2:E1048575"})");
  ASSERT_FALSE(big.ok());
  // The subject here is "edit.fill", not the id of the command that was run.
  EXPECT_EQ(big.error().subject, "edit.fill");
  EXPECT_EQ(big.error().message, "range too large");
}

TEST(FillCommands, FillSeries) {
  struct Case {
    model::Cell first;
    const char* code;  // number format of A1
    const char* params;
    Strings want;  // A1..A5
  };
  const double fri = *core::date_to_serial(false, 2024, 3, 1);  // a Friday
  // A stop of 6 ends 1, 3, 5 because 7 would pass it. Weekday steps skip Saturday and Sunday:
  // Friday 1 March is followed by Monday the 4th, and six weekdays back from it is 22 February.
  // Growth from 1e308 by 10 exceeds a double and gives #NUM!.
  const Case cases[] = {
      {number(1), "General", R"({"range":"A1:A5","step":2,"stop":6})", {"1", "3", "5", "", ""}},
      {number(1), "General", R"({"range":"A1:A5","type":"growth","step":3})", {"1", "3", "9", "27", "81"}},
      {number(0.1), "General", R"({"range":"A1:A4","step":0.1})", {"0.1", "0.2", "0.3", "0.4", ""}},
      {number(*core::date_to_serial(false, 2024, 1, 31)),
       "yyyy-mm-dd",
       R"({"range":"A1:A4","type":"date","dateUnit":"month"})",
       {serial_text(2024, 1, 31), serial_text(2024, 2, 29), serial_text(2024, 3, 31),
        serial_text(2024, 4, 30), ""}},
      {number(fri),
       "yyyy-mm-dd",
       R"({"range":"A1:A3","type":"date","dateUnit":"weekday"})",
       {serial_text(2024, 3, 1), serial_text(2024, 3, 4), serial_text(2024, 3, 5), "", ""}},
      {number(fri),
       "yyyy-mm-dd",
       R"({"range":"A1:A2","type":"date","dateUnit":"weekday","step":-6})",
       {serial_text(2024, 3, 1), serial_text(2024, 2, 22), "", "", ""}},
      {text("a"), "General", R"({"range":"A1:A3"})", {"a", "", "", "", ""}},
      {number(1e308),
       "General",
       R"({"range":"A1:A2","type":"growth","step":10})",
       {"1e+308", "#NUM!", "", "", ""}},
  };
  for (const Case& c : cases) {
    Book book;
    model::Cell first = c.first;
    first.style = book.style(c.code);
    book.set("A1", first);
    const engine::WorkbookPtr before = book.engine.documents[0].workbook;
    book.ok("edit.fillSeries", c.params);
    EXPECT_EQ(book.column("A", 1, 5), c.want) << c.params;
    // An empty second entry marks a case that fills nothing. It must skip the undo below, which
    // would have no step to take back.
    if (c.want[1] == "") {
      // Nothing to fill: no edit, and no step to undo.
      EXPECT_EQ(book.engine.documents[0].workbook, before) << c.params;
      EXPECT_TRUE(book.engine.documents[0].undo.empty()) << c.params;
      continue;
    }
    EXPECT_EQ(get(book.wb(), 0, "A2").style(), first.style) << c.params;
    book.undo();
    EXPECT_EQ(book.engine.documents[0].workbook, before) << c.params;
  }
}

TEST(FillCommands, FillSeriesLimits) {
  Book book;
  const uint32_t iso = book.style("yyyy-mm-dd");
  book.set("A1", number(*core::date_to_serial(false, 9999, 12, 30), iso));
  const engine::WorkbookPtr before = book.engine.documents[0].workbook;
  // The start is two days before the end of year 9999, so the huge step leaves the date range.
  // Weekdays refuse the whole command here, whereas month and year steps keep the last date.
  auto past =
      book.run("edit.fillSeries", R"({"range":"A1:A5","type":"date","dateUnit":"weekday","step":1e300})");
  ASSERT_FALSE(past.ok());
  EXPECT_EQ(past.error().message, "The weekday series runs past the supported date range.");
  EXPECT_EQ(book.engine.documents[0].workbook, before);
  auto huge = book.run("edit.fillSeries", R"({"range":"A:Z"})");
  ASSERT_FALSE(huge.ok());
  EXPECT_EQ(huge.error().subject, "edit.fillSeries");
  EXPECT_EQ(huge.error().message, "range too large");
  // Rows: each row runs right; the direction defaults to rows for a wide range.
  Book rows;
  rows.set("A1", number(1));
  // With no step given the series counts by one: 1, 2, 3.
  rows.ok("edit.fillSeries", R"({"range":"A1:C1"})");
  EXPECT_EQ(rows.show("C1"), "3");
}

TEST(FillCommands, RangeFillEntersTheInputEverywhere) {
  Book book;
  book.engine.documents[0].selection = engine::selection_at(at("B2"));
  // B2 is both the active cell and the range's corner, so it takes the input as typed. C3 lies one
  // row down and one column right, which turns A1 into B2.
  book.ok("range.fill", R"({"range":"B2:C3","input":"=A1"})");
  EXPECT_EQ(book.show("B2"), "=A1");
  EXPECT_EQ(book.show("C3"), "=B2");
  EXPECT_EQ(get(book.wb(), 0, "C3").formula()->shape, get(book.wb(), 0, "B2").formula()->shape);
}

TEST(FillCommands, LongAndLargeSeriesNeverWrapRound) {
  // A counted text at the top of the 64-bit range refuses to count on.
  Book text;
  // The variable hides the helper function of the same name, hence the qualified calls.
  text.set("A1", testcells::text("n 9223372036854775806"));
  text.set("A2", testcells::text("n 9223372036854775807"));
  const engine::WorkbookPtr before = text.engine.documents[0].workbook;
  auto counted = text.run("edit.autoFill", R"({"source":"A1:A2","target":"A1:A3"})");
  // The source ends at 2^63 - 1, so the next number would not fit a signed 64-bit integer. The
  // whole fill is refused and the workbook stays as it was.
  ASSERT_FALSE(counted.ok());
  EXPECT_EQ(counted.error().message, fill::kSeriesNumberTooLarge);
  EXPECT_EQ(text.engine.documents[0].workbook, before);

  // Numbers past the largest double become #NUM!, months past the date range
  // keep the last date, and a whole-column series is refused before it runs.
  struct Case {
    double first;
    const char* params;
    Strings want;  // A1..A3
  };
  // 1e308 + 1e308 is above the largest double, about 1.8e308, and so is -1e308 times -1e10. Once a
  // cell is #NUM!, the next one is too.
  const Case cases[] = {
      {1e308, R"({"range":"A1:A3","step":1e308})", {"1e+308", "#NUM!", "#NUM!"}},
      {-1e308, R"({"range":"A1:A3","type":"growth","step":-1e10})", {"-1e+308", "#NUM!", "#NUM!"}},
      {1, R"({"range":"A1:A3","type":"date","dateUnit":"month","step":1e300})", {"1", "1", "1"}},
      {1, R"({"range":"A1:A3","type":"date","dateUnit":"year","step":9e17})", {"1", "1", "1"}},
  };
  for (const Case& c : cases) {
    Book book;
    book.set("A1", number(c.first));
    book.ok("edit.fillSeries", c.params);
    EXPECT_EQ(book.column("A", 1, 3), c.want) << c.params;
  }
  Book huge;
  huge.set("A1", number(1));
  auto refused = huge.run("edit.fillSeries", R"({"range":"A1:E1048576","direction":"columns"})");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, "range too large");
}
