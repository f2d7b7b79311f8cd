/*
 * Turns a dialog id and its parameters into a dialog ready to show. build_dialog first deals with
 * the ids that open a task pane, then collects the active document, the selection and the active
 * cell into a DialogSource. It offers the id to the form rows and, if they don't know it, to the
 * body rows here. A row sets the title and the starting values the body will edit, and may set a
 * tab, a command for OK, or the result of a command run at opening. A row that can't go on leaves
 * a message and no dialog.
 */
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "core/cell_ref.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "model/workbook.h"
#include "ui/command_port.h"
#include "ui/command_routing.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/catalogue.h"
#include "ui/dialogs/chart_choices.h"
#include "ui/dialogs/dialog_view.h"
#include "ui/shown_error.h"
#include "whatif/solver_saved_model.h"

namespace ui {

namespace {

using Json = nlohmann::json;

// The bodies of these ids are not part of this build.
constexpr std::array<std::string_view, 0> kUnavailable = {};

// Runs a command at opening; none when it fails.
engine::CommandResult run_at_opening(DialogSource& src, std::string_view command) {
  return port_run(src.view.engine, command, Json::object());
}

// For dialogs that only present what a command returned. If the command fails, the dialog still
// opens with no result set, and the error isn't passed on, so the body has to cope with an empty
// result.
Dialog report_dialog(DialogSource& src, std::string_view id, std::string_view title,
                     std::string_view command) {
  Dialog dialog = new_plain_dialog(id, title, Json::object());
  if (engine::CommandResult result = run_at_opening(src, command)) dialog.result = std::move(*result);
  return dialog;
}

std::optional<Dialog> recommended_charts_dialog(DialogSource& src, const Json& params) {
  engine::CommandResult result = run_at_opening(src, "insert.chartRecommendations");
  // Unlike report_dialog, a failure here gives a message instead of a dialog, because the choice
  // made below needs the recommendations.
  if (!result) {
    src.view.message_box = {"Insert Chart", shown_error_text(result.error())};
    return std::nullopt;
  }
  Dialog dialog = new_plain_dialog("recommendedCharts", "Insert Chart", Json::object());
  std::optional<std::string> tab = dialog_text_arg(params, "tab");
  // Only the exact text "All Charts" selects that tab; a missing or different argument leads to
  // the recommended ones.
  dialog.tab = tab == "All Charts" ? "All Charts" : "Recommended Charts";
  dialog.result = std::move(*result);
  choose_chart_entry(dialog, 0);
  return dialog;
}

std::optional<Dialog> select_data_dialog(DialogSource& src, const Json& params) {
  Json chart = dialog_arg(params, "chart");
  std::optional<ChartSourceData> data;
  // JSON keeps signed and unsigned integers apart, so a chart id set from a signed number is
  // accepted if it isn't negative. Without that test, -1 would turn into a huge unsigned id.
  if (chart.is_number_unsigned() || (chart.is_number_integer() && chart.get<int64_t>() >= 0))
    if (src.doc && src.doc->workbook) data = chart_source_data(*src.doc->workbook, chart.get<uint64_t>());
  // A missing or unusable chart argument, no open workbook and a chart without source data all end
  // in this one message.
  if (!data) {
    src.view.message_box = {"Select Data", "Select a chart first."};
    return std::nullopt;
  }
  // "range0" and "categories0" start equal to "range" and "categories", so the opening texts are
  // still at hand after the other two have been edited.
  Json values = {{"chart", chart},
                 {"range", data->source},
                 {"range0", data->source},
                 {"categories", data->categories},
                 {"categories0", data->categories},
                 {"names", data->names},
                 {"remove", Json::array()}};
  return new_plain_dialog("selectData", "Select Data Source", std::move(values));
}

// A saved number shown as the text a user would type: 3 rather than 3.0.
std::string solver_value_text(const Json& value) {
  // Integers already print without a fraction, so only floats need the detour: 3.0 becomes "3",
  // while 2.5 falls through to dump.
  if (value.is_number_float()) {
    double number = value.get<double>();
    // The size limit keeps the cast below within int64_t, where converting a larger double would
    // be undefined.
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 9007199254740992.0)
      return std::to_string(int64_t(number));
  }
  return value.dump();
}

Dialog solver_dialog(DialogSource& src) {
  // These defaults use the same keys as a saved model, so a key the saved model lacks keeps its
  // default.
  Json values = {{"objective", src.active_cell}, {"goal", "max"},       {"value", "0"},   {"variables", ""},
                 {"constraints", Json::array()}, {"nonNegative", true}, {"method", "grg"}};
  if (src.doc && src.doc->workbook && src.doc->workbook->names) {
    const model::Workbook& workbook = *src.doc->workbook;
    // The model is looked up for the active sheet, so a model saved for another sheet isn't
    // offered.
    std::optional<Json> saved = whatif::load_solver_model(*workbook.names, workbook.active_sheet);
    if (saved && saved->is_object())
      for (auto it = saved->begin(); it != saved->end(); ++it)
        values[it.key()] = it.key() == "value" ? Json(solver_value_text(it.value())) : it.value();
  }
  // Set after the saved model is merged, so the operator box starts at "<=" whatever was saved.
  // "newLhs" and "newRhs" get no default, as the body reads an absent field as empty.
  values["newOp"] = "<=";
  Dialog dialog = new_plain_dialog("solver", "Solver Parameters", std::move(values));
  dialog.ok_command = "data.solver";
  return dialog;
}

Dialog analysis_dialog(DialogSource& src, const Json& params) {
  std::string tool = dialog_text_arg(params, "tool").value_or("");
  // With an unknown or absent tool, "tool" stays empty and the requested text is kept in "pick". A
  // known tool replaces this whole object with its own defaults, built from the selection.
  Json values = {{"tool", ""}, {"pick", tool}};
  if (analysis_tool_title(tool)) values = analysis_tool_defaults(tool, src.selection);
  Dialog dialog = new_plain_dialog("analysisToolPak", "Data Analysis", std::move(values));
  dialog.ok_command = "data.analysisToolPak";
  return dialog;
}

Dialog format_cells_opening(DialogSource& src, const Json& params) {
  Dialog dialog = new_plain_dialog("formatCells", "Format Cells", Json::object());
  dialog.tab = dialog_text_arg(params, "tab").value_or("Number");
  // If the cell can't be read the dialog still opens, but without a "style" key.
  if (engine::CommandResult cell = port_run(src.view.engine, "cell.get", Json::object()))
    dialog.values["style"] = dialog_arg(*cell, "style");
  return dialog;
}

Dialog insert_picture_dialog(DialogSource& src, const Json& params) {
  std::optional<std::string> placement = dialog_text_arg(params, "placement");
  // Only "cell" changes the title. An absent placement is stored as "overCells", and any other
  // text is stored as given.
  std::string_view title = placement == "cell" ? "Place Picture in Cell" : "Place Picture over Cells";
  Json values = {{"path", ""}, {"placement", placement.value_or("overCells")}, {"at", src.active_cell}};
  Dialog dialog = new_plain_dialog("insertPicture", title, std::move(values));
  dialog.ok_command = "insert.picture";
  // The picture goes on the sheet shown, so the dialog is bound to it.
  if (src.doc && src.doc->workbook)
    dialog.target = active_sheet_target(src.view.engine, src.doc->workbook->active_sheet);
  return dialog;
}

}  // namespace

