/*
 * Turns the sheet settings held in the model into the XML that stands before a worksheet's cell
 * data. The write functions append to the caller's string and do not change the sheet, so the
 * elements stand in the part in the order of the caller's calls. Pixel sizes go through
 * column_width_text and row_height_points on the way out. write_cols groups equal neighbouring
 * columns and hands each group to write_col_element. Text kept from a received file is put in as
 * it stands.
 */
#include "xlsx/worksheet_layout_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "model/sheet.h"
#include "package/xml/xml_write.h"
#include "xlsx/kept_sheet_properties.h"
#include "xlsx/package_names.h"
#include "xlsx/part_xml.h"
#include "xlsx/passthrough_write.h"
#include "xlsx/styles_writer.h"

namespace xlsx {

namespace {

constexpr float kMaxColumnPixels = 1790;

void append_cell_ref(std::string& out, core::CellRef cell) {
  char buf[core::kRefTextMax];
  out.append(buf, core::write_cell_ref(cell, buf));
}

}  // namespace

// Works in whole pixels from 0 to kMaxColumnPixels: pixels become characters with two decimals,
// then 1/256 units with the 5 pixels of padding added again. For 64 px, chars is 8.43 and v is
// 2340/256 = 9.140625; reading that back gives trunc(2358 / 256 * 7) = 64, so v stands.
std::string column_width_text(float width_pixels) {
  float px = std::round(std::max(width_pixels, 0.0f));
  px = std::min(px, kMaxColumnPixels);
  const double p = px;
  const double chars = px > 12 ? std::trunc((p - 5) / 7 * 100 + 0.5) / 100 : p / 12;
  double v = std::trunc((chars * 7 + 5) / 7 * 256) / 256;
  float back = 0;
  if (v > 0 && std::isfinite(v)) back = float(std::trunc((std::min(v, 255.0) * 256 + 18) / 256 * 7));
  // When the first try reads back as another pixel count, this takes the smallest 1/256 step that
  // reaches p. For 5 px the first try, 289/256, reads back as 8, so v becomes ceil(164.86)/256 =
  // 165/256, which reads back as 5. For 0 px the max keeps v at 0.
  if (back != px) v = std::max(std::ceil(p * 256 / 7 - 18), 0.0) / 256;
  return xml_number_text(v);
}

// A pixel is 0.75 points, so 17 px gives 12.75. Negative heights count as 0.
double row_height_points(float height_pixels) {
  return std::round(std::max(double(height_pixels), 0.0) * 0.75 * 100) / 100;
}

// The kept attribute texts are joined straight onto the tag names, so each must start with its own
// space. The children follow the order the format fixes: tabColor, the outline settings,
// pageSetUpPr.
void write_sheet_pr(std::string& out, const model::Sheet& sheet, const KeptSheetPr& kept) {
  const bool page_setup = sheet.print.fit_to || !kept.page_setup_attributes.empty();
  if (!sheet.tab_color && !page_setup && kept.attributes.empty() && kept.outline.empty()) return;
  out += "<sheetPr";
  out += kept.attributes;
  out += '>';
  if (sheet.tab_color) {
    out += "<tabColor";
    out += write_color_attrs(*sheet.tab_color);
    out += "/>";
  }
  out += kept.outline;
  if (page_setup) {
    out += "<pageSetUpPr";
    out += kept.page_setup_attributes;
    if (sheet.print.fit_to) out += " fitToPage=\"1\"";
    out += "/>";
  }
  out += "</sheetPr>";
}

void write_dimension(std::string& out, const std::optional<core::RangeRef>& used) {
  out += "<dimension ref=\"";
  if (used) {
    char buf[core::kRefTextMax];
    out.append(buf, core::write_range_ref(*used, buf));
  } else {
    out += "A1";
  }
  out += "\"/>";
}

void write_sheet_views(std::string& out, const model::Sheet& sheet, bool is_active) {
  out += "<sheetViews><sheetView";
  if (is_active) out += " tabSelected=\"1\"";
  if (!sheet.show_gridlines) out += " showGridLines=\"0\"";
  if (!sheet.show_headings) out += " showRowColHeaders=\"0\"";
  if (sheet.show_formulas) out += " showFormulas=\"1\"";
  if (!sheet.show_zeros) out += " showZeros=\"0\"";
  if (sheet.right_to_left) out += " rightToLeft=\"1\"";
  if (sheet.view == model::SheetView::PageLayout) out += " view=\"pageLayout\"";
  if (sheet.view == model::SheetView::PageBreakPreview) out += " view=\"pageBreakPreview\"";
  // 100 is the format's default and needs no attribute; a zoom outside 10 to 400 is left out, so
  // it reads as 100 too.
  if (sheet.zoom != 100 && sheet.zoom >= 10 && sheet.zoom <= 400) {
    out += " zoomScale=\"";
    append_uint(out, sheet.zoom);
    out += "\" zoomScaleNormal=\"";
    append_uint(out, sheet.zoom);
    out += '"';
  }
  // With frozen panes the scroll position goes on the pane element instead, further down.
  if (sheet.view_top_left != core::CellRef{} && !sheet.freeze) {
    out += " topLeftCell=\"";
    append_cell_ref(out, sheet.view_top_left);
    out += '"';
  }
  out += " workbookViewId=\"0\">";

  // Names the pane the selection belongs to; null means an undivided window. It may point into
  // split_active, which is therefore declared outside the block that fills it.
  const char* pane = nullptr;
  // A split of the window kept from the file, while no pane is frozen.
  std::string split_active;
  if (!sheet.freeze) {
    if (std::optional<std::string_view> split = kept_sheet_xml(sheet, "splitPane")) {
      out += *split;
      constexpr std::string_view kActive = " activePane=\"";
      if (const size_t at = split->find(kActive); at != std::string_view::npos) {
        const size_t from = at + kActive.size();
        split_active = std::string(split->substr(from, split->find('"', from) - from));
        pane = split_active.c_str();
      }
    }
  }
  if (sheet.freeze) {
    const auto [rows, cols] = *sheet.freeze;
    // The active pane is the scrolling one. A freeze of 0 rows and 0 columns gives null, and then
    // no pane element is written.
    pane = rows && cols ? "bottomRight" : rows ? "bottomLeft" : cols ? "topRight" : nullptr;
    if (pane) {
      out += "<pane";
      if (cols) {
        out += " xSplit=\"";
        append_uint(out, cols);
        out += '"';
      }
      if (rows) {
        out += " ySplit=\"";
        append_uint(out, rows);
        out += '"';
      }
      // Frozen rows and columns are counts, so they equal the 0-based index of the first cell past
      // them. The scrolled part cannot start inside the frozen area: with 2 frozen rows and a view
      // at A1 this gives A3, with a view at A11 it stays A11.
      const core::CellRef first_unfrozen{std::min(std::max(rows, sheet.view_top_left.row), core::kLastRow),
                                         std::min(std::max(cols, sheet.view_top_left.col), core::kLastCol)};
      out += " topLeftCell=\"";
      append_cell_ref(out, first_unfrozen);
      out += "\" activePane=\"";
      out += pane;
      out += "\" state=\"frozen\"/>";
    }
  }
  out += "<selection";
  if (pane) {
    out += " pane=\"";
    out += pane;
    out += '"';
  }
  out += " activeCell=\"";
  append_cell_ref(out, sheet.view_active);
  out += "\" sqref=\"";
  append_cell_ref(out, sheet.view_active);
  out += "\"/></sheetView></sheetViews>";
}

void write_sheet_format(std::string& out, const model::Sheet& sheet) {
  out += "<sheetFormatPr";
  // Sizes within 0.01 px of the model's default count as unchanged. The row height is written in
  // either case, since the format requires it.
  if (std::abs(double(sheet.default_col_width) - double(model::kDefaultColWidth)) > 0.01) {
    out += " defaultColWidth=\"";
    out += column_width_text(sheet.default_col_width);
    out += '"';
  }
  out += " defaultRowHeight=\"";
  append_xml_number(out, row_height_points(sheet.default_row_height));
  out += '"';
  if (std::abs(double(sheet.default_row_height) - double(model::kDefaultRowHeight)) > 0.01)
    out += " customHeight=\"1\"";
  // Finds the deepest outline level in use; 0 leaves the attribute out.
  auto deepest = [](const model::LineMap& lines) {
    uint8_t level = 0;
    for (const auto& [index, info] : lines) level = std::max(level, info.outline);
    return level;
  };
  if (uint8_t level = deepest(*sheet.rows)) {
    out += " outlineLevelRow=\"";
    append_uint(out, level);
    out += '"';
  }
  if (uint8_t level = deepest(*sheet.cols)) {
    out += " outlineLevelCol=\"";
    append_uint(out, level);
    out += '"';
  }
  out += "/>";
}

void write_col_element(std::string& out, uint32_t first, uint32_t last, const model::LineInfo& info,
                       float default_width, size_t style_count) {
  out += "<col min=\"";
  append_uint(out, uint64_t(first) + 1);
  out += "\" max=\"";
  append_uint(out, uint64_t(last) + 1);
  out += "\" width=\"";
  // The width is written even for a column without a size of its own; customWidth below tells the
  // two cases apart.
  out += column_width_text(info.size.value_or(default_width));
  out += '"';
  if (info.style) {
    out += " style=\"";
    append_uint(out, *info.style < style_count ? *info.style : 0);
    out += '"';
  }
  if (info.hidden) out += " hidden=\"1\"";
  if (info.size) out += " customWidth=\"1\"";
  if (info.outline != 0) {
    out += " outlineLevel=\"";
    append_uint(out, std::min<uint8_t>(info.outline, 7));
    out += '"';
  }
  if (info.collapsed) out += " collapsed=\"1\"";
  out += "/>";
}

void write_cols(std::string& out, const model::Sheet& sheet, size_t style_count) {
  const model::LineMap& cols = *sheet.cols;
  // Only columns inside the grid are written; without one, "cols" (which
  // must hold at least one "col") is left out.
  if (cols.empty() || cols.begin()->first >= core::kMaxCols) return;
  // A run continues while the next column is adjacent and carries the same
  // settings (sizes and styles compared as optionals).
  auto same = [](const model::LineInfo& a, const model::LineInfo& b) {
    // `custom` takes part although write_col_element does not write it, so columns that differ in
    // it alone get separate elements.
    return a.hidden == b.hidden && a.outline == b.outline && a.collapsed == b.collapsed &&
           a.custom == b.custom && a.size == b.size && a.style == b.style;
  };
  out += "<cols>";
  const model::LineInfo* run = nullptr;
  uint32_t first = 0, last = 0;
  for (const auto& [index, info] : cols) {
    if (index >= core::kMaxCols) continue;
    // Columns 0, 1, 2 and 4 with equal settings become min 1 max 3 and min 5 max 5, because the
    // gap at 3 ends the run. `run` points into the map, which must not change during the loop.
    if (run && index == last + 1 && same(info, *run)) {
      last = index;
      continue;
    }
    if (run) write_col_element(out, first, last, *run, sheet.default_col_width, style_count);
    run = &info;
    first = last = index;
  }
  // The loop writes a run when the next one starts, so the last is still open here.
  if (run) write_col_element(out, first, last, *run, sheet.default_col_width, style_count);
  out += "</cols>";
}

}  // namespace xlsx
