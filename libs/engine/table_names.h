#pragma once

// Keeping table column names in step with their header cells after an edit:
// each affected header's text becomes its column's name, made unique within
// the table and written back into the cell as constant text; a column whose
// name changes (other than in letter case) is renamed in the structured
// references of every cell formula, and the edit then counts as structural.

#include "engine/edit_context.h"

namespace engine {

// Works on the context's working copy. Looks at the header cells among the
// changed cells, or at every header cell after a structural change. Never
// fails; never adds to the changed cells or the rows to refit.
void sync_table_columns(EditContext& ctx);

}  // namespace engine
