// Only the cells a formula actually reads can make it circular. Forms that
// ask about a reference (ROWS, OFFSET's base, INDEX's area, CELL, ISREF, ...)
// read none of its cells; a lookup reads the line it searches, up to the
// first match, and the cell it answers with; a criteria function reads the
// cells of its value range that its criteria select. Other cells of the
// range may depend on the formula. Beside each such case, reads that do
// reach the formula stay circular.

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

// One row of the case tables. In `cells` each pair is an address and the input as typed; in
// `shown` it is an address and the text `Doc::shown` must return. The row holds bare `const
// char*`, so the strings have to outlive it: literals do, while strings built at run time must be
// kept alive and unmoved by the test.
struct ReadCase {
  const char* name;
  const char* caller;  // the formula in C1, computed before the cells below it
  // C1 does not belong in this list: `computed_both_ways` enters the caller there itself, and in
  // the first of its two passes an entry for C1 would replace the caller. Addresses left out stay
  // empty, which several cases count on, such as flags that must not equal 1.
  CellInputs cells;
  // Written in the form `show_value` gives: a number as plain text, a boolean as TRUE or FALSE,
  // and a text with quotes around it, hence the escaped quotes for CELL and FORMULATEXT.
  CellInputs shown;  // C1 and the cells that read it
};

// The document both from scratch and after an edit of C1 alone.
template <class Check>
void computed_both_ways(const ReadCase& c, Check check) {
  {
    SCOPED_TRACE("recalculated whole");
    Doc d;
    // `put` only stores, so nothing is calculated until `recalc_all` meets the caller and its
    // readers together, with no values from an earlier round to fall back on.
    d.put("C1", c.caller);
    for (const auto& [cell, input] : c.cells) d.put(cell, input);
    d.recalc_all();
    check(d);
  }
  {
    SCOPED_TRACE("C1 entered last");
    Doc d;
    for (const auto& [cell, input] : c.cells) d.put(cell, input);
    // C1 is still empty in this round, so its readers settle on values that the next step must
    // replace. In the ROWS case B5, `=C1+1`, comes to 1 here and has to show 9 once C1 gives 8.
    d.recalc_all();
    // Only C1 is reported as changed. Its readers must be found through their dependence on it,
    // and a cycle has to be noticed although the other cells on it were calculated before without
    // trouble.
    d.edit("C1", c.caller);
    check(d);
  }
}

// Membership is tested apart from the displayed text because the two can differ: a MATCH that
// searches past a cell reading it shows its position, a plain number, and is still circular. `key`
// is given no sheet here, so the answer is about a cell of the default sheet.
bool on_circular_list(const Doc& d, const char* cell) {
  const auto& list = d.state.circular_cells;
  return std::find(list.begin(), list.end(), key(cell)) != list.end();
}

