#pragma once

// What a library function sees of the calculation, and the streaming path of
// SUM, COUNT and AVERAGE.

#include <cstdint>
#include <optional>

#include <span>
#include "calc/eval_types.h"

#include "core/value.h"
#include "formula/expr.h"
#include "functions/function_context.h"
#include "functions/function_entry.h"

namespace calc {

// The function context of one library call: the calling frame and, for a
// database function given a criteria range, that range. Lives for the call.
class CalcFunctionContext final : public functions::FunctionContext {
 public:
  explicit CalcFunctionContext(EvalFrame& calling_frame, std::optional<RefArea> criteria = std::nullopt)
      : criteria_area(criteria), frame(calling_frame) {}

  bool date1904() const override;
  double now() override;
  double next_random() override;
  functions::CriterionAnswer eval_criterion_cell(int64_t row_offset, int64_t col_offset,
                                                 const core::Array& database, uint64_t record) override;
  functions::LookupIndexCache* lookup_indexes() override;
  functions::CallMemo* call_memo() override;

  std::optional<RefArea> criteria_area;
  EvalFrame& frame;
};

// The call of one registry entry with the argument nodes: the count test,
// then SUM, COUNT and AVERAGE streaming their ranges, every other function
// receiving its evaluated arguments.
EvalResult call_registry_entry(EvalFrame& frame, const functions::FunctionSpec& spec,
                               std::span<const formula::Expr> args);

enum class AggregateKind : uint8_t { Sum, Count, Average };

// The running total of SUM, COUNT and AVERAGE.
struct SumCount {
  double sum = 0;
  uint64_t count = 0;  // saturates
};

// Adds one argument value through the library's own SUM and COUNT rules.
// None to continue; otherwise the value that ends the call (an error).
std::optional<core::Value> sum_and_count(EvalFrame& frame, AggregateKind kind, const core::Value& value,
                                         bool from_reference, SumCount& acc);

}  // namespace calc
