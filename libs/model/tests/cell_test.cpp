/*
 * Checks what a cell offers for editing, when it counts as empty or equal, and when its formula
 * record keeps its own text instead of printing it from a tree. The cell cases use records that
 * hold bare text. The record cases go through the parser, so copies moved to other cells can hold
 * one tree and differ only in offsets. Text, equality and array area must come out right whichever
 * form a record is in.
 */
#include "model/cell.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/formula_sharing.h"
#include "model/formula_tree.h"

namespace {

using core::Value;

// Makes a record from text alone, without parsing it or giving it a tree. The text carries no
// leading "=", because cell_input_text puts that in front.
model::FormulaPtr formula(std::string text) {
  return model::make_formula(model::Formula{std::move(text), {}, {}});
}

TEST(Cell, InputTextIsWhatTheEditorStartsFrom) {
  struct Case {
    const char* name;
    Value value;
    model::FormulaPtr formula;
    std::string want;
  } cases[] = {
      {"formula", Value::number(3), formula("SUM(A1:A2)"), "=SUM(A1:A2)"},
      {"formula with empty result", Value(), formula("A1"), "=A1"},
      {"text", Value::text("hello"), nullptr, "hello"},
      {"text that looks like a formula", Value::text("=1+2"), nullptr, "=1+2"},
      {"error", Value::error(core::CellError::NA), nullptr, "#N/A"},
      {"div0", Value::error(core::CellError::Div0), nullptr, "#DIV/0!"},
      {"number in General form", Value::number(1234.5), nullptr, "1234.5"},
      {"small number", Value::number(0.1), nullptr, "0.1"},
      {"bool", Value::boolean(true), nullptr, "TRUE"},
      {"empty", Value(), nullptr, ""},
      {"array shows its first element", Value::array(core::array_row({Value::number(7), Value::number(8)})),
       nullptr, "7"},
  };
  // A formula wins over the value: the first case holds 3 but gives "=SUM(A1:A2)". Plain text
  // comes back as it is, so the text "=1+2" reads the same as a formula would.
  for (const auto& c : cases)
    EXPECT_EQ(model::cell_input_text(model::Cell{c.value, c.formula, 0}), c.want) << c.name;
}

// Any one of the three parts is enough to make a cell count as filled. Style 1 on its own does it,
// and so does the number 0, which is a value and not the lack of one.
TEST(Cell, EmptinessNeedsNoValueNoFormulaAndTheDefaultStyle) {
  EXPECT_TRUE(model::cell_is_empty(model::Cell{}));
  EXPECT_FALSE(model::cell_is_empty(model::Cell{Value(), nullptr, 1}));
  EXPECT_FALSE(model::cell_is_empty(model::Cell{{}, formula("1")}));
  EXPECT_FALSE(model::cell_is_empty(model::Cell{Value::number(0), nullptr, 0}));
  auto c = model::Cell{{}, formula("B1")};
  EXPECT_TRUE(c.value.is_empty());
  EXPECT_EQ(c.style, 0u);
}

// Formulas are compared by content, so two separate records of "A1" are equal. NaN never equals
// itself, so a cell that holds it differs even from a cell built the same way.
TEST(Cell, EqualityComparesValueFormulaAndStyle) {
  auto f = formula("A1");
  struct Case {
    const char* name;
    model::Cell a, b;
    bool equal;
  } cases[] = {
      {"same number", {Value::number(1), nullptr, 0}, {Value::number(1), nullptr, 0}, true},
      {"different style", {Value::number(1), nullptr, 0}, {Value::number(1), nullptr, 2}, false},
      {"number vs text", {Value::number(1), nullptr, 0}, {Value::text("1"), nullptr, 0}, false},
      {"same text bytes", {Value::text("x"), nullptr, 0}, {Value::text("x"), nullptr, 0}, true},
      {"shared formula", {Value(), f, 0}, {Value(), f, 0}, true},
      {"equal formula texts", {Value(), formula("A1"), 0}, {Value(), f, 0}, true},
      {"formula vs none", {Value(), f, 0}, {Value(), nullptr, 0}, false},
      {"NaN", {Value::number(std::nan("")), nullptr, 0}, {Value::number(std::nan("")), nullptr, 0}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(model::cells_equal(c.a, c.b), c.equal) << c.name;
}

}  // namespace

namespace {

// Returns the tree without its record, so that a test can pair it with a text of its own choice.
// The shared pointer keeps the tree alive after the temporary record is gone.
std::shared_ptr<const formula::Expr> tree_of(const char* text) { return model::formula_from_text(text).shape; }

TEST(FormulaRecord, TextIsKeptOnlyWhereTheTreeDoesNotPrintIt) {
  const model::Formula first = model::formula_from_text("=a1*2+1");
  model::Formula read_back("sum(a1)");
  model::ColumnTreeSharing columns;
  // Row 0 has to come first, because row 1 is compared with it. "SUM(A2)" is exactly how the tree
  // of row 0 prints one row down, so that text need not be kept, while "sum(a1)" differs from its
  // print "SUM(A1)" and stays.
  columns.give_tree(read_back, 0, 0);
  model::Formula moved_print("SUM(A2)");
  columns.give_tree(moved_print, 1, 0);
  struct Case {
    const char* name;
    model::Formula formula;
    const char* text;
    bool printed;
  } cases[] = {
      {"typed", first, "A1*2+1", true},
      {"filled copy", model::formula_moved_by(first, 5, 0), "A6*2+1", true},
      {"filled copy of a copy", model::formula_moved_by(model::formula_moved_by(first, 5, 0), 0, 2), "C6*2+1", true},
      {"copy off the sheet", model::formula_moved_by(first, -1, 0), "#REF!*2+1", true},
      {"unparsable", model::formula_from_text("=1+("), "1+(", false},
      {"stored text unlike its print", read_back, "sum(a1)", false},
      {"stored text that is the moved print", moved_print, "SUM(A2)", true},
      {"stored text with a tree", model::Formula("A1*2+1", tree_of("A1*2+1")), "A1*2+1", false},
      {"no text at all", model::Formula(), "", false},
  };
  // Offsets add up: A1 moved 5 rows and then 2 columns prints as C6, and one row up from row 1
  // prints as #REF!. Text handed over together with a tree counts as kept even where it equals the
  // print.
  for (const auto& c : cases) {
    EXPECT_EQ(c.formula.text(), c.text) << c.name;
    EXPECT_EQ(c.formula.text_is_printed(), c.printed) << c.name;
    std::string appended = "=";
    // The "=" already in the string must survive, so append_text may only add at the end.
    c.formula.append_text(appended);
    EXPECT_EQ(appended, "=" + std::string(c.text)) << c.name;
  }
  // A filled copy points at the very same tree, not at an equal one.
  EXPECT_EQ(cases[1].formula.shape, first.shape);
}

TEST(FormulaRecord, KeptTextIsForgottenOnlyWhenItIsThePrint) {
  model::Formula same("A1*2+1", tree_of("A1*2+1"));
  same.forget_text_if_printed();
  EXPECT_TRUE(same.text_is_printed());
  EXPECT_EQ(same.text(), "A1*2+1");
  // The tree prints "A1*2+1", so dropping the lower-case text would lose the spelling that was
  // stored.
  model::Formula spelled("a1*2+1", tree_of("A1*2+1"));
  spelled.forget_text_if_printed();
  EXPECT_FALSE(spelled.text_is_printed());
  EXPECT_EQ(spelled.text(), "a1*2+1");
}

TEST(FormulaRecord, ArrayAreaAndKeptTextAreCopiedApart) {
  const core::RangeRef area{{0, 0}, {1, 1}};
  model::Formula f = model::formula_from_text("=TRANSPOSE(B1:C2)");
  EXPECT_FALSE(f.array());
  f.set_array(area);
  // The copy is taken while the area is set, and then changed in both respects. Neither change may
  // show through in f.
  model::Formula copy = f;
  copy.set_array(std::nullopt);
  copy.set_text("transpose(b1:c2)");
  EXPECT_EQ(f.array(), area);
  EXPECT_EQ(f.text(), "TRANSPOSE(B1:C2)");
  EXPECT_TRUE(f.text_is_printed());
  EXPECT_FALSE(copy.array());
  EXPECT_EQ(copy.text(), "transpose(b1:c2)");
  // Assignment has to replace both the missing area and the kept text, not just the tree.
  copy = f;
  EXPECT_EQ(copy.array(), area);
  EXPECT_TRUE(model::formulas_equal(copy, f));
}

TEST(FormulaRecord, FilledCopiesEqualTheirOwnParse) {
  const model::Formula first = model::formula_from_text("=A1*2+1");
  // The moved record holds the tree of A1 plus an offset, while the parsed one has a tree built
  // for the moved reference, so equality must take offsets into account. The rows + 1 check
  // catches a comparison that stops at the tree, which both sides share.
  for (int64_t rows : {1, 7, 1000}) {
    const model::Formula moved = model::formula_moved_by(first, rows, 0);
    const model::Formula parsed = model::formula_from_text(moved.text());
    EXPECT_TRUE(model::formulas_equal(moved, parsed)) << rows;
    EXPECT_TRUE(model::formulas_equal(moved, model::formula_moved_by(first, rows, 0))) << rows;
    EXPECT_FALSE(model::formulas_equal(moved, model::formula_moved_by(first, rows + 1, 0))) << rows;
  }
}

}  // namespace
