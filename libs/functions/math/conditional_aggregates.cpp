#include "functions/math/conditional_aggregates.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "functions/call_memo.h"
#include "functions/collect.h"
#include "functions/criteria.h"
#include "functions/range_view.h"
#include "functions/results.h"

namespace functions {
namespace {

using core::CellError;

// The selected numbers, reduced as they arrive in row-major order (plain
// running sum, no compensation), so no list of them is ever built.
struct Selection {
  double sum = 0;
  double count = 0;
  double max = -std::numeric_limits<double>::infinity();
  double min = std::numeric_limits<double>::infinity();

  void add(double x) {
    sum += x;
    count += 1;
    max = std::max(max, x);
    min = std::min(min, x);
  }
  // The same for a selected cell and nothing otherwise, written as selects
  // rather than a branch on the (unpredictable) mask.
  void add_if(double x, bool selected) {
    sum += selected ? x : 0.0;
    count += selected ? 1.0 : 0.0;
    max = selected && x > max ? x : max;
    min = selected && x < min ? x : min;
  }
};

// A selected value cell: numbers count, an error ends the call, anything
// else is skipped.
std::optional<CellError> take(const core::Value& v, Selection& selection) {
  if (v.is_number()) {
    selection.add(v.as_number());
  } else if (v.is_error()) {
    return v.as_error();
  }
  return std::nullopt;
}

// The view of a value range the calculation reads as it goes, or null: of
// such a range only the cells the criteria select are read, so that no
// other cell of it can make the formula circular.
const RangeView* read_as_it_goes(const FunctionArg& arg) {
  return arg.view != nullptr && arg.view->reads_as_it_goes() ? arg.view : nullptr;
}

// An error given where a range belongs (a deleted reference) is the result:
// read as a range of one cell it would only meet or fail the criterion, and
// the lost range would go unnoticed.
std::optional<CellError> range_error(const FunctionArg& arg) {
  if (arg.view == nullptr && !arg.from_reference && arg.value.is_error()) return arg.value.as_error();
  return std::nullopt;
}

// SUMIF and AVERAGEIF: the criteria range selects cells; the values come
// from the same positions of the value range (argument 2 when given), which
// is never resized: matches outside it contribute nothing.
std::optional<CellError> criteria_numbers(Args args, Selection& selection) {
  if (args.size() < 2) return CellError::Value;
  const bool separate = args.size() == 3 && arg_given(args, 2);
  if (auto error = range_error(args[0])) return error;
  if (separate)
    if (auto error = range_error(args[2])) return error;
  auto criterion = criterion_from_value_strict(args[1].value);
  if (!criterion) return criterion.error();
  const RangeView* lazy = separate ? read_as_it_goes(args[2]) : nullptr;
  static const core::Value kNoValues;
  const ArgArray values(separate && lazy == nullptr ? whole_value(args[2]) : kNoValues);
  const uint64_t value_rows = lazy != nullptr ? lazy->rows() : values.rows();
  const uint64_t value_cols = lazy != nullptr ? lazy->cols() : values.cols();
  // The selected value of a separate value range.
  const auto take_value = [&](uint64_t r, uint64_t c) -> std::optional<CellError> {
    if (r >= value_rows || c >= value_cols) return std::nullopt;
    return lazy != nullptr ? take(lazy->value_at(r, c), selection) : take(values.at(r, c), selection);
  };

  // A criteria range in place is walked by its values; its blanks only when
  // the criterion selects blanks and their values come from elsewhere.
  const bool blanks_select = separate && criterion_matches(*criterion, core::Value());
  if (const RangeView* view = args[0].view) {
    std::optional<CellError> error;
    const auto select = [&](uint64_t r, uint64_t c, const core::Value& cell) {
      if (!criterion_matches(*criterion, cell)) return true;
      error = separate ? take_value(r, c) : take(cell, selection);
      return !error;
    };
    if (blanks_select)
      visit_every_cell(*view, select);
    else
      view->visit_values(select);
    if (error) return error;
  } else {
    ArgArray range(args[0].value);
    const uint64_t rows = range.rows(), cols = range.cols();
    std::span<const core::Value> cells = range.values();
    for (uint64_t r = 0; r < rows; ++r) {
      for (uint64_t c = 0; c < cols; ++c) {
        const core::Value& cell = cells[r * cols + c];
        if (!criterion_matches(*criterion, cell)) continue;
        if (auto error = separate ? take_value(r, c) : take(cell, selection)) return error;
      }
    }
  }
  if (!blanks_select) return std::nullopt;
  // The blanks of a criteria range read only as far as its sheet is used
  // select the value cells beside them, which another sheet may hold.
  const ArgExtent read = read_extent(args[0]), written = written_extent(args[0]);
  const uint64_t rows = std::min(written.rows, value_rows), cols = std::min(written.cols, value_cols);
  for (uint64_t r = 0; r < rows; ++r) {
    for (uint64_t c = r < read.rows ? read.cols : 0; c < cols; ++c)
      if (auto error = take_value(r, c)) return error;
  }
  return std::nullopt;
}

// Settles mask positions whose cells are blank: with `first` each takes the
// criterion's answer for a blank, else a blank that fails clears its byte.
void narrow_blanks(std::span<uint8_t> positions, uint8_t blank, bool first) {
  if (first || blank == 0) std::fill(positions.begin(), positions.end(), blank);
}

// criterion_narrow over a range read in place, for a mask of `mask_cols`
// columns: positions where nothing is stored, inside the view or beyond it,
// take the criterion's answer for a blank; the others are tested one by one.
void narrow_view(const Criterion& criterion, const RangeView& view, std::span<uint8_t> mask,
                 uint64_t mask_cols, bool first) {
  if (mask.empty()) return;
  const uint8_t blank = criterion_matches(criterion, core::Value()) ? 1 : 0;
  if (first) std::fill(mask.begin(), mask.end(), blank);
  uint64_t next = 0;  // positions before it are settled
  const auto settle_blanks = [&](uint64_t end) {
    if (!first && blank == 0 && next < end) std::fill(mask.begin() + next, mask.begin() + end, 0);
  };
  const uint64_t mask_rows = mask.size() / mask_cols;
  const uint64_t rows = std::min(view.rows(), mask_rows), cols = std::min(view.cols(), mask_cols);
  if (rows != 0 && cols != 0) {
    view.visit_part(0, 0, rows - 1, cols - 1, [&](uint64_t r, uint64_t c, const core::Value& v) {
      const uint64_t at = r * mask_cols + c;
      settle_blanks(at);
      next = at + 1;
      if (first || mask[at] != 0) mask[at] = criterion_matches(criterion, v) ? 1 : 0;
      return true;
    });
  }
  settle_blanks(mask.size());
}

// criterion_narrow over an array for a mask of `mask_cols` columns; the
// positions beyond the array are blank.
void narrow_array(const Criterion& criterion, const ArgArray& array, std::span<uint8_t> mask,
                  uint64_t mask_cols, bool first) {
  if (mask.empty()) return;
  const uint64_t mask_rows = mask.size() / mask_cols;
  if (array.rows() == mask_rows && array.cols() == mask_cols) {
    criterion_narrow(criterion, array.values(), mask, first);
    return;
  }
  const uint8_t blank = criterion_matches(criterion, core::Value()) ? 1 : 0;
  const uint64_t cols = std::min(array.cols(), mask_cols);
  for (uint64_t r = 0; r < mask_rows; ++r) {
    const std::span<uint8_t> row = mask.subspan(r * mask_cols, mask_cols);
    if (r >= array.rows()) {
      narrow_blanks(row, blank, first);
      continue;
    }
    criterion_narrow(criterion, array.values().subspan(r * array.cols(), cols), row.first(cols), first);
    narrow_blanks(row.subspan(cols), blank, first);
  }
}

// The (criteria range, criteria) pairs from argument `first` on, each of
// whose ranges must have the extent `written`.
struct CriteriaPairs {
  size_t first;
  ArgExtent written;
};

// The selection mask of the pairs over the positions of `box` (the part of
// the ranges read; every cell beyond it is blank): one byte per position,
// cleared by the first pair that rejects the cell. Later pairs test only
// the cells still selected. `blanks_selected`, when given, tells whether a
// position blank in every range is selected.
std::optional<CellError> criteria_mask(Args args, CriteriaPairs pairs, ArgExtent box,
                                       std::vector<uint8_t>& mask, bool* blanks_selected = nullptr) {
  size_t remaining = args.size() > pairs.first ? args.size() - pairs.first : 0;
  if (remaining == 0 || remaining % 2 != 0) return CellError::Value;
  const bool single_pair = remaining == 2;
  mask.assign(box.cells(), 1);
  if (blanks_selected != nullptr) *blanks_selected = true;
  for (size_t i = pairs.first; i < args.size(); i += 2) {
    if (auto error = range_error(args[i])) return error;
    if (written_extent(args[i]) != pairs.written) return CellError::Value;
    // One pair refuses an over-long criterion text; several pairs cut it.
    Criterion criterion;
    if (single_pair) {
      auto strict = criterion_from_value_strict(args[i + 1].value);
      if (!strict) return strict.error();
      criterion = std::move(strict.value());
    } else {
      criterion = criterion_from_value(args[i + 1].value);
    }
    if (blanks_selected != nullptr && !criterion_matches(criterion, core::Value())) *blanks_selected = false;
    if (args[i].view != nullptr)
      narrow_view(criterion, *args[i].view, mask, box.cols, i == pairs.first);
    else
      narrow_array(criterion, ArgArray(args[i].value), mask, box.cols, i == pairs.first);
  }
  return std::nullopt;
}

// SUMIFS, AVERAGEIFS, MAXIFS and MINIFS: argument 0 supplies the values, the
// pairs from argument 1 select them.
std::optional<CellError> masked_numbers(Args args, Selection& selection) {
  if (args.empty()) return CellError::Value;
  if (auto error = range_error(args[0])) return error;
  // Value cells beyond the part read are blank and add nothing.
  const ArgExtent box = read_extent(args[0]);
  const uint64_t cols = box.cols;
  std::vector<uint8_t> mask;
  if (auto error = criteria_mask(args, {1, written_extent(args[0])}, box, mask)) return error;
  if (const RangeView* lazy = read_as_it_goes(args[0])) {
    for (uint64_t at = 0; at < mask.size(); ++at) {
      if (mask[at] == 0) continue;
      if (auto error = take(lazy->value_at(at / cols, at % cols), selection)) return error;
    }
    return std::nullopt;
  }
  if (const RangeView* view = args[0].view) {
    // Blank value cells add nothing: only the stored ones are walked.
    std::optional<CellError> error;
    Selection local = selection;
    const uint64_t width = cols;  // clang before 16 cannot capture a structured binding
    view->visit_values([&](uint64_t r, uint64_t c, const core::Value& v) {
      const uint64_t at = r * width + c;
      if (at >= mask.size()) return false;
      if (v.is_number()) {
        local.add_if(v.as_number(), mask[at] != 0);
      } else if (mask[at] && v.is_error()) {
        error = v.as_error();
        return false;
      }
      return true;
    });
    if (error) return error;
    selection = local;
    return std::nullopt;
  }
  ArgArray values(args[0].value);
  std::span<const core::Value> cells = values.values();
  const size_t n = std::min(mask.size(), cells.size());
  Selection local = selection;  // kept in registers through the loop
  for (size_t k = 0; k < n; ++k) {
    const core::Value& v = cells[k];
    if (v.is_number()) {
      local.add_if(v.as_number(), mask[k] != 0);
    } else if (mask[k] && v.is_error()) {
      return v.as_error();
    }
  }
  selection = local;
  return std::nullopt;
}

// Which function a remembered call belongs to.
enum MemoFunction : uint8_t {
  kSumif = 1,
  kAverageif,
  kSumifs,
  kAverageifs,
  kMaxifs,
  kMinifs,
  kCountif,
  kCountifs
};

core::Value average_of(const Selection& selection) {
  if (selection.count == 0) return finish_result(CellError::Div0);
  return finish_number(selection.sum / selection.count);
}

}  // namespace

core::Value function_sumif(Args args, FunctionContext& ctx) {
  return memoised_call(ctx, kSumif, args, [&]() -> core::Value {
    Selection selection;
    if (auto error = criteria_numbers(args, selection)) return finish_result(*error);
    return finish_number(selection.sum);
  });
}

core::Value function_averageif(Args args, FunctionContext& ctx) {
  return memoised_call(ctx, kAverageif, args, [&]() -> core::Value {
    Selection selection;
    if (auto error = criteria_numbers(args, selection)) return finish_result(*error);
    return average_of(selection);
  });
}

core::Value function_sumifs(Args args, FunctionContext& ctx) {
  return memoised_call(ctx, kSumifs, args, [&]() -> core::Value {
    Selection selection;
    if (auto error = masked_numbers(args, selection)) return finish_result(*error);
    return finish_number(selection.sum);
  });
}

core::Value function_averageifs(Args args, FunctionContext& ctx) {
  return memoised_call(ctx, kAverageifs, args, [&]() -> core::Value {
    Selection selection;
    if (auto error = masked_numbers(args, selection)) return finish_result(*error);
    return average_of(selection);
  });
}

core::Value function_maxifs(Args args, FunctionContext& ctx) {
  return memoised_call(ctx, kMaxifs, args, [&]() -> core::Value {
    Selection selection;
    if (auto error = masked_numbers(args, selection)) return finish_result(*error);
    return finish_number(selection.count == 0 ? 0.0 : selection.max);
  });
}

core::Value function_minifs(Args args, FunctionContext& ctx) {
  return memoised_call(ctx, kMinifs, args, [&]() -> core::Value {
    Selection selection;
    if (auto error = masked_numbers(args, selection)) return finish_result(*error);
    return finish_number(selection.count == 0 ? 0.0 : selection.min);
  });
}

core::Value function_countif(Args args, FunctionContext& ctx) {
  return memoised_call(ctx, kCountif, args, [&]() -> core::Value {
    if (args.size() < 2) return finish_result(CellError::Value);
    if (auto error = range_error(args[0])) return finish_result(*error);
    auto criterion = criterion_from_value_strict(args[1].value);
    if (!criterion) return finish_result(criterion.error());
    // The blanks beyond the part read, never stored, are counted at once.
    const uint64_t blanks_left_out = written_extent(args[0]).cells() - read_extent(args[0]).cells();
    const bool blanks_match = criterion_matches(*criterion, core::Value());
    uint64_t count = blanks_match ? blanks_left_out : 0;
    if (const RangeView* view = args[0].view) {
      // Stored cells one by one; the blanks all at once.
      uint64_t stored = 0;
      view->visit_values([&](uint64_t, uint64_t, const core::Value& v) {
        ++stored;
        count += criterion_matches(*criterion, v) ? 1 : 0;
        return true;
      });
      if (blanks_match) count += view->size() - stored;
      return finish_number(double(count));
    }
    ArgArray range(args[0].value);
    return finish_number(double(count + criterion_count(*criterion, range.values())));
  });
}

core::Value function_countifs(Args args, FunctionContext& ctx) {
  return memoised_call(ctx, kCountifs, args, [&]() -> core::Value {
    if (args.empty()) return finish_result(CellError::Value);
    // The mask covers the parts of the ranges read; the positions beyond,
    // blank in every range, are counted at once.
    ArgExtent box{0, 0};
    for (size_t i = 0; i < args.size(); i += 2) {
      const ArgExtent read = read_extent(args[i]);
      box = {std::max(box.rows, read.rows), std::max(box.cols, read.cols)};
    }
    const ArgExtent written = written_extent(args[0]);
    box = {std::min(box.rows, written.rows), std::min(box.cols, written.cols)};
    std::vector<uint8_t> mask;
    bool blanks_selected = false;
    if (auto error = criteria_mask(args, {0, written}, box, mask, &blanks_selected))
      return finish_result(*error);
    double count = blanks_selected ? double(written.cells() - box.cells()) : 0.0;
    for (uint8_t selected : mask) count += selected;
    return finish_number(count);
  });
}

}  // namespace functions
