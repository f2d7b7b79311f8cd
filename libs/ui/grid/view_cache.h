#pragma once

// What the grid keeps between frames: the row and column tables of the
// sheet version it draws, the conditional-format statistics of that version,
// the display texts of the cells it drew lately (bounded, so scrolling a long
// sheet keeps memory flat) and the status bar's selection statistics.

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "cf/cf_eval.h"
#include "core/cell_ref.h"
#include "engine/document.h"
#include "numfmt/cell_display.h"
#include "numfmt/formula_display.h"
#include "painter/color.h"
#include "ui/grid/viewport.h"

namespace ui::grid {

struct GridKey {
  uint64_t document_id = 0;
  uint64_t version = 0;
  size_t sheet = 0;
  friend bool operator==(const GridKey&, const GridKey&) = default;
};

// A cell's text as painting needs it, before any fitting to the cell's width.
struct DisplayText {
  std::string text;
  std::optional<char32_t> fill_char;
  size_t fill_position = 0;
  std::optional<painter::PaintColor> section_color;
  bool numeric = false;
  bool general_number = false;  // laid out to the column's width at paint time
  bool formula = false;         // a formula shown in place of its value
  bool right_to_left = false;   // a text whose first strong character reads right to left
  uint32_t last_frame = 0;
  // Where the first line of `text` ends, found once: a text of megabytes
  // is not searched again every frame.
  std::optional<size_t> first_line_end;
};

// Display texts by cell for one sheet version, decimal separator and
// language. Each frame stamps what it drew; trimming drops the entries not
// drawn lately once there are more than `capacity`.
class DisplayTextCache {
 public:
  struct Key {
    GridKey grid;
    char32_t decimal = U'.';
    bool spanish = false;
    friend bool operator==(const Key&, const Key&) = default;
  };

  // Empties the cache when the key differs from the last frame's.
  void begin_frame(const Key& key);
  // Keeps at most max(capacity, the texts drawn this frame) entries.
  void end_frame(size_t capacity);
  DisplayText* find(uint32_t row, uint32_t col);
  DisplayText& insert(uint32_t row, uint32_t col, DisplayText text);
  size_t size() const { return entries_.size(); }
  uint32_t frame() const { return frame_; }

  numfmt::GridFormulaCache formulas;
  cf::CfEvalCache conditional;

 private:
  static uint64_t slot(uint32_t row, uint32_t col) { return uint64_t(row) << 32 | col; }
  std::optional<Key> key_;
  std::unordered_map<uint64_t, DisplayText> entries_;
  uint32_t frame_ = 0;
  size_t drawn_ = 0;
};

struct StatsKey {
  GridKey grid;
  std::vector<core::RangeRef> ranges;
  core::CellRef active, anchor;
  const void* locale_preset = nullptr;
  char32_t decimal = 0, group = 0;
  friend bool operator==(const StatsKey&, const StatsKey&) = default;
};

using StatsTexts = std::shared_ptr<const std::vector<std::string>>;

struct PendingStats {
  StatsKey key;
  std::future<std::optional<numfmt::SelectionStats>> result;
  std::shared_ptr<std::atomic<bool>> cancel;
};

struct ViewCache {
  std::optional<std::pair<GridKey, GridMetrics>> grid_metrics;
  std::optional<std::pair<GridKey, std::optional<core::RangeRef>>> used_range;
  DisplayTextCache texts;
  std::optional<std::pair<StatsKey, StatsTexts>> last_stats;
  std::optional<PendingStats> pending_stats;

  ViewCache() = default;
  ViewCache(const ViewCache&) = delete;
  ViewCache& operator=(const ViewCache&) = delete;
  ViewCache(ViewCache&&) = default;
  ViewCache& operator=(ViewCache&&) = default;
  ~ViewCache();
};

// The metrics of the key, rebuilt only when the key changes.
GridMetrics view_cache_grid_metrics(ViewCache& cache, const GridKey& key, const model::Sheet& sheet);

// The sheet's used range, worked out once per key: finding it walks every cell.
const std::optional<core::RangeRef>& view_cache_used_range(ViewCache& cache, const GridKey& key,
                                                           const model::Sheet& sheet);

// Selections estimated above this many cells are measured on a worker.
inline constexpr uint64_t kInlineStatsCells = 20000;

// The status bar's texts for the document's selection ("Sum: ", "Count: ",
// "Average: "); empty for a single cell. `repaint` is called from the worker
// when a result is ready.
StatsTexts selection_stats(ViewCache& cache, const engine::Document& doc,
                           const std::function<void()>& repaint);
StatsTexts status_stats_text(ViewCache& cache, const engine::Document& doc, const StatsKey& key,
                             const numfmt::SelectionStats& stats);
std::string format_status_aggregate(double x, std::string_view code, const model::Workbook& wb);

}  // namespace ui::grid
