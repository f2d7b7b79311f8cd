/*
 * Turns a formatting command's parameters into a sheet and ranges, refuses protected sheets, and
 * passes the style change on to run_edit_format. Errors travel back unchanged as the command's
 * result.
 */
#include "engine/cmd/format/format_params.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/edit_checks.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "model/workbook.h"
#include "numfmt/format_cache.h"
#include "numfmt/format_code.h"

namespace engine {

// The pointer refers into `params` and must not outlive it.
const nlohmann::json* json_get(const nlohmann::json& params, std::string_view key) {
  if (!params.is_object()) return nullptr;
  auto it = params.find(key);
  return it == params.end() ? nullptr : &*it;
}

std::optional<EngineError> format_cells_gate(const model::Workbook& wb, size_t sheet_index) {
  const model::Sheet* sheet = model::sheet_at(wb, sheet_index);
  if (sheet && sheet->protection && !sheet->protection->format_cells)
    return failed_error(kProtectedSheetMessage);
  return std::nullopt;
}

// The first failure wins, in the order sheet, ranges, document, protection. The gate comes last
// because it needs both the resolved sheet index and the open workbook.
Outcome<FormatTarget> resolve_format_target(Engine& engine, const nlohmann::json& params) {
  auto sheet_index = resolve_sheet_param(engine, params);
  if (!sheet_index) return std::move(sheet_index).error();
  auto ranges = resolve_ranges(engine, params);
  if (!ranges) return std::move(ranges).error();
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  if (auto refusal = format_cells_gate(*doc->workbook, sheet_index.value())) return std::move(*refusal);
  return FormatTarget{sheet_index.value(), std::move(ranges).value()};
}

CommandResult run_format_command(Engine& engine, const nlohmann::json& params, StyleChange change) {
  // Resolving before run_edit_format means a bad parameter or a protected sheet ends the command
  // before any style is touched.
  auto target = resolve_format_target(engine, params);
  if (!target) return std::move(target).error();
  return run_edit_format(engine, target.value().sheet_index, target.value().ranges, change);
}

}  // namespace engine
