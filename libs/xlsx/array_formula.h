#pragma once

// Whether a cell formula must be stored in the dynamic-array form: a static
// look at its tree (nothing is evaluated) that decides whether its value can
// be an array, or whether an array meets a place that takes a single value.
// Whatever the analysis cannot settle counts as an array.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formula/expr.h"

namespace model {
class Formula;
struct Workbook;
}  // namespace model

namespace xlsx {

struct ArrayNeed {
  bool array_valued = false;      // a range or array of more than one element
  bool needs_array_eval = false;  // somewhere an array meets a single-value place
  friend bool operator==(const ArrayNeed&, const ArrayNeed&) = default;
};

inline constexpr uint32_t kArrayAnalysisBudget = 4096;  // node visits per question
inline constexpr uint32_t kArrayAnalysisDepth = 64;

// The state of one question.
struct NeedsArrayContext {
  struct Binding {
    std::string name;
    ArrayNeed need;
  };
  std::vector<Binding> bindings;  // LET names in force, in binding order
  const model::Workbook& workbook;
  uint32_t row = 0;  // the formula's cell
  uint32_t col = 0;
  uint32_t budget = kArrayAnalysisBudget;
  // Defined names' formulas parsed during this question (null: did not
  // parse), so that a name met many times is parsed once.
  std::vector<std::pair<const void*, std::shared_ptr<const formula::Expr>>> parsed_names;
};

// The writer's question for one formula cell of sheet `sheet_index`. A
// formula whose text does not parse answers false.
bool cell_formula_needs_array(const model::Workbook& workbook, size_t sheet_index, uint32_t row, uint32_t col,
                              const model::Formula& formula);

// The recursive analysis of one node. `accepts_array` tells whether the place
// that consumes the node's value takes a whole array.
ArrayNeed formula_needs_array(NeedsArrayContext& ctx, const formula::Expr& node, size_t sheet_index,
                              bool accepts_array, uint32_t depth);

// How a call of `function` consumes its argument k: `whole` when the
// position takes an array without lifting it, `array_context` when the
// argument itself is analysed as a place that takes an array.
struct ArgumentUse {
  bool whole = false;
  bool array_context = false;
};
ArgumentUse argument_use(std::string_view function, size_t k, bool call_accepts_array);

// IF, IFS, IFNA, IFERROR, SWITCH and CHOOSE: their value can be any argument's.
bool is_conditional_function(std::string_view function);
// ROW and COLUMN: one value per row or column of their reference.
bool returns_array_per_row_or_column(std::string_view function);
// Whether a call's value can be an array or a range of more than one cell by
// its function's own rule (INDEX, OFFSET, MMULT, ...), not only by being
// lifted over an array argument.
bool may_return_array_itself(std::string_view function);

// What the analysis of a call's arguments found.
struct CallArguments {
  bool any_array = false;    // some argument is array-valued
  bool first_array = false;  // the first one is
  bool lifted = false;       // an array-valued argument met a position that does not take arrays
};
// Whether the call's own value can be an array, by the rule of its function.
bool call_value_is_array(NeedsArrayContext& ctx, const formula::CallNode& call, size_t sheet_index,
                         bool accepts_array, uint32_t depth, const CallArguments& args);

// A constant, or a reference to one cell of one sheet.
bool gives_one_value(const formula::Expr& node);

// Whether an INDEX row or column argument certainly selects one line: a
// number of at least 1, or a MATCH, XMATCH, ROWS or COLUMNS call.
bool is_scalar_index_argument(const formula::Expr& node);

}  // namespace xlsx
