#pragma once

// Headers and footers of a sheet: whole texts, the first-page and even-page
// switches, or one section of one of them edited with readable field names.

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/catalogue.h"

namespace engine {

struct Engine;

CommandResult cmd_page_layout_header_footer(Engine& engine, const nlohmann::json& params);

std::span<const HandlerBinding> header_footer_handlers();

}  // namespace engine
