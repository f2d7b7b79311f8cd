// Only the cells a formula actually reads can make it circular. Forms that
// ask about a reference (ROWS, OFFSET's base, INDEX's area, CELL, ISREF, ...)
// read none of its cells, and a lookup reads the line it searches, up to the
// first match, and the cell it answers with: other cells of the range may
// depend on the formula. Beside each such case, reads that do reach the
// formula stay circular.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "recalc_fixture.h"

namespace {

using recalc_test::Doc;
using recalc_test::key;

using CellInputs = std::vector<std::pair<const char*, const char*>>;

struct ReadCase {
  const char* name;
  const char* caller;  // the formula in C1, computed before the cells below it
  CellInputs cells;
  CellInputs shown;  // C1 and the cells that read it
};

// The document both from scratch and after an edit of C1 alone.
template <class Check>
void computed_both_ways(const ReadCase& c, Check check) {
  {
    SCOPED_TRACE("recalculated whole");
    Doc d;
    d.put("C1", c.caller);
    for (const auto& [cell, input] : c.cells) d.put(cell, input);
    d.recalc_all();
    check(d);
  }
  {
    SCOPED_TRACE("C1 entered last");
    Doc d;
    for (const auto& [cell, input] : c.cells) d.put(cell, input);
    d.recalc_all();
    d.edit("C1", c.caller);
    check(d);
  }
}

bool on_circular_list(const Doc& d, const char* cell) {
  const auto& list = d.state.circular_cells;
  return std::find(list.begin(), list.end(), key(cell)) != list.end();
}

TEST(PartialReads, CellsAFormulaDoesNotReadLeaveItOffCycles) {
  const ReadCase cases[] = {
      {"ROWS", "=ROWS(A2:B9)", {{"B5", "=C1+1"}}, {{"C1", "8"}, {"B5", "9"}}},
      {"COLUMNS", "=COLUMNS(A2:D9)", {{"D5", "=C1*2"}}, {{"C1", "4"}, {"D5", "8"}}},
      {"ROW and COLUMN", "=ROW(B5)+COLUMN(B5)", {{"B5", "=C1"}}, {{"C1", "7"}, {"B5", "7"}}},
      {"AREAS", "=AREAS((A2:A9,B2:B9))", {{"A5", "=C1"}}, {{"C1", "2"}, {"A5", "2"}}},
      {"ISREF", "=ISREF(A2:A9)", {{"A5", "=C1"}}, {{"C1", "TRUE"}, {"A5", "TRUE"}}},
      {"CELL about the place", "=CELL(\"address\",A5)", {{"A5", "=C1"}}, {{"C1", "\"$A$5\""}}},
      {"FORMULATEXT", "=FORMULATEXT(A5)", {{"A5", "=C1"}}, {{"C1", "\"=C1\""}, {"A5", "\"=C1\""}}},
      {"OFFSET's base", "=OFFSET(A2:A9,2,0,1,1)", {{"A4", "7"}, {"A5", "=C1+1"}}, {{"C1", "7"}, {"A5", "8"}}},
      {"INDEX's area", "=INDEX(A2:A9,3)", {{"A4", "7"}, {"A5", "=C1+1"}}, {{"C1", "7"}, {"A5", "8"}}},
      {"VLOOKUP's other columns",
       "=VLOOKUP(2,A2:B4,2,FALSE)",
       {{"A2", "1"}, {"A3", "2"}, {"A4", "3"}, {"B2", "=C1+1"}, {"B3", "7"}, {"B4", "=C1*2"}},
       {{"C1", "7"}, {"B2", "8"}, {"B4", "14"}}},
      {"HLOOKUP's other rows",
       "=HLOOKUP(2,A2:C3,2,FALSE)",
       {{"A2", "1"}, {"B2", "2"}, {"C2", "3"}, {"A3", "=C1"}, {"B3", "9"}, {"C3", "=C1+1"}},
       {{"C1", "9"}, {"A3", "9"}, {"C3", "10"}}},
      {"MATCH stops at its match",
       "=MATCH(2,A2:A5,0)",
       {{"A2", "1"}, {"A3", "2"}, {"A4", "=C1+1"}, {"A5", "=C1"}},
       {{"C1", "2"}, {"A4", "3"}}},
      {"a lookup in the table whose own table holds the caller",
       "=VLOOKUP(1,A3:B5,2,FALSE)",
       {{"A1", "k"},
        {"B1", "5"},
        {"A2", "m"},
        {"C2", "6"},
        {"A3", "1"},
        {"A4", "2"},
        {"A5", "3"},
        {"B3", "20"},
        {"B4", "=VLOOKUP(\"m\",A1:C2,3,FALSE)"},
        {"B5", "30"}},
       {{"C1", "20"}, {"B4", "6"}}},
      {"a lookup in the table that answers with the caller",
       "=VLOOKUP(1,A3:B5,2,FALSE)",
       {{"A1", "k"},
        {"A3", "1"},
        {"A4", "2"},
        {"A5", "3"},
        {"B3", "20"},
        {"B4", "=VLOOKUP(\"k\",A1:C2,3,FALSE)"},
        {"B5", "30"}},
       {{"C1", "20"}, {"B4", "20"}}},
      {"a table cell that sums the caller",
       "=VLOOKUP(1,A3:B5,2,FALSE)",
       {{"C2", "6"},
        {"A3", "1"},
        {"A4", "2"},
        {"A5", "3"},
        {"B3", "20"},
        {"B4", "=SUM(C1:C2)"},
        {"B5", "30"}},
       {{"C1", "20"}, {"B4", "26"}}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    computed_both_ways(c, [&](const Doc& d) {
      for (const auto& [cell, text] : c.shown) EXPECT_EQ(d.shown(cell), text) << cell;
      EXPECT_TRUE(d.state.circular_cells.empty());
    });
  }
}

// The reader of the caller shows #CIRC! and the caller is listed; the caller
// itself shows what it makes of that error (a lookup searching past it goes
// on).
TEST(PartialReads, CellsAFormulaReadsKeepItOnItsCycle) {
  const ReadCase cases[] = {
      {"SUM over a range holding a reader",
       "=SUM(A2:A4)",
       {{"A2", "1"}, {"A3", "=C1+1"}},
       {{"C1", "#CIRC!"}, {"A3", "#CIRC!"}}},
      {"VLOOKUP answering from a reader",
       "=VLOOKUP(2,A2:B4,2,FALSE)",
       {{"A2", "1"}, {"A3", "2"}, {"A4", "3"}, {"B3", "=C1+1"}},
       {{"C1", "#CIRC!"}, {"B3", "#CIRC!"}}},
      {"VLOOKUP searching past a reader",
       "=VLOOKUP(3,A2:B4,2,FALSE)",
       {{"A2", "1"}, {"A3", "=C1+1"}, {"A4", "3"}, {"B4", "5"}},
       {{"C1", "5"}, {"A3", "#CIRC!"}}},
      {"HLOOKUP answering from a reader",
       "=HLOOKUP(1,A2:B3,2,FALSE)",
       {{"A2", "1"}, {"B2", "2"}, {"A3", "=C1"}},
       {{"C1", "#CIRC!"}, {"A3", "#CIRC!"}}},
      {"MATCH searching past a reader",
       "=MATCH(3,A2:A4,0)",
       {{"A2", "1"}, {"A3", "=C1"}, {"A4", "3"}},
       {{"C1", "3"}, {"A3", "#CIRC!"}}},
      {"OFFSET landing on a reader",
       "=OFFSET(A2,1,0)",
       {{"A3", "=C1+1"}},
       {{"C1", "#CIRC!"}, {"A3", "#CIRC!"}}},
      {"INDEX picking a reader", "=INDEX(A2:A4,2)", {{"A3", "=C1+1"}}, {{"C1", "#CIRC!"}, {"A3", "#CIRC!"}}},
      {"CELL reading the contents",
       "=CELL(\"contents\",A3)",
       {{"A3", "=C1+1"}},
       {{"C1", "#CIRC!"}, {"A3", "#CIRC!"}}},
      {"a lookup answering with its own cell",
       "=VLOOKUP(\"x\",B1:C2,2,FALSE)",
       {{"B1", "x"}},
       {{"C1", "#CIRC!"}}},
      {"a lookup in the table answering with the caller, read by it",
       "=VLOOKUP(2,A3:B5,2,FALSE)",
       {{"A1", "k"}, {"A3", "1"}, {"A4", "2"}, {"A5", "3"}, {"B4", "=VLOOKUP(\"k\",A1:C2,3,FALSE)"}},
       {{"C1", "#CIRC!"}, {"B4", "#CIRC!"}}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    computed_both_ways(c, [&](const Doc& d) {
      for (const auto& [cell, text] : c.shown) EXPECT_EQ(d.shown(cell), text) << cell;
      EXPECT_TRUE(on_circular_list(d, "C1"));
    });
  }
}

}  // namespace
