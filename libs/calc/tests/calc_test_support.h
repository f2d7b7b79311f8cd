#pragma once

// A small workbook builder and value printer for the evaluator's tests.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/eval_types.h"
#include "core/value.h"
#include "model/workbook.h"

namespace calc_test {

inline core::Value num(double x) { return core::Value::number(x); }
inline core::Value txt(std::string_view s) { return core::Value::text(s); }
inline core::Value err(core::CellError e) { return core::Value::error(e); }
inline core::Value boolean(bool b) { return core::Value::boolean(b); }
core::Value array(uint64_t rows, uint64_t cols, std::vector<core::Value> data);

// Numbers in General form, texts in double quotes, TRUE/FALSE, error texts,
// "<empty>", arrays as {a,b;c,d}.
std::string show(const core::Value& v);
// A value as show() prints it; a reference as its areas ("0!A1:B2,1!C3");
// a lambda as "<lambda>".
std::string show(const calc::EvalResult& r);

core::CellRef cell(std::string_view a1);
core::RangeRef range(std::string_view a1);

// Runs `body` on a new thread whose stack is `bytes` long, as a worker
// thread would run a recalculation, and waits for it.
void run_with_stack(size_t bytes, const std::function<void()>& body);

class Book {
 public:
  Book();

  size_t add_sheet(std::string name);
  model::Sheet& sheet(size_t index = 0);
  void set(std::string_view a1, core::Value v, size_t sheet_index = 0);
  // A formula cell holding `stored` as its last calculated value.
  void formula(std::string_view a1, std::string_view text, core::Value stored = {}, size_t sheet_index = 0);
  void name(std::string name, std::string formula, std::optional<size_t> scope = std::nullopt);
  void table(size_t sheet_index, std::string name, std::string_view range_a1, bool header, bool totals,
             std::vector<std::string> columns);
  // Records an earlier spill: the anchor's area and the values after it.
  void spill(std::string_view anchor_a1, const core::Array& values, size_t sheet_index = 0);

  // eval_formula_text at the given cell.
  core::Value eval(std::string_view text, std::string_view at = "A1", size_t sheet_index = 0) const;

  // The unconverted result of evaluating the text at the cell: references
  // stay references.
  calc::EvalResult eval_result(std::string_view text, std::string_view at = "A1", size_t sheet_index = 0) const;

  model::Workbook wb;
};

// A formula evaluated at a cell, with the text show() gives for its result.
struct FormulaCase {
  std::string formula;
  std::string at;
  std::string expected;
};

// One test expectation per case; a failure names the formula and the cell.
void expect_formula_cases(const Book& book, const std::vector<FormulaCase>& cases);

}  // namespace calc_test
