/*
 * Maps character indices to places in laid-out text and back, moves carets by row and paragraph,
 * and joins separately laid-out paragraphs into one galley. An index runs through the whole
 * galley, a row taking one per glyph plus one when a newline follows it. At a soft wrap the end of
 * one row and the start of the next therefore share an index, and favor_next_row tells them apart.
 * Functions given a cursor resolve it with find_row; points go the other way through column_at_x.
 * Rows may be shared between galleys, so the grid snapping replaces a shared row instead of
 * changing it.
 */
#include "painter/galley.h"

#include <algorithm>
#include <cmath>

#include "painter/pixel_round.h"

namespace painter {

size_t Galley::end_index() const {
  size_t n = 0;
  for (const RowPlacement& r : rows) n += r.length();
  return n;
}

namespace {

// Start index of every row, computed on the way.
struct RowHit {
  size_t row = 0;
  // Can be one more than the glyph count, when find_row falls back to a last row that ends in a
  // newline.
  size_t column = 0;
  size_t start = 0;
};

// With rows of 3 and 2 glyphs split by a soft wrap, index 3 is row 0 column 3, or row 1 column 0
// with favor_next_row set. After a newline the two places have different indices, so the flag is
// ignored there.
RowHit find_row(const Galley& g, CharCursor c) {
  size_t start = 0;
  for (size_t r = 0; r < g.rows.size(); ++r) {
    const RowPlacement& row = g.rows[r];
    size_t count = row.row->glyphs.size();
    if (start <= c.index && c.index <= start + count) {
      size_t column = c.index - start;
      if (!c.favor_next_row || column < count || row.newline_after) return {r, column, start};
    }
    start += row.length();
  }
  // Reached by an index past the end, and by the end index with favor_next_row set, as no further
  // row takes it: both land at the end of the last row.
  if (g.rows.empty()) return {};
  const RowPlacement& last = g.rows.back();
  return {g.rows.size() - 1, last.length(), start - last.length()};
}

size_t row_start(const Galley& g, size_t row) {
  size_t s = 0;
  for (size_t r = 0; r < row; ++r) s += g.rows[r].length();
  return s;
}

bool has_right_to_left(const GalleyRow& row) {
  for (const PlacedGlyph& g : row.glyphs)
    if (g.right_to_left) return true;
  return false;
}

// The caret index nearest x on a row whose glyphs are in logical order but
// not all left to right: the glyph under x (else the row's outermost one)
// gives the index before or after it, by its direction and the side of x.
size_t column_at_x_mixed(const GalleyRow& row, float x) {
  const size_t n = row.glyphs.size();
  size_t under = n, leftmost = n, rightmost = n;
  for (size_t i = 0; i < n; ++i) {
    const PlacedGlyph& g = row.glyphs[i];
    // Glyphs without width, such as combining marks, can't lie under x and must not count as
    // outermost.
    if (!(g.advance > 0)) continue;
    if (g.pos.x <= x && x < g.pos.x + g.advance) under = i;
    if (leftmost == n || g.pos.x < row.glyphs[leftmost].pos.x) leftmost = i;
    if (rightmost == n || g.pos.x > row.glyphs[rightmost].pos.x) rightmost = i;
  }
  if (under == n) {
    if (leftmost == n) return 0;
    const bool left_of_all = x < row.glyphs[leftmost].pos.x;
    under = left_of_all ? leftmost : rightmost;
    const bool before = left_of_all != bool(row.glyphs[under].right_to_left);
    return before ? under : under + 1;
  }
  const PlacedGlyph& g = row.glyphs[under];
  const bool left_half = x < g.center_x();
  // A right-to-left glyph at index 2 with x 10 and advance 8 has its centre at 14: x = 11 is in
  // its left half, which is read last, so the caret goes to 3; x = 16 gives 2.
  return left_half != bool(g.right_to_left) ? under : under + 1;
}

// Index of the first glyph whose centre is right of x, or the glyph count.
size_t column_at_x(const GalleyRow& row, float x) {
  if (has_right_to_left(row)) return column_at_x_mixed(row, x);
  for (size_t i = 0; i < row.glyphs.size(); ++i)
    if (row.glyphs[i].center_x() > x) return i;
  return row.glyphs.size();
}

// A caret stands before its character: at the left edge of a left-to-right
// one, the right edge of a right-to-left one; at the row's end after the
// last character.
float cursor_x(const Galley& g, const RowHit& hit) {
  const RowPlacement& p = g.rows[hit.row];
  const std::vector<PlacedGlyph>& glyphs = p.row->glyphs;
  if (hit.column >= glyphs.size()) {
    // The text goes on to the left after a right-to-left glyph, so the end caret is at its left
    // edge, not at the row's width.
    if (!glyphs.empty() && glyphs.back().right_to_left) return p.pos.x + glyphs.back().pos.x;
    return p.pos.x + p.row->size.x;
  }
  const PlacedGlyph& glyph = glyphs[hit.column];
  return p.pos.x + glyph.pos.x + (glyph.right_to_left ? glyph.advance : 0);
}

}  // namespace

RowColumn galley_row_column_for_testing(const Galley& g, CharCursor c) {
  RowHit h = find_row(g, c);
  return {h.row, h.column};
}

Rect galley_cursor_rect(const Galley& g, CharCursor c) {
  if (g.rows.empty()) return {};
  RowHit h = find_row(g, c);
  const RowPlacement& p = g.rows[h.row];
  float x = cursor_x(g, h);
  return {{x, p.pos.y}, {x, p.pos.y + p.row->size.y}};
}

void galley_selection_rects(const Galley& g, size_t from, size_t to, std::vector<Rect>& out) {
  out.clear();
  if (g.rows.empty() || from >= to) return;
  // Neither end favours the next row, so a selection ending at a soft wrap adds no zero-width
  // rectangle on the row below.
  const CharCursor a{from, false}, b{to, false};
  const RowHit ha = find_row(g, a), hb = find_row(g, b);
  size_t start = ha.start;
  for (size_t r = ha.row; r <= hb.row && r < g.rows.size(); ++r) {
    const RowPlacement& p = g.rows[r];
    const std::vector<PlacedGlyph>& glyphs = p.row->glyphs;
    if (!has_right_to_left(*p.row)) {
      const float x0 = r == ha.row ? cursor_x(g, ha) : p.pos.x;
      const float x1 = r == hb.row ? cursor_x(g, hb) : p.pos.x + p.row->size.x + 4;
      out.push_back({{x0, p.top()}, {x1, p.bottom()}});
    } else {
      // The selected glyphs' spans, left to right, joined where they touch
      // (glyphs stand on whole pixels, their advances need not end on one).
      const size_t first = out.size();
      for (size_t i = 0; i < glyphs.size(); ++i) {
        if (start + i < from || start + i >= to) continue;
        out.push_back({{p.pos.x + glyphs[i].pos.x, p.top()},
                       {p.pos.x + glyphs[i].pos.x + glyphs[i].advance, p.bottom()}});
      }
      // Sorts and joins from `first` on only; the rectangles of earlier rows stay untouched.
      std::sort(out.begin() + std::ptrdiff_t(first), out.end(),
                [](const Rect& x, const Rect& y) { return x.min.x < y.min.x; });
      size_t kept = first;
      for (size_t k = first; k < out.size(); ++k) {
        // Spans 0 to 9.6 and 10 to 18 become 0 to 18, since 10 <= 9.6 + 1. A gap of more than 1,
        // left by unselected glyphs in between, keeps the pieces apart.
        if (kept > first && out[k].min.x <= out[kept - 1].max.x + 1)
          out[kept - 1].max.x = std::max(out[kept - 1].max.x, out[k].max.x);
        else
          out[kept++] = out[k];
      }
      out.resize(kept);
      if (r != hb.row && p.newline_after)
        out.push_back({{p.pos.x + p.row->size.x, p.top()}, {p.pos.x + p.row->size.x + 4, p.bottom()}});
    }
    start += p.length();
  }
}

CharCursor galley_cursor_at(const Galley& g, Vec2 point) {
  if (g.rows.empty()) return {};
  if (point.y < g.rows.front().top() - 5) return {};
  if (point.y > g.rows.back().bottom() + 5) return {g.end_index(), true};
  float best = std::numeric_limits<float>::infinity();
  CharCursor candidate;
  size_t start = 0;
  for (const RowPlacement& p : g.rows) {
    float top = p.top(), bottom = p.bottom();
    bool contains = top <= point.y && point.y <= bottom;
    float distance = fmin_f(std::fabs(top - point.y), std::fabs(bottom - point.y));
    if (contains || distance < best) {
      size_t column = column_at_x(*p.row, point.x - p.pos.x);
      // The flag keeps the caret on the row that was hit: at a soft wrap after 3 glyphs, a hit at
      // the start of the lower row gives {3, true}, one past the end of the upper row {3, false}.
      candidate = {start + column, column < p.row->glyphs.size()};
      best = distance;
      if (contains) return candidate;
    }
    start += p.length();
  }
  return candidate;
}

CharCursor galley_row_start(const Galley& g, CharCursor c) {
  if (g.rows.empty()) return {};
  RowHit h = find_row(g, c);
  // Without the flag, the start of a soft-wrapped row would resolve to the end of the row above.
  return {h.start, !g.rows[h.row].row->glyphs.empty()};
}

CharCursor galley_row_end(const Galley& g, CharCursor c) {
  if (g.rows.empty()) return {};
  RowHit h = find_row(g, c);
  // Counts glyphs rather than length(), so the caret stays before the newline.
  return {h.start + g.rows[h.row].row->glyphs.size(), false};
}

CharCursor galley_paragraph_start(const Galley& g, CharCursor c) {
  if (g.rows.empty()) return {};
  size_t r = find_row(g, c).row;
  while (r > 0 && !g.rows[r - 1].newline_after) --r;
  return {row_start(g, r), !g.rows[r].row->glyphs.empty()};
}

CharCursor galley_paragraph_end(const Galley& g, CharCursor c) {
  if (g.rows.empty()) return {};
  size_t r = find_row(g, c).row;
  while (r + 1 < g.rows.size() && !g.rows[r].newline_after) ++r;
  return {row_start(g, r) + g.rows[r].row->glyphs.size(), false};
}

namespace {

// Returns the new cursor and the x to pass back as kept_x on the next move. That x is the one
// aimed at, not the one reached, so crossing a short row doesn't lose the column. Running off the
// first or last row goes to the start or end of the text and drops it.
std::pair<CharCursor, std::optional<float>> move_row(const Galley& g, CharCursor c,
                                                     std::optional<float> kept_x, bool down) {
  if (g.rows.empty()) return {CharCursor{}, std::nullopt};
  RowHit h = find_row(g, c);
  float x = kept_x ? *kept_x : cursor_x(g, h);
  if (!down && h.row == 0) return {CharCursor{}, std::nullopt};
  if (down && h.row + 1 >= g.rows.size()) return {CharCursor{g.end_index(), true}, std::nullopt};
  size_t target = down ? h.row + 1 : h.row - 1;
  const RowPlacement& p = g.rows[target];
  size_t count = p.row->glyphs.size();
  size_t column = column_at_x(*p.row, x - p.pos.x);
  return {CharCursor{row_start(g, target) + std::min(column, count), column < count}, x};
}

}  // namespace

std::pair<CharCursor, std::optional<float>> galley_row_up(const Galley& g, CharCursor c,
                                                          std::optional<float> kept_x) {
  return move_row(g, c, kept_x, false);
}

std::pair<CharCursor, std::optional<float>> galley_row_down(const Galley& g, CharCursor c,
                                                            std::optional<float> kept_x) {
  return move_row(g, c, kept_x, true);
}

namespace {

float round_to(float x, float grid) { return snap_to_pixel_edge(x, grid); }

}  // namespace

Galley galley_join(std::shared_ptr<const TextJob> job,
                   const std::vector<std::shared_ptr<const Galley>>& paragraphs, float ppp) {
  Galley out;
  out.job = std::move(job);
  // Starts at the origin instead of Rect::nothing(), so that the height is 0 for the first
  // paragraph's offset; the joined rectangle thus includes the origin.
  out.rect = Rect{};
  out.pixels_per_point = ppp;
  size_t total_rows = 0;
  for (const auto& p : paragraphs) total_rows += p->rows.size();
  out.rows.reserve(total_rows);
  for (size_t pi = 0; pi < paragraphs.size(); ++pi) {
    const Galley& para = *paragraphs[pi];
    // Taken before the loop because out.rect grows with each row added, while all rows of a
    // paragraph shift by the same amount.
    float offset = out.rect.height();
    for (size_t ri = 0; ri < para.rows.size(); ++ri) {
      const RowPlacement& src = para.rows[ri];
      Vec2 pos{round_to(src.pos.x, ppp), round_to(src.pos.y + offset, ppp)};
      out.mesh_bounds = out.mesh_bounds.union_with(src.row->mesh.mesh_bounds.translate(pos));
      out.rect = out.rect.union_with(Rect::from_min_size(pos, src.row->size));
      // The separator between paragraphs becomes a newline on the last row of each but the final
      // one, keeping indices in step with the text: "ab" and "c" give 2 + 1 + 1 = 4.
      bool newline = src.newline_after || (ri + 1 == para.rows.size() && pi + 1 < paragraphs.size());
      out.rows.push_back({src.row, pos, newline});
    }
    out.vertex_count += para.vertex_count;
    out.index_count += para.index_count;
    out.elided |= para.elided;
    out.natural_size.x = fmax_f(out.natural_size.x, para.natural_size.x);
    out.natural_size.y += para.natural_size.y;
  }
  if (out.job && out.job->snap_to_ui_grid) galley_snap_to_ui_grid(out);
  return out;
}

void galley_snap_to_ui_grid(Galley& g) {
  constexpr float kGrid = 32;
  for (RowPlacement& p : g.rows) {
    Vec2 rounded{round_to(p.row->size.x, kGrid), round_to(p.row->size.y, kGrid)};
    // Rows already on the grid of 1/32 point stay shared. Moving p.row into the call matters: a
    // reference left behind in p would raise the count to 2 and force a copy every time.
    if (!(rounded == p.row->size)) {
      // Rows shared with other galleys are copied; a fresh layout's rows are not.
      std::shared_ptr<GalleyRow> row = galley_row_make_unique(std::move(p.row));
      row->size = rounded;
      p.row = std::move(row);
    }
  }
  float wrap_width = g.job ? g.job->wrap.width : std::numeric_limits<float>::infinity();
  // Judged before rounding: text that overflows the wrap width by more than 1 keeps its real
  // width, anything less is held to the limit.
  bool much_wider = g.rect.width() > wrap_width + 1;
  g.rect = {{round_to(g.rect.min.x, kGrid), round_to(g.rect.min.y, kGrid)},
            {round_to(g.rect.max.x, kGrid), round_to(g.rect.max.y, kGrid)}};
  // Rounds down, as rounding to nearest could pass the wrap width again: from min.x 0 with width
  // 50.03, a max.x of 50.03125 becomes floor(1600.96) / 32 = 50.
  if (!much_wider) g.rect.max.x = std::floor(kGrid * fmin_f(g.rect.max.x, g.rect.min.x + wrap_width)) / kGrid;
}

// The count includes the parameter itself, so the caller must move its pointer in to avoid a copy,
// and it must not be null. The copy still shares its rows; changing one needs
// galley_row_make_unique as well.
std::shared_ptr<Galley> galley_make_unique(std::shared_ptr<const Galley> g) {
  if (g.use_count() == 1) return std::const_pointer_cast<Galley>(std::move(g));
  return std::make_shared<Galley>(*g);
}

std::shared_ptr<GalleyRow> galley_row_make_unique(std::shared_ptr<const GalleyRow> row) {
  if (row.use_count() == 1) return std::const_pointer_cast<GalleyRow>(std::move(row));
  return std::make_shared<GalleyRow>(*row);
}

}  // namespace painter
