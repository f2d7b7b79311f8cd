// Calls of library functions: argument evaluation into FunctionArg records,
// the argument adjustments only the evaluator can make (criteria ranges of
// database functions, sum ranges of SUMIF and AVERAGEIF), and the streaming
// path of SUM, COUNT and AVERAGE.

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "calc/cell_range_view.h"
#include "calc/eval_call.h"
#include "calc/eval_context.h"
#include "calc/eval_nodes.h"
#include "calc/evaluator.h"
#include "calc/function_call.h"
#include "calc/special_forms.h"
#include "functions/registry.h"

namespace calc {

using core::CellError;
using core::Value;
using formula::Expr;
using functions::FunctionArg;
using functions::FunctionSpec;

namespace {

inline constexpr size_t kMaxCallArgs = 255;

// Gives an argument read from a reference cut to its sheet's used range the
// reference's own rows and columns, so that a function counting blanks
// counts the ones left out.
void note_written_extent(FunctionArg& arg, const RefArea& area) {
  if (area.cell_count() <= kAreaClipCells) return;
  const functions::ArgExtent read = functions::read_extent(arg);
  if (read.rows == area.rows() && read.cols == area.cols()) return;
  if (arg.view == nullptr && !arg.value.is_array()) return;  // refused, not cut
  arg.written_rows = uint32_t(area.rows());
  arg.written_cols = uint16_t(area.cols());
}

// The argument record of one evaluated argument.
FunctionArg make_arg(EvalFrame& frame, EvalResult&& r) {
  if (r.is_value()) return FunctionArg{std::move(r.value()), false};
  if (r.is_lambda()) return FunctionArg{Value::error(CellError::Calc), false};
  const RefList& areas = r.refs();
  if (areas.empty()) return FunctionArg{Value::error(CellError::Value), true};
  if (areas.size() == 1) {
    FunctionArg arg{area_value(frame, areas.front()), true};
    note_written_extent(arg, areas.front());
    return arg;
  }
  std::vector<Value> items;
  for (const RefArea& a : areas) {
    Value v = area_value(frame, a);
    if (v.is_array()) {
      const core::Array& arr = v.as_array();
      items.insert(items.end(), arr.data.begin(), arr.data.end());
    } else {
      items.push_back(std::move(v));
    }
  }
  return FunctionArg{Value::array(core::array_row(std::move(items))), true};
}

// Whether the argument is written as a range (A1:A1, A1:INDEX(...)) rather
// than as a cell: a range of one cell is still a range to the functions that
// take ranges whole, which may treat a range's text or blanks unlike a value
// given alone (SUMPRODUCT counts a range's text as 0, MODE skips a range's
// blanks), while a cell reference stays the cell's value.
bool written_as_range(const Expr& node) {
  const Expr* e = &node;
  while (const auto* paren = e->get_if<formula::ParenNode>()) e = paren->inner.get();
  if (const auto* ref = e->get_if<formula::RefNode>()) return ref->ref.area.kind != formula::Area::Kind::Cell;
  const auto* bin = e->get_if<formula::BinaryNode>();
  return bin != nullptr && bin->op == formula::BinaryOp::Range;
}

struct Shape {
  uint64_t rows, cols;
};

// The shape that argument 0 of SUMIF and AVERAGEIF gives the sum range.
std::optional<Shape> criteria_shape(const EvalResult& r) {
  if (r.is_value()) {
    if (r.value().is_array()) return Shape{r.value().as_array().rows, r.value().as_array().cols};
    return Shape{1, 1};
  }
  if (r.is_refs() && r.refs().size() == 1) return Shape{r.refs().front().rows(), r.refs().front().cols()};
  return std::nullopt;
}

uint32_t end_index(uint32_t start, uint64_t count, uint32_t last) {
  const uint64_t end = uint64_t(start) + count - 1;
  return end > last ? last : uint32_t(end);
}

// Argument lists of finished calls, kept per thread for the next calls: a
// formula recalculated a million times would otherwise allocate and free
// its argument list as often. Nested calls each take their own.
class SpareArgLists {
 public:
  std::vector<FunctionArg> take() {
    if (spare_.empty()) return {};
    std::vector<FunctionArg> list = std::move(spare_.back());
    spare_.pop_back();
    return list;
  }
  void give_back(std::vector<FunctionArg>&& list) {
    list.clear();
    // Long lists are rare and let go, so that little is held.
    if (list.capacity() != 0 && list.capacity() <= kKeptCapacity && spare_.size() < kKeptLists)
      spare_.push_back(std::move(list));
  }

