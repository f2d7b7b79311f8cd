#pragma once

// Reading a command's JSON parameters: typed members, the sheet, cell and
// ranges a command works on, the anchor mode of drawing objects, and the copy
// of the parameters that the action journal keeps.
//
// The member readers look inside the value only when it is an object; any
// other value behaves like an object without members. No reader converts
// between JSON types. Keys are case-sensitive.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "engine/document.h"
#include "engine/engine_error.h"
#include "formula/sheet_prefix.h"
#include "model/drawing.h"

namespace model {
struct Workbook;
struct Sheet;
}  // namespace model

namespace engine {

struct Engine;

// InvalidParams with a message already formatted, taken over without a copy.
EngineError invalid_params_error_owned(std::string_view subject, std::string message);
// InvalidParams for a word that is none of a parameter's choices:
// "unknown `key`: word (one of a, b, c)". A word read as a default instead
// would do something other than what was asked, or nothing, and still
// count as a change.
EngineError unknown_choice_error(std::string_view subject, std::string_view key, std::string_view word,
                                 std::span<const std::string_view> choices);

// ---- Members ------------------------------------------------------------------
std::optional<bool> params_bool(const nlohmann::json& params, std::string_view key);
// Any JSON number: unsigned, negative or with a fraction.
std::optional<double> params_f64(const nlohmann::json& params, std::string_view key);
// Borrowed from the parameter value.
std::optional<std::string_view> params_str(const nlohmann::json& params, std::string_view key);
// A number stored as a non-negative integer, saturated at 4294967295; 3.0,
// -1 and "7" give nothing.
std::optional<uint32_t> params_u32(const nlohmann::json& params, std::string_view key);

// ---- References ------------------------------------------------------------------
using formula::SheetPrefixSplit;
using formula::split_sheet_prefix;

// ---- Targets ------------------------------------------------------------------
// Each reads the engine's active document; the forms below it take that
// document's workbook and selection directly, null when no workbook is open.

Outcome<size_t> resolve_sheet_param(const Engine& engine, const nlohmann::json& params);
Outcome<std::optional<core::CellRef>> parse_cell_param(const Engine& engine, const nlohmann::json& params,
                                                       std::string_view key, size_t sheet_index);
Outcome<std::optional<core::CellRef>> parse_cell_param_active(const Engine& engine,
                                                              const nlohmann::json& params,
                                                              std::string_view key);
Outcome<std::vector<core::RangeRef>> resolve_ranges(const Engine& engine, const nlohmann::json& params);
Outcome<core::RangeRef> first_target_range(const Engine& engine, const nlohmann::json& params);

// The index of the sheet the command works on: "sheet" as a name (ASCII case
// folded) or a 0-based index (any other number is "no such sheet"), else
// the sheet prefix of "range" or "cell", else the workbook's active sheet.
Outcome<size_t> resolve_sheet_param(const model::Workbook* workbook, const nlohmann::json& params);

// The cell under `key`, none when the member is absent or null. A sheet
// prefix must name `sheet_index`.
Outcome<std::optional<core::CellRef>> parse_cell_param(const model::Workbook* workbook,
                                                       const nlohmann::json& params, std::string_view key,
                                                       size_t sheet_index);
// parse_cell_param for the workbook's active sheet.
Outcome<std::optional<core::CellRef>> parse_cell_param_active(const model::Workbook* workbook,
                                                              const nlohmann::json& params,
                                                              std::string_view key);

// The ranges of "range", else of "cell" (sheet prefix dropped, cut at every
// comma), else a copy of the selection's ranges.
Outcome<std::vector<core::RangeRef>> resolve_ranges(const Selection* selection, const nlohmann::json& params);
// The ranges of "range" alone, the same way; none when it is absent. For the
// commands whose target otherwise is a region found around the active cell,
// which take no "cell".
Outcome<std::vector<core::RangeRef>> range_param(const nlohmann::json& params);
// The first of resolve_ranges, or A1 when there is none.
Outcome<core::RangeRef> first_target_range(const Selection* selection, const nlohmann::json& params);

// The sheet of a transaction's working copy for writing (copied on first
// write when shared); "no such sheet" for an index outside the list.
Outcome<model::Sheet*> sheet_mut_or_error(model::Workbook& workbook, size_t sheet_index);

// "mode", else "anchorMode", read leniently ("Move but don't size with
// cells", "oneCell", ...); none for a missing member or an unknown text.
std::optional<model::AnchorMode> parse_anchor_mode_param(const nlohmann::json& params);

}  // namespace engine
