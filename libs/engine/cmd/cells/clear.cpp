/*
 * Clears the contents, formats, comments or links of ranges on one sheet, or all of them together.
 * Each range is handled in turn: its stored cells are copied out and adjusted, the kinds of data
 * that would change are worked out on the read-only sheet, and only then is the mutable sheet
 * taken and written. Cells are looked up in the used part of a range, while comments, links and
 * merged areas are matched against the whole range.
 */
#include "engine/cmd/cells/clear.h"

#include <algorithm>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/cmd/cells/cell_input.h"
#include "engine/cmd/cells/checkbox_cell.h"
#include "model/cell_walk.h"
#include "model/comments.h"
#include "model/sheet_cells.h"

namespace engine {

namespace {

enum class ClearKind : uint8_t { All, Formats, Contents, Comments, Hyperlinks, Other };

// The names are matched exactly, with case. An unknown one becomes Other, which clears nothing.
ClearKind clear_kind(std::string_view kind) {
  if (kind == "all") return ClearKind::All;
  if (kind == "formats") return ClearKind::Formats;
  if (kind == "contents") return ClearKind::Contents;
  if (kind == "comments") return ClearKind::Comments;
  if (kind == "hyperlinks") return ClearKind::Hyperlinks;
  return ClearKind::Other;
}

template <typename V>
bool erase_inside(std::map<core::CellRef, V>& map, const core::RangeRef& rect) {
  return std::erase_if(map, [&](const auto& kv) { return rect.contains(kv.first); }) != 0;
}

// Answers from the read-only map, so the caller can ask for mutable access only when there is an
// entry to erase.
template <typename V>
bool any_inside(const std::map<core::CellRef, V>& map, const core::RangeRef& rect) {
  return std::any_of(map.begin(), map.end(), [&](const auto& kv) { return rect.contains(kv.first); });
}

// `part` is the whole target range; `stored` its share of the used range,
// where the cells are, when it has one. Notes, links and merged areas past
// the last stored cell are cleared all the same.
void clear_part(EditContext& ctx, const ClearRequest& request, ClearKind kind, const core::RangeRef& part,
                const std::optional<core::RangeRef>& stored) {
  // Full copies, because the originals are removed from the sheet before the parts to keep are
  // stored again.
  std::vector<model::TakenCell> cells;
  const model::Sheet& current = *ctx.workbook.sheets[request.sheet];
  if (stored) {
    for (const model::CellEntry& e : model::cells_in_range(current.cells, *stored))
      cells.push_back({e.row, e.col, e.cell.to_cell()});
  }
  // Walked band by band; the bulk store below wants row-major order.
  if (!std::is_sorted(cells.begin(), cells.end(), [](const model::TakenCell& a, const model::TakenCell& b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
      }))
    std::sort(cells.begin(), cells.end(), [](const model::TakenCell& a, const model::TakenCell& b) {
      return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
  for (const model::TakenCell& t : cells) ctx.record_changed(request.sheet, t.row, t.col);

  if (kind == ClearKind::Contents) {
    for (model::TakenCell& t : cells) {
      t.cell.formula = nullptr;
      // With the flag set, a checkbox is unticked and stays a checkbox. Without it, the cell is
      // emptied and its number format goes back to General, so the checkbox disappears but the
      // rest of its style stays.
      const bool checkbox = is_checkbox_style(*ctx.workbook.styles, t.cell.style);
      if (checkbox && request.checkbox_flag) {
        t.cell.value = core::Value::boolean(false);
      } else {
        t.cell.value = core::Value();
        if (checkbox) t.cell.style = style_with_general_format(ctx.workbook.styles.mut(), t.cell.style);
      }
    }
  }

  const bool cells_change =
      kind == ClearKind::All || kind == ClearKind::Formats || kind == ClearKind::Contents;
  const bool comments =
      (kind == ClearKind::All || kind == ClearKind::Comments) && any_inside(current.comments.get(), part);
  const bool links =
      (kind == ClearKind::All || kind == ClearKind::Hyperlinks) && any_inside(current.hyperlinks.get(), part);
  // A merged area counts only when both corners lie in the range, which for a rectangle means all
  // of it does.
  const bool merges = (kind == ClearKind::All || kind == ClearKind::Formats) &&
                      std::any_of(current.merges.begin(), current.merges.end(), [&](const core::RangeRef& m) {
                        return part.contains(m.start) && part.contains(m.end);
                      });
  // Leaves before the mutable sheet is requested when the chosen kind finds nothing to clear in
  // this range.
  if (!(cells_change && !cells.empty()) && !comments && !links && !merges) return;

  model::Sheet& sheet = model::make_sheet_mut(ctx.workbook.sheets[request.sheet]);
  if (stored && (kind == ClearKind::All || kind == ClearKind::Contents)) {
    // One pass over the stored rows instead of one removal per cell, then
    // what a cleared cell keeps (its style, a checkbox's FALSE) goes back.
    (void)model::clear_range(sheet, *stored);
    if (kind == ClearKind::Contents) {
      // Cells with nothing left are dropped from the list. The merge then relies on the row-major
      // order set up above. For All, nothing goes back.
      std::erase_if(cells, [](const model::TakenCell& t) { return model::cell_is_empty(t.cell); });
      model::cell_store_merge_sorted(sheet.cells, cells);
    }
  } else if (kind == ClearKind::Formats) {
    for (model::TakenCell& t : cells) {
      // The cell keeps its value, formula and picture.
      t.cell.style = 0;
      model::cell_store_set(sheet.cells, t.row, t.col, std::move(t.cell));
    }
  }
  if (comments) erase_inside(sheet.comments.mut(), part);
  if (links) erase_inside(sheet.hyperlinks.mut(), part);
  // A removed merged area may have been what blocked a formula from spilling, so formulas showing
  // that error are added to the changed cells.
  if (merges && retain_ranges_outside(sheet.merges, part))
    append_spill_blocked_cells(sheet, request.sheet, part, ctx.changed);
}

}  // namespace

// Only the number format is reset; fonts, fills and other parts of the style remain.
uint32_t style_with_general_format(model::StyleTable& styles, uint32_t style) {
  return style_with_number_format_text(styles, style, "General");
}

// Removes the ranges that lie wholly inside and tells whether there were any. With A1:C3 as the
// rectangle, A1:B2 goes, while C3:D4 overlaps only in part and stays.
bool retain_ranges_outside(std::vector<core::RangeRef>& ranges, const core::RangeRef& rect) {
  return std::erase_if(ranges, [&](const core::RangeRef& r) {
           return rect.contains(r.start) && rect.contains(r.end);
         }) != 0;
}

void append_spill_blocked_cells(const model::Sheet& sheet, size_t sheet_index, const core::RangeRef& rect,
                                std::vector<model::CellKey>& out) {
  // A formula spills down and to the right, so one blocked inside the rectangle must sit at or
  // before its last row and column. For C3:D4 the search covers A1:D4, which includes a formula in
  // A3 but not one in E1.
  const core::RangeRef area{{0, 0}, rect.end};
  for (const model::CellEntry& e : model::cells_in_range(sheet.cells, area)) {
    const core::Value& v = e.cell.value();
    if (e.cell.has_formula() && v.is_error() && v.as_error() == core::CellError::Spill)
      out.push_back({sheet_index, e.row, e.col});
  }
}

Outcome<nlohmann::json> clear_cells(EditContext& ctx, const ClearRequest& request) {
  const ClearKind kind = clear_kind(request.kind);
  for (const core::RangeRef& range : request.ranges) {
    // A sheet index past the end is skipped without an error.
    if (request.sheet >= ctx.workbook.sheets.size()) continue;
    // Read again for each range, as clearing an earlier one can change which cells are stored. An
    // empty sheet, or a range outside the used area, gives no stored part.
    const std::optional<core::RangeRef> used = model::used_range(*ctx.workbook.sheets[request.sheet]);
    clear_part(ctx, request, kind, range, used ? core::range_intersection(range, *used) : std::nullopt);
  }
  return nlohmann::json();
}

Outcome<nlohmann::json> run_edit_clear(Engine& engine, const ClearRequest& request) {
  return run_edit(engine, [&](EditContext& ctx) { return clear_cells(ctx, request); });
}

}  // namespace engine
