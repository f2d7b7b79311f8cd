/*
 * Pins down the lookup functions (VLOOKUP, HLOOKUP, LOOKUP, MATCH, XMATCH, XLOOKUP), the array
 * functions INDEX, ROWS, COLUMNS and TRANSPOSE, and ADDRESS. Small helpers build arguments, tables
 * of Case rows pair them with an expected value, and expect_cases calls the function by name and
 * compares. What the rows mostly separate is near-identical input: an omitted argument against an
 * empty cell, a range against an array, an approximate search against an exact one. The last test
 * calls the functions directly, because plain equality can't see the sign of a zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "math_call.h"

namespace lookup_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::FunctionArg;

struct Case {
  const char* name;
  std::vector<FunctionArg> args;
  // Holds a number, text, error, blank or whole array. It is compared with ==, with no tolerance,
  // so expected values must be exact.
  Value want;
  const char* note;
};

// Failures are non-fatal, so one run lists all the rows that disagree. The note is printed with
// the name because many rows call the same function.
void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(call(c.name, c.args), c.want) << c.name << ": " << c.note;
}

// Passes a value as if written in the formula. For an empty value that means an argument left out,
// while ref(empty()) is a reference to an empty cell; the tables rely on the two giving different
// answers.
FunctionArg d(Value v) { return direct(std::move(v)); }
FunctionArg ref(Value v) { return referenced(std::move(v)); }
Value error(CellError e) { return err(e); }
Value row_of(std::vector<Value> v) {
  // The size is taken before the move. Inside the call to grid, the vector might already have been
  // moved from when its size was read, as the order in which arguments are evaluated is not fixed.
  const uint64_t n = v.size();
  return grid(1, n, std::move(v));
}
Value column_of(std::vector<Value> v) {
  const uint64_t n = v.size();
  return grid(n, 1, std::move(v));
}
// Gives a vertical list; nums_row below gives the same numbers side by side. The direction matters
// to INDEX with one number, to LOOKUP and to the shape that XLOOKUP returns.
FunctionArg nums(std::initializer_list<double> xs) {
  std::vector<Value> v;
  for (double x : xs) v.push_back(num(x));
  return column(std::move(v));
}
FunctionArg nums_row(std::initializer_list<double> xs) {
  std::vector<Value> v;
  for (double x : xs) v.push_back(num(x));
  return row(std::move(v));
}

// Two columns: keys and labels.
FunctionArg table(std::vector<Value> keys, std::vector<Value> labels) {
  std::vector<Value> cells;
  // The grid is stored row by row, so key and label alternate: keys {1, 2} with labels {a, b}
  // become 1, a, 2, b. There must be at least as many labels as keys.
  for (size_t i = 0; i < keys.size(); ++i) {
    cells.push_back(keys[i]);
    cells.push_back(labels[i]);
  }
  return ref(grid(keys.size(), 2, std::move(cells)));
}

TEST(TableLookups, ApproximateMatchTakesTheLastOfARun) {
  // The repeated key tells the searches apart: looking up 2 gives "d", the last of the run, when
  // approximate, and "b", the first, when exact.
  FunctionArg runs =
      table({num(1), num(2), num(2), num(2), num(3)}, {txt("a"), txt("b"), txt("c"), txt("d"), txt("e")});
  // Numbers and texts are each sorted among themselves, so skipping the other kind leaves a valid
  // list: 4 lands on the 3 and gives "c", and "xa" lands on "x" and gives "b".
  FunctionArg mixed =
      table({num(1), txt("x"), num(3), txt("y"), num(5)}, {txt("a"), txt("b"), txt("c"), txt("d"), txt("e")});
  // Looking up 3 must pass over both blanks and settle on key 1. If a blank counted as 0, the
  // answer could come from the second or third row.
  FunctionArg gaps = table({num(1), empty(), empty(), num(4)}, {txt("a"), txt("b"), txt("c"), txt("d")});
  // Two rows, {1, 2, 3} and {4, 5, 6}, used mainly for the column index: 3.9 is cut to 3, 4 is
  // beyond the table and gives #REF!, and 0.5 is below 1 and gives #VALUE!.
  FunctionArg three = ref(grid(2, 3, {num(1), num(2), num(3), num(4), num(5), num(6)}));
  // Leaving the fourth argument off entirely means an approximate search, but giving it as an
  // empty place, d(empty()), means an exact one; 2.5 finds "d" in the first case and #N/A in the
  // second. Several rows hold two mistakes at once to fix which error is reported: an error as
  // lookup value wins over a bad index, and a bad index wins over a key that isn't found.
  expect_cases({
      {"VLOOKUP", {d(num(2)), runs, d(num(2)), d(boolean(true))}, txt("d"), "the last 2 of the run"},
      {"VLOOKUP", {d(num(2.5)), runs, d(num(2))}, txt("d"), "approximate by default: the last below"},
      {"VLOOKUP", {d(num(9)), runs, d(num(2))}, txt("e"), ""},
      {"VLOOKUP", {d(num(0.5)), runs, d(num(2))}, error(CellError::NA), "nothing below"},
      {"VLOOKUP", {d(num(2)), runs, d(num(2)), d(boolean(false))}, txt("b"), "exact: the first 2"},
      {"VLOOKUP",
       {d(num(2.5)), runs, d(num(2)), d(empty())},
       error(CellError::NA),
       "an omitted fourth argument is an exact search"},
      {"VLOOKUP", {d(num(4)), mixed, d(num(2))}, txt("c"), "text keys are skipped for a number"},
      {"VLOOKUP", {d(txt("xa")), mixed, d(num(2))}, txt("b"), "number keys are skipped for a text"},
      {"VLOOKUP", {d(num(3)), gaps, d(num(2))}, txt("a"), "blank keys are skipped"},
      {"VLOOKUP", {d(num(99)), three, d(num(4))}, error(CellError::Ref), "#REF! before the search"},
      {"VLOOKUP", {d(num(1)), three, d(num(0.5))}, error(CellError::Value), "index below 1"},
      {"VLOOKUP", {d(num(1)), three, d(num(3.9))}, num(3), "index truncated"},
      {"VLOOKUP", {d(num(1)), three, d(txt("x"))}, error(CellError::Value), ""},
      {"VLOOKUP", {d(error(CellError::NA)), three, d(num(9))}, error(CellError::NA), "lookup error first"},
      {"VLOOKUP", {d(num(1)), d(error(CellError::Div0)), d(num(1))}, error(CellError::Div0), ""},
      {"VLOOKUP", {d(num(1)), three, d(num(1)), d(txt("x"))}, error(CellError::Value), ""},
      {"VLOOKUP",
       {d(num(1)), table({num(1), num(2)}, {empty(), txt("x")}), d(num(2)), d(boolean(false))},
       num(0),
       "a found blank is 0"},
      {"VLOOKUP",
       {ref(empty()), table({empty(), num(0)}, {txt("blank"), txt("zero")}), d(num(2)), d(boolean(false))},
       txt("zero"),
       "an empty lookup cell looks up 0"},
      {"VLOOKUP",
       {d(txt("b*")), table({txt("abc"), txt("bcd")}, {num(1), num(2)}), d(num(2)), d(boolean(false))},
       num(2),
       "wildcards in an exact search"},
      {"VLOOKUP",
       {d(txt("BCD")), table({txt("abc"), txt("bcd")}, {num(1), num(2)}), d(num(2)), d(boolean(false))},
       num(2),
       "case ignored"},
      {"VLOOKUP",
       {d(txt("1")), table({num(1), txt("1")}, {num(1), num(2)}), d(num(2)), d(boolean(false))},
       num(2),
       "a text never equals a number"},
      {"VLOOKUP",
       {d(row_of({num(4), num(1)})), three, d(num(2)), d(boolean(false))},
       row_of({num(5), num(2)}),
       "lifted over an array of lookup values"},
      {"HLOOKUP",
       {d(num(2)), ref(grid(2, 3, {num(1), num(2), num(3), txt("a"), txt("b"), txt("c")})), d(num(2))},
       txt("b"),
       ""},
      {"HLOOKUP",
       {d(num(2)), ref(grid(2, 3, {num(1), num(2), num(3), txt("a"), txt("b"), txt("c")})), d(num(3))},
       error(CellError::Ref),
       "row index beyond the table"},
      {"HLOOKUP",
       {d(txt("B")), ref(grid(2, 3, {txt("a"), txt("b"), txt("c"), num(1), num(2), num(3)})), d(num(2)),
        d(boolean(false))},
       num(2),
       ""},
  });
}

TEST(TableLookups, LookupForms) {
  FunctionArg keys = nums({1, 2, 3});
  // With two arguments the table's shape picks the direction: taller than wide or square searches
  // the first column and answers from the last, wider than tall does the same with rows. With a
  // result vector, its length must cover the keys; three keys with two results give #N/A. An error
  // given as the result shows up only when the key is found, so 0 gives #N/A while 9 gives #REF!.
  expect_cases({
      {"LOOKUP", {d(num(2.5)), keys, column({txt("a"), txt("b"), txt("c")})}, txt("b"), "vector form"},
      {"LOOKUP",
       {d(num(2.5)), ref(grid(3, 2, {num(1), txt("a"), num(2), txt("b"), num(3), txt("c")}))},
       txt("b"),
       "array form, tall: first column to last column"},
      {"LOOKUP",
       {d(num(2)), ref(grid(2, 3, {num(1), num(2), num(3), txt("x"), txt("y"), txt("z")}))},
       txt("y"),
       "array form, wide: first row to last row"},
      {"LOOKUP",
       {d(num(2)), ref(grid(2, 2, {num(1), txt("p"), num(2), txt("q")}))},
       txt("q"),
       "a square table searches its first column"},
      {"LOOKUP", {d(num(0)), keys}, error(CellError::NA), ""},
      {"LOOKUP",
       {d(num(3)), keys, row({txt("a"), txt("b")})},
       error(CellError::NA),
       "result vector too short"},
      {"LOOKUP",
       {d(num(2)), nums({1, 2}), ref(grid(2, 2, {txt("p"), txt("q"), txt("r"), txt("s")}))},
       txt("r"),
       "a result table gives its first column"},
      {"LOOKUP",
       {d(num(2)), keys, ref(grid(2, 2, {txt("p"), txt("q"), txt("r"), txt("s")}))},
       error(CellError::NA),
       "a result table shorter than the keys"},
      {"LOOKUP", {d(num(9)), keys, d(error(CellError::Ref))}, error(CellError::Ref), ""},
      {"LOOKUP",
       {d(num(0)), keys, d(error(CellError::Ref))},
       error(CellError::NA),
       "not found before the result is looked at"},
      {"LOOKUP", {d(num(2)), nums({1, 2}), column({txt("a"), empty()})}, num(0), "a found blank is 0"},
      {"LOOKUP", {d(num(5)), nums_row({1, 4, 9})}, num(4), "a row searched along"},
      {"LOOKUP",
       {d(num(5)), ref(grid(2, 2, {num(1), num(2), num(4), num(9)})), nums({7, 8})},
       num(8),
       "keys from the first column of a table"},
  });
}

TEST(Matching, MatchAgainstXmatch) {
  // A table with two rows and two columns, which neither function accepts as a list: MATCH answers
  // #N/A and XMATCH #VALUE!, although 5 is its first element.
  FunctionArg square = ref(grid(2, 2, {num(5), num(6), num(7), num(8)}));
  FunctionArg words = column({txt("abc"), txt("bcd")});
  // The two functions differ in their defaults. MATCH without a type searches a sorted list and
  // honours wildcards; XMATCH without a mode is exact and reads "b*" as plain text until mode 2
  // asks for patterns. A MATCH type counts by its sign, so 0.5 searches like 1, and an empty place
  // for the type means 0, not the default 1.
  expect_cases({
      {"MATCH", {d(num(5)), square, d(num(0))}, error(CellError::NA), "a 2-D range is no vector"},
      {"XMATCH", {d(num(5)), square}, error(CellError::Value), "a 2-D range is no vector"},
      {"MATCH", {d(txt("b*")), words, d(num(0))}, num(2), "wildcards in an exact match"},
      {"MATCH", {d(txt("b*")), words, d(num(1))}, num(2), "a sorted search honours wildcards too"},
      {"XMATCH", {d(txt("b*")), words}, error(CellError::NA), "no wildcards in match mode 0"},
      {"XMATCH", {d(txt("b*")), words, d(num(2))}, num(2), ""},
      {"XMATCH", {d(txt("B?D")), words, d(num(2))}, num(2), ""},
      {"MATCH", {d(txt("~*")), column({txt("a"), txt("*")}), d(num(0))}, num(2), "an escaped star"},
      {"MATCH", {d(num(2.5)), nums({1, 2, 3}), d(num(0.5))}, num(2), "0.5 searches like 1"},
      {"MATCH", {d(num(2.5)), nums({1, 2, 3})}, num(2), "1 by default"},
      {"MATCH", {d(num(2.5)), nums({1, 2, 3}), d(empty())}, error(CellError::NA), "omitted means 0"},
      {"MATCH", {d(num(2.5)), nums({3, 2, 1}), d(num(-1))}, num(1), "descending: the last not below"},
      {"MATCH", {d(num(2)), nums({3, 2, 1}), d(num(-1))}, num(2), ""},
      {"MATCH", {d(num(1)), nums_row({1, 1, 2})}, num(2), "approximate: the last of a run"},
      {"MATCH", {d(num(1)), nums_row({1, 1, 2}), d(num(0))}, num(1), "exact: the first"},
      {"MATCH", {d(boolean(true)), column({num(1), boolean(true)}), d(num(0))}, num(2), ""},
      {"MATCH", {d(num(1)), column({boolean(true), num(1)}), d(num(0))}, num(2), ""},
      {"MATCH", {d(error(CellError::NA)), nums({1})}, error(CellError::NA), ""},
      {"MATCH", {d(num(1)), d(error(CellError::Ref))}, error(CellError::Ref), ""},
      {"MATCH", {d(num(1)), nums({1}), d(txt("x"))}, error(CellError::Value), ""},
      {"MATCH", {d(num(7)), d(num(7)), d(num(0))}, num(1), "a single value is a one-cell vector"},
  });
}

// A sorted MATCH over cells whose text has wildcards finds what the pattern
// matches, whatever the order: the first match, or the last of matches side
// by side; with no match it compares the text as it stands.
TEST(Matching, SortedMatchWithWildcards) {
  // Cedric stands out of order at the end on purpose. "C*" matches Charles at 2 and Cedric at 6,
  // but the two aren't side by side, so the answer is 2. "*" matches all six in one unbroken run
  // and gives 6.
  FunctionArg names =
      column({txt("Albert"), txt("Charles"), txt("Ed"), txt("Greg"), txt("Ian"), txt("Cedric")});
  // "b*" matches places 2, 3 and 6; "aaa" at 4 ends the run, so the answer is 3 and the last match
  // is never reached.
  FunctionArg words = column({txt("abc"), txt("bcd"), txt("bce"), txt("aaa"), num(5), txt("bxx")});
  // Out of order, several texts matching each pattern: the first match wins
  // in both directions, where comparing "A*e" as it stands would give 8
  // descending and #N/A ascending.
  FunctionArg creatures = column({txt("Aardvark"), txt("Apple"), txt("Armadillo"), txt("Acre"), txt("Absolve"),
                                  txt("Amplitude"), txt("Adverse"), txt("Apartment")});
  struct Probe {
    const char* pattern;
    // Points at one of the lists above, which the probes share; the argument is copied when a case
    // is built from it.
    FunctionArg* list;
    // Positions count from 1, so 0 is free to mark a search that must fail.
    double ascending, descending;  // 0 for #N/A
  };
  // Where the pattern matches, both directions agree. "b*" and "z*" match no name and fall back to
  // comparing text: "z*" lies above all the names, so ascending stops at the last place, 6, and
  // descending finds nothing.
  const Probe probes[] = {
      {"ed*", &names, 3, 3},   {"??eg", &names, 4, 4}, {"G?eg", &names, 4, 4}, {"G*?eg", &names, 4, 4},
      {"*Ian*", &names, 5, 5}, {"Ian*", &names, 5, 5}, {"Ce*", &names, 6, 6},  {"C*", &names, 2, 2},
      {"*", &names, 6, 6},     {"b*", &words, 3, 3},   {"*c*", &words, 3, 3},  {"a*", &words, 1, 1},
      {"z*", &names, 6, 0},    {"b*", &names, 1, 6},   {"A*e", &creatures, 2, 2}, {"A?s*e", &creatures, 5, 5},
      {"Ap*", &creatures, 2, 2}, {"Am*", &creatures, 6, 6},
  };
  std::vector<Case> cases;
  for (const Probe& p : probes) {
    // Runs the pattern with type 1 and type -1, so one probe yields two cases: {"z*", 6, 0}
    // becomes a case that wants 6 and a case that wants #N/A.
    for (double type : {1.0, -1.0}) {
      const double want = type > 0 ? p.ascending : p.descending;
      cases.push_back({"MATCH",
                       {d(txt(p.pattern)), *p.list, d(num(type))},
                       want == 0 ? error(CellError::NA) : num(want),
                       p.pattern});
    }
  }
  expect_cases(cases);
}

// Over an array that is no range the same searches compare the text as it
// stands, so its "*" and "?" sort before letters. The values are the ones
// both peer programs and the producers' saved results give.
TEST(Matching, SortedMatchOverAnArrayComparesTheTextAsItStands) {
  // The lists repeat the words of the test above, but go in through d as arrays. "C*" shows the
  // difference: over cells it matched Charles at 2, here it sorts between Albert and Charles and
  // gives 1 ascending.
  const Value names =
      row_of({txt("Albert"), txt("Charles"), txt("Ed"), txt("Greg"), txt("Ian"), txt("Cedric")});
  const Value creatures = row_of({txt("Aardvark"), txt("Apple"), txt("Armadillo"), txt("Acre"), txt("Absolve"),
                                  txt("Amplitude"), txt("Adverse"), txt("Apartment")});
  const Value words = row_of({txt("abc"), txt("bcd"), txt("bce"), txt("aaa"), num(5), txt("bxx")});
  // "*b?u*" would match "c bau c" as a pattern. Compared as text it lies below all the texts, so
  // descending ends at the last text of the list. In the second list that is "a" at place 3, which
  // the pattern would not match at all.
  const Value mixed[] = {
      row_of({txt("a"), num(2.1), txt("c bau c"), num(4.1)}),
      row_of({txt("c bau c"), num(4.1), txt("a"), num(1.1)}),
      row_of({boolean(true), num(4.1), boolean(false), txt("c bau c")}),
      row_of({boolean(true), boolean(false), txt("a"), txt("c bau c")}),
  };
  struct Probe {
    const char* pattern;
    const Value* list;
    double ascending, descending;  // 0 for #N/A
  };
  // A pattern that starts with "*" or "?" sorts below all the names, so "*Ian*" finds nothing
  // ascending and runs to the last place, 6, descending. The lists aren't sorted, so the other
  // answers depend on which elements the search probes and can't be read off the order alone.
  const Probe probes[] = {
      {"*Ian*", &names, 0, 6},    {"??eg", &names, 0, 6},       {"ed*", &names, 3, 0},
      {"G?eg", &names, 3, 0},     {"C*", &names, 1, 6},         {"z*", &names, 6, 0},
      {"*", &names, 0, 6},        {"A*e", &creatures, 0, 8},    {"A?s*e", &creatures, 0, 8},
      {"Ap*", &creatures, 7, 3},  {"Am*", &creatures, 5, 3},    {"b*", &words, 1, 3},
      {"*c*", &words, 0, 6},      {"a*", &words, 0, 6},         {"*b?u*", &mixed[0], 0, 3},
      {"*b?u*", &mixed[1], 0, 3}, {"*b?u*", &mixed[2], 0, 4},   {"*b?u*", &mixed[3], 0, 4},
  };
  std::vector<Case> cases;
  for (const Probe& p : probes) {
    for (double type : {1.0, -1.0}) {
      const double want = type > 0 ? p.ascending : p.descending;
      cases.push_back({"MATCH",
                       {d(txt(p.pattern)), d(*p.list), d(num(type))},
                       want == 0 ? error(CellError::NA) : num(want),
                       p.pattern});
    }
  }
  // "A?" as a pattern would match "as" at place 2. As plain text it sorts below "as", and the
  // numbers are skipped, so nothing lies at or below it and the result is #N/A.
  cases.push_back({"MATCH",
                   {d(txt("A?")), d(row_of({num(1), txt("as"), num(2.1), txt("c bau c"), num(4.1)})), d(num(5))},
                   error(CellError::NA),
                   "a type of 5 searches like 1"});
  expect_cases(cases);
}

// Cases where both peer programs answer otherwise and the rules here are
// kept: a single value given as the table is a table of one cell, and an
// index is read as a number, so TRUE is 1.
TEST(Matching, ScalarTablesAreOneCellTables) {
  // A lone 2 behaves as a list of length 1: 2.5 finds it at place 1, 0 finds nothing below, and a
  // text skips it as another kind. As a table it has one column and one row, so index TRUE returns
  // the 2 and a huge index gives #REF!, where a huge match mode of XMATCH gives #NUM! instead.
  expect_cases({
      {"MATCH", {d(num(2.5)), d(num(2))}, num(1), "sorted: 2 lies below 2.5"},
      {"MATCH", {d(num(2)), d(num(2)), d(num(-1))}, num(1), ""},
      {"MATCH", {d(num(0)), d(num(2))}, error(CellError::NA), "nothing below 0"},
      {"MATCH", {d(txt("abc")), d(num(2))}, error(CellError::NA), "a text skips a number"},
      {"VLOOKUP", {d(num(2)), d(num(2)), d(boolean(true))}, num(2), "TRUE as the index is 1"},
      {"HLOOKUP", {d(num(2)), d(num(2)), d(boolean(true))}, num(2), ""},
      {"VLOOKUP", {d(num(2)), d(num(2)), d(num(1e300))}, error(CellError::Ref), "beyond the one column"},
      {"HLOOKUP", {d(num(2)), d(num(2)), d(num(1e300))}, error(CellError::Ref), ""},
  });
}

TEST(Matching, XmatchModes) {
  // The missing 3 tests the nearest match and the doubled 4 tests which of two equals is returned.
  FunctionArg up = nums_row({1, 2, 4, 4});
  FunctionArg down = nums_row({5, 4, 4, 1});
  // The third argument chooses what counts as a match and the fourth how the list is walked. For 3
  // in {1, 2, 4, 4}, mode 1 wants the next larger value: walking from the front gives the 4 at
  // place 3, from the end the 4 at place 4. A later candidate replaces an earlier one only if it
  // is nearer, as {4, 5, 4} shows with 1 from the front and 3 from the end. Modes are truncated
  // before they are checked, so 2.5 is the wildcard mode, while 3 and a search mode of 0 give
  // #VALUE!.
  expect_cases({
      {"XMATCH", {d(num(3)), up}, error(CellError::NA), "exact"},
      {"XMATCH", {d(num(3)), up, d(num(-1))}, num(2), "next smaller"},
      {"XMATCH", {d(num(3)), up, d(num(1))}, num(3), "next larger: the first 4"},
      {"XMATCH", {d(num(3)), up, d(num(1)), d(num(-1))}, num(4), "from the end: the last 4"},
      {"XMATCH", {d(num(4)), up, d(num(0)), d(num(-1))}, num(4), ""},
      {"XMATCH", {d(num(4)), up}, num(3), ""},
      {"XMATCH", {d(num(3)), up, d(num(1)), d(num(2))}, num(3), "bisection ascending"},
      {"XMATCH", {d(num(3)), up, d(num(-1)), d(num(2))}, num(2), ""},
      {"XMATCH", {d(num(3)), up, d(num(0)), d(num(2))}, error(CellError::NA), ""},
      {"XMATCH", {d(num(4)), up, d(num(0)), d(num(2))}, num(3), "the first of the run"},
      {"XMATCH", {d(num(9)), up, d(num(1)), d(num(2))}, error(CellError::NA), ""},
      {"XMATCH", {d(num(4)), down, d(num(0)), d(num(-2))}, num(2), "bisection descending"},
      {"XMATCH", {d(num(3)), down, d(num(-1)), d(num(-2))}, num(4), ""},
      {"XMATCH", {d(num(3)), down, d(num(1)), d(num(-2))}, num(3), ""},
      {"XMATCH", {d(num(6)), down, d(num(1)), d(num(-2))}, error(CellError::NA), ""},
      {"XMATCH", {d(num(0)), down, d(num(-1)), d(num(-2))}, error(CellError::NA), ""},
      {"XMATCH", {d(num(3)), nums_row({4, 5, 4}), d(num(1))}, num(1), "of equal candidates the first met"},
      {"XMATCH", {d(num(3)), nums_row({4, 5, 4}), d(num(1)), d(num(-1))}, num(3), ""},
      {"XMATCH",
       {d(num(3)), row({txt("z"), num(2), boolean(true)}), d(num(-1))},
       num(2),
       "only numbers are near a number"},
      {"XMATCH", {d(txt("c")), row({txt("a"), num(9), txt("d")}), d(num(1))}, num(3), ""},
      {"XMATCH", {d(num(3)), row({txt("z"), num(2), boolean(true)}), d(num(1))}, num(1), "a text lies above a number"},

      {"XMATCH", {ref(empty()), row({empty(), num(0)})}, num(2), "an empty lookup cell looks up 0"},
      {"XMATCH", {d(row_of({num(4), num(1)})), up}, row_of({num(3), num(1)}), "lifted lookup values"},
      {"XMATCH", {d(num(1)), up, d(num(3))}, error(CellError::Value), "match mode 3"},
      {"XMATCH", {d(num(1)), up, d(num(0)), d(num(0))}, error(CellError::Value), "search mode 0"},
      {"XMATCH", {d(num(1)), up, d(num(-2)), d(num(3))}, error(CellError::Value), ""},
      {"XMATCH", {d(txt("?")), row({txt("ab"), txt("c")}), d(num(2.5))}, num(2), "2.5 truncates to 2"},
      {"XMATCH", {d(num(1)), up, d(num(1e300))}, error(CellError::Num), "beyond 2^53"},
      {"XMATCH", {d(num(1)), up, d(empty()), d(num(-1))}, num(1), "an omitted mode keeps its default"},
  });
}

// The nearest element may be of another kind: in the value order numbers
// come before texts and texts before logicals, so the nearest below a text
// is the largest number when no text lies below it.
TEST(Matching, XmatchNearestAcrossKinds) {
  FunctionArg numbers = row({num(-1.1), num(2.1), num(3.1), num(4.1)});
  FunctionArg falling = row({num(4.1), num(3.1), num(2.1), num(1.1)});
  // Ordered by value this is 1.1, 4.1, "a", "c bau c". Below "*b?u*" only the numbers remain, so
  // the answer is the 4.1 at place 2; below TRUE come the texts too, and the largest is at place
  // 1.
  FunctionArg mixed = row({txt("c bau c"), num(4.1), txt("a"), num(1.1)});
  FunctionArg logicals = row({boolean(false), num(2.1), boolean(true), num(4.1)});
  // These searches use the default walk from the front, so the lists need no order. Mode -1 also
  // turns wildcards off: "*b?u*" is a plain text here, even where "c bau c" would match it.
  expect_cases({
      {"XMATCH", {d(txt("*b?u*")), numbers, d(num(-1))}, num(4), "no wildcards when nearest"},
      {"XMATCH", {d(boolean(true)), numbers, d(num(-1))}, num(4), ""},
      {"XMATCH", {d(boolean(true)), falling, d(num(-1))}, num(1), ""},
      {"XMATCH", {d(txt("*b?u*")), mixed, d(num(-1))}, num(2), "both texts lie above it"},
      {"XMATCH", {d(boolean(true)), mixed, d(num(-1))}, num(1), "the largest text"},
      {"XMATCH", {d(txt("*b?u*")), logicals, d(num(-1))}, num(4), "logicals lie above a text"},
      {"XMATCH", {d(txt("*b?u*")), numbers, d(num(1))}, error(CellError::NA), "nothing above"},
  });
}

// The sorted searches over lists of mixed kinds, probe by probe: only
// elements of the value's kind are probed, an equal probe ends the search at
// the last equal element right after it (another kind ends that run), and
// the bisection of XMATCH takes match mode 2 as an exact search.
TEST(Matching, SortedSearchesOverMixedKinds) {
  // The kinds alternate, so a search for one kind has to step over the other, and a run of equal
  // elements can't reach past its neighbour.
  FunctionArg texts_first = row({txt("b"), num(4.1), txt("a"), num(1.1)});
  FunctionArg logicals_first = row({boolean(true), num(4.1), boolean(false), num(1.1)});
  FunctionArg numbers = row({num(-1.1), num(2.1), num(3.1), num(4.1)});
  FunctionArg falling = row({num(4.1), num(3.1), num(2.1), num(1.1)});
  FunctionArg mixed = row({txt("c bau c"), num(4.1), txt("a"), num(1.1)});
  // Some rows search a list in the wrong direction to fix the path of the bisection. MATCH of 1.1
  // with type -1 over {-1.1, 2.1, 3.1, 4.1} keeps meeting values that aren't below 1.1, moves
  // right and ends at 4. XMATCH of 4.1 ascending over falling moves right from a smaller middle
  // value and misses the 4.1 at place 1, so #N/A is the wanted answer. A change to how the middle
  // is picked can alter these results while sorted lists still pass.
  expect_cases({
      {"LOOKUP", {d(txt("b")), texts_first}, txt("b"), "equal at the first probe; 4.1 ends the run"},
      {"LOOKUP", {d(boolean(true)), logicals_first}, boolean(true), ""},
      {"MATCH", {d(boolean(true)), logicals_first}, num(1), ""},
      {"MATCH", {d(num(1.1)), numbers, d(num(-1))}, num(4), "ascending data searched as descending"},
      {"MATCH", {ref(empty()), numbers, d(num(-1))}, num(4), "an empty lookup cell looks up 0"},
      {"XMATCH", {d(num(4.1)), falling, d(num(2)), d(num(2))}, error(CellError::NA), "no #VALUE! for mode 2"},
      {"XMATCH", {d(num(1.1)), mixed, d(num(2)), d(num(-2))}, num(4), ""},
      {"XMATCH", {d(num(4.1)), mixed, d(num(0)), d(num(2))}, error(CellError::NA), ""},
  });
}

TEST(Matching, XlookupShapesAndFallbacks) {
  FunctionArg letters = column({txt("a"), txt("b"), txt("c")});
  // Three rows matching the three letters, with two columns, so a found key returns a whole row:
  // "b" gives {2, 20}.
  FunctionArg wide = ref(grid(3, 2, {num(1), num(10), num(2), num(20), num(3), num(30)}));
  // The lookup list's direction decides what is cut from the return array: a vertical list takes a
  // row, a horizontal one a column. A single key has no direction and so returns a one-row or
  // one-column array whole, but a 2 by 2 array gives #VALUE!. The fallback is handed back
  // untouched, including an array or the blank of an empty cell, whereas a found blank becomes 0.
  // When several arguments are errors, the first in argument order is returned.
  expect_cases({
      {"XLOOKUP", {d(txt("b")), letters, nums({1, 2, 3})}, num(2), ""},
      {"XLOOKUP", {d(txt("b")), letters, wide}, row_of({num(2), num(20)}), "a row of the return array"},
      {"XLOOKUP",
       {d(num(2)), nums_row({1, 2, 3}),
        ref(grid(2, 3, {txt("a"), txt("b"), txt("c"), txt("d"), txt("e"), txt("f")}))},
       column_of({txt("b"), txt("e")}),
       "a column of the return array"},
      {"XLOOKUP",
       {d(num(7)), d(num(7)), nums_row({1, 2, 3})},
       row_of({num(1), num(2), num(3)}),
       "a single key with a one-row return array"},
      {"XLOOKUP", {d(num(7)), d(num(7)), nums({1, 2})}, column_of({num(1), num(2)}), ""},
      {"XLOOKUP",
       {d(num(7)), d(num(7)), ref(grid(2, 2, {num(1), num(2), num(3), num(4)}))},
       error(CellError::Value),
       "a single key with a 2-D return array"},
      {"XLOOKUP", {d(txt("b")), letters, nums({1, 2, 3, 4})}, error(CellError::Value), "heights differ"},
      {"XLOOKUP",
       {d(num(1)), ref(grid(2, 2, {num(1), num(2), num(3), num(4)})), nums({1, 2})},
       error(CellError::Value),
       "a 2-D lookup array"},
      {"XLOOKUP", {d(txt("z")), letters, nums({1, 2, 3}), d(txt("none"))}, txt("none"), ""},
      {"XLOOKUP",
       {d(txt("z")), letters, nums({1, 2, 3}), ref(empty())},
       empty(),
       "if_not_found from an empty cell"},
      {"XLOOKUP",
       {d(txt("z")), letters, nums({1, 2, 3}), d(empty())},
       error(CellError::NA),
       "an omitted if_not_found"},
      {"XLOOKUP",
       {d(txt("z")), letters, nums({1, 2, 3}), d(row_of({num(8), num(9)}))},
       row_of({num(8), num(9)}),
       "if_not_found returned as it is"},
      {"XLOOKUP", {d(txt("b")), letters, column({num(1), empty(), num(3)})}, num(0), "a found blank is 0"},
      {"XLOOKUP",
       {d(txt("b")), letters, nums({1, 2, 3}), d(empty()), d(num(3))},
       error(CellError::Value),
       "match mode 3"},
      {"XLOOKUP",
       {d(txt("b")), letters, nums({1, 2, 3}), d(empty()), d(num(0)), d(num(0))},
       error(CellError::Value),
       "search mode 0"},
      {"XLOOKUP",
       {d(txt("?")), letters, nums({1, 2, 3}), d(empty()), d(num(2.5))},
       num(1),
       "match mode 2.5 is 2"},
      {"XLOOKUP", {d(num(2.5)), nums({1, 2, 3}), letters, d(empty()), d(num(1))}, txt("c"), "next larger"},
      {"XLOOKUP",
       {d(num(2.5)), nums({1, 2, 3}), letters, d(empty()), d(num(-1)), d(num(2))},
       txt("b"),
       "next smaller by bisection"},
      {"XLOOKUP", {d(error(CellError::NA)), d(error(CellError::Ref)), letters}, error(CellError::NA), ""},
      {"XLOOKUP",
       {d(num(1)), d(error(CellError::Ref)), d(error(CellError::Div0))},
       error(CellError::Ref),
       ""},
      {"XLOOKUP", {d(num(1)), nums({1}), d(error(CellError::Div0))}, error(CellError::Div0), ""},
  });
}

TEST(ArrayParts, IndexRowsColumnsTranspose) {
  FunctionArg three = nums_row({1, 2, 3});
  FunctionArg square = ref(grid(2, 2, {num(1), num(2), num(3), num(4)}));
  // An index of 0 selects the whole row or column, so INDEX(square, 0.5, 1) is cut to row 0 and
  // gives the column {1, 3}. The sign is checked before that cut; otherwise -0.5 would also become
  // 0 instead of #VALUE!. Unlike the lookups, INDEX keeps a picked blank as a blank. Taking the
  // whole of a single value gives a 1 by 1 array, while TRANSPOSE of a single value gives the
  // plain value.
  expect_cases({
      {"INDEX", {three, d(num(2))}, num(2), "one number counts along a row"},
      {"INDEX", {three, d(num(0))}, row_of({num(1), num(2), num(3)}), "the whole row"},
      {"INDEX", {three, d(num(4))}, error(CellError::Ref), ""},
      {"INDEX", {three, d(num(1)), d(num(2))}, num(2), ""},
      {"INDEX",
       {square, d(num(0)), d(num(0))},
       grid(2, 2, {num(1), num(2), num(3), num(4)}),
       "the whole table"},
      {"INDEX", {square, d(num(1)), d(num(1)), d(num(2))}, error(CellError::Ref), "area 2"},
      {"INDEX", {square, d(num(1)), d(num(1)), d(num(1.5))}, num(1), "area 1"},
      {"INDEX", {square, d(num(0.5)), d(num(1))}, column_of({num(1), num(3)}), "0.5 counts as 0"},
      {"INDEX", {square, d(num(-0.5)), d(num(1))}, error(CellError::Value), "refused before truncation"},
      {"INDEX", {square, d(num(1)), d(num(-1))}, error(CellError::Value), ""},
      {"INDEX", {square, d(num(2))}, row_of({num(3), num(4)}), "a row of a taller table"},
      {"INDEX", {square, d(num(3)), d(num(1))}, error(CellError::Ref), ""},
      {"INDEX", {square, d(num(1)), d(num(3))}, error(CellError::Ref), ""},
      {"INDEX", {square, d(txt("x"))}, error(CellError::Value), ""},
      {"INDEX", {nums({7, 8, 9}), d(num(2))}, num(8), "a column's single element"},
      {"INDEX", {ref(grid(1, 2, {empty(), num(1)})), d(num(1)), d(num(1))}, empty(), "a blank stays blank"},
      {"INDEX", {d(num(5)), d(num(1)), d(num(1))}, num(5), ""},
      {"INDEX", {d(num(5)), d(num(0)), d(num(0))}, grid(1, 1, {num(5)}), "the whole one-cell table"},
      {"INDEX", {d(error(CellError::NA)), d(num(1))}, error(CellError::NA), ""},
      {"INDEX",
       {square, d(column_of({num(1), num(2)})), d(num(2))},
       column_of({num(2), num(4)}),
       "lifted row numbers"},
      {"ROWS", {d(num(5))}, num(1), ""},
      {"COLUMNS", {d(txt("a"))}, num(1), ""},
      {"ROWS", {ref(grid(2, 3, std::vector<Value>(6, num(0))))}, num(2), ""},
      {"COLUMNS", {ref(grid(2, 3, std::vector<Value>(6, num(0))))}, num(3), ""},
      {"ROWS", {d(error(CellError::NA))}, error(CellError::NA), ""},
      {"TRANSPOSE",
       {ref(grid(2, 3, {num(1), num(2), num(3), num(4), num(5), num(6)}))},
       grid(3, 2, {num(1), num(4), num(2), num(5), num(3), num(6)}),
       ""},
      {"TRANSPOSE", {d(num(5))}, num(5), ""},
      {"TRANSPOSE", {d(error(CellError::Div0))}, error(CellError::Div0), ""},
      {"TRANSPOSE", {ref(empty())}, empty(), ""},
  });
}

TEST(Addresses, StylesSheetsAndRanges) {
  // Row 2 and column 3 differ so that a swap shows: the address is C2, not B3.
  FunctionArg two = d(num(2)), three = d(num(3)), yes = d(boolean(true)), no = d(boolean(false));
  // The third argument fixes both parts (1), the row (2), the column (3) or neither (4); in the
  // R1C1 style a part that isn't fixed goes in brackets, as in R2C[3]. Columns end at 16384,
  // written XFD, and rows at 1048576; one more is #VALUE!. A sheet name is quoted when it holds a
  // space or hyphen or starts with a digit, and an inner apostrophe is doubled. The split literal
  // for the name with an umlaut is needed because the letters "be" after \x9C would be read as
  // more hex digits.
  expect_cases({
      {"ADDRESS", {two, three}, txt("$C$2"), ""},
      {"ADDRESS", {two, three, d(num(2))}, txt("C$2"), ""},
      {"ADDRESS", {two, three, d(num(3))}, txt("$C2"), ""},
      {"ADDRESS", {two, three, d(num(4))}, txt("C2"), ""},
      {"ADDRESS", {two, three, d(num(1)), no}, txt("R2C3"), ""},
      {"ADDRESS", {two, three, d(num(2)), no}, txt("R2C[3]"), ""},
      {"ADDRESS", {two, three, d(num(3)), no}, txt("R[2]C3"), ""},
      {"ADDRESS", {two, three, d(num(4)), no}, txt("R[2]C[3]"), ""},
      {"ADDRESS", {d(num(1)), d(num(16384))}, txt("$XFD$1"), ""},
      {"ADDRESS", {d(num(1048576)), d(num(28))}, txt("$AB$1048576"), ""},
      {"ADDRESS", {d(num(1)), d(num(16385))}, error(CellError::Value), ""},
      {"ADDRESS", {d(num(1048577)), d(num(1))}, error(CellError::Value), ""},
      {"ADDRESS", {d(num(0)), d(num(1))}, error(CellError::Value), ""},
      {"ADDRESS", {d(num(1)), d(num(1)), d(num(0))}, error(CellError::Value), ""},
      {"ADDRESS", {d(num(1)), d(num(1)), d(num(5))}, error(CellError::Value), ""},
      {"ADDRESS", {d(num(1)), d(num(1)), d(num(1e300))}, error(CellError::Num), ""},
      {"ADDRESS", {d(num(1.9)), d(num(2.9))}, txt("$B$1"), "truncated"},
      {"ADDRESS", {d(num(1)), d(num(1)), d(empty())}, txt("$A$1"), "omitted abs_num"},
      {"ADDRESS", {d(num(1)), d(num(1)), d(num(1)), d(empty())}, txt("$A$1"), "omitted a1"},
      {"ADDRESS", {d(num(1)), d(num(1)), d(num(1)), ref(empty())}, txt("R1C1"), "an empty a1 cell is FALSE"},
      {"ADDRESS", {d(num(1)), d(num(1)), d(num(1)), yes, d(txt(""))}, txt("!$A$1"), "an empty sheet text"},
      {"ADDRESS", {d(num(1)), d(num(1)), d(num(1)), yes, ref(empty())}, txt("!$A$1"), ""},
      {"ADDRESS", {d(num(1)), d(num(1)), d(num(1)), yes, d(empty())}, txt("$A$1"), "an omitted sheet"},
      {"ADDRESS", {d(num(1)), d(num(1)), d(num(1)), yes, d(txt("Sheet1"))}, txt("Sheet1!$A$1"), ""},
      {"ADDRESS", {d(num(1)), d(num(1)), d(num(4)), no, d(txt("Data"))}, txt("Data!R[1]C[1]"), ""},
      {"ADDRESS", {d(num(1)), d(num(1)), d(num(1)), yes, d(txt("My Sheet"))}, txt("'My Sheet'!$A$1"), ""},
      {"ADDRESS", {d(num(1)), d(num(1)), d(num(1)), yes, d(txt("2024"))}, txt("'2024'!$A$1"), ""},
      {"ADDRESS", {d(num(1)), d(num(1)), d(num(1)), yes, d(txt("O'Neil"))}, txt("'O''Neil'!$A$1"), ""},
      {"ADDRESS",
       {d(num(1)), d(num(1)), d(num(1)), yes, d(txt("[Book1]Sheet1"))},
       txt("[Book1]Sheet1!$A$1"),
       "a bracketed book name"},
      {"ADDRESS",
       {d(num(1)), d(num(1)), d(num(1)), yes, d(txt("[1Book]S"))},
       txt("[1Book]S!$A$1"),
       "a book name may start with a digit"},
      {"ADDRESS", {d(num(1)), d(num(1)), d(num(1)), yes, d(txt("[Book]1S"))}, txt("'[Book]1S'!$A$1"), ""},
      {"ADDRESS", {d(num(1)), d(num(1)), d(num(1)), yes, d(txt("[Book 1]S"))}, txt("'[Book 1]S'!$A$1"), ""},
      {"ADDRESS",
       {d(num(1)), d(num(1)), d(num(1)), yes,
        d(txt("\xC3\x9C"
              "bersicht.v_2"))},
       txt("\xC3\x9C"
           "bersicht.v_2!$A$1"),
       "letters of any script"},
      {"ADDRESS", {d(num(1)), d(num(1)), d(num(1)), yes, d(txt("a-b"))}, txt("'a-b'!$A$1"), ""},
      {"ADDRESS", {d(txt("x")), d(num(1))}, error(CellError::Value), ""},
      {"ADDRESS", {d(error(CellError::Ref)), d(num(1))}, error(CellError::Ref), ""},
      {"ADDRESS", {d(num(1)), d(num(1)), d(num(1)), d(txt("x"))}, error(CellError::Value), ""},
      {"ADDRESS",
       {d(column_of({num(1), num(2)})), d(num(1))},
       column_of({txt("$A$1"), txt("$A$2")}),
       "lifted row numbers"},
  });
}

}  // namespace lookup_test

namespace lookup_test {

TEST(ArrayParts, PickedNegativeZeroIsReturnedAsZero) {
  using namespace functions::testing;
  // The zero is picked through a list, a table, a lone value and the two lookups, since a fix in
  // one of these paths need not cover the others.
  const core::Value picked[] = {
      call("INDEX", {column({num(-0.0), num(1)}), direct(num(1))}),
      call("INDEX", {referenced(grid(1, 2, {num(-0.0), num(1)})), direct(num(1)), direct(num(1))}),
      call("TRANSPOSE", {direct(num(-0.0))}),
      call("VLOOKUP", {direct(num(1)), referenced(grid(1, 2, {num(1), num(-0.0)})), direct(num(2))}),
      call("XLOOKUP", {direct(num(1)), column({num(1)}), column({num(-0.0)})}),
  };
  for (const core::Value& v : picked) {
    // Stops the test before as_number is asked of a result that isn't a number, such as an error.
    ASSERT_TRUE(v.is_number());
    EXPECT_EQ(v.as_number(), 0);
    // -0.0 equals 0 in a comparison, so the check above passes for either zero; the sign bit is
    // what tells them apart.
    EXPECT_FALSE(std::signbit(v.as_number()));
  }
}

}  // namespace lookup_test