// In each case a formula that leads back to C1 sits inside a range C1 names, at a cell C1 has no
// need to read. Treating the whole range as read would report a cycle, so these rows fail if a
// function starts to read more than it needs. When adding a row, check by hand that the caller can
// be answered without the reader's cell.
TEST(PartialReads, CellsAFormulaDoesNotReadLeaveItOffCycles) {
  // OFFSET shows the pattern: two rows down from A2 with size one by one is A4, so C1 is 7, and
  // A5, though inside the base A2:A9, can be `=C1+1` and show 8. The bisections depend on
  // position: for 2.5 in A2:A8 the middle cell A5 holds 4, which sends the search up to A3 (2) and
  // then A4 (3), and A8 is not looked at. In SUMIFS with two criteria, rows 2 and 5 pass, giving 5
  // + 4 = 9, so B3 shows 10 and B4 18.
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
      {"approximate VLOOKUP's other columns",
       "=VLOOKUP(2.5,A2:B4,2,TRUE)",
       {{"A2", "1"}, {"A3", "2"}, {"A4", "3"}, {"B2", "=C1+1"}, {"B3", "7"}, {"B4", "=C1*2"}},
       {{"C1", "7"}, {"B2", "8"}, {"B4", "14"}}},
      {"a bisection reads only the cells it probes",
       "=VLOOKUP(2.5,A2:B8,2)",
       {{"A2", "1"},
        {"A3", "2"},
        {"A4", "3"},
        {"A5", "4"},
        {"A6", "5"},
        {"A7", "6"},
        {"A8", "=C1+100"},
        {"B3", "7"}},
       {{"C1", "7"}, {"A8", "107"}}},
      {"approximate HLOOKUP's other rows",
       "=HLOOKUP(2.5,A2:C3,2,TRUE)",
       {{"A2", "1"}, {"B2", "2"}, {"C2", "3"}, {"A3", "=C1"}, {"B3", "9"}, {"C3", "=C1+1"}},
       {{"C1", "9"}, {"A3", "9"}, {"C3", "10"}}},
      {"MATCH bisecting ascending data",
       "=MATCH(2.5,A2:A8,1)",
       {{"A2", "1"}, {"A3", "2"}, {"A4", "3"}, {"A5", "4"}, {"A6", "5"}, {"A7", "6"}, {"A8", "=C1+1"}},
       {{"C1", "2"}, {"A8", "3"}}},
      {"MATCH bisecting descending data",
       "=MATCH(2.5,A2:A8,-1)",
       {{"A2", "6"}, {"A3", "5"}, {"A4", "4"}, {"A5", "3"}, {"A6", "2"}, {"A7", "1"}, {"A8", "=C1"}},
       {{"C1", "4"}, {"A8", "4"}}},
      {"MATCH with wildcards stops at its match",
       "=MATCH(\"b*\",A2:A5,0)",
       {{"A2", "a"}, {"A3", "bc"}, {"A4", "=C1+1"}, {"A5", "=C1"}},
       {{"C1", "2"}, {"A4", "3"}, {"A5", "2"}}},
      {"a sorted MATCH of a pattern stops where the pattern does",
       "=MATCH(\"b*\",A2:A5,1)",
       {{"A2", "a"}, {"A3", "bc"}, {"A4", "c"}, {"A5", "=C1"}},
       {{"C1", "2"}, {"A5", "2"}}},
      {"VLOOKUP with wildcards",
       "=VLOOKUP(\"b*\",A2:B4,2,FALSE)",
       {{"A2", "a"}, {"A3", "bc"}, {"A4", "=C1"}, {"B2", "=C1+1"}, {"B3", "5"}},
       {{"C1", "5"}, {"A4", "5"}, {"B2", "6"}}},
      {"LOOKUP's vectors",
       "=LOOKUP(2,A2:A4,B2:B4)",
       {{"A2", "1"}, {"A3", "2"}, {"A4", "3"}, {"B2", "=C1+1"}, {"B3", "7"}, {"B4", "=C1*2"}},
       {{"C1", "7"}, {"B2", "8"}, {"B4", "14"}}},
      {"LOOKUP's array",
       "=LOOKUP(2,A2:B4)",
       {{"A2", "1"}, {"A3", "2"}, {"A4", "3"}, {"B2", "=C1+1"}, {"B3", "7"}, {"B4", "=C1*2"}},
       {{"C1", "7"}, {"B2", "8"}, {"B4", "14"}}},
      {"XLOOKUP searching from the first",
       "=XLOOKUP(2,A2:A4,B2:B4)",
       {{"A2", "1"}, {"A3", "2"}, {"A4", "=C1+1"}, {"B3", "7"}},
       {{"C1", "7"}, {"A4", "8"}}},
      {"XLOOKUP searching from the last",
       "=XLOOKUP(2,A2:A4,B2:B4,,0,-1)",
       {{"A2", "=C1+1"}, {"A3", "2"}, {"A4", "3"}, {"B3", "7"}},
       {{"C1", "7"}, {"A2", "8"}}},
      {"XLOOKUP bisecting",
       "=XLOOKUP(3,A2:A8,B2:B8,,0,2)",
       {{"A2", "1"},
        {"A3", "2"},
        {"A4", "3"},
        {"A5", "4"},
        {"A6", "5"},
        {"A7", "6"},
        {"A8", "=C1+100"},
        {"B4", "7"}},
       {{"C1", "7"}, {"A8", "107"}}},
      {"XLOOKUP's return range beside an array",
       "=XLOOKUP(2,{1;2;3},B2:B4)",
       {{"B2", "=C1+1"}, {"B3", "7"}, {"B4", "=C1*2"}},
       {{"C1", "7"}, {"B2", "8"}, {"B4", "14"}}},
      {"TAKE",
       "=SUM(TAKE(A2:B4,2,-1))",
       {{"B2", "3"}, {"B3", "4"}, {"B4", "=C1"}, {"A3", "=C1+1"}},
       {{"C1", "7"}, {"B4", "7"}, {"A3", "8"}}},
      {"DROP", "=SUM(DROP(A2:A4,1))", {{"A2", "=C1"}, {"A3", "4"}, {"A4", "5"}}, {{"C1", "9"}, {"A2", "9"}}},
      {"CHOOSEROWS",
       "=SUM(CHOOSEROWS(A2:B4,3,1))",
       {{"A2", "1"}, {"B4", "2"}, {"A3", "=C1"}},
       {{"C1", "3"}, {"A3", "3"}}},
      {"CHOOSECOLS",
       "=SUM(CHOOSECOLS(A2:C3,-1))",
       {{"C2", "1"}, {"C3", "2"}, {"A2", "=C1"}},
       {{"C1", "3"}, {"A2", "3"}}},
      {"XMATCH", "=XMATCH(2,A2:A4)", {{"A2", "1"}, {"A3", "2"}, {"A4", "=C1"}}, {{"C1", "2"}, {"A4", "2"}}},
      {"FILTER's rows left out",
       "=SUM(FILTER(A2:A4,B2:B4=1))",
       {{"A2", "3"}, {"B2", "1"}, {"A3", "=C1+1"}, {"A4", "4"}, {"B4", "1"}},
       {{"C1", "7"}, {"A3", "8"}}},
      {"FILTER's columns left out",
       "=SUM(FILTER(A2:C2,A3:C3))",
       {{"A2", "2"}, {"B2", "=C1*2"}, {"C2", "3"}, {"A3", "1"}, {"C3", "1"}},
       {{"C1", "5"}, {"B2", "10"}}},
      {"SUMIF's sum range where the criterion fails",
       "=SUMIF(A2:A4,\"x\",B2:B4)",
       {{"A2", "x"}, {"B2", "5"}, {"A3", "y"}, {"B3", "=C1+1"}, {"A4", "x"}, {"B4", "7"}},
       {{"C1", "12"}, {"B3", "13"}}},
      {"SUMIF over its own row, the criterion failing there",
       "=SUMIF(A1:A3,\"x\",C1:C3)",
       {{"A1", "y"}, {"A2", "x"}, {"C2", "5"}, {"A3", "x"}, {"C3", "7"}},
       {{"C1", "12"}}},
      {"SUMIFS over its own row",
       "=SUMIFS(C1:C3,A1:A3,\"x\")",
       {{"A1", "y"}, {"A2", "x"}, {"C2", "5"}, {"A3", "x"}, {"C3", "7"}},
       {{"C1", "12"}}},
      {"SUMIFS with two criteria",
       "=SUMIFS(B2:B5,A2:A5,\"x\",D2:D5,\">1\")",
       {{"A2", "x"},
        {"D2", "2"},
        {"B2", "5"},
        {"A3", "x"},
        {"D3", "0"},
        {"B3", "=C1+1"},
        {"A4", "y"},
        {"D4", "5"},
        {"B4", "=C1*2"},
        {"A5", "x"},
        {"D5", "3"},
        {"B5", "4"}},
       {{"C1", "9"}, {"B3", "10"}, {"B4", "18"}}},
      {"a long sum range",
       "=SUMIF(A2:A30,\"x\",B2:B30)",
       {{"A2", "x"}, {"B2", "5"}, {"B3", "=C1+1"}, {"A29", "x"}, {"B29", "2"}, {"B30", "=C1*2"}},
       {{"C1", "7"}, {"B3", "8"}, {"B30", "14"}}},
      {"AVERAGEIF",
       "=AVERAGEIF(A2:A4,\">1\",B2:B4)",
       {{"A2", "2"}, {"B2", "4"}, {"A3", "0"}, {"B3", "=C1"}, {"A4", "3"}, {"B4", "6"}},
       {{"C1", "5"}, {"B3", "5"}}},
      {"AVERAGEIFS",
       "=AVERAGEIFS(B2:B4,A2:A4,\"<>n\")",
       {{"A2", "a"}, {"B2", "1"}, {"A3", "n"}, {"B3", "=C1+1"}, {"A4", "b"}, {"B4", "3"}},
       {{"C1", "2"}, {"B3", "3"}}},
      {"MAXIFS",
       "=MAXIFS(B2:B4,A2:A4,1)",
       {{"A2", "1"}, {"B2", "4"}, {"B3", "=C1*3"}, {"A4", "1"}, {"B4", "9"}},
       {{"C1", "9"}, {"B3", "27"}}},
      {"MINIFS",
       "=MINIFS(B2:B4,A2:A4,\"b*\")",
       {{"A2", "bb"}, {"B2", "4"}, {"A3", "a"}, {"B3", "=C1-1"}, {"A4", "bc"}, {"B4", "6"}},
       {{"C1", "4"}, {"B3", "3"}}},
  };
  for (const ReadCase& c : cases) {
    // Every case shares the assertions below, so a failure could not be traced to its row without
    // the name; the inner trace set by `computed_both_ways` adds which of the two passes it was.
    SCOPED_TRACE(c.name);
    computed_both_ways(c, [&](const Doc& d) {
      for (const auto& [cell, text] : c.shown) EXPECT_EQ(d.shown(cell), text) << cell;
      // The texts alone would not prove this, since a caller on a cycle can still show a correct
      // number. Asking for an empty list also covers the readers, not just C1.
      EXPECT_TRUE(d.state.circular_cells.empty());
    });
  }
}

