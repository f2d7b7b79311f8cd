#include "datatools/subtotal_plan.h"

#include "model/sheet_cells.h"

namespace datatools {
namespace {

std::string value_text(const core::Value* v) {
  if (!v) return {};
  if (v->is_error()) return std::string(core::error_display_text(v->as_error()));
  auto text = core::coerce_to_text(*v);
  return text ? std::move(text).value() : std::string();
}

std::string subtotal_formula(int number, uint32_t col, uint32_t first, uint32_t last) {
  std::string ref = core::cell_ref_text({first, col});
  if (last != first) ref += ":" + core::cell_ref_text({last, col});
  return "=SUBTOTAL(" + std::to_string(number) + "," + ref + ")";
}

}  // namespace

SubtotalFunction subtotal_function(std::string_view name) {
  if (name == "count") return {3, "Count"};
  if (name == "average") return {1, "Average"};
  if (name == "max") return {4, "Max"};
  if (name == "min") return {5, "Min"};
  if (name == "product") return {6, "Product"};
  return {9, "Total"};
}

core::Result<SubtotalPlan> plan_subtotals(const model::Sheet& sheet, const core::RangeRef& range,
                                          uint32_t group_col, const SubtotalFunction& function,
                                          const std::vector<uint32_t>& columns) {
  if (range.rows() < 2)
    return core::fail("Subtotals need a header row and at least one row of data below it.");
  SubtotalPlan plan;
  const uint32_t first = range.start.row + 1, last = range.end.row;
  for (uint32_t row = first;; ++row) {
    std::string text = value_text(model::value_ref_at(sheet, row, group_col));
    if (plan.groups.empty() || plan.groups.back().text != text)
      plan.groups.push_back({row, row, std::move(text)});
    else
      plan.groups.back().last = row;
    if (row == last) break;
  }
  const uint64_t g = plan.groups.size();
  if (uint64_t(last) + g + 1 > core::kLastRow)
    return core::fail("There isn't room below the list for its total rows.");

  for (size_t i = plan.groups.size(); i-- > 0;) {
    const SubtotalGroup& group = plan.groups[i];
    SubtotalStep step;
    step.insert_at = group.last + 1;
    step.inputs.push_back({{step.insert_at, group_col}, group.text + " " + std::string(function.label)});
    for (uint32_t col : columns)
      step.inputs.push_back(
          {{step.insert_at, col}, subtotal_formula(function.number, col, group.first, group.last)});
    step.detail_first = group.first;
    step.detail_last = group.last;
    plan.steps.push_back(std::move(step));
  }
  const uint32_t n = uint32_t(last + g);
  SubtotalStep grand;
  grand.insert_at = n + 1;
  grand.grand_total = true;
  grand.inputs.push_back({{n + 1, group_col}, "Grand " + std::string(function.label)});
  for (uint32_t col : columns)
    grand.inputs.push_back({{n + 1, col}, subtotal_formula(function.number, col, first, n)});
  plan.steps.push_back(std::move(grand));
  return plan;
}

}  // namespace datatools
