#pragma once

// EvalContext: the one way the evaluator, the special forms and (through the
// function context) the worksheet functions read the workbook. Reads of cells
// may compute other formulas on demand, so every operation may re-enter the
// evaluator; implementations keep themselves consistent across such calls.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/cell_ref.h"
#include "core/value.h"
#include "formula/expr.h"
#include "formula/function_ref.h"

namespace model {
struct Workbook;
}
namespace functions {
class CallMemo;
class LookupIndexCache;
struct RangeKey;
}  // namespace functions

namespace calc {

struct EvalFrame;

// Receives values one at a time; answers false to stop the visit.
class ValueVisitor {
 public:
  virtual bool visit(const core::Value& value) = 0;

 protected:
  ~ValueVisitor() = default;
};

// How a function reads a rectangle handed to it in place.
enum class InPlaceRead : uint8_t {
  // Every cell.
  Whole,
  // In part (a lookup, TAKE), answering from caches keyed by the view's key.
  Keyed,
  // The cells its other arguments select (the values of SUMIFS); read again,
  // it may be given the round's shared array as a whole reader is.
  Selected,
};

class EvalContext {
 public:
  virtual ~EvalContext() = default;

  // The workbook being calculated.
  virtual const model::Workbook& context_workbook() const = 0;
  // The value of one cell as this evaluation sees it. A sheet index out of
  // range reads as Empty.
  virtual core::Value context_cell_value(uint64_t sheet, uint32_t row, uint32_t col) = 0;
  // The date serial that stands for "now" during this evaluation.
  virtual double context_now() = 0;
  // The next number of the random sequence, in [0, 1).
  virtual double context_next_random() = 0;
  // Told before a volatile call is evaluated, with the call's arguments.
  virtual void context_note_volatile_call(EvalFrame& frame, std::span<const formula::Expr> args) = 0;
  // The area spilled from the anchor cell, anchor included; none when the
  // cell does not spill.
  virtual std::optional<core::RangeRef> context_spill_range(uint64_t sheet, uint32_t row, uint32_t col) = 0;
  // Replaces `out` with the rectangle's values, row by row. The caller bounds
  // the rectangle's size.
  virtual void context_range_values(uint64_t sheet, const core::RangeRef& rect,
                                    std::vector<core::Value>& out) = 0;
  // The bounds of the sheet's stored cells and spill areas; none for an
  // empty sheet or an index out of range.
  virtual std::optional<core::RangeRef> context_used_range(uint64_t sheet) = 0;
  // Streams the values of the rectangle's stored cells, in row-major order,
  // without building a list. False when the visit was not made (the caller
  // then reads the rectangle with context_range_values).
  virtual bool context_visit_range_values(uint64_t sheet, const core::RangeRef& rect,
                                          ValueVisitor& visitor) = 0;
  // The rectangle's values as one array (the caller bounds its size). A
  // context may hand the same shared array to every reader of a rectangle
  // whose values cannot change while it lives.
  virtual core::Value context_range_array(uint64_t sheet, const core::RangeRef& rect);
  // Readies the rectangle to be read where its cells are stored (computing
  // whatever the context still owes inside it) and sets `key` to name its
  // values. False when it must be read through context_range_array instead:
  // the default, and wherever spilled values or cycles make in-place reading
  // differ from the array. A Keyed reader answers from caches keyed by
  // `key`, and wants the rectangle in place even when the context would
  // share an array of it. A reader of part of it (Keyed or Selected) may
  // instead have its cells left to be computed as they are read: the
  // context then sets a key that names nothing.
  virtual bool context_prepare_in_place(uint64_t sheet, const core::RangeRef& rect, functions::RangeKey& key,
                                        InPlaceRead read);
  // After a successful prepare: the rectangle's cells holding a value, by
  // absolute position, row by row, until `visit` answers false (then false).
  using InPlaceVisit = formula::FunctionRef<bool(uint32_t row, uint32_t col, const core::Value& value)>;
  virtual bool context_visit_in_place(uint64_t sheet, const core::RangeRef& rect, InPlaceVisit visit);
  // The exact-lookup indexes kept while this context lives; null for none.
  virtual functions::LookupIndexCache* context_lookup_indexes() { return nullptr; }
  // The remembered results of criteria functions; null for none.
  virtual functions::CallMemo* context_call_memo() { return nullptr; }
  // The value of a text written in a formula. A context computing on one of
  // several threads may hand out its own copy of the text: the tree is
  // shared by every thread, and each taking a hold of the tree's text at
  // once costs far more than the copy.
  virtual core::Value context_text_constant(const formula::TextNode& node) {
    return core::Value::text(node.text);
  }
};

}  // namespace calc
