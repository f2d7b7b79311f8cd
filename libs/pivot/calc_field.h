#pragma once

// Calculated fields: a formula over the source's fields, compiled once with
// every field it names replaced by a numbered placeholder, and evaluated for
// one report cell with those placeholders bound to the cell's values.

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/value.h"
#include "formula/expr.h"
#include "model/pivot.h"

namespace model {
struct Workbook;
}

namespace pivot {

inline constexpr std::string_view kCalcPlaceholder = "__pcf";
inline constexpr size_t kMaxCalcFormulaBytes = 8192;
inline constexpr size_t kMaxCalculatedFields = 256;

struct CompiledCalcFormula {
  std::vector<std::string> references;        // stored field names, in order of first mention
  std::shared_ptr<const formula::Expr> tree;  // names the k-th reference as "__pcf{k}"
};

// The compiled formula, or the message of the first problem in it.
using CompiledCalcField = std::variant<CompiledCalcFormula, std::string>;

CompiledCalcField compile_calc_formula(std::string_view formula, std::span<const std::string> source_fields,
                                       std::span<const std::string> calculated_fields);

struct CompiledCalcFields {
  std::vector<std::string> names;  // of the first 256 calculated fields
  std::vector<CompiledCalcField> compiled;
};
CompiledCalcFields compile_calc_fields(const model::PivotTable& pivot,
                                       std::span<const std::string> source_fields);

// A compiled formula ready to be evaluated many times: its own copy of the
// tree with the placeholder nodes located, so binding a value is a store.
class BoundCalcFormula {
 public:
  explicit BoundCalcFormula(const CompiledCalcFormula& compiled);
  size_t reference_count() const { return slots_.size(); }
  // The formula's value with the k-th reference bound to values[k].
  core::Value evaluate(const model::Workbook& workbook, std::span<const core::Value> values);

 private:
  formula::Expr tree_;
  std::vector<std::vector<formula::Expr*>> slots_;  // per reference, its nodes
};

}  // namespace pivot
