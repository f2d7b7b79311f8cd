#include "xlsx/formula_text.h"

#include <gtest/gtest.h>

#include "formula/parser.h"
#include "formula/printer.h"
#include "model/formula_tree.h"
#include "model/workbook.h"
#include "xlsx/future_functions.h"

namespace {

struct Case {
  const char* input;
  const char* want;
};

TEST(FormulaFromOoxml, RemovesFilePrefixes) {
  const Case cases[] = {
      {"=SUM(A1:A3)", "SUM(A1:A3)"},
      {"SUM(A1:A3)", "SUM(A1:A3)"},
      {"_xlfn.XLOOKUP(1,A1:A9,B1:B9)", "XLOOKUP(1,A1:A9,B1:B9)"},
      {"_xlfn._xlws.SORT(A1:A9)", "SORT(A1:A9)"},
      {"_xlfn._xlws.FILTER(A1:A9,B1:B9>0)", "FILTER(A1:A9,B1:B9>0)"},
      {"_xlfn.LAMBDA(_xlpm.x,_xlpm.x+1)(2)", "LAMBDA(x,x+1)(2)"},
      {"_xlfn.LET(_xlpm.x,1,_xlpm.y,_xlpm.x+1,_xlpm.y*2)", "LET(x,1,y,x+1,y*2)"},
      {"_xlfn.LET(_XLPM.Rate,0.1,_xlpm.rate*2)", "LET(Rate,0.1,rate*2)"},
      // A parameter called as a function loses its prefix too.
      {"_xlfn.LAMBDA(_xlpm.f,_xlpm.f(1))", "LAMBDA(f,F(1))"},
      // The file's operator calls are read back as operators where the
      // parser knows their form; other calls stay calls.
      {"_xlfn.SINGLE(A1:A5)", "@A1:A5"},
      {"_xlfn.ANCHORARRAY(A1)", "A1#"},
      {"_xlfn.ANCHORARRAY(A1:B2)", "ANCHORARRAY(A1:B2)"},
      {"_xlfn.TRIMRANGE(A1:B9,3,3)", "TRIMRANGE(A1:B9,3,3)"},
      // A whole table stays bracketed; structured references keep their
      // meaning and print in the model's shorthand.
      {"SUM(Sales[])", "SUM(Sales[])"},
      {"Sales[[#This Row],[Qty]]*2", "Sales[@Qty]*2"},
      {"SUM(Sales[[#Headers],[Qty]:[Price]])", "SUM(Sales[[#Headers],[Qty]:[Price]])"},
      // Text literals are not names.
      {"\"_xlpm.x\"&_xlpm.x", "\"_xlpm.x\"&x"},
      // Not parseable: unchanged apart from one leading "=".
      {"=SUM(A1", "SUM(A1"},
      {"SUM((", "SUM(("},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(xlsx::formula_from_ooxml(c.input), c.want) << c.input;
}

TEST(FormulaToOoxml, AddsFilePrefixes) {
  const Case cases[] = {
      {"SUM(A1:A3)", "SUM(A1:A3)"},
      {"=sum(a1:a3)", "SUM(A1:A3)"},
      {"xlookup(1,A1:A9,B1:B9)", "_xlfn.XLOOKUP(1,A1:A9,B1:B9)"},
      {"sort(A1:A9)", "_xlfn._xlws.SORT(A1:A9)"},
      {"FILTER(A1:A9,B1:B9>0)", "_xlfn._xlws.FILTER(A1:A9,B1:B9>0)"},
      {"CONCAT(\"a\",IFS(A1>0,1))", "_xlfn.CONCAT(\"a\",_xlfn.IFS(A1>0,1))"},
      {"STDEV.S(A1:A3)+stdev(A1:A3)", "_xlfn.STDEV.S(A1:A3)+STDEV(A1:A3)"},
      // A user-defined function is left alone.
      {"_xludf.MYFN(1)", "_xludf.MYFN(1)"},
      // Parameters and every use of them.
      {"LET(x,1,y,x+1,y*2)", "_xlfn.LET(_xlpm.x,1,_xlpm.y,_xlpm.x+1,_xlpm.y*2)"},
      // A LET value does not see its own name.
      {"LET(x,x,x)", "_xlfn.LET(_xlpm.x,x,_xlpm.x)"},
      {"LAMBDA(f,f(1))", "_xlfn.LAMBDA(_xlpm.f,_xlpm.F(1))"},
      {"LAMBDA(x,y,x+y)(1,2)", "_xlfn.LAMBDA(_xlpm.x,_xlpm.y,_xlpm.x+_xlpm.y)(1,2)"},
      // Case of a use does not matter; the scope ends with the call.
      {"LET(Rate,2,rate*RATE)+rate", "_xlfn.LET(_xlpm.Rate,2,_xlpm.rate*_xlpm.RATE)+rate"},
      // A nested LAMBDA sees the outer parameter; the outer scope is not
      // widened by the inner one.
      {"LET(a,1,f,LAMBDA(b,a+b),f(2)+b)",
       "_xlfn.LET(_xlpm.a,1,_xlpm.f,_xlfn.LAMBDA(_xlpm.b,_xlpm.a+_xlpm.b),_xlpm.F(2)+b)"},
      // Inside array constants nothing is a name.
      {"LET(x,{1,2},SUM(x))", "_xlfn.LET(_xlpm.x,{1,2},SUM(_xlpm.x))"},
      // Operators that the file writes as calls.
      {"@A1:A5", "_xlfn.SINGLE(A1:A5)"},
      {"A1#", "_xlfn.ANCHORARRAY(A1)"},
      {"SUM(Sheet2!B3#)", "SUM(_xlfn.ANCHORARRAY(Sheet2!B3))"},
      {"A1.:.B9", "_xlfn.TRIMRANGE(A1:B9,3,3)"},
      {"A1.:B9", "_xlfn.TRIMRANGE(A1:B9,1,1)"},
      {"A1:.B9", "_xlfn.TRIMRANGE(A1:B9,2,2)"},
      // Kept as a call by the parser: the prefix must not be lost.
      {"ANCHORARRAY(A1:B2)", "_xlfn.ANCHORARRAY(A1:B2)"},
      {"SUM(-A1%)", "SUM(-A1%)"},
      // Structured references are written in full.
      {"Sales[@Qty]*2", "Sales[[#This Row],[Qty]]*2"},
      {"[@Qty]", "[[#This Row],[Qty]]"},
      {"Sales[@]", "Sales[#This Row]"},
      {"SUM(Sales[Qty])", "SUM(Sales[Qty])"},
      {"SUM(Sales[])", "SUM(Sales[])"},
      // A "!" in a column name is not a sheet separator.
      {"Sales[@[Net!]]", "Sales[[#This Row],[Net!]]"},
      {"SUM(Sales[[#All],[a!b]])+Sheet2!A1", "SUM(Sales[[#All],[a!b]])+Sheet2!A1"},
      // With the default context a bare name is not a table.
      {"SUM(Sales)", "SUM(Sales)"},
      // Not parseable: unchanged, without its one leading "=".
      {"=SUM(A1", "SUM(A1"},
      {"=LET(x,", "LET(x,"},
  };
  for (const auto& c : cases) EXPECT_EQ(xlsx::formula_to_ooxml(c.input), c.want) << c.input;
}

// Model text that goes to the file and back comes out as the model printed it.
TEST(FormulaOoxml, RoundTripKeepsModelText) {
  const char* formulas[] = {
      "SUM(A1:A3)",
      "XLOOKUP(1,A1:A9,B1:C9)",
      "SORT(FILTER(A1:B9,B1:B9>0))",
      "LET(x,1,y,x+1,y*2)",
      "LAMBDA(x,y,x*y)(2,3)",
      "@A1:A5",
      "A1#+Sheet2!C4#",
      "ANCHORARRAY(A1:B2)",
      "Sales[@Qty]*Sales[@Price]",
      "Sales[[#Headers],[a!b]]",
      "IFERROR(1/0,\"x\")",
      "MAP(A1:A3,LAMBDA(v,v*2))",
      "'My Sheet'!A1+1",
  };
  for (const char* f : formulas) {
    EXPECT_EQ(xlsx::formula_from_ooxml(xlsx::formula_to_ooxml(f)), f) << f;
  }
}

TEST(FutureFunctionName, TableLookup) {
  struct {
    const char* name;
    std::optional<std::string> want;
  } cases[] = {
      {"XLOOKUP", "_xlfn.XLOOKUP"},
      {"xlookup", "_xlfn.XLOOKUP"},
      {"Sort", "_xlfn._xlws.SORT"},
      {"FILTER", "_xlfn._xlws.FILTER"},
      {"SUM", std::nullopt},
      {"_xlws.SORT", std::nullopt},
      {"ANCHORARRAY", "_xlfn.ANCHORARRAY"},
      {"SINGLE", "_xlfn.SINGLE"},
      {"Z.TEST", "_xlfn.Z.TEST"},
      {"", std::nullopt},
      {"FORECAST.ETS.SEASONALITY", "_xlfn.FORECAST.ETS.SEASONALITY"},
      {"FORECAST", std::nullopt},
      {"A_VERY_LONG_FUNCTION_NAME_BEYOND_ANY_ENTRY", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(xlsx::future_function_name(c.name), c.want) << c.name;
}

// Every entry of the table is a function the parser reads back under the
// same name, once written with its prefix.
TEST(FutureFunctionName, EveryEntryRoundTrips) {
  size_t count = 0;
  for (std::string_view entry : xlsx::future_function_table()) {
    std::string name(entry.starts_with("_xlws.") ? entry.substr(6) : entry);
    auto prefixed = xlsx::future_function_name(name);
    ASSERT_TRUE(prefixed) << name;
    EXPECT_EQ(formula::normalize_function_name(*prefixed), name);
    ++count;
  }
  EXPECT_EQ(count, 165u);
}

TEST(StripParamPrefix, Cases) {
  EXPECT_EQ(xlsx::strip_param_prefix("_xlpm.x"), "x");
  EXPECT_EQ(xlsx::strip_param_prefix("_XLPM.Rate"), "Rate");
  EXPECT_EQ(xlsx::strip_param_prefix("_xlpm"), "_xlpm");
  EXPECT_EQ(xlsx::strip_param_prefix("x_xlpm.y"), "x_xlpm.y");
}

TEST(AddFuturePrefixes, OuterScopeApplies) {
  auto tree = formula::parse_formula_default("x+y+SUM(x)");
  ASSERT_TRUE(tree);
  const std::string scope[] = {"X"};
  auto out = xlsx::add_future_prefixes(std::move(tree).value(), scope);
  EXPECT_EQ(formula::print_formula_string(out), "_xlpm.x+y+SUM(_xlpm.x)");
}

// Long operator chains and postfix runs must not exhaust the call stack.
TEST(FormulaToOoxml, DeepChainsAreConverted) {
  // Long enough to nest deeply, short enough that the file form still
  // parses within the formula length limit.
  std::string chain = "LET(x,1,x";
  for (int i = 0; i < 900; ++i) chain += "+x";
  chain += ")";
  const std::string out = xlsx::formula_to_ooxml(chain);
  EXPECT_TRUE(out.starts_with("_xlfn.LET(_xlpm.x,1,_xlpm.x+_xlpm.x"));
  EXPECT_TRUE(xlsx::formula_from_ooxml(out) == chain);

  std::string percent = "A1";
  percent.append(6000, '%');
  EXPECT_EQ(xlsx::formula_to_ooxml(percent), percent);
}

class SheetContext : public ::testing::Test {
 protected:
  void SetUp() override {
    wb = model::new_workbook_model();
    model::Sheet& s = model::make_sheet_mut(wb.sheets[0]);
    model::Table t;
    t.name = "Sales";
    t.range = core::RangeRef{{0, 0}, {9, 1}};
    t.header_row = true;
    t.columns.resize(2);
    t.columns[0].name = "Qty";
    t.columns[1].name = "Price";
    s.tables.push_back(t);
  }
  model::Workbook wb;
};

TEST_F(SheetContext, WholeTableNameGetsEmptyBrackets) {
  const xlsx::SheetFormulaNameContext names(wb, 0);
  const model::Formula f = model::formula_from_text("SUM(Sales)+COUNT(sales)+SUM(Other)");
  EXPECT_EQ(xlsx::cell_formula_to_ooxml(f, names), "SUM(Sales[])+COUNT(sales[])+SUM(Other)");
  // Without a cached tree the text is parsed.
  model::Formula bare{"SUM(Sales)", std::nullopt, nullptr};
  EXPECT_EQ(xlsx::cell_formula_to_ooxml(bare, names), "SUM(Sales[])");
}

TEST_F(SheetContext, VisibleDefinedNameWins) {
  wb.names.mut().push_back({"Sales", 0, "Sheet1!$A$1", "", false});
  const model::Formula f = model::formula_from_text("SUM(Sales)");
  EXPECT_EQ(xlsx::cell_formula_to_ooxml(f, xlsx::SheetFormulaNameContext(wb, 0)), "SUM(Sales)");
  // A name local to another sheet is not visible here.
  wb.sheets.push_back(model::SheetSlot(model::sheet_new("Other")));
  wb.names.mut()[0].scope = 1;
  EXPECT_EQ(xlsx::cell_formula_to_ooxml(f, xlsx::SheetFormulaNameContext(wb, 0)), "SUM(Sales[])");
}

// A spill reference whose cell was deleted holds an error: the file gets the
// error alone, not an ANCHORARRAY of it.
TEST(OoxmlNodeRewrite, SpillOfErrorIsTheError) {
  using formula::Expr;
  const Expr tree =
      Expr::call("SUM", {Expr::unary(formula::UnaryOp::SpillRange, Expr::error(core::CellError::Ref))});
  const model::Formula f = model::formula_from_ast(tree);
  EXPECT_EQ(xlsx::cell_formula_to_ooxml(f, xlsx::default_formula_name_context()), "SUM(#REF!)");
  Expr node = Expr::unary(formula::UnaryOp::SpillRange, Expr::error(core::CellError::Ref));
  EXPECT_EQ(xlsx::ooxml_node_rewrite(std::move(node), xlsx::default_formula_name_context()),
            Expr::error(core::CellError::Ref));
}

TEST(CellFormulaToOoxml, UnparsedFormulaTextIsKept) {
  const model::Formula f = model::formula_from_text("=SUM(A1");
  EXPECT_EQ(xlsx::cell_formula_to_ooxml(f, xlsx::default_formula_name_context()), "SUM(A1");
}

}  // namespace
