#pragma once

// The texts of reading errors, shared by every reader of the document format
// so that a fault reads the same whether it came from a file or a command's
// parameters.

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/result.h"
#include "docjson/names.h"

namespace docjson {

// How an offending value is named: "null", "boolean `true`", "integer `3`",
// "floating point `2.5`", "string \"x\"", "sequence", "map".
std::string describe(const nlohmann::json& value);
// "floating point `1.5`", "floating point `100.0`", "floating point `1e20`".
std::string describe_float(double value);
// "string \"a\\\"b\"": quotes and backslashes escaped, control bytes shown.
std::string describe_string(std::string_view text);

// "`A`", "`A` or `B`", "one of `A`, `B`, `C`".
std::string name_list(NameTable names);

// "invalid type: {found}, expected {expected}".
core::Failure invalid_type(const nlohmann::json& found, std::string_view expected);
// "unknown variant `{name}`, expected " and the list of names.
core::Failure unknown_variant(std::string_view name, NameTable variants);
// "missing field `{name}`".
core::Failure missing_field(std::string_view name);

}  // namespace docjson
