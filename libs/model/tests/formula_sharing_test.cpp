/*
 * Checks that formulas which are the same apart from their position share one tree and differ only
 * in row and column offsets. A text can be matched against the print of a moved tree, which needs
 * no parse, or it can be parsed and then compared with the formula above. ColumnTreeSharing
 * remembers the last formula of a column, so rows must be given from top to bottom. Whatever is
 * shared must still read, compare and evaluate to the same tree as a fresh parse.
 */
#include "model/formula_sharing.h"

#include <gtest/gtest.h>

#include <string>

#include "formula/printer.h"
#include "model/cell_store.h"
#include "model/formula_tree.h"

namespace {

// A shared result must be exactly what a parse of the text builds.
void expect_same_as_parsed(const model::Formula& shared, const std::string& text) {
  const model::Formula parsed = model::formula_from_text(text);
  EXPECT_EQ(shared.text(), parsed.text()) << text;
  ASSERT_TRUE(parsed.shape) << text;
  // Compares with the tree that formula_ast gives for the record, since the shape itself is still
  // the source's tree without the offsets applied.
  EXPECT_EQ(*model::formula_ast(shared), *parsed.shape) << text;
  EXPECT_TRUE(model::formulas_equal(shared, parsed)) << text;
}

// Sharing by text skips the parser, so the text must match the moved print character for
// character. A match is still refused when printing loses digits, because the printed constant
// would parse to another number than the tree holds.
TEST(FormulaMovedToText, SharesTheTreeOnlyForTheExactMovedPrint) {
  struct Case {
    const char* source;
    int64_t rows, cols;
    const char* text;
    bool shared;
  };
  const Case cases[] = {
      {"A1*2+1", 1, 0, "A2*2+1", true},
      {"A1*2+1", 5, 2, "C6*2+1", true},
      {"TEXTJOIN(\",\",TRUE,A1:E1)", 9, 0, "TEXTJOIN(\",\",TRUE,A10:E10)", true},
      {"$A$1+A1", 3, 0, "$A$1+A4", true},
      {"A1*2+1", 1, 0, "A3*2+1", false},        // another formula
      {"A1*2+1", 1, 0, "a2*2+1", false},        // not the printed form
      {"A1*2+1", 1, 0, "=A2*2+1", false},       // a second "=" stays in the text
      {"A2", -2, 0, "#REF!", false},            // the reference leaves the sheet
      {"A1+0.12345678901234567", 1, 0, "A2+0.123456789012346", false},  // prints rounded
  };
  for (const Case& c : cases) {
    const model::Formula source = model::formula_from_text(c.source);
    // The last argument tells whether the source's print parses back to the same tree. The caller
    // works it out, so it can be done once for many cells.
    const auto moved = model::formula_moved_to_text(source, c.rows, c.cols, c.text,
                                                    model::formula_tree_reads_back(*source.shape));
    ASSERT_EQ(moved.has_value(), c.shared) << c.source << " -> " << c.text;
    if (!moved) continue;
    EXPECT_EQ(moved->shape, source.shape) << c.text;
    EXPECT_EQ(moved->shape_rows, c.rows);
    EXPECT_EQ(moved->shape_cols, c.cols);
    expect_same_as_parsed(*moved, c.text);
  }
}

TEST(FormulaMovedToText, OffsetsAddToTheSourcesOwn) {
  const model::Formula first = model::formula_from_text("B1-1");
  const model::Formula second = model::formula_moved_by(first, 2, 0);
  // The offsets count from the cell the tree was made for, not from the record it is copied from.
  // B1 moved 2 rows, then 3 rows and 1 column, is C6, so the result holds 5 and 1.
  const auto third = model::formula_moved_to_text(second, 3, 1, "C6-1", true);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->shape, first.shape);
  EXPECT_EQ(third->shape_rows, 5);
  EXPECT_EQ(third->shape_cols, 1);
}