// The reader of the caller shows #CIRC! and the caller is listed; the caller
// itself shows what it makes of that error (a lookup searching past it goes
// on).
TEST(PartialReads, CellsAFormulaReadsKeepItOnItsCycle) {
  // Where C1 still shows a number, the error met on the way did not decide the result. MATCH of 3
  // passes the error in A3 and finds A4, position 3. The bisection for 2.5 hits the reader at its
  // middle cell A5 and still ends at A3, position 2. XMATCH for the next larger value settles on
  // A3 (3), but it has to read A4 too, because a closer value could be there. SUMIF's criterion
  // fails on the error in A2 and holds for A3, so C1 is 2.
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
      {"approximate VLOOKUP answering from a reader",
       "=VLOOKUP(2.5,A2:B4,2,TRUE)",
       {{"A2", "1"}, {"A3", "2"}, {"A4", "3"}, {"B3", "=C1+1"}},
       {{"C1", "#CIRC!"}, {"B3", "#CIRC!"}}},
      {"a bisection probing a reader",
       "=MATCH(2.5,A2:A8,1)",
       {{"A2", "1"}, {"A3", "2"}, {"A4", "3"}, {"A5", "=C1"}, {"A6", "5"}, {"A7", "6"}, {"A8", "7"}},
       {{"C1", "2"}, {"A5", "#CIRC!"}}},
      {"a pattern searched past a reader",
       "=MATCH(\"b*\",A2:A4,0)",
       {{"A2", "=C1"}, {"A3", "bc"}},
       {{"C1", "2"}, {"A2", "#CIRC!"}}},
      {"LOOKUP answering from a reader",
       "=LOOKUP(2,A2:A4,B2:B4)",
       {{"A2", "1"}, {"A3", "2"}, {"A4", "3"}, {"B3", "=C1+1"}},
       {{"C1", "#CIRC!"}, {"B3", "#CIRC!"}}},
      {"XLOOKUP searching from the last past a reader",
       "=XLOOKUP(1,A2:A4,B2:B4,,0,-1)",
       {{"A2", "1"}, {"A3", "=C1"}, {"A4", "3"}, {"B2", "5"}},
       {{"C1", "5"}, {"A3", "#CIRC!"}}},
      {"XLOOKUP's return range answering from a reader",
       "=XLOOKUP(2,{1;2;3},B2:B4)",
       {{"B3", "=C1+1"}},
       {{"C1", "#CIRC!"}, {"B3", "#CIRC!"}}},
      {"TAKE keeping a reader",
       "=SUM(TAKE(A2:A4,-2))",
       {{"A2", "=C1"}, {"A3", "=C1+1"}},
       {{"C1", "#CIRC!"}, {"A3", "#CIRC!"}}},
      {"CHOOSEROWS picking a reader",
       "=SUM(CHOOSEROWS(A2:A4,2))",
       {{"A3", "=C1+1"}},
       {{"C1", "#CIRC!"}, {"A3", "#CIRC!"}}},
      {"XMATCH of the next larger value reads every cell",
       "=XMATCH(2.5,A2:A4,1)",
       {{"A2", "1"}, {"A3", "3"}, {"A4", "=C1"}},
       {{"C1", "2"}, {"A4", "#CIRC!"}}},
      {"FILTER keeping a reader",
       "=SUM(FILTER(A2:A4,B2:B4=1))",
       {{"A2", "=C1+1"}, {"B2", "1"}, {"A3", "4"}},
       {{"C1", "#CIRC!"}, {"A2", "#CIRC!"}}},
      {"FILTER's flags reading the caller",
       "=SUM(FILTER(A2:A3,B2:B3))",
       {{"A2", "1"}, {"A3", "2"}, {"B2", "=C1>0"}, {"B3", "1"}},
       {{"C1", "#CIRC!"}, {"B2", "#CIRC!"}}},
      {"SUMIF selecting a reader",
       "=SUMIF(A2:A4,\"x\",B2:B4)",
       {{"A2", "x"}, {"B2", "=C1+1"}, {"A3", "x"}, {"B3", "4"}},
       {{"C1", "#CIRC!"}, {"B2", "#CIRC!"}}},
      {"SUMIF over its own row, the criterion holding there",
       "=SUMIF(A1:A3,\"x\",C1:C3)",
       {{"A1", "x"}, {"A2", "x"}, {"C2", "5"}},
       {{"C1", "#CIRC!"}}},
      {"SUMIF's criteria range reading the caller",
       "=SUMIF(A2:A3,\">0\",B2:B3)",
       {{"A2", "=C1"}, {"B2", "1"}, {"A3", "1"}, {"B3", "2"}},
       {{"C1", "2"}, {"A2", "#CIRC!"}}},
      {"SUMIFS's second criteria range reading the caller",
       "=SUMIFS(B2:B3,A2:A3,\"x\",D2:D3,\">0\")",
       {{"A2", "x"}, {"B2", "1"}, {"D2", "1"}, {"A3", "y"}, {"D3", "=C1"}},
       {{"C1", "1"}, {"D3", "#CIRC!"}}},
      {"SUMIFS selecting a reader by both criteria",
       "=SUMIFS(B2:B3,A2:A3,\"x\",D2:D3,\">0\")",
       {{"A2", "x"}, {"B2", "1"}, {"D2", "0"}, {"A3", "x"}, {"B3", "=C1+1"}, {"D3", "1"}},
       {{"C1", "#CIRC!"}, {"B3", "#CIRC!"}}},
      {"AVERAGEIF selecting a reader",
       "=AVERAGEIF(A2:A3,1,B2:B3)",
       {{"A2", "1"}, {"B2", "=C1"}, {"B3", "3"}},
       {{"C1", "#CIRC!"}, {"B2", "#CIRC!"}}},
      {"MAXIFS selecting a reader",
       "=MAXIFS(B2:B3,A2:A3,1)",
       {{"A3", "1"}, {"B3", "=C1+1"}},
       {{"C1", "#CIRC!"}, {"B3", "#CIRC!"}}},
      {"MINIFS selecting a reader",
       "=MINIFS(B2:B3,A2:A3,\"a\")",
       {{"A2", "a"}, {"B2", "=C1-1"}},
       {{"C1", "#CIRC!"}, {"B2", "#CIRC!"}}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both passes are held to the same texts and the same listed cell, so the outcome must not
    // depend on whether the calculation enters the cycle from scratch or through an edit of C1.
    computed_both_ways(c, [&](const Doc& d) {
      for (const auto& [cell, text] : c.shown) EXPECT_EQ(d.shown(cell), text) << cell;
      // Only the caller is looked up. Whether its readers are on the list as well is left open
      // here; what they display is fixed by `shown`.
      EXPECT_TRUE(on_circular_list(d, "C1"));
    });
  }
}

