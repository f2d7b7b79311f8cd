#pragma once

// Merge & Center, Merge Across, Merge Cells and Unmerge Cells: one handler
// body and one edit transaction, with the centring of Merge & Center done in
// the same transaction so that a refusal leaves nothing merged.

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "engine/command_def.h"
#include "engine/edit_context.h"
#include "engine/engine_error.h"

namespace engine {

struct Engine;

enum class MergeKind : uint8_t { Center, Across, Cells, Unmerge };

inline constexpr std::string_view kTableMergeMessage =
    "Cells in a table can't be merged. To merge them, convert the table to a range first.";

// Covered cells of a larger merged area keep their contents.
inline constexpr uint64_t kMaxMergeCellsToEmpty = 1'000'000;

// The body: for each range in order, every merged area it overlaps is
// removed whole, then the range (or each of its rows, across) is merged and
// its covered cells emptied. Records the cells of every touched area, and
// the anchors of spills reaching into one, as changed.
Outcome<nlohmann::json> merge_ranges(EditContext& ctx, size_t sheet_index,
                                     std::span<const core::RangeRef> ranges, MergeKind kind);

// {range?, cell?, sheet?} -> null.
CommandResult cmd_merge_center(Engine& engine, const nlohmann::json& params);
CommandResult cmd_merge_across(Engine& engine, const nlohmann::json& params);
CommandResult cmd_merge_cells(Engine& engine, const nlohmann::json& params);
CommandResult cmd_unmerge_cells(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kHomeMergeCenter;
extern const CommandDef kHomeMergeAcross;
extern const CommandDef kHomeMergeCells;
extern const CommandDef kHomeUnmergeCells;
}  // namespace commands

}  // namespace engine
