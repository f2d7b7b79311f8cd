#pragma once

// review.allowEditRanges: list, add, modify, delete and unlock the ranges
// that stay editable on a protected sheet.

#include <cstddef>
#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"
#include "engine/engine_error.h"
#include "model/protection.h"

namespace engine {

struct Engine;

inline constexpr std::string_view kUnprotectToChangeRangesMessage =
    "Unprotect the sheet to change its edit ranges.";

Outcome<nlohmann::json> run_edit_edit_range_add(Engine& engine, size_t sheet, model::EditRange entry);
Outcome<nlohmann::json> run_edit_edit_range_modify(Engine& engine, size_t sheet, size_t index,
                                                   model::EditRange entry);
Outcome<nlohmann::json> run_edit_edit_range_delete(Engine& engine, size_t sheet, size_t index);

namespace commands {
extern const CommandDef kReviewAllowEditRanges;
}  // namespace commands

}  // namespace engine
