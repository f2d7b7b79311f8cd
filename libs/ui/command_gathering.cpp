/*
 * Decides what a command opens when it is started from the window without parameters, and opens
 * it. A constant table maps command ids to a dialog, pane, ribbon menu, tab, File page or other
 * command; window_gathering looks there first and then asks the engine's definition whether a
 * required parameter is missing. open_gathering acts on the answer by setting fields of GuiState
 * or by calling the dialog, backstage and command functions.
 */
#include "ui/command_gathering.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

#include "engine/command_def.h"
#include "engine/command_lookup.h"
#include "ui/backstage/backstage.h"
#include "ui/command_routing.h"
#include "ui/gui_state.h"
#include "ui/ui_effects.h"

namespace ui {

namespace {

using Json = nlohmann::json;
using K = Gathering::Kind;

// The parameters are kept as JSON text, because a constexpr table cannot hold a Json object;
// open_gathering parses them at each opening. The views are not copies, so they must point at
// literals.
constexpr Gathering dialog(std::string_view id, std::string_view params = {}) {
  return {K::Dialog, id, {}, params};
}
constexpr Gathering pane(std::string_view id) { return {K::Pane, id, {}, {}}; }
// The arguments come as tab, then control, but Gathering stores the control first as its target,
// so the two are swapped here.
constexpr Gathering dropdown(std::string_view tab, std::string_view control) {
  return {K::Dropdown, control, tab, {}};
}
// The target stays empty, as open_gathering reads only the tab for this kind.
constexpr Gathering tab(std::string_view name) { return {K::Tab, {}, name, {}}; }
// The command is run with an empty object, and open_gathering does not look it up in the table
// again.
constexpr Gathering leads_to(std::string_view command) { return {K::Command, command, {}, {}}; }
constexpr Gathering nowhere() { return {K::Nowhere, {}, {}, {}}; }

// Every command whose start without parameters is not the command alone.
// Commands needing a parameter that are not listed have no place in the
// window (their parameters come from a gesture, a pane's own controls or a
// program); so have the commands listed as nowhere, which answer a program
// and show a person nothing.
constexpr std::pair<std::string_view, Gathering> kGatherings[] = {
    // Listings a person reads in a pane or a dialog built from them.
    {"arrange.selectionPane", pane("selection")},
    {"formulas.watchWindow", pane("watch")},
    {"formulas.nameManager", dialog("nameManager")},
    {"formulas.deleteName", dialog("nameManager")},
    {"formulas.errorChecking", dialog("errorChecking")},
    {"home.manageRules", dialog("manageRules")},
    {"review.spelling", dialog("spelling")},
    {"review.addToDictionary", dialog("spelling")},
    {"review.changeSpelling", dialog("spelling")},
    {"review.workbookStatistics", dialog("statistics")},
    {"review.checkAccessibility", dialog("accessibility")},
    {"review.allowEditRanges", dialog("allowEditRanges")},
    {"view.macros", dialog("macros")},
    {"automate.allScripts", dialog("macros")},
    {"automate.runScript", dialog("macros")},
    {"automate.deleteScript", dialog("macros")},
    {"insert.chartRecommendations", dialog("recommendedCharts")},
    // The functions a person used last are chosen where all of them are.
    {"formulas.recentlyUsed", dialog("insertFunction")},
    // The File screen's Print page shows the pages the preview lists.
    {"file.printPreview", {K::FileScreen, "print", {}, {}}},
    {"options.standardFont", {K::FileScreen, "options", {}, {}}},
    // The dialogs that ask for what the command needs.
    {"file.exportCsv", dialog("saveCopy", R"({"format":"csv"})")},
    {"file.exportHtml", dialog("saveCopy", R"({"format":"html"})")},
    {"edit.goTo", dialog("goTo")},
    {"edit.find", dialog("find")},
    {"edit.replace", dialog("find", R"({"replace":true})")},
    {"home.rowHeight", dialog("rowHeight")},
    {"home.columnWidth", dialog("columnWidth")},
    {"home.defaultWidth", dialog("defaultWidth")},
    {"sheet.rename", dialog("renameSheet")},
    {"sheet.move", dialog("moveSheet")},
    {"view.zoom", dialog("zoom")},
    {"insert.sparkline", dialog("sparkline", R"({"type":"line"})")},
    {"data.goalSeek", dialog("goalSeek")},
    {"data.forecastSheet", dialog("forecastSheet")},
    {"data.scenarioManager", dialog("scenarioManager")},
    {"data.dataTable", dialog("dataTable")},
    {"data.advancedFilter", dialog("advancedFilter")},
    {"pageLayout.pageSetup", dialog("pageSetup")},
    {"chart.selectData", {K::Dialog, "selectData", {}, {}, true}},
    // The ribbon's menus that offer the choice.
    {"home.fontName", dropdown("Home", "home.fontName")},
    {"home.fontSize", dropdown("Home", "home.fontSize")},
    {"home.fontColor", dropdown("Home", "home.fontColor")},
    {"home.fillColor", dropdown("Home", "home.fillColor")},
    {"home.numberFormat", dropdown("Home", "home.numberFormat")},
    {"home.conditionalFormat", dropdown("Home", "home.conditionalFormat")},
    {"home.newCellStyle", dropdown("Home", "home.newCellStyle")},
    {"formulas.useInFormula", dropdown("Formulas", "formulas.useInFormula")},
    {"formulas.financial", dropdown("Formulas", "formulas.financial")},
    {"formulas.logical", dropdown("Formulas", "formulas.logical")},
    {"formulas.text", dropdown("Formulas", "formulas.text")},
    {"formulas.dateTime", dropdown("Formulas", "formulas.dateTime")},
    {"formulas.lookupReference", dropdown("Formulas", "formulas.lookup")},
    {"formulas.mathTrig", dropdown("Formulas", "formulas.mathTrig")},
    {"formulas.moreFunctions", dropdown("Formulas", "formulas.moreFunctions")},
    // The tab whose controls set it.
    {"pageLayout.scaleToFit", tab("Page Layout")},
    // A PivotTable's fields are placed in its fields pane.
    {"pivot.addField", leads_to("pivot.fieldList")},
    {"pivot.removeField", leads_to("pivot.fieldList")},
    {"pivot.moveField", leads_to("pivot.fieldList")},
    {"pivot.filter", leads_to("pivot.fieldList")},
    {"pivot.sort", leads_to("pivot.fieldList")},
    {"pivot.group", leads_to("pivot.fieldList")},
    {"pivot.collapse", leads_to("pivot.fieldList")},
    // A program's questions and steps.
    {"file.saveBytes", nowhere()},
    {"selection.set", nowhere()},
    {"selection.move", nowhere()},
    {"selection.next", nowhere()},
    {"sheet.activate", nowhere()},
    {"data.validate", nowhere()},
    {"formulas.functions", nowhere()},
    {"document.inspect", nowhere()},
    {"sheet.read", nowhere()},
    {"cell.get", nowhere()},
    {"selection.stats", nowhere()},
    {"history.list", nowhere()},
    {"app.commands", nowhere()},
    {"pivot.list", nowhere()},
    {"data.queriesConnections", nowhere()},
    {"edit.autoFill", nowhere()},
    {"data.showLevels", nowhere()},
    {"view.customViews", nowhere()},
};

// An id the engine does not know, or one without a definition, counts as needing nothing. Optional
// parameters do not count either, so a command that has only those is not held back.
bool needs_a_parameter(std::string_view id) {
  const engine::CommandSpec* spec = engine::find_command(id);
  if (!spec || !spec->definition) return false;
  const auto& params = spec->definition->params;
  return std::any_of(params.begin(), params.end(), [](const engine::ParamDef& p) { return p.required; });
}

}  // namespace

// The table comes before the definition, so a listed command opens its entry whether or not it has
// required parameters. For example, "edit.replace" gives the "find" dialog with {"replace":true},
// while an unlisted id with a required parameter gives nowhere, and one without gives a default
// Gathering. The scan stops at the first match, so a second entry for the same id would have no
// effect.
Gathering window_gathering(std::string_view id) {
  for (const auto& [command, gathering] : kGatherings)
    if (command == id) return gathering;
  return needs_a_parameter(id) ? nowhere() : Gathering{};
}

bool open_gathering(GuiState& state, std::string_view id) {
  const Gathering road = window_gathering(id);
  switch (road.kind) {
    case K::Run:
    case K::Nowhere:
      // Nothing was opened; the caller learns this from the result, which does not tell the two
      // kinds apart.
      return false;
    case K::Dialog: {
      // Empty text becomes an empty object, not null, so the dialog gets an object either way.
      // Json::parse throws on malformed text, so the table's literals must be valid JSON.
      Json params = road.params.empty() ? Json::object() : Json::parse(road.params);
      // The "chart" key is added only when a chart is selected; without one the dialog opens with
      // the table's parameters alone.
      if (road.of_selected_chart && state.selected_chart) params["chart"] = *state.selected_chart;
      open_dialog(state, road.target, params);
      return true;
    }
    case K::Pane:
      state.task_pane = std::string(road.target);
      return true;
    case K::Dropdown:
      // The menu hangs from a control on this tab, so the tab is chosen and a collapsed ribbon
      // unfolded along with the request. "formulas.lookupReference" shows the Formulas tab and
      // asks for "formulas.lookup": the control's id need not equal the command's.
      state.ui.ribbon_tab = std::string(road.tab);
      state.ui.ribbon_collapsed = false;
      state.dropdown_request = std::string(road.target);
      return true;
    case K::Tab:
      state.ui.ribbon_tab = std::string(road.tab);
      state.ui.ribbon_collapsed = false;
      return true;
    case K::FileScreen:
      // A name that matches no page opens nothing, yet the result is still true, so a new table
      // entry must use a name backstage_page_from_name knows.
      if (std::optional<BackstagePage> page = backstage_page_from_name(road.target))
        open_backstage_page(state, *page);
      return true;
    case K::Command:
      // The result reports only that the id led to another command; whether that command succeeded
      // is not passed on.
      run_command(state, road.target, Json::object());
      return true;
  }
  // Each kind handled above returns inside the switch, so this serves only a value outside them.
  return false;
}

}  // namespace ui
