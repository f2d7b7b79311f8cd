/*
 * Paints the selection, formula references, drag feedback and copy marquee for one pane at a time,
 * and turns clicks and drags into selection changes. paint_selection lays its parts down from the
 * tint up to the marquee, skipping what lies outside the pane and using range_rect_in_pane where a
 * range may go on into another pane. select_range and extend_selection_to_point build the ranges
 * as comma-separated text and hand them to the engine's "selection.set" command. fill_target_range
 * is plain arithmetic and touches no state.
 */
#include "ui/grid/selection.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <nlohmann/json.hpp>

#include "model/sheet_cells.h"
#include "ui/command_port.h"

namespace ui::grid {
namespace {

using painter::PaintColor;

constexpr PaintColor kFrame = PaintColor::from_rgb(0x10, 0x7C, 0x41);

// Both ranges include their last row and column, hence <= and >=: a range ending on the pane's
// first row still meets it.
bool range_meets_pane(const core::RangeRef& r, const PaneCells& pane) {
  return r.start.row <= pane.last_row && r.end.row >= pane.first_row && r.start.col <= pane.last_col &&
         r.end.col >= pane.first_col;
}

bool ascii_iequal(std::string_view a, std::string_view b) {
  // Sizes are compared first because this form of std::equal would read past the end of a shorter
  // b. The casts matter too: std::tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

void dashed_rect(tk::Painter& p, const Rect& r, painter::LineStyle stroke, float dash, float gap,
                 float offset) {
  std::vector<painter::Shape> out;
  // The path repeats r.min at the end to close the outline; without it the left side would be
  // missing.
  painter::dashed_line({r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}, r.min}, stroke, {dash}, {gap},
                       out, offset);
  for (auto& s : out) p.add(std::move(s));
}

// The parts of r outside `hole`: above, below, left and right of it.
std::vector<Rect> minus_rect(const Rect& r, const Rect& hole) {
  // The full-width strips above and below come first, and the side pieces span only the hole's
  // height, so the pieces never overlap. For r from (0,0) to (100,60) and a hole from (20,10) to
  // (40,30), they are y 0 to 10, y 30 to 60, then x 0 to 20 and x 40 to 100 between y 10 and 30. A
  // hole that covers r leaves an empty list.
  Rect h = intersect_rects(r, hole);
  if (!(h.width() > 0 && h.height() > 0)) return {r};
  std::vector<Rect> out;
  if (h.min.y > r.min.y) out.push_back({r.min, {r.max.x, h.min.y}});
  if (h.max.y < r.max.y) out.push_back({{r.min.x, h.max.y}, r.max});
  if (h.min.x > r.min.x) out.push_back({{r.min.x, h.min.y}, {h.min.x, h.max.y}});
  if (h.max.x < r.max.x) out.push_back({{h.max.x, h.min.y}, {r.max.x, h.max.y}});
  return out;
}

std::string joined_ranges(const std::vector<core::RangeRef>& ranges) {
  std::string out;
  for (const core::RangeRef& r : ranges) {
    if (!out.empty()) out += ',';
    out += core::range_ref_text(r);
  }
  return out;
}

core::Status run_selection_set(engine::Engine& engine, nlohmann::json params) {
  auto result = port_run(engine, "selection.set", std::move(params));
  if (!result) return core::fail(engine::engine_error_display(result.error()));
  return {};
}

}  // namespace

painter::PaintColor reference_color(uint8_t number) {
  static constexpr std::array<uint32_t, 8> kColors = {0x2E6FD8, 0xD03C3C, 0x7A4FC9, 0x2B9A4A,
                                                      0xC25E1E, 0x1D92A6, 0xB83B8E, 0x8A7A1F};
  // Number 9 wraps to index 1, 0xD03C3C, which the shifts split into red 0xD0, green 0x3C and blue
  // 0x3C.
  uint32_t c = kColors[number % kColors.size()];
  return PaintColor::from_rgb(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c));
}