namespace {

Json sort_dialog_values(const Json& params) {
  // The extra pair of braces makes "levels" an array holding one object, which the [0] below
  // relies on. The level has no "by" key, and the sort body fills it in as "values".
  Json values{{"header", true}, {"levels", {{{"column", "A"}, {"order", "asc"}}}}};
  if (!params.is_object()) return values;
  // Opened for the range the sort will take, the first level names that
  // range's first column: column A may lie outside it, and a sort by a column
  // the list does not have is refused.
  if (auto range = params.find("range"); range != params.end() && range->is_string()) {
    // "C2:F20" makes the first level "C" and is kept in "range", from which the body later names
    // "D" for an added level. A text that doesn't parse is ignored, which leaves column "A" and no
    // range.
    if (std::optional<core::RangeRef> r = core::parse_range_ref(range->get<std::string>())) {
      values["range"] = core::range_ref_text(*r);
      values["levels"][0]["column"] = core::column_letters(r->start.col);
    }
  }
  // A header setting that isn't a boolean leaves the default of true.
  if (auto header = params.find("header"); header != params.end() && header->is_boolean())
    values["header"] = *header;
  return values;
}

}  // namespace

bool dialog_is_available(std::string_view id) {
  // With an empty list find returns end at once, so every id counts as available, even one that no
  // row knows.
  return std::find(kUnavailable.begin(), kUnavailable.end(), id) == kUnavailable.end();
}

