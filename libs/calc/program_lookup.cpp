// The table lookups of compiled programs: an exact VLOOKUP or HLOOKUP
// answered from the round's index of its table, as the library's in-place
// path answers it once that index is built. Every other case goes back to
// the tree evaluator, which then reads the table as it always does.

#include "calc/program_lookup.h"

#include "calc/cell_range_view.h"
#include "calc/evaluator.h"
#include "calc/recalc_context.h"
#include "functions/lookup/lookup_functions.h"
#include "model/workbook.h"

namespace calc {

using core::Value;

namespace {

std::string_view sheet_name_of(const FormulaProgram& program, const ProgramLookup& lookup) {
  return lookup.sheet_name == ProgramLookup::kOwnSheet ? std::string_view()
                                                       : program.constants[lookup.sheet_name].as_text();
}

// Whether the lookup's table moves with the formula's rows (columns).
bool moves_with_rows(const ProgramLookup& l) {
  constexpr uint8_t both = ProgramStep::kFixedRow | ProgramStep::kFixedRow << 2;
  return l.kind != formula::Area::Kind::Cols && (l.fixed & both) != both;
}
bool moves_with_cols(const ProgramLookup& l) {
  constexpr uint8_t both = ProgramStep::kFixedCol | ProgramStep::kFixedCol << 2;
  return l.kind != formula::Area::Kind::Rows && (l.fixed & both) != both;
}

}  // namespace

std::optional<uint64_t> ProgramLookupMemo::sheet_named(const model::Workbook& wb, std::string_view name) {
  if (!any_sheet_named_ || name != sheet_name_) {
    sheet_name_.assign(name);
    const std::optional<size_t> index = model::sheet_index_by_name(wb, name);
    sheet_index_ = index ? std::optional<uint64_t>(*index) : std::nullopt;
    any_sheet_named_ = true;
  }
  return sheet_index_;
}

const ProgramLookupMemo::Table* ProgramLookupMemo::ready(const FormulaProgram& program,
                                                         const ProgramLookup& lookup, const CellKey& cell,
                                                         uint64_t version) const {
  if (!any_ready_ || version != version_) return nullptr;
  // The very lookup noted (of one program, unchanged in the round) names the
  // same table by the same sheet name without comparing them.
  if (&lookup != noted_) {
    if (!same_lookup_table(lookup, lookup_)) return nullptr;
    if (lookup.sheet_name != ProgramLookup::kOwnSheet && sheet_name_of(program, lookup) != lookup_sheet_)
      return nullptr;
  }
  if ((moves_with_rows(lookup) && cell.row != row_) || (moves_with_cols(lookup) && cell.col != col_))
    return nullptr;
  if (lookup.sheet_name == ProgramLookup::kOwnSheet && cell.sheet != table_.sheet) return nullptr;
  return &table_;
}

void ProgramLookupMemo::note_ready(const FormulaProgram& program, const ProgramLookup& lookup,
                                   const CellKey& cell, uint64_t version, const Table& table) {
  any_ready_ = true;
  version_ = version;
  noted_ = &lookup;
  lookup_ = lookup;
  lookup_sheet_.assign(sheet_name_of(program, lookup));
  row_ = cell.row;
  col_ = cell.col;
  table_ = table;
}

std::optional<Value> RecalcContext::program_lookup(const FormulaProgram& program, const ProgramLookup& lookup,
                                                   const CellKey& cell, const Value& lookup_value) {
  // Iterative rounds keep no indexes; an array as lookup value is lifted.
  if (iterative || abandoning() || lookup_value.is_array()) return std::nullopt;
  ProgramLookupMemo::Table found;
  const ProgramLookupMemo::Table* table = lookup_memo_.ready(program, lookup, cell, round_version_);
  if (table == nullptr) {
    if (!ready_lookup_table(program, lookup, cell, found)) return std::nullopt;
    lookup_memo_.note_ready(program, lookup, cell, round_version_, found);
    table = &found;
  }
  // As the table's view reads a cell.
  const auto read = [&](uint64_t row, uint64_t col) {
    return read_cell(table->sheet, uint32_t(table->cut.first_row + row), uint32_t(table->cut.first_col + col));
  };
  std::optional<Value> answer = functions::table_lookup_from_index(lookup_indexes_, table->key, lookup_value,
                                                                   lookup.other, lookup.vertical, read);
  if (answer) ++program_lookups_answered_;
  return answer;
}

bool RecalcContext::ready_lookup_table(const FormulaProgram& program, const ProgramLookup& lookup,
                                       const CellKey& cell, ProgramLookupMemo::Table& out) {
  out.sheet = cell.sheet;
  if (lookup.sheet_name != ProgramLookup::kOwnSheet) {
    const std::optional<uint64_t> named = lookup_memo_.sheet_named(workbook_, sheet_name_of(program, lookup));
    if (!named) return false;
    out.sheet = *named;
  }
  const std::optional<formula::Area> area = placed_lookup_area(lookup, cell.row, cell.col);
  if (!area) return false;
  // What the call's evaluation would hand the library in place.
  const RefArea whole = RefArea::from_range(out.sheet, area_rectangle(*area));
  if (whole.is_single_cell()) return false;
  EvalFrame frame(*this, cell.sheet, cell.row, cell.col, 1);
  const std::optional<RefArea> cut = clipped_area(frame, whole);
  if (!cut) return false;
  CellRangeView view(frame, *cut);
  // A table left to be read cell by cell has no index to answer from.
  if (!view.prepare(InPlaceRead::Keyed) || !view.key().valid()) return false;
  out.cut = *cut;
  out.key = view.key();
  return true;
}

}  // namespace calc
