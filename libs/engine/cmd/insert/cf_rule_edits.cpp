/*
 * Changes a sheet's cond_formats vector inside run_edit transactions. Each function first fetches
 * the mutable sheet and passes on its error before touching the list. Adding shifts the old
 * priorities before it inserts, and managing renumbers at the end, which keeps priority and
 * position in step.
 */
#include "engine/cmd/insert/cf_rule_edits.h"

#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "cf/cf_prune.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/workbook.h"

namespace engine {

Outcome<nlohmann::json> run_edit_add_cf_rule(Engine& engine, size_t sheet,
                                             std::span<const core::RangeRef> ranges, model::CfRule rule) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    Outcome<model::Sheet*> target = sheet_mut_or_error(ctx.workbook, sheet);
    if (!target) return std::move(target).error();
    std::vector<model::CondFormat>& formats = target.value()->cond_formats;
    // Shifted before the insert so that the new rule alone holds priority 1: a list numbered 1, 2
    // becomes 2, 3 and then 1, 2, 3.
    for (model::CondFormat& f : formats) ++f.priority;
    formats.insert(formats.begin(),
                   model::CondFormat{{ranges.begin(), ranges.end()}, std::move(rule), 1, false});
    return nlohmann::json{{"rules", formats.size()}};
  });
}

Outcome<nlohmann::json> run_edit_clear_cf_rules(Engine& engine, size_t sheet,
                                                std::span<const core::RangeRef> ranges, bool whole_sheet) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    Outcome<model::Sheet*> target = sheet_mut_or_error(ctx.workbook, sheet);
    if (!target) return std::move(target).error();
    std::vector<model::CondFormat>& formats = target.value()->cond_formats;
    if (whole_sheet) {
      formats.clear();
    } else {
      for (model::CondFormat& f : formats) cf::ranges_intersect_any(f.ranges, ranges);
      cf::retain_live_cond_formats(formats);
    }
    return nlohmann::json();
  });
}

Outcome<nlohmann::json> run_edit_manage_cf_rules(Engine& engine, size_t sheet, const nlohmann::json& params) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    Outcome<model::Sheet*> target = sheet_mut_or_error(ctx.workbook, sheet);
    if (!target) return std::move(target).error();
    std::vector<model::CondFormat>& formats = target.value()->cond_formats;
    // Each step sees the list as the step before left it. With A, B, C, a delete of 0 leaves B, C,
    // and a moveUp of 1 in the same call then gives C, B.
    if (std::optional<uint32_t> at = params_u32(params, "delete"); at && *at < formats.size())
      formats.erase(formats.begin() + std::ptrdiff_t(*at));
    if (std::optional<uint32_t> at = params_u32(params, "moveUp"); at && *at != 0 && *at < formats.size())
      std::swap(formats[*at - 1], formats[*at]);
    // Widened to 64 bits because 4294967295 + 1 would wrap to 0 in 32 bits and pass the bounds
    // test.
    if (std::optional<uint32_t> at = params_u32(params, "moveDown"); at && uint64_t(*at) + 1 < formats.size())
      std::swap(formats[*at], formats[*at + 1]);
    // A swap carries the old priority along with the rule and a delete leaves a gap, so the
    // numbers are rewritten from the positions.
    for (size_t i = 0; i < formats.size(); ++i) formats[i].priority = uint32_t(i + 1);
    return nlohmann::json();
  });
}

}  // namespace engine
