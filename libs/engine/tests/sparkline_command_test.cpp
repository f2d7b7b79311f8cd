/*
 * Each test runs `insert.sparkline` on a newly built workbook and reads the outcome from the
 * sheet's `sparklines` vector, through the helper below. Successful runs are checked field by
 * field. Refused runs are checked by their exact message and by the absence of any trace in the
 * sheet or the undo list. Order within the vector matters, because a replaced sparkline changes
 * its index and an undo brings the old order back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/cmd/insert/sparkline_command.h"
#include "engine_test_support.h"
#include "sheet_fixture.h"

namespace engine {
namespace {

using model::SparklineKind;
using namespace sheetfix;

using testing_support::error_or_empty;

const std::vector<model::Sparkline>& sparklines(const Engine& engine, size_t sheet = 0) {
  return book(engine).sheets[sheet]->sparklines;
}

TEST(InsertSparkline, KindsMarkersAndColour) {
  struct Case {
    json params;
    SparklineKind kind;
    bool markers;
  };
  // Type names are matched with their exact case. `winLoss` gives WinLoss, but `WinLoss` and
  // `Column` end up as Line without an error, just as a missing `type` does.
  const Case cases[] = {
      {{{"range", "C5:F5"}, {"location", "I5"}, {"type", "line"}, {"markers", true}},
       SparklineKind::Line,
       true},
      {{{"range", "C5:F5"}, {"location", "I5"}}, SparklineKind::Line, false},
      {{{"range", "C5:F5"}, {"location", "I5"}, {"type", "column"}}, SparklineKind::Column, false},
      {{{"range", "C5:F5"}, {"location", "I5"}, {"type", "winLoss"}, {"markers", false}},
       SparklineKind::WinLoss,
       false},
      {{{"range", "C5:F5"}, {"location", "I5"}, {"type", "WinLoss"}}, SparklineKind::Line, false},
      {{{"range", "C5:F5"}, {"location", "I5"}, {"type", "Column"}}, SparklineKind::Line, false},
  };
  for (const Case& c : cases) {
    Engine engine = open(sheets_named({"Sales"}));
    CommandResult r = run(engine, "insert.sparkline", c.params);
    ASSERT_TRUE(r) << c.params.dump() << ": " << error_or_empty(r);
    EXPECT_EQ(r.value(), json());
    ASSERT_EQ(sparklines(engine).size(), 1u);
    const model::Sparkline& s = sparklines(engine)[0];
    EXPECT_EQ(s.cell, at("I5"));
    EXPECT_EQ(s.source, "C5:F5");
    EXPECT_EQ(s.kind, c.kind) << c.params.dump();
    EXPECT_EQ(s.markers, c.markers) << c.params.dump();
    // No case passes a colour, so this is the default, the same for all kinds.
    EXPECT_EQ(s.color, model::Color::from_theme(4, 0));
  }
  // An unknown `type` falls back quietly, but a `markers` value that is not a boolean is refused.
  Engine refused = open(sheets_named({"Sales"}));
  testing_support::expect_type_refused(
      refused, "insert.sparkline", {{"range", "C5:F5"}, {"location", "I5"}, {"markers", "yes"}}, "markers");
}

TEST(InsertSparkline, ReplacesTheOneInTheSameCell) {
  Engine engine = open(sheets_named({"Sales", "Other"}));
  ASSERT_TRUE(run(engine, "insert.sparkline", {{"range", "C5:F5"}, {"location", "I5"}}));
  ASSERT_TRUE(run(engine, "insert.sparkline", {{"range", "C6:F6"}, {"location", "I6"}}));
  // Stored unchanged, even when it is no range.
  ASSERT_TRUE(
      run(engine, "insert.sparkline",
          {{"range", "not a range"}, {"location", "Sales!I5"}, {"type", "column"}, {"markers", true}}));
  // `Sales!I5` and `I5` are the same cell, so three inserts leave two entries. The old one is
  // taken out and the new one goes to the end: I5, I6 becomes I6, I5.
  ASSERT_EQ(sparklines(engine).size(), 2u);
  EXPECT_EQ(sparklines(engine)[0].cell, at("I6"));
  const model::Sparkline& moved = sparklines(engine)[1];
  EXPECT_EQ(moved.cell, at("I5"));
  EXPECT_EQ(moved.source, "not a range");
  EXPECT_EQ(moved.kind, SparklineKind::Column);
  EXPECT_TRUE(moved.markers);

  EXPECT_EQ(engine.documents[0].undo.back().label, "Sparklines");
  ASSERT_TRUE(run(engine, "edit.undo"));
  // Undo brings back the old entry at its old index, so index 0 is I5 with `C5:F5` again, not I6.
  EXPECT_EQ(sparklines(engine)[0].source, "C5:F5");
}

TEST(InsertSparkline, Errors) {
  struct Case {
    json params;
    const char* error;
  };
  const Case cases[] = {
      {{{"location", "I5"}}, "invalid parameters for `insert.sparkline`: missing `range`"},
      {{{"range", json::array({"C5:F5"})}, {"location", "I5"}},
       "invalid parameters for `insert.sparkline`: `range` must be a text (A1 reference)"},
      {{{"range", "C5:F5"}}, "invalid parameters for `insert.sparkline`: missing `location`"},
      {{{"range", "C5:F5"}, {"location", "I"}},
       "invalid parameters for `cell`: invalid cell reference `I` for `location`"},
      {{{"range", "C5:F5"}, {"location", "Other!N2"}},
       "invalid parameters for `cell`: `Other!N2` for `location` names a sheet other than the one this "
       "command "
       "works on"},
  };
  for (const Case& c : cases) {
    Engine engine = open(sheets_named({"Sales", "Other"}));
    EXPECT_EQ(error_or_empty(run(engine, "insert.sparkline", c.params)), c.error) << c.params.dump();
    // A refused command must leave neither a sparkline nor an undo step behind.
    EXPECT_TRUE(sparklines(engine).empty());
    EXPECT_TRUE(engine.documents[0].undo.empty());
  }
  // `range` is checked before the workbook.
  Engine empty = engine_new();
  EXPECT_EQ(error_or_empty(cmd_insert_sparkline(empty, {{"location", "I5"}})),
            "invalid parameters for `insert.sparkline`: missing `range`");
  // With `range` present and `location` missing, the workbook is the next thing checked, so its
  // error comes before the one for `location`.
  EXPECT_EQ(error_or_empty(cmd_insert_sparkline(empty, {{"range", "A1:B1"}})), "no workbook open");
}

}  // namespace
}  // namespace engine
