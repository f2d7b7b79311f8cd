#include <gtest/gtest.h>

#include "calc/calc_context.h"
#include "calc/evaluator.h"
#include "calc_test_support.h"

namespace {

using calc_test::Book;
using calc_test::num;
using calc_test::show;
using calc_test::txt;

struct NameCase {
  const char* formula;
  const char* at;
  size_t sheet;
  const char* want;
};

Book names_book() {
  Book book;
  book.add_sheet("Data");
  for (int r = 1; r <= 6; ++r) {
    book.set("A" + std::to_string(r), num(r));
    book.set("C" + std::to_string(r), num(100 + r));
    book.set("A" + std::to_string(r), num(1000 + r), 1);
  }
  book.set("B2", num(0.5), 1);
  book.name("Rate", "=Data!$B$2");
  book.name("Rate", "=7", 1);  // local to Data
  book.name("Rel", "=A1");
  book.name("Above", "=A1048576");  // one row up, wrapping around the sheet
  book.name("Broken", "=1+");
  book.name("Here", "=A1", 1);  // evaluated on Data wherever it is used
  book.name("Twice", "=Rate*2");
  book.name("Pair", "=$A$1:$A$2");
  book.name("Const", "42");
  return book;
}

TEST(Names, DefinedNamesResolveRelativeToTheFormulaCell) {
  const Book book = names_book();
  const NameCase cases[] = {
      {"=Rate", "A1", 0, "0.5"},
      {"=Rate", "A1", 1, "7"},
      {"=rate*2", "A1", 0, "1"},
      {"=Data!Rate", "A1", 0, "7"},
      {"='Data'!Rate", "A1", 0, "7"},
      {"=Sheet1!Rate", "A1", 1, "0.5"},
      {"=Twice", "A1", 0, "1"},
      {"=Rel", "C5", 0, "105"},
      {"=Rel", "A3", 0, "3"},
      {"=Rel", "A3", 1, "1003"},
      {"=Above", "C5", 0, "104"},
      {"=Data!Here", "A4", 0, "1004"},
      {"=SUM(Pair)", "Z9", 0, "3"},
      {"=Const+1", "Z9", 0, "43"},
      {"=Broken", "A1", 0, "#NAME?"},
      {"=Nobody", "A1", 0, "#NAME?"},
      {"=Here", "A1", 0, "#NAME?"},
      {"=Nope!Rate", "A1", 0, "#NAME?"},
  };
  for (const NameCase& c : cases)
    EXPECT_EQ(show(book.eval(c.formula, c.at, c.sheet)), c.want) << c.formula << " at " << c.at;
}

TEST(Names, ANameKeepsItsReferenceAndItsSheet) {
  const Book book = names_book();
  EXPECT_EQ(show(book.eval_result("=Pair", "Z9")), "0!A1:A2");
  EXPECT_EQ(show(book.eval_result("=Rel", "B7", 1)), "1!B7");
  // A sheet-scoped name's formula runs on its own sheet, then the formula
  // cell's sheet applies again.
  EXPECT_EQ(show(book.eval("=Data!Here+A1", "A1", 0)), "1002");
}

TEST(Names, DefinedNameMeaningsForThePrecedentScan) {
  Book book = names_book();
  book.table(0, "Sales", "E1:F4", true, true, {"Item", "Qty"});
  book.table(0, "Header", "H1:H1", true, false, {"Only"});
  const auto sales = calc::resolve_defined_name(book.wb, 0, 0, 0, "sales");
  ASSERT_TRUE(std::holds_alternative<calc::RefArea>(sales));
  EXPECT_EQ(std::get<calc::RefArea>(sales), (calc::RefArea{1, 4, 2, 5, 0}));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(calc::resolve_defined_name(book.wb, 0, 0, 0, "Header")));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(calc::resolve_defined_name(book.wb, 0, 0, 0, "Broken")));

  const auto rel = calc::resolve_defined_name(book.wb, 0, 4, 2, "Rel");
  ASSERT_TRUE(std::holds_alternative<calc::DefinedFormula>(rel));
  const auto& f = std::get<calc::DefinedFormula>(rel);
  EXPECT_EQ(f.sheet, 0u);
  EXPECT_EQ(f.text, "=A1");
  const auto& ref = f.tree->as<formula::RefNode>().ref;
  EXPECT_EQ(ref.area.start.row, 4u);
  EXPECT_EQ(ref.area.start.col, 2u);

  const auto local = calc::resolve_defined_name(book.wb, 0, 0, 0, "Data!Here");
  ASSERT_TRUE(std::holds_alternative<calc::DefinedFormula>(local));
  EXPECT_EQ(std::get<calc::DefinedFormula>(local).sheet, 1u);
  // A workbook-wide name written with a sheet prefix runs on the formula's own sheet.
  const auto global = calc::resolve_defined_name(book.wb, 0, 0, 0, "Data!Twice");
  ASSERT_TRUE(std::holds_alternative<calc::DefinedFormula>(global));
  EXPECT_EQ(std::get<calc::DefinedFormula>(global).sheet, 0u);
}

TEST(Names, TableNamesStandForTheirDataRows) {
  Book book;
  book.table(0, "Sales", "A1:B4", true, true, {"Item", "Qty"});
  book.set("B2", num(3));
  book.set("B3", num(4));
  book.set("B4", num(100));  // the totals row
  EXPECT_EQ(show(book.eval_result("=Sales", "D1")), "0!A2:B3");
  EXPECT_EQ(show(book.eval("=SUM(Sales)", "D1")), "7");
}

TEST(Names, LocalBindingsComeBeforeDefinedNames) {
  Book book = names_book();
  uint64_t rng = 0;
  static const calc::FormulaTrees kNone;
  calc::CalcContext ctx(book.wb, kNone, rng, 0);
  calc::EvalFrame frame(ctx, 0, 0, 0);
  frame.bindings.push_back({"rate", calc::EvalResult(num(1))});
  frame.bindings.push_back({"x", calc::EvalResult(calc::RefArea{0, 0, 1, 0, 0})});
  frame.bindings.push_back({"RATE", calc::EvalResult(num(2))});
  EXPECT_EQ(show(calc::resolve_name(frame, "Rate")), "2");
  EXPECT_EQ(show(calc::resolve_name(frame, "X")), "0!A1:A2");
  // A defined name's formula is evaluated in the frame of its use, so a local
  // name of the same spelling is seen inside it.
  EXPECT_EQ(show(calc::resolve_name(frame, "Twice")), "4");
  EXPECT_EQ(frame.sheet, 0u);
  EXPECT_EQ(frame.depth, 0u);
}

}  // namespace
