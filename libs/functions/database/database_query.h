#pragma once

// Selecting the records of a database range that meet a criteria range.
// Criteria rows combine with OR, the conditions of one row with AND; a
// condition under a header that names no field is computed per record
// through the function context.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/cell_error.h"
#include "core/value.h"
#include "functions/args.h"
#include "functions/criteria.h"
#include "functions/function_context.h"

namespace functions {

// One non-blank criteria cell.
struct CriteriaCondition {
  uint64_t criteria_col = 0;
  std::optional<size_t> target;  // a database column, or none when computed
  Criterion criterion;
};

class DatabaseSelection {
 public:
  std::optional<size_t> field;
  std::vector<uint64_t> records;  // row numbers, the first record is 1
  // Records of a whole-column database below the rows its sheet uses: all
  // blank, and selected together when a blank record meets the criteria.
  uint64_t blank_records_beyond = 0;

  const core::Array& database() const { return value_.is_array() ? value_.as_array() : single_; }
  const core::Value& cell(uint64_t record, size_t col) const;

 private:
  friend core::CellResult<DatabaseSelection> database_query(Args args, FunctionContext& context);
  core::Value value_;   // keeps the database alive
  core::Array single_;  // a non-array database as one cell
};

// Runs the query of a database function's three arguments (database, field,
// criteria): errors of the database, then the criteria, then the field.
core::CellResult<DatabaseSelection> database_query(Args args, FunctionContext& context);

// The Number cells of the selected records' field, in record order; #VALUE!
// without a field.
core::CellResult<std::vector<double>> run_database_function(Args args, FunctionContext& context);

}  // namespace functions
