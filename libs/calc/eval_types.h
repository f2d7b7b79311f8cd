#pragma once

// The types every part of the calculation engine shares: cell keys, the
// rectangles a reference evaluates to, the result of evaluating one node, the
// local names of LET and LAMBDA, and the frame of one formula evaluation.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/cell_ref.h"
#include "core/value.h"
#include "formula/expr.h"
#include "model/cell_key.h"

namespace calc {

// A cell anywhere in the workbook: the sheet's index in the workbook's sheet
// list, then row and column from 0, ordered by sheet, then row, then column.
// The model keeps it too, for the cells a file reader marks for calculation.
using CellKey = model::CellKey;

struct CellKeyHash {
  size_t operator()(const CellKey& k) const noexcept {
    // One multiply-xorshift round over the packed key spreads neighbouring
    // cells over the table.
    uint64_t x = k.sheet * 0x9e3779b97f4a7c15ull ^ (uint64_t(k.row) << 20 | k.col);
    x ^= x >> 31;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 29;
    return size_t(x);
  }
};

// One rectangle of a reference, always normalised (first not after last).
struct RefArea {
  uint32_t first_row = 0;
  uint32_t first_col = 0;
  uint32_t last_row = 0;
  uint32_t last_col = 0;
  uint64_t sheet = 0;

  friend constexpr bool operator==(const RefArea&, const RefArea&) = default;

  static constexpr RefArea cell(uint64_t sheet, uint32_t row, uint32_t col) {
    return RefArea{row, col, row, col, sheet};
  }
  static constexpr RefArea from_range(uint64_t sheet, const core::RangeRef& r) {
    return RefArea{r.start.row, r.start.col, r.end.row, r.end.col, sheet};
  }
  constexpr core::RangeRef range() const {
    return core::RangeRef{{first_row, first_col}, {last_row, last_col}};
  }
  constexpr uint64_t rows() const { return uint64_t(last_row) - first_row + 1; }
  constexpr uint64_t cols() const { return uint64_t(last_col) - first_col + 1; }
  constexpr uint64_t cell_count() const { return rows() * cols(); }
  constexpr bool is_single_cell() const { return first_row == last_row && first_col == last_col; }
};

// The areas of a reference, in order. One area, the common case, is held
// inline so that evaluating a plain reference allocates nothing.
class RefList {
 public:
  RefList() = default;
  explicit RefList(const RefArea& area) : first_(area), size_(1) {}

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const RefArea* begin() const { return size_ <= 1 ? &first_ : more_.data(); }
  const RefArea* end() const { return begin() + size_; }
  const RefArea& operator[](size_t i) const { return begin()[i]; }
  const RefArea& front() const { return *begin(); }

  void push_back(const RefArea& area);
  void append(const RefList& other) {
    for (const RefArea& a : other) push_back(a);
  }

  friend bool operator==(const RefList& a, const RefList& b);

 private:
  RefArea first_{};            // the only area while size_ <= 1
  std::vector<RefArea> more_;  // every area once there are two or more
  size_t size_ = 0;
};

struct LambdaValue;
using LambdaPtr = std::shared_ptr<const LambdaValue>;

// What evaluating a node gives: a value, a reference, or a function value.
class EvalResult {
 public:
  EvalResult() = default;  // the Empty value
  EvalResult(core::Value v) : v_(std::in_place_index<0>, std::move(v)) {}
  EvalResult(RefList refs) : v_(std::in_place_index<1>, std::move(refs)) {}
  EvalResult(RefArea area) : v_(std::in_place_index<1>, RefList(area)) {}
  EvalResult(LambdaPtr lambda) : v_(std::in_place_index<2>, std::move(lambda)) {}

  static EvalResult error(core::CellError e) { return EvalResult(core::Value::error(e)); }

  bool is_value() const { return v_.index() == 0; }
  bool is_refs() const { return v_.index() == 1; }
  bool is_lambda() const { return v_.index() == 2; }
  // True for a value that is an error.
  bool is_error() const { return is_value() && value().is_error(); }

