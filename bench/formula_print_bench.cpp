// Printing formula trees back to text, walking them for their references and
// shifting their references.
// Inputs: four typical formulas (a short arithmetic formula, a SUM over a
// range, an IF with a VLOOKUP into another sheet, a 200-term sum), each
// printed into one reused output string; plus a 5,000-term sum for depth.
// Items are formulas; bytes are characters of output.
#include <benchmark/benchmark.h>

#include "core/cell_ref.h"
#include "formula/printer.h"
#include "formula/rewrite.h"
#include "formula/walk.h"

namespace {

using namespace formula;

Expr cell(uint32_t row, uint32_t col, bool abs = false) {
  return Expr::ref(Reference{{}, Area{Area::Kind::Cell, CellAddr{row, col, abs, abs}, {}}});
}

Expr sum_of_terms(size_t terms) {
  Expr e = cell(0, 0);
  for (size_t i = 1; i < terms; ++i) e = Expr::binary(BinaryOp::Add, std::move(e), cell(uint32_t(i), 0));
  return e;
}

// =A1*2+1
Expr arithmetic() {
  return Expr::binary(BinaryOp::Add, Expr::binary(BinaryOp::Mul, cell(0, 0), Expr::number(2)),
                      Expr::number(1));
}

// =SUM($A$1:A100)
Expr sum_range() {
  Area a{Area::Kind::Range, CellAddr{0, 0, true, true}, CellAddr{99, 0, false, false}};
  std::vector<Expr> args;
  args.push_back(Expr::ref(Reference{{}, a}));
  return Expr::call("SUM", std::move(args));
}

// =IF(A1>0,VLOOKUP(B1,Sheet2!$A:$C,3,FALSE),"")
Expr if_vlookup() {
  Area cols{Area::Kind::Cols, CellAddr{0, 0, false, true}, CellAddr{0, 2, false, true}};
  std::vector<Expr> lookup;
  lookup.push_back(cell(0, 1));
  lookup.push_back(Expr::ref(Reference{SheetSpec::sheet("Sheet2"), cols}));
  lookup.push_back(Expr::number(3));
  lookup.push_back(Expr::boolean(false));
  std::vector<Expr> args;
  args.push_back(Expr::binary(BinaryOp::Gt, cell(0, 0), Expr::number(0)));
  args.push_back(Expr::call("VLOOKUP", std::move(lookup)));
  args.push_back(Expr::text(""));
  return Expr::call("IF", std::move(args));
}

Expr formula_for(int64_t which) {
  switch (which) {
    case 0:
      return arithmetic();
    case 1:
      return sum_range();
    case 2:
      return if_vlookup();
    case 3:
      return sum_of_terms(200);
    default:
      return sum_of_terms(5000);
  }
}

const char* kLabels[] = {"=A1*2+1", "=SUM($A$1:A100)", "=IF(A1>0,VLOOKUP(...),\"\")", "200-term sum",
                         "5000-term sum"};

void BM_PrintFormula(benchmark::State& state) {
  const Expr tree = formula_for(state.range(0));
  std::string out;
  size_t bytes = 0;
  for (auto _ : state) {
    out.clear();
    print_formula(out, tree);
    benchmark::DoNotOptimize(out.data());
    bytes += out.size();
  }
  state.SetLabel(kLabels[state.range(0)]);
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_PrintFormula)->DenseRange(0, 4);

void BM_PrintFormulaR1C1(benchmark::State& state) {
  const Expr tree = formula_for(state.range(0));
  const PrintContext ctx{true, 10, 3};
  std::string out;
  for (auto _ : state) {
    out.clear();
    print_formula(out, tree, ctx);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(kLabels[state.range(0)]);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrintFormulaR1C1)->DenseRange(0, 3);

// Filling a formula down: shift a copy by one row, as a fill does per cell.
void BM_ShiftFormulaReferences(benchmark::State& state) {
  const Expr tree = formula_for(state.range(0));
  for (auto _ : state) {
    Expr shifted = shift_formula_references(tree, 1, 0);
    benchmark::DoNotOptimize(&shifted);
  }
  state.SetLabel(kLabels[state.range(0)]);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ShiftFormulaReferences)->DenseRange(0, 3);

// The precedent scan's first step: a walk that visits every reference of a
// formula.
void BM_WalkFormulaReferences(benchmark::State& state) {
  const Expr tree = formula_for(state.range(0));
  for (auto _ : state) {
    size_t refs = 0;
    walk_formula(tree, [&](const Expr& e) { refs += e.kind() == ExprKind::Ref; });
    benchmark::DoNotOptimize(refs);
  }
  state.SetLabel(kLabels[state.range(0)]);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WalkFormulaReferences)->DenseRange(0, 3);

}  // namespace
