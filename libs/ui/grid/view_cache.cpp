/*
 * Keeps results that are costly to derive from one frame to the next, each beside the key it was
 * computed for, and recomputes when that key differs. Display texts follow a frame cycle:
 * begin_frame clears or keeps them, find and insert stamp what is drawn, end_frame trims by that
 * stamp. Selection statistics may take several frames: selection_stats answers from the last
 * result, polls a pending worker or starts a measurement, and status_stats_text turns the figures
 * into texts and stores them for the next frame.
 */
#include "ui/grid/view_cache.h"

#include <pthread.h>

#include <algorithm>
#include <thread>

#include "core/number_locale.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "numfmt/cell_display.h"
#include "numfmt/format_cache.h"
#include "numfmt/format_value.h"
#include "numfmt/utf8.h"

namespace ui::grid {

// Must run before find and insert, which stamp entries with the frame number set here. Formula
// texts and conditional-format results go with the display texts because all three belong to the
// same key.
void DisplayTextCache::begin_frame(const Key& key) {
  if (key_ != key) {
    entries_.clear();
    formulas.entries.clear();
    conditional = cf::CfEvalCache{};
    key_ = key;
  }
  ++frame_;
  drawn_ = 0;
}

// Trimming goes down to what this frame drew, not down to `capacity`: with a capacity of 1000,
// 1500 entries and 300 drawn, 300 stay. Raising the capacity to drawn_ spares a frame that draws
// more than that.
void DisplayTextCache::end_frame(size_t capacity) {
  capacity = std::max(capacity, drawn_);
  if (entries_.size() > capacity)
    std::erase_if(entries_, [&](const auto& e) { return e.second.last_frame != frame_; });
  // The formula texts carry no frame stamp: they start over instead of growing without end.
  if (formulas.entries.size() > capacity) formulas.entries.clear();
}

// The stamp makes repeated lookups of a cell count once per frame. The pointer survives later
// inserts, since map nodes do not move, but not the erasing in begin_frame or end_frame.
DisplayText* DisplayTextCache::find(uint32_t row, uint32_t col) {
  auto it = entries_.find(slot(row, col));
  if (it == entries_.end()) return nullptr;
  if (it->second.last_frame != frame_) {
    it->second.last_frame = frame_;
    ++drawn_;
  }
  return &it->second;
}

// Meant for a cell find did not return: inserting one already stamped this frame counts it twice,
// which only raises the capacity end_frame works with.
DisplayText& DisplayTextCache::insert(uint32_t row, uint32_t col, DisplayText text) {
  text.last_frame = frame_;
  ++drawn_;
  return entries_.insert_or_assign(slot(row, col), std::move(text)).first->second;
}

ViewCache::~ViewCache() {
  // `cancel` is null in a cache that was moved from, whose optional stays engaged. The worker is
  // detached, so this asks it to stop without waiting.
  if (pending_stats && pending_stats->cancel) pending_stats->cancel->store(true);
}

// Holds one sheet version, so alternating between two sheets rebuilds each time. The returned copy
// shares the tables and keeps them alive after a rebuild.
GridMetrics view_cache_grid_metrics(ViewCache& cache, const GridKey& key, const model::Sheet& sheet) {
  if (cache.grid_metrics && cache.grid_metrics->first == key) return cache.grid_metrics->second;
  cache.grid_metrics.emplace(key, build_grid_metrics(sheet));
  return cache.grid_metrics->second;
}

// The outer optional tells whether the range was worked out, the inner one whether there is any,
// so an empty answer is remembered too. The reference changes with the next key.
const std::optional<core::RangeRef>& view_cache_used_range(ViewCache& cache, const GridKey& key,
                                                           const model::Sheet& sheet) {
  if (!cache.used_range || cache.used_range->first != key)
    cache.used_range.emplace(key, model::used_range(sheet));
  return cache.used_range->second;
}

namespace {

// Holds all that can alter the texts: the active cell picks the number format, and the separators
// shape the figures.
StatsKey stats_key_of(const engine::Document& doc) {
  StatsKey key;
  key.grid = {doc.id, doc.version, doc.workbook->active_sheet};
  key.ranges = doc.selection.ranges;
  key.active = doc.selection.active;
  key.anchor = doc.selection.anchor;
  core::NumberLocale locale = core::current_locale();
  key.locale_preset = locale.preset;
  key.decimal = locale.decimal_separator;
  key.group = locale.group_separator;
  return key;
}

// Stands in while a worker measures, so the old figures stay up instead of blinking out; those of
// another document are not shown.
StatsTexts same_document_texts(const ViewCache& cache, uint64_t document_id) {
  if (cache.last_stats && cache.last_stats->first.grid.document_id == document_id)
    return cache.last_stats->second;
  return std::make_shared<const std::vector<std::string>>();
}

}  // namespace

std::string format_status_aggregate(double x, std::string_view code, const model::Workbook& wb) {
  numfmt::FormattedValue v = numfmt::format_value(core::Value::number(x), numfmt::compiled_format(code),
                                                  wb.date_system == core::DateSystem::D1904);
  std::string text = std::move(v.text);
  std::string sep = numfmt::utf8::encode(core::current_locale().decimal_separator);
  // A format such as "0.##" can leave "5." for 5, which becomes "5". An empty separator would
  // match forever, hence the first test.
  while (!sep.empty() && text.size() >= sep.size() &&
         text.compare(text.size() - sep.size(), sep.size(), sep) == 0)
    text.resize(text.size() - sep.size());
  return text;
}

StatsTexts status_stats_text(ViewCache& cache, const engine::Document& doc, const StatsKey& key,
                             const numfmt::SelectionStats& stats) {
  const model::Workbook& wb = *doc.workbook;
  std::vector<std::string> texts;
  if (key.grid.sheet < wb.sheets.size()) {
    const model::Sheet& sheet = *wb.sheets[key.grid.sheet];
    // The figures read as the numbers they sum read: in the active cell's
    // format when it holds one, else in the first number's (a header on
    // top of a column of amounts has no say), and under General as a cell
    // in General shows them, never with ten decimals.
    core::CellRef source = key.active;
    if (!model::cell_value(sheet, source.row, source.col).is_number() && stats.first_number)
      source = *stats.first_number;
    const model::Style& style =
        model::style_at(*wb.styles, model::cell_style_index(sheet, source.row, source.col));
    const std::string code(style.num_fmt.view());
    if (stats.numeric != 0) texts.push_back("Sum: " + format_status_aggregate(stats.sum, code, wb));
    if (stats.count != 0) texts.push_back("Count: " + std::to_string(stats.count));
    if (stats.average) texts.push_back("Average: " + format_status_aggregate(*stats.average, code, wb));
  }
  auto shared = std::make_shared<const std::vector<std::string>>(std::move(texts));
  // `key` must not refer into last_stats, because emplace destroys the old pair before copying the
  // new one.
  cache.last_stats.emplace(key, shared);
  return shared;
}

StatsTexts selection_stats(ViewCache& cache, const engine::Document& doc,
                           const std::function<void()>& repaint) {
  const engine::Selection& sel = doc.selection;
  if (sel.ranges.size() == 1 && sel.ranges[0].start == sel.ranges[0].end)
    return std::make_shared<const std::vector<std::string>>();
  StatsKey key = stats_key_of(doc);
  if (cache.last_stats && cache.last_stats->first == key) return cache.last_stats->second;
  if (cache.pending_stats) {
    PendingStats& pending = *cache.pending_stats;
    if (pending.key == key) {
      // A zero wait only polls, so drawing is not held up by the worker.
      if (pending.result.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return same_document_texts(cache, doc.id);
      std::optional<numfmt::SelectionStats> got;
      bool arrived = true;
      try {
        got = pending.result.get();
      } catch (const std::future_error&) {
        arrived = false;  // the worker ended without an answer
      }
      // `pending` refers into this optional and is not used after the reset. Without an answer the
      // code falls through and measures again.
      cache.pending_stats.reset();
      if (arrived && got) return status_stats_text(cache, doc, key, *got);
    } else {
      pending.cancel->store(true);
      cache.pending_stats.reset();
    }
  }
  const model::Workbook& wb = *doc.workbook;
  if (key.grid.sheet >= wb.sheets.size()) return std::make_shared<const std::vector<std::string>>();
  const model::Sheet& sheet = *wb.sheets[key.grid.sheet];
  if (numfmt::selection_cell_estimate(sheet, sel.ranges) > kInlineStatsCells) {
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    std::promise<std::optional<numfmt::SelectionStats>> promise;
    auto future = promise.get_future();
    try {
      // The worker gets its own copies of the ranges, index and callback and does not touch
      // `cache`, which may be gone before it ends.
      std::thread worker([promise = std::move(promise), book = doc.workbook, sheet_index = key.grid.sheet,
                          ranges = sel.ranges, cancel, repaint]() mutable {
        pthread_setname_np(pthread_self(), "status-stats");
        std::optional<numfmt::SelectionStats> stats;
        if (sheet_index < book->sheets.size())
          stats = numfmt::range_stats(*book->sheets[sheet_index], ranges, cancel.get());
        if (stats && !cancel->load()) {
          // The value is set before the repaint request, so the frame it causes finds the future
          // ready.
          promise.set_value(std::move(stats));
          if (repaint) repaint();
        }
        // Without a value the promise breaks: the next frame computes afresh.
      });
      worker.detach();
      // `key` is moved only once the thread exists; if starting it throws, the fallback below
      // still has the key whole.
      cache.pending_stats.emplace(PendingStats{std::move(key), std::move(future), std::move(cancel)});
      return same_document_texts(cache, doc.id);
    } catch (const std::system_error&) {
      // No thread: measure on this one.
    }
  }
  std::optional<numfmt::SelectionStats> stats = numfmt::range_stats(sheet, sel.ranges);
  return status_stats_text(cache, doc, key, stats.value_or(numfmt::SelectionStats{}));
}

}  // namespace ui::grid
