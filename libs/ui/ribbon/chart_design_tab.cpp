/*
 * Draws the buttons for the selected chart and turns clicks into commands, dialogs or a task pane
 * choice. The chart id is copied once at the start of a frame and put into the arguments of each
 * command and dialog. The two drop-down menus are filled from constant tables, and their entries
 * all go through "chart.set". Deleting the chart also clears the selection, after which the tab
 * draws nothing.
 */
#include "ui/ribbon/chart_design_tab.h"

#include <nlohmann/json.hpp>

#include "ui/ribbon/ribbon_frame.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// The payloads leave out the chart, since the table is constant; chart_element_menu supplies the
// id separately. The "-" entry has no command.
constexpr MenuItem kElementItems[] = {
    {"Legend: Bottom", "chart.set", R"({"legend":"bottom"})"},
    {"Legend: Right", "chart.set", R"({"legend":"right"})"},
    {"Legend: Top", "chart.set", R"({"legend":"top"})"},
    {"Legend: None", "chart.set", R"({"legend":"none"})"},
    {"-"},
    {"Data Labels: Show", "chart.set", R"({"dataLabels":true})"},
    {"Data Labels: None", "chart.set", R"({"dataLabels":false})"},
    {"Gridlines: Show", "chart.set", R"({"gridlines":true})"},
    {"Gridlines: None", "chart.set", R"({"gridlines":false})"},
};

// Type and subtype together identify an entry: "column" appears twice, told apart by "stacked". A
// new type word also needs a place in kTypeKeytips for its badge to be found.
constexpr ChartTypeEntry kTypeEntries[] = {
    {"Clustered Column", "column", ""}, {"Stacked Column", "column", "stacked"},
    {"Bar", "bar", ""},                 {"Line", "line", "markers"},
    {"Area", "area", ""},               {"Pie", "pie", ""},
    {"Doughnut", "doughnut", ""},       {"Scatter", "scatter", ""},
    {"Radar", "radar", ""},             {"Waterfall", "waterfall", ""},
    {"Funnel", "funnel", ""},           {"Treemap", "treemap", ""},
};

// The type words of the menu in order, each once: the key tips a Change
// Chart Type badge looks for.
constexpr std::string_view kTypeKeytips[] = {"column", "bar",     "line",      "area",   "pie",    "doughnut",
                                             "scatter", "radar", "waterfall", "funnel", "treemap"};
constexpr std::string_view kElementKeytips[] = {"chart.set"};

// `target` names the control for ribbon_control, while `badge` is the key tip looked up; they can
// differ, as for Chart Title. Without a badge the button still works by click.
void chart_button(const RibbonView& view, tk::Ui& ui, Icon icon, std::string_view label, std::string_view tip,
                  std::string_view target, std::optional<std::string_view> badge,
                  const std::function<void()>& action) {
  ribbon_control(view, ui, target, [&](tk::Ui& c) {
    tk::Response r = large_button(c, icon, 0, label, tip, false);
    if (badge) keytip_badge(view.keytips, c, r, *badge);
    if (r.clicked) action();
  });
}

}  // namespace

std::span<const MenuItem> chart_element_menu_items() { return kElementItems; }
std::span<const ChartTypeEntry> chart_type_entries() { return kTypeEntries; }

void chart_element_menu(const RibbonView& view, tk::Ui& ui, uint32_t chart) {
  // Holds the part shared by all entries. It is a local passed by pointer, so the pointer is good
  // only during this call.
  const Json common{{"chart", chart}};
  command_menu_items(view, ui, kElementItems, &common);
}

void chart_type_menu(const RibbonView& view, tk::Ui& ui, uint32_t chart) {
  for (const ChartTypeEntry& e : kTypeEntries) {
    // No entry is marked as the current type, because the menu is given only the chart's id.
    if (!ui.selectable_label(false, e.label).clicked) continue;
    ui.close_menu();
    // The subtype is sent even when empty. "Stacked Column" on chart 7 sends chart 7, type
    // "column" and subtype "stacked"; "Pie" sends subtype "".
    view.commands.run("chart.set", Json{{"chart", chart}, {"type", e.type}, {"subtype", e.subtype}});
  }
}

void chart_design_tab(const RibbonView& view, tk::Ui& ui) {
  if (!view.selected_chart) return;
  // A copy, because the Delete button resets view.selected_chart while this function is still
  // running.
  const uint32_t chart = *view.selected_chart;
  const Json named{{"chart", chart}};

  ribbon_control(view, ui, "chart.set", [&](tk::Ui& c) {
    tk::Response r = large_button(c, Icon::ChartElements, 0, "Add Chart\nElement", "Add Chart Element", true);
    keytip_badge_prefixes(view.keytips, c, r, kElementKeytips);
    // Both drop-down buttons stand for "chart.set", so the request to open one uses a name of its
    // own, here "chart.addElement", to tell them apart.
    dropdown_below(c, r, take_dropdown_request(view.dropdown_request, "chart.addElement"),
                   [&](tk::Ui& body) { chart_element_menu(view, body, chart); });
  });
  chart_button(view, ui, Icon::SwitchRowColumn, "Switch\nRow/Column", "Switch Row/Column",
               "chart.switchRowColumn", "chart.switchRowColumn",
               [&] { view.commands.run("chart.switchRowColumn", named); });
  chart_button(view, ui, Icon::SelectData, "Select\nData", "Select Data", "dialog:selectData", std::nullopt,
               [&] { view.commands.open_dialog("selectData", named); });
  ribbon_control(view, ui, "chart.set", [&](tk::Ui& c) {
    tk::Response r = large_button(c, Icon::ChartType, 0, "Change\nChart Type", "Change Chart Type", true);
    keytip_badge_prefixes(view.keytips, c, r, kTypeKeytips);
    dropdown_below(c, r, take_dropdown_request(view.dropdown_request, "chart.changeType"),
                   [&](tk::Ui& body) { chart_type_menu(view, body, chart); });
  });
  {
    // Drawn without ribbon_control or a badge: a click runs no command and only names the pane to
    // show.
    tk::Response r = large_button(ui, Icon::FormatPane, 0, "Format\nPane", "Format Chart pane", false);
    if (r.clicked) view.task_pane = "formatChart";
  }
  chart_button(view, ui, Icon::ChartTitle, "Chart\nTitle", "Edit chart title", "dialog:chartTitle",
               "chartTitle", [&] { view.commands.open_dialog("chartTitle", named); });
  chart_button(view, ui, Icon::DeleteObject, "Delete\nChart", "Delete chart", "chart.delete", "chart.delete",
               [&] {
                 view.commands.run("chart.delete", named);
                 // The tab leaves the strip whether or not the chart went.
                 view.selected_chart.reset();
               });
}

}  // namespace ui