Rect active_area_rect(const GridViewport& vp, const model::Sheet& sheet, core::CellRef active) {
  if (auto merge = model::merge_at(sheet, active.row, active.col)) return grid_range_rect(vp, sheet, *merge);
  return grid_cell_rect(vp, sheet, active.row, active.col);
}

std::optional<Rect> range_rect_in_pane(const GridViewport& vp, const model::Sheet& sheet,
                                       const core::RangeRef& range, PaneCells pane, Rect clip) {
  // The later clamping relies on this test: for a range outside the pane, the max and min below
  // would give a start past the end.
  if (!range_meets_pane(range, pane)) return std::nullopt;
  const core::RangeRef shown{{std::max(range.start.row, pane.first_row), std::max(range.start.col, pane.first_col)},
                             {std::min(range.end.row, pane.last_row), std::min(range.end.col, pane.last_col)}};
  Rect r = grid_range_rect(vp, sheet, shown);
  // The margin beyond the clip hides a false edge: a range over columns A to F in a pane that
  // starts at D gets its left side 8 points outside the clip, so no border appears at D. Sides
  // that really end in this pane stay where they are.
  const float out = 8;
  if (range.start.row < shown.start.row) r.min.y = std::min(r.min.y, clip.min.y - out);
  if (range.end.row > shown.end.row) r.max.y = std::max(r.max.y, clip.max.y + out);
  if (range.start.col < shown.start.col) r.min.x = std::min(r.min.x, clip.min.x - out);
  if (range.end.col > shown.end.col) r.max.x = std::max(r.max.x, clip.max.x + out);
  return r;
}

