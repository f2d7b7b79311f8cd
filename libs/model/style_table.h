#pragma once

// The workbook's distinct styles, each kept once; cells store positions.
// The table only appends, so a position never changes meaning: copies of
// sheets and the undo history keep raw indexes safely.

#include <cstdint>
#include <vector>

#include "model/style.h"

namespace model {

// Lookup from a style value to its position, kept beside the list. It holds
// positions and hashes only (no copies of styles), so copying a table copies
// two flat vectors and nothing points into the list.
class StyleIndex {
 public:
  bool empty() const { return count_ == 0; }
  size_t size() const { return count_; }
  void clear();
  void reserve(size_t count);

  // The position of a style equal to `style`, or kNone.
  uint32_t find(const std::vector<Style>& styles, const Style& style, uint64_t hash) const;
  // Maps `style` (which is styles[pos]) to pos, replacing an equal style's entry.
  void assign(const std::vector<Style>& styles, uint32_t pos, uint64_t hash);

  static constexpr uint32_t kNone = UINT32_MAX;

 private:
  struct Slot {
    uint64_t hash = 0;
    uint32_t pos = kNone;
  };
  void grow(size_t min_slots);

  std::vector<Slot> slots_;  // power-of-two size, at most half full
  size_t count_ = 0;
};

struct StyleTable {
  // Position 0 is the workbook's default style. Only this list is stored in
  // documents; the index is a cache rebuilt on demand.
  std::vector<Style> styles;
  // When not empty, holds every style of the list; a style listed more than
  // once (only in loaded documents) maps to its last position.
  StyleIndex index;
};

StyleTable style_table_new(Style default_style);
StyleTable style_table_default();

// The position of an equal style, or of `style` after appending it. The
// style is copied only when it is appended.
uint32_t intern_style(StyleTable& table, const Style& style);
uint32_t intern_style(StyleTable& table, Style&& style);

// The style at `pos`; position 0's style beyond the end; a shared built-in
// default style for a table with an empty list.
const Style& style_at(const StyleTable& table, uint32_t pos);

// Rebuilds the index from the list (after a document has been loaded).
void style_table_reindex(StyleTable& table);

}  // namespace model
