// SUBTOTAL and AGGREGATE: gather the values behind their reference
// arguments, leaving out hidden or filtered rows, error values and cells that
// hold totals themselves (so that a grand total does not count subtotals
// twice), then hand them to the library's aggregate core.

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "calc/eval_context.h"
#include "calc/evaluator.h"
#include "calc/form_args.h"
#include "calc/special_forms.h"
#include "core/ascii.h"
#include "functions/statistics/aggregate_core.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace calc {

using core::CellError;
using core::Value;

namespace {

struct Leave {
  bool hidden_rows = false;    // every hidden row
  bool filtered_rows = false;  // rows hidden by a filter
  bool errors = false;
  bool nested_totals = false;
};

// Rows of cells read at once; bounds the buffer whatever the area's size.
constexpr uint64_t kChunkCells = 1 << 16;
// The most values reserved ahead for one area.
constexpr uint64_t kReserveCells = 1 << 20;

bool contains_ci(std::string_view text, std::string_view upper_needle) {
  if (text.size() < upper_needle.size()) return false;
  for (size_t i = 0; i + upper_needle.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < upper_needle.size() && core::ascii_upper(text[i + k]) == upper_needle[k]) ++k;
    if (k == upper_needle.size()) return true;
  }
  return false;
}

bool holds_total(const model::Formula& f) {
  const std::string text = f.text();
  return contains_ci(text, "SUBTOTAL(") || contains_ci(text, "AGGREGATE(");
}

class Gatherer {
 public:
  Gatherer(EvalFrame& frame, const Leave& leave) : frame_(frame), leave_(leave) {}

  std::vector<Value> values;

  // False when the values would grow past the limit of one area read as a
  // value; the caller then gives #NUM!.
  bool add_area(const RefArea& area_in) {
    EvalContext& ctx = *frame_.context;
    RefArea area = cut_whole_lines(ctx, area_in);
    const model::Sheet* sheet = model::sheet_at(ctx.context_workbook(), area.sheet);
    // Cells of a sheet that does not exist read as Empty, which adds nothing.
    if (sheet == nullptr) return true;
    if (area.cell_count() > kAreaClipCells) {
      // Past the used range every cell is Empty; large areas stop there, as
      // they do when read as a value.
      auto used = ctx.context_used_range(area.sheet);
      if (!used) return true;
      area.last_row = std::clamp(used->end.row, area.first_row, area.last_row);
      area.last_col = std::clamp(used->end.col, area.first_col, area.last_col);
      if (used->end.row < area.first_row || used->end.col < area.first_col) return true;
    }
    if (area.cell_count() > kMaxAreaCells) return false;
    // Room for every cell up front: growing by doubling would copy the list
    // and touch fresh memory several times. Untouched room costs nothing.
    values.reserve(values.size() + std::min<uint64_t>(area.cell_count(), kReserveCells));

    const uint64_t rows_per_chunk = std::max<uint64_t>(1, kChunkCells / area.cols());
    uint64_t row = area.first_row;
    while (row <= area.last_row) {
      if (row_left_out(*sheet, uint32_t(row))) {
        ++row;
        continue;
      }
      // A run of rows that are all kept, at most one chunk long.
      uint64_t end = row;
      while (end + 1 <= area.last_row && end + 1 - row < rows_per_chunk &&
             !row_left_out(*sheet, uint32_t(end + 1))) {
        ++end;
      }
      add_rows(*sheet, area, uint32_t(row), uint32_t(end));
      if (values.size() > kMaxAreaCells) return false;
      row = end + 1;
    }
    return true;
  }

  void add_value(const Value& v) {
    if (v.is_array() && leave_.errors) {
      for (const Value& e : v.as_array().data)
        if (!e.is_error()) values.push_back(e);
      return;
    }
    values.push_back(v);
  }

 private:
  bool row_left_out(const model::Sheet& sheet, uint32_t row) const {
    if (leave_.hidden_rows) {
      const model::LineInfo* info = sheet.rows->find(row);
      return info != nullptr && info->hidden;
    }
    return leave_.filtered_rows && model::is_row_filtered(sheet, row);
  }

  void keep(Value v) {
    if (v.is_empty()) return;  // blanks add nothing to any aggregate
    if (leave_.errors && v.is_error()) return;
    values.push_back(std::move(v));
  }