  const core::Value& value() const { return *std::get_if<0>(&v_); }
  core::Value& value() { return *std::get_if<0>(&v_); }
  const RefList& refs() const { return *std::get_if<1>(&v_); }
  RefList& refs() { return *std::get_if<1>(&v_); }
  const LambdaPtr& lambda() const { return *std::get_if<2>(&v_); }

  friend bool operator==(const EvalResult& a, const EvalResult& b) { return a.v_ == b.v_; }

 private:
  std::variant<core::Value, RefList, LambdaPtr> v_;
};

// A number no other binding made on this thread has.
inline uint64_t new_binding_id() {
  thread_local uint64_t last = 0;
  return ++last;
}

// One local name bound by LET or a lambda call. The id changes whenever the
// value does, so that the id of the innermost binding tells apart every
// state of a binding stack.
struct Binding {
  std::string name;  // as written; looked up ASCII case-insensitively
  EvalResult value;
  uint64_t id = new_binding_id();
};

// A function value made by LAMBDA. Immutable once made; shared by every
// result and binding that refers to it.
struct LambdaValue {
  std::vector<std::string> params;
  std::vector<Binding> captured;  // the binding stack where LAMBDA was evaluated
  formula::Expr body;
};

class EvalContext;
class NameEvaluations;
struct NameEvaluationsDeleter {
  void operator()(NameEvaluations* names) const;
};

// Deeper nesting of guarded evaluations than this gives #CALC!.
inline constexpr uint64_t kMaxEvalDepth = 400;

// Lambda calls and defined-name evaluations one formula evaluation may make;
// past them each further one gives #CALC!, as nesting too deep does. Far
// more than a real formula needs (MAP over the largest array it builds
// makes 16,000,000), yet reached within seconds by a function that calls
// itself twice per step, whose calls double with every level of the depth
// the nesting limit allows.
inline constexpr uint64_t kMaxCallsPerEvaluation = uint64_t(1) << 24;

// The frame of one formula evaluation: the cell it is computed for, the local
// names in scope (innermost last), how the workbook is read, and the number
// of guarded evaluations in progress. Owned by the caller of the evaluator,
// which borrows it mutably; every evaluation leaves `sheet`, `depth` and
// `bindings` as it found them.
struct EvalFrame {
  EvalFrame(EvalContext& ctx, uint64_t sheet_index, uint32_t row_index, uint32_t col_index,
            uint64_t nesting = 0)
      : context(&ctx), sheet(sheet_index), row(row_index), col(col_index), depth(nesting) {}

  std::vector<Binding> bindings;
  EvalContext* context;
  uint64_t sheet;
  uint32_t row;
  uint32_t col;
  uint64_t depth;
  // How far the tree being evaluated sits from a tree written for this cell:
  // a cell that shares a filled formula's tree reads each relative reference
  // moved by these offsets. Trees from elsewhere (names, INDIRECT's text,
  // lambda bodies) are evaluated with both at 0.
  int32_t shape_rows = 0;
  int32_t shape_cols = 0;
  // The tree is a legacy array formula's (entered over an area, or in one
  // cell as such): its values hold no arrays within arrays, so where one
  // position would hold several values it takes the first of them.
  bool legacy_array = false;
  // Volatile calls made so far; a name whose evaluation made one is not
  // remembered.
  uint64_t volatile_calls = 0;
  // Lambda calls and defined-name evaluations still allowed.
  uint64_t calls_left = kMaxCallsPerEvaluation;
  // The defined names met, made when the first one is.
  std::unique_ptr<NameEvaluations, NameEvaluationsDeleter> names;
};

// Evaluates a tree that is not the cell's own shared one: the frame's shape
// offsets are 0 for the scope and restored after it.
class OwnTreeScope {
 public:
  explicit OwnTreeScope(EvalFrame& frame) : frame_(frame), rows_(frame.shape_rows), cols_(frame.shape_cols) {
    frame.shape_rows = 0;
    frame.shape_cols = 0;
  }
  ~OwnTreeScope() {
    frame_.shape_rows = rows_;
    frame_.shape_cols = cols_;
  }
  OwnTreeScope(const OwnTreeScope&) = delete;
  OwnTreeScope& operator=(const OwnTreeScope&) = delete;

 private:
  EvalFrame& frame_;
  int32_t rows_;
  int32_t cols_;
};

}  // namespace calc