// An edit that makes a criterion select a cell that reads the criteria
// function makes the function circular; undoing it ends the cycle.
TEST(PartialReads, AnEditSelectingAReaderMakesTheFormulaCircular) {
  // Three states of one document: apart, circular, apart again. The formulas stay as they are
  // throughout, and only a value in a criteria range changes, so the cycle comes and goes with
  // what the criteria select.
  struct EditCase {
    const char* name;
    const char* caller;  // in C1
    CellInputs cells;
    // Address of the criteria cell that is edited. It must also appear in `cells` with the same
    // input as `undoing`; otherwise the last step would not return to the starting state and
    // `shown_apart` could not hold twice.
    const char* edited;
    const char* selecting;  // the edit that selects the reader
    const char* undoing;
    CellInputs shown_apart;
    CellInputs shown_circular;
  };
  // In the SUMIFS case D3 starts as 0, fails ">0" and keeps row 3 out, so C1 is 3 and B3, `=C1+1`,
  // is 4. With D3 at 1 row 3 passes both criteria, C1 needs B3, and B3 needs C1. In the SUMIF case
  // the sum range holds C1 itself, so an "x" in A1 makes the formula select its own cell. For
  // MAXIFS, 1 fails ">5" and 6 passes.
  const EditCase cases[] = {
      {"SUMIF over its own row",
       "=SUMIF(A1:A3,\"x\",C1:C3)",
       {{"A1", "y"}, {"A2", "x"}, {"C2", "5"}},
       "A1",
       "x",
       "y",
       {{"C1", "5"}},
       {{"C1", "#CIRC!"}}},
      {"SUMIFS's second criterion",
       "=SUMIFS(B2:B3,A2:A3,\"x\",D2:D3,\">0\")",
       {{"A2", "x"}, {"D2", "1"}, {"B2", "3"}, {"A3", "x"}, {"D3", "0"}, {"B3", "=C1+1"}},
       "D3",
       "1",
       "0",
       {{"C1", "3"}, {"B3", "4"}},
       {{"C1", "#CIRC!"}, {"B3", "#CIRC!"}}},
      {"MAXIFS",
       "=MAXIFS(B2:B3,A2:A3,\">5\")",
       {{"A2", "9"}, {"B2", "2"}, {"A3", "1"}, {"B3", "=C1*2"}},
       "A3",
       "6",
       "1",
       {{"C1", "2"}, {"B3", "4"}},
       {{"C1", "#CIRC!"}, {"B3", "#CIRC!"}}},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // One document is carried through the whole case, unlike in `computed_both_ways`, because each
    // edit has to work on the state left by the calculation before it.
    Doc d;
    d.put("C1", c.caller);
    for (const auto& [cell, input] : c.cells) d.put(cell, input);
    d.recalc_all();
    for (const auto& [cell, text] : c.shown_apart) EXPECT_EQ(d.shown(cell), text) << cell;
    EXPECT_TRUE(d.state.circular_cells.empty());
    // The changed cell is a constant and C1 is reached only as its reader. The cells C1 reads must
    // therefore be worked out anew in this round; relying on what it read last time would miss the
    // cycle.
    d.edit(c.edited, c.selecting);
    for (const auto& [cell, text] : c.shown_circular) EXPECT_EQ(d.shown(cell), text) << cell;
    EXPECT_TRUE(on_circular_list(d, "C1"));
    // At this point C1 and, in two of the cases, its reader hold #CIRC! as their values. Those
    // must not feed back into the new round: C1 no longer reads the reader, so it gets its number
    // again and the reader follows from it.
    d.edit(c.edited, c.undoing);
    for (const auto& [cell, text] : c.shown_apart) EXPECT_EQ(d.shown(cell), text) << cell << " undone";
    // The list has to drop entries from the round before. If C1 stayed on it after showing 5
    // again, the cycle would be reported although it has ended.
    EXPECT_TRUE(d.state.circular_cells.empty());
  }
}

