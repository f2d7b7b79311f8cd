/*
 * Describes pivot model records as JSON and settles the number format of each value field and the
 * value of each calculated field. The JSON builders return one array entry per record, in input
 * order. Calculated fields are worked out by two functions that call each other:
 * calculated_field_value asks calculated_field_arguments for its operands, and that one comes back
 * for names that are calculated fields themselves. Both share one CalculatedFieldEvaluation, whose
 * cache saves repeated work and whose visiting flags stop cycles.
 */
#include "pivot/pivot_fields.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "core/ascii_case.h"
#include "pivot/pivot_items.h"

namespace pivot {

// There is no default label, so a compiler can warn when an enumerator lacks a case. The return
// after the switch serves values outside the cases, here and in the three functions below.
std::string_view sort_order_name(model::SortOrder order) {
  switch (order) {
    case model::SortOrder::Asc:
      return "asc";
    case model::SortOrder::Desc:
      return "desc";
    case model::SortOrder::None:
      return "none";
  }
  return "none";
}

std::string_view date_group_name(model::DateGroup group) {
  switch (group) {
    case model::DateGroup::None:
      return "none";
    case model::DateGroup::Years:
      return "years";
    case model::DateGroup::Quarters:
      return "quarters";
    case model::DateGroup::Months:
      return "months";
    case model::DateGroup::Days:
      return "days";
  }
  return "none";
}

std::string_view agg_func_name(model::AggFunc func) {
  switch (func) {
    case model::AggFunc::Sum:
      return "sum";
    case model::AggFunc::Count:
      return "count";
    case model::AggFunc::Average:
      return "average";
    case model::AggFunc::Max:
      return "max";
    case model::AggFunc::Min:
      return "min";
    case model::AggFunc::Product:
      return "product";
    case model::AggFunc::CountNumbers:
      return "countNumbers";
    case model::AggFunc::StdDev:
      return "stdDev";
    case model::AggFunc::StdDevP:
      return "stdDevP";
    case model::AggFunc::Var:
      return "var";
    case model::AggFunc::VarP:
      return "varP";
  }
  return "sum";
}

std::string_view show_as_name(model::ShowAs show) {
  switch (show) {
    case model::ShowAs::Normal:
      return "normal";
    case model::ShowAs::PercentOfGrandTotal:
      return "percentOfGrandTotal";
    case model::ShowAs::PercentOfColumnTotal:
      return "percentOfColumnTotal";
    case model::ShowAs::PercentOfRowTotal:
      return "percentOfRowTotal";
    case model::ShowAs::RunningTotal:
      return "runningTotal";
    case model::ShowAs::Rank:
      return "rank";
  }
  return "normal";
}

nlohmann::json pivot_axis_fields_json(std::span<const model::PivotField> fields) {
  // Starting from an explicit array makes an empty span give [] and not null.
  nlohmann::json out = nlohmann::json::array();
  for (const model::PivotField& f : fields) {
    out.push_back({{"collapsed", f.collapsed_items},
                   {"field", f.source_col},
                   {"group", date_group_name(f.date_group)},
                   {"sort", sort_order_name(f.sort)}});
  }
  return out;
}

nlohmann::json pivot_values_json(std::span<const model::PivotValue> values) {
  nlohmann::json out = nlohmann::json::array();
  for (const model::PivotValue& v : values) {
    // A format that is present but empty stays a string, so a reader can tell it from the null of
    // a field without one.
    out.push_back({{"field", v.source_col},
                   {"func", agg_func_name(v.func)},
                   {"name", v.name},
                   {"numberFormat", v.number_format ? nlohmann::json(*v.number_format) : nlohmann::json()},
                   {"showAs", show_as_name(v.show_as)}});
  }
  return out;
}

nlohmann::json pivot_filters_json(std::span<const model::PivotFilter> filters,
                                  std::span<const model::PivotField> rows,
                                  std::span<const model::PivotField> columns) {
  auto names_column = [](std::span<const model::PivotField> fields, std::string_view column) {
    return std::any_of(fields.begin(), fields.end(), [&](const model::PivotField& f) {
      return core::eq_ignore_ascii_case(f.source_col, column);
    });
  };
  nlohmann::json out = nlohmann::json::array();
  for (const model::PivotFilter& f : filters) {
    const bool on_axis = names_column(rows, f.source_col) || names_column(columns, f.source_col);
    out.push_back({{"field", f.source_col},
                   {"report", !on_axis},
                   {"selected", f.selected ? nlohmann::json(*f.selected) : nlohmann::json()}});
  }
  return out;
}

nlohmann::json pivot_calculated_fields_json(std::span<const model::PivotCalcField> fields) {
  nlohmann::json out = nlohmann::json::array();
  for (const model::PivotCalcField& f : fields) out.push_back({{"formula", f.formula}, {"name", f.name}});
  return out;
}

std::string filter_item_label(const nlohmann::json& item) {
  // Strings leave before dump(), which would put them in quotes and escape them.
  if (item.is_null()) return std::string(kPivotBlankLabel);
  if (item.is_string()) return item.get<std::string>();
  return item.dump();
}

std::vector<std::optional<std::string>> pivot_value_formats(std::span<const model::PivotValue> values,
                                                            std::span<const PivotValueSource> resolved,
                                                            std::span<const std::string> codes) {
  std::vector<std::optional<std::string>> formats;
  formats.reserve(values.size());
  // Each way through the loop pushes one entry, so formats[i] belongs to values[i]. `continue`
  // inside the switch goes to the next value field, while `break` leaves just the switch and falls
  // to the column's code. A running total of Sum over a column coded "0.00" thus gets "0.00", and
  // the same view of Count gets none.
  for (size_t i = 0; i < values.size(); ++i) {
    const model::PivotValue& v = values[i];
    if (v.number_format) {
      formats.push_back(*v.number_format);
      continue;
    }
    switch (v.show_as) {
      case model::ShowAs::PercentOfGrandTotal:
      case model::ShowAs::PercentOfColumnTotal:
      case model::ShowAs::PercentOfRowTotal:
        formats.emplace_back(kPercentShowFormat);
        continue;
      case model::ShowAs::Rank:
        formats.emplace_back();
        continue;
      case model::ShowAs::Normal:
      case model::ShowAs::RunningTotal:
        break;
    }
    // The bounds test on `resolved` must come before the reads of resolved[i]. A calculated field
    // is turned away before its index is used, because that index does not count source columns.
    if (v.func == model::AggFunc::Count || v.func == model::AggFunc::CountNumbers || i >= resolved.size() ||
        resolved[i].calculated || resolved[i].index >= codes.size()) {
      formats.emplace_back();
      continue;
    }
    const std::string& code = codes[resolved[i].index];
    if (code == "General") {
      formats.emplace_back();
    } else {
      formats.push_back(code);
    }
  }
  return formats;
}

core::Value calculated_field_value(size_t index, const CalculatedFieldContext& context,
                                   CalculatedFieldEvaluation& evaluation, uint32_t depth) {
  // The cache is asked first, so a finished field answers at any depth, even past the limit.
  if (index < evaluation.cache.size() && evaluation.cache[index]) return *evaluation.cache[index];
  // A field met again further up, or a chain too deep, refers back into
  // itself: that is a reference fault, unlike a name that has no formula.
  if (depth > kMaxCalculatedFieldDepth || index >= evaluation.visiting.size() || evaluation.visiting[index])
    return core::Value::error(core::CellError::Ref);
  if (index >= context.fields.size() || !context.fields[index].formula)
    return core::Value::error(core::CellError::Name);
  const PreparedCalcField& field = context.fields[index];
  // Set before the arguments are built, since they may lead back here. If A uses B and B uses A, A
  // is marked at depth 0 and B at depth 1; the call for A at depth 2 returns #REF!, which B's
  // formula receives as an argument. That early return is not cached, only the result of an
  // evaluated formula is.
  evaluation.visiting[index] = 1;
  const std::vector<core::Value> arguments =
      calculated_field_arguments(field.names, context, evaluation, depth + 1);
  core::Value result = context.evaluate(field, arguments);
  evaluation.visiting[index] = 0;
  if (index < evaluation.cache.size()) evaluation.cache[index] = result;
  return result;
}

std::vector<core::Value> calculated_field_arguments(std::span<const std::string> names,
                                                    const CalculatedFieldContext& context,
                                                    CalculatedFieldEvaluation& evaluation, uint32_t depth) {
  std::vector<core::Value> values;
  values.reserve(names.size());
  for (const std::string& name : names) {
    const auto field =
        std::find_if(context.fields.begin(), context.fields.end(),
                     [&](const PreparedCalcField& f) { return core::eq_ignore_ascii_case(f.name, name); });
    // One value is added per name, so values[i] answers names[i] even when a name repeats. The
    // match's position in context.fields is the index that the cache and the visiting flags use.
    values.push_back(
        field != context.fields.end()
            ? calculated_field_value(size_t(field - context.fields.begin()), context, evaluation, depth)
            : context.resolve(name));
  }
  return values;
}

core::Value evaluate_calculated_field(size_t index, const CalculatedFieldContext& context) {
  // Cached results hold for the record or group that context.resolve answers for, so this state
  // must not be carried over to another one.
  CalculatedFieldEvaluation evaluation(context.fields.size());
  return calculated_field_value(index, context, evaluation, 0);
}

}  // namespace pivot