TEST(ColumnTreeSharing, FormulasDownAColumnShareOneTreeUntilTheShapeChanges) {
  model::ColumnTreeSharing columns;
  // Tries the cheap comparison first and parses only when it fails. The parsed formula must then
  // be passed to share, or the next row would have nothing new to compare with.
  auto at = [&](const std::string& text, uint32_t row) {
    if (auto moved = columns.moved_down(text, row, 2)) return *moved;
    model::Formula f = model::formula_from_text(text);
    columns.share(f, row, 2);
    return f;
  };
  const model::Formula a1 = at("A1*2", 0);
  const model::Formula a2 = at("A2*2", 1);
  // The step from the last row seen, 4 - 1 = 3, is added to that formula's own offset of 1, giving
  // 4 in all.
  const model::Formula a5 = at("A5*2", 4);  // a gap of empty rows
  const model::Formula other = at("A6+1", 5);
  const model::Formula again = at("A7+1", 6);
  EXPECT_EQ(a2.shape, a1.shape);
  EXPECT_EQ(a5.shape, a1.shape);
  EXPECT_EQ(a5.shape_rows, 4);
  EXPECT_NE(other.shape, a1.shape);
  // A new shape starts over with its own tree and no offset, so the row below it counts 1 from
  // there.
  EXPECT_FALSE(other.has_shifted_shape());
  EXPECT_EQ(again.shape, other.shape);
  EXPECT_EQ(again.shape_rows, 1);
  for (const auto* f : {&a2, &a5, &again}) expect_same_as_parsed(*f, f->text());
  // Another column and a row above the last are compared with nothing.
  EXPECT_FALSE(columns.moved_down("A8+1", 7, 3));
  // Row 6 was the last one seen in this column, so row 5 is refused although its text was shared
  // before.
  EXPECT_FALSE(columns.moved_down("A6+1", 5, 2));
}

// The column's comparison prints each tree once and fills it per cell; it
// must accept and decline exactly what formula_moved_to_text does.
TEST(ColumnTreeSharing, MovedDownAgreesWithTheMovedPrintOfEachCell) {
  const char* const sources[] = {
      "A1*2+1",
      "$A$1+A1",
      "SUM(A1:B3)+COUNT($A:$A)+SUM(2:3)",
      "Sheet2!B1*2+'My sheet'!C1:D2",
      "Sheet1:Sheet3!A2+A1:.A3",
      "IF(A1>100,\"high\",\"low\")&TEXT(A1,\"#,##0.00\")",
      "A1048570+1",              // leaves the sheet a few rows down
      "A1+0.12345678901234567",  // prints rounded: never shared from text
      "-A1%+(B1-C1)^2",
  };
  // The steps put the row limit to the test: A1048570 still fits the 1048576 rows at 5 down, but
  // not at 7 or 40.
  const uint32_t steps[] = {1, 2, 5, 7, 40};
  for (const char* source_text : sources) {
    for (uint32_t step : steps) {
      const model::Formula source = model::formula_from_text(source_text);
      ASSERT_TRUE(source.shape) << source_text;
      const bool reads_back = model::formula_tree_reads_back(*source.shape);
      // The text comes straight from the printer with a row shift, so it does not depend on the
      // code being compared.
      formula::PrintContext moved;
      moved.row_shift = step;
      std::string print;
      formula::print_formula(print, *source.shape, moved);
      // The exact print, then one with more text behind it and one with a "=" in front. A
      // comparison that stops early or skips the sign would accept too much.
      for (const std::string& text : {print, print + "+1", std::string("=") + print}) {
        // A fresh object for each text, so that an earlier match cannot move the formula being
        // compared with.
        model::ColumnTreeSharing columns;
        model::Formula top = source;
        columns.share(top, 3, 4);
        // The place, row 3 and column 4, is arbitrary. Only the distance of step rows matters, and
        // both functions must give the same answer for it.
        const auto expected = model::formula_moved_to_text(source, step, 0, text, reads_back);
        const auto got = columns.moved_down(text, 3 + step, 4);
        ASSERT_EQ(got.has_value(), expected.has_value()) << source_text << " down " << step << ": " << text;
        if (!got) continue;
        EXPECT_EQ(got->shape, source.shape);
        EXPECT_EQ(got->shape_rows, expected->shape_rows);
        EXPECT_EQ(got->shape_cols, expected->shape_cols);
        expect_same_as_parsed(*got, text);
        // The next cell down compares with the moved offsets.
        std::string next;
        // Changing the shift here does no harm to the other texts, because print was filled before
        // the loop and the context is made anew for each step.
        moved.row_shift = step + 1;
        formula::print_formula(next, *source.shape, moved);
        EXPECT_EQ(columns.moved_down(next, 4 + step, 4).has_value(),
                  model::formula_moved_to_text(source, step + 1, 0, next, reads_back).has_value())
            << source_text << " down " << step + 1;
      }
    }
  }
}