 private:
  static constexpr size_t kKeptCapacity = 16;
  static constexpr size_t kKeptLists = 32;
  std::vector<std::vector<FunctionArg>> spare_;
};

SpareArgLists& spare_arg_lists() {
  thread_local SpareArgLists lists;
  return lists;
}

// What the evaluation of a call's arguments has gathered so far. Never
// moved once begun: arguments point at its views.
struct CallState {
  CallState() : args(spare_arg_lists().take()) {}
  ~CallState() { spare_arg_lists().give_back(std::move(args)); }
  CallState(const CallState&) = delete;
  CallState& operator=(const CallState&) = delete;

  std::vector<FunctionArg> args;
  std::optional<RefArea> criteria;
  std::optional<Shape> sum_shape;
  const FunctionSpec* spec = nullptr;
  bool database = false;
  bool resizes_sum_range = false;
  // The argument whose cells the function reads only where its criteria
  // select them (functions::selected_values_arg); SIZE_MAX for none.
  size_t selected_values = SIZE_MAX;
  // The rectangles handed in place: the first inline, any more on the heap.
  std::optional<CellRangeView> first_view;
  std::vector<std::unique_ptr<CellRangeView>> more_views;
};

// A reference of one area of several cells, for a function that reads range
// views in a whole position: a view of it, kept by the call state, when the
// context can read it in place. Readied now, where the plain path would read
// its array, so that both see the round in the same state.
CALC_NOINLINE const functions::RangeView* view_of(EvalFrame& frame, CallState& st, size_t i,
                                                  const EvalResult& r) {
  if (!st.spec->reads_range_views() || functions::arg_kind(*st.spec, i) != functions::kArgWhole)
    return nullptr;
  if (!r.is_refs() || r.refs().size() != 1 || r.refs().front().is_single_cell()) return nullptr;
  const std::optional<RefArea> cut = clipped_area(frame, r.refs().front());
  if (!cut) return nullptr;
  const InPlaceRead read = st.spec->keeps_keyed_views() ? InPlaceRead::Keyed
                           : i == st.selected_values    ? InPlaceRead::Selected
                                                        : InPlaceRead::Whole;
  if (!st.first_view) {
    if (st.first_view.emplace(frame, *cut).prepare(read)) return &*st.first_view;
    st.first_view.reset();
    return nullptr;
  }
  auto view = std::make_unique<CellRangeView>(frame, *cut);
  if (!view->prepare(read)) return nullptr;
  st.more_views.push_back(std::move(view));
  return st.more_views.back().get();
}

// Adjusts and records one evaluated argument, written as `node`.
CALC_NOINLINE void take_arg(EvalFrame& frame, CallState& st, size_t i, const Expr& node, EvalResult&& r) {
  if (st.database && i == 2 && r.is_refs() && r.refs().size() == 1) st.criteria = r.refs().front();
  if (st.resizes_sum_range) {
    if (i == 0) st.sum_shape = criteria_shape(r);
    if (i == 2 && st.sum_shape && r.is_refs() && r.refs().size() == 1) {
      RefArea a = r.refs().front();
      a.last_row = end_index(a.first_row, st.sum_shape->rows, core::kLastRow);
      a.last_col = end_index(a.first_col, st.sum_shape->cols, core::kLastCol);
      r = EvalResult(a);
    }
  }
  if (const functions::RangeView* view = view_of(frame, st, i, r)) {
    st.args.push_back(FunctionArg{.value = Value(), .from_reference = true, .view = view});
    note_written_extent(st.args.back(), r.refs().front());
    return;
  }
  if (r.is_refs() && r.refs().size() == 1 && r.refs().front().is_single_cell() &&
      functions::arg_kind(*st.spec, i) == functions::kArgWhole && written_as_range(node)) {
    Value cell = area_value(frame, r.refs().front());
    st.args.push_back(FunctionArg{Value::array(core::array_row({std::move(cell)})), true});
    return;
  }
  st.args.push_back(make_arg(frame, std::move(r)));
}

CALC_NOINLINE EvalResult invoke_call(EvalFrame& frame, const FunctionSpec& spec, const CallState& st) {
  const size_t n = st.args.size();
  if (n > kMaxCallArgs || n < spec.min_args || n > spec.max_args) return EvalResult::error(CellError::Value);
  CalcFunctionContext ctx(frame, st.criteria);
  return functions::invoke_function(spec, st.args, ctx);
}

// The general path: every argument evaluated, then one invocation. Its frame
// is paid once per level of nested calls, so it keeps only the call state.
CALC_NOINLINE void begin_call(CallState& st, const FunctionSpec& spec, size_t n) {
  st.spec = &spec;
  st.database = spec.category == functions::FunctionCategory::Database;
  st.resizes_sum_range = n == 3 && (spec.name == "SUMIF" || spec.name == "AVERAGEIF");
  st.selected_values = functions::selected_values_arg(spec, n);
  st.args.reserve(n);
}

CALC_NOINLINE EvalResult call_library(EvalFrame& frame, const FunctionSpec& spec, FormArgs args) {
  CallState st;
  begin_call(st, spec, args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    // A constant written in the call (a delimiter, a flag) is its own record:
    // nothing in take_arg adjusts a value unless it sizes a sum range.
    if (!st.resizes_sum_range && frame.depth < kMaxEvalDepth) {
      if (std::optional<Value> constant = leaf_value(frame, args[i])) {
        st.args.push_back(FunctionArg{std::move(*constant), false});
        continue;
      }
    }
    take_arg(frame, st, i, args[i], eval_nested_result(frame, args[i]));
  }
  return invoke_call(frame, spec, st);
}

const FunctionSpec* registry_entry(const char* name) { return functions::find_function(name); }

CALC_NOINLINE const FunctionSpec* sum_entry() {
  static const FunctionSpec* spec = registry_entry("SUM");
  return spec;
}
CALC_NOINLINE const FunctionSpec* count_entry() {
  static const FunctionSpec* spec = registry_entry("COUNT");
  return spec;
}
CALC_NOINLINE const FunctionSpec* average_entry() {
  static const FunctionSpec* spec = registry_entry("AVERAGE");
  return spec;
}

// Streams the stored values of one rectangle into the total.
class AccumulateVisitor final : public ValueVisitor {
 public:
  AccumulateVisitor(AggregateKind kind, SumCount& acc) : kind_(kind), acc_(acc) {}

