#include "engine/cmd/inspect/inspection_answers.h"

#include <nlohmann/json.hpp>

#include <string>

#include "calc/eval_formula.h"
#include "core/cell_ref.h"
#include "docjson/bounded_value_json.h"
#include "engine/cmd/inspect/result_rows.h"
#include "model/comments.h"
#include "model/rules.h"
#include "model/sheet_cells.h"
#include "structure/name_manager.h"

namespace engine {

namespace {

std::string_view visibility_text(model::Visibility visibility) {
  switch (visibility) {
    case model::Visibility::Visible:
      return "Visible";
    case model::Visibility::Hidden:
      return "Hidden";
    case model::Visibility::VeryHidden:
      return "VeryHidden";
  }
  return "Visible";
}

nlohmann::json optional_range_json(const std::optional<core::RangeRef>& range) {
  return range ? nlohmann::json(core::range_ref_text(*range)) : nlohmann::json();
}

}  // namespace

nlohmann::json tab_color_json(const model::Workbook& wb, const model::Sheet& sheet) {
  if (!sheet.tab_color) return nullptr;
  const std::optional<std::string> hex = model::color_to_hex(*sheet.tab_color, *wb.theme);
  return hex ? nlohmann::json(*hex) : nlohmann::json();
}

nlohmann::json sheet_summary_json(const model::Workbook& wb, const model::Sheet& sheet) {
  nlohmann::json charts = nlohmann::json::array();
  for (const model::Chart& chart : sheet.charts) charts.push_back(chart_summary_json(chart));
  nlohmann::json tables = nlohmann::json::array();
  for (const model::Table& table : sheet.tables) tables.push_back(table_summary_json(table));
  nlohmann::json merges = nlohmann::json::array();
  for (const core::RangeRef& merge : sheet.merges) merges.push_back(core::range_ref_text(merge));
  nlohmann::json freeze = nullptr;
  if (sheet.freeze) freeze = nlohmann::json::array({sheet.freeze->first, sheet.freeze->second});

  return {{"autofilter", sheet.autofilter ? nlohmann::json(core::range_ref_text(sheet.autofilter->range))
                                          : nlohmann::json()},
          {"cells", sheet.cells.len()},
          {"charts", std::move(charts)},
          {"comments", sheet.comments.size()},
          {"conditionalFormats", sheet.cond_formats.size()},
          {"freeze", std::move(freeze)},
          {"images", sheet.images.size()},
          {"merges", std::move(merges)},
          {"name", sheet.name},
          {"protected", sheet.protection.has_value()},
          {"shapes", sheet.shapes.size()},
          {"tabColor", tab_color_json(wb, sheet)},
          {"tables", std::move(tables)},
          {"usedRange", optional_range_json(model::used_range(sheet))},
          {"validations", sheet.validations.size()},
          {"visibility", visibility_text(sheet.visibility)},
          {"zoom", sheet.zoom}};
}

nlohmann::json table_list_entry_json(const model::Sheet& sheet, const model::Table& table) {
  return {{"name", table.name},
          {"range", core::range_ref_text(table.range)},
          {"rows", table.range.rows() - 1},  // rows() is at least 1
          {"sheet", sheet.name}};
}

nlohmann::json table_list_json(const model::Workbook& wb) {
  nlohmann::json list = nlohmann::json::array();
  for (const model::SheetSlot& slot : wb.sheets)
    for (const model::Table& table : slot->tables) list.push_back(table_list_entry_json(*slot, table));
  return list;
}

nlohmann::json name_manager_entry_json(const model::Workbook& wb, const model::DefinedName& name) {
  const size_t sheet = name.scope ? *name.scope : wb.active_sheet;
  const model::Sheet* scope_sheet = name.scope ? model::sheet_at(wb, *name.scope) : nullptr;
  return {{"comment", name.comment},
          {"name", name.name},
          {"refersTo", "=" + name.formula},
          {"scope", scope_sheet ? scope_sheet->name : std::string("Workbook")},
          {"value", docjson::bounded_value_json(calc::eval_formula_text(wb, sheet, 0, 0, name.formula))}};
}

nlohmann::json name_manager_list_json(const model::Workbook& wb) {
  nlohmann::json list = nlohmann::json::array();
  for (nlohmann::json& entry : structure::name_manager_entries(wb)) list.push_back(std::move(entry));
  return list;
}

nlohmann::json script_list_entry_json(std::string_view name, const nlohmann::json& script) {
  return {{"name", name}, {"steps", script.is_array() ? script.size() : 0}};
}

nlohmann::json script_list_json(const nlohmann::json& store) {
  nlohmann::json list = nlohmann::json::array();
  if (!store.is_object()) return list;
  for (const auto& [name, script] : store.items()) list.push_back(script_list_entry_json(name, script));
  return list;
}

}  // namespace engine
