// Finding the PivotTable a command works on, and the edit every pivot
// change ends with: store the changed copy and refresh its report.

#include <fmt/format.h>

#include "core/ascii.h"
#include "core/cell_ref.h"
#include "engine/cmd/pivot/pivot_commands.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "pivot/refresh.h"
#include "pivot/source_read.h"

namespace engine {
namespace {

// A string is compared with the pivot's name, ignoring ASCII case, and a number with its id. JSON
// of another kind, such as a boolean or an array, matches nothing.
bool pivot_matches(const model::PivotTable& pivot, const nlohmann::json& wanted) {
  if (wanted.is_string()) return core::ascii_iequals(pivot.name, wanted.get_ref<const std::string&>());
  if (wanted.is_number_unsigned()) return pivot.id == wanted.get<uint64_t>();
  // The JSON library also reports unsigned numbers as integers, so they are tested first and
  // signed values arrive here. The sign is checked before the cast, because -1 as uint64_t would
  // become the largest id.
  if (wanted.is_number_integer())
    return wanted.get<int64_t>() >= 0 && pivot.id == uint64_t(wanted.get<int64_t>());
  if (wanted.is_number_float()) {
    const double x = wanted.get<double>();
    // A float counts only when it is a whole number: 3.0 finds id 3, while 3.5 truncates to 3,
    // differs from itself and is refused.
    return x >= 0 && x == double(uint64_t(x)) && double(pivot.id) == x;
  }
  return false;
}

}  // namespace

// Looks for the pivot named by `pivot`, or else for the one under the active cell, or else takes
// the last one on the active sheet. The result is a pair of indices and not a reference, so
// edit_pivot_in can apply it to the transaction's own workbook.
Outcome<PivotTarget> resolve_pivot_target(const Engine& engine, const nlohmann::json& params) {
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  const model::Workbook& wb = *doc->workbook;
  if (params.is_object()) {
    auto it = params.find("pivot");
    // An explicit null counts as no `pivot` at all and falls through to the selection.
    if (it != params.end() && !it->is_null()) {
      std::vector<size_t> order;
      // The active sheet is searched first, so a name or id found on several sheets resolves to
      // the one in view. With sheet 2 of four active, the order is 2, 0, 1, 3.
      if (wb.active_sheet < wb.sheets.size()) order.push_back(wb.active_sheet);
      for (size_t s = 0; s < wb.sheets.size(); ++s)
        if (s != wb.active_sheet) order.push_back(s);
      for (size_t s : order) {
        const std::vector<model::PivotTable>& pivots = wb.sheets[s]->pivots;
        for (size_t p = 0; p < pivots.size(); ++p)
          if (pivot_matches(pivots[p], *it)) return PivotTarget{s, p};
      }
      // dump() would put quotes around a string, so strings are shown as they are and other values
      // as JSON text.
      const std::string shown = it->is_string() ? it->get<std::string>() : it->dump();
      return invalid_params_error("pivot", fmt::format("no PivotTable `{}`", shown));
    }
  }
  if (wb.active_sheet >= wb.sheets.size()) return no_workbook_error();
  const std::vector<model::PivotTable>& pivots = wb.sheets[wb.active_sheet]->pivots;
  if (pivots.empty()) return unavailable_error("pivot", "select a cell in a PivotTable (or pass `pivot`)");
  const core::CellRef active = doc->selection.active;
  for (size_t p = 0; p < pivots.size(); ++p) {
    // A pivot without a last_range cannot be hit by the cell. Both corners are inclusive.
    const std::optional<core::RangeRef>& r = pivots[p].last_range;
    if (r && active.row >= r->start.row && active.row <= r->end.row && active.col >= r->start.col &&
        active.col <= r->end.col)
      return PivotTarget{wb.active_sheet, p};
  }
  // The list is known to be non-empty here, so the subtraction cannot wrap.
  return PivotTarget{wb.active_sheet, pivots.size() - 1};
}

// Works on a copy, so the caller's params stay as they were. An existing key is overwritten, and
// params that are not an object give a new object holding just this key.
nlohmann::json params_with(const nlohmann::json& params, std::string_view key, nlohmann::json value) {
  nlohmann::json out = params.is_object() ? params : nlohmann::json::object();
  out[std::string(key)] = std::move(value);
  return out;
}

// Only a real JSON true counts; the string "true" and the number 1 both read as false.
bool replace_param(const nlohmann::json& params) {
  if (!params.is_object()) return false;
  auto it = params.find("replace");
  return it != params.end() && it->is_boolean() && it->get<bool>();
}

EngineError pivot_edit_error(std::string_view command, pivot::PivotEditError error) {
  if (error.kind == pivot::PivotEditError::Kind::InvalidParams)
    return invalid_params_error_owned(command, std::move(error.message));
  return failed_error(std::move(error.message));
}

// CoversData keeps an error of its own, so a caller can tell an occupied output area from other
// refresh failures.
EngineError pivot_refresh_error(std::string message, pivot::RefreshRefusal why) {
  if (why == pivot::RefreshRefusal::CoversData) return output_occupied_error(std::move(message));
  return failed_error(std::move(message));
}

// The change runs on a copy, so a failing source or change leaves the stored pivot untouched. The
// copy must be stored before the refresh, which is given only the workbook and the indices. An
// error from the refresh returns with the copy already in ctx.workbook.
Outcome<nlohmann::json> edit_pivot_in(EditContext& ctx, PivotTarget target, bool replace,
                                      PivotChange change) {
  model::Workbook& wb = ctx.workbook;
  if (target.sheet >= wb.sheets.size() || target.pivot >= wb.sheets[target.sheet]->pivots.size())
    return failed_error(std::string(pivot::kNoSuchPivot));
  model::PivotTable copy = wb.sheets[target.sheet]->pivots[target.pivot];
  core::Result<pivot::PivotSource> source = pivot::pivot_build_source(wb, copy.source, target.sheet);
  if (!source) return failed_error(source.error());
  Outcome<nlohmann::json> changed = change(copy, *source);
  if (!changed) return changed;
  model::make_sheet_mut(wb.sheets[target.sheet]).pivots[target.pivot] = std::move(copy);
  pivot::RefreshRefusal why{};
  core::Result<core::RangeRef> rect = pivot::pivot_refresh(wb, target.sheet, target.pivot, replace, &why);
  if (!rect) return pivot_refresh_error(rect.error(), why);
  ctx.structure_changed = true;
  // A change may answer with something other than an object; setting "range" by key on an array or
  // a string would throw, so an empty object takes its place.
  nlohmann::json result = changed.value().is_object() ? std::move(changed).value() : nlohmann::json::object();
  result["range"] = core::range_ref_text(*rect);
  return result;
}

Outcome<nlohmann::json> run_pivot_edit(Engine& engine, PivotTarget target, bool replace, PivotChange change) {
  return run_edit(engine, [&](EditContext& ctx) { return edit_pivot_in(ctx, target, replace, change); });
}

}  // namespace engine
