#pragma once

// What a data tool did to a workbook: the cells whose value or formula it
// wrote or cleared, and whether cells, rows or rules moved so that the
// dependencies must be rebuilt.

#include <vector>

#include "core/cell_ref.h"

namespace datatools {

struct BlockChange {
  std::vector<core::CellRef> changed;  // on the sheet worked on; repeats allowed
  bool structure_changed = false;
};

}  // namespace datatools
