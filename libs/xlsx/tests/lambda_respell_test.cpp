/*
 * Checks that calls to a workbook's LAMBDA names are rewritten to the letter case of the name's
 * definition, both in cell formulas and in the formulas of other names. The workbook tests fill a
 * new model, run the rewrite over it and read the formula text back; two others call the model's
 * definition check and its tree rewrite directly. Where sharing matters, the workbook is copied
 * first and sheet addresses are compared afterwards: an equal address means the rewrite did not
 * take that sheet for writing.
 */
#include "xlsx/lambda_respell.h"

#include <gtest/gtest.h>

#include "formula/parser.h"
#include "formula/printer.h"
#include "model/formula_tree.h"
#include "model/sheet_cells.h"

namespace lambda_respell_test {

// Stores 7 as the cell's value so that tests can see a rewrite change the formula text and leave
// the value alone.
void put_formula(model::Workbook& wb, size_t sheet, uint32_t row, uint32_t col, std::string_view text,
                 std::optional<core::RangeRef> array = std::nullopt) {
  model::Formula f = model::formula_from_text(text);
  f.set_array(array);
  model::Cell c = model::Cell{{}, model::make_formula(std::move(f))};
  c.value = core::Value::number(7);
  model::sheet_set_cell(model::make_sheet_mut(wb.sheets[sheet]), row, col, std::move(c));
}

std::string formula_at(const model::Workbook& wb, size_t sheet, uint32_t row, uint32_t col) {
  const model::Formula* f = model::cell(*wb.sheets[sheet], row, col).formula();
  return f ? f->text() : "<none>";
}

void add_name(model::Workbook& wb, std::string name, std::string formula) {
  model::DefinedName n;
  n.name = std::move(name);
  n.formula = std::move(formula);
  wb.names.mut().push_back(std::move(n));
}

TEST(LambdaRespell, RecognisesLambdaDefinitions) {
  struct Case {
    const char* formula;
    bool want;
  };
  // Equals signs and then spaces may lead, an em space (E2 80 83) included, but a space before the
  // first sign is refused. LAMBDA must come first in the formula and be followed by its bracket,
  // so LAMBDAX( and a LAMBDA nested in SUM do not count.
  const Case cases[] = {
      {"=LAMBDA(x,x*2)", true},     {"lambda(x,x)", true},    {"==  \xE2\x80\x83LaMbDa(x,x)", true},
      {"=LAMBDA", false},           {"=LAMBDAX(x)", false},   {"", false},
      {"=SUM(LAMBDA(x,x))", false}, {" =LAMBDA(x,x)", false},
  };
  for (const Case& c : cases) {
    model::DefinedName n{"F", std::nullopt, c.formula, "", false};
    EXPECT_EQ(model::is_lambda_definition(n), c.want) << c.formula;
  }
}

TEST(LambdaRespell, CellAndNameFormulasTakeTheDefinedSpelling) {
  model::Workbook wb = model::new_workbook_model();
  add_name(wb, "MyFn", "LAMBDA(x,x*2)");
  add_name(wb, "Uses", "MYFN(3)+1");
  add_name(wb, "Plain", "SUM( 1,2 )");
  put_formula(wb, 0, 0, 0, "MYFN(A1)");
  put_formula(wb, 0, 1, 0, "mYfN(2)+SUM(1)");
  // An array formula over A3:A4; its range has to survive the rewrite along with the new text.
  put_formula(wb, 0, 2, 0, "MYFN(A1:A2)", core::RangeRef{{2, 0}, {3, 0}});
  put_formula(wb, 0, 4, 0, "MYFN(");  // does not parse

  xlsx::respell_lambda_calls(wb);

  EXPECT_EQ(formula_at(wb, 0, 0, 0), "MyFn(A1)");
  EXPECT_EQ(formula_at(wb, 0, 1, 0), "MyFn(2)+SUM(1)");
  EXPECT_EQ(formula_at(wb, 0, 2, 0), "MyFn(A1:A2)");
  const model::Formula* array = model::cell(*wb.sheets[0], 2, 0).formula();
  ASSERT_TRUE(array && array->array());
  EXPECT_EQ(*array->array(), (core::RangeRef{{2, 0}, {3, 0}}));
  EXPECT_EQ(formula_at(wb, 0, 4, 0), "MYFN(");
  EXPECT_EQ(model::cell(*wb.sheets[0], 4, 0).value(), core::Value::number(7));
  EXPECT_EQ(model::cell(*wb.sheets[0], 0, 0).value(), core::Value::number(7));

  EXPECT_EQ((*wb.names)[1].formula, "MyFn(3)+1");
  EXPECT_EQ((*wb.names)[2].formula, "SUM( 1,2 )");  // unchanged text stays byte for byte
}

TEST(LambdaRespell, WithoutLambdaNamesNothingIsTouched) {
  model::Workbook wb = model::new_workbook_model();
  add_name(wb, "Rate", "0.5");
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  model::Formula raw{"sum( A1 )", std::nullopt, nullptr};  // would print differently after a parse
  model::sheet_set_cell(sheet, 0, 0, model::Cell{{}, model::make_formula(raw)});
  model::Workbook before = wb;
  xlsx::respell_lambda_calls(wb);
  EXPECT_EQ(formula_at(wb, 0, 0, 0), "sum( A1 )");
  EXPECT_EQ(&*wb.sheets[0], &*before.sheets[0]);
}

TEST(LambdaRespell, UnaffectedSheetsStayShared) {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.emplace_back(model::sheet_new("Other"));
  add_name(wb, "Twice", "LAMBDA(x,x*2)");
  put_formula(wb, 0, 0, 0, "SUM(1,2)");
  put_formula(wb, 1, 0, 0, "TWICE(1)");
  // The copy shares both sheets with wb until one is taken for writing; only the second sheet
  // holds a call to respell.
  model::Workbook before = wb;
  xlsx::respell_lambda_calls(wb);
  EXPECT_EQ(&*wb.sheets[0], &*before.sheets[0]);
  EXPECT_NE(&*wb.sheets[1], &*before.sheets[1]);
  EXPECT_EQ(formula_at(wb, 1, 0, 0), "Twice(1)");
  EXPECT_EQ(formula_at(before, 1, 0, 0), "TWICE(1)");  // the earlier copy keeps its text
}

// Both names match FN when case is ignored. Fn was added first and wins, so FN(1) becomes Fn(1)
// although the second name is spelled exactly like the call; FNX merely begins with the name and
// is left as it is.
TEST(LambdaRespell, TreeRewriteUsesTheFirstMatchingName) {
  model::Workbook wb = model::new_workbook_model();
  add_name(wb, "Fn", "LAMBDA(x,x)");
  add_name(wb, "FN", "=LAMBDA(y,y)");
  auto tree = formula::parse_formula_default("FN(1)+FNX(2)");
  ASSERT_TRUE(tree.ok());
  formula::Expr out = model::canonicalize_lambda_calls(wb, tree.value());
  EXPECT_EQ(formula::print_formula_string(out), "Fn(1)+FNX(2)");
}

}  // namespace lambda_respell_test
