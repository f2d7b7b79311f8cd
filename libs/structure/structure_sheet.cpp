// The changed sheet's own records after a structural change.

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cf/cf_prune.h"
#include "core/ascii.h"
#include "formula/parser.h"
#include "formula/printer.h"
#include "model/chart.h"
#include "model/comments.h"
#include "model/list_pruning.h"
#include "model/pivot.h"
#include "model/sheet_cells.h"
#include "model/sheet_geometry.h"
#include "model/table.h"
#include "structure/structure_adjust.h"

namespace structure {

namespace {

using formula::Axis;

// Lets single cells go through adjust_range_for_change, so they follow the same rule as
// rectangles.
core::RangeRef one_cell(core::CellRef c) { return {c, c}; }

// Each rectangle of the list through the change; vanished ones go.
void adjust_range_list(std::vector<core::RangeRef>& ranges, const StructuralChange& change) {
  // Compacts in place: `kept` never runs ahead of the element being read, so no unread rectangle
  // is overwritten. Order is kept, which matters because a rule's formulas hang on the first range
  // of its list.
  size_t kept = 0;
  for (const core::RangeRef& r : ranges) {
    if (std::optional<core::RangeRef> moved = adjust_range_for_change(r, change)) ranges[kept++] = *moved;
  }
  ranges.resize(kept);
}

// A cell-keyed map rebuilt in one pass: surviving entries with their new keys.
template <typename Value>
void rekey_cells(std::map<core::CellRef, Value>& map, const StructuralChange& change) {
  // Looks for one entry that moves or vanishes and stops there. When none does, the map is left as
  // it is and the rebuild is saved.
  bool moves = false;
  for (const auto& entry : map) {
    std::optional<core::RangeRef> moved = adjust_range_for_change(one_cell(entry.first), change);
    if (!moved || moved->start != entry.first) {
      moves = true;
      break;
    }
  }
  if (!moves) return;
  // Map keys are const, so entries are re-keyed through a vector; values are moved out, not
  // copied. The old map is not read after this loop.
  std::vector<std::pair<core::CellRef, Value>> entries;
  entries.reserve(map.size());
  for (auto& [cell, value] : map) {
    if (std::optional<core::RangeRef> moved = adjust_range_for_change(one_cell(cell), change))
      entries.emplace_back(moved->start, std::move(value));
  }
  // A moved block can land before or after cells it used to follow, so the old order may no longer
  // hold. Sorting first makes the end hint below right for each insertion; two entries that reach
  // the same cell end as one.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::map<core::CellRef, Value> rebuilt;
  for (auto& e : entries) rebuilt.insert_or_assign(rebuilt.end(), e.first, std::move(e.second));
  map = std::move(rebuilt);
}

void rekey_pictures(model::Sheet& sheet, const StructuralChange& change) {
  // The empty test reads without calling mut(), so a sheet with no pictures never asks for a
  // writable map.
  if (sheet.cell_pictures->empty()) return;
  rekey_cells(sheet.cell_pictures.mut(), change);
}

// A conditional format's or validation's formulas are relative to the top
// left cell of its first range. When that cell is deleted, the range's new top
// left is a cell that was further down or right: its relative references are
// first moved to where that cell was, so the rule keeps meaning the same for
// the cells that remain instead of turning into #REF!.
struct AnchorMove {
  // Distance from the old top left cell to the place, before the change, of the cell that is top
  // left now. Zero on both axes means the formulas need no move.
  int64_t rows = 0;
  int64_t cols = 0;
  bool any() const { return rows != 0 || cols != 0; }
};

// Worked case: rows 2 to 4 are deleted (at 2, count 3) from a range on rows 3 to 9. The range
// becomes rows 2 to 6, its new first row 2 was row 5, and the old first row was 3, so the result
// is 2 rows. Positions are those before the deletion, so the formulas must be moved before the
// workbook-wide pass adjusts their references.
AnchorMove anchor_move(const std::vector<core::RangeRef>& before, const std::vector<core::RangeRef>& after,
                       const StructuralChange& change) {
  // With no range before or after there is no cell to measure from.
  if (before.empty() || after.empty()) return {};
  const core::CellRef old_top_left = before.front().start;
  // A top left cell that survives keeps its formulas' meaning, so no move is due even if the cell
  // itself shifted.
  if (adjust_range_for_change(one_cell(old_top_left), change)) return {};
  // Only a deletion removes a cell; the new top left was `count` lines on.
  const core::CellRef now = after.front().start;
  core::CellRef was = now;
  if (const auto* d = std::get_if<formula::DeleteLines>(&change)) {
    (d->axis == Axis::Rows ? was.row : was.col) += d->count;
  } else if (const auto* d = std::get_if<formula::DeleteCells>(&change)) {
    // The axis is the direction in which the remaining cells close up: along rows the step is the
    // height of the hole, otherwise its width. A hole from row 4 to row 6 gives 6 - 4 + 1 = 3.
    if (d->axis == Axis::Rows) {
      was.row += d->bottom - d->top + 1;
    } else {
      was.col += d->right - d->left + 1;
    }
  } else {
    return {};
  }
  // Both sides are widened to signed 64 bits before subtracting, so the unsigned values cannot
  // wrap.
  return {int64_t(was.row) - int64_t(old_top_left.row), int64_t(was.col) - int64_t(old_top_left.col)};
}

// Rewrites the text in place with its relative references moved. Empty text and text that does not
// parse stay as they are.
void move_relative_text(std::string& text, const AnchorMove& move) {
  if (text.empty()) return;
  auto parsed = formula::parse_formula_default(text);
  if (!parsed) return;
  // The prefix is noted before the text is replaced and put back only where it was, so a rule
  // stored with "=" and one stored without both keep their form. The empty check above is what
  // makes front() valid.
  const bool eq = text.front() == '=';
  text = (eq ? "=" : "") + formula::print_formula_string(formula::shift_formula_references(
                               std::move(parsed).value(), move.rows, move.cols));
}

// Applies the move to each formula a rule carries. The branches are compile-time because the rule
// kinds have different members; a kind not listed here is left unchanged, so a new kind that holds
// formulas needs its own branch.
void move_rule_anchor(model::CfRule& rule, const AnchorMove& move) {
  auto threshold = [&](model::CfValueKind& kind) {
    // Only thresholds given as a formula hold references; the other forms are skipped.
    if (auto* f = std::get_if<model::CfValueKind::Formula>(&kind.form)) move_relative_text(f->text, move);
  };
  std::visit(
      [&](auto& r) {
        using Rule = std::decay_t<decltype(r)>;
        if constexpr (std::is_same_v<Rule, model::CfRule::CellIs>) {
          move_relative_text(r.a, move);
          if (r.b) move_relative_text(*r.b, move);
        } else if constexpr (std::is_same_v<Rule, model::CfRule::Expression>) {
          move_relative_text(r.formula, move);
        } else if constexpr (std::is_same_v<Rule, model::CfRule::ColorScale>) {
          for (auto& stop : r.stops) threshold(stop.first);
        } else if constexpr (std::is_same_v<Rule, model::CfRule::DataBar>) {
          threshold(r.min);
          threshold(r.max);
        } else if constexpr (std::is_same_v<Rule, model::CfRule::IconSet>) {
          for (auto& t : r.thresholds) threshold(t);
        }
      },
      rule.form);
}

// Shared by line changes and cell shifts. Merges are handled first, then the lists of ranges, each
// followed by the removal of owners that the change may have emptied.
void adjust_rules(model::Sheet& sheet, const StructuralChange& change) {
  for (core::RangeRef& m : sheet.merges) {
    std::optional<core::RangeRef> moved = adjust_range_for_change(m, change);
    m = moved ? *moved : core::RangeRef{{1, 1}, {0, 0}};  // marked for removal
  }
  // The marker has start row 1 above end row 0. adjust_range_for_change returns ordered corners,
  // so no surviving merge can look like it.
  std::erase_if(sheet.merges, [](const core::RangeRef& r) { return r.start.row > r.end.row; });

  for (model::CondFormat& cf : sheet.cond_formats) {
    // The ranges are overwritten in place by the next call, while anchor_move needs the old first
    // range, so a copy is taken first.
    const std::vector<core::RangeRef> before = cf.ranges;
    adjust_range_list(cf.ranges, change);
    if (AnchorMove move = anchor_move(before, cf.ranges, change); move.any()) move_rule_anchor(cf.rule, move);
  }
  for (model::EditRange& er : sheet.edit_ranges) adjust_range_list(er.ranges, change);
  model::remove_empty_edit_ranges(sheet.edit_ranges);
  cf::retain_live_cond_formats(sheet.cond_formats);
  for (model::Validation& v : sheet.validations) {
    const std::vector<core::RangeRef> before = v.ranges;
    adjust_range_list(v.ranges, change);
    if (AnchorMove move = anchor_move(before, v.ranges, change); move.any()) {
      move_relative_text(v.f1, move);
      if (v.f2) move_relative_text(*v.f2, move);
    }
  }
  // Runs after the loop because erasing inside it would disturb the iteration. A validation with
  // no range left applies to no cell.
  std::erase_if(sheet.validations.mut(), [](const model::Validation& v) { return v.ranges.empty(); });
}

// Filter criteria are keyed by the column's position inside the filtered
// range: columns inserted or deleted inside it move the later criteria, and
// the criteria of deleted columns go.
void shift_filter_columns(std::vector<model::ColumnFilter>& criteria, uint32_t first, uint32_t last,
                          uint32_t at, uint32_t count, bool insert) {
  if (criteria.empty()) return;
  if (insert) {
    // An insertion at the first column or left of it moves the whole range, and one past the last
    // column misses it; positions inside the range stay the same in both cases. For columns 2 to 6
    // and two columns inserted at 4, criteria at position 2 or later gain 2.
    if (!(first < at && at <= last)) return;
    for (model::ColumnFilter& c : criteria) {
      if (c.first >= at - first) c.first += count;
    }
    return;
  }
  // The deleted span is cut to the range, in 64 bits so the sums cannot wrap. For columns 2 to 6
  // with columns 1 to 3 deleted, the span is 2 up to but not including 4, giving positions 0 up to
  // 2.
  const uint64_t span_start = std::max<uint64_t>(at, first);
  const uint64_t span_end = std::min<uint64_t>(uint64_t(last) + 1, uint64_t(at) + count);
  if (span_start >= span_end) return;
  const uint64_t rs = span_start - first, re = span_end - first;
  // Erasing must come before renumbering: in that example position 3 becomes 1, which lies in the
  // deleted span and would be erased too if the order were swapped.
  std::erase_if(criteria, [&](const model::ColumnFilter& c) { return c.first >= rs && c.first < re; });
  for (model::ColumnFilter& c : criteria) {
    if (c.first >= re) c.first -= uint32_t(re - rs);
  }
}

// `at` is a sheet column, not a position inside a table or filter; shift_filter_columns does that
// conversion.
struct ColumnShift {
  uint32_t at = 0;
  uint32_t count = 0;
  bool insert = false;
};

// The columns a change inserts into or deletes from a range of rows r0..r1.
std::optional<ColumnShift> column_shift_for(const StructuralChange& change, uint32_t r0, uint32_t r1) {
  // Whole-column changes reach every row, so r0 and r1 play no part here.
  if (const auto* c = std::get_if<formula::InsertLines>(&change); c && c->axis == Axis::Cols)
    return ColumnShift{c->at, c->count, true};
  if (const auto* c = std::get_if<formula::DeleteLines>(&change); c && c->axis == Axis::Cols)
    return ColumnShift{c->at, c->count, false};
  // Shifted cells count only when their band of rows covers r0 to r1 completely. Otherwise just
  // some rows of the range would shift, and its columns as a whole would not have changed.
  if (const auto* c = std::get_if<formula::InsertCells>(&change);
      c && c->axis == Axis::Cols && r0 >= c->top && r1 <= c->bottom)
    return ColumnShift{c->left, c->right - c->left + 1, true};
  if (const auto* c = std::get_if<formula::DeleteCells>(&change);
      c && c->axis == Axis::Cols && r0 >= c->top && r1 <= c->bottom)
    return ColumnShift{c->left, c->right - c->left + 1, false};
  return std::nullopt;
}

// The filter goes when its range vanishes. Otherwise the criteria are renumbered against the old
// range, which is why `before` is kept and the new range is stored last.
void adjust_filter(model::Sheet& sheet, const StructuralChange& change) {
  if (!sheet.autofilter) return;
  const core::RangeRef before = sheet.autofilter->range;
  std::optional<core::RangeRef> moved = adjust_range_for_change(before, change);
  if (!moved) {
    sheet.autofilter.reset();
    return;
  }
  if (std::optional<ColumnShift> shift = column_shift_for(change, before.start.row, before.end.row))
    shift_filter_columns(sheet.autofilter->criteria, before.start.col, before.end.col, shift->at,
                         shift->count, shift->insert);
  sheet.autofilter->range = *moved;
}

void adjust_print_area(model::Sheet& sheet, const StructuralChange& change) {
  // The result is assigned directly, so a print area that vanishes becomes unset.
  if (sheet.print.print_area)
    sheet.print.print_area = adjust_range_for_change(*sheet.print.print_area, change);
}

// Must run after the table columns and new header cells are done, since both measure from the old
// range that is replaced here.
void adjust_table_ranges(model::Sheet& sheet, const StructuralChange& change) {
  std::erase_if(sheet.tables.mut(), [&](model::Table& t) {
    std::optional<core::RangeRef> moved = adjust_range_for_change(t.range, change);
    if (!moved) return true;
    t.range = *moved;
    // A table with an empty column list is removed even when its range survives.
    return t.columns.empty();
  });
}

// Sparklines keep their cell when it is deleted or would leave the sheet.
void adjust_sparkline_cells(model::Sheet& sheet, const StructuralChange& change) {
  for (model::Sparkline& s : sheet.sparklines) {
    if (std::optional<core::RangeRef> moved = adjust_range_for_change(one_cell(s.cell), change))
      s.cell = moved->start;
  }
}

// A pivot report's cells move with the lines; its anchor goes with them, and
// stays when its row or column is deleted (the next refresh writes it there).
// The recorded report area moves too, so the next refresh clears the cells
// the report now covers rather than those that moved into its old place.
void adjust_pivot_anchors(model::Sheet& sheet, const StructuralChange& change) {
  for (model::PivotTable& p : sheet.pivots) {
    if (std::optional<core::RangeRef> moved = adjust_range_for_change(one_cell(p.anchor), change))
      p.anchor = moved->start;
    // Unlike the anchor, the recorded area is not kept when it vanishes: it becomes unset.
    if (p.last_range) p.last_range = adjust_range_for_change(*p.last_range, change);
  }
}

// Sparklines and pivot anchors stay where they are rather than leave the
// sheet. Rows inserted at many points take them as far down as the single
// insertions, the last point first, would: each insertion that would push
// them off passes them by.
core::CellRef kept_cell_after_insertions(core::CellRef cell, const core::LineInsertions& rows) {
  // When the cell's full shift fits on the sheet, no single insertion could have pushed it off,
  // and the sum is the answer.
  const uint64_t direct = cell.row + rows.shift_of(cell.row);
  if (direct <= core::kLastRow) return {uint32_t(direct), cell.col};
  // With insertions of 2 rows at 10 and 5 rows at 20, a cell three rows above the last row cannot
  // take all 7. The insertion of 5 is passed by, the one of 2 fits, and the cell ends one row
  // above the last.
  for (size_t i = rows.size(); i-- > 0;) {
    const core::LineInsertion p = rows.point(i);
    if (cell.row >= p.at && uint64_t(cell.row) + p.count <= core::kLastRow) cell.row += p.count;
  }
  return cell;
}

// Page breaks sit before a line and move with it; a break on a deleted line goes.
void adjust_breaks(std::vector<uint32_t>& breaks, uint32_t at, uint32_t count, bool insert, uint32_t last) {
  // Compacts in place like adjust_range_list. Deleting 3 lines at 5 drops breaks 5 to 7 and turns
  // 9 into 6. `last` is the highest valid index, so a break pushed beyond it is dropped.
  size_t kept = 0;
  for (uint32_t b : breaks) {
    uint64_t v = b;
    if (insert) {
      if (v >= at) v += count;
      if (v > last) continue;
    } else if (v >= at) {
      if (v < uint64_t(at) + count) continue;
      v -= count;
    }
    breaks[kept++] = uint32_t(v);
  }
  breaks.resize(kept);
}

// Print titles are a span of whole lines on one axis.
void adjust_titles(std::optional<std::pair<uint32_t, uint32_t>>& titles, bool columns, uint32_t at,
                   uint32_t count, bool insert) {
  if (!titles) return;
  // The span is widened over the whole other axis, so the shared range rule can decide whether it
  // moves, shrinks or vanishes; afterwards only the title axis is read back.
  const core::RangeRef as_range = columns
                                      ? core::RangeRef{{0, titles->first}, {core::kLastRow, titles->second}}
                                      : core::RangeRef{{titles->first, 0}, {titles->second, core::kLastCol}};
  const Axis axis = columns ? Axis::Cols : Axis::Rows;
  const StructuralChange change = insert ? StructuralChange(formula::InsertLines{at, count, axis})
                                         : StructuralChange(formula::DeleteLines{at, count, axis});
  std::optional<core::RangeRef> moved = adjust_range_for_change(as_range, change);
  if (!moved) {
    titles.reset();
    return;
  }
  titles =
      columns ? std::pair{moved->start.col, moved->end.col} : std::pair{moved->start.row, moved->end.row};
}

void rekey_lines(model::Cow<model::LineMap>& slot, uint32_t at, uint32_t count, bool insert, uint32_t limit) {
  const model::LineMap& lines = *slot;
  // Without a stored line at or after `at`, no key changes, and the slot is left without calling
  // mut().
  if (lines.empty() || lines.lower_bound(at) == lines.end()) return;
  model::LineMap rebuilt;
  for (const auto& [index, info] : lines) {
    uint64_t key = index;
    // Lines before `at` keep their key. Deleting 2 lines at 5 drops 5 and 6 and turns 7 into 5.
    if (key >= at) {
      if (insert) {
        key += count;
      } else if (key < uint64_t(at) + count) {
        continue;
      } else {
        key -= count;
      }
    }
    // `limit` is a number of lines, so it is itself out of range, unlike the `last` of
    // adjust_breaks. Settings pushed past the edge are dropped.
    if (key >= limit) continue;
    rebuilt.set(uint32_t(key), info);
  }
  slot.mut() = std::move(rebuilt);
}

}  // namespace

// Wraps the rectangle as a reference without a sheet name and lets formula::adjust_reference
// decide, so records and formulas cannot drift apart. The corners are put in order afterwards;
// callers rely on start not being past end.
std::optional<core::RangeRef> adjust_range_for_change(const core::RangeRef& range,
                                                      const StructuralChange& change) {
  formula::Reference ref;
  ref.area.kind = formula::Area::Kind::Range;
  ref.area.start = {range.start.row, range.start.col, false, false};
  ref.area.end = {range.end.row, range.end.col, false, false};
  std::optional<formula::Reference> moved = formula::adjust_reference(ref, change);
  if (!moved) return std::nullopt;
  const formula::Area& a = moved->area;
  return core::RangeRef{{std::min(a.start.row, a.end.row), std::min(a.start.col, a.end.col)},
                        {std::max(a.start.row, a.end.row), std::max(a.start.col, a.end.col)}};
}

// Adds the anchor cell's edge, the offset in it and the object's size, then finds the line at that
// distance. With columns 60 wide, an object in column 1 with dx 10 and width 100 ends at 170:
// column 2, offset 50. Line sizes must still be the ones the object was laid out with.
model::AnchorFarCorner anchor_far_corner(const model::Sheet& sheet, const model::Anchor& anchor) {
  auto extent = [](float v) { return v > 0 ? double(v) : 0.0; };  // NaN and negatives count as 0
  const double x = model::column_left(sheet, anchor.cell.col) + anchor.dx + extent(anchor.width);
  const double y = model::row_top(sheet, anchor.cell.row) + anchor.dy + extent(anchor.height);
  const uint32_t col = model::line_at_offset(x, sheet.default_col_width, *sheet.cols, core::kMaxCols);
  const uint32_t row = model::line_at_offset(y, sheet.default_row_height, *sheet.rows, core::kMaxRows);
  return model::AnchorFarCorner{
      {row, col}, x - model::column_left(sheet, col), y - model::row_top(sheet, row)};
}

bool adjust_table_columns(model::Table& table, uint32_t at, uint32_t count, bool insert) {
  const uint32_t first = std::min(table.range.start.col, table.range.end.col);
  const uint32_t last = std::max(table.range.start.col, table.range.end.col);
  // The table's filter is renumbered first, even when the column list below stays as it is and the
  // result is false.
  shift_filter_columns(table.filter, first, last, at, count, insert);
  auto& columns = table.columns;
  if (insert) {
    // An insertion at the first column pushes the table aside and one past the last misses it, so
    // neither adds a column.
    if (!(first < at && last >= at)) return false;
    // Numbering starts after the current column count and carries on between new columns. Two
    // columns added to three become Column4 and Column5; if "column4" is already taken, they
    // become Column5 and Column6, as case is ignored.
    size_t counter = columns.size();
    for (uint32_t k = 0; k < count; ++k) {
      std::string name;
      do {
        ++counter;
        name = "Column" + std::to_string(counter);
      } while (std::any_of(columns.begin(), columns.end(),
                           [&](const model::TableColumn& c) { return core::ascii_iequals(c.name, name); }));
      model::TableColumn column;
      column.name = std::move(name);
      // With the table starting at column 2 and the insertion at 4, new columns take positions 2,
      // 3 and so on. The position is capped so that a list shorter than the range gets them at its
      // end.
      const size_t position = size_t(at - first) + k;
      columns.insert(columns.begin() + ptrdiff_t(std::min(position, columns.size())), std::move(column));
    }
    return true;
  }
  const uint64_t span_start = std::max<uint64_t>(at, first);
  const uint64_t span_end = std::min<uint64_t>(uint64_t(last) + 1, uint64_t(at) + count);
  // A column list too short to cover the deleted span is left alone, because erasing would run
  // past its end. For columns 2 to 6 and a deletion of 4 at 5, the span is 5 up to 7, so positions
  // 3 and 4 go.
  if (span_start >= span_end || columns.size() < span_end - first) return false;
  columns.erase(columns.begin() + ptrdiff_t(span_start - first),
                columns.begin() + ptrdiff_t(span_end - first));
  return true;
}

namespace {

// Columns just inserted into a table show their names in its header row:
// the header text is what names a column, and an empty one would name it
// after its place instead. `table.range` is still the range before the
// change; the cells have moved already.
void write_new_header_names(model::Sheet& sheet, const model::Table& table, uint32_t at, uint32_t count) {
  if (!table.header_row) return;
  const uint32_t first = std::min(table.range.start.col, table.range.end.col);
  // The old range gives the right header row, because a change of columns does not move rows.
  const uint32_t row = std::min(table.range.start.row, table.range.end.row);
  for (uint32_t k = 0; k < count; ++k) {
    const size_t position = size_t(at - first) + k;
    // Stops at the end of the column list or the right edge of the sheet, whichever comes first.
    if (position >= table.columns.size() || uint64_t(at) + k > core::kLastCol) break;
    const uint32_t col = at + k;
    // Replaces the value but passes on the style index the cell already shows, so the header
    // formatting stays.
    model::cell_store_set(sheet.cells, row, col,
                          model::Cell{core::Value::text(table.columns[position].name), nullptr,
                                      model::cell_style_index(sheet, row, col)});
  }
}

// Lines inserted or deleted above (or left of) the split move it, so the
// same lines stay frozen; a split left with nothing frozen goes away.
void adjust_freeze(model::Sheet& sheet, bool columns, uint32_t at, uint32_t count, bool insert) {
  if (!sheet.freeze) return;
  // The pair holds the number of frozen rows, then of frozen columns; the reference picks the one
  // on the changed axis.
  uint32_t& frozen = columns ? sheet.freeze->second : sheet.freeze->first;
  const uint32_t limit = columns ? core::kLastCol : core::kLastRow;
  // A change at the split or after it leaves the frozen part alone. With 3 frozen lines, inserting
  // 2 at 1 gives 5, while inserting at 3 changes nothing.
  if (at < frozen) {
    if (insert) {
      frozen = uint32_t(std::min<uint64_t>(uint64_t(frozen) + count, limit));
    } else {
      // Only the deleted lines inside the frozen part are taken off: with 3 frozen and 5 deleted
      // at 1, min(6, 3) - 1 = 2 go and 1 stays, so the count cannot fall below zero.
      frozen -= uint32_t(std::min<uint64_t>(uint64_t(at) + count, frozen) - at);
    }
  }
  if (sheet.freeze->first == 0 && sheet.freeze->second == 0) sheet.freeze.reset();
}

}  // namespace

// The order matters: corners are measured, line settings moved, table columns changed, then table
// ranges, and anchors last. The cells must have been moved already, since new header names are
// written into them.
void adjust_sheet_for_line_change(model::Sheet& sheet, bool columns, uint32_t at, uint32_t count,
                                  bool insert) {
  if (count == 0) return;
  const Axis axis = columns ? Axis::Cols : Axis::Rows;
  const StructuralChange change = insert ? StructuralChange(formula::InsertLines{at, count, axis})
                                         : StructuralChange(formula::DeleteLines{at, count, axis});
  const LineChange line_change{columns, insert, at, count};
  // Added after the zero-count return, so changes that do nothing leave no entry.
  sheet.kept_line_changes.push_back({columns, insert, at, count});

  // Drawing corners are measured with the geometry before the change.
  std::vector<model::AnchorFarCorner> corners;
  corners.reserve(sheet.charts.size() + sheet.images.size() + sheet.shapes.size());
  for (const model::Chart& c : sheet.charts) corners.push_back(anchor_far_corner(sheet, c.anchor));
  for (const model::Image& i : sheet.images) corners.push_back(anchor_far_corner(sheet, i.anchor));
  for (const model::Shape& s : sheet.shapes) corners.push_back(anchor_far_corner(sheet, s.anchor));
  std::vector<model::AnchorFarCorner> slicer_corners;
  for (const model::Slicer& s : sheet.slicers) slicer_corners.push_back(anchor_far_corner(sheet, s.anchor));

  // Comes after all corners are measured and before anchors are shifted, so shift_anchor gets the
  // old corner together with a sheet that has the new line sizes.
  if (columns) {
    rekey_lines(sheet.cols, at, count, insert, core::kMaxCols);
  } else {
    rekey_lines(sheet.rows, at, count, insert, core::kMaxRows);
  }
  adjust_rules(sheet, change);
  // A table that vanishes is passed over here and removed by adjust_table_ranges. `insert` is
  // tested last because adjust_table_columns must also run for deletions, where there is no header
  // text to write.
  for (model::Table& t : sheet.tables) {
    if (columns && adjust_range_for_change(t.range, change) && adjust_table_columns(t, at, count, insert) &&
        insert)
      write_new_header_names(sheet, t, at, count);
  }
  adjust_table_ranges(sheet, change);
  adjust_filter(sheet, change);
  rekey_pictures(sheet, change);
  rekey_cells(sheet.comments.mut(), change);
  rekey_cells(sheet.hyperlinks.mut(), change);

  // All three lists are worked out before the first of these anchors is written back.
  const std::vector<model::Anchor> charts = collect_chart_anchors(sheet, sheet.charts, corners, line_change);
  const std::vector<model::Anchor> images = collect_image_anchors(sheet, sheet.images, corners, line_change);
  const std::vector<model::Anchor> shapes = collect_shape_anchors(sheet, sheet.shapes, corners, line_change);
  for (size_t i = 0; i < charts.size(); ++i) sheet.charts[i].anchor = charts[i];
  for (size_t i = 0; i < images.size(); ++i) sheet.images[i].anchor = images[i];
  for (size_t i = 0; i < shapes.size(); ++i) sheet.shapes[i].anchor = shapes[i];
  for (size_t i = 0; i < sheet.slicers.size(); ++i)
    sheet.slicers[i].anchor = shift_anchor(sheet, sheet.slicers[i].anchor, slicer_corners[i], line_change);

  adjust_sparkline_cells(sheet, change);
  adjust_pivot_anchors(sheet, change);
  adjust_print_area(sheet, change);
  adjust_freeze(sheet, columns, at, count, insert);
  // Breaks and titles on the other axis are indexed by lines that did not change.
  if (columns) {
    adjust_breaks(sheet.print.col_breaks, at, count, insert, core::kLastCol);
    adjust_titles(sheet.print.title_cols, true, at, count, insert);
  } else {
    adjust_breaks(sheet.print.row_breaks, at, count, insert, core::kLastRow);
    adjust_titles(sheet.print.title_rows, false, at, count, insert);
  }
}

void adjust_sheet_for_row_insertions(model::Sheet& sheet, const core::LineInsertions& rows) {
  if (rows.empty()) return;
  // One change object carries all the points, so each record is adjusted once instead of once per
  // point.
  const StructuralChange change = formula::InsertLinesAt{rows, Axis::Rows};
  // Content kept unread replays the insertions one by one.
  for (size_t i = rows.size(); i-- > 0;) {
    const core::LineInsertion p = rows.point(i);
    sheet.kept_line_changes.push_back({false, true, p.at, p.count});
  }

  // Holds one corner per object in the order charts, images, shapes, slicers. The anchor loops
  // further down take them by a running counter and must keep exactly this order.
  std::vector<model::AnchorFarCorner> corners;
  corners.reserve(sheet.charts.size() + sheet.images.size() + sheet.shapes.size() + sheet.slicers.size());
  for (const model::Chart& c : sheet.charts) corners.push_back(anchor_far_corner(sheet, c.anchor));
  for (const model::Image& i : sheet.images) corners.push_back(anchor_far_corner(sheet, i.anchor));
  for (const model::Shape& s : sheet.shapes) corners.push_back(anchor_far_corner(sheet, s.anchor));
  for (const model::Slicer& s : sheet.slicers) corners.push_back(anchor_far_corner(sheet, s.anchor));

  // When no row at or below the first point has settings, nothing would move.
  if (!sheet.rows->empty() && sheet.rows->lower_bound(rows.point(0).at) != sheet.rows->end()) {
    model::LineMap rebuilt;
    for (const auto& [index, info] : *sheet.rows) {
      const uint64_t key = index + rows.shift_of(index);
      // Stopping is enough here: keys come in rising order and later rows shift at least as far,
      // so each row after this one would be off the sheet too.
      if (key >= core::kMaxRows) break;
      rebuilt.set(uint32_t(key), info);
    }
    sheet.rows.mut() = std::move(rebuilt);
  }
  adjust_rules(sheet, change);
  // Table columns need no work, since only rows are inserted; for the same reason the filter's
  // criteria keep their positions.
  adjust_table_ranges(sheet, change);
  adjust_filter(sheet, change);
  rekey_pictures(sheet, change);
  rekey_cells(sheet.comments.mut(), change);
  rekey_cells(sheet.hyperlinks.mut(), change);

  size_t corner = 0;
  auto move = [&](model::Anchor& a) { a = shift_anchor_for_rows(sheet, a, corners[corner++], rows); };
  for (model::Chart& c : sheet.charts) move(c.anchor);
  for (model::Image& i : sheet.images) move(i.anchor);
  for (model::Shape& s : sheet.shapes) move(s.anchor);
  for (model::Slicer& s : sheet.slicers) move(s.anchor);

  // adjust_sparkline_cells would leave a cell where it was if the full shift took it off the
  // sheet, so the point-by-point rule is used here and for the pivot anchors.
  for (model::Sparkline& s : sheet.sparklines) s.cell = kept_cell_after_insertions(s.cell, rows);
  for (model::PivotTable& p : sheet.pivots) {
    p.anchor = kept_cell_after_insertions(p.anchor, rows);
    if (p.last_range) p.last_range = adjust_range_for_change(*p.last_range, change);
  }
  adjust_print_area(sheet, change);
  // A handful of values each: point by point, the last point first.
  for (size_t i = rows.size(); i-- > 0;) {
    const core::LineInsertion p = rows.point(i);
    adjust_freeze(sheet, false, p.at, p.count, true);
    adjust_breaks(sheet.print.row_breaks, p.at, p.count, true, core::kLastRow);
    adjust_titles(sheet.print.title_rows, false, p.at, p.count, true);
  }
}

// Freeze, page breaks and print titles belong to whole lines and are not touched by a cell shift
// or move.
void adjust_sheet_ranges_for_shift(model::Sheet& sheet, const StructuralChange& change) {
  adjust_rules(sheet, change);
  const auto* ins = std::get_if<formula::InsertCells>(&change);
  const auto* del = std::get_if<formula::DeleteCells>(&change);
  // Only cells shifted sideways can add or remove table columns. Shifts along rows and block moves
  // go straight to the range adjustments below.
  if ((ins && ins->axis == Axis::Cols) || (del && del->axis == Axis::Cols)) {
    const uint32_t top = ins ? ins->top : del->top;
    const uint32_t bottom = ins ? ins->bottom : del->bottom;
    const uint32_t left = ins ? ins->left : del->left;
    const uint32_t right = ins ? ins->right : del->right;
    for (model::Table& t : sheet.tables) {
      const uint32_t r0 = std::min(t.range.start.row, t.range.end.row);
      const uint32_t r1 = std::max(t.range.start.row, t.range.end.row);
      // The table's rows must all lie in the shifted band. `ins` is tested last on purpose: a
      // deletion still has to run adjust_table_columns, and only an insertion writes header names.
      if (r0 >= top && r1 <= bottom && adjust_table_columns(t, left, right - left + 1, ins != nullptr) && ins)
        write_new_header_names(sheet, t, left, right - left + 1);
    }
  }
  adjust_table_ranges(sheet, change);
  adjust_filter(sheet, change);
  rekey_pictures(sheet, change);
  rekey_cells(sheet.comments.mut(), change);
  rekey_cells(sheet.hyperlinks.mut(), change);
  adjust_sparkline_cells(sheet, change);
  adjust_pivot_anchors(sheet, change);
  adjust_print_area(sheet, change);
}

}  // namespace structure