// Returns false for an id it doesn't know and true for the rest, even when the row gave up and
// left out empty. Callers must therefore look at out to learn whether there is a dialog.
bool build_body_row(DialogSource& src, std::string_view id, const Json& params, std::optional<Dialog>& out) {
  if (id == "sort") {
    out = new_plain_dialog(id, "Sort", sort_dialog_values(params));
  } else if (id == "recommendedCharts") {
    out = recommended_charts_dialog(src, params);
  } else if (id == "insertFunction") {
    out = new_plain_dialog(id, "Formula Builder", Json{{"category", "Most Recently Used"}});
  } else if (id == "macros") {
    out = report_dialog(src, id, "Macros", "view.macros");
  } else if (id == "evaluateFormula") {
    out = report_dialog(src, id, "Evaluate Formula", "formulas.evaluateFormula");
  } else if (id == "journal") {
    out = new_plain_dialog(id, "Action Journal", Json::object());
  } else if (id == "about") {
    out = new_plain_dialog(id, "About Varnell", Json::object());
    std::optional<std::string> tab = dialog_text_arg(params, "tab");
    // Only the two named tabs are taken from the parameters; any other text opens "About".
    out->tab = tab == "Models" || tab == "Contributors" ? *tab : "About";
  } else if (id == "find") {
    out = new_plain_dialog(id, "Find and Replace",
                           Json{{"what", ""}, {"with", ""}, {"within", "sheet"}, {"lookIn", "formulas"}});
    Json replace = dialog_arg(params, "replace");
    // Only an explicit true opens the Replace tab; a missing or non-boolean argument means Find.
    out->tab = replace.is_boolean() && replace.get<bool>() ? "Replace" : "Find";
  } else if (id == "start") {
    out = new_plain_dialog(id, "Varnell", Json::object());
  } else if (id == "goalSeek") {
    out = new_plain_dialog(id, "Goal Seek", Json{{"set", src.active_cell}, {"to", "0"}, {"changing", ""}});
  } else if (id == "agents") {
    out = new_plain_dialog(id, "Agent Control", Json::object());
  } else if (id == "goTo") {
    out = new_plain_dialog(id, "Go To", Json{{"reference", ""}});
  } else if (id == "selectData") {
    out = select_data_dialog(src, params);
  } else if (id == "solverResults") {
    // The parameters become the dialog's values as they are, so whoever opens these results
    // supplies the keys the body reads, such as "message", "changed" and "values".
    out = new_plain_dialog(id, "Solver Results", params.is_object() ? params : Json::object());
    // Noted here, as the dialog is created, because the version must be the one Solver left behind
    // and not one from a later edit.
    note_solver_results_origin(*out, src.doc);
  } else if (id == "analysisToolPak") {
    out = analysis_dialog(src, params);
  } else if (id == "statistics") {
    out = report_dialog(src, id, "Workbook Statistics", "review.workbookStatistics");
  } else if (id == "spelling") {
    out = new_plain_dialog(id, "Spelling", Json::object());
    engine::CommandResult result = run_at_opening(src, "review.spelling");
    // A failed check is turned into a result of its own, so the spelling body has an error to
    // show; report_dialog would have left the result empty.
    out->result =
        result ? std::move(*result) : spelling_error_result(engine::engine_error_display(result.error()));
  } else if (id == "accessibility") {
    out = report_dialog(src, id, "Accessibility", "review.checkAccessibility");
  } else if (id == "errorChecking") {
    out = report_dialog(src, id, "Error Checking", "formulas.errorChecking");
  } else if (id == "commandSearch") {
    out = new_plain_dialog(id, "Search Commands", Json::object());
  } else if (id == "pickList") {
    out = new_plain_dialog(id, "Pick From List", Json::object());
  } else if (id == "formatCells") {
    out = format_cells_opening(src, params);
  } else if (id == "insertPicture") {
    out = insert_picture_dialog(src, params);
  } else if (id == "saveCopy") {
    out = new_plain_dialog(id, "Save a Copy", Json{{"format", dialog_arg(params, "format")}});
  } else if (id == "solver") {
    out = solver_dialog(src);
  } else if (id == "nameManager") {
    out = new_plain_dialog(id, "Name Manager", Json::object());
  } else if (id == "scenarioManager") {
    out = new_plain_dialog(id, "Scenario Manager", Json::object());
  } else if (id == "manageRules") {
    out = new_plain_dialog(id, "Conditional Formatting Rules Manager", Json::object());
  } else if (id == "saveChanges") {
    out = new_plain_dialog(id, "Save Changes?",
                           Json{{"title", dialog_arg(params, "title")}, {"uid", dialog_arg(params, "uid")}});
  } else {
    return false;
  }
  return true;
}

std::optional<Dialog> build_dialog(const DialogView& view, std::string_view id, Json params) {
  if (id == "watch" || id == "selectionPane" || id == "formatChart") {
    // The selection pane goes by "selection", while the other two panes use the dialog id itself.
    view.task_pane = id == "selectionPane" ? "selection" : std::string(id);
    return std::nullopt;
  }
  if (id == "comments") {
    // The open task pane is cleared before the command that shows the comments runs, and no dialog
    // follows.
    view.task_pane.reset();
    view.commands.run("review.showComments", Json{{"on", true}});
    return std::nullopt;
  }
  const engine::Document* doc = engine::active_document_or_null(view.engine);
  // doc may be null here, so rows that need a workbook test for it themselves. src refers to view
  // rather than copying it, and is used only during this call.
  DialogSource src{view, doc, selection_text(doc), active_cell_text(doc)};
  std::optional<Dialog> out;
  // The form rows are asked first, so they win if both families know an id. The second answer
  // isn't needed: an unknown id and a row that gave up both leave out empty.
  if (!build_form_row(src, id, params, out)) build_body_row(src, id, params, out);
  return out;
}

}  // namespace ui
