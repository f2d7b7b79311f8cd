/*
 * Builds the XML text of one worksheet from the model, adding related parts to the package as it
 * goes. build_overlays first works out the cells that show something without holding it, namely
 * table headers and spilled values; both the used range and the cell data take them into account.
 * write_worksheet then appends the elements one after another in the order the format fixes, so
 * the calls cannot be moved freely. Relationships gather in output.rels, and the elements name
 * them by id. Kept content of a received file is merged in between.
 */
#include "xlsx/worksheet_writer.h"

#include <optional>

#include "model/cell_store.h"
#include "model/comments.h"
#include "model/workbook.h"
#include "xlsx/comments_writer.h"
#include "xlsx/drawing_parts.h"
#include "xlsx/kept_drawing.h"
#include "xlsx/kept_sheet_properties.h"
#include "xlsx/model_collectors.h"
#include "xlsx/passthrough_write.h"
#include "xlsx/print_settings_writer.h"
#include "xlsx/sheet_data_writer.h"
#include "xlsx/sheet_rules_writer.h"
#include "xlsx/slicer/slicer_writer.h"
#include "xlsx/table_header_cells.h"
#include "xlsx/table_writer.h"
#include "xlsx/worksheet_ext_writer.h"
#include "xlsx/worksheet_layout_writer.h"

