/*
 * Saves, applies, deletes, lists and summarises scenarios: named sets of values for a list of
 * changing cells. They live in a store read from the workbook's names. Add and delete read the
 * whole list, change it in memory and write it back through run_edit_scenario_add_delete, which
 * refuses a damaged store. Show enters a scenario's values into its cells, while summary tries
 * them on a scratch and lays the outcome out on a new sheet. Name and sheet together identify a
 * scenario, compared without regard to ASCII case.
 */
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "core/ascii.h"
#include "core/text_space.h"
#include "core/unicode_text.h"
#include "engine/cmd/cells/cell_input.h"
#include "engine/cmd/format/style_edits.h"
#include "engine/cmd/sheet/sheet_commands.h"
#include "engine/cmd/sheet/sheet_transactions.h"
#include "engine/cmd/whatif/whatif_commands.h"
#include "engine/cmd/whatif/whatif_errors.h"
#include "engine/engine.h"
#include "engine/transaction.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "whatif/cell_list.h"
#include "whatif/scenario_store.h"
#include "whatif/whatif_trial.h"

namespace engine {
namespace {

constexpr std::string_view kScenarioAdd = "data.scenarioAdd";
constexpr std::string_view kScenarioShow = "data.scenarioShow";
constexpr std::string_view kScenarioDelete = "data.scenarioDelete";
constexpr std::string_view kScenarioSummary = "data.scenarioSummary";
// Applies when a scenario is saved and again when its stored cells are parsed for show and
// summary, so a lower limit would also hit scenarios already stored.
constexpr size_t kScenarioCells = 32;
constexpr size_t kSummaryResultCells = 255;
// Checked only when a scenario is appended; replacing one still works at the limit.
constexpr size_t kMaxScenarios = 1000;
constexpr size_t kMaxScenarioNameChars = 255;

// Gives null when params is no object, the key is missing or the value is no string. The pointer
// refers into params, so params must outlive it.
const std::string* string_param(const nlohmann::json& params, const char* key) {
  if (!params.is_object()) return nullptr;
  auto it = params.find(key);
  return it != params.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

nlohmann::json scenario_to_json(const whatif::Scenario& s) {
  return nlohmann::json{{"name", s.name},
                        {"sheet", s.sheet},
                        {"changing", s.changing},
                        {"values", s.values},
                        {"comment", s.comment}};
}

// Parses a list of cells and turns a parse failure into an error of the given command. Only
// cmd_scenario_show passes a default sheet, because stored cell lists carry no sheet of their own.
Outcome<whatif::CellList> cell_list_param(const model::Workbook& wb, std::string_view text,
                                          std::string_view command, size_t max_cells,
                                          std::optional<size_t> default_sheet = std::nullopt) {
  whatif::WhatIfResult<whatif::CellList> list = whatif::parse_cell_list(wb, text, max_cells, default_sheet);
  if (auto* error = std::get_if<whatif::WhatIfError>(&list)) return whatif_engine_error(*error, command);
  return std::move(std::get<whatif::CellList>(list));
}

// Empty when there is no active sheet, so callers can compare the name without a check of their
// own.
std::string active_sheet_name(const model::Workbook& wb) {
  const model::Sheet* sheet = model::sheet_at(wb, wb.active_sheet);
  return sheet ? sheet->name : std::string();
}

// Carries the whole list and not just the match, because delete has to write the remaining
// scenarios back. index points into list.
struct FoundScenario {
  std::vector<whatif::Scenario> list;
  size_t index = 0;
  bool damaged = false;
};

Outcome<FoundScenario> find_scenario_param(const model::Workbook& wb, const nlohmann::json& params,
                                           std::string_view command) {
  const std::string* name = string_param(params, "name");
  if (!name) return invalid_params_error(command, "missing `name`");
  whatif::ScenarioStore store = whatif::read_scenario_store(*wb.names);
  const std::string active = active_sheet_name(wb);
  const auto& list = store.scenarios;
  std::optional<size_t> found;
  // Two passes, so that a scenario on the active sheet wins over an earlier one elsewhere. With
  // "Best" on Sheet1 and "best" on Sheet2, the name "BEST" finds the second while Sheet2 is
  // active; from Sheet3 the first pass finds nothing and the second takes the one on Sheet1.
  for (size_t i = 0; i < list.size() && !found; ++i)
    if (core::ascii_iequals(list[i].name, *name) && core::ascii_iequals(list[i].sheet, active)) found = i;
  for (size_t i = 0; i < list.size() && !found; ++i)
    if (core::ascii_iequals(list[i].name, *name)) found = i;
  if (!found) return invalid_params_error(command, "no scenario named `" + *name + "`");
  return FoundScenario{std::move(store.scenarios), *found, store.damaged};
}

// Stores the given list in place of the old one, so it must hold each scenario that is to remain.
// The span is read while the edit runs; both callers keep the vector alive until this returns.
Outcome<nlohmann::json> run_edit_scenario_add_delete(Engine& engine, std::span<const whatif::Scenario> list) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    // The store was read before the transaction; a damaged one must not be
    // written over, whichever copy is current.
    if (whatif::read_scenario_store(*ctx.workbook.names).damaged)
      return failed_error(std::string(whatif::kScenarioStoreUnreadable));
    whatif::store_scenarios(ctx.workbook, list);
    return nlohmann::json(nullptr);
  });
}

