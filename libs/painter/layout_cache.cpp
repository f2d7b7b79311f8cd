/*
 * Answers each layout request from entries keyed by job hash, laying a text out on a miss and
 * storing it if the byte budget allows. A text with line breaks may be split into paragraphs that
 * go through the same lookup, so an edit to one leaves the others cached. Entries live in a dense
 * vector and the slots hold indices into it, so whatever moves entries must rebuild the slots.
 * Each use stamps an entry with the current generation; the start of the next pass evicts what
 * lacks that stamp and then advances the number.
 */
#include "painter/layout_cache.h"

#include <algorithm>
#include <cmath>

#include "painter/layout.h"

namespace painter {

size_t galley_bytes(const Galley& g) {
  size_t n = sizeof(Galley) + (g.job ? g.job->text.size() : 0);
  for (const RowPlacement& r : g.rows) {
    n += sizeof(RowPlacement) + sizeof(GalleyRow);
    n += r.row->glyphs.size() * sizeof(PlacedGlyph);
    n += r.row->mesh.quads.size() * sizeof(RowQuad) + r.row->mesh.lines.vertices.size() * sizeof(MeshVertex) +
         r.row->mesh.lines.indices.size() * sizeof(uint32_t);
  }
  return n;
}

// Linear probing from the hash's low bits: with 64 slots, hash 130 starts at slot 2 and tries 3
// next if another hash holds it. The slots must not be empty, and the loop ends only because the
// table keeps free slots.
size_t LayoutCache::slot_of(uint64_t hash) const {
  const size_t mask = slots_.size() - 1;
  size_t i = size_t(hash) & mask;
  while (slots_[i].index != kEmptySlot && slots_[i].hash != hash) i = (i + 1) & mask;
  return i;
}

// The pointer is good only until entries_ next grows or is compacted.
LayoutCache::Entry* LayoutCache::find(uint64_t hash) {
  if (slots_.empty()) return nullptr;
  uint32_t index = slots_[slot_of(hash)].index;
  return index == kEmptySlot ? nullptr : &entries_[index];
}

void LayoutCache::reindex(size_t slot_count) {
  slots_.assign(slot_count, Slot{});
  for (size_t k = 0; k < entries_.size(); ++k) slots_[slot_of(entries_[k].hash)] = {entries_[k].hash, uint32_t(k)};
}

void LayoutCache::insert(uint64_t hash, std::shared_ptr<const Galley> galley,
                         std::shared_ptr<const std::vector<uint64_t>> children) {
  size_t bytes = galley_bytes(*galley);
  // Past the budget a frame's jobs are laid out but not kept.
  if (bytes_ + bytes > budget_) return;
  // Growing comes before the slot lookup, since it moves every slot. The first insert makes 64
  // slots, and the 33rd entry (66 > 64) doubles them to 128.
  if (2 * (entries_.size() + 1) > slots_.size()) reindex(std::max<size_t>(64, 2 * slots_.size()));
  size_t slot = slot_of(hash);
  // Reached when a paragraph has the key of its whole text: "a\n" splits into the single paragraph
  // "a\n", whose entry the joined galley then replaces.
  if (slots_[slot].index != kEmptySlot) {
    Entry& e = entries_[slots_[slot].index];
    bytes_ -= e.bytes;
    e = Entry{hash, std::move(galley), std::move(children), generation_, bytes};
  } else {
    slots_[slot] = {hash, uint32_t(entries_.size())};
    entries_.push_back(Entry{hash, std::move(galley), std::move(children), generation_, bytes});
  }
  bytes_ += bytes;
}

std::pair<uint64_t, std::shared_ptr<const Galley>> LayoutCache::layout(FontSystem& fonts, TextJob job,
                                                                       float ppp, bool split) {
  // Rounded before hashing, so widths of 199.8 and 200.3 share one entry.
  if (std::isfinite(job.wrap.width)) job.wrap.width = std::round(job.wrap.width);
  uint64_t hash = text_job_key(job, ppp);
  if (Entry* e = find(hash)) {
    e->last_used = generation_;
    // A hit on the whole text never looks its paragraphs up, so they are stamped here; otherwise
    // they would be evicted and the next edit would lay them all out again. A child the budget
    // kept out is simply not found.
    if (e->children)
      for (uint64_t child : *e->children)
        if (Entry* c = find(child)) c->last_used = generation_;
    return {hash, e->galley};
  }
  auto shared_job = std::make_shared<const TextJob>(std::move(job));
  const TextJob& j = *shared_job;
  bool by_paragraphs = split && j.newline_starts_row &&
                       j.wrap.row_limit == std::numeric_limits<size_t>::max() &&
                       j.text.find('\n') != std::string::npos;
  if (!by_paragraphs) {
    auto galley = std::make_shared<const Galley>(layout_text(fonts, ppp, std::move(shared_job)));
    insert(hash, galley, nullptr);
    return {hash, galley};
  }
  std::vector<std::shared_ptr<const Galley>> paragraphs;
  auto children = std::make_shared<std::vector<uint64_t>>();
  size_t start = 0, span_cursor = 0;
  const size_t len = j.text.size();
  while (start < len) {
    size_t end = j.text.find('\n', start);
    // A final line break stays with the last paragraph: "a\nb\n" gives "a" and "b\n", not a third,
    // empty paragraph.
    if (end == std::string::npos || end + 1 == len) end = len;
    TextJob p;
    p.text = j.text.substr(start, end - start);
    p.wrap = j.wrap;
    p.wrap.row_limit = std::numeric_limits<size_t>::max();
    p.first_row_height_min = start == 0 ? j.first_row_height_min : 0;
    p.newline_starts_row = j.newline_starts_row;
    p.align = j.align;
    p.justified = j.justified;
    p.snap_to_ui_grid = j.snap_to_ui_grid;
    p.keep_trailing_spaces = j.keep_trailing_spaces;
    for (size_t k = span_cursor; k < j.spans.size(); ++k) {
      const TextSpan& s = j.spans[k];
      // Spans are expected in text order. The cursor passes those that ended before this
      // paragraph, so later paragraphs do not scan them again.
      if (s.bytes.second <= start) {
        if (k == span_cursor) ++span_cursor;
        continue;
      }
      if (s.bytes.first > end) break;
      // Span bytes become relative to the paragraph: for a paragraph at 6 to 11, a span 3 to 8
      // becomes 0 to 2, and loses its indent because it began earlier.
      size_t a = std::max(s.bytes.first, start) - start;
      size_t b = std::min(s.bytes.second, end);
      b = b > start ? b - start : 0;
      p.spans.push_back({s.bytes.first >= start ? s.indent : 0, {a, b}, s.format});
    }
    auto [child_hash, galley] = layout(fonts, std::move(p), ppp, false);
    children->push_back(child_hash);
    // Read before the move below empties the pointer.
    bool elided = galley->elided;
    paragraphs.push_back(std::move(galley));
    if (elided) break;
    start = end + 1;
  }
  auto joined = std::make_shared<const Galley>(galley_join(shared_job, paragraphs, ppp));
  insert(hash, joined, std::move(children));
  return {hash, joined};
}

void LayoutCache::end_frame() {
  size_t kept = 0;
  for (size_t k = 0; k < entries_.size(); ++k) {
    if (entries_[k].last_used != generation_) {
      bytes_ -= entries_[k].bytes;
      continue;
    }
    if (kept != k) entries_[kept] = std::move(entries_[k]);
    ++kept;
  }
  if (kept != entries_.size()) {
    entries_.resize(kept);
    size_t slot_count = 64;
    while (slot_count < 2 * kept) slot_count *= 2;
    // Compacting shifted the indices, so the slots are rebuilt, possibly smaller: 40 kept entries
    // get 128 slots.
    reindex(slot_count);
  }
  ++generation_;
}

void LayoutCache::used_glyph_sizes(std::vector<std::array<size_t, 2>>& out) const {
  out.clear();
  for (const Entry& e : entries_) {
    // Must run before end_frame, after which no entry carries the current generation.
    if (e.last_used != generation_) continue;
    const float ppp = e.galley->pixels_per_point;
    for (const RowPlacement& r : e.galley->rows) {
      const std::vector<RowQuad>& quads = r.row->mesh.quads;
      for (size_t q = r.row->mesh.first_glyph_quad; q < quads.size(); ++q)
        out.push_back({size_t(std::ceil(std::fabs(quads[q].top_right_x - quads[q].top_left_x) * ppp)),
                       size_t(std::ceil(std::fabs(quads[q].bottom - quads[q].top) * ppp))});
    }
  }
}

void LayoutCache::clear() {
  entries_.clear();
  slots_.clear();
  bytes_ = 0;
  generation_ = 0;
}

void Fonts::begin_pass(const TextRenderOptions& options) {
  // Only while large glyphs are stored reduced, and the last pass drew one.
  if (system.wants_shown_glyphs()) cache.used_glyph_sizes(shown);
  // The sizes are gathered above, before this can empty the cache that holds them.
  if (system.rebuild_if_needed(options, shown)) cache.clear();
  shown.clear();
  cache.end_frame();
}

}  // namespace painter
