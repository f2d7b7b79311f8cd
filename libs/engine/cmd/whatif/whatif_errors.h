#pragma once

// What-if errors as the engine reports them.

#include <string_view>

#include "engine/engine_error.h"
#include "whatif/whatif_error.h"

namespace engine {

EngineError whatif_engine_error(const whatif::WhatIfError& error, std::string_view command);

}  // namespace engine
