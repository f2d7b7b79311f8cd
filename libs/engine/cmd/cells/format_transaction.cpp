/*
 * Applies one style change to a list of ranges, choosing a path for each range: line settings plus
 * stored cells for whole columns or rows, position by position for the rest. Both paths turn an
 * old style index into a new one through the same memo, and the first error ends the run. The
 * functions at the end are the changes themselves; they edit the style they are handed and know
 * nothing of cells or sheets.
 */
#include "engine/cmd/cells/format_transaction.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/params.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"

namespace engine {

namespace {

// Remembers which new style index each old index became. With 10,000 cells sharing style 3, the
// change runs once and the other 9,999 are lookups. This holds only while the change depends on
// nothing but the style it is given. The memo refers to the workbook, so it must not outlive the
// transaction.
class StyleMemo {
 public:
  StyleMemo(model::Workbook& wb, StyleChange change) : wb_(wb), change_(change) {}

  uint32_t restyle(uint32_t old_index) {
    auto it = memo_.find(old_index);
    if (it != memo_.end()) return it->second;
    // The change works on a copy, since other cells may still use the old entry. Interning gives
    // an equal style its existing index, so a change without effect can return `old_index`.
    model::Style s = model::style_at(*wb_.styles, old_index);
    change_(s);
    const uint32_t new_index = model::intern_style(wb_.styles.mut(), std::move(s));
    memo_.emplace(old_index, new_index);
    return new_index;
  }