std::optional<size_t> sheet_named(const model::Workbook& wb, std::string_view name) {
  for (size_t i = 0; i < wb.sheets.size(); ++i)
    if (core::ascii_iequals(wb.sheets[i]->name, name)) return i;
  return std::nullopt;
}

// Counts decoded characters and not bytes, so a name in a script with three bytes per character
// may still use the full 255.
size_t utf8_char_count(std::string_view text) {
  size_t count = 0;
  for (size_t pos = 0; pos < text.size(); ++count) core::utf8_next(text, pos);
  return count;
}

// Gives text such as "A1,B2" without a sheet name. The scenario keeps its sheet in a separate
// field, and show needs both to find the cells again.
std::string joined_cells(const std::vector<core::CellRef>& cells) {
  std::string out;
  for (const core::CellRef& cell : cells) {
    if (!out.empty()) out.push_back(',');
    out += core::cell_ref_text(cell);
  }
  return out;
}

}  // namespace

CommandResult cmd_scenario_add(Engine& engine, const nlohmann::json& params) {
  const std::string* raw_name = string_param(params, "name");
  // Surrounding white space is not part of the name, and a name of nothing else counts as missing.
  // The view refers into params; the record takes its own copy further down.
  const std::string_view name = raw_name ? core::trim_white_space(*raw_name) : std::string_view();
  if (name.empty()) return invalid_params_error(kScenarioAdd, "missing `name`");
  if (utf8_char_count(name) > kMaxScenarioNameChars)
    return invalid_params_error(kScenarioAdd, "the name is too long (255 characters max)");
  const std::string* changing = string_param(params, "changing");
  if (!changing) return invalid_params_error(kScenarioAdd, "missing `changing`");
  Outcome<Document*> doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  const model::Workbook& wb = *doc.value()->workbook;
  Outcome<whatif::CellList> cells = cell_list_param(wb, *changing, kScenarioAdd, kScenarioCells);
  if (!cells) return std::move(cells).error();
  const whatif::CellList& list = cells.value();
  if (list.cells.empty()) return invalid_params_error(kScenarioAdd, "no changing cells");

  whatif::Scenario record;
  record.name = std::string(name);
  // The scenario belongs to the sheet its cell list resolved to, which need not be the active one.
  record.sheet = wb.sheets[list.sheet]->name;
  // Built from the parsed cells and not from the caller's text, so stored lists share one form.
  record.changing = joined_cells(list.cells);
  const auto values = params.find("values");
  // Given values are stored as they are and must match the cells one to one. Without an array the
  // current cell values are captured instead, so a scenario can record the sheet as it stands.
  if (values != params.end() && values->is_array()) {
    if (values->size() != list.cells.size())
      return invalid_params_error(kScenarioAdd, std::to_string(values->size()) + " values for " +
                                                    std::to_string(list.cells.size()) + " changing cells");
    record.values.assign(values->begin(), values->end());
  } else {
    const model::Sheet& sheet = *wb.sheets[list.sheet];
    for (const core::CellRef& cell : list.cells)
      record.values.push_back(whatif::scenario_value_json(model::cell_value(sheet, cell.row, cell.col)));
  }
  if (const std::string* comment = string_param(params, "comment")) record.comment = *comment;
  const auto replace_it = params.find("replace");
  const bool replace = replace_it != params.end() && replace_it->is_boolean() && replace_it->get<bool>();

  whatif::ScenarioStore store = whatif::read_scenario_store(*wb.names);
  if (store.damaged) return failed_error(std::string(whatif::kScenarioStoreUnreadable));
  std::vector<whatif::Scenario>& scenarios = store.scenarios;
  // The same name on another sheet is a different scenario and does not clash.
  auto same = std::find_if(scenarios.begin(), scenarios.end(), [&](const whatif::Scenario& s) {
    return core::ascii_iequals(s.name, record.name) && core::ascii_iequals(s.sheet, record.sheet);
  });
  // A replaced scenario keeps its place in the list; a new one goes to the end.
  if (same != scenarios.end()) {
    if (!replace) return failed_error("A scenario named '" + record.name + "' already exists on this sheet.");
    *same = record;
  } else {
    if (scenarios.size() >= kMaxScenarios) return invalid_params_error(kScenarioAdd, "too many scenarios");
    // The list gets a copy, as the record is still needed for the reply.
    scenarios.push_back(record);
  }
  Outcome<nlohmann::json> edit = run_edit_scenario_add_delete(engine, scenarios);
  if (!edit) return std::move(edit).error();
  return scenario_to_json(record);
}

