/*
 * Works out subtotal rows without touching the sheet. plan_subtotals first reads the group column
 * once to find runs of equal text, then turns each run into an insertion, given in rows as they
 * stand now, and a total row, given in rows as they end up. Both lists run top to bottom, and the
 * grand total closes each.
 */
#include "datatools/subtotal_plan.h"

#include "model/sheet_cells.h"

namespace datatools {
namespace {

// A missing cell and a value that won't turn into text both give "", so neighbouring ones form one
// group.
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
    // Only the run above is compared, and exactly: a text that comes back later, or in another
    // case, starts a new group.
    if (plan.groups.empty() || plan.groups.back().text != text)
      plan.groups.push_back({row, row, std::move(text)});
    else
      plan.groups.back().last = row;
    if (row == last) break;
  }
  const uint64_t g = plan.groups.size();
  // The grand total ends up in row last + g + 1. The sum is 64-bit so that it cannot wrap.
  if (uint64_t(last) + g + 1 > core::kLastRow)
    return core::fail("There isn't room below the list for its total rows.");

  // The total row of group i lands below the i total rows above it.
  plan.insertions.reserve(g + 1);
  plan.rows.reserve(g + 1);
  for (size_t i = 0; i < plan.groups.size(); ++i) {
    const SubtotalGroup& group = plan.groups[i];
    // With data in rows 1 to 5 and groups 1-2 and 3-5, the totals land in rows 3 and 7, the second
    // group's details move to 4-6, and the grand total takes row 8.
    const uint32_t moved = uint32_t(i);
    plan.insertions.push_back({group.last + 1, 1});
    SubtotalRow total;
    total.row = group.last + 1 + moved;
    total.inputs.push_back({{total.row, group_col}, group.text + " " + std::string(function.label)});
    for (uint32_t col : columns)
      total.inputs.push_back(
          {{total.row, col},
           subtotal_formula(function.number, col, group.first + moved, group.last + moved)});
    total.detail_first = group.first + moved;
    total.detail_last = group.last + moved;
    plan.rows.push_back(std::move(total));
  }
  // The grand total's range takes in the group totals too; SUBTOTAL skips cells that hold SUBTOTAL
  // themselves, so nothing counts twice.
  const uint32_t n = uint32_t(last + g);
  plan.insertions.push_back({last + 1, 1});
  SubtotalRow grand;
  grand.row = n + 1;
  grand.grand_total = true;
  grand.inputs.push_back({{n + 1, group_col}, "Grand " + std::string(function.label)});
  for (uint32_t col : columns)
    grand.inputs.push_back({{n + 1, col}, subtotal_formula(function.number, col, first, n)});
  plan.rows.push_back(std::move(grand));
  return plan;
}

}  // namespace datatools
