#pragma once

// The fill transaction of `range.fill`: one typed input entered in every cell
// of the target ranges, a formula's relative references moved by each cell's
// offset from the active cell.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "engine/edit_context.h"
#include "engine/engine_error.h"
#include "engine/transaction.h"

namespace engine {

struct RangeFillRequest {
  std::string_view input;
  size_t sheet = 0;
  core::CellRef active;                    // the input is read as typed here
  std::optional<std::string_view> format;  // for a typed number, as for cell.set
  std::span<const core::RangeRef> ranges;
};

// The most cells one range of range.fill may hold.
inline constexpr uint64_t kMaxRangeFillCells = 2'000'000;

// The body. A stored cell keeps its own style; an empty position gets the
// style the input implies at the active cell.
Outcome<nlohmann::json> fill_with_input(EditContext& ctx, const RangeFillRequest& request);

// fill_with_input inside its own edit transaction.
Outcome<nlohmann::json> run_edit_range_fill(Engine& engine, const RangeFillRequest& request);

}  // namespace engine