CommandResult cmd_scenario_show(Engine& engine, const nlohmann::json& params) {
  Outcome<Document*> doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  const model::Workbook& wb = *doc.value()->workbook;
  Outcome<FoundScenario> found = find_scenario_param(wb, params, kScenarioShow);
  if (!found) return std::move(found).error();
  // Refers into found, which holds its own list, so it stays valid through the edit and for the
  // reply.
  const whatif::Scenario& scenario = found.value().list[found.value().index];
  const std::optional<size_t> sheet_index = sheet_named(wb, scenario.sheet);
  if (!sheet_index)
    return invalid_params_error(kScenarioShow,
                                "the scenario's sheet `" + scenario.sheet + "` no longer exists");
  // The stored cells are read on the scenario's own sheet.
  Outcome<whatif::CellList> cells =
      cell_list_param(wb, scenario.changing, kScenarioShow, kScenarioCells, *sheet_index);
  if (!cells) return std::move(cells).error();
  const std::vector<core::CellRef>& targets = cells.value().cells;
  const size_t target_sheet = cells.value().sheet;
  // A stored scenario may hold fewer values than cells or the reverse. With three cells and two
  // values the first two cells are written and the third is left alone.
  const size_t paired = std::min(targets.size(), scenario.values.size());

  Outcome<nlohmann::json> edit = run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    for (size_t i = 0; i < paired; ++i) {
      const core::CellRef at = targets[i];
      // The value is turned into input text and parsed for its cell, so what gets stored is what
      // parse_cell_input makes of that text and not the JSON value itself. A value that fails to
      // parse ends the edit with its error.
      auto cell = parse_cell_input(json_to_input_text(scenario.values[i]), target_sheet, at.row, at.col,
                                   ctx.workbook);
      if (!cell) return std::move(cell).error();
      // Taken after the parse and anew for each cell, so no sheet reference is held while
      // parse_cell_input has the workbook.
      model::Sheet& sheet = model::make_sheet_mut(ctx.workbook.sheets[target_sheet]);
      // Input that parses to no cell empties the target, so a blank stored value clears what was
      // there.
      if (cell.value())
        model::sheet_set_cell(sheet, at.row, at.col, std::move(*cell.value()));
      else
        (void)model::take_cell(sheet, at.row, at.col);
      ctx.record_changed(target_sheet, at.row, at.col);
    }
    return nlohmann::json(nullptr);
  });
  if (!edit) return std::move(edit).error();
  return scenario_to_json(scenario);
}

CommandResult cmd_scenario_delete(Engine& engine, const nlohmann::json& params) {
  Outcome<Document*> doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  Outcome<FoundScenario> found = find_scenario_param(*doc.value()->workbook, params, kScenarioDelete);
  if (!found) return std::move(found).error();
  std::vector<whatif::Scenario>& list = found.value().list;
  // Copied before the erase, which destroys or overwrites that entry. The reply thus gives the
  // stored spelling, not the one asked for.
  const std::string deleted = list[found.value().index].name;
  list.erase(list.begin() + std::ptrdiff_t(found.value().index));
  Outcome<nlohmann::json> edit = run_edit_scenario_add_delete(engine, list);
  if (!edit) return std::move(edit).error();
  return nlohmann::json{{"deleted", deleted}};
}

// Only reads, so it runs no edit. Without `sheet` it lists the active sheet's scenarios, and "*"
// lists those of all sheets. A name that matches nothing gives an empty array and no error.
CommandResult cmd_scenario_manager(Engine& engine, const nlohmann::json& params) {
  Outcome<Document*> doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  const model::Workbook& wb = *doc.value()->workbook;
  const std::string* sheet_param = string_param(params, "sheet");
  const std::string sheet = sheet_param ? *sheet_param : active_sheet_name(wb);
  nlohmann::json out = nlohmann::json::array();
  for (const whatif::Scenario& s : whatif::load_scenarios(*wb.names))
    if (sheet == "*" || core::ascii_iequals(s.sheet, sheet)) out.push_back(scenario_to_json(s));
  return nlohmann::json{{"scenarios", std::move(out)}};
}

