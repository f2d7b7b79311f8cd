/*
 * Keeps a picked-up format in engine.format_painter between two calls of one handler and copies
 * styles from it into the active sheet. A call without a range stores the workbook, sheet, range
 * and sticky flag; a later call with one sizes the target, checks its cell count and hands a
 * PaintRequest to paint_body inside run_edit. There the source styles are first gathered into a
 * small block, then the target cells are taken out, restyled from that block and merged back.
 * Painting fails until a format has been picked up.
 */
#include "engine/cmd/format/format_painter_command.h"

#include <fmt/format.h>
#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/cmd/cells/format_transaction.h"
#include "engine/cmd/edit/selection_ops.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/cell_store.h"
#include "model/sheet_cells.h"

namespace engine {
namespace {

// Holds a pointer into engine.format_painter, so that pick must stay in place until run_edit has
// returned.
struct PaintRequest {
  const FormatPainter* pick = nullptr;
  core::RangeRef target;
  bool same_styles = false;
  size_t sheet = 0;
};

// The style a position shows: its cell's, else its row's, else its column's.
uint32_t shown_style(const model::Sheet& sheet, uint32_t row, uint32_t col) {
  // A cell that exists decides alone, even when its style is 0; row and column styles count only
  // where no cell is stored.
  if (model::cell(sheet, row, col)) return model::cell_style_index(sheet, row, col);
  if (const model::LineInfo* line = sheet.rows->find(row); line && line->style) return *line->style;
  if (const model::LineInfo* line = sheet.cols->find(col); line && line->style) return *line->style;
  return 0;
}

Outcome<nlohmann::json> paint_body(const PaintRequest& req, EditContext& ctx) {
  const model::Workbook& source_book = *req.pick->source;
  const model::Sheet* source = model::sheet_at(source_book, req.pick->sheet);
  if (!source) return nlohmann::json();
  auto target_or = sheet_mut_or_error(ctx.workbook, req.sheet);
  if (!target_or) return failed_error("no such sheet");
  model::Sheet& target = *target_or.value();

  const core::RangeRef& picked = req.pick->range;
  const uint64_t h = picked.rows();
  const uint64_t w = picked.cols();
  // The styles of the part of the picked block that repeats over the target,
  // translated once into this workbook's table; never more than the target.
  const core::RangeRef& area = req.target;
  // A target smaller than the pick needs only the block's top left part: a 10x4 pick over a 2x3
  // target reads 2x3 styles.
  const uint64_t bh = std::min(h, area.rows());
  const uint64_t bw = std::min(w, area.cols());
  std::vector<uint32_t> block(bh * bw);
  for (uint64_t i = 0; i < bh; ++i) {
    for (uint64_t j = 0; j < bw; ++j) {
      uint32_t style = shown_style(*source, uint32_t(picked.start.row + i), uint32_t(picked.start.col + j));
      // A style index has meaning only in its own workbook's table, so between differing tables
      // the style itself is looked up and interned here.
      if (!req.same_styles)
        style = model::intern_style(ctx.workbook.styles.mut(), model::style_at(*source_book.styles, style));
      block[i * bw + j] = style;
    }
  }
  // The area's cells come out in one pass and go back restyled in another,
  // rather than one lookup and insertion per painted cell.
  std::vector<model::TakenCell> taken = model::take_cells_in_range(target.cells, area);
  std::vector<model::TakenCell> painted;
  painted.reserve(size_t(area.rows() * area.cols()));
  // A style changes no value, so nothing is recalculated; rows are refitted
  // for the new fonts within the same bound the other format commands keep.
  if (area.rows() <= kMaxRowsToRefitAfterFormat)
    for (uint32_t r = area.start.row;; ++r) {
      ctx.refit_row(req.sheet, r);
      if (r == area.end.row) break;
    }
  // One index is enough to pair taken cells with positions because both run row by row, then by
  // column; a taken cell out of that order would never be matched.
  size_t next = 0;
  for (uint32_t r = area.start.row;; ++r) {
    // Wraps the offset over the picked rows: with a two-row pick and a target starting at row 5,
    // row 8 gives (8 - 5) % 2 = 1, the second row.
    const uint64_t i = (r - area.start.row) % h;
    for (uint32_t c = area.start.col;; ++c) {
      // Stays a default cell where nothing was taken, so a blank position can still receive a
      // style.
      model::Cell cell;
      if (next < taken.size() && taken[next].row == r && taken[next].col == c)
        cell = std::move(taken[next++].cell);
      cell.style = block[i * bw + (c - area.start.col) % w];
      // The merge relies on sorted input, which this row-by-row walk yields; cells still empty
      // after restyling are left out.
      if (!model::cell_is_empty(cell)) painted.push_back({r, c, std::move(cell)});
      if (c == area.end.col) break;
    }
    if (r == area.end.row) break;
  }
  model::cell_store_merge_sorted(target.cells, painted);
  ctx.selection = selection_of_range(area);
  return nlohmann::json();
}

// Equal contents mean an index names the same style in both tables, so indexes can be copied
// without interning.
bool same_style_tables(const model::Workbook& a, const model::Workbook& b) {
  return a.styles->styles == b.styles->styles;
}

}  // namespace

CommandResult cmd_edit_format_painter(Engine& engine, const nlohmann::json& params) {
  std::optional<core::RangeRef> apply;
  if (auto text = params_str(params, "apply")) apply = core::parse_range_ref(*text);

  if (!apply) {
    const Document* doc = active_document_or_null(engine);
    if (!doc) return no_workbook_error();
    const Selection& sel = doc->selection;
    const bool sticky = params.is_object() && params.contains("sticky") && params["sticky"] == true;
    // With several selected ranges only the last is picked; with none, the active cell alone.
    engine.format_painter = FormatPainter{
        doc->workbook, doc->workbook->active_sheet,
        sel.ranges.empty() ? core::RangeRef{sel.active, sel.active} : sel.ranges.back(), sticky};
    return nlohmann::json();
  }

  if (!engine.format_painter) return failed_error("Pick up a format first.");
  const Document* doc = active_document_or_null(engine);
  if (!doc) return no_workbook_error();
  const FormatPainter& pick = *engine.format_painter;

  core::RangeRef target = *apply;
  // A single target cell stands for the whole picked block: a 3x2 pick applied at C3 paints C3:D5,
  // cut off at the sheet's last row and column.
  if (target.start == target.end) {
    target.end.row = uint32_t(std::min<uint64_t>(target.start.row + pick.range.rows() - 1, core::kLastRow));
    target.end.col = uint32_t(std::min<uint64_t>(target.start.col + pick.range.cols() - 1, core::kLastCol));
  }
  const uint64_t cells = target.rows() * target.cols();
  if (cells > kMaxPaintedCells)
    return failed_error(fmt::format("The format painter paints at most {} cells; the range holds {}.",
                                    kMaxPaintedCells, cells));

  PaintRequest req{&pick, target, false, doc->workbook->active_sheet};
  req.same_styles = pick.source == doc->workbook || same_style_tables(*pick.source, *doc->workbook);
  auto painted = run_edit(engine, [&](EditContext& ctx) { return paint_body(req, ctx); });
  if (!painted) return std::move(painted).error();
  // Reached only after a successful paint, so a failed one keeps the pick for another try. The
  // reset ends the life of what `pick` and `req.pick` refer to.
  if (!engine.format_painter->sticky) engine.format_painter.reset();
  return nlohmann::json();
}

namespace commands {

constexpr ParamDef kEditFormatPainterParams[] = {
    {.name = "sticky", .type = ParamType::Flag},
    {.name = "apply", .type = ParamType::TextOnly, .required = true},
};
const CommandDef kEditFormatPainter = {
    .id = "edit.formatPainter",
    .label = "Format Painter",
    .ribbon = {"Home", "Clipboard"},
    .doc =
        R"~({sticky?: bool} — first call picks up the selection's formats; with {apply: "C3:D4"} pastes them)~",
    .params = kEditFormatPainterParams,
    .journal = true,
    .undo = true,
    .handler = cmd_edit_format_painter,
};

}  // namespace commands

}  // namespace engine
