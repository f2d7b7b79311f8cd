/*
 * Copies or cuts the selected cells into the engine's clipboard record and returns their text,
 * with HTML on request. A single area is recorded together with the document's own workbook
 * pointer. Several areas are first joined into one solid block in a cloned workbook, so that the
 * later steps can treat either case as one range on one sheet. A cut only marks the record; no
 * cell of the document changes here. The record replaces the old clipboard at the very end, so a
 * command that fails leaves the previous contents in place.
 */
#include "engine/cmd/clipboard/copy_range.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/cmd/clipboard/html_clipboard_table.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"
#include "model/workbook_copy.h"
#include "numfmt/cell_display.h"

namespace engine {
namespace {

// Stops at the largest 32-bit value, so an overlong total stays too large and cannot wrap to a
// small one: 4294967290 plus 10 gives 4294967295.
uint32_t saturating_add(uint32_t a, uint64_t b) {
  const uint64_t sum = uint64_t(a) + b;
  return sum > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max() : uint32_t(sum);
}

// The position moved by the offsets, or none off the sheet.
std::optional<core::CellRef> shifted(uint32_t row, uint32_t col, int64_t dr, int64_t dc) {
  return core::cell_ref_offset({row, col}, dr, dc);
}

// Needs a map ordered by row, then column. The walk starts at the block's first cell and ends
// after its last row, meeting keys beside the block on the way: for B2:C3 it passes D2 and A3 and
// keeps both.
template <typename Map>
void erase_keys_inside(Map& map, const core::RangeRef& block) {
  for (auto it = map.lower_bound(block.start); it != map.end() && it->first.row <= block.end.row;) {
    if (block.contains(it->first)) {
      it = map.erase(it);
    } else {
      ++it;
    }
  }
}

void erase_lines(model::LineMap& lines, uint32_t first, uint32_t last) {
  // Indices are gathered first, since erasing during the walk could invalidate the iterator.
  std::vector<uint32_t> doomed;
  for (auto it = lines.lower_bound(first); it != lines.end() && it->first <= last; ++it)
    doomed.push_back(it->first);
  for (uint32_t index : doomed) lines.erase(index);
}

// Empties the block of the sheet that receives the joined areas.
void clear_block(model::Sheet& sheet, const core::RangeRef& block, bool stacked) {
  model::clear_range(sheet, block);
  // The empty tests keep mut() from being called when there is nothing to erase.
  if (!sheet.spilled_values->empty()) erase_keys_inside(sheet.spilled_values.mut(), block);
  if (!sheet.spill_anchors->empty()) erase_keys_inside(sheet.spill_anchors.mut(), block);
  erase_keys_inside(sheet.comments, block);
  // A merge that only touches the block goes as a whole; half a merge could not stay.
  std::erase_if(sheet.merges,
                [&](const core::RangeRef& m) { return core::range_intersection(m, block).has_value(); });
  // Only lines along the joining axis are cleared, because place_area rewrites those. Across it
  // the areas share the same rows or columns, whose settings still fit.
  if (stacked) {
    if (!sheet.rows->empty()) erase_lines(sheet.rows.mut(), block.start.row, block.end.row);
  } else if (!sheet.cols->empty()) {
    erase_lines(sheet.cols.mut(), block.start.col, block.end.col);
  }
}

// Writes one area of the source sheet into the block at the given offset.
void place_area(const model::Sheet& src, model::Sheet& dst, const core::RangeRef& area, int64_t dr,
                int64_t dc, bool stacked) {
  for (auto [row, col, cell] : model::cells_in_range(src.cells, area)) {
    auto to = shifted(row, col, dr, dc);
    if (!to) continue;
    // Carries over the value and the style, with null for the cell's remaining member.
    model::cell_store_set(dst.cells, to->row, to->col, model::Cell{cell.value(), nullptr, cell.style()});
    auto pic = src.cell_pictures->find({row, col});
    if (pic != src.cell_pictures->end()) dst.cell_pictures.mut().insert_or_assign(*to, pic->second);
  }
  for (auto it = src.comments.lower_bound(area.start);
       it != src.comments.end() && it->first.row <= area.end.row; ++it) {
    if (!area.contains(it->first)) continue;
    if (auto to = shifted(it->first.row, it->first.col, dr, dc))
      dst.comments.insert_or_assign(*to, it->second);
  }
  for (const core::RangeRef& m : src.merges) {
    // A merge that reaches outside the area is dropped, as part of it would have no place in the
    // block.
    if (!area.contains(m.start) || !area.contains(m.end)) continue;
    auto start = shifted(m.start.row, m.start.col, dr, dc);
    auto end = shifted(m.end.row, m.end.col, dr, dc);
    if (start && end) dst.merges.push_back({*start, *end});
  }
  // Row settings travel with stacked areas and column settings with side-by-side ones. With a
  // delta of -1, the settings of column C land on column B.
  const model::LineMap& lines = stacked ? *src.rows : *src.cols;
  const uint32_t first = stacked ? area.start.row : area.start.col;
  const uint32_t last = stacked ? area.end.row : area.end.col;
  const int64_t delta = stacked ? dr : dc;
  const int64_t limit = stacked ? core::kLastRow : core::kLastCol;
  for (auto it = lines.lower_bound(first); it != lines.end() && it->first <= last; ++it) {
    const int64_t to = int64_t(it->first) + delta;
    if (to < 0 || to > limit) continue;
    (stacked ? dst.rows : dst.cols).mut().set(uint32_t(to), it->second);
  }
}

}  // namespace

// Cuts whole columns or rows down to the used cells; other ranges come back unchanged. With A1:D20
// in use, C:E becomes C1:D20. The inner max keeps the end from falling before the start, so F:F,
// beyond the used columns, becomes F1:F20. On a sheet with nothing in use only the first cell
// remains.
core::RangeRef clip_to_used_range(const model::Sheet& sheet, const core::RangeRef& range) {
  if (!range.is_whole_columns() && !range.is_whole_rows()) return range;
  const std::optional<core::RangeRef> used = model::used_range(sheet);
  if (!used) return {range.start, range.start};
  core::RangeRef out{range.start, range.start};
  out.end.row = std::min(range.end.row, std::max(range.start.row, used->end.row));
  out.end.col = std::min(range.end.col, std::max(range.start.col, used->end.col));
  return out;
}

// Joins areas that share the same rows or the same columns, closing the gaps between them: A1:A3
// and C1:C3 become A1:B3. Gives none when they do not line up, overlap or would not fit on the
// sheet.
std::optional<JoinedAreas> copy_multi_area_block(const model::Workbook& workbook, size_t sheet,
                                                 std::span<const core::RangeRef> areas) {
  if (areas.empty()) return std::nullopt;
  std::vector<core::RangeRef> sorted(areas.begin(), areas.end());
  const core::RangeRef first = sorted.front();
  const bool side_by_side = std::all_of(sorted.begin(), sorted.end(), [&](const core::RangeRef& a) {
    return a.start.row == first.start.row && a.end.row == first.end.row;
  });
  const bool stacked =
      !side_by_side && std::all_of(sorted.begin(), sorted.end(), [&](const core::RangeRef& a) {
        return a.start.col == first.start.col && a.end.col == first.end.col;
      });
  if (!side_by_side && !stacked) return std::nullopt;
  // Areas join in sheet order, whatever order they were selected in.
  std::stable_sort(sorted.begin(), sorted.end(), [&](const core::RangeRef& a, const core::RangeRef& b) {
    return stacked ? a.start.row < b.start.row : a.start.col < b.start.col;
  });
  // Comparing neighbours is enough: the areas agree on the other axis and are sorted by start, so
  // if any two overlap, some adjacent pair does too.
  for (size_t i = 1; i < sorted.size(); ++i) {
    if (core::range_intersection(sorted[i - 1], sorted[i])) return std::nullopt;
  }

  uint32_t length = 0;  // along the joining axis
  for (const core::RangeRef& a : sorted) length = saturating_add(length, stacked ? a.rows() : a.cols());
  const uint64_t height = stacked ? length : first.rows();
  const uint64_t width = stacked ? first.cols() : length;
  const core::CellRef start = sorted.front().start;
  if (start.col + width - 1 > core::kLastCol || start.row + height - 1 > core::kLastRow) return std::nullopt;
  if (sheet >= workbook.sheets.size()) return std::nullopt;
  const core::RangeRef block{start, {uint32_t(start.row + height - 1), uint32_t(start.col + width - 1)}};

  JoinedAreas out{clone_workbook(workbook), block};
  // Read from the document's sheet, never from the copy being written.
  const model::Sheet& src = *workbook.sheets[sheet];
  model::Sheet& dst = model::make_sheet_mut(out.workbook.sheets[sheet]);
  // The block can cover areas still to be placed. Joining columns A, C and D writes to A through
  // C, so this clears C before its cells have been read, which is why place_area takes them from
  // `src`.
  clear_block(dst, block, stacked);
  uint32_t position = stacked ? block.start.row : block.start.col;
  for (const core::RangeRef& a : sorted) {
    // Offset from the area's own start to the next free line: after column A, column C gets a `dc`
    // of -1 and D also gets -1.
    const int64_t dr = stacked ? int64_t(position) - a.start.row : 0;
    const int64_t dc = stacked ? 0 : int64_t(position) - a.start.col;
    place_area(src, dst, a, dr, dc, stacked);
    position = saturating_add(position, stacked ? a.rows() : a.cols());
  }
  return out;
}

EngineError multiple_selections_error() {
  return failed_error("This action won't work on multiple selections.");
}

CommandResult copy_range_command(Engine& engine, const nlohmann::json& params, bool cut) {
  auto sheet_index = resolve_sheet_param(engine, params);
  if (!sheet_index) return std::move(sheet_index).error();
  auto resolved = resolve_ranges(engine, params);
  if (!resolved) return std::move(resolved).error();
  const std::vector<core::RangeRef>& areas = resolved.value();
  // Refused before anything is recorded; a copy of several areas may still succeed.
  if (cut && areas.size() >= 2) return multiple_selections_error();
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  const size_t sheet = sheet_index.value();
  if (sheet >= doc->workbook->sheets.size()) return no_workbook_error();
  const model::Sheet& source = *doc->workbook->sheets[sheet];

  CopiedRange record;
  record.document_id = doc->id;
  record.sheet = sheet;
  record.snapshot_sheet = sheet;
  record.cut = cut;
  // Kept unclipped, so the record still knows that whole columns or rows were selected.
  record.source_range = areas.empty() ? core::RangeRef{} : areas.front();
  if (areas.size() <= 1) {
    record.range = clip_to_used_range(source, record.source_range);
    record.workbook = doc->workbook;
  } else {
    record.areas.reserve(areas.size());
    // Clipping comes before joining, which keeps whole columns from filling the block with unused
    // rows. C:C and E:E are cut to the same rows and so still line up.
    for (const core::RangeRef& a : areas) record.areas.push_back(clip_to_used_range(source, a));
    std::optional<JoinedAreas> joined = copy_multi_area_block(*doc->workbook, sheet, record.areas);
    if (!joined) return multiple_selections_error();
    record.range = joined->block;
    record.workbook = std::make_shared<const model::Workbook>(std::move(joined->workbook));
  }
  // Read from the record's workbook, since for several areas `range` describes the joined block
  // and not the document's sheet.
  record.text = numfmt::range_text_tsv(*record.workbook, sheet, record.range);

  nlohmann::json result = nlohmann::json::object();
  result["range"] = core::range_ref_text(record.range);
  result["text"] = record.text;
  if (params_bool(params, "html").value_or(false)) {
    // HTML is an extra: when none is produced, the copy still succeeds with text alone.
    if (auto html = write_html_clipboard_table(*record.workbook, sheet, record.range, record.text.size())) {
      result["html"] = std::move(*html);
    }
  }
  // Must follow the lines that fill `result`, because the move empties the record they read from.
  engine.clipboard = std::move(record);
  // The interface puts the text on the system clipboard and remembers it.
  queue_own_command_effect(engine, cut ? UiEffect::Kind::Cut : UiEffect::Kind::Copied);
  return result;
}

CommandResult cmd_edit_copy(Engine& engine, const nlohmann::json& params) {
  return copy_range_command(engine, params, false);
}

CommandResult cmd_edit_cut(Engine& engine, const nlohmann::json& params) {
  return copy_range_command(engine, params, true);
}

// Also drops the format painter's state, not just the copied range.
CommandResult cmd_edit_clear_clipboard(Engine& engine, const nlohmann::json&) {
  engine.clipboard.reset();
  engine.format_painter.reset();
  return nlohmann::json(nullptr);
}

}  // namespace engine
