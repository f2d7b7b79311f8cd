#pragma once

// The workbook part written from the model: sheet entries, defined names
// with print areas and titles, workbook properties, structure protection,
// the view and the calculation settings.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "model/workbook.h"

namespace xlsx {

inline constexpr std::string_view kWorkbookPart = "xl/workbook.xml";

// What the package writer hands over besides the workbook.
struct WorkbookPartInput {
  size_t active_tab = 0;      // model sheet index
  std::string sheet_entries;  // the "sheet" elements in written order
  // Where kept chart sheets stand: entry k stands before model sheet
  // positions[k] (at the end when past the last sheet).
  std::span<const uint64_t> kept_chart_sheet_positions;
  std::string_view external_references;  // kept "externalReferences" text
  std::string_view kept_file_version;    // kept "fileVersion" element
  std::string_view kept_workbook_pr;     // kept attributes of "workbookPr"
  std::string_view kept_ext;             // kept "ext" elements of the extension list
  std::string_view pivot_caches;         // the "pivotCaches" element, or empty
  std::span<const std::string> hidden_chart_formulas;
  std::span<const std::string> slicer_cache_names;  // each a name of "#N/A"
  bool full_calc_on_load = false;
  // Stored table name (ASCII lower-cased) -> the name its part carries.
  const std::unordered_map<std::string, std::string>* table_renames = nullptr;
};

// Model sheet i's position among the written sheets: i plus the kept chart
// sheets that stand before or at it.
size_t written_sheet_position(std::span<const uint64_t> kept_chart_sheet_positions, size_t sheet_index);

// The active tab: the active sheet when in range and visible, else the first
// visible sheet, else sheet 0.
size_t choose_active_tab(const model::Workbook& workbook);
bool any_sheet_visible(const model::Workbook& workbook);

// One "sheet" element. `show` writes no state, for the one sheet that must
// be shown when every sheet is hidden.
std::string sheet_entry_xml(const model::Sheet& sheet, uint32_t sheet_id, std::string_view rel_id, bool show);

// The content of "definedNames": model names (the first of an ASCII
// case-insensitive name and scope wins), hidden chart-data names, slicer
// cache names, then each sheet's print area and print titles.
std::string defined_names_xml(const model::Workbook& workbook,
                              std::span<const std::string> hidden_chart_formulas,
                              std::span<const uint64_t> kept_chart_sheet_positions,
                              const std::unordered_map<std::string, std::string>* table_renames = nullptr,
                              std::span<const std::string> slicer_cache_names = {});

// "calcPr" with only what differs from the defaults, and the full-calc flag.
std::string calc_pr_xml(const model::CalcSettings& calc, bool full_calc_on_load);

std::string workbook_xml(const model::Workbook& workbook, const WorkbookPartInput& input);

}  // namespace xlsx
