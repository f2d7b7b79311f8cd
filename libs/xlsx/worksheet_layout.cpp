/*
 * Reads a worksheet's layout into the model: default sizes, columns, views and merged cells.
 * read_sheet_format has to run before read_cols, which compares each width with the sheet's
 * default column width. read_cols only collects spans, and store_column_spans then settles
 * overlaps and fills the line map. Values out of range are mostly clamped and unusable entries
 * skipped, so none of these functions reports an error.
 */
#include "xlsx/worksheet_layout.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <string_view>

#include "core/cell_ref.h"
#include "model/sheet.h"
#include "package/xml/xml_element.h"
#include "package/xml/xml_write.h"
#include "xlsx/style_table_build.h"

namespace xlsx {

namespace {

// The smallest positive size a sheet keeps as its default; below it a
// default reads as zero.
const double kTinySize = std::ldexp(1.0, -150);

constexpr double kMaxColChars = 255;

}  // namespace

// A character counts as 7 pixels, and the result is cut to whole pixels: 10 characters give (2560
// + 18) / 256 * 7 = 70.49, so 70. Widths above 255 characters count as 255, and a width that is
// zero, negative or not finite gives 0.
float column_width_pixels(double characters) {
  if (!std::isfinite(characters) || characters <= 0) return 0.0f;
  return float(std::trunc(((std::min(characters, kMaxColChars) * 256 + 18) / 256) * 7));
}

void read_sheet_format(const XmlElement& element, model::Sheet& sheet) {
  if (auto h = attr_f64(element, "defaultRowHeight"); h && *h > 0) {
    // Points become pixels at 4 to 3, so a height of 15 is stored as 20.
    double pixels = std::min(*h, kMaxRowPoints) * 4 / 3;
    if (pixels > kTinySize) sheet.default_row_height = float(pixels);
  }
  if (auto w = attr_f64(element, "defaultColWidth")) {
    // A zero or negative width changes nothing, and still wins over baseColWidth.
    if (*w > 0) {
      float pixels = column_width_pixels(*w);
      if (pixels > kTinySize) sheet.default_col_width = pixels;
    }
  } else if (auto b = attr_f64(element, "baseColWidth")) {
    double chars = std::min(std::max(*b, 0.0), kMaxColChars);
    // The width in pixels, with 5 added for padding, is rounded up to a multiple of 8: 8
    // characters give 61 and are stored as 64.
    sheet.default_col_width = float(std::ceil((chars * 7 + 5) * 0.125) * 8);
  }
}

void read_cols(const XmlElement& element, std::span<const uint32_t> xf_map, const model::Sheet& sheet,
               std::vector<ColumnSpan>& spans) {
  for (const XmlElement& col : element.children) {
    if (col.name != "col") continue;
    auto min = attr_u32(col, "min");
    auto max = attr_u32(col, "max");
    // Columns count from 1 here. An entry that starts past the last column is skipped, while one
    // that only ends past it is cut short.
    if (!min || !max || *min < 1 || *min > core::kMaxCols || *max < *min) continue;
    const uint32_t last = std::min(*max, core::kMaxCols);

    model::LineInfo info;
    if (auto width = attr_f64(col, "width")) {
      float pixels = column_width_pixels(*width);
      // A width equal to the default is stored only when marked as custom; otherwise the column
      // just follows the default.
      if (attr_bool_or(col, "customWidth", false) || pixels != sheet.default_col_width) info.size = pixels;
    }
    info.hidden = attr_bool_or(col, "hidden", false);
    info.collapsed = attr_bool_or(col, "collapsed", false);
    info.outline = uint8_t(std::min<uint32_t>(attr_u32(col, "outlineLevel").value_or(0), 7));
    // An index outside the map, or one that maps to 0, leaves the column without a style.
    if (auto s = attr_u32(col, "style"); s && *s < xf_map.size() && xf_map[*s] != 0) info.style = xf_map[*s];

    const bool plain = !info.hidden && !info.collapsed && info.outline == 0 && !info.style;
    // An entry that would change nothing is dropped, even one marked custom whose width equals the
    // default. It therefore takes no part in settling overlaps.
    if (plain && (!info.size || *info.size == sheet.default_col_width)) continue;
    // The span is zero-based with both ends included: min 2 and max 4 become 1 to 3.
    spans.push_back(ColumnSpan{*min - 1, last - 1, info});
  }
}

// Where spans overlap, the later one in the list wins: with 0 to 5 followed by 3 to 8, the second
// takes 3 to 8 and the first is left with 0 to 2. Each `last` must be below kMaxCols, as read_cols
// ensures, since it bounds the index into `taken`.
void store_column_spans(std::span<const ColumnSpan> spans, model::LineMap& cols) {
  if (spans.empty()) return;
  // Walk the spans from the last: a column takes the first span that reaches
  // it. next_free[c] leads to the first column at or after c not yet taken,
  // so each column is written once however many spans cover it.
  std::vector<uint32_t> next_free(core::kMaxCols + 1);
  std::iota(next_free.begin(), next_free.end(), 0u);
  auto find_free = [&](uint32_t c) {
    uint32_t root = c;
    while (next_free[root] != root) root = next_free[root];
    // Every column passed on the way is pointed straight at the result, which keeps later searches
    // short.
    while (next_free[c] != root) {
      uint32_t up = next_free[c];
      next_free[c] = root;
      c = up;
    }
    return root;
  };
  std::vector<const model::LineInfo*> taken(core::kMaxCols, nullptr);
  for (auto span = spans.rbegin(); span != spans.rend(); ++span) {
    for (uint32_t c = find_free(span->first); c <= span->last; c = find_free(c)) {
      taken[c] = &span->info;
      next_free[c] = c + 1;
    }
  }
  for (uint32_t c = 0; c < core::kMaxCols; ++c) {
    if (taken[c]) cols.set(c, *taken[c]);
  }
}

namespace {

// The pane element as written back: its attributes, each checked for the
// form its type allows, since they are written as read.
std::optional<std::string> split_pane_text(const XmlElement& pane) {
  const std::optional<double> x = attr_f64(pane, "xSplit"), y = attr_f64(pane, "ySplit");
  // A split that is absent, zero, negative or not finite counts as none; with neither direction
  // left there is no pane to keep.
  const bool across = x && std::isfinite(*x) && *x > 0, down = y && std::isfinite(*y) && *y > 0;
  if (!across && !down) return std::nullopt;
  std::string out = "<pane";
  if (across) out += " xSplit=\"" + xml_number_text(*x) + "\"";
  if (down) out += " ySplit=\"" + xml_number_text(*y) + "\"";
  // The reference is parsed and printed anew, so only a valid cell gets into the output.
  if (auto top_left = attr(pane, "topLeftCell"); top_left && core::parse_cell_ref(*top_left))
    out += " topLeftCell=\"" + core::cell_ref_text(*core::parse_cell_ref(*top_left)) + "\"";
  const std::string_view active = attr(pane, "activePane").value_or("");
  // Any other value is left out, "topLeft" included, which is what an absent attribute means.
  for (std::string_view name : {"bottomRight", "topRight", "bottomLeft"})
    if (active == name) out += " activePane=\"" + std::string(name) + "\"";
  out += "/>";
  return out;
}

}  // namespace

void read_sheet_views(const XmlElement& element, model::Sheet& sheet, std::vector<KeptXml>& kept) {
  const XmlElement* view = child(element, "sheetView");
  if (!view) return;
  sheet.show_gridlines = attr_bool_or(*view, "showGridLines", true);
  sheet.show_headings = attr_bool_or(*view, "showRowColHeaders", true);
  sheet.show_formulas = attr_bool_or(*view, "showFormulas", false);
  sheet.show_zeros = attr_bool_or(*view, "showZeros", true);
  sheet.right_to_left = attr_bool_or(*view, "rightToLeft", false);

  const std::string_view kind = attr(*view, "view").value_or("");
  sheet.view = kind == "pageLayout"         ? model::SheetView::PageLayout
               : kind == "pageBreakPreview" ? model::SheetView::PageBreakPreview
                                            : model::SheetView::Normal;
  // A zoom of 5 becomes 10 and one of 1000 becomes 400, which also makes the value fit 16 bits.
  if (auto zoom = attr_u32(*view, "zoomScale")) sheet.zoom = uint16_t(std::clamp<uint32_t>(*zoom, 10, 400));
  if (auto top_left = attr(*view, "topLeftCell")) {
    if (auto cell = core::parse_cell_ref(*top_left)) sheet.view_top_left = *cell;
  }

  std::optional<std::string_view> active_pane;
  if (const XmlElement* pane = child(*view, "pane")) {
    const std::string_view state = attr(*pane, "state").value_or("");
    if (state == "frozen" || state == "frozenSplit") {
      // Clamping comes before the conversion, because converting a double that is too large for
      // the integer type is undefined. Fractions are cut off, so 2.7 freezes two columns, and 0.5
      // alone freezes nothing.
      double x = std::clamp(attr_f64(*pane, "xSplit").value_or(0), 0.0, double(core::kLastCol));
      double y = std::clamp(attr_f64(*pane, "ySplit").value_or(0), 0.0, double(core::kLastRow));
      auto cols = uint32_t(x), rows = uint32_t(y);
      if (cols != 0 || rows != 0) {
        sheet.freeze = std::pair{rows, cols};
        // With a freeze in place, the pane's own top left cell replaces the one taken from the
        // view above, so this has to come second.
        if (auto top_left = attr(*pane, "topLeftCell")) {
          if (auto cell = core::parse_cell_ref(*top_left)) sheet.view_top_left = *cell;
        }
      }
    } else if (std::optional<std::string> split = split_pane_text(*pane)) {
      kept.push_back({"splitPane", std::move(*split)});
    }
    active_pane = attr(*pane, "activePane");
  }

  const XmlElement* chosen = nullptr;
  const XmlElement* last = nullptr;
  for (const XmlElement& selection : view->children) {
    if (selection.name != "selection") continue;
    last = &selection;
    if (chosen) continue;
    auto pane = attr(selection, "pane");
    // With an active pane named, the first selection for that pane is chosen; without one, the
    // first that names no pane. If none fits, the last selection in the view is used.
    if (active_pane ? pane == active_pane : !pane) chosen = &selection;
  }
  if (!chosen) chosen = last;
  if (chosen) {
    if (auto active = attr(*chosen, "activeCell")) {
      if (auto cell = core::parse_cell_ref(*active)) sheet.view_active = *cell;
    }
  }
}

void read_merge_cells(const XmlElement& element, model::Sheet& sheet) {
  for (const XmlElement& merge : element.children) {
    if (merge.name != "mergeCell") continue;
    auto ref = attr(merge, "ref");
    if (!ref) continue;
    auto range = core::parse_range_ref(*ref);
    // A range of a single cell, such as B2:B2, merges nothing and is skipped, as is text that is
    // no range.
    if (range && range->start != range->end) sheet.merges.push_back(*range);
  }
}

}  // namespace xlsx
