// References: the rectangles a reference names, and the value of one
// rectangle.

#include <algorithm>
#include <vector>

#include "calc/eval_context.h"
#include "calc/evaluator.h"
#include "formula/rewrite.h"
#include "model/table.h"
#include "model/workbook.h"

namespace calc {

using core::CellError;
using core::Value;
using formula::Area;
using formula::SheetSpec;

// The result has its start at or before its end even when the reference is written backwards: rows
// 5:2 come out as 2 to 5.
core::RangeRef area_rectangle(const Area& area) {
  switch (area.kind) {
    case Area::Kind::Cell:
      return core::RangeRef{{area.start.row, area.start.col}, {area.start.row, area.start.col}};
    case Area::Kind::Range:
      return core::range_from_corners(area.start.row, area.start.col, area.end.row, area.end.col);
    case Area::Kind::Rows:
      return core::range_of_rows(std::min(area.start.row, area.end.row),
                                 std::max(area.start.row, area.end.row));
    case Area::Kind::Cols:
      return core::range_of_columns(std::min(area.start.col, area.end.col),
                                    std::max(area.start.col, area.end.col));
  }
  return {};
}

// A tree shared between cells is written for one of them, and the frame's shape offsets say how
// far this cell lies from it. The move is made on a copy because the tree still serves the other
// cells; with both offsets zero no copy is needed.
core::CellResult<core::RangeRef> frame_area_rectangle(const EvalFrame& frame, const Area& area) {
  if (frame.shape_rows != 0 || frame.shape_cols != 0) [[unlikely]] {
    Area moved = area;
    // A shared tree is only given to cells that it fits, so this holds.
    if (!formula::shift_area(moved, frame.shape_rows, frame.shape_cols)) return CellError::Ref;
    return area_rectangle(moved);
  }
  return area_rectangle(area);
}

// Yields one area per sheet the reference covers: the formula's own sheet when none is written,
// one for a named sheet, several for a span of sheets. A sheet name that is not found gives #REF!,
// as does a rectangle that cannot be moved.
core::CellResult<RefList> reference_areas(EvalFrame& frame, const formula::Reference& ref) {
  const core::CellResult<core::RangeRef> moved = frame_area_rectangle(frame, ref.area);
  if (!moved) return moved.error();
  const core::RangeRef& rect = *moved;
  switch (ref.sheet.kind) {
    case SheetSpec::Kind::None:
      return RefList(RefArea::from_range(frame.sheet, rect));
    case SheetSpec::Kind::Sheet: {
      auto index = model::sheet_index_by_name(frame.context->context_workbook(), ref.sheet.first);
      if (!index) return CellError::Ref;
      return RefList(RefArea::from_range(*index, rect));
    }
    case SheetSpec::Kind::Sheets: {
      const model::Workbook& wb = frame.context->context_workbook();
      auto first = model::sheet_index_by_name(wb, ref.sheet.first);
      auto last = model::sheet_index_by_name(wb, ref.sheet.last);
      if (!first || !last) return CellError::Ref;
      RefList out;
      // The span may be named in either order: sheets at index 2 and 0 give areas on 0, 1 and 2,
      // both ends included.
      for (size_t s = std::min(*first, *last); s <= std::max(*first, *last); ++s)
        out.push_back(RefArea::from_range(s, rect));
      return out;
    }
  }
  return CellError::Ref;
}

// Cuts only the bottom and right edges, so the top left cell stays put and offsets into the result
// still match the reference. Returns nothing when the area is too large even after the cut.
std::optional<RefArea> clipped_area(EvalFrame& frame, const RefArea& area) {
  EvalContext& ctx = *frame.context;
  RefArea cut = area;
  // Smaller areas skip the used range lookup and keep their full size, blank cells included.
  if (area.cell_count() > kAreaClipCells && area.sheet < ctx.context_workbook().sheets.size()) {
    // Whole columns and rows read only as far as the sheet is used.
    auto used = ctx.context_used_range(area.sheet);
    if (used) {
      // Clamping to the area's own edges keeps at least one row and never grows it. With rows 5 to
      // 1000 and use ending at row 100, rows 5 to 100 remain; with use ending at row 3, row 5
      // alone does.
      cut.last_row = std::clamp(used->end.row, area.first_row, area.last_row);
      cut.last_col = std::clamp(used->end.col, area.first_col, area.last_col);
    } else {
      // A sheet with nothing in use still gives one cell, as an area cannot be empty.
      cut.last_row = area.first_row;
      cut.last_col = area.first_col;
    }
  }
  if (cut.cell_count() > kMaxAreaCells) return std::nullopt;
  return cut;
}

// Only an area given as a single cell yields a plain value. A larger one goes through the array
// path even if clipping leaves one cell, and its array has the clipped size, not the written one.
Value area_value(EvalFrame& frame, const RefArea& area) {
  EvalContext& ctx = *frame.context;
  if (area.is_single_cell()) return ctx.context_cell_value(area.sheet, area.first_row, area.first_col);
  const std::optional<RefArea> cut = clipped_area(frame, area);
  if (!cut) return Value::error(CellError::Num);
  return ctx.context_range_array(cut->sheet, cut->range());
}

Value EvalContext::context_range_array(uint64_t sheet, const core::RangeRef& rect) {
  std::vector<Value> values;
  context_range_values(sheet, rect, values);
  auto array = core::array_new(rect.rows(), rect.cols(), std::move(values));
  if (!array) return Value::error(CellError::Value);
  return Value::array(std::move(*array));
}

// Resolves a table reference in three steps: the table, then the rows its items select, then the
// columns. `sheet`, `row` and `col` are the formula's own cell, which matters for a reference
// without a table name and for the this-row item; the result lies on the table's sheet.
core::CellResult<RefArea> structured_ref_area(const model::Workbook& wb, uint64_t sheet, uint32_t row,
                                              uint32_t col, const formula::StructRef& ref) {
  const model::Table* table = nullptr;
  uint64_t table_sheet = sheet;
  // Without a name, the table is the first on the sheet whose range contains the formula's cell; a
  // formula outside them all gets #REF!.
  if (ref.table.empty()) {
    const model::Sheet* s = model::sheet_at(wb, sheet);
    if (s == nullptr) return CellError::Ref;
    for (const model::Table& t : s->tables)
      if (t.range.contains(core::CellRef{row, col})) {
        table = &t;
        break;
      }
  } else if (auto loc = model::find_table_by_name(wb, ref.table)) {
    const model::Sheet* s = model::sheet_at(wb, loc->sheet);
    if (s != nullptr && loc->table < s->tables.size()) {
      table = &s->tables[loc->table];
      table_sheet = loc->sheet;
    }
  }
  if (table == nullptr) return CellError::Ref;

  const uint32_t top = table->range.start.row;
  const uint32_t bottom = table->range.end.row;
  const std::optional<core::RangeRef> data = model::table_data_range(*table);
  const auto& items = ref.items;
  const auto has = [&](formula::StructItem item) {
    return std::find(items.begin(), items.end(), item) != items.end();
  };

  uint32_t first_row = 0, last_row = 0;
  // No item means the data rows, so a table without any gives #REF! here.
  if (items.empty() || (items.size() == 1 && items[0] == formula::StructItem::Data)) {
    if (!data) return CellError::Ref;
    first_row = data->start.row;
    last_row = data->end.row;
  } else if (has(formula::StructItem::ThisRow)) {
    // Tested before the remaining items, so it decides the rows even when combined with them. A
    // formula above or below the table gets #VALUE! rather than #REF!.
    if (row < top || row > bottom) return CellError::Value;
    first_row = last_row = row;
  } else if (has(formula::StructItem::All)) {
    first_row = top;
    last_row = bottom;
  } else {
    bool any = false;
    // Grows one row span to take in each item: headers at row 1 and data in rows 2 to 9 give rows
    // 1 to 9.
    const auto add = [&](uint32_t a, uint32_t b) {
      first_row = any ? std::min(first_row, a) : a;
      last_row = any ? std::max(last_row, b) : b;
      any = true;
    };
    if (has(formula::StructItem::Headers)) {
      if (!table->header_row) return CellError::Ref;
      add(top, top);
    }
    // Missing data is passed over here, so headers with data on a table without data rows still
    // give the header row.
    if (has(formula::StructItem::Data) && data) add(data->start.row, data->end.row);
    if (has(formula::StructItem::Totals)) {
      if (!table->totals_row) return CellError::Ref;
      add(bottom, bottom);
    }
    if (!any) return CellError::Ref;
  }

  uint32_t first_col = table->range.start.col, last_col = table->range.end.col;
  if (ref.first_col) {
    auto a = model::table_column_index(*table, *ref.first_col);
    if (!a) return CellError::Ref;
    // Column indexes count from the table's left edge: index 2 in a table starting at column 3 is
    // sheet column 5. With one column named, both ends are the same.
    uint32_t c1 = table->range.start.col + uint32_t(*a), c2 = c1;
    if (ref.last_col) {
      auto b = model::table_column_index(*table, *ref.last_col);
      if (!b) return CellError::Ref;
      c2 = table->range.start.col + uint32_t(*b);
    }
    // The two columns may be named right to left.
    first_col = std::min(c1, c2);
    last_col = std::max(c1, c2);
  }
  return RefArea{first_row, first_col, last_row, last_col, table_sheet};
}

}  // namespace calc
