#pragma once

// Laid-out text: galleys of rows of placed glyphs with their quads, and
// the character cursors text editing moves through them.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "painter/mesh.h"
#include "painter/text_job.h"

namespace painter {

inline constexpr uint32_t kNoSpan = std::numeric_limits<uint32_t>::max();

// A glyph as hit testing, carets and selection read it; what only layout
// needs stays with the layout run.
struct PlacedGlyph {
  char32_t ch = 0;
  Vec2 pos;  // x of the pen, y of the baseline, row-local
  float advance = 0;
  uint32_t first_quad : 31 = 0;  // of its quad in the row's quads, or of the next visible glyph's
  // The character reads right to left: a caret before it stands at its
  // right edge, and the glyphs of a row are in logical, not visual, order.
  uint32_t right_to_left : 1 = 0;
  float center_x() const { return pos.x + advance / 2; }
};
static_assert(sizeof(PlacedGlyph) == 20);

// One rectangle of a row, a background or a glyph image, in the row's own
// coordinates with texel coordinates into the atlas. An italic glyph's top
// edge leans, so each corner keeps its own x.
struct RowQuad {
  float top_left_x = 0, top_right_x = 0, bottom_left_x = 0, bottom_right_x = 0;
  float top = 0, bottom = 0;
  uint16_t min_texel[2] = {0, 0};
  uint16_t max_texel[2] = {0, 0};
  PaintColor color;

  // Corners top-left, top-right, bottom-left, bottom-right; drawn as the
  // triangles 0 1 2, 2 1 3.
  void corners(MeshVertex out[4]) const {
    const Vec2 t0{float(min_texel[0]), float(min_texel[1])}, t1{float(max_texel[0]), float(max_texel[1])};
    out[0] = {{top_left_x, top}, t0, color};
    out[1] = {{top_right_x, top}, {t1.x, t0.y}, color};
    out[2] = {{bottom_left_x, bottom}, {t0.x, t1.y}, color};
    out[3] = {{bottom_right_x, bottom}, t1, color};
  }
};
static_assert(sizeof(RowQuad) == 36);

// A row's drawing, kept compact: a laid-out text is drawn far less often
// than it is laid out, and tessellation writes its vertices straight into
// the frame's mesh.
struct RowMesh {
  // Backgrounds first, then one per visible glyph.
  std::vector<RowQuad> quads;
  size_t first_glyph_quad = 0;
  // Underlines and strike-throughs, drawn after the quads.
  Mesh lines;
  Rect mesh_bounds = Rect::nothing();

  bool is_empty() const { return quads.empty() && lines.is_empty(); }
  size_t vertex_count() const { return 4 * quads.size() + lines.vertices.size(); }
  size_t index_count() const { return 6 * quads.size() + lines.indices.size(); }
};

struct GalleyRow {
  uint32_t first_span = 0;
  std::vector<PlacedGlyph> glyphs;
  Vec2 size;
  RowMesh mesh;
  size_t char_count() const { return glyphs.size(); }
};

struct RowPlacement {
  std::shared_ptr<const GalleyRow> row;
  Vec2 pos;
  bool newline_after = false;
  size_t length() const { return row->glyphs.size() + (newline_after ? 1 : 0); }
  float top() const { return pos.y; }
  float bottom() const { return pos.y + row->size.y; }
};

// The flag sits beside the last float so that a galley and its shared
// count fit a 128-byte heap block.
struct Galley {
  std::shared_ptr<const TextJob> job;
  std::vector<RowPlacement> rows;
  Rect rect;
  Rect mesh_bounds = Rect::nothing();
  size_t vertex_count = 0;
  size_t index_count = 0;
  Vec2 natural_size;
  float pixels_per_point = 1;
  bool elided = false;

  Vec2 size() const { return rect.size(); }
  size_t end_index() const;
  bool is_empty() const { return !job || job->spans.empty(); }
};
static_assert(sizeof(Galley) == 104);

struct CharCursor {
  size_t index = 0;
  bool favor_next_row = false;
  friend constexpr bool operator==(CharCursor, CharCursor) = default;
};

struct RowColumn {
  size_t row = 0;
  size_t column = 0;
  friend constexpr bool operator==(RowColumn, RowColumn) = default;
};

RowColumn galley_row_column_for_testing(const Galley& g, CharCursor c);
// The rectangles that show the characters from index `from` to `to` as
// selected, in galley coordinates: per row from the first caret to the
// second (a row the selection runs past reaches 4 further), and on a row
// holding right-to-left text the pieces its selected glyphs cover.
void galley_selection_rects(const Galley& g, size_t from, size_t to, std::vector<Rect>& out);
Rect galley_cursor_rect(const Galley& g, CharCursor c);
CharCursor galley_cursor_at(const Galley& g, Vec2 point);
CharCursor galley_row_start(const Galley& g, CharCursor c);
CharCursor galley_row_end(const Galley& g, CharCursor c);
CharCursor galley_paragraph_start(const Galley& g, CharCursor c);
CharCursor galley_paragraph_end(const Galley& g, CharCursor c);
std::pair<CharCursor, std::optional<float>> galley_row_up(const Galley& g, CharCursor c,
                                                          std::optional<float> kept_x);
std::pair<CharCursor, std::optional<float>> galley_row_down(const Galley& g, CharCursor c,
                                                            std::optional<float> kept_x);

Galley galley_join(std::shared_ptr<const TextJob> job,
                   const std::vector<std::shared_ptr<const Galley>>& paragraphs, float pixels_per_point);
void galley_snap_to_ui_grid(Galley& g);
// Copy on write: a private copy when shared, the same object otherwise.
std::shared_ptr<Galley> galley_make_unique(std::shared_ptr<const Galley> g);
std::shared_ptr<GalleyRow> galley_row_make_unique(std::shared_ptr<const GalleyRow> row);

}  // namespace painter
