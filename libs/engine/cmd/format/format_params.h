#pragma once

// What the home formatting commands share: optional parameter lookup, the format-cells permission of
// protected sheets, and the common run of a format command over its sheet and ranges.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "engine/catalogue.h"
#include "engine/cmd/cells/format_transaction.h"
#include "engine/cmd/color_param.h"
#include "model/color.h"

namespace model {
struct Workbook;
}

namespace engine {

struct Engine;

// The member of a parameters object; null when absent or not an object.
const nlohmann::json* json_get(const nlohmann::json& params, std::string_view key);

// A number format code the format compiler reads only by showing some of its
// letters as they stand ("currency" would show a date): InvalidParams for
// `command` naming `key` and the letter; none for a code it reads.
std::optional<EngineError> number_format_code_refusal(std::string_view command, std::string_view key,
                                                      std::string_view code);

// Formatting a protected sheet needs its protection to allow formatting
// cells; none when the sheet may be formatted (or does not exist).
std::optional<EngineError> format_cells_gate(const model::Workbook& wb, size_t sheet_index);

// Where a formatting command acts: its sheet and ranges, resolved from the
// parameters and the selection, once the sheet has passed format_cells_gate.
struct FormatTarget {
  size_t sheet_index = 0;
  std::vector<core::RangeRef> ranges;
};
Outcome<FormatTarget> resolve_format_target(Engine& engine, const nlohmann::json& params);

// The common run: resolve the sheet and ranges, check the gate, then apply
// the style change to every target cell in one format transaction.
CommandResult run_format_command(Engine& engine, const nlohmann::json& params, StyleChange change);

}  // namespace engine
