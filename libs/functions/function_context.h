#pragma once

// FunctionContext: the narrow view of the running calculation that a
// worksheet function may use. The calculation engine implements it for each
// call; the library never reaches the workbook any other way.

#include <cstdint>

#include "core/value.h"

namespace functions {

class CallMemo;
class LookupIndexCache;

// What a computed criterion of a database function says about one record.
// The database functions treat NoFormula like Rejects; the distinction is
// kept for callers that report why a record was not selected.
enum class CriterionAnswer : uint8_t {
  Rejects = 0,
  Accepts = 1,
  NoFormula = 2,  // no criteria range, cell outside it, or no formula there
};

class FunctionContext {
 public:
  virtual ~FunctionContext() = default;

  // True when the workbook counts dates from 1904.
  virtual bool date1904() const = 0;
  // The date-time serial of the current calculation run; the same for every
  // call within one run (NOW, TODAY).
  virtual double now() = 0;
  // The next number of the run's random sequence, in [0, 1) and never 1.
  virtual double next_random() = 0;
  // Evaluates the formula in the criteria range's cell at (row_offset,
  // col_offset) from its top-left cell for the record in row `record` of
  // `database` (row 0 holds the headers). Accepts only when the formula's
  // result coerces to TRUE.
  virtual CriterionAnswer eval_criterion_cell(int64_t row_offset, int64_t col_offset,
                                              const core::Array& database, uint64_t record) = 0;
  // The exact-lookup indexes of the running calculation round; null where
  // the caller keeps none, and lookups then scan.
  virtual LookupIndexCache* lookup_indexes() { return nullptr; }
  // Results of criteria functions remembered for the running round; null
  // where the caller keeps none.
  virtual CallMemo* call_memo() { return nullptr; }
};

}  // namespace functions
