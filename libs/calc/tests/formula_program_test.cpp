// Compiled formula programs: which formulas compile, that a recalculation
// through programs shows exactly what the tree evaluator gives for the same
// formula over numbers, texts, booleans, errors, empty cells and minus zero,
// that a filled column shares one program, and that edits, chains and
// cycles still compute right when the cells run programs.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calc/eval_formula.h"
#include "calc/formula_program.h"
#include "calc/program_cache.h"
#include "calc_test_support.h"
#include "formula/parser.h"
#include "model/formula_tree.h"
#include "recalc_fixture.h"

namespace {

using recalc_test::Doc;
using recalc_test::key;
using recalc_test::show_value;

formula::Expr parse(std::string_view text) {
  auto tree = formula::parse_formula(text, U'.', false);
  EXPECT_TRUE(tree.ok()) << text;
  return tree ? std::move(*tree) : formula::Expr::error(core::CellError::Name);
}

std::string a(int row) { return "A" + std::to_string(row); }

struct CompiledFormula {
  calc::FormulaProgram program;
  calc::CellNumbers numbers{};
};

std::optional<CompiledFormula> compile(const formula::Expr& tree, uint32_t row, uint32_t col) {
  CompiledFormula compiled;
  if (!calc::compile_formula_program_into(tree, row, col, compiled.program, compiled.numbers))
    return std::nullopt;
  return compiled;
}

// Exact sameness: kind and payload, with the sign of a zero.
void expect_same(const core::Value& got, const core::Value& want, const std::string& what) {
  EXPECT_EQ(show_value(got), show_value(want)) << what;
  EXPECT_TRUE(got == want) << what << ": " << show_value(got) << " vs " << show_value(want);
  if (got.is_number() && want.is_number()) {
    EXPECT_EQ(std::signbit(got.as_number()), std::signbit(want.as_number())) << what;
  }
}

TEST(FormulaProgram, WhichFormulasCompile) {
  struct Case {
    const char* text;
    bool compiles;
  };
  const Case cases[] = {
      {"A1*2+1", true},
      {"-A1", true},
      {"A1%", true},
      {"+A1", true},
      {"(A1+B1)*C1", true},
      {"A1&\"x\"", true},
      {"A1<=B1", true},
      {"$A$1+A$2+$A3", true},
      {"1/0", true},
      {"TRUE+1", true},
      {"#N/A+1", true},
      {"\"text\"", true},
      {"A1", true},
      {"SUM(A1:A3)", false},
      {"A1:A3", false},
      {"A1:A2+1", false},
      {"Sheet1!A1+1", false},
      {"@A1", false},
      {"A1#", false},
      {"Name1+1", false},
      {"A:A", false},
      {"{1,2}+1", false},
      {"(A1 B1)+1", false},
      {"(A1,B1)", false},
      // Exact lookups of one table with a constant column (row) compile;
      // approximate ones and any other call keep the tree.
      {"VLOOKUP(A1,T!$A$1:$B$9,2,FALSE)", true},
      {"VLOOKUP(A1*2,$A$1:$B$9,2,0)+1", true},
      {"HLOOKUP(\"k\",T!A1:J3,3,FALSE)", true},
      {"VLOOKUP(A1,T!$A:$C,3,FALSE)", true},
      {"HLOOKUP(A1,T!$1:$3,2,FALSE)", true},
      {"VLOOKUP(A1,T!$A$1:$B$9,\"2\",FALSE)", true},
      {"VLOOKUP(VLOOKUP(A1,T!A1:B9,2,FALSE),T!B1:C9,2,FALSE)", true},
      {"VLOOKUP(A1,T!$A$1:$B$9,2)", false},
      {"VLOOKUP(A1,T!$A$1:$B$9,2,TRUE)", false},
      {"VLOOKUP(A1,T!$A$1:$B$9,B1,FALSE)", false},
      {"VLOOKUP(A1,T!$A$1:$B$9,0,FALSE)", false},
      {"VLOOKUP(A1,T!$A$1:$B$9,2,B1)", false},
      {"VLOOKUP(A1,S1:S2!$A$1:$B$9,2,FALSE)", false},
      {"VLOOKUP(A1,B1,1,FALSE)", false},
      {"VLOOKUP(A1,(A1:B9),2,FALSE)", false},
      {"VLOOKUP(A1:A2,T!$A$1:$B$9,2,FALSE)", false},
      {"VLOOKUP(T!A1,T!$A$1:$B$9,2,FALSE)", false},
      {"MATCH(A1,A1:A9,0)", false},
      {"LOOKUP(A1,A1:B9)", false},
  };
  for (const Case& c : cases) {
    const formula::Expr tree = parse(c.text);
    EXPECT_EQ(compile(tree, 4, 4).has_value(), c.compiles) << c.text;
  }
  // Past the largest program size the tree is kept.
  std::string long_sum = "A1";
  for (int i = 0; i < 40; ++i) long_sum += "+A1";
  EXPECT_FALSE(compile(parse(long_sum), 0, 0).has_value());
}

TEST(FormulaProgram, RelativeShapesAreShared) {
  // The same formula filled down a column is one program; absolute parts
  // stay fixed, so =$A$1*B2 filled down is one program too, while two cells
  // reading the one same relative cell differ. The first two numbers are the
  // formula's own, so formulas differing only in them share the program.
  struct Case {
    const char* a;
    uint32_t row_a;
    const char* b;
    uint32_t row_b;
    bool same;          // program
    bool same_numbers;  // when the same program
  };
  const Case cases[] = {
      {"A5*2+1", 4, "A6*2+1", 5, true, true},
      {"$A$1*B5", 4, "$A$1*B6", 5, true, true},
      {"A$1+1", 4, "A$1+1", 9, true, true},
      {"A1+1", 4, "A1+1", 5, false, false},
      {"A5*2+1", 4, "A6*3+1", 5, true, false},
      {"A5*2", 4, "A6*\"2\"", 5, false, false},
      {"A5*2", 4, "A6*TRUE", 5, false, false},
      {"A5+1+2+3", 4, "A6+7+8+3", 5, true, false},
      {"A5+1+2+3", 4, "A6+1+2+4", 5, false, false},  // the third number is the program's
      {"VLOOKUP(17,T!$A$1:$B$9,2,FALSE)", 4, "VLOOKUP(18,T!$A$1:$B$9,2,FALSE)", 5, true, false},
      {"VLOOKUP(17,T!$A$1:$B$9,2,FALSE)", 4, "VLOOKUP(17,T!$A$1:$B$9,1,FALSE)", 5, false, false},
      {"VLOOKUP(17,T!$A$1:$B$9,2,FALSE)", 4, "VLOOKUP(\"17\",T!$A$1:$B$9,2,FALSE)", 5, false, false},
  };
  for (const Case& c : cases) {
    auto pa = compile(parse(c.a), c.row_a, 1);
    auto pb = compile(parse(c.b), c.row_b, 1);
    ASSERT_TRUE(pa && pb) << c.a << " / " << c.b;
    EXPECT_EQ(calc::same_program(pa->program, pb->program), c.same) << c.a << " / " << c.b;
    if (c.same) {
      EXPECT_EQ(calc::program_hash(pa->program), calc::program_hash(pb->program)) << c.a << " / " << c.b;
      EXPECT_EQ(pa->numbers == pb->numbers, c.same_numbers) << c.a << " / " << c.b;
    }
  }
}

// The inputs every formula of the table reads: column A row by row.
struct Input {
  const char* label;
  core::Value value;  // Empty: no cell
};

std::vector<Input> inputs() {
  return {
      {"number", core::Value::number(3.5)},
      {"zero", core::Value::number(0)},
      {"minus zero", core::Value::number(-0.0)},
      {"negative", core::Value::number(-2)},
      {"huge", core::Value::number(1e308)},
      {"numeric text", core::Value::text("12")},
      {"text", core::Value::text("abc")},
      {"true", core::Value::boolean(true)},
      {"false", core::Value::boolean(false)},
      {"error", core::Value::error(core::CellError::NA)},
      {"div0 error", core::Value::error(core::CellError::Div0)},
      {"empty", core::Value()},
  };
}

TEST(FormulaProgram, RecalculationGivesWhatTheTreeGives) {
  // Each formula stands in column C..., reading A of its row (the input)
  // and B of its row (always 2). Every formula must compile, so that the
  // comparison is between the program and the tree.
  const std::vector<std::string> formulas = {
      "=A{r}*2+1",
      "=A{r}+B{r}",
      "=A{r}-B{r}",
      "=A{r}/B{r}",
      "=B{r}/A{r}",
      "=A{r}^B{r}",
      "=B{r}^A{r}",
      "=A{r}^-1",
      "=-A{r}",
      "=+A{r}",
      "=A{r}%",
      "=A{r}&B{r}",
      "=A{r}&\"\"",
      "=\"\"&A{r}",
      "=A{r}=B{r}",
      "=A{r}<>0",
      "=A{r}<B{r}",
      "=A{r}>=\"abc\"",
      "=A{r}*1e308",
      "=-A{r}*0",
      "=A{r}*-0",
      "=(A{r})",
      "=A{r}",
      "=0^0",
      "=1/0",
      "=A{r}+TRUE",
      "=#N/A+A{r}",
      "=A{r}+#VALUE!",
      "=(A{r}+1)*(B{r}-A{r})/4",
      "=A{r}*A{r}*A{r}",
      "=$B$1*A{r}",
      "=A{r}-A{r}",
  };
  const std::vector<Input> in = inputs();
  Doc d;
  model::Sheet& sheet = d.sheet_mut();
  for (size_t i = 0; i < in.size(); ++i) {
    const uint32_t row = uint32_t(i);
    if (!in[i].value.is_empty())
      model::cell_store_set(sheet.cells, row, 0, model::Cell{in[i].value, nullptr, 0});
    model::cell_store_set(sheet.cells, row, 1, model::Cell{core::Value::number(2), nullptr, 0});
    for (size_t f = 0; f < formulas.size(); ++f) {
      std::string text = formulas[f];
      for (size_t at; (at = text.find("{r}")) != std::string::npos;)
        text.replace(at, 3, std::to_string(row + 1));
      model::cell_store_set(sheet.cells, row, uint32_t(2 + f), recalc_test::typed_cell(text));
    }
  }
  d.recalc_all();
  EXPECT_GT(d.state.programs.cell_count(), 0u);
  EXPECT_EQ(d.state.evaluated_count, in.size() * formulas.size());

  for (size_t i = 0; i < in.size(); ++i) {
    for (size_t f = 0; f < formulas.size(); ++f) {
      const uint32_t row = uint32_t(i), col = uint32_t(2 + f);
      const model::CellView cell = model::find_cell(d.sheet().cells, row, col);
      ASSERT_TRUE(cell && cell.formula() && cell.formula()->shape);
      const std::shared_ptr<const formula::Expr> own = model::formula_ast(*cell.formula());
      const formula::Expr& tree = *own;
      const std::string what = std::string(in[i].label) + ": =" + cell.formula()->text();
      ASSERT_TRUE(compile(tree, row, col).has_value()) << what;
      core::Value by_tree = calc::eval_formula_at(d.wb, 0, row, col, tree);
      // A cell shows a result of one empty cell as 0.
      if (by_tree.is_empty()) by_tree = core::Value::number(0);
      expect_same(cell.value(), by_tree, what);
    }
  }
  // A few values in full, so that both paths are also right.
  EXPECT_EQ(d.shown("C1"), "8");        // 3.5*2+1
  EXPECT_EQ(d.shown("C3"), "1");        // -0*2+1
  EXPECT_EQ(d.shown("U5"), "#NUM!");    // 1e308*1e308
  EXPECT_EQ(d.shown("G2"), "#DIV/0!");  // 2/0
  EXPECT_EQ(d.shown("C7"), "#VALUE!");  // "abc"*2
  EXPECT_EQ(d.shown("C6"), "25");       // "12"*2+1
  EXPECT_EQ(d.shown("C12"), "1");       // empty*2+1
  EXPECT_EQ(d.shown("N7"), "\"abc2\"");
  EXPECT_EQ(d.shown("W4"), "0");  // -2*-0 gives 0, never minus zero
  EXPECT_FALSE(std::signbit(d.at("W4").as_number()));
  EXPECT_TRUE(std::signbit(d.at("Y3").as_number()));  // =A3 passes a stored minus zero on
}

TEST(FormulaProgram, FilledColumnSharesOneProgram) {
  Doc d;
  for (int r = 1; r <= 200; ++r) {
    d.put(a(r), std::to_string(r));
    d.put("B" + std::to_string(r), "=A" + std::to_string(r) + "*2+1");
  }
  d.recalc_all();
  EXPECT_EQ(d.state.programs.program_count_for_testing(), 1u);
  EXPECT_EQ(d.state.programs.cell_count(), 200u);
  EXPECT_EQ(d.shown("B200"), "401");
  d.recalc_all();  // the rebuild starts the cache afresh
  EXPECT_EQ(d.state.programs.program_count_for_testing(), 1u);
  EXPECT_EQ(d.shown("B1"), "3");
}

// Filled columns side by side, each holding one shared tree, walked in key
// order as a rebuild walks them: each column compiles a few times at most,
// never once a row, whichever columns' trees the cache would place alike.
TEST(FormulaProgram, FilledColumnsSideBySideCompileOnceEach) {
  constexpr uint32_t kColumns = 24, kRows = 400;
  std::vector<model::FormulaPtr> trees;  // row 0's formula of each column
  for (uint32_t c = 0; c < kColumns; ++c)
    trees.push_back(model::make_formula(model::formula_from_text("=A1*" + std::to_string(c + 2) + "+B1")));
  calc::ProgramCache cache;
  calc::CellNumbers numbers{};
  size_t compiled_cells = 0;
  for (uint32_t r = 0; r < kRows; ++r) {
    for (uint32_t c = 0; c < kColumns; ++c) {
      const model::FormulaPtr f =
          r == 0 ? trees[c] : model::make_formula(model::Formula::printed(trees[c]->shape, int32_t(r), 0));
      compiled_cells += cache.find_or_compile(calc::CellKey{0, r, c + 2}, f, numbers) != nullptr;
    }
  }
  EXPECT_EQ(compiled_cells, size_t(kColumns) * kRows);
  EXPECT_LE(cache.compile_count(), uint64_t(kColumns) * 4);

  // A row filled to the right holds one tree written for its first cell.
  const uint64_t before = cache.compile_count();
  const model::FormulaPtr first = model::make_formula(model::formula_from_text("=C1-1"));
  for (uint32_t c = 0; c < 100; ++c) {
    const model::FormulaPtr f =
        c == 0 ? first : model::make_formula(model::Formula::printed(first->shape, 0, int32_t(c)));
    EXPECT_NE(cache.find_or_compile(calc::CellKey{0, kRows, c + 2}, f, numbers), nullptr);
  }
  EXPECT_EQ(cache.compile_count(), before + 1);
}

// Asked to, a rebuild compiles every formula while it reads its tree for
// the index, so that the recalculation after it compiles nothing and still
// computes what the trees give; otherwise it leaves the cache empty. A file
// with values computes few formulas on load, and compiles only those.
TEST(FormulaProgram, IndexRebuildCompilesTheFormulas) {
  const auto filled = [](Doc& d) {
    for (int r = 1; r <= 100; ++r) {
      d.put(a(r), std::to_string(r));
      d.put("B" + std::to_string(r), "=A" + std::to_string(r) + "*2+1");
      d.put("C" + std::to_string(r), "=VLOOKUP(" + std::to_string(r % 7 + 1) + ",$A$1:$B$100,2,FALSE)");
      d.put("D" + std::to_string(r), "=SUM(A1:A" + std::to_string(r) + ")");  // keeps its tree
    }
  };
  Doc d;
  filled(d);
  calc::rebuild_dependency_index(d.state, d.wb, calc::RebuiltPrograms::Compile);
  EXPECT_EQ(d.state.programs.cell_count(), 300u);
  EXPECT_EQ(d.state.programs.program_count_for_testing(), 2u);
  const uint64_t compiled = d.state.programs.compile_count();
  EXPECT_EQ(compiled, 200u);
  (void)calc::recalc_all(d.state, d.wb);
  EXPECT_EQ(d.state.programs.compile_count(), compiled);
  EXPECT_EQ(d.state.evaluated_count, 300u);
  EXPECT_EQ(d.shown("B100"), "201");
  EXPECT_EQ(d.shown("C1"), "5");   // key 2: row 2 holds =A2*2+1
  EXPECT_EQ(d.shown("C6"), "15");  // key 7
  EXPECT_EQ(d.shown("D100"), "5050");

  calc::rebuild_dependency_index(d.state, d.wb);  // drops them unless asked
  EXPECT_EQ(d.state.programs.cell_count(), 0u);
  EXPECT_EQ(d.state.programs.compile_count(), 0u);
  (void)calc::recalc_all(d.state, d.wb);
  EXPECT_EQ(d.state.programs.cell_count(), 300u);
  EXPECT_EQ(d.shown("C6"), "15");

  // Loaded with values and one cell listed: only that one is computed and
  // compiled. Listing every formula (a file without values) compiles all.
  for (const bool every : {false, true}) {
    Doc loaded;
    filled(loaded);
    auto listed = std::make_shared<std::vector<calc::CellKey>>();
    if (every) {
      for (const char* col : {"B", "C", "D"})
        for (int r = 1; r <= 100; ++r) listed->push_back(key(col + std::to_string(r)));
    } else {
      listed->push_back(key("D7"));  // read by no formula
    }
    loaded.wb.load_dirty_cells = listed;
    (void)calc::recalc_after_load(loaded.state, loaded.wb);
    EXPECT_EQ(loaded.state.programs.cell_count(), every ? 300u : 1u) << every;
    EXPECT_EQ(loaded.shown("D7"), "28") << every;
    EXPECT_EQ(loaded.shown("C6"), every ? "15" : "<empty>") << every;
  }
}

TEST(FormulaProgram, EditsRecalculateThroughPrograms) {
  Doc d;
  for (int r = 1; r <= 100; ++r) {
    d.put(a(r), std::to_string(r));
    d.put("B" + std::to_string(r), "=A" + std::to_string(r) + "*2+1");
    d.put("C" + std::to_string(r), "=B" + std::to_string(r) + "-A" + std::to_string(r));
  }
  d.recalc_all();
  EXPECT_EQ(d.shown("C50"), "51");

  struct Step {
    const char* cell;
    const char* input;
    const char* check;
    const char* expect;
  };
  const Step steps[] = {
      {"A50", "10", "C50", "11"},      // an input changes: B50 and C50 follow
      {"B50", "=A50*3", "C50", "20"},  // a formula changes shape
      {"B50", "=A50*3+\"x\"", "C50", "#VALUE!"},
      {"B50", "=SUM(A50,A51)", "C50", "51"},  // one the tree computes
      {"B50", "=A50*2+1", "C50", "11"},       // and back to the shared program
      {"B50", "=A50*5+1", "C50", "41"},       // the same program with numbers of its own
      {"B50", "", "C50", "-10"},              // the formula goes: B50 reads as empty
      {"A50", "abc", "C50", "#VALUE!"},
  };
  for (const Step& s : steps) {
    d.edit(s.cell, s.input);
    EXPECT_EQ(d.shown(s.check), s.expect) << s.cell << " := " << s.input;
  }
  EXPECT_EQ(d.shown("C100"), "101");
}

TEST(FormulaProgram, CacheEntryCountsOnlyForTheFormulaItWasCompiledFrom) {
  // A cache that missed an edit compiles the cell's new formula, and hands
  // out the new formula's numbers with the program it shares.
  calc::ProgramCache cache;
  const calc::CellKey k{0, 4, 1};
  auto f1 = model::make_formula(model::formula_from_text("=A5*2"));
  auto f2 = model::make_formula(model::formula_from_text("=A5*3"));
  auto f3 = model::make_formula(model::formula_from_text("=A5&\"x\""));
  auto f4 = model::make_formula(model::formula_from_text("=SUM(A5)"));
  calc::CellNumbers numbers{};
  const calc::FormulaProgram* p1 = cache.find_or_compile(k, f1, numbers);
  ASSERT_NE(p1, nullptr);
  EXPECT_EQ(numbers[0], 2);
  numbers = {};
  EXPECT_EQ(cache.find_or_compile(k, f1, numbers), p1);
  EXPECT_EQ(numbers[0], 2);
  EXPECT_EQ(cache.find_or_compile(k, f2, numbers), p1);
  EXPECT_EQ(numbers[0], 3);
  const calc::FormulaProgram* p3 = cache.find_or_compile(k, f3, numbers);
  ASSERT_NE(p3, nullptr);
  EXPECT_NE(p3, p1);
  EXPECT_EQ(cache.find_or_compile(k, f4, numbers), nullptr);
  EXPECT_EQ(cache.cell_count(), 1u);
  EXPECT_EQ(cache.program_count_for_testing(), 2u);
  EXPECT_EQ(cache.find_or_compile(k, f2, numbers), p1);
  EXPECT_EQ(numbers[0], 3);
  cache.forget(k);
  EXPECT_EQ(cache.cell_count(), 0u);
  // Copies start empty; moves keep what was compiled.
  cache.find_or_compile(k, f1, numbers);
  calc::ProgramCache copy = cache;
  EXPECT_EQ(copy.cell_count(), 0u);
  calc::ProgramCache moved = std::move(cache);
  EXPECT_EQ(moved.cell_count(), 1u);
  EXPECT_EQ(moved.find_or_compile(k, f1, numbers), moved.find_or_compile(k, f1, numbers));
  EXPECT_EQ(numbers[0], 2);
}

TEST(FormulaProgram, CacheBandRoomKeepsWhatTheBandHolds) {
  // Room asked for a band, before its first lookup or after some, changes
  // neither what it holds nor what a lookup finds, here or in other bands.
  calc::ProgramCache cache;
  auto f = model::make_formula(model::formula_from_text("=A1*2"));
  calc::CellNumbers numbers{};
  const calc::CellKey first{0, 3, 1}, second{0, 5, 2}, other{1, 3, 1};
  cache.reserve_band(0, 0, 2);
  const calc::FormulaProgram* at_second = cache.find_or_compile(second, f, numbers);
  const calc::FormulaProgram* at_other = cache.find_or_compile(other, f, numbers);
  ASSERT_NE(at_second, nullptr);
  ASSERT_NE(at_other, nullptr);
  cache.reserve_band(0, 63, 500);  // the same band, by its last row
  cache.reserve_band(1, 0, 0);
  EXPECT_EQ(cache.cell_count(), 2u);
  const calc::FormulaProgram* at_first = cache.find_or_compile(first, f, numbers);
  ASSERT_NE(at_first, nullptr);
  EXPECT_EQ(cache.cell_count(), 3u);
  const uint64_t compiled = cache.compile_count();
  numbers = {};
  EXPECT_EQ(cache.find_or_compile(other, f, numbers), at_other);
  EXPECT_EQ(cache.find_or_compile(second, f, numbers), at_second);
  EXPECT_EQ(cache.find_or_compile(first, f, numbers), at_first);
  EXPECT_EQ(cache.compile_count(), compiled);  // all three found, none compiled again
  EXPECT_EQ(numbers[0], 2);
  cache.forget(second);
  cache.forget(first);
  EXPECT_EQ(cache.cell_count(), 1u);
}

TEST(FormulaProgram, ChainsAndCyclesThroughPrograms) {
  // Each row reads the row below: the first cell needs the whole chain.
  constexpr int kRows = 100'000;
  Doc d;
  for (int r = 1; r < kRows; ++r) d.put(a(r), "=" + a(r + 1) + "+1");
  d.put(a(kRows), "1");
  calc_test::run_with_stack(1 << 20, [&] { d.recalc_all(); });
  EXPECT_EQ(d.shown("A1"), std::to_string(kRows));
  EXPECT_TRUE(d.state.circular_cells.empty());
  EXPECT_EQ(d.state.programs.program_count_for_testing(), 1u);

  d.edit(a(kRows), "2");
  EXPECT_EQ(d.shown("A1"), std::to_string(kRows + 1));

  Doc cycle;
  cycle.put("A1", "=B1+1");
  cycle.put("B1", "=A1*2");
  cycle.put("C1", "=B1-1");
  cycle.recalc_all();
  EXPECT_EQ(cycle.shown("A1"), "#CIRC!");
  EXPECT_EQ(cycle.shown("B1"), "#CIRC!");
  EXPECT_EQ(cycle.shown("C1"), "#CIRC!");
  EXPECT_FALSE(cycle.state.circular_cells.empty());
}

}  // namespace
