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

// SUMIF and AVERAGEIF: the criteria range selects cells; the values come
// from the same positions of the value range (argument 2 when given), which
// is never resized: matches outside it contribute nothing.
std::optional<CellError> criteria_numbers(Args args, Selection& selection) {
  if (args.size() < 2) return CellError::Value;
  auto criterion = criterion_from_value_strict(args[1].value);
  if (!criterion) return criterion.error();
  const bool separate = args.size() == 3 && arg_given(args, 2);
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
  if (const RangeView* view = args[0].view) {
    std::optional<CellError> error;
    const auto select = [&](uint64_t r, uint64_t c, const core::Value& cell) {
      if (!criterion_matches(*criterion, cell)) return true;
      error = separate ? take_value(r, c) : take(cell, selection);
      return !error;
    };
    if (separate && criterion_matches(*criterion, core::Value()))
      visit_every_cell(*view, select);
    else
      view->visit_values(select);
    return error;
  }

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
  return std::nullopt;
}

// The rows and columns of a whole argument.
std::pair<uint64_t, uint64_t> arg_shape(const FunctionArg& arg) {
  if (arg.view != nullptr) return {arg.view->rows(), arg.view->cols()};
  const ArgArray array(arg.value);
  return {array.rows(), array.cols()};
}

// criterion_narrow over a range read in place: blank positions take the
// criterion's answer for a blank, the others are tested one by one.
void narrow_view(const Criterion& criterion, const RangeView& view, std::span<uint8_t> mask, bool first) {
  const uint8_t blank = criterion_matches(criterion, core::Value()) ? 1 : 0;
  if (first) std::fill(mask.begin(), mask.end(), blank);
  uint64_t next = 0;  // positions before it are settled
  const auto settle_blanks = [&](uint64_t end) {
    if (!first && blank == 0 && next < end) std::fill(mask.begin() + next, mask.begin() + end, 0);
  };
  const uint64_t cols = view.cols();
  view.visit_values([&](uint64_t r, uint64_t c, const core::Value& v) {
    const uint64_t at = r * cols + c;
    if (at >= mask.size()) return false;
    settle_blanks(at);
    next = at + 1;
    if (first || mask[at] != 0) mask[at] = criterion_matches(criterion, v) ? 1 : 0;
    return true;
  });
  settle_blanks(mask.size());
}

// The selection mask of the (criteria range, criteria) pairs from argument
// `first` on, for a value range of rows by cols: one byte per cell, cleared
// by the first pair that rejects the cell. Later pairs test only the cells
// still selected.
std::optional<CellError> criteria_mask(Args args, size_t first, uint64_t rows, uint64_t cols,
                                       std::vector<uint8_t>& mask) {
  size_t remaining = args.size() > first ? args.size() - first : 0;
  if (remaining == 0 || remaining % 2 != 0) return CellError::Value;
  const bool single_pair = remaining == 2;
  mask.assign(rows * cols, 1);
  for (size_t i = first; i < args.size(); i += 2) {
    if (arg_shape(args[i]) != std::pair(rows, cols)) return CellError::Value;
    // One pair refuses an over-long criterion text; several pairs cut it.
    Criterion criterion;
    if (single_pair) {
      auto strict = criterion_from_value_strict(args[i + 1].value);
      if (!strict) return strict.error();
      criterion = std::move(strict.value());
    } else {
      criterion = criterion_from_value(args[i + 1].value);
    }
    if (args[i].view != nullptr)
      narrow_view(criterion, *args[i].view, mask, i == first);
    else
      criterion_narrow(criterion, ArgArray(args[i].value).values(), mask, i == first);
  }
  return std::nullopt;
}

// SUMIFS, AVERAGEIFS, MAXIFS and MINIFS: argument 0 supplies the values, the
// pairs from argument 1 select them.
std::optional<CellError> masked_numbers(Args args, Selection& selection) {
  if (args.empty()) return CellError::Value;
  const auto [rows, cols] = arg_shape(args[0]);
  std::vector<uint8_t> mask;
  if (auto error = criteria_mask(args, 1, rows, cols, mask)) return error;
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
    auto criterion = criterion_from_value_strict(args[1].value);
    if (!criterion) return finish_result(criterion.error());
    if (const RangeView* view = args[0].view) {
      // Stored cells one by one; the blanks all at once.
      uint64_t count = 0, stored = 0;
      view->visit_values([&](uint64_t, uint64_t, const core::Value& v) {
        ++stored;
        count += criterion_matches(*criterion, v) ? 1 : 0;
        return true;
      });
      if (criterion_matches(*criterion, core::Value())) count += view->size() - stored;
      return finish_number(double(count));
    }
    ArgArray range(args[0].value);
    return finish_number(double(criterion_count(*criterion, range.values())));
  });
}

core::Value function_countifs(Args args, FunctionContext& ctx) {
  return memoised_call(ctx, kCountifs, args, [&]() -> core::Value {
    if (args.empty()) return finish_result(CellError::Value);
    const auto [rows, cols] = arg_shape(args[0]);
    std::vector<uint8_t> mask;
    if (auto error = criteria_mask(args, 0, rows, cols, mask)) return finish_result(*error);
    double count = 0;
    for (uint8_t selected : mask) count += selected;
    return finish_number(count);
  });
}

}  // namespace functions
