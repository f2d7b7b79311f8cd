/*
 * Picks the cells of a page block that leave a mark and resolves the format each is drawn with.
 * page_cells_to_draw first builds a context of the merges that meet the block, adds the anchors of
 * those in which something could show, then walks the remaining positions with MergeCover leaving
 * out whatever a merge holds. Small blocks are walked position by position, large ones through
 * their stored cells and spilled values. Both ways end in the same add step, which resolves the
 * format and keeps the cell only if cell_draws_something agrees. The walk must go down the rows,
 * because MergeCover cannot go back to an earlier one.
 */
#include "page_layout/page_cells.h"

#include <algorithm>
#include <utility>

#include "model/cell_walk.h"
#include "model/sheet_cells.h"

namespace page_layout {

namespace {

// Blocks up to this many positions are walked position by position.
constexpr uint64_t kDenseBlockCells = 60'000;

// Range ends are inclusive, so ranges that share a single row and column already meet.
bool intersects(const core::RangeRef& a, const core::RangeRef& b) {
  return a.start.row <= b.end.row && b.start.row <= a.end.row && a.start.col <= b.end.col &&
         b.start.col <= a.end.col;
}

// Answers "does a collected merge hold this position" for positions asked in
// row order. Only the merges spanning the current row are kept, as column
// spans sorted by start with the largest end so far, so each question is
// one binary search whatever the number of merges.
class MergeCover {
 public:
  explicit MergeCover(std::vector<core::RangeRef> merges) : pending_(std::move(merges)) {
    std::stable_sort(pending_.begin(), pending_.end(), [](const core::RangeRef& a, const core::RangeRef& b) {
      return a.start.row < b.start.row;
    });
  }

  // With spans 2-9 and 4-5, column 7 finds the span starting at 4, whose reach was raised to 9 by
  // the one before it, so it is covered. Without the running maximum the longer, earlier span
  // would be missed.
  bool covers(uint32_t row, uint32_t col) {
    if (row != row_ || !started_) enter_row(row);
    auto it = std::upper_bound(spans_.begin(), spans_.end(), col,
                               [](uint32_t c, const Span& s) { return c < s.start; });
    return it != spans_.begin() && std::prev(it)->reach >= col;
  }

 private:
  struct Span {
    uint32_t start;
    uint32_t reach;  // the largest end column of this span and those before it
  };

