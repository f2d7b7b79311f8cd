/*
 * Produces the XML of the workbook part: sheet entries, defined names, calculation settings and
 * the frame around them. workbook_xml joins these with ready-made fragments from its input, which
 * it inserts without escaping. Model sheet indexes do not count the chart sheets kept from the
 * file, so the indexes in names and in the active tab go through written_sheet_position. Sheet
 * entries are built separately with sheet_entry_xml and must be listed in the order those
 * positions assume.
 */
#include "xlsx/workbook_writer.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <utility>

#include "core/ascii.h"
#include "core/cell_ref.h"
#include "core/unicode_text.h"
#include "formula/printer.h"
#include "package/xml/xml_write.h"
#include "xlsx/formula_text.h"
#include "xlsx/import_names.h"
#include "xlsx/package_names.h"
#include "xlsx/part_xml.h"
#include "xlsx/passthrough_write.h"
#include "xlsx/protection_writer.h"
#include "xlsx/save_package.h"
#include "xlsx/sheet_rules_writer.h"
#include "xlsx/styles_writer.h"

namespace xlsx {

namespace {

// The first `count` characters (code points) of the text.
void append_print_name(std::string& out, std::string_view name, size_t position, std::string_view text) {
  out += fmt::format("<definedName name=\"{}\" localSheetId=\"{}\">", name, position);
  append_xml_escaped_text(out, text);
  out += "</definedName>";
}

}  // namespace

// Shifts a model sheet index past the kept chart sheets that stand before it. Positions are
// compared with the model index, not with the shifted one: with positions {0, 2}, sheet 1 is
// written at 2 and sheet 2 at 4.
size_t written_sheet_position(std::span<const uint64_t> kept_chart_sheet_positions, size_t sheet_index) {
  const auto before = std::count_if(kept_chart_sheet_positions.begin(), kept_chart_sheet_positions.end(),
                                    [&](uint64_t p) { return p <= sheet_index; });
  return sheet_index + size_t(before);
}

bool any_sheet_visible(const model::Workbook& workbook) {
  return std::any_of(workbook.sheets.begin(), workbook.sheets.end(),
                     [](const model::SheetSlot& s) { return s->visibility == model::Visibility::Visible; });
}

// Prefers the workbook's active sheet, then the first visible one. An active index past the end is
// tolerated. The result is 0 when no sheet is visible or there are no sheets, so it does not prove
// that a sheet exists.
size_t choose_active_tab(const model::Workbook& workbook) {
  const auto& sheets = workbook.sheets;
  if (workbook.active_sheet < sheets.size() &&
      sheets[workbook.active_sheet]->visibility == model::Visibility::Visible)
    return workbook.active_sheet;
  for (size_t i = 0; i < sheets.size(); ++i)
    if (sheets[i]->visibility == model::Visibility::Visible) return i;
  return 0;
}

// With show set, the state attribute is left out and the sheet is written as visible, whatever the
// model says.
std::string sheet_entry_xml(const model::Sheet& sheet, uint32_t sheet_id, std::string_view rel_id,
                            bool show) {
  std::string out = "<sheet name=\"";
  append_xml_escaped_attr(out, core::utf8_prefix(sheet.name, kMaxSheetNameChars));
  out += fmt::format("\" sheetId=\"{}\"", sheet_id);
  if (!show && sheet.visibility == model::Visibility::Hidden) out += " state=\"hidden\"";
  if (!show && sheet.visibility == model::Visibility::VeryHidden) out += " state=\"veryHidden\"";
  out += " r:id=\"";
  append_xml_escaped_attr(out, rel_id);
  out += "\"/>";
  return out;
}

// Writes the inner entries only, in four groups: the model's names, hidden chart formulas, slicer
// cache names, then the built-in names made from each sheet's filter and print settings. The
// result is empty when there are none, which lets the caller leave out the enclosing element.
std::string defined_names_xml(const model::Workbook& workbook,
                              std::span<const std::string> hidden_chart_formulas,
                              std::span<const uint64_t> kept_chart_sheet_positions,
                              const std::unordered_map<std::string, std::string>* table_renames,
                              std::span<const std::string> slicer_cache_names) {
  const size_t sheet_count = workbook.sheets.size();
  std::string out;
  std::set<std::pair<std::string, size_t>> written;  // (lower-cased name, scope + 1; 0 for the workbook)
  // Other programs find a sheet's filter through this built-in name; the one
  // made from the filter itself wins over a copy kept from an older file.
  constexpr std::string_view kFilterName = "_xlnm._FilterDatabase";
  for (size_t i = 0; i < sheet_count; ++i) {
    // Reserving the pair here makes a kept copy fail the insertion below. The last loop asks the
    // same function again, so each reserved name does get written.
    if (written_sheet_auto_filter(*workbook.sheets[i]))
      written.emplace(core::ascii_to_lower(kFilterName), i + 1);
  }
  for (const model::DefinedName& n : *workbook.names) {
    if (n.name.empty()) continue;
    // A scope beyond the last sheet has no position to be written with, so the name is dropped.
    if (n.scope && *n.scope >= sheet_count) continue;
    // Names are unique per scope, ignoring ASCII case, and the first one wins. "Rate" and "RATE"
    // on sheet 0 share the key ("rate", 1), while a workbook-wide "rate" has key ("rate", 0) and
    // is kept as well.
    if (!written.emplace(core::ascii_to_lower(n.name), n.scope ? *n.scope + 1 : 0).second) continue;
    out += "<definedName name=\"";
    append_xml_escaped_attr(out, n.name);
    out += '"';
    if (n.scope) {
      out +=
          fmt::format(" localSheetId=\"{}\"", written_sheet_position(kept_chart_sheet_positions, *n.scope));
    }
    if (n.hidden) out += " hidden=\"1\"";
    if (!n.comment.empty()) {
      out += " comment=\"";
      append_xml_escaped_attr(out, n.comment);
      out += '"';
    }
    out += '>';
    // Seen from the name's own scope (no sheet for a workbook-wide name), a
    // bare table name is the whole table and is written as such, under the
    // table's written name.
    const SheetFormulaNameContext formula_names(workbook, n.scope.value_or(SIZE_MAX), table_renames);
    append_xml_escaped_text(out, formula_to_ooxml(n.formula, formula_names));
    out += "</definedName>";
  }
  for (size_t i = 0; i < hidden_chart_formulas.size(); ++i) {
    // The number is the formula's place in the span, so whatever refers to these names must count
    // in the same order.
    out += fmt::format("<definedName name=\"_xlchart.v1.{}\" hidden=\"1\">", i);
    append_xml_escaped_text(out, formula_to_ooxml(hidden_chart_formulas[i]));
    out += "</definedName>";
  }
  for (const std::string& name : slicer_cache_names) {
    out += "<definedName name=\"";
    append_xml_escaped_attr(out, name);
    // These names carry no formula of their own; the error value only fills the required content.
    out += "\">#N/A</definedName>";
  }
  for (size_t i = 0; i < sheet_count; ++i) {
    const model::Sheet& sheet = *workbook.sheets[i];
    const model::PrintSettings& print = sheet.print;
    const size_t position = written_sheet_position(kept_chart_sheet_positions, i);
    const std::string quoted = formula::quote_sheet_name(sheet.name);
    if (const model::AutoFilter* filter = written_sheet_auto_filter(sheet)) {
      out += fmt::format("<definedName name=\"{}\" localSheetId=\"{}\" hidden=\"1\">", kFilterName, position);
      append_xml_escaped_text(out, quoted + "!" + absolute_range_text(filter->range));
      out += "</definedName>";
    }
    if (print.print_area) {
      append_print_name(out, "_xlnm.Print_Area", position,
                        quoted + "!" + absolute_range_text(*print.print_area));
    }
    if (!print.title_cols && !print.title_rows) continue;
    std::string titles;
    if (const auto& cols = print.title_cols) {
      // The stored pair may run either way: columns (4, 2) are written as 2 to 4.
      const auto [lo, hi] = std::minmax(cols->first, cols->second);
      // Title columns span all rows, and title rows below span all columns; indexes are
      // zero-based, hence the limits less one.
      titles = quoted + "!" + absolute_range_text(core::RangeRef{{0, lo}, {core::kMaxRows - 1, hi}});
    }
    if (const auto& rows = print.title_rows) {
      const auto [lo, hi] = std::minmax(rows->first, rows->second);
      // Both parts share one name as a union, columns first. The comma is added only when columns
      // were written.
      if (!titles.empty()) titles += ',';
      titles += quoted + "!" + absolute_range_text(core::RangeRef{{lo, 0}, {hi, core::kMaxCols - 1}});
    }
    append_print_name(out, "_xlnm.Print_Titles", position, titles);
  }
  return out;
}

// Leaves out attributes that would only repeat the format's defaults; automatic mode, for
// instance, gets no calcMode.
std::string calc_pr_xml(const model::CalcSettings& calc, bool full_calc_on_load) {
  std::string out = "<calcPr calcId=\"191029\"";
  if (calc.mode == model::CalcMode::AutomaticExceptTables) out += " calcMode=\"autoNoTable\"";
  if (calc.mode == model::CalcMode::Manual) out += " calcMode=\"manual\"";
  if (calc.iterative) {
    // With iteration on, both limits are written even at their default values.
    out += fmt::format(" iterate=\"1\" iterateCount=\"{}\" iterateDelta=\"{}\"", calc.max_iterations,
                       xml_number_text(calc.max_change));
  } else {
    // With iteration off, the limits are written only if they differ from 100 and 0.001, so a
    // user's own limits survive saving while the feature is disabled.
    if (calc.max_iterations != 100) out += fmt::format(" iterateCount=\"{}\"", calc.max_iterations);
    if (calc.max_change != 0.001)
      out += fmt::format(" iterateDelta=\"{}\"", xml_number_text(calc.max_change));
  }
  // The attribute has the reverse sense of the model's flag, so "0" is written when precision
  // follows the display.
  if (calc.precision_as_displayed) out += " fullPrecision=\"0\"";
  if (full_calc_on_load) out += " fullCalcOnLoad=\"1\"";
  out += "/>";
  return out;
}

// The order of the appended pieces matters: the format fixes the sequence of child elements in a
// workbook, and a program may refuse a file that breaks it. A new piece has to go in at its place
// in that sequence.
std::string workbook_xml(const model::Workbook& workbook, const WorkbookPartInput& input) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  out += fmt::format("<workbook xmlns=\"{}\" xmlns:r=\"{}\">", kSpreadsheetMainNs, kRelationshipsNs);
  out += input.kept_file_version;
  out += "<workbookPr";
  if (workbook.date_system == core::DateSystem::D1904) out += " date1904=\"1\"";
  // Inserted inside the open tag, so this text must be attributes with a leading space, not
  // elements.
  out += input.kept_workbook_pr;
  out += "/>";
  if (workbook.protected_structure) {
    out += "<workbookProtection";
    // The password attributes are optional: a protected structure without a password still gets
    // lockStructure.
    if (workbook.structure_password) out += write_protection(*workbook.structure_password, "workbook");
    out += " lockStructure=\"1\"/>";
  }
  // input.active_tab is a model sheet index; the file counts kept chart sheets too, so it is
  // shifted here.
  out += fmt::format("<bookViews><workbookView activeTab=\"{}\"/></bookViews>",
                     written_sheet_position(input.kept_chart_sheet_positions, input.active_tab));
  out += "<sheets>";
  out += input.sheet_entries;
  out += "</sheets>";
  out += input.external_references;
  const std::string names =
      defined_names_xml(workbook, input.hidden_chart_formulas, input.kept_chart_sheet_positions,
                        input.table_renames, input.slicer_cache_names);
  // The format does not allow an empty definedNames element, so the wrapper depends on there being
  // content.
  if (!names.empty()) {
    out += "<definedNames>";
    out += names;
    out += "</definedNames>";
  }
  out += calc_pr_xml(workbook.calc, input.full_calc_on_load);
  out += input.pivot_caches;
  out += kept_workbook_xml(workbook, kKeptSmartTagPrPiece);
  out += kept_workbook_xml(workbook, kKeptSmartTagTypesPiece);
  // The kept extensions come without their wrapper, which is added here and must stay the last
  // child.
  if (!input.kept_ext.empty()) {
    out += "<extLst>";
    out += input.kept_ext;
    out += "</extLst>";
  }
  out += "</workbook>";
  return out;
}

}  // namespace xlsx
