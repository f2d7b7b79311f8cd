/*
 * Walks the sheets for the comments that navigation can stop at. Both functions use the same
 * filter and must change together.
 */
#include "engine/cmd/review/comment_positions.h"

#include "model/comments.h"

namespace engine {

// go_to_comment runs binary searches on this list, so it has to stay in ascending order.
std::vector<model::CellKey> comment_positions(const model::Workbook& wb) {
  std::vector<model::CellKey> out;
  for (size_t s = 0; s < wb.sheets.size(); ++s) {
    const model::Sheet& sheet = *wb.sheets[s];
    if (sheet.visibility != model::Visibility::Visible) continue;
    for (const auto& [cell, comment] : sheet.comments) {
      if (comment.threaded) out.push_back({s, cell.row, cell.col});
    }
  }
  return out;
}

// Returns at the first match without building the list.
bool has_navigable_comment(const model::Workbook& wb) {
  for (const model::SheetSlot& slot : wb.sheets) {
    if (slot->visibility != model::Visibility::Visible) continue;
    for (const auto& entry : slot->comments)
      if (entry.second.threaded) return true;
  }
  return false;
}

}  // namespace engine
