#pragma once

// The changes the conditional-format commands make to a sheet's list of
// rules, each as one edit transaction. The list stays in priority order: the
// newest rule first with priority 1.

#include <cstddef>
#include <span>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "engine/engine_error.h"
#include "model/rules.h"

namespace engine {

struct Engine;

// Puts the rule first with priority 1 and moves every other one down;
// {"rules": the sheet's rule count}.
Outcome<nlohmann::json> run_edit_add_cf_rule(Engine& engine, size_t sheet,
                                             std::span<const core::RangeRef> ranges, model::CfRule rule);

// Every rule of the sheet, or every rule range meeting one of `ranges` (a
// range goes whole, nothing is split; a rule left without ranges goes).
Outcome<nlohmann::json> run_edit_clear_cf_rules(Engine& engine, size_t sheet,
                                                std::span<const core::RangeRef> ranges, bool whole_sheet);

// `delete`, `moveUp`, `moveDown` (list positions from 0, applied in that
// order, out-of-range positions ignored), then priorities 1, 2, ... in list
// order.
Outcome<nlohmann::json> run_edit_manage_cf_rules(Engine& engine, size_t sheet, const nlohmann::json& params);

}  // namespace engine
