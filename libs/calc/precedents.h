#pragma once

// The precedent scan: which cells a formula may read, found from its tree
// alone, without evaluating anything. References, defined names and table
// references are resolved as the evaluator resolves them for the formula's
// cell; references computed at run time (INDIRECT, OFFSET) make the formula
// volatile instead.

#include <cstdint>
#include <string_view>
#include <vector>

#include "calc/eval_types.h"
#include "formula/expr.h"

namespace model {
struct Workbook;
}

namespace calc {

struct PrecedentRecord {
  // The rectangles the formula may read, in scan order, repeats included.
  std::vector<RefArea> areas;
  // A hash of the defined names met and what they resolved to, so that a
  // rescan after names changed can tell whether anything moved.
  uint64_t signature = 0;
  // Recalculated on every run: its inputs cannot be known in advance.
  bool is_volatile = false;
  // Its precedents depend on defined names or tables.
  bool uses_names = false;

  friend bool operator==(const PrecedentRecord&, const PrecedentRecord&) = default;
};

// Defined names nested deeper than this make the formula volatile.
inline constexpr uint32_t kMaxNameNesting = 16;
// Name expansions one scan may make in all. Names that use other names many
// times each multiply; past this the formula is treated as volatile rather
// than scanned for ever.
inline constexpr uint32_t kMaxNameExpansions = 4096;

// The precedents of `tree` placed in the cell (sheet, row, col).
PrecedentRecord scan_precedents(const model::Workbook& wb, uint64_t sheet, uint32_t row, uint32_t col,
                                const formula::Expr& tree);

// The same into `record`, reusing the storage of its area list: the index
// rebuild scans every formula of the workbook with one record. A tree shared
// from another cell is scanned with the formula's shape offsets.
void scan_precedents_into(const model::Workbook& wb, uint64_t sheet, uint32_t row, uint32_t col,
                          const formula::Expr& tree, PrecedentRecord& record, int32_t shape_rows = 0,
                          int32_t shape_cols = 0);

// The signature of a scan that met no defined names.
uint64_t plain_signature();

// Whether a call of this normalised name makes a formula volatile.
bool is_volatile_call(std::string_view name);

}  // namespace calc
