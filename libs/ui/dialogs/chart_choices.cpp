/*
 * Lists the chart kinds a dialog page offers and records the one picked. chart_choices builds the
 * list from the dialog's tab and result, and choose_chart_entry rebuilds it to turn an index into
 * a type and subtype. An index therefore holds only while tab and result stay unchanged.
 */
#include "ui/dialogs/chart_choices.h"

#include <nlohmann/json.hpp>

#include <array>

#include "ui/record_lists.h"

namespace ui {

namespace {

// An empty subtype marks a type's basic form. The size must match the rows: too few would leave
// blank entries at the end.
constexpr std::array<BuiltInChartKind, 20> kChartKinds = {{
    {"column", "", "Clustered Column"},
    {"column", "stacked", "Stacked Column"},
    {"column", "stacked100", "100% Stacked Column"},
    {"bar", "", "Clustered Bar"},
    {"bar", "stacked", "Stacked Bar"},
    {"bar", "stacked100", "100% Stacked Bar"},
    {"line", "", "Line"},
    {"line", "markers", "Line with Markers"},
    {"line", "stacked", "Stacked Line"},
    {"pie", "", "Pie"},
    {"doughnut", "", "Doughnut"},
    {"area", "", "Area"},
    {"area", "stacked", "Stacked Area"},
    {"scatter", "", "Scatter"},
    {"scatter", "lines", "Scatter with Lines"},
    {"radar", "", "Radar"},
    {"histogram", "", "Histogram"},
    {"waterfall", "", "Waterfall"},
    {"funnel", "", "Funnel"},
    {"combo", "", "Combo"},
}};

}  // namespace

// Views a constant array, so the span stays valid throughout the program.
std::span<const BuiltInChartKind> built_in_chart_kinds() { return kChartKinds; }

// Without an array result, pages other than "All Charts" are empty.
std::vector<ChartChoice> chart_choices(const Dialog& dialog) {
  std::vector<ChartChoice> choices;
  if (dialog.tab == "All Charts") {
    choices.reserve(kChartKinds.size());
    for (const BuiltInChartKind& kind : kChartKinds)
      choices.push_back({std::string(kind.type), std::string(kind.subtype), std::string(kind.label)});
  } else if (dialog.result && dialog.result->is_array()) {
    choices.reserve(dialog.result->size());
    for (const nlohmann::json& entry : *dialog.result) {
      auto [type, subtype, label] = type_subtype_label(entry);
      choices.push_back({std::move(type), std::move(subtype), std::move(label)});
    }
  }
  return choices;
}

void choose_chart_entry(Dialog& dialog, size_t index) {
  std::vector<ChartChoice> choices = chart_choices(dialog);
  if (index >= choices.size()) return;
  dialog.selected = uint32_t(index);
  // Indexing by key throws on arrays and strings, so such values are replaced first.
  if (!dialog.values.is_object()) dialog.values = nlohmann::json::object();
  dialog.values["type"] = std::move(choices[index].type);
  dialog.values["subtype"] = std::move(choices[index].subtype);
}

}  // namespace ui
