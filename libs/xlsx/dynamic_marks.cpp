#include "xlsx/dynamic_marks.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace xlsx {

PassthroughRecord with_dynamic_marks(PassthroughRecord record, std::span<const core::CellRef> cells) {
  if (cells.empty()) return record;
  Passthrough merged = record ? *record : Passthrough{};
  merged.dynamic_marks.assign(cells.begin(), cells.end());
  std::sort(merged.dynamic_marks.begin(), merged.dynamic_marks.end());
  return std::make_shared<const Passthrough>(std::move(merged));
}

bool kept_dynamic_mark(const model::Sheet& sheet, uint32_t row, uint32_t col) {
  if (!sheet.passthrough) return false;
  const std::vector<core::CellRef>& marks = sheet.passthrough->dynamic_marks;
  return !marks.empty() && std::binary_search(marks.begin(), marks.end(), core::CellRef{row, col});
}

}  // namespace xlsx
