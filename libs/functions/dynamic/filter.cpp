// FILTER: the rows (or columns) of an array whose include flag is TRUE.

#include <vector>

#include "functions/collect.h"
#include "functions/dynamic/array_rows.h"
#include "functions/dynamic/dynamic_functions.h"
#include "functions/partial_area.h"
#include "functions/results.h"

namespace functions {
namespace {

using core::CellError;
using core::Value;

// An include cell as a flag: a blank is FALSE, a number TRUE unless 0, a
// logical itself; text (even "TRUE") is #VALUE!, an error is itself.
core::CellResult<bool> include_flag(const Value& cell) {
  const Value& v = scalar_of(cell);
  switch (v.kind()) {
    case core::ValueKind::Empty:
      return false;
    case core::ValueKind::Number:
      return v.as_number() != 0;
    case core::ValueKind::Bool:
      return v.as_bool();
    case core::ValueKind::Error:
      return v.as_error();
    case core::ValueKind::Text:
    case core::ValueKind::Array:
      break;
  }
  return CellError::Value;
}

}  // namespace

// Only the rows (columns) kept are read of a range (see PartialArea).
Value function_filter(Args given, FunctionContext&) {
  std::vector<FunctionArg> storage;
  const Args args = ranges_whole_from(given, 1, storage);
  const PartialArea data(args[0]);
  if (const Value* error = data.error()) return *error;
  const Value& include = args[1].value;
  if (include.is_error()) return include;
  ArgArray flags_view(include);

  bool by_rows;
  if (flags_view.cols() == 1 && flags_view.rows() == data.rows()) {
    by_rows = true;
  } else if (flags_view.rows() == 1 && flags_view.cols() == data.cols()) {
    by_rows = false;
  } else {
    return finish_result(CellError::Value);
  }

  std::vector<uint64_t> kept;
  uint64_t position = 0;
  for (const Value& cell : flags_view.values()) {
    auto flag = include_flag(cell);
    if (!flag) return finish_result(flag.error());
    if (*flag) kept.push_back(position);
    ++position;
  }

  if (kept.empty()) {
    if (args.size() > 2) {
      if (!args[2].value.is_empty()) return finish_result(args[2].value);
      if (args[2].from_reference) return Value();
    }
    return finish_result(CellError::Calc);
  }

  std::vector<Value> cells;
  if (by_rows) {
    cells.reserve(kept.size() * data.cols());
    for (uint64_t r : kept)
      for (uint64_t c = 0; c < data.cols(); ++c) cells.push_back(data.at(r, c));
    return finish_result(make_array(kept.size(), data.cols(), std::move(cells)));
  }
  cells.reserve(data.rows() * kept.size());
  for (uint64_t r = 0; r < data.rows(); ++r) {
    for (uint64_t c : kept) cells.push_back(data.at(r, c));
  }
  return finish_result(make_array(data.rows(), kept.size(), std::move(cells)));
}

}  // namespace functions
