/*
 * Computes a PivotTable's report and writes it into its sheet. pivot_refresh first computes the
 * report, finds its rectangle and runs the checks that can refuse it; only then does it build the
 * styled cells, clear the old and new areas, write, widen columns and update the charts. A refusal
 * therefore comes before any cell is cleared or written. Runs are linked by last_range:
 * pivot_refresh stores the rectangle it covered, and the next refresh or clear_pivot_report clears
 * that area.
 */
#include "pivot/refresh.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <unordered_map>

#include "autofit/text_width.h"
#include "model/cell_walk.h"
#include "model/sheet.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "model/table.h"
#include "numfmt/format_cache.h"
#include "numfmt/format_value.h"
#include "pivot/charts.h"
#include "pivot/compute.h"
#include "pivot/reference_texts.h"
#include "pivot/source_read.h"

namespace pivot {
namespace {

bool meets(const core::RangeRef& a, const core::RangeRef& b) {
  return core::range_intersection(a, b).has_value();
}

bool contains(const core::RangeRef& r, uint32_t row, uint32_t col) {
  return row >= r.start.row && row <= r.end.row && col >= r.start.col && col <= r.end.col;
}

// The row kind decides font, fill and borders, while the cell itself gives number format, indent
// and alignment. The caption of a total is left-aligned like a label, but its numbers keep the
// default alignment.
model::Style report_style(const ReportCell& cell, RowKind kind, bool last_header,
                          const PivotStyleColors& colors) {
  model::Style style;
  style.num_fmt = core::SharedText(cell.number_format ? std::string_view(*cell.number_format) : "General");
  style.align.indent = std::min<uint8_t>(cell.indent, 15);
  const bool number = cell.value.is_number();
  if (cell.role == CellRole::RowLabel || cell.role == CellRole::ColumnLabel ||
      ((cell.role == CellRole::Subtotal || cell.role == CellRole::GrandTotal) && !number))
    style.align.h = model::HAlign::Left;
  const model::BorderLine thin{model::BorderStyle::Thin, colors.border};
  switch (kind) {
    case RowKind::Detail:
    case RowKind::FilterGap:
      break;
    case RowKind::ItemHeader:
    case RowKind::Subtotal:
      style.font.bold = true;
      break;
    case RowKind::Filter:
      style.fill = model::Fill{model::PatternType::Solid, colors.filter_fill, model::Color::automatic()};
      break;
    case RowKind::Header:
      style.font.bold = true;
      style.fill = model::Fill{model::PatternType::Solid, colors.header_fill, model::Color::automatic()};
      style.font.color = colors.header_font;
      // A report can have several header rows; only the last one gets the line that parts them
      // from the data.
      if (last_header) style.borders.bottom = thin;
      break;
    case RowKind::GrandTotal:
      style.font.bold = true;
      style.borders.top = thin;
      break;
    case RowKind::Placeholder:
      style.font.italic = true;
      style.font.color = model::Color::from_theme(1, 500);
      break;
  }
  return style;
}

}  // namespace

PivotStyleColors pivot_style_colors(std::string_view style) {
  if (style.starts_with("PivotStyle")) style.remove_prefix(10);
  enum class Family { Light, Medium, Dark } family = Family::Light;
  bool valid = false;
  uint32_t n = 0;
  std::string_view rest;
  if (style.starts_with("Light")) {
    rest = style.substr(5);
  } else if (style.starts_with("Medium")) {
    family = Family::Medium;
    rest = style.substr(6);
  } else if (style.starts_with("Dark")) {
    family = Family::Dark;
    rest = style.substr(4);
  } else {
    rest = {};
    family = Family::Light;
  }
  if (style.starts_with("Light") || style.starts_with("Medium") || style.starts_with("Dark")) {
    std::string_view digits = rest;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (!digits.empty()) {
      auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
      // The whole rest must be a number, so Medium9x, a missing number or one too large for 32
      // bits keeps the family but falls back to theme color 4.
      valid = error == std::errc() && end == digits.data() + digits.size();
    }
  }
  uint8_t c = 4;
  if (valid) {
    // Style numbers cycle through seven theme colors: 1 gives 1, 2 gives 4, 7 gives 9, and 8
    // starts again at 1. The number 0 counts as 1.
    const uint32_t k = ((n == 0 ? 1 : n) - 1) % 7;
    c = k == 0 ? 1 : uint8_t(k + 3);
  }
  using model::Color;
  switch (family) {
    case Family::Light:
      return {Color::from_theme(c, 800), Color::automatic(), Color::from_theme(c, 400),
              Color::from_theme(c, 800)};
    case Family::Medium:
      return {Color::from_theme(c, 0), Color::from_theme(0, 0), Color::from_theme(c, 0),
              Color::from_theme(c, 800)};
    case Family::Dark:
      return {Color::from_theme(1, 0), Color::from_theme(0, 0), Color::from_theme(c, 0),
              Color::from_theme(c, 600)};
  }
  return {};
}

void clear_pivot_report(model::Workbook& workbook, size_t sheet, size_t pivot) {
  if (sheet >= workbook.sheets.size() || pivot >= workbook.sheets[sheet]->pivots.size()) return;
  // Without a last_range there is nothing to clear, and the call ends before asking for a writable
  // sheet. A second call in a row therefore does nothing.
  if (!workbook.sheets[sheet]->pivots[pivot].last_range) return;
  model::Sheet& target = model::make_sheet_mut(workbook.sheets[sheet]);
  model::PivotTable& table = target.pivots[pivot];
  model::clear_range(target, *table.last_range);
  table.last_range.reset();
}

core::Result<core::RangeRef> pivot_refresh(model::Workbook& workbook, size_t sheet_index, size_t pivot_index,
                                           bool replace, RefreshRefusal* why) {
  // Set before the first check, so that CoversData is left only by the one refusal that replace
  // can lift.
  if (why) *why = RefreshRefusal::Other;
  if (sheet_index >= workbook.sheets.size() || pivot_index >= workbook.sheets[sheet_index]->pivots.size())
    return core::fail(std::string(kNoSuchPivot));
  const model::Sheet& sheet = *workbook.sheets[sheet_index];
  // A copy, not a reference: the sheet is changed further down, and the old last_range must still
  // be readable there.
  const model::PivotTable pivot = sheet.pivots[pivot_index];

  core::Result<PivotReport> computed = pivot_compute_report(workbook, pivot, sheet_index);
  if (!computed) return computed.failure();
  const PivotReport& report = *computed;

  // An empty report still takes one cell, which keeps the subtraction of 1 in rect from going
  // below the top row.
  const uint64_t height = std::max<uint64_t>(report.rows.size(), 1);
  const uint64_t width = std::max<uint64_t>(report.width, 1);
  // Filter rows go above the anchor: anchor row 5 with 2 filter rows starts the report at row 3.
  // Without enough room, as with anchor row 1, the report starts at the anchor row itself.
  const uint64_t top = pivot.anchor.row < report.filter_rows
                           ? pivot.anchor.row
                           : uint64_t(pivot.anchor.row) - report.filter_rows;
  // The sums are made in 64 bits so they cannot wrap, and this test must come before the casts to
  // uint32_t in rect.
  if (uint64_t(pivot.anchor.col) + width > core::kMaxCols || top + height > core::kMaxRows)
    return core::fail("The PivotTable report will not fit on the sheet. Choose a different location.");
  const core::RangeRef rect{{uint32_t(top), pivot.anchor.col},
                            {uint32_t(top + height - 1), uint32_t(pivot.anchor.col + width - 1)}};

  // PivotTables without a last_range are not tested. This check and the next three, for
  // protection, source and tables, apply even when replace is true.
  for (size_t k = 0; k < sheet.pivots.size(); ++k)
    if (k != pivot_index && sheet.pivots[k].last_range && meets(*sheet.pivots[k].last_range, rect))
      return core::fail("A PivotTable report cannot overlap another PivotTable report.");
  if (sheet.protection)
    return core::fail("The cell or chart you're trying to change is on a protected sheet.");
  if (core::Result<SourceReference> source = resolve_source_reference(workbook, pivot.source, sheet_index);
      source && source->sheet == sheet_index && meets(source->range, rect))
    return core::fail("The PivotTable report can't overlap its source data. Choose a different location.");
  for (const model::Table& table : sheet.tables)
    if (meets(table.range, rect)) return core::fail("A PivotTable report cannot overlap a table.");

  // Cells inside the old report do not count as data in the way, since they are cleared anyway:
  // with an old report in A1:B5 and a new one in A1:B8, only A6:B8 can stop the refresh. Spilled
  // values are held apart from the cells and need a search of their own.
  if (!replace) {
    auto outside_old = [&](uint32_t row, uint32_t col) {
      return !pivot.last_range || !contains(*pivot.last_range, row, col);
    };
    std::optional<core::CellRef> found;
    for (const model::CellEntry e : model::cells_in_range(sheet.cells, rect)) {
      if (e.cell.has_content() && outside_old(e.row, e.col)) {
        found = core::CellRef{e.row, e.col};
        break;
      }
    }
    if (!found) {
      for (const auto& [at, value] : *sheet.spilled_values) {
        if (contains(rect, at.row, at.col) && !value.is_empty() && outside_old(at.row, at.col)) {
          found = at;
          break;
        }
      }
    }
    if (found) {
      if (why) *why = RefreshRefusal::CoversData;
      return core::fail(
          fmt::format("There's already data in {}!{}. Do you want to replace it? (Run again with replace: "
                      "true to overwrite.)",
                      sheet_name_for_reference(sheet.name), core::cell_ref_text(*found)));
    }
  }

  const PivotStyleColors colors = pivot_style_colors(pivot.style);
  std::optional<size_t> last_header;
  for (size_t r = 0; r < report.row_kinds.size(); ++r)
    if (report.row_kinds[r] == RowKind::Header) last_header = r;

  // Styles interned once each; widths wished for per column.
  struct Pending {
    uint32_t row;
    uint32_t col;
    model::Cell cell;
  };
  std::vector<Pending> pending;
  std::vector<std::pair<model::Style, uint32_t>> interned;
  std::map<uint32_t, float> wishes;
  model::StyleTable& styles = workbook.styles.mut();
  const bool date1904 = workbook.date_system == core::DateSystem::D1904;
  for (size_t r = 0; r < report.rows.size(); ++r) {
    const RowKind kind = report.row_kinds[r];
    // Nothing is stored for a gap row, yet it lies in rect and is cleared with it.
    if (kind == RowKind::FilterGap) continue;
    for (size_t c = 0; c < report.rows[r].size(); ++c) {
      const ReportCell& cell = report.rows[r][c];
      if ((kind == RowKind::Filter || kind == RowKind::Placeholder) && cell.value.is_empty()) continue;
      model::Style style = report_style(cell, kind, last_header && *last_header == r, colors);
      if (kind == RowKind::Filter && c == 0) style.font.bold = true;
      auto it =
          std::find_if(interned.begin(), interned.end(), [&](const auto& s) { return s.first == style; });
      uint32_t index = 0;
      if (it != interned.end()) {
        index = it->second;
      } else {
        index = model::intern_style(styles, style);
        interned.emplace_back(style, index);
      }
      // An empty cell is stored only for the sake of its style, such as the fill of a header row;
      // with index 0 it is left out.
      if (index == 0 && cell.value.is_empty()) continue;
      const uint32_t row = uint32_t(top + r);
      const uint32_t col = pivot.anchor.col + uint32_t(c);
      if (!cell.value.is_empty()) {
        const model::Style& used = model::style_at(styles, index);
        const std::string text =
            numfmt::format_value(cell.value, numfmt::compiled_format(used.num_fmt.view()), date1904).text;
        // The width is 9 per indent step, the text, and 14 on top: a text estimated at 50 with
        // indent 2 wishes for 18 + 50 + 14 = 82, unless the maximum is lower.
        const float w =
            std::min(kMaxReportColumnWidth,
                     float(style.align.indent) * 9.0f +
                         autofit::estimate_text_width(text, used.font.size, used.font.bold) + 14.0f);
        float& wish = wishes[col];
        wish = std::max(wish, w);
      }
      pending.push_back(Pending{row, col, model::Cell{cell.value, nullptr, index}});
    }
  }

  model::Sheet& target = model::make_sheet_mut(workbook.sheets[sheet_index]);
  // The old area may reach beyond the new one, so both are cleared. This has to happen before the
  // writes, or the new cells would be erased as well.
  if (pivot.last_range) model::clear_range(target, *pivot.last_range);
  model::clear_range(target, rect);
  for (Pending& p : pending) model::sheet_set_cell(target, p.row, p.col, std::move(p.cell));
  // Columns only grow, and hidden ones are left alone. A column without a size of its own is
  // measured against the sheet's default width.
  for (const auto& [col, wish] : wishes) {
    const model::LineInfo* info = target.cols->find(col);
    if (info && info->hidden) continue;
    const float current = info && info->size ? *info->size : target.default_col_width;
    if (wish > current) target.cols.mut().entry(col).size = wish;
  }
  target.pivots[pivot_index].last_range = rect;
  // The copy keeps the name valid whatever update_pivot_charts does to the sheet in the workbook.
  const std::string sheet_name = target.name;
  update_pivot_charts(workbook, sheet_name, pivot.name, uint32_t(top), pivot.anchor.col, report);
  return rect;
}

}  // namespace pivot
