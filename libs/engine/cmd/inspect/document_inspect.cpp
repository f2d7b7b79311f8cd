// document.inspect: a summary of the active document and each of its sheets.

#include "engine/cmd/inspect/inspect_commands.h"
#include "engine/engine.h"
#include "engine/result_rows.h"
#include "model/sheet_cells.h"
#include "model/theme.h"

namespace engine {

namespace {

constexpr size_t kInspectHistoryLabels = 20;

std::string_view calc_mode_name(model::CalcMode mode) {
  switch (mode) {
    case model::CalcMode::Automatic:
      return "Automatic";
    case model::CalcMode::AutomaticExceptTables:
      return "AutomaticExceptTables";
    case model::CalcMode::Manual:
      return "Manual";
  }
  return "Automatic";
}

std::string_view cell_mode_name(CellMode mode) {
  switch (mode) {
    case CellMode::Ready:
      return "Ready";
    case CellMode::Enter:
      return "Enter";
    case CellMode::Edit:
      return "Edit";
    case CellMode::Point:
      return "Point";
  }
  return "Ready";
}

std::string_view visibility_name(model::Visibility visibility) {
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

nlohmann::json newest_labels(const std::vector<UndoEntry>& stack, size_t limit) {
  nlohmann::json labels = nlohmann::json::array();
  for (auto it = stack.rbegin(); it != stack.rend() && labels.size() < limit; ++it)
    labels.push_back(it->label);
  return labels;
}

// The summary of one sheet that document.inspect lists.
nlohmann::json sheet_summary(const model::Workbook& workbook, const model::Sheet& sheet) {
  nlohmann::json charts = nlohmann::json::array();
  for (const model::Chart& chart : sheet.charts) charts.push_back(chart_summary_json(chart));
  nlohmann::json tables = nlohmann::json::array();
  for (const model::Table& table : sheet.tables) tables.push_back(table_summary_json(table));
  nlohmann::json merges = nlohmann::json::array();
  for (const core::RangeRef& merge : sheet.merges) merges.push_back(core::range_ref_text(merge));

  nlohmann::json out = nlohmann::json::object();
  out["autofilter"] = sheet.autofilter ? nlohmann::json(core::range_ref_text(sheet.autofilter->range))
                                       : nlohmann::json(nullptr);
  out["cells"] = sheet.cells.len();
  out["charts"] = std::move(charts);
  out["comments"] = sheet.comments.size();
  out["conditionalFormats"] = sheet.cond_formats.size();
  out["freeze"] = sheet.freeze ? nlohmann::json::array({sheet.freeze->first, sheet.freeze->second})
                               : nlohmann::json(nullptr);
  out["images"] = sheet.images.size();
  out["merges"] = std::move(merges);
  out["name"] = sheet.name;
  out["protected"] = sheet.protection.has_value();
  out["shapes"] = sheet.shapes.size();
  std::optional<std::string> tab;
  if (sheet.tab_color) tab = model::color_to_hex(*sheet.tab_color, *workbook.theme);
  out["tabColor"] = tab ? nlohmann::json(*tab) : nlohmann::json(nullptr);
  out["tables"] = std::move(tables);
  std::optional<core::RangeRef> used = model::used_range(sheet);
  out["usedRange"] = used ? nlohmann::json(core::range_ref_text(*used)) : nlohmann::json(nullptr);
  out["validations"] = sheet.validations.size();
  out["visibility"] = visibility_name(sheet.visibility);
  out["zoom"] = sheet.zoom;
  return out;
}

}  // namespace

CommandResult cmd_document_inspect(Engine& engine, const nlohmann::json&) {
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  const model::Workbook& workbook = *doc->workbook;

  nlohmann::json names = nlohmann::json::array();
  for (const model::DefinedName& name : *workbook.names) names.push_back(defined_name_json(name));
  nlohmann::json sheets = nlohmann::json::array();
  for (const model::SheetSlot& slot : workbook.sheets) sheets.push_back(sheet_summary(workbook, *slot));

  nlohmann::json result = nlohmann::json::object();
  result["activeCell"] = core::cell_ref_text(doc->selection.active);
  result["activeSheet"] = workbook.active_sheet;
  result["calcMode"] = calc_mode_name(workbook.calc.mode);
  result["dirty"] = doc->dirty();
  result["mode"] = cell_mode_name(engine.mode);
  result["names"] = std::move(names);
  if (doc->path) {
    const std::u8string utf8 = doc->path->u8string();
    result["path"] = std::string(utf8.begin(), utf8.end());
  } else {
    result["path"] = nullptr;
  }
  result["redo"] = newest_labels(doc->redo, kInspectHistoryLabels);
  result["selection"] = ranges_a1_text(doc->selection.ranges);
  result["sheets"] = std::move(sheets);
  result["theme"] = workbook.theme->name;
  result["title"] = document_display_name(*doc);
  result["undo"] = newest_labels(doc->undo, kInspectHistoryLabels);
  return result;
}

}  // namespace engine