  // Rows must be asked in ascending order: next_ moves only forward, and merges that ended above
  // the row are dropped for good.
  void enter_row(uint32_t row) {
    started_ = true;
    row_ = row;
    bool changed = false;
    const size_t before = active_.size();
    std::erase_if(active_, [row](const core::RangeRef& m) { return m.end.row < row; });
    changed |= active_.size() != before;
    for (; next_ < pending_.size() && pending_[next_].start.row <= row; ++next_) {
      // A merge can end before the first row ever asked about, so it is passed over without
      // becoming active.
      if (pending_[next_].end.row < row) continue;
      active_.push_back(pending_[next_]);
      changed = true;
    }
    // While the same merges stay active the sorted spans remain valid, so most rows of a tall
    // merge cost no rebuild.
    if (!changed) return;
    spans_.clear();
    for (const core::RangeRef& m : active_) spans_.push_back({m.start.col, m.end.col});
    std::sort(spans_.begin(), spans_.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
    for (size_t i = 1; i < spans_.size(); ++i)
      spans_[i].reach = std::max(spans_[i].reach, spans_[i - 1].reach);
  }

  std::vector<core::RangeRef> pending_;  // by first row
  size_t next_ = 0;
  std::vector<core::RangeRef> active_;
  std::vector<Span> spans_;
  uint32_t row_ = 0;
  bool started_ = false;
};

bool value_shows(const model::Sheet& sheet, uint32_t row, uint32_t col) {
  const core::Value* value = model::value_ref_at(sheet, row, col);
  return value && !value->is_empty();
}

bool has_border_line(const model::Borders& b) {
  using model::BorderStyle;
  return b.left.style != BorderStyle::None || b.right.style != BorderStyle::None ||
         b.top.style != BorderStyle::None || b.bottom.style != BorderStyle::None ||
         b.diag_down.style != BorderStyle::None || b.diag_up.style != BorderStyle::None;
}

// A merge is drawn over its gridlines only when something could show in it.
bool anchor_may_show(const model::Sheet& sheet, uint32_t row, uint32_t col) {
  // Whether a rule applies is not worked out here, so with any conditional format on the sheet the
  // anchor stays a candidate.
  if (!sheet.cond_formats.empty()) return true;
  if (value_shows(sheet, row, col)) return true;
  if (const model::CellView cell = model::cell(sheet, row, col); cell && cell.style() != 0) return true;
  if (const model::LineInfo* info = sheet.rows->find(row); info && info->style) return true;
  if (const model::LineInfo* info = sheet.cols->find(col); info && info->style) return true;
  return model::table_at(sheet, row, col) != nullptr;
}

// The stored cells and spilled values inside the block, in row order, once each.
std::vector<core::CellRef> occupied_positions(const model::Sheet& sheet, const core::RangeRef& block) {
  std::vector<core::CellRef> stored;
  for (const model::CellEntry entry : model::cells_in_range(sheet.cells, block))
    stored.push_back({entry.row, entry.col});

  std::vector<core::CellRef> spilled;
  const model::SpilledValues& spills = *sheet.spilled_values;
  // The walk stops by row alone, so it also passes positions left or right of the block; contains
  // drops those.
  for (auto it = spills.lower_bound(block.start); it != spills.end() && it->first.row <= block.end.row; ++it)
    if (block.contains(it->first)) spilled.push_back(it->first);
  if (spilled.empty()) return stored;

  // std::merge needs both lists in row order and keeps that order, which MergeCover relies on
  // later. A position that is both stored and spilled comes out twice side by side, and unique
  // removes the second.
  std::vector<core::CellRef> all;
  all.reserve(stored.size() + spilled.size());
  std::merge(stored.begin(), stored.end(), spilled.begin(), spilled.end(), std::back_inserter(all));
  all.erase(std::unique(all.begin(), all.end()), all.end());
  return all;
}

}  // namespace

PageCellContext page_cell_context(const PageBlock& block) {
  PageCellContext context;
  context.block = &block;
  // With no sheet or an inverted range the context holds the block and empty lists.
  if (!block.sheet || block.first_row > block.last_row || block.first_col > block.last_col) return context;
  const core::RangeRef cells = block.cells();
  for (const core::RangeRef& merge : block.sheet->merges)
    if (intersects(merge, cells)) {
      context.merges.push_back(merge);
      context.anchors.push_back(merge.start);
    }
  // Sorted for the binary search in cell_draws_something; after this an anchor's index no longer
  // matches its merge's index.
  std::sort(context.anchors.begin(), context.anchors.end());
  return context;
}

bool cell_draws_something(const PageCellContext& context, uint32_t row, uint32_t col,
                          const ResolvedCellFormat& format) {
  if (format.fill || format.conditional) return true;
  // An anchor counts even without fill or value, because the merge's rectangle has to hide the
  // gridlines beneath it.
  if (std::binary_search(context.anchors.begin(), context.anchors.end(), core::CellRef{row, col}))
    return true;
  if (context.block && context.block->sheet && value_shows(*context.block->sheet, row, col)) return true;
  return has_border_line(format.style.borders);
}

std::vector<CellPaint> page_cells_to_draw(const PageBlock& block, cf::CfEvalCache* cache) {
  std::vector<CellPaint> out;
  const PageCellContext context = page_cell_context(block);
  if (!block.workbook || !block.sheet || block.first_row > block.last_row || block.first_col > block.last_col)
    return out;
  const model::Workbook& wb = *block.workbook;
  const model::Sheet& sheet = *block.sheet;

  const auto add = [&](uint32_t row, uint32_t col, std::optional<core::RangeRef> merge) {
    ResolvedCellFormat format = resolved_cell_format(wb, block.sheet_index, sheet, row, col, cache);
    if (!cell_draws_something(context, row, col, format)) return;
    CellPaint& paint = out.emplace_back();
    paint.row = row;
    paint.col = col;
    paint.merge = merge;
    paint.style = std::move(format.style);
    if (format.conditional)
      paint.conditional = std::make_unique<const cf::CellConditionalFormat>(std::move(*format.conditional));
    paint.fill = format.fill;
  };

  // Anchors come from the merge list and not from the block's positions, since a merge may begin
  // above or left of the block and still reach into it.
  for (const core::RangeRef& merge : context.merges)
    if (anchor_may_show(sheet, merge.start.row, merge.start.col))
      add(merge.start.row, merge.start.col, merge);

  // The cover holds every merge that meets the block, so anchors are not added a second time and
  // covered cells stay out even when their anchor was left out above.
  MergeCover cover(context.merges);
  const core::RangeRef cells = block.cells();
  // Reserving for every candidate costs address space only: pages the list
  // never reaches are never touched, and no entry is moved while it grows.
  if (cells.rows() * cells.cols() <= kDenseBlockCells) {
    out.reserve(out.size() + size_t(cells.rows() * cells.cols()));
    for (uint32_t row = cells.start.row; row <= cells.end.row; ++row)
      for (uint32_t col = cells.start.col; col <= cells.end.col; ++col)
        if (!cover.covers(row, col)) add(row, col, std::nullopt);
  } else {
    const std::vector<core::CellRef> positions = occupied_positions(sheet, cells);
    out.reserve(out.size() + positions.size());
    for (const core::CellRef pos : positions)
      if (!cover.covers(pos.row, pos.col)) add(pos.row, pos.col, std::nullopt);
  }
  return out;
}

}  // namespace page_layout