  // Rows first..last of the area, every one kept. Cells holding totals are
  // never computed when they are left out, so a total over its own column
  // does not refer to itself.
  void add_rows(const model::Sheet& sheet, const RefArea& area, uint32_t first, uint32_t last) {
    const core::RangeRef rect{{first, area.first_col}, {last, area.last_col}};
    skipped_.clear();
    if (leave_.nested_totals) {
      for (model::CellCursor cur(sheet.cells, rect); !cur.done(); cur.advance()) {
        const model::CellView cell = cur.cell();
        if (cell.has_formula() && holds_total(*cell.formula())) skipped_.push_back({cur.row(), cur.col()});
      }
    }
    // Read the rectangle in pieces around the cells left out, in row order.
    uint32_t row = first;
    size_t k = 0;
    while (k < skipped_.size()) {
      const uint32_t skip_row = skipped_[k].row;
      if (skip_row > row) read(area.sheet, {{row, area.first_col}, {skip_row - 1, area.last_col}});
      uint32_t col = area.first_col;
      for (; k < skipped_.size() && skipped_[k].row == skip_row; ++k) {
        if (skipped_[k].col > col) read(area.sheet, {{skip_row, col}, {skip_row, skipped_[k].col - 1}});
        col = skipped_[k].col + 1;
      }
      if (col <= area.last_col) read(area.sheet, {{skip_row, col}, {skip_row, area.last_col}});
      row = skip_row + 1;
    }
    if (row <= last) read(area.sheet, {{row, area.first_col}, {last, area.last_col}});
  }

  void read(uint64_t sheet, const core::RangeRef& rect) {
    frame_.context->context_range_values(sheet, rect, buffer_);
    for (Value& v : buffer_) keep(std::move(v));
  }

  EvalFrame& frame_;
  const Leave& leave_;
  std::vector<core::CellRef> skipped_;
  std::vector<Value> buffer_;
};

uint32_t clamp_to_u32(int64_t x) { return uint32_t(std::clamp<int64_t>(x, 0, UINT32_MAX)); }

// Evaluates the reference arguments and aggregates. `k_arg` is the index of
// AGGREGATE's k argument, or none.
EvalResult gather_and_aggregate(EvalFrame& frame, FormArgs refs, uint32_t f, const Leave& leave,
                                const formula::Expr* k_arg) {
  Gatherer g(frame, leave);
  for (const formula::Expr& arg : refs) {
    EvalResult r = eval_nested_result(frame, arg);
    if (r.is_lambda()) return EvalResult::error(CellError::Value);
    if (r.is_value()) {
      g.add_value(r.value());
      continue;
    }
    for (const RefArea& area : r.refs()) {
      if (!g.add_area(area)) return EvalResult::error(CellError::Num);
    }
  }
  if (k_arg != nullptr) return functions::aggregate_result(f, g.values, eval_nested(frame, *k_arg));
  return functions::subtotal_result(f, g.values);
}

}  // namespace

EvalResult form_subtotal(EvalFrame& frame, FormArgs args) {
  auto number = numeric_arg_or(frame, args, 0, 0);
  if (!number) return EvalResult::error(number.error());
  uint32_t f = clamp_to_u32(*number);
  Leave leave;
  leave.nested_totals = true;
  if (f >= 101) {
    f -= 100;
    leave.hidden_rows = true;
  } else {
    leave.filtered_rows = true;
  }
  if (f < 1 || f > 11) return EvalResult::error(CellError::Value);
  return gather_and_aggregate(frame, args.subspan(1), f, leave, nullptr);
}

EvalResult form_aggregate(EvalFrame& frame, FormArgs args) {
  auto number = numeric_arg_or(frame, args, 0, 0);
  if (!number) return EvalResult::error(number.error());
  const uint32_t f = clamp_to_u32(*number);
  if (f < 1 || f > 19) return EvalResult::error(CellError::Value);
  auto options = numeric_arg_or(frame, args, 1, 0);
  if (!options) return EvalResult::error(options.error());
  const uint32_t o = clamp_to_u32(*options);
  Leave leave;
  leave.hidden_rows = o == 1 || o == 3 || o == 5 || o == 7;
  leave.errors = o == 2 || o == 3 || o == 6 || o == 7;
  leave.nested_totals = o < 4;

  FormArgs refs = args.subspan(2);
  if (f >= 14) {
    // The array form: one range, then k; anything after is not looked at.
    const formula::Expr* k = refs.size() >= 2 ? &refs[1] : nullptr;
    return gather_and_aggregate(frame, refs.first(1), f, leave, k);
  }
  return gather_and_aggregate(frame, refs, f, leave, nullptr);
}

}  // namespace calc
