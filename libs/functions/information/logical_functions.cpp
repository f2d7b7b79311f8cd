// AND, OR, XOR, NOT, TRUE and FALSE.

#include <cstdint>
#include <optional>

#include "functions/information/information_functions.h"
#include "functions/results.h"

namespace functions {
namespace {

using core::CellError;
using core::Value;
using core::ValueKind;

// Two counts are enough for AND, OR and XOR alike, so no argument value is kept once it has been
// tallied.
struct LogicalTally {
  uint64_t count = 0;
  uint64_t true_count = 0;
  void add(bool b) {
    ++count;
    true_count += b ? 1 : 0;
  }
};

// Walks the arguments of AND, OR and XOR. Inside arrays and references only
// numbers and logicals count; text and blanks written directly must read as
// logicals. The first error ends the walk.
core::CellResult<LogicalTally> logical_values(Args args) {
  LogicalTally tally;
  for (const FunctionArg& arg : args) {
    const Value& v = arg.value;
    switch (v.kind()) {
      case ValueKind::Number:
        // Any number but zero is true, so -0.5 counts as true.
        tally.add(v.as_number() != 0);
        break;
      case ValueKind::Bool:
        tally.add(v.as_bool());
        break;
      case ValueKind::Error:
        // A false seen earlier does not stop the walk, so AND over FALSE and then an error still
        // gives the error.
        return v.as_error();
      case ValueKind::Array:
        // Goes one level deep: text, blanks and nested arrays among the elements match no branch
        // and leave the tally as it was.
        for (const Value& element : v.as_array().data) {
          if (element.is_number()) {
            tally.add(element.as_number() != 0);
          } else if (element.is_bool()) {
            tally.add(element.as_bool());
          } else if (element.is_error()) {
            return element.as_error();
          }
        }
        break;
      case ValueKind::Empty:
      case ValueKind::Text: {
        // This break leaves only the switch: text or a blank from a reference is passed over and
        // the walk goes on with the next argument.
        if (arg.from_reference) break;
        auto b = core::value_to_bool(v);
        if (!b) return b.error();
        tally.add(*b);
        break;
      }
    }
  }
  // Without this, AND over nothing but blank references would compare 0 with 0 and answer TRUE.
  if (tally.count == 0) return CellError::Value;
  return tally;
}

// `decide` runs only on a tally with a count of at least one, since logical_values turns an empty
// one into an error.
template <class Decide>
Value logical_function(Args args, Decide decide) {
  auto tally = logical_values(args);
  if (!tally) return finish_result(tally.error());
  return Value::boolean(decide(*tally));
}

}  // namespace

core::Value function_and(Args args, FunctionContext&) {
  return logical_function(args, [](const LogicalTally& t) { return t.true_count == t.count; });
}

core::Value function_or(Args args, FunctionContext&) {
  return logical_function(args, [](const LogicalTally& t) { return t.true_count > 0; });
}

core::Value function_xor(Args args, FunctionContext&) {
  // True when an odd number of values are true: two TRUE and a FALSE give FALSE, three TRUE give
  // TRUE.
  return logical_function(args, [](const LogicalTally& t) { return t.true_count % 2 == 1; });
}

core::Value function_not(Args args, FunctionContext&) {
  auto b = arg_bool_required(args, 0);
  if (!b) return finish_result(b.error());
  return Value::boolean(!*b);
}

core::Value function_true(Args, FunctionContext&) { return Value::boolean(true); }
core::Value function_false(Args, FunctionContext&) { return Value::boolean(false); }

}  // namespace functions
