#pragma once

// A PivotTable's layout as JSON (one array per area), the labels of the
// items a filter command receives, the number formats of a report's cells
// and the values of calculated fields that refer to other calculated fields.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/value.h"
#include "formula/expr.h"
#include "formula/function_ref.h"
#include "model/pivot.h"

namespace pivot {

// ---- Names of the enumerations ------------------------------------------------
std::string_view sort_order_name(model::SortOrder order);  // "asc", "desc", "none"
std::string_view date_group_name(model::DateGroup group);  // "none", "years", ...
std::string_view agg_func_name(model::AggFunc func);       // "sum", "count", ...
std::string_view show_as_name(model::ShowAs show);         // "normal", "percentOfGrandTotal", ...

// ---- Layout description ----------------------------------------------------------
// Row or column fields: {"collapsed", "field", "group", "sort"} each.
nlohmann::json pivot_axis_fields_json(std::span<const model::PivotField> fields);
// {"field", "func", "name", "numberFormat" (null without one), "showAs"} each.
nlohmann::json pivot_values_json(std::span<const model::PivotValue> values);
// {"field", "report", "selected" (null without a selection list)} each;
// "report" is true when no row or column field names the same column
// (ASCII case folded), so the filter stands on its own as a report filter.
nlohmann::json pivot_filters_json(std::span<const model::PivotFilter> filters,
                                  std::span<const model::PivotField> rows,
                                  std::span<const model::PivotField> columns);
// {"formula", "name"} each.
nlohmann::json pivot_calculated_fields_json(std::span<const model::PivotCalcField> fields);

// The item label a filter selection names: null is "(blank)", a string
// itself, anything else its compact JSON text (2024 gives "2024").
std::string filter_item_label(const nlohmann::json& item);

// ---- Number formats ---------------------------------------------------------------
inline constexpr std::string_view kPercentShowFormat = "0.00%";

// What a value field was resolved to: a source column or a calculated field.
struct PivotValueSource {
  size_t index = 0;
  bool calculated = false;
};

// The code of each value field's cells, first rule that applies: its own
// format (even empty); "0.00%" for the percent views; none for ranks and
// counts, for calculated fields and past the end of `codes`; else its
// column's code, "General" giving none. A field without a resolution gets
// none.
std::vector<std::optional<std::string>> pivot_value_formats(std::span<const model::PivotValue> values,
                                                            std::span<const PivotValueSource> resolved,
                                                            std::span<const std::string> codes);

// ---- Calculated fields ------------------------------------------------------------
inline constexpr uint32_t kMaxCalculatedFieldDepth = 64;

// One calculated field as the pivot engine prepared it for an evaluation.
struct PreparedCalcField {
  std::string name;
  std::shared_ptr<const formula::Expr> formula;  // null when it could not be prepared
  std::vector<std::string> names;                // the names the formula refers to, in order
};

struct CalculatedFieldContext {
  std::span<const PreparedCalcField> fields;
  // The value of a name that is no calculated field, for the record or group
  // being evaluated.
  formula::FunctionRef<core::Value(std::string_view name)> resolve;
  // The field's formula evaluated with its names bound to the values given.
  formula::FunctionRef<core::Value(const PreparedCalcField& field, std::span<const core::Value> values)>
      evaluate;
};

// The state of one evaluation: a result slot and a visiting flag per field.
struct CalculatedFieldEvaluation {
  std::vector<std::optional<core::Value>> cache;
  std::vector<uint8_t> visiting;
  explicit CalculatedFieldEvaluation(size_t field_count) : cache(field_count), visiting(field_count, 0) {}
};

// Field `index` at `depth`: its cached result, else #NAME? beyond depth 64,
// for an index with no visiting flag, for a field already being evaluated
// further up (a cycle) and for a field without a prepared formula, else its
// formula over calculated_field_arguments at depth + 1.
core::Value calculated_field_value(size_t index, const CalculatedFieldContext& context,
                                   CalculatedFieldEvaluation& evaluation, uint32_t depth);

// One value per name: a name equal to a calculated field's (ASCII case
// folded, the first such field) is that field's value at `depth`; any other
// name goes to the context's resolver.
std::vector<core::Value> calculated_field_arguments(std::span<const std::string> names,
                                                    const CalculatedFieldContext& context,
                                                    CalculatedFieldEvaluation& evaluation, uint32_t depth);

// A whole evaluation of field `index`: a fresh cache and visiting flags,
// depth 0.
core::Value evaluate_calculated_field(size_t index, const CalculatedFieldContext& context);

}  // namespace pivot