TEST(ColumnTreeSharing, AParsedFormulaEqualToTheOneAboveMovedTakesItsTree) {
  model::ColumnTreeSharing columns;
  model::Formula top = model::formula_from_text("SUM(A1:B1)");
  columns.share(top, 10, 0);
  // This one has already been parsed into a tree of its own. As it equals the one at row 10 moved
  // by 2, share swaps that tree for the one above and sets the offset.
  model::Formula below = model::formula_from_text("SUM(A3:B3)");
  columns.share(below, 12, 0);
  EXPECT_EQ(below.shape, top.shape);
  EXPECT_EQ(below.shape_rows, 2);
  EXPECT_EQ(below.text(), "SUM(A3:B3)");
  // An array formula keeps its own tree and is not compared with.
  model::Formula array = model::formula_from_text("SUM(A4:B4)");
  // The text would match the row above moved by one, so only the array area keeps it from sharing.
  array.set_array(core::RangeRef{{13, 0}, {13, 1}});
  // Holds the tree from before the call, so a swap inside share would show.
  const auto own = array.shape;
  columns.share(array, 13, 0);
  EXPECT_EQ(array.shape, own);
}

TEST(ColumnTreeSharing, StoredTextKeepsItsTextAndGetsATree) {
  model::ColumnTreeSharing columns;
  // A record that has text but no tree. give_tree adds the tree and leaves the text as it was
  // spelled.
  model::Formula first{"sum(a1)", {}, nullptr};
  columns.give_tree(first, 0, 0);
  ASSERT_TRUE(first.shape);
  EXPECT_EQ(first.text(), "sum(a1)");
  EXPECT_EQ(*first.shape, *model::formula_from_text("SUM(A1)").shape);
  model::Formula second{"sum(a2)", {}, nullptr};  // equal once parsed
  // "sum(a2)" is not the moved print "SUM(A2)", so it has to be parsed before it can be found
  // equal.
  columns.give_tree(second, 1, 0);
  EXPECT_EQ(second.shape, first.shape);
  EXPECT_EQ(second.text(), "sum(a2)");
  model::Formula third{"SUM(A3)", {}, nullptr};  // the moved print, no parse
  columns.give_tree(third, 2, 0);
  EXPECT_EQ(third.shape, first.shape);
  EXPECT_EQ(third.shape_rows, 2);
  model::Formula broken{"1+(", {}, nullptr};
  // Text that does not parse gets no tree, and the record goes on with the text alone.
  columns.give_tree(broken, 3, 0);
  EXPECT_FALSE(broken.shape);
  EXPECT_EQ(broken.text(), "1+(");
}

TEST(ShareTreeWithCellAbove, ATypedFormulaTakesTheTreeAboveWhenItIsThatOneMoved) {
  model::CellStore cells;
  const model::Formula top = model::formula_from_text("=B1*3");
  // The stored cell is row 4, column 1, directly above the cells tested at row 5.
  model::cell_store_set(cells, 4, 1, model::Cell{{}, model::make_formula(top)});
  model::Formula same = model::formula_from_text("=B2*3");
  model::share_tree_with_cell_above(cells, 5, 1, same);
  EXPECT_EQ(same.shape, top.shape);
  EXPECT_EQ(same.shape_rows, 1);
  // The reference fits, but the constant is 4 instead of 3, so the tree above must not be taken.
  model::Formula other = model::formula_from_text("=B2*4");
  model::share_tree_with_cell_above(cells, 5, 1, other);
  EXPECT_NE(other.shape, top.shape);
  model::Formula beside = model::formula_from_text("=C2*3");
  model::share_tree_with_cell_above(cells, 5, 2, beside);  // nothing above
  EXPECT_FALSE(beside.has_shifted_shape());
  model::Formula first_row = model::formula_from_text("=B1*3");
  // Row 0 has no row above it, so the lookup must not step below zero and the formula keeps its
  // own tree.
  model::share_tree_with_cell_above(cells, 0, 1, first_row);
  EXPECT_FALSE(first_row.has_shifted_shape());
}

}  // namespace
