#pragma once

// The fill engine behind the fill commands and the fill-handle drag: a
// source rectangle extended over a target rectangle, as a series, as copies,
// as formats only or as values only, inside an edit transaction.

#include <cstddef>
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "engine/edit_context.h"
#include "engine/engine_error.h"

namespace engine {

enum class FillMode : uint8_t {
  SeriesFill,     // continue a detected series, else copy
  AlternateFill,  // Ctrl+drag: a lone plain number counts up, anything else copies
  CopyFill,
  FormatsFill,  // styles only: target values and formulas stay
  ValuesFill,   // values and rebased formulas: target styles stay
};

// The most cells a fill command may write.
inline constexpr uint64_t kMaxFillCells = 5'000'000;

// How many positions fill_range writes for this source and target: the
// source's lines times the cells filled along them.
uint64_t fill_written_cells(const core::RangeRef& source, const core::RangeRef& target);

// Fills one side of the source: vertically unless the two have the same
// rows but different columns; forward when the target reaches past the
// source's end (or starts with it), else backward. Records every written
// position as changed. "no such sheet" for a sheet index past the list.
Outcome<nlohmann::json> fill_range(EditContext& ctx, size_t sheet_index, const core::RangeRef& source,
                                   const core::RangeRef& target, FillMode mode);

}  // namespace engine
