#pragma once

// Small rules that commands of several families share, so that each one is
// applied the same way everywhere: readers of one JSON parameter value, the
// entries of a column list, the name of a validation error style, which
// commands a recorded script keeps, and two reads of sheet geometry.
//
// Whether a row is filtered out is model::is_row_filtered (sheet_cells.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"

namespace model {
struct Sheet;
enum class ErrorStyle : uint8_t;
}  // namespace model

namespace engine {

// ---- One parameter value ----------------------------------------------------
// Each gives nothing when the value is not of the kind read; the command
// decides whether that is an error or means its default.

// The parameters are an object that has the key (whatever its value).
bool has_key(const nlohmann::json& params, std::string_view key);
// A copy of a JSON text.
std::optional<std::string> param_text(const nlohmann::json& value);
// A JSON number that is a non-negative whole number: 5, 5.0 and 5e0 are
// read, while -5 and 5.5 are not.
std::optional<uint64_t> param_nonnegative_int(const nlohmann::json& value);

// Commands of the automate family are neither recorded into scripts nor run
// from them: a script that ran or recorded scripts could call itself.
bool is_recordable_command(std::string_view id);

}  // namespace engine
