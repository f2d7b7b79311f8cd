#pragma once

// The definitions of every command, in catalogue order.

#include <span>

#include "engine/command_def.h"

namespace engine {

std::span<const CommandDef* const> catalogue_order();

}  // namespace engine
