// Describing PivotTables: every one of the workbook, or one with the fields
// of its source as a field list shows them.

#include "core/ascii_case.h"
#include "engine/cmd/pivot/pivot_commands.h"
#include "engine/engine.h"
#include "pivot/pivot_fields.h"
#include "pivot/refresh.h"
#include "pivot/source_read.h"

namespace engine {
namespace {

// Describes PivotTables as JSON without editing the workbook. `pivot_table_json` builds the
// description shared by both commands: `cmd_pivot_list` collects one for each pivot of each sheet,
// and `cmd_pivot_fields` takes one resolved pivot and adds its source columns, its calculated
// fields and either a record count or the reason the source couldn't be read.
std::string_view layout_word(model::PivotLayout layout) {
  switch (layout) {
    case model::PivotLayout::Compact:
      return "compact";
    case model::PivotLayout::Outline:
      return "outline";
    case model::PivotLayout::Tabular:
      return "tabular";
  }
  return "compact";
}

}  // namespace

// `sheet` is an index into the workbook, and one out of range gives an empty sheet name. `range`
// and `valuesPosition` are null when the pivot has no such value. `subtotals` folds two flags into
// one word: "none" whenever subtotals are off, whatever position is stored, otherwise "top" or
// "bottom", words `cmd_pivot_layout` accepts back.
nlohmann::json pivot_table_json(const model::Workbook& workbook, size_t sheet, const model::PivotTable& p) {
  return nlohmann::json{
      {"anchor", core::cell_ref_text(p.anchor)},
      {"calculatedFields", pivot::pivot_calculated_fields_json(p.calculated_fields)},
      {"columns", pivot::pivot_axis_fields_json(p.columns)},
      {"filters", pivot::pivot_filters_json(p.filters, p.rows, p.columns)},
      {"grandTotalsCols", p.grand_totals_cols},
      {"grandTotalsRows", p.grand_totals_rows},
      {"id", p.id},
      {"layout", layout_word(p.layout)},
      {"name", p.name},
      {"range", p.last_range ? nlohmann::json(core::range_ref_text(*p.last_range)) : nlohmann::json()},
      {"rows", pivot::pivot_axis_fields_json(p.rows)},
      {"sheet", sheet < workbook.sheets.size() ? workbook.sheets[sheet]->name : std::string()},
      {"showHeaders", p.show_headers},
      {"source", p.source},
      {"style", p.style},
      {"subtotals", !p.subtotals      ? "none"
                    : p.subtotals_top ? "top"
                                      : "bottom"},
      {"values", pivot::pivot_values_json(p.values)},
      {"valuesOnRows", p.values_on_rows},
      {"valuesPosition", p.values_position ? nlohmann::json(*p.values_position) : nlohmann::json()},
  };
}

CommandResult cmd_pivot_list(Engine& engine, const nlohmann::json&) {
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  const model::Workbook& wb = *doc->workbook;
  nlohmann::json out = nlohmann::json::array();
  // Entries come in sheet order, then in the order each sheet holds its pivots. A workbook without
  // any gives an empty array, not an error.
  for (size_t s = 0; s < wb.sheets.size(); ++s)
    for (const model::PivotTable& p : wb.sheets[s]->pivots) out.push_back(pivot_table_json(wb, s, p));
  return out;
}

CommandResult cmd_pivot_fields(Engine& engine, const nlohmann::json& params) {
  Outcome<PivotTarget> target = resolve_pivot_target(engine, params);
  if (!target) return std::move(target).error();
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  const model::Workbook& wb = *doc->workbook;
  const PivotTarget at = target.value();
  // The indexes are tested against this workbook before use, the sheet first because the pivot
  // test reads it.
  if (at.sheet >= wb.sheets.size() || at.pivot >= wb.sheets[at.sheet]->pivots.size())
    return failed_error(std::string(pivot::kNoSuchPivot));
  const model::PivotTable& p = wb.sheets[at.sheet]->pivots[at.pivot];
  nlohmann::json out = pivot_table_json(wb, at.sheet, p);
  nlohmann::json fields = nlohmann::json::array();
  // An unreadable source doesn't fail the command. The pivot can still be described, so the
  // failure is reported inside the result further down.
  core::Result<pivot::PivotSource> source = pivot::pivot_build_source(wb, p.source, at.sheet);
  if (source)
    for (size_t c = 0; c < source->names.size(); ++c)
      fields.push_back(pivot::pivot_source_field_json(*source, c, p, wb));
  // Calculated fields are stored in the pivot itself, so they are listed even when the source
  // can't be read. They follow the source columns.
  for (const model::PivotCalcField& calc : p.calculated_fields) {
    // A calculated field is in use when some entry of the values area names it, ignoring ASCII
    // case. That gives `areas` as ["values"], otherwise an empty array.
    const bool used = std::any_of(p.values.begin(), p.values.end(), [&](const model::PivotValue& v) {
      return core::eq_ignore_ascii_case(v.source_col, calc.name);
    });
    fields.push_back({{"areas", used ? nlohmann::json::array({"values"}) : nlohmann::json::array()},
                      {"calculated", true},
                      {"date", false},
                      {"formula", calc.formula},
                      {"name", calc.name},
                      {"numeric", true},
                      {"samples", nlohmann::json::array()}});
  }
  out["fields"] = std::move(fields);
  // The result holds either `records` or `error`, so a caller can tell from the keys whether the
  // source was read.
  if (source)
    out["records"] = source->rows.size();
  else
    out["error"] = source.error();
  return out;
}

}  // namespace engine
