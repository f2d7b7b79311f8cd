/*
 * Reads workbook-level settings and names from the parsed workbook part into the model. Sheets
 * must already be in the model before read_defined_names runs, since it stores print settings in
 * them through the index map. That function also collects the chart names, and resolve_chart_names
 * later replaces references to them in the series, so it has to run after both the names and the
 * charts are in place.
 */
#include "xlsx/workbook_part.h"

#include <cmath>

#include "core/ascii.h"
#include "core/text_space.h"
#include "model/chart.h"
#include "package/xml/xml_element.h"
#include "xlsx/formula_text.h"
#include "xlsx/import_names.h"

namespace xlsx {

namespace {

constexpr uint32_t kMaxIterationsCap = 32767;

}  // namespace

// The mode, iterative and precision fields are set on each call, falling back to fixed defaults.
// The iteration count and maximum change keep the caller's values when their attributes give no
// number.
bool read_calc_settings(const XmlElement& calc_pr, model::CalcSettings& calc) {
  auto mode = attr(calc_pr, "calcMode");
  if (mode == "manual") {
    calc.mode = model::CalcMode::Manual;
  } else if (mode == "autoNoTable") {
    calc.mode = model::CalcMode::AutomaticExceptTables;
  } else {
    calc.mode = model::CalcMode::Automatic;
  }
  calc.iterative = attr_bool(calc_pr, "iterate").value_or(false);
  if (auto count = attr_u32(calc_pr, "iterateCount")) {
    // Held within 1 to 32767: 0 becomes 1 and 40000 becomes 32767.
    calc.max_iterations = *count == 0 ? 1 : std::min(*count, kMaxIterationsCap);
  }
  // The sign is dropped, so -0.01 is stored as 0.01.
  if (auto delta = attr_f64(calc_pr, "iterateDelta")) calc.max_change = std::fabs(*delta);
  auto full_precision = attr_bool(calc_pr, "fullPrecision");
  // The model holds the opposite of the attribute: fullPrecision="0" gives true, and absence gives
  // false.
  calc.precision_as_displayed = full_precision ? !*full_precision : false;
  return attr_bool(calc_pr, "fullCalcOnLoad").value_or(false);
}

// The index is returned as the file gives it, with no check against the number of sheets.
size_t read_active_tab(const XmlElement& workbook) {
  const XmlElement* view = child_path(workbook, {"bookViews", "workbookView"});
  if (!view) return 0;
  return attr_u32(*view, "activeTab").value_or(0);
}

void read_defined_names(const XmlElement& workbook, const SheetIndexMap& sheet_index_map, model::Workbook& wb,
                        ChartNames& chart_names) {
  const XmlElement* list = child(workbook, "definedNames");
  if (!list) return;
  for (const XmlElement& entry : list->children) {
    if (entry.name != "definedName") continue;
    auto written = attr(entry, "name");
    if (!written) continue;
    std::optional<size_t> scope;
    if (auto local = attr_u32(entry, "localSheetId")) {
      // localSheetId counts the file's sheet entries, not the model's sheets. With a map of {0,
      // none, 1}, id 2 gives scope 1, while ids 1 and 3 drop the name.
      if (*local >= sheet_index_map.size() || !sheet_index_map[*local]) continue;
      scope = sheet_index_map[*local];
    }
    std::string_view text = trim_unicode_space(entry.text);
    // Built-in names are matched without regard to ASCII case; an ordinary name is stored as
    // written.
    std::string lower = core::ascii_to_lower(*written);
    if (lower == "_xlnm._filterdatabase") continue;
    if (lower.starts_with("_xlchart.")) {
      chart_names.emplace_back(std::move(lower), formula_from_ooxml(text));
      continue;
    }
    if (lower == "_xlnm.print_area") {
      // A print area needs a sheet to belong to. Without a scope it is dropped and does not become
      // an ordinary name; print titles below follow the same rule.
      if (!scope) continue;
      model::Sheet& sheet = model::make_sheet_mut(wb.sheets[*scope]);
      sheet.print.print_area = print_area_from_name_text(text);
      continue;
    }
    if (lower == "_xlnm.print_titles") {
      if (!scope) continue;
      model::Sheet& sheet = model::make_sheet_mut(wb.sheets[*scope]);
      PrintTitles titles = print_titles_from_name_text(text);
      sheet.print.title_rows = titles.rows;
      sheet.print.title_cols = titles.cols;
      continue;
    }
    model::DefinedName name;
    name.name = std::string(*written);
    name.scope = scope;
    name.formula = formula_from_ooxml(text);
    name.comment = std::string(attr(entry, "comment").value_or(""));
    name.hidden = attr_bool(entry, "hidden").value_or(false);
    wb.names.mut().push_back(std::move(name));
  }
}

// Taken by value so that callers can move the text in and get it back unchanged when no name
// matches. The comparison covers the whole text, so a name inside a longer formula is not
// replaced.
std::string resolve_chart_name_ref(const ChartNames& chart_names, std::string text) {
  for (const auto& [name, formula] : chart_names) {
    if (core::ascii_iequals(name, text)) return formula;
  }
  return text;
}

void resolve_chart_names(model::Workbook& wb, const ChartNames& chart_names) {
  if (chart_names.empty()) return;
  for (model::SheetSlot& slot : wb.sheets) {
    // Tested before make_sheet_mut, so a sheet without charts is never opened for change.
    if (slot->charts.empty()) continue;
    model::Sheet& sheet = model::make_sheet_mut(slot);
    for (model::Chart& chart : sheet.charts) {
      for (model::Series& series : chart.series) {
        series.values = resolve_chart_name_ref(chart_names, std::move(series.values));
        if (series.categories) {
          series.categories = resolve_chart_name_ref(chart_names, std::move(*series.categories));
        }
        if (series.name) series.name = resolve_chart_name_ref(chart_names, std::move(*series.name));
      }
    }
  }
}

}  // namespace xlsx