void paint_selection(tk::Painter& p, const SelectionPaintInput& in, PaneCells pane) {
  const engine::Selection& sel = in.selection;
  const Rect active = active_area_rect(in.vp, in.sheet, sel.active);
  // A lone single-cell range gets no tint, only the frame. Otherwise the active area is cut out of
  // each range, so it keeps its own background.
  const bool many =
      sel.ranges.size() > 1 || (sel.ranges.size() == 1 && sel.ranges[0].start != sel.ranges[0].end);
  const Rect clip = p.clip_rect();
  if (many)
    for (const core::RangeRef& r : sel.ranges)
      if (std::optional<Rect> shown = range_rect_in_pane(in.vp, in.sheet, r, pane, clip))
        for (const Rect& piece : minus_rect(*shown, active)) p.rect_filled(piece, {}, in.palette.selection_fill);

  if (in.editor_open)
    for (const FormulaReference& ref : in.references) {
      if (ref.sheet && !ascii_iequal(*ref.sheet, in.sheet_name)) continue;
      std::optional<Rect> shown = range_rect_in_pane(in.vp, in.sheet, ref.range, pane, clip);
      if (!shown) continue;
      const Rect r = *shown;
      PaintColor c = reference_color(ref.color);
      // Colour and alpha are scaled alike, as premultiplied colour needs: a channel of 0xD0 (208)
      // becomes 25 and the alpha becomes 31.
      auto tint = [](uint8_t v) { return uint8_t(float(v) * 0.12f + 0.5f); };
      p.rect_filled(r, {}, PaintColor{tint(c.r), tint(c.g), tint(c.b), uint8_t(255 * 0.12f + 0.5f)});
      p.rect_stroke(r, {}, {1.5f, c});
      for (Vec2 corner : {r.min, Vec2{r.max.x, r.min.y}, Vec2{r.min.x, r.max.y}, r.max})
        p.rect_filled({{corner.x - 2, corner.y - 2}, {corner.x + 2, corner.y + 2}}, {}, c);
    }

  // The frame belongs to the last range, or to the active cell when there are no ranges.
  const core::RangeRef current =
      sel.ranges.empty() ? core::RangeRef{sel.active, sel.active} : sel.ranges.back();
  if (range_meets_pane(current, pane)) {
    const Rect& r = in.current_rect;
    // The frame reaches 1.5 points outside the rectangle, so the clip is widened; with the pane's
    // own clip, a range at the pane's edge would lose part of its border. Each strip is 2 points
    // thick, leaving half a point inside.
    tk::Painter band = p.with_clip_rect(p.clip_rect().expand(4));
    const Rect outer = r.expand(1.5f);
    const PaintColor c = in.palette.selection_border;
    band.rect_filled({outer.min, {outer.min.x + 2, outer.max.y}}, {}, c);
    band.rect_filled({{outer.max.x - 2, outer.min.y}, outer.max}, {}, c);
    band.rect_filled({outer.min, {outer.max.x, outer.min.y + 2}}, {}, c);
    band.rect_filled({{outer.min.x, outer.max.y - 2}, outer.max}, {}, c);
  }

  // With several ranges the frame surrounds the last one, so the active cell needs an outline of
  // its own to be found.
  if (sel.ranges.size() > 1 && range_meets_pane({sel.active, sel.active}, pane))
    p.rect_stroke(active, {}, {1, kFrame});

  if (!in.editor_open) {
    core::CellRef last = sel.ranges.empty() ? sel.active : sel.ranges.back().end;
    // Only a pane that holds the range's end cell draws the handle. It sits at the corner of
    // current_rect, so it moves with the frame. The white square is 1 point larger on each side
    // and sets the handle off from the cells.
    if (range_meets_pane({last, last}, pane)) {
      Vec2 c = in.current_rect.max;
      p.rect_filled({{c.x - 4, c.y - 4}, {c.x + 4, c.y + 4}}, {}, PaintColor::white());
      p.rect_filled({{c.x - 3, c.y - 3}, {c.x + 3, c.y + 3}}, {}, kFrame);
    }
  }

  switch (in.drag.kind) {
    case GridDrag::Kind::FillHandle:
      if (in.drag.fill_target && range_meets_pane(*in.drag.fill_target, pane))
        dashed_rect(p, grid_range_rect(in.vp, in.sheet, *in.drag.fill_target),
                    {1.5f, PaintColor::from_rgb(0x5A, 0x5A, 0x5A)}, 4, 3, 0);
      break;
    case GridDrag::Kind::MoveSelection:
      if (in.drag.move_destination) {
        core::CellRef d = *in.drag.move_destination;
        // Row and column counts less one are the distance from the first cell to the last. The
        // sums are made in 64 bits and capped at the last row and column: three rows dropped on
        // the last row give a block one row high.
        uint64_t rows = current.rows() - 1, cols = current.cols() - 1;
        core::RangeRef block{d,
                             {uint32_t(std::min<uint64_t>(d.row + rows, kRowLimit - 1)),
                              uint32_t(std::min<uint64_t>(d.col + cols, kColumnLimit - 1))}};
        if (range_meets_pane(block, pane))
          p.rect_stroke(grid_range_rect(in.vp, in.sheet, block), {},
                        {2, PaintColor::from_rgb(0x6E, 0x6E, 0x6E)});
      }
      break;
    case GridDrag::Kind::ColumnMove:
      if (in.drag.column_target_valid) {
        float x = grid_column_x(in.vp, in.drag.column_target);
        p.line_segment({x, in.vp.grid.min.y}, {x, in.vp.grid.max.y}, {3, in.palette.accent});
      }
      break;
    default:
      break;
  }

  if (in.copy_mark && range_meets_pane(in.copy_mark->range, pane)) {
    std::vector<core::RangeRef> areas = in.copy_mark->areas;
    // A copy without separate areas is outlined as its whole range.
    if (areas.empty()) areas.push_back(in.copy_mark->range);
    for (const core::RangeRef& a : areas)
      if (std::optional<Rect> shown = range_rect_in_pane(in.vp, in.sheet, a, pane, clip))
        dashed_rect(p, shown->expand(-0.5f), {2, kFrame}, 4, 4,
                    std::isfinite(in.marquee_phase) ? in.marquee_phase : 0);
  }
}

