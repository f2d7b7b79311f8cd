#pragma once

// The data family: sorting, filtering, outlines, validation, text to
// columns, removing duplicates, subtotals and flash fill.

#include <span>

#include "engine/catalogue.h"

namespace engine {

std::span<const HandlerBinding> data_handlers();

}  // namespace engine
