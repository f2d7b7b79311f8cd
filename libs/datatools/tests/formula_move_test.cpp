// Formula text moved from one cell to another.

#include <gtest/gtest.h>

#include "datatools/formula_move.h"
#include "model/tests/cell_builders.h"

using namespace testcells;

TEST(FormulaMove, OffsetAndMoveTexts) {
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    // Has no leading equals sign, and is respelled when rewritten: "=sum( $A$1 )" gives
    // "SUM($A$1)".
    const char* offset;
    // Keeps the equals sign, and the typed spelling when no reference shifts.
    const char* moved;
  } cases[] = {
      {"A1>0", "B1", "B5", "A5>0", "A5>0"},
      {"$A$1>0", "B1", "B5", "$A$1>0", "$A$1>0"},
      {"=sum( $A$1 )", "B1", "C9", "SUM($A$1)", "=sum( $A$1 )"},
      {"==A1", "A1", "A2", "A2", "=A2"},
      {"A1", "B2", "B1", "#REF!", "#REF!"},
      {"XFD1", "A1", "B1", "#REF!", "#REF!"},
      {"(", "A1", "B2", "(", "("},
      {"a1 + 1", "C3", "C3", "a1 + 1", "a1 + 1"},
  };
  // The shift is to minus from: B1 to B5 turns A1 into A5, B2 to B1 pushes A1 off the sheet.
  for (const Case& c : cases) {
    EXPECT_EQ(datatools::offset_formula_text(c.text, at(c.from), at(c.to)), c.offset) << c.text;
    EXPECT_EQ(datatools::move_formula_text(c.text, at(c.from), at(c.to)), c.moved) << c.text;
  }
}