core::Status select_range(engine::Engine& engine, const core::RangeRef& range, bool add,
                          core::CellRef active) {
  std::vector<std::string> list;
  if (add)
    if (const engine::Document* doc = engine::active_document_or_null(engine))
      for (const core::RangeRef& r : doc->selection.ranges) list.push_back(core::range_ref_text(r));
  std::string t = core::range_ref_text(range);
  bool removed = false;
  if (add) {
    // Ranges are matched by their whole text, so Ctrl-clicking a cell inside a larger selected
    // range adds that cell. With "A1:B2" and "D4:E5" selected, adding "D4:E5" again leaves
    // "A1:B2". The only remaining range is never removed, so the list cannot become empty.
    auto it = std::find(list.begin(), list.end(), t);
    if (it != list.end()) {
      if (list.size() > 1) {
        list.erase(it);
        removed = true;
      }
    } else {
      list.push_back(t);
    }
  } else {
    list = {t};
  }
  std::string joined;
  for (const std::string& s : list) joined += (joined.empty() ? "" : ",") + s;
  nlohmann::json params = {{"range", joined}};
  // After a removal the given active cell may lie outside what is left, so it is not sent.
  if (!removed) params["active"] = core::cell_ref_text(active);
  return run_selection_set(engine, std::move(params));
}

core::Status extend_selection_to_point(engine::Engine& engine, const GridViewport& vp, float x, float y) {
  // std::clamp is undefined when the lower bound exceeds the upper, so a cell area less than 2
  // points wide or high ends the call with success and no change.
  if (vp.origin.x + 1 > vp.right - 1 || vp.origin.y + 1 > vp.bottom - 1) return {};
  x = std::clamp(x, vp.origin.x + 1, vp.right - 1);
  y = std::clamp(y, vp.origin.y + 1, vp.bottom - 1);
  core::CellRef cell = grid_cell_at(vp, {x, y});
  engine::Document* doc =
      engine::active_document_or_null(engine) ? &engine.documents[engine.active] : nullptr;
  if (!doc) return {};
  // A copy, taken before the command runs, keeps the anchor and the active cell for use
  // afterwards. Only the last range is replaced, so earlier Ctrl-selected ranges survive the drag.
  engine::Selection sel = doc->selection;
  core::RangeRef span = core::range_from_corners(sel.anchor.row, sel.anchor.col, cell.row, cell.col);
  if (sel.ranges.empty())
    sel.ranges.push_back(span);
  else
    sel.ranges.back() = span;
  core::Status status = run_selection_set(
      engine, {{"range", joined_ranges(sel.ranges)}, {"active", core::cell_ref_text(sel.active)}});
  // "selection.set" resets the anchor; the drag keeps growing from where it began.
  if (engine::active_document_or_null(engine)) engine.documents[engine.active].selection.anchor = sel.anchor;
  return status;
}

core::RangeRef fill_target_range(const core::RangeRef& source, uint32_t row, uint32_t col) {
  int64_t r = row, c = col;
  // The distance outside the source, on whichever side the cell lies; it is zero or less within
  // the source's span. Signed 64-bit values keep the subtraction from wrapping.
  int64_t dr = std::max(r - int64_t(source.end.row), int64_t(source.start.row) - r);
  int64_t dc = std::max(c - int64_t(source.end.col), int64_t(source.start.col) - c);
  if (dr <= 0 && dc <= 0) return source;
  core::RangeRef out = source;
  // The fill grows along one axis only, the one with the greater distance, and a tie goes to rows.
  // From B2:C4 to D7 the distances are 3 rows and 1 column, giving B2:C7. Dragging back inside the
  // source returns it unchanged.
  if (dr < dc) {
    out.start.col = std::min(source.start.col, col);
    out.end.col = std::max(source.end.col, col);
  } else {
    out.start.row = std::min(source.start.row, row);
    out.end.row = std::max(source.end.row, row);
  }
  return out;
}

}  // namespace ui::grid
