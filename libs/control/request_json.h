#pragma once

// Parsing of one request line as one JSON value. Nesting is limited while
// parsing, since a deep value would otherwise exhaust the stack when it is
// later copied or freed.

#include <nlohmann/json_fwd.hpp>

#include <string_view>

#include "core/result.h"
#include "core/value_json.h"

namespace control {

using core::kMaxJsonDepth;

// The value, or the reader's message: the first fault and where it was found,
// "<description> at line 1 column <n>".
core::Result<nlohmann::json> parse_request_json(std::string_view line);

}  // namespace control