namespace {

// Numbering starts at 2: with "Scenario Summary" and "Scenario Summary 2" taken, the result is
// "Scenario Summary 3". The loop ends because a workbook has finitely many sheets.
std::string summary_sheet_name(const model::Workbook& wb) {
  std::string name = "Scenario Summary";
  for (size_t n = 2; sheet_named(wb, name); ++n) name = "Scenario Summary " + std::to_string(n);
  return name;
}

// What the report needs from a source cell, captured before the edit: its address, its value at
// that time and its number format. The edit can then fill the report without going back to the
// source sheet.
struct SummaryCell {
  core::CellRef cell;
  core::Value current;
  core::SharedText format;
};

SummaryCell summary_cell(const model::Workbook& wb, const model::Sheet& sheet, core::CellRef cell) {
  const uint32_t style = model::cell_style_index(sheet, cell.row, cell.col);
  return {cell, model::cell_value(sheet, cell.row, cell.col), model::style_at(*wb.styles, style).num_fmt};
}

}  // namespace

CommandResult cmd_scenario_summary(Engine& engine, const nlohmann::json& params) {
  Outcome<Document*> doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  const model::Workbook& wb = *doc.value()->workbook;
  // From here on the active index is known to be valid, so the sheet can be taken directly.
  if (wb.active_sheet >= wb.sheets.size()) return no_workbook_error();
  const size_t sheet_index = wb.active_sheet;
  const model::Sheet& sheet = *wb.sheets[sheet_index];

  std::vector<whatif::Scenario> scenarios = whatif::load_scenarios(*wb.names);
  // The report covers the active sheet only; scenarios of other sheets are dropped and not counted
  // in the reply.
  std::erase_if(scenarios,
                [&](const whatif::Scenario& s) { return !core::ascii_iequals(s.sheet, sheet.name); });
  if (scenarios.empty()) return failed_error("There are no scenarios on this sheet.");

  std::vector<core::CellRef> result_refs;
  // A blank text is treated like a missing one, and the report then has no section for results.
  if (const std::string* text = string_param(params, "resultCells");
      text && !core::trim_white_space(*text).empty()) {
    Outcome<whatif::CellList> list = cell_list_param(wb, *text, kScenarioSummary, kSummaryResultCells);
    if (!list) return std::move(list).error();
    if (list.value().sheet != sheet_index)
      return invalid_params_error(kScenarioSummary, "result cells must be on the scenarios' sheet");
    result_refs = std::move(list.value().cells);
  }

  // inputs[s] maps the cells of scenarios[s] to their values, so both vectors must keep the same
  // order.
  std::vector<whatif::ScenarioInputs> inputs(scenarios.size());
  std::vector<core::CellRef> changing;
  std::unordered_map<uint64_t, size_t> changing_row;
  for (size_t s = 0; s < scenarios.size(); ++s) {
    Outcome<whatif::CellList> list =
        cell_list_param(wb, scenarios[s].changing, kScenarioSummary, kScenarioCells);
    if (!list) return std::move(list).error();
    const std::vector<core::CellRef>& cells = list.value().cells;
    const size_t paired = std::min(cells.size(), scenarios[s].values.size());
    for (size_t i = 0; i < paired; ++i) {
      // If a list names a cell twice, the later value wins. The date system is passed along
      // because the same date has another serial number in the 1904 system.
      inputs[s][cells[i]] =
          whatif::scenario_input_value(scenarios[s].values[i], core::is_1904(wb.date_system));
      // The row fills the upper 32 bits and the column the lower, so two different cells cannot
      // share a key: row 1, column 0 gives 4294967296, while row 0, column 1 gives 1.
      const uint64_t key = (uint64_t(cells[i].row) << 32) | cells[i].col;
      // Collects each cell once, in the order first seen: scenarios over A1,B1 and B1,C1 give the
      // rows A1, B1, C1.
      if (changing_row.emplace(key, changing.size()).second) changing.push_back(cells[i]);
    }
  }
  // The report is a new sheet, and a protected structure admits none.
  if (wb.protected_structure) return failed_error(kStructureProtectedMessage);

  std::vector<SummaryCell> changing_cells, result_cells;
  for (const core::CellRef& cell : changing) changing_cells.push_back(summary_cell(wb, sheet, cell));
  std::vector<model::CellKey> result_keys;
  for (const core::CellRef& cell : result_refs) {
    result_cells.push_back(summary_cell(wb, sheet, cell));
    result_keys.push_back({sheet_index, cell.row, cell.col});
  }
  // Indexed by scenario first and result cell second. It stays empty, and no scratch is built,
  // when no result cells were asked for.
  std::vector<std::vector<core::Value>> results;
  if (!result_keys.empty()) {
    whatif::WhatIfScratch scratch = whatif::whatif_scratch(doc.value()->calc, wb);
    results = whatif::scenario_result_values(scratch, sheet_index, inputs, result_keys);
  }
  const std::string name = summary_sheet_name(wb);

  Outcome<nlohmann::json> edit = run_edit(
      engine,
      [&](EditContext& ctx) -> Outcome<nlohmann::json> {
        model::Workbook& out = ctx.workbook;
        // The new sheet goes after the last one, so the old sheet count is its index.
        const size_t pos = out.sheets.size();
        insert_blank_sheet(out, pos, name);
        model::Sheet& report = model::make_sheet_mut(out.sheets[pos]);
        model::StyleTable& styles = out.styles.mut();
        const uint32_t bold = style_with_bold(styles, 0);
        auto put = [&](uint32_t row, uint32_t col, core::Value value, uint32_t style) {
          model::sheet_set_cell(report, row, col, model::Cell{std::move(value), nullptr, style});
        };
        // Starts from style 0, so only the number format of the source cell carries over, not its
        // font or fill. The format is copied because c is const and the helper takes its argument
        // as its own.
        auto format_style = [&](const SummaryCell& c) {
          return style_with_number_format_owned(styles, 0, core::SharedText(c.format));
        };
        // Column 1 holds the labels, column 2 the current values, and scenario s has column 3 + s,
        // so the third scenario stands in column 5.
        put(1, 1, core::Value::text("Scenario Summary"), bold);
        put(2, 2, core::Value::text("Current Values:"), bold);
        for (size_t s = 0; s < scenarios.size(); ++s)
          put(2, uint32_t(3 + s), core::Value::text(scenarios[s].name), bold);
        put(3, 1, core::Value::text("Changing Cells:"), bold);
        uint32_t row = 4;
        for (const SummaryCell& c : changing_cells) {
          const uint32_t style = format_style(c);
          put(row, 1, core::Value::text(core::absolute_cell_ref_text(c.cell.row, c.cell.col)), 0);
          put(row, 2, c.current, style);
          // A cell that a scenario does not change shows its current value in that column, since
          // the scenario leaves it as it is.
          for (size_t s = 0; s < scenarios.size(); ++s) {
            auto it = inputs[s].find(c.cell);
            put(row, uint32_t(3 + s), it != inputs[s].end() ? it->second : c.current, style);
          }
          ++row;
        }
        if (!result_cells.empty()) {
          // The heading takes the current row and moves on, so the first result lands on the row
          // below it.
          put(row++, 1, core::Value::text("Result Cells:"), bold);
          for (size_t r = 0; r < result_cells.size(); ++r) {
            const SummaryCell& c = result_cells[r];
            const uint32_t style = format_style(c);
            put(row, 1, core::Value::text(core::absolute_cell_ref_text(c.cell.row, c.cell.col)), 0);
            put(row, 2, c.current, style);
            // A result that was not delivered leaves an empty value instead of reading past the
            // end of either vector.
            for (size_t s = 0; s < scenarios.size(); ++s)
              put(row, uint32_t(3 + s),
                  s < results.size() && r < results[s].size() ? results[s][r] : core::Value(), style);
            ++row;
          }
        }
        // row is already the first one after the data, so adding 1 leaves a blank line. With two
        // changing cells in rows 4 and 5 and no results, row is 6 and the note goes to 7.
        put(row + 1, 1,
            core::Value::text("Notes: Current Values column represents values of changing cells at time "
                              "Scenario Summary Report was created."),
            0);
        model::LineMap& cols = report.cols.mut();
        cols.entry(1).size = 110.0f;
        cols.entry(2).size = 100.0f;
        // Cells of a new sheet are not recorded one by one here; the edit is marked as a change of
        // structure instead.
        ctx.structure_changed = true;
        // Handed out through the edit's result, so the command knows which sheet to activate.
        return nlohmann::json(pos);
      },
      TableSync::Skip);
  if (!edit) return std::move(edit).error();
  // Fetched again after the edit, so the activation acts on the current document. It comes last,
  // and a failed edit leaves the active sheet as it was.
  doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  activate_sheet(*doc.value(), edit.value().get<size_t>());
  return nlohmann::json{{"sheet", name},
                        {"scenarios", scenarios.size()},
                        {"changingCells", changing_cells.size()},
                        {"resultCells", result_cells.size()}};
}

}  // namespace engine
