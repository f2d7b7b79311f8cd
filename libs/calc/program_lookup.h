#pragma once

// What a round remembers between the table lookups of compiled programs:
// the sheet name resolved last, and the table readied last. A column of
// lookups into one table then finds its table ready, without resolving,
// placing, cutting and preparing it again. Both hold only within one round,
// whose workbook does not change.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "calc/eval_types.h"
#include "calc/formula_program.h"
#include "functions/range_view.h"

namespace model {
struct Workbook;
}

namespace calc {

class ProgramLookupMemo {
 public:
  // The index of the sheet of that name.
  std::optional<uint64_t> sheet_named(const model::Workbook& wb, std::string_view name);

  // A table readied for a lookup: its sheet, its area as cut, and the key
  // preparing it gave.
  struct Table {
    uint64_t sheet = 0;
    RefArea cut;
    functions::RangeKey key;
  };
  // The table noted for the same lookup from the same place at the same
  // round version, if it is the one noted last. Programs must not change
  // during the round.
  const Table* ready(const FormulaProgram& program, const ProgramLookup& lookup, const CellKey& cell,
                     uint64_t version) const;
  void note_ready(const FormulaProgram& program, const ProgramLookup& lookup, const CellKey& cell,
                  uint64_t version, const Table& table);

 private:
  std::string sheet_name_;
  std::optional<uint64_t> sheet_index_;
  bool any_sheet_named_ = false;

  bool any_ready_ = false;
  uint64_t version_ = 0;
  const ProgramLookup* noted_ = nullptr;
  ProgramLookup lookup_;
  std::string lookup_sheet_;
  uint32_t row_ = 0, col_ = 0;
  Table table_;
};

}  // namespace calc
