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
// The first character of a non-empty JSON text (a one-character parameter
// such as a delimiter); a malformed first byte reads as U+FFFD.
std::optional<char32_t> param_first_char(const nlohmann::json& value);
// A JSON number written as a non-negative whole number: 5 is read, while
// -5, 5.5, 5.0 and 5e0 are not.
std::optional<uint64_t> param_nonnegative_int(const nlohmann::json& value);
// A JSON text read by the model's hex colour parser ("RRGGBB" or
// "AARRGGBB", optional "#"), packed as 0xRRGGBB.
std::optional<uint32_t> param_hex_color(const nlohmann::json& value);

// ---- Column lists -------------------------------------------------------------
// The zero-based sheet column that one entry of a `columns` list names: a
// column name ("B", "$b", up to "XFD"), or a whole number counted from the
// range's first column. Nothing for any other entry; such entries are left
// out of the list without an error.
std::optional<uint32_t> column_key_index(const nlohmann::json& entry, uint32_t first_col);

// ---- Names and tests --------------------------------------------------------------
// "Stop", "Warning" or "Information".
std::string_view error_style_name(model::ErrorStyle style);

// Commands of the automate family are neither recorded into scripts nor run
// from them: a script that ran or recorded scripts could call itself.
bool is_recordable_command(std::string_view id);

// ---- Sheet geometry ---------------------------------------------------------------
// Nothing when `a` is absent or the two do not overlap.
std::optional<core::RangeRef> rect_intersection(const std::optional<core::RangeRef>& a,
                                                const core::RangeRef& b);

// The number shown at a position, stored or spilled there by a dynamic
// array; nothing for any other value.
std::optional<double> cell_number_value(const model::Sheet& sheet, uint32_t row, uint32_t col);

}  // namespace engine