  bool visit(const Value& v) override {
    if (v.is_number()) {
      acc_.sum += v.as_number();
      if (acc_.count != UINT64_MAX) ++acc_.count;
      return true;
    }
    if (v.is_error() && kind_ != AggregateKind::Count) {
      error_ = v.as_error();
      return false;
    }
    return true;
  }
  std::optional<CellError> error() const { return error_; }

 private:
  AggregateKind kind_;
  SumCount& acc_;
  std::optional<CellError> error_;
};

Value finish(AggregateKind kind, const SumCount& acc) {
  switch (kind) {
    case AggregateKind::Sum:
      if (!std::isfinite(acc.sum)) return Value::error(CellError::Num);
      return Value::number(acc.sum == 0 ? 0.0 : acc.sum);
    case AggregateKind::Count:
      return Value::number(double(acc.count));
    case AggregateKind::Average: {
      if (acc.count == 0) return Value::error(CellError::Div0);
      const double q = acc.sum / double(acc.count);
      if (!std::isfinite(q)) return Value::error(CellError::Num);
      return Value::number(q == 0 ? 0.0 : q);
    }
  }
  return Value::error(CellError::Value);
}

struct AggregateState {
  SumCount acc;
  std::optional<Value> stop;  // the first value that ends the call
};

// Adds one evaluated argument: each area of a reference streamed where the
// context can, every other result through the library's rules.
CALC_NOINLINE void add_to_aggregate(EvalFrame& frame, AggregateKind kind, AggregateState& st,
                                    EvalResult&& r) {
  const auto note = [&st](std::optional<Value> s) {
    if (s && !st.stop) st.stop = std::move(s);
  };
  if (!r.is_refs()) {
    note(sum_and_count(frame, kind, result_to_value(frame, std::move(r)), false, st.acc));
    return;
  }
  for (const RefArea& area : r.refs()) {
    if (!area.is_single_cell()) {
      AccumulateVisitor visitor(kind, st.acc);
      if (frame.context->context_visit_range_values(area.sheet, area.range(), visitor)) {
        if (auto e = visitor.error()) note(Value::error(*e));
        continue;
      }
    }
    note(sum_and_count(frame, kind, area_value(frame, area), true, st.acc));
  }
}

// SUM, COUNT and AVERAGE: ranges stream from their stored cells without an
// array of the range being built. Every argument is evaluated even after one
// ended the call; the first such value is the result.
CALC_NOINLINE EvalResult call_aggregate(EvalFrame& frame, AggregateKind kind, FormArgs args) {
  AggregateState st;
  for (const Expr& arg : args) add_to_aggregate(frame, kind, st, eval_nested_result(frame, arg));
  if (st.stop) return std::move(*st.stop);
  return finish(kind, st.acc);
}

uint64_t count_from_number(double x) {
  if (!(x > 0)) return 0;  // negatives and NaN
  if (x >= 18446744073709551616.0) return UINT64_MAX;
  return uint64_t(x);
}

}  // namespace

std::optional<Value> sum_and_count(EvalFrame& frame, AggregateKind kind, const Value& value,
                                   bool from_reference, SumCount& acc) {
  const FunctionSpec* sum = sum_entry();
  const FunctionSpec* count = count_entry();
  if (sum == nullptr || count == nullptr) return Value::error(CellError::Name);
  const FunctionArg arg[1] = {FunctionArg{value, from_reference}};
  CalcFunctionContext ctx(frame);
  if (kind != AggregateKind::Count) {
    if (sum->min_args > 1 || sum->max_args < 1) return Value::error(CellError::Value);
    Value r = functions::invoke_function(*sum, arg, ctx);
    if (!r.is_number()) return r;
    acc.sum += r.as_number();
    if (kind == AggregateKind::Sum) return std::nullopt;
  }
  if (count->min_args > 1 || count->max_args < 1) return Value::error(CellError::Value);
  Value r = functions::invoke_function(*count, arg, ctx);
  if (!r.is_number()) return r;
  const uint64_t add = count_from_number(r.as_number());
  acc.count = add > UINT64_MAX - acc.count ? UINT64_MAX : acc.count + add;
  return std::nullopt;
}

namespace {

// A name the registry does not know may hold a lambda, locally or as a
// defined name.
CALC_NOINLINE EvalResult call_named_lambda(EvalFrame& frame, std::string_view name, FormArgs args) {
  EvalResult named = resolve_name(frame, name);
  if (!named.is_lambda()) {
    // A defined name left unevaluated at the nesting limit (deep recursion
    // through names) or with the calls spent reports that, not an unknown name.
    if ((frame.depth >= kMaxEvalDepth || frame.calls_left == 0) && named.is_error() &&
        named.value().as_error() == CellError::Calc)
      return named;
    return EvalResult::error(CellError::Name);
  }
  LambdaPtr lambda = named.lambda();
  return call_lambda(frame, *lambda, args);
}

}  // namespace

EvalResult call_function(EvalFrame& frame, std::string_view name, FormArgs args) {
  const FunctionSpec* spec = functions::find_function(name);
  if (spec == nullptr) return call_named_lambda(frame, name, args);
  return call_registry_entry(frame, *spec, args);
}

EvalResult call_registry_entry(EvalFrame& frame, const FunctionSpec& spec, FormArgs args) {
  const size_t n = args.size();
  if (n < spec.min_args || n > spec.max_args) return EvalResult::error(CellError::Value);
  if (&spec == sum_entry()) return call_aggregate(frame, AggregateKind::Sum, args);
  if (&spec == count_entry()) return call_aggregate(frame, AggregateKind::Count, args);
  if (&spec == average_entry()) return call_aggregate(frame, AggregateKind::Average, args);
  return call_library(frame, spec, args);
}

}  // namespace calc
