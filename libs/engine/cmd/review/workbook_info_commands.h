#pragma once

// Read-only review answers: workbook statistics and the accessibility check.

#include <span>

#include "engine/catalogue.h"

namespace engine {

std::span<const HandlerBinding> workbook_info_handlers();

}  // namespace engine