// A chain deeper than computations nest on the stack is computed from a work
// list while the cells that need it wait. A chain inside a lookup's table
// that leads back to the lookup's formula still makes it circular only when
// the lookup reads the chain's end.
TEST(PartialReads, DeepChainsInsideATableLeadingBackToTheCaller) {
  // Like `ReadCase`, but without the eighty chain cells, which are the same for every case and are
  // appended in the loop, and with the expected circularity, since this table mixes both outcomes.
  struct ChainCase {
    const char* name;
    const char* caller;
    CellInputs table;  // one cell of it is =E80, the end of the chain
    CellInputs shown;
    bool circular;
  };
  // E1 adds 1 to C1 and each later cell adds 1 to the one above, so E80 is C1 + 80. With C1 at 5,
  // the table cell that repeats E80 shows 85. The last case looks up 2 instead of 1, so its answer
  // is B3 itself, and the way back through the chain closes.
  const ChainCase cases[] = {
      {"exact VLOOKUP",
       "=VLOOKUP(1,A2:B3,2,FALSE)",
       {{"A2", "1"}, {"B2", "5"}, {"A3", "2"}, {"B3", "=E80"}},
       {{"C1", "5"}, {"B3", "85"}},
       false},
      {"approximate VLOOKUP",
       "=VLOOKUP(1.5,A2:B3,2,TRUE)",
       {{"A2", "1"}, {"B2", "5"}, {"A3", "2"}, {"B3", "=E80"}},
       {{"C1", "5"}, {"B3", "85"}},
       false},
      {"XLOOKUP's lookup range",
       "=XLOOKUP(1,A2:A3,B2:B3)",
       {{"A2", "1"}, {"B2", "5"}, {"A3", "=E80"}},
       {{"C1", "5"}, {"A3", "85"}},
       false},
      {"VLOOKUP answering from the chain's end",
       "=VLOOKUP(2,A2:B3,2,FALSE)",
       {{"A2", "1"}, {"B2", "5"}, {"A3", "2"}, {"B3", "=E80"}},
       {{"C1", "#CIRC!"}, {"B3", "#CIRC!"}},
       true},
  };
  // Index i holds the formula of row i + 1: this first entry belongs to E1, and the loop continues
  // with `=E1+1` for E2 up to `=E79+1` for E80. The length matters, as a much shorter chain could
  // pass without the work list being used.
  std::vector<std::string> chain{"=C1+1"};
  for (int row = 2; row <= 80; ++row) chain.push_back("=E" + std::to_string(row - 1) + "+1");
  // The addresses live in a vector of their own because `ReadCase` keeps only pointers. Both
  // vectors are filled completely before any `c_str()` is taken; growing one later could move its
  // strings and leave the pointers dangling.
  std::vector<std::string> chain_cells;
  for (int row = 1; row <= 80; ++row) chain_cells.push_back("E" + std::to_string(row));
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The table is copied into a `ReadCase`, so the chain can be added to the copy while the
    // `const` case stays as it is.
    ReadCase read{c.name, c.caller, c.table, c.shown};
    for (size_t i = 0; i < chain.size(); ++i)
      read.cells.emplace_back(chain_cells[i].c_str(), chain[i].c_str());
    // In the second pass the chain is first calculated over an empty C1, which leaves E80 at 80.
    // Entering the caller must then carry 5 through all eighty cells to reach 85, or find the
    // cycle at their end.
    computed_both_ways(read, [&](const Doc& d) {
      for (const auto& [cell, text] : c.shown) EXPECT_EQ(d.shown(cell), text) << cell;
      // The list is checked in both directions: a missed cycle fails the first branch, and a
      // lookup that treats its whole table as read fails the second, even if C1 happens to show 5.
      if (c.circular)
        EXPECT_TRUE(on_circular_list(d, "C1"));
      else
        EXPECT_TRUE(d.state.circular_cells.empty());
    });
  }
}

}  // namespace