namespace xlsx {

namespace {

// At most this many cells of one spill area are looked at.
constexpr uint64_t kMaxSpillCellsPerArea = 1'000'000;

// The first cell starts the range; later ones widen it.
void add_bounds(std::optional<core::RangeRef>& bounds, core::CellRef cell) {
  const core::RangeRef one{cell, cell};
  bounds = bounds ? core::range_bounding(*bounds, one) : one;
}

SheetOverlays build_overlays(const model::Workbook& workbook, const model::Sheet& sheet) {
  SheetOverlays overlays;
  // A header cell that holds nothing shows its column's name; one that holds
  // something keeps it, and the name follows the cell.
  for (const model::Table& table : sheet.tables) {
    // Without a header row the first row of the table is data and must not be covered by names.
    if (!table_is_written(table) || !table.header_row) continue;
    std::vector<std::string> names = written_column_names(workbook, sheet, table);
    for (size_t i = 0; i < names.size(); ++i) {
      const core::CellRef at{table.range.start.row, table.range.start.col + uint32_t(i)};
      if (model::cell_has_content(sheet.cells, at.row, at.col)) continue;
      // Where two tables claim one cell, the later one wins.
      overlays.headers.insert_or_assign(at, std::move(names[i]));
    }
  }
  // Spilled values fill the covered cells that hold nothing of their own.
  const model::SpilledValues& spilled = *sheet.spilled_values;
  for (const auto& [anchor, area] : *sheet.spill_anchors) {
    const uint64_t width = area.cols();
    for (uint32_t row = area.start.row; row <= area.end.row; ++row) {
      // Stops once a whole row lies past the limit. The 1 extra makes room for the anchor, which
      // is not counted: in an area 1000 wide that starts at its anchor, row offset 1000 is still
      // entered, and its first cell is number 999,999.
      if ((uint64_t(row) - area.start.row) * width >= kMaxSpillCellsPerArea + 1) break;
      // Visits just the stored values of this row, so empty stretches of a large area cost
      // nothing. This relies on the map being ordered by row, then column.
      for (auto it = spilled.lower_bound(core::CellRef{row, area.start.col});
           it != spilled.end() && it->first.row == row && it->first.col <= area.end.col; ++it) {
        const core::CellRef at = it->first;
        if (at == anchor) continue;
        // The position of the cell within the area, row by row, whether or not the cells before it
        // hold values. In A1:C3 with its anchor at A1, B2 is 1 * 3 + 1 = 4, and 3 once the anchor
        // is taken off.
        uint64_t visited = (uint64_t(row) - area.start.row) * width + (at.col - area.start.col);
        if (anchor < at && area.contains(anchor)) visited -= 1;  // the anchor is not counted
        if (visited >= kMaxSpillCellsPerArea) break;
        if (model::cell_has_content(sheet.cells, at.row, at.col)) continue;
        overlays.spills.insert_or_assign(at, it->second);
      }
      // An area reaching past the grid ends at the last row.
      if (row == core::kLastRow) break;
    }
  }
  return overlays;
}

// The overlays count because they are written as cells too. Empty when the sheet shows nothing,
// which write_dimension turns into "A1".
std::optional<core::RangeRef> used_range(const model::Sheet& sheet, const SheetOverlays& overlays) {
  std::optional<core::RangeRef> bounds = model::cells_bounds(sheet.cells);
  for (const auto& [at, value] : overlays.spills) add_bounds(bounds, at);
  for (const auto& [at, text] : overlays.headers) add_bounds(bounds, at);
  return bounds;
}

}  // namespace

WorksheetOutput write_worksheet(const model::Workbook& workbook, size_t sheet_index, bool is_active,
                                PackageWriter& package, PartDeflater* deflater) {
  WorksheetOutput output;
  // Must come before plan_table_names, the first call that is given the package.
  if (sheet_index >= workbook.sheets.size()) return output;
  const model::Sheet& sheet = *workbook.sheets[sheet_index];
  const size_t style_count = workbook.styles->styles.size();
  // Needed this early because the dimension, which covers the overlays, is written ahead of the
  // cells.
  const SheetOverlays overlays = build_overlays(workbook, sheet);
  plan_table_names(workbook, package);

  std::string& out = output.xml;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"";
  out += kWorksheetMainNs;
  out += "\" xmlns:r=\"";
  out += kOfficeDocumentRelationshipsNs;
  out += "\">";
  write_sheet_pr(out, sheet, kept_sheet_pr(workbook, sheet_index));
  write_dimension(out, used_range(sheet, overlays));
  write_sheet_views(out, sheet, is_active);
  write_sheet_format(out, sheet);
  write_cols(out, sheet, style_count);
  // With a deflater the text written so far may be taken away here, so code after this must append
  // to `out` and not look back into it.
  write_sheet_data(out, workbook, sheet_index, overlays, package, deflater);

  write_sheet_protection(out, sheet);
  write_protected_ranges(out, sheet);
  write_sheet_auto_filter(out, sheet, package.dxfs);
  out += kept_data_consolidate_xml(workbook, sheet);
  write_merge_cells(out, sheet);
  out += kept_phonetic_settings_xml(workbook, sheet, package);
  write_conditional_formats(out, sheet, package.dxfs, package.notices);
  write_data_validations(out, sheet);
  write_hyperlinks(out, sheet, output.rels);
  write_print_options(out, sheet.print);

  // Kept worksheet content of a package that was read goes in here, with all
  // its relationships, so that pageSetup can name the kept printer settings.
  const SheetKeptContext kept = emit_sheet_kept_content(workbook, sheet, output.rels, package);
  // The view below points into this string, which must live until write_page_setup has run.
  const std::optional<std::string> kept_printer_settings = kept_page_setup_rel_id(kept);
  std::optional<std::string_view> printer_settings_id;
  if (kept_printer_settings) printer_settings_id = *kept_printer_settings;

  write_page_margins(out, sheet.print);
  write_page_setup(out, sheet.print, printer_settings_id, kept_page_setup_attributes(sheet));
  write_header_footer(out, sheet.print);
  write_page_breaks(out, sheet.print);
  out += kept_ignored_errors_xml(sheet);
  out += kept_smart_tags_xml(sheet);

  out += write_sheet_drawing(workbook, sheet_index, package, output.rels, kept);
  // A kept VML drawing merges with the notes drawing, or is written on its
  // own when the sheet has no notes.
  if (!sheet.comments.empty()) {
    // The callback joins the text of the notes drawing with the kept one, as a worksheet names a
    // single legacy drawing.
    out += write_comment_parts(workbook, sheet_index, package, output.rels,
                               [&](std::string notes_vml, std::string_view part_name) {
                                 return write_notes_vml(kept, notes_vml, part_name, package);
                               });
  } else if (auto id = emit_kept_legacy_drawing(kept, output.rels, package)) {
    out += "<legacyDrawing r:id=\"" + *id + "\"/>";
  }
  out += kept_sheet_fragments_xml(kept);
  out += write_table_parts(workbook, sheet_index, package, output.rels, kept.names);
  // Called before the extension list is put together, since its text becomes part of that list.
  const std::string slicer_list = write_sheet_slicers(workbook, sheet_index, package, output.rels);
  // A worksheet has room for one extension list, so the model's extensions, the kept ones and the
  // slicers are merged into it.
  out += merge_extension_list(write_worksheet_ext_list(sheet, cond_format_priorities(sheet.cond_formats)),
                              kept_sheet_extensions_xml(kept) + slicer_list);
  out += "</worksheet>";
  return output;
}

}  // namespace xlsx
