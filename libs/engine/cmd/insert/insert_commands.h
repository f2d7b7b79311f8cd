#pragma once

// The handlers of the chart, sparkline and conditional-format rule commands.

#include <span>

#include "engine/catalogue.h"

namespace engine {

std::span<const HandlerBinding> insert_object_handlers();

}  // namespace engine
