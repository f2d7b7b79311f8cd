#pragma once

#include "core/value.h"
#include "model/cell_key.h"

namespace whatif {

// One value to place for a trial.
struct TrialInput {
  model::CellKey cell;
  core::Value value;
};

}  // namespace whatif
