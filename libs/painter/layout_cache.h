#pragma once

// Laid-out text kept from frame to frame, keyed by a hash of the job, with
// long multi-paragraph jobs cached paragraph by paragraph.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "painter/font_system.h"
#include "painter/galley.h"
#include "painter/text_job.h"

namespace painter {

class LayoutCache {
 public:
  // Galleys beyond this many bytes (glyphs plus vertices and indices) are
  // laid out for the frame without being stored.
  static constexpr size_t kDefaultBudgetBytes = 256u << 20;

  explicit LayoutCache(size_t budget_bytes = kDefaultBudgetBytes) : budget_(budget_bytes) {}

  std::pair<uint64_t, std::shared_ptr<const Galley>> layout(FontSystem& fonts, TextJob job,
                                                            float pixels_per_point,
                                                            bool split_paragraphs = true);
  // Drops what the last frame did not use and starts a new generation.
  void end_frame();
  // Replaces `out` with the size in pixels of every glyph quad of the
  // layouts this generation used.
  void used_glyph_sizes(std::vector<std::array<size_t, 2>>& out) const;
  void clear();

  size_t size() const { return entries_.size(); }
  size_t bytes() const { return bytes_; }
  uint32_t generation() const { return generation_; }

 private:
  struct Entry {
    uint64_t hash = 0;
    std::shared_ptr<const Galley> galley;
    std::shared_ptr<const std::vector<uint64_t>> children;
    uint32_t last_used = 0;
    size_t bytes = 0;
  };
  void insert(uint64_t hash, std::shared_ptr<const Galley> galley,
              std::shared_ptr<const std::vector<uint64_t>> children);
  Entry* find(uint64_t hash);
  // The slot that holds `hash` or the empty slot where it belongs.
  size_t slot_of(uint64_t hash) const;
  void reindex(size_t slot_count);

  // Entries in a vector and an open-addressed index of them: a frame of
  // new texts probes the index, one cache line, per text instead of
  // walking hash chains of scattered nodes. The keys are already mixed, so
  // their low bits index the table directly.
  // A slot holds its entry's hash too, so that a probe, hit or miss, reads
  // the index alone.
  static constexpr uint32_t kEmptySlot = UINT32_MAX;
  struct Slot {
    uint64_t hash = 0;
    uint32_t index = kEmptySlot;  // into entries_
  };
  std::vector<Entry> entries_;
  std::vector<Slot> slots_;  // a power of two long, at most half full
  uint32_t generation_ = 0;
  size_t budget_;
  size_t bytes_ = 0;
};

// The font system and its layout cache, as the toolkit holds them.
struct Fonts {
  FontSystem system;
  LayoutCache cache;
  std::vector<std::array<size_t, 2>> shown;  // reused from pass to pass

  Fonts(const TextRenderOptions& options, FontSetup setup) : system(options, std::move(setup)) {}
  // Start of every frame: rebuild when needed, then evict unused layouts.
  void begin_pass(const TextRenderOptions& options);
  std::shared_ptr<const Galley> layout_job(TextJob job, float pixels_per_point) {
    return cache.layout(system, std::move(job), pixels_per_point, true).second;
  }
};

// Approximate memory a galley holds.
size_t galley_bytes(const Galley& g);

}  // namespace painter
