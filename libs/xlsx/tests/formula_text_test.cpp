#include "xlsx/formula_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "formula/parser.h"
#include "formula/printer.h"
#include "model/formula_tree.h"
#include "model/table.h"
#include "model/workbook.h"
#include "xlsx/future_functions.h"

namespace formula_text_test {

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
  for (const auto& c : cases) {
    EXPECT_EQ(xlsx::formula_to_ooxml(c.input), c.want) << c.input;
    // A stored formula, whose text may be printed only on demand, writes the same.
    const model::Formula stored = model::formula_from_text(c.input);
    EXPECT_EQ(xlsx::cell_formula_to_ooxml(stored, xlsx::default_formula_name_context()), c.want) << c.input;
  }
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
  for (std::string_view entry : xlsx::future_function_entries()) {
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

namespace cell_formula {

// What reading a cell's formula gave when it printed the file text to the
// model's form and then parsed that text again.
std::optional<model::Formula> read_in_two_passes(std::string_view file_text) {
  const std::string converted = xlsx::formula_from_ooxml(file_text);
  if (converted.empty()) return std::nullopt;
  return model::formula_from_text(converted);
}

std::string describe(const std::optional<model::Formula>& f) {
  if (!f) return "<none>";
  std::string out = f->text();
  if (!f->shape) return out + " (no tree)";
  return out + " / " + formula::print_formula_string(*model::formula_ast(*f));
}

void expect_same_as_two_passes(std::string_view file_text) {
  const std::optional<model::Formula> once = xlsx::cell_formula_from_ooxml(file_text);
  const std::optional<model::Formula> twice = read_in_two_passes(file_text);
  ASSERT_EQ(once.has_value(), twice.has_value()) << file_text;
  if (!once) return;
  EXPECT_EQ(once->text(), twice->text()) << file_text;
  ASSERT_EQ(once->shape != nullptr, twice->shape != nullptr) << file_text;
  if (once->shape) {
    EXPECT_TRUE(*once->shape == *twice->shape) << file_text << " -> " << describe(once);
  }
  EXPECT_FALSE(once->array().has_value());
}

}  // namespace cell_formula

// A cell's formula is read with one parse and keeps exactly the text and
// tree that printing the file text and parsing the print gave.
TEST(CellFormulaFromOoxml, KeepsTheTextAndTreeOfTheTwoPassRead) {
  struct Pinned {
    const char* file_text;
    const char* text;  // null: no formula
    bool has_tree;
  } cases[] = {
      // Newer functions, with and without the worksheet prefix; user functions.
      {"_xlfn.XLOOKUP(A2,Prices!$A$2:$A$9,Prices!$B$2:$B$9,\"none\")",
       "XLOOKUP(A2,Prices!$A$2:$A$9,Prices!$B$2:$B$9,\"none\")", true},
      {"_xlfn._xlws.SORT(_xlfn.UNIQUE(A1:A9))", "SORT(UNIQUE(A1:A9))", true},
      {"_xlfn.STDEV.S(A1:A3)+_xludf.MyFunc(1)", "STDEV.S(A1:A3)+_xludf.MYFUNC(1)", true},
      // Parameters lose their prefix after the parse.
      {"_xlfn.LET(_xlpm.x,1,_xlpm.x+1)", "LET(x,1,x+1)", true},
      {"_xlfn.LAMBDA(_xlpm.a,_xlpm.a*2)(3)", "LAMBDA(a,a*2)(3)", true},
      // Operator calls of the file read as operators; a trim of one cell
      // prints, and is kept, in its function form.
      {"_xlfn.SINGLE(A1:A5)+_xlfn.ANCHORARRAY(B1)", "@A1:A5+B1#", true},
      {"_xlfn._TRO_ALL(A1)", "TRIMRANGE(A1,3,3)", true},
      {"_xlfn._TRO_ALL(A1:B3)", "A1.:.B3", true},
      // Structured references.
      {"SUM(Sales[[#This Row],[Qty]],Sales[[#Headers],[Qty]:[Price]])",
       "SUM(Sales[@Qty],Sales[[#Headers],[Qty]:[Price]])", true},
      {"COUNTA(Sales[#All])+SUM(Sales[])", "COUNTA(Sales[#All])+SUM(Sales[])", true},
      // External references by index read and print as written; a name of
      // another workbook does not parse and is kept as written; a quoted
      // path does.
      {"[1]Sheet1!A1+'[2]My Sheet'!$B$2:$C$9", "[1]Sheet1!A1+'[2]My Sheet'!$B$2:$C$9", true},
      {"[1]!Rate", "[1]!Rate", false},
      {"'C:\\x\\[book.xlsx]Data'!A1", "'C:\\x\\[book.xlsx]Data'!A1", true},
      // Sheet ranges, quoting, whole rows and columns, intersection and union.
      {"SUM(Sheet1:Sheet3!A1,'Q1 2024'!B:B,2:2)", "SUM(Sheet1:Sheet3!A1,'Q1 2024'!B:B,2:2)", true},
      {"SUM(A1:B5 B2:C6,(A1,B1))", "SUM(A1:B5 B2:C6,(A1,B1))", true},
      // Numbers print with 15 significant digits, and the tree holds what
      // the print reads as.
      {"0.30000000000000004+1E+15+123456789012345678", "0.3+1E+15+1.23456789012346E+17", true},
      {"\"say \"\"hi\"\"\"&A1", "\"say \"\"hi\"\"\"&A1", true},
      {"#REF!+Sheet1!#REF!+IFERROR(1/0,#N/A)", "#REF!+#REF!+IFERROR(1/0,#N/A)", true},
      {"{1,-2.5;\"a\",TRUE}", "{1,-2.5;\"a\",TRUE}", true},
      {"=A1+1", "A1+1", true},
      {"==A1", "A1", true},
      {"  SUM( A1 , B1 )  ", "SUM(A1,B1)", true},
      {"SUM(A1:A3", "SUM(A1:A3", false},
      {"", nullptr, false},
      {"=", nullptr, false},
  };
  for (const Pinned& c : cases) {
    SCOPED_TRACE(c.file_text);
    const std::optional<model::Formula> f = xlsx::cell_formula_from_ooxml(c.file_text);
    if (!c.text) {
      EXPECT_FALSE(f.has_value()) << cell_formula::describe(f);
      continue;
    }
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->text(), c.text);
    ASSERT_EQ(f->shape != nullptr, c.has_tree);
    if (f->shape) {
      EXPECT_EQ(formula::print_formula_string(*model::formula_ast(*f)), c.text);
      auto reread = formula::parse_formula_default(c.text);
      ASSERT_TRUE(reread.ok());
      EXPECT_TRUE(*f->shape == *reread);
    }
    cell_formula::expect_same_as_two_passes(c.file_text);
  }
}

// The parser's hardest inputs (found by fuzzing) read as the two passes did.
TEST(CellFormulaFromOoxml, FuzzedTextsReadAsTheTwoPassRead) {
  size_t checked = 0;
  const auto check_dir = [&](const std::filesystem::path& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (bytes.empty()) continue;
      // The first byte chose the fuzzer's parse mode; the rest is the text.
      SCOPED_TRACE(entry.path().filename().string());
      cell_formula::expect_same_as_two_passes(std::string_view(bytes).substr(1));
      ++checked;
    }
  };
  const std::filesystem::path source = VARNELL_SOURCE_DIR;
  check_dir(source / "libs/formula/tests/data/print-parse");
  EXPECT_GT(checked, 0u);
  const std::filesystem::path shared = source / "../shared/fuzz/formula-roundtrip";
  if (std::filesystem::is_directory(shared)) check_dir(shared);
}

}  // namespace formula_text_test
