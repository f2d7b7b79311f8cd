#pragma once

// A whole number changed by dragging across its box: a quarter step per
// point dragged, held to its range.

#include <cstdint>

#include "toolkit/ui.h"

namespace tk {

// True in a frame in which `value` changed.
bool drag_number(Ui& ui, Id id, uint32_t& value, uint32_t min, uint32_t max, float width = 56);

}  // namespace tk
