// The target helpers on the engine's active document.

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/params.h"

namespace engine {

namespace {

const model::Workbook* active_workbook(const Engine& engine) {
  const Document* doc = active_document_or_null(engine);
  return doc ? doc->workbook.get() : nullptr;
}

const Selection* active_selection(const Engine& engine) {
  const Document* doc = active_document_or_null(engine);
  return doc ? &doc->selection : nullptr;
}

}  // namespace

Outcome<size_t> resolve_sheet_param(const Engine& engine, const nlohmann::json& params) {
  return resolve_sheet_param(active_workbook(engine), params);
}

Outcome<std::optional<core::CellRef>> parse_cell_param(const Engine& engine, const nlohmann::json& params,
                                                       std::string_view key, size_t sheet_index) {
  return parse_cell_param(active_workbook(engine), params, key, sheet_index);
}

Outcome<std::optional<core::CellRef>> parse_cell_param_active(const Engine& engine,
                                                              const nlohmann::json& params,
                                                              std::string_view key) {
  return parse_cell_param_active(active_workbook(engine), params, key);
}

Outcome<std::vector<core::RangeRef>> resolve_ranges(const Engine& engine, const nlohmann::json& params) {
  return resolve_ranges(active_selection(engine), params);
}

Outcome<core::RangeRef> first_target_range(const Engine& engine, const nlohmann::json& params) {
  return first_target_range(active_selection(engine), params);
}

}  // namespace engine