 private:
  model::Workbook& wb_;
  StyleChange change_;
  std::unordered_map<uint32_t, uint32_t> memo_;
};

struct StoredStyle {
  uint32_t row;
  uint32_t col;
  uint32_t style;
};

// Takes a snapshot of positions and styles, so the walk over the cell store is over before the
// caller writes new styles into that same store.
std::vector<StoredStyle> stored_styles(const model::Sheet& sheet, const core::RangeRef& range) {
  std::vector<StoredStyle> out;
  for (const model::CellEntry& e : model::cells_in_range(sheet.cells, range))
    out.push_back({e.row, e.col, e.cell.style()});
  return out;
}

// Whole columns or whole rows: the line settings, then the stored cells.
std::optional<EngineError> format_lines(EditContext& ctx, size_t sheet_index, const core::RangeRef& range,
                                        bool columns, StyleMemo& memo) {
  const uint32_t first = columns ? range.start.col : range.start.row;
  const uint32_t last = columns ? range.end.col : range.end.row;
  // The end is tested after the body, so the last line is included and the counter never steps
  // past it.
  for (uint32_t line = first;; ++line) {
    const model::Sheet* current = model::sheet_at(ctx.workbook, sheet_index);
    // A line with no setting, or a setting with no style, is restyled from index 0 and then gets a
    // style of its own.
    uint32_t old_index = 0;
    if (current) {
      const model::LineInfo* info = (columns ? current->cols : current->rows)->find(line);
      if (info && info->style) old_index = *info->style;
    }
    const uint32_t new_index = memo.restyle(old_index);
    auto sheet = sheet_mut_or_error(ctx.workbook, sheet_index);
    if (!sheet) return std::move(sheet).error();
    model::Cow<model::LineMap>& lines = columns ? sheet.value()->cols : sheet.value()->rows;
    lines.mut().entry(line).style = new_index;
    if (line == last) break;
  }
  // The index needs no test here: the loop above ran at least once and would have returned an
  // error for a missing sheet.
  model::Sheet& sheet = model::make_sheet_mut(ctx.workbook.sheets[sheet_index]);
  std::optional<uint32_t> queued;  // cells come row by row: queue each row once
  // Stored cells carry their own style index, so the line setting alone would not change them.
  for (const StoredStyle& c : stored_styles(sheet, range)) {
    model::set_cell_style(sheet, c.row, c.col, memo.restyle(c.style));
    if (queued != c.row) ctx.refit_row(sheet_index, c.row);
    queued = c.row;
  }
  return std::nullopt;
}

std::optional<EngineError> format_bounded(EditContext& ctx, size_t sheet_index, const core::RangeRef& range,
                                          StyleMemo& memo) {
  // Empty positions count too, because each one is visited: 2,000 rows by 2,000 columns just
  // passes, one more row is refused. The test comes before this range writes anything.
  if (range.rows() * range.cols() > kMaxCellsToFormat)
    return invalid_params_error("format", "selection too large to format cell by cell");
  // Rows are queued whether or not a style in them changes. At 100,001 rows none is queued, yet
  // the cells are still formatted.
  if (range.rows() <= kMaxRowsToRefitAfterFormat)
    for (uint32_t r = range.start.row;; ++r) {
      ctx.refit_row(sheet_index, r);
      if (r == range.end.row) break;
    }
  for (uint32_t r = range.start.row;; ++r) {
    for (uint32_t c = range.start.col;; ++c) {
      const model::Sheet* current = model::sheet_at(ctx.workbook, sheet_index);
      const uint32_t old_index = current ? model::cell_style_index(*current, r, c) : 0;
      const uint32_t new_index = memo.restyle(old_index);
      // Writing only on a difference keeps empty positions from gaining a style-only cell for
      // nothing, as when bold is applied where the style is already bold.
      if (new_index != old_index) {
        auto sheet = sheet_mut_or_error(ctx.workbook, sheet_index);
        if (!sheet) return std::move(sheet).error();
        model::set_cell_style(*sheet.value(), r, c, new_index);
      }
      if (c == range.end.col) break;
    }
    if (r == range.end.row) break;
  }
  return std::nullopt;
}

}  // namespace

Outcome<nlohmann::json> format_cells(EditContext& ctx, size_t sheet_index,
                                     std::span<const core::RangeRef> ranges, StyleChange change) {
  // One memo serves all ranges. A cell inside two overlapping ranges is changed twice: an indent
  // step of 1 takes it from 0 to 1, then from 1 to 2.
  StyleMemo memo(ctx.workbook, change);
  for (const core::RangeRef& range : ranges) {
    // Columns are tested first, so a whole-sheet range takes the column path even if it also
    // counts as whole rows.
    std::optional<EngineError> refusal =
        range.is_whole_columns() ? format_lines(ctx, sheet_index, range, true, memo)
        : range.is_whole_rows()  ? format_lines(ctx, sheet_index, range, false, memo)
                                 : format_bounded(ctx, sheet_index, range, memo);
    if (refusal) return std::move(*refusal);
  }
  return nlohmann::json();
}

Outcome<nlohmann::json> run_edit_format(Engine& engine, size_t sheet_index,
                                        std::span<const core::RangeRef> ranges, StyleChange change) {
  return run_edit(engine, [&](EditContext& ctx) { return format_cells(ctx, sheet_index, ranges, change); });
}

void apply_cell_style(model::Style& s, const model::Style& named, bool number_format_only) {
  if (number_format_only) {
    s.num_fmt = named.num_fmt;
    return;
  }
  // Saved first because the assignment below overwrites it. A cell with 0.00 keeps it under a
  // named style with "General", but takes 0% from a named style that has 0%.
  core::SharedText kept = s.num_fmt;
  s = named;
  if (named.num_fmt == "General") s.num_fmt = std::move(kept);
}

void apply_fill_color(model::Style& s, const model::Color& color) {
  if (color.is_auto()) {
    s.fill = model::Fill{model::PatternType::None, model::Color::automatic(), model::Color::automatic()};
  } else {
    s.fill = model::Fill{model::PatternType::Solid, color, model::Color::automatic()};
  }
}

void apply_font_color(model::Style& s, const model::Color& color) { s.font.color = color; }

void apply_orientation(model::Style& s, int16_t rotation) { s.align.rotation = rotation; }

void apply_horizontal_align(model::Style& s, model::HAlign h) { s.align.h = h; }

void apply_vertical_align(model::Style& s, model::VAlign v) { s.align.v = v; }

void apply_indent_step(model::Style& s, int step) {
  // Computed as int so the sum can leave the range before it is clamped and narrowed: 0 - 1 is
  // stored as 0, and 249 + 3 as 250.
  const int indent = int(s.align.indent) + step;
  s.align.indent = uint8_t(std::clamp(indent, 0, 250));
  using model::HAlign;
  // Stepping back to 0 leaves the alignment alone, so a Center that became Left does not return.
  // Alignments not listed below are kept.
  if (indent >= 1) {
    switch (s.align.h) {
      case HAlign::General:
      case HAlign::Center:
      case HAlign::Fill:
      case HAlign::Justify:
      case HAlign::CenterAcross:
        s.align.h = HAlign::Left;
        break;
      default:
        break;
    }
  }
}

void apply_number_format(model::Style& s, const core::SharedText& code) { s.num_fmt = code; }

void apply_font_name(model::Style& s, std::string_view name) { s.font.name = std::string(name); }

void apply_font_size(model::Style& s, float size) { s.font.size = size; }

void apply_underline(model::Style& s, model::Underline underline) { s.font.underline = underline; }

void apply_style_flag(model::Style& s, StyleFlag flag, bool on) {
  using model::VertAlign;
  // There is no default case, so a flag added to the enum changes nothing until it gets a case
  // here.
  switch (flag) {
    case StyleFlag::Bold:
      s.font.bold = on;
      break;
    case StyleFlag::Italic:
      s.font.italic = on;
      break;
    case StyleFlag::Strike:
      s.font.strike = on;
      break;
    // Superscript and Subscript share one field: turning one on replaces the other, and turning
    // either off resets to the baseline, whichever was set.
    case StyleFlag::Superscript:
      s.font.vert = on ? VertAlign::Superscript : VertAlign::Baseline;
      break;
    case StyleFlag::Subscript:
      s.font.vert = on ? VertAlign::Subscript : VertAlign::Baseline;
      break;
    case StyleFlag::Wrap:
      s.align.wrap = on;
      break;
    case StyleFlag::Shrink:
      s.align.shrink = on;
      break;
    case StyleFlag::Locked:
      s.protection.locked = on;
      break;
  }
}

}  // namespace engine
