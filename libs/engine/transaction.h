#pragma once

// The edit transaction: every command that changes a workbook runs its
// change through run_edit. The change works on a copy of the document's
// workbook that shares every unwritten sheet and band; afterwards the
// transaction keeps table column names in step, refuses changes that sheet
// protection, array formulas or a person typing into a cell forbid,
// recalculates, refits row heights and only then publishes the copy. A failure at any point leaves the
// document's workbook, selection and calculation state exactly as they were.

#include <cstddef>
#include <memory>
#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/document.h"
#include "engine/edit_checks.h"
#include "engine/edit_context.h"
#include "engine/engine_error.h"
#include "engine/entry_mode.h"
#include "formula/function_ref.h"

namespace calc {
struct CalcState;
}

namespace engine {

struct Engine;

// The change of one command: called once with the context; returns the
// command's result value or its error.
using EditChange = formula::FunctionRef<Outcome<nlohmann::json>(EditContext&)>;

// What a transaction reads and replaces of the document it edits.
struct EditTarget {
  WorkbookPtr& workbook;  // replaced on success
  Selection& selection;   // replaced on success
  std::span<const UnlockedRange> unlocked_ranges;
  calc::CalcState& calc;  // first touched once every check has passed
  // The cell a person is typing into in this workbook, which the change must leave as it is.
  const CellBeingEdited* edited = nullptr;
  // What a person has open on this workbook's active sheet (edit_in_view.h),
  // whose cells the change must leave where they are.
  const OpenInWindow* open = nullptr;
  // Where the moves of a change that stands are added (an undo entry keeps them).
  std::vector<structure::CellsMoved>* moved = nullptr;
};

// Above this many changed cells, only the rows the change listed itself are
// refitted.
inline constexpr size_t kMaxChangedCellsToRefit = 200'000;

enum class TableSync : uint8_t {
  Run,
  // Sheet insertion and deletion: the change is structural and every table
  // header is left as it is.
  Skip,
};

Outcome<nlohmann::json> run_edit(EditTarget target, EditChange change, TableSync tables = TableSync::Run);

// run_edit on the engine's active document; NoWorkbook when none is open.
Outcome<nlohmann::json> run_edit(Engine& engine, EditChange change, TableSync tables = TableSync::Run);

}  // namespace engine
