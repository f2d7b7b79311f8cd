/*
 * Paints the cells of one grid pane from a sheet, back to front: gridlines, fills, cell contents,
 * borders, sparklines, filter buttons. paint_cells checks the pane and the clip, then a
 * short-lived PanePainter lists the visible rows and columns and turns them into paint items, with
 * a merge becoming a single item. The fill step resolves the format of an item and leaves a
 * pointer to it, which the content and border steps read, so it has to run first. Display texts
 * come from a cache handed in with the input, and a missing one is computed and stored while
 * painting. Solid borders are queued while the items are walked and drawn as joined lines
 * afterwards.
 */
#include "ui/grid/cell_painting.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>
#include <string>
#include <unordered_map>
#include <vector>

#include "chart/sparkline.h"
#include "model/comments.h"
#include "model/sheet_cells.h"
#include "model/table.h"
#include "model/theme.h"
#include "numfmt/format_cache.h"
#include "numfmt/format_value.h"
#include "numfmt/general_format.h"
#include "numfmt/utf8.h"
#include "shaping/bidi_levels.h"
#include "sysfonts/cell_fonts.h"
#include "ui/chartview/chart_view.h"
#include "ui/grid/decorations.h"
#include "ui/grid/effective_format.h"
#include "ui/grid/visible_text.h"

namespace ui::grid {
namespace {

using model::HAlign;
using painter::PaintColor;

// A visible line of the pane: its index and screen edges.
struct LineSpan {
  uint32_t index;
  // Screen positions with the zoom already applied, whereas the sizes kept in the sheet are
  // unzoomed.
  float start, end;
};

// For a merge, row and col are those of its top left cell even when that cell is hidden or
// scrolled out of the pane, and rect spans the whole merge. Values, formats and notes are
// therefore looked up at the anchor.
struct CellPaintItem {
  uint32_t row, col;
  Rect rect;
  bool merged = false;
  std::optional<core::RangeRef> merge;
  const EffectiveCellFormat* format = nullptr;  // set by the fill step
};

// Text whose glyphs would be fewer pixels high than this has no readable
// strokes; at small zooms it is most of a frame's work and shows as smudges.
constexpr float kSmallestLegibleTextPixels = 3;

// Gives colours an order for sorting the pending sides; red sits in the highest byte. Equal
// colours get equal keys, which is all the joining of sides needs.
uint32_t packed_color(PaintColor c) {
  return uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a;
}

// A solid border side waiting to be joined with its neighbours on the same line.
struct PendingSide {
  // Sides join only when this value is exactly equal, so it is kept as computed and not rounded.
  float line;      // y of a horizontal side, x of a vertical one
  float from, to;  // along the line
  model::BorderStyle style;
  PaintColor color;
};

// The unzoomed size of a row or column, with 0 for anything not finite or not positive. Callers
// rely on 0 meaning that the line takes no room: visible_lines leaves it out, and text overflow
// passes over it without gaining width.
float sane_size(const model::LineMap& lines, uint32_t index, double default_size) {
  const model::LineInfo* info = lines.find(index);
  double size = info ? model::line_effective_size(*info, default_size) : default_size;
  return std::isfinite(size) && size > 0 ? float(size) : 0.0f;
}

// Lists the lines of first..last that have a size, in rising index order, which line_position
// needs for its binary search. A line of size 20 that starts at 100 ends at 130 when the zoom is
// 1.5. An inverted range gives an empty list.
std::vector<LineSpan> visible_lines(uint32_t first, uint32_t last, const model::LineMap& lines,
                                    double default_size, float zoom,
                                    float (*pos)(const GridViewport&, uint32_t), const GridViewport& vp) {
  std::vector<LineSpan> out;
  if (first > last) return out;
  // The cap keeps a pane that spans a huge range from reserving memory for lines that may mostly
  // be hidden; the vector still grows past it when needed.
  out.reserve(std::min<size_t>(size_t(last - first) + 1, 4096));
  for (uint32_t i = first;; ++i) {
    float size = sane_size(lines, i, default_size);
    if (size > 0) {
      float s = pos(vp, i);
      out.push_back({i, s, s + size * zoom});
    }
    // The end is tested before the increment, so a last index at the top of uint32_t ends the loop
    // instead of wrapping round to 0.
    if (i == last) break;
  }
  return out;
}

// No value means that the number format names no colour, and paint_text then uses the cell's own
// font colour. The return after the switch serves tag values outside the listed ones.
std::optional<PaintColor> section_color(numfmt::SectionColor c) {
  using T = numfmt::ColorTag;
  switch (c.tag) {
    case T::Black:
      return PaintColor::from_rgb(0, 0, 0);
    case T::Blue:
      return PaintColor::from_rgb(0, 0, 255);
    case T::Cyan:
      return PaintColor::from_rgb(0, 255, 255);
    case T::Green:
      return PaintColor::from_rgb(0, 128, 0);
    case T::Magenta:
      return PaintColor::from_rgb(255, 0, 255);
    case T::Red:
      return PaintColor::from_rgb(255, 0, 0);
    case T::White:
      return PaintColor::from_rgb(255, 255, 255);
    case T::Yellow:
      return PaintColor::from_rgb(255, 255, 0);
    case T::Indexed:
      return PaintColor::from_rgb(0, 0, 0);
    case T::None:
      return std::nullopt;
  }
  return std::nullopt;
}

// The width of "0" per cell font within one pass.
struct DigitWidths {
  // Searched from front to back, which is cheap while a pane uses few fonts. The font key includes
  // the size, so the zoomed and the 100 % variants of a font have separate entries.
  struct Entry {
    painter::FontKey font;
    float width;
  };
  std::vector<Entry> entries;
  float of(tk::Painter& p, const painter::FontKey& font) {
    for (const Entry& e : entries)
      if (e.font == font) return e.width;
    // At least 1, because paint_text divides by this width to count digits and "#" marks.
    float w = std::max(p.layout("0", font, PaintColor::black())->size().x, 1.0f);
    entries.push_back({font, w});
    return w;
  }
};

// The painter's family per workbook font within one pass: looking it up
// builds strings, and a pane asks for it once per text.
struct CellFamilies {
  // The font size is not part of the key, since the family is looked up from name, bold and italic
  // alone. The two flags are compared before the name to avoid most string comparisons.
  struct Entry {
    std::string name;
    bool bold, italic;
    painter::FontFamily family;
  };
  std::vector<Entry> entries;
  painter::FontFamily of(const painter::FontSetup& bound, const model::Font& f) {
    for (const Entry& e : entries)
      if (e.bold == f.bold && e.italic == f.italic && e.name == f.name) return e.family;
    entries.push_back({f.name, f.bold, f.italic, sysfonts::font_family_for(bound, f.name, f.bold, f.italic)});
    return entries.back().family;
  }
};

// Works out what a cell shows, without regard to column width or zoom, so that the result can stay
// in the cache while the user scrolls and zooms. The cases are tried in order: formula text,
// hidden zero, General number, then the compiled number format.
DisplayText compute_display_text(const CellPaintInput& in, uint32_t row, uint32_t col,
                                 const core::Value& value, const model::Style& style) {
  DisplayText out;
  const model::Sheet& sheet = in.sheet;
  if (sheet.show_formulas) {
    model::CellView c = model::cell(sheet, row, col);
    if (c && c.has_formula() && !numfmt::formula_hidden(in.wb, sheet, row, col)) {
      out.text = numfmt::grid_formula_text(in.cache.formulas, row, col, "=" + c.formula()->text(), in.decimal,
                                           in.spanish, in.wb, in.sheet_index);
      out.formula = true;
      return out;
    }
  }
  // This must come before the General case. The result has an empty text and no general_number
  // mark, which is how paint_text knows that there is nothing to draw.
  if (!sheet.show_zeros && value.is_number() && value.as_number() == 0) return out;
  if (style.num_fmt.view() == "General" && value.is_number()) {
    // The text is left empty on purpose: how many digits a General number shows depends on the
    // column width, so paint_text formats it on each pass.
    out.general_number = true;
    out.numeric = true;
    return out;
  }
  numfmt::FormattedValue f = numfmt::format_value(value, numfmt::compiled_format(style.num_fmt.view()),
                                                  in.wb.date_system == core::DateSystem::D1904);
  out.text = std::move(f.text);
  out.fill_char = f.fill_char;
  out.fill_position = f.fill_position;
  out.section_color = section_color(f.color);
  out.numeric = f.is_number;
  // Asked for texts alone. Under General alignment it makes effective_alignment put the text at
  // the right.
  out.right_to_left = !f.is_number && value.is_text() && shaping::paragraph_right_to_left(out.text);
  return out;
}

// The unit is a string and not a char because a fill character may take several bytes in UTF-8.
std::string repeat_text(std::string_view unit, size_t n) {
  std::string out;
  out.reserve(unit.size() * n);
  for (size_t i = 0; i < n; ++i) out += unit;
  return out;
}

// Decides whether a neighbour's text may run over this cell. It looks at the stored value and not
// at what is displayed, so a zero hidden by show_zeros still stops the overflow.
bool cell_holds_value(const model::Sheet& sheet, uint32_t row, uint32_t col) {
  const core::Value* v = model::value_ref_at(sheet, row, col);
  return v && !v->is_empty();
}

// Holds the state of one pass over one pane. It is built, run once and dropped, so its lists and
// memo tables start empty and are never cleared. The painter and the input are held by reference
// and must outlive it.
class PanePainter {
 public:
  PanePainter(tk::Painter& p, const CellPaintInput& in, PaneCells pane, CellPaintStats* stats)
      : p_(p), in_(in), pane_(pane), stats_(stats), z_(in.vp.zoom) {}

  // The line lists come first because the later steps walk them, and the conditional ranges must
  // be marked before paint_fill asks format_of. The items are walked three times so that all fills
  // lie under all texts: in a single walk, the fill of the next cell would cover text that
  // overflows into it.
  void run() {
    const model::Sheet& sheet = in_.sheet;
    rows_ = visible_lines(pane_.first_row, pane_.last_row, *sheet.rows, sheet.default_row_height, z_,
                          grid_row_y, in_.vp);
    cols_ = visible_lines(pane_.first_col, pane_.last_col, *sheet.cols, sheet.default_col_width, z_,
                          grid_column_x, in_.vp);
    if (sheet.show_gridlines) paint_gridlines();
    collect_items();
    collect_conditional_ranges();
    for (CellPaintItem& item : items_) paint_fill(item);
    for (CellPaintItem& item : items_) paint_content(item);
    for (CellPaintItem& item : items_) paint_borders(item);
    paint_pending_sides();
    paint_sparklines();
    paint_filter_buttons();
  }

 private:
  void paint_gridlines() {
    const GridViewport& vp = in_.vp;
    const model::Sheet& sheet = in_.sheet;
    // On a printed page the far edges end the pane's last lines: the next
    // line may start on another page.
    const float top = grid_row_y(vp, pane_.first_row), left = grid_column_x(vp, pane_.first_col);
    const float bottom = vp.paper ? grid_row_y(vp, pane_.last_row) +
                                        sane_size(*sheet.rows, pane_.last_row, sheet.default_row_height) * z_
                                  : grid_row_y(vp, std::min(pane_.last_row + 1, kRowLimit));
    const float right = vp.paper ? grid_column_x(vp, pane_.last_col) +
                                       sane_size(*sheet.cols, pane_.last_col, sheet.default_col_width) * z_
                                 : grid_column_x(vp, std::min(pane_.last_col + 1, kColumnLimit));
    painter::LineStyle stroke{1, in_.palette.gridline};
    // Puts a stroke of width 1 on half a unit, so that it fills one unit instead of straddling
    // two: 100.3 rounds to 100 and gives 99.5, a line covering 99 to 100, just before the cell
    // begins.
    auto snap = [](float v) { return std::round(v) - 0.5f; };
    // Only visible lines draw their leading edge, and the far edge always
    // shows: a hidden line never shows as a double line.
    for (const LineSpan& c : cols_) p_.line_segment({snap(c.start), top}, {snap(c.start), bottom}, stroke);
    p_.line_segment({snap(right), top}, {snap(right), bottom}, stroke);
    for (const LineSpan& r : rows_) p_.line_segment({left, snap(r.start)}, {right, snap(r.start)}, stroke);
    p_.line_segment({left, snap(bottom)}, {right, snap(bottom)}, stroke);
  }

  // Builds the items in row, then column order. Merges that miss the pane are dropped first, so
  // the search made for each visible cell runs over a short list.
  void collect_items() {
    const model::Sheet& sheet = in_.sheet;
    for (const core::RangeRef& m : sheet.merges)
      if (m.start.row <= pane_.last_row && m.end.row >= pane_.first_row && m.start.col <= pane_.last_col &&
          m.end.col >= pane_.first_col)
        merges_.push_back(m);
    items_.reserve(std::min<size_t>(rows_.size() * cols_.size(), 20000));
    for (const LineSpan& r : rows_) {
      for (const LineSpan& c : cols_) {
        const core::RangeRef* merge = merge_at(r.index, c.index);
        if (merge) {
          uint32_t first_row = std::max(pane_.first_row, merge->start.row);
          uint32_t first_col = std::max(pane_.first_col, merge->start.col);
          bool anchor = r.index == merge->start.row && c.index == merge->start.col;
          // Lets a merge show when its anchor is hidden or scrolled away. With rows 3 to 6 merged
          // and a pane that starts at row 5, the item is made on reaching row 5 but still carries
          // row 3. When the anchor is visible it is also the first visible cell, so a merge never
          // yields two items.
          bool first_visible = r.index == first_visible_row(*merge, first_row) &&
                               c.index == first_visible_col(*merge, first_col);
          if (!anchor && !first_visible) continue;
          CellPaintItem item{
              merge->start.row, merge->start.col, grid_range_rect(in_.vp, sheet, *merge), true, *merge, {}};
          items_.push_back(std::move(item));
          continue;
        }
        items_.push_back(
            CellPaintItem{r.index, c.index, {{c.start, r.start}, {c.end, r.end}}, false, std::nullopt, {}});
      }
    }
    if (stats_) stats_->cells += items_.size();
  }

  // The first visible row of the merge at or after `from`; the anchor's own row otherwise.
  uint32_t first_visible_row(const core::RangeRef& m, uint32_t from) const {
    for (const LineSpan& r : rows_)
      if (r.index >= from && r.index <= m.end.row) return r.index;
    return m.start.row;
  }
  uint32_t first_visible_col(const core::RangeRef& m, uint32_t from) const {
    for (const LineSpan& c : cols_)
      if (c.index >= from && c.index <= m.end.col) return c.index;
    return m.start.col;
  }

  // The pointer leads into merges_, which is complete before the first call and not changed
  // afterwards. The item takes its own copy of the range.
  const core::RangeRef* merge_at(uint32_t row, uint32_t col) const {
    for (const core::RangeRef& m : merges_)
      if (m.contains({row, col})) return &m;
    return nullptr;
  }

  // Marks the visible cells some conditional range covers, so a sheet with
  // thousands of rules evaluates them only where they apply.
  void collect_conditional_ranges() {
    for (const model::CondFormat& cf : in_.sheet.cond_formats)
      for (const core::RangeRef& r : cf.ranges)
        if (r.start.row <= pane_.last_row && r.end.row >= pane_.first_row && r.start.col <= pane_.last_col &&
            r.end.col >= pane_.first_col)
          conditional_ranges_.push_back(r);
    if (conditional_ranges_.empty()) return;
    // One byte per visible cell, row after row, so that a lookup costs two binary searches however
    // many rules the sheet has. It is sized from rows_ and cols_, which must not change after
    // this.
    conditional_cells_.assign(rows_.size() * cols_.size(), 0);
    for (const core::RangeRef& r : conditional_ranges_) {
      const size_t first_col = line_position(cols_, r.start.col);
      for (size_t ri = line_position(rows_, r.start.row); ri < rows_.size() && rows_[ri].index <= r.end.row;
           ++ri)
        for (size_t ci = first_col; ci < cols_.size() && cols_[ci].index <= r.end.col; ++ci)
          conditional_cells_[ri * cols_.size() + ci] = 1;
    }
  }

  // The position of the first visible line at or after `index`.
  static size_t line_position(const std::vector<LineSpan>& lines, uint32_t index) {
    return std::lower_bound(lines.begin(), lines.end(), index,
                            [](const LineSpan& l, uint32_t i) { return l.index < i; }) -
           lines.begin();
  }

  bool maybe_conditional(uint32_t row, uint32_t col) const {
    if (conditional_ranges_.empty()) return false;
    const size_t ri = line_position(rows_, row), ci = line_position(cols_, col);
    if (ri < rows_.size() && rows_[ri].index == row && ci < cols_.size() && cols_[ci].index == col)
      return conditional_cells_[ri * cols_.size() + ci] != 0;
    // A merge's anchor may lie outside the visible lines.
    for (const core::RangeRef& r : conditional_ranges_)
      if (r.contains({row, col})) return true;
    return false;
  }

  // A cell outside every table and conditional range looks as its style
  // index alone says, so each index is resolved once per pass.
  const EffectiveCellFormat& format_of(uint32_t row, uint32_t col) {
    // The reference returned is kept in the item for the rest of the pass, so both stores must
    // leave their elements in place as they grow: unordered_map keeps references valid when it
    // rehashes, and a deque does so on emplace_back. A vector would leave the items with dangling
    // pointers.
    const model::Sheet& sheet = in_.sheet;
    const bool plain =
        (sheet.tables.empty() || !model::table_at(sheet, row, col)) && !maybe_conditional(row, col);
    if (plain) {
      // The style index can stand for the whole look here because no table or conditional range
      // covers the cell. The null argument goes with that: there are no conditional results to
      // look up.
      auto [it, fresh] = plain_formats_.try_emplace(model::cell_style_index(sheet, row, col));
      if (fresh) it->second = effective_cell_format(in_.wb, in_.sheet_index, sheet, row, col, nullptr);
      return it->second;
    }
    return own_formats_.emplace_back(
        effective_cell_format(in_.wb, in_.sheet_index, sheet, row, col, &in_.cache.conditional));
  }

  void paint_fill(CellPaintItem& item) {
    item.format = &format_of(item.row, item.col);
    if (item.format->has_fill) {
      p_.rect_filled(item.rect, {}, item.format->fill);
    } else if (item.merged) {
      // The gridlines are already drawn at this point and would show through the inside of a merge
      // without a fill of its own. The inset keeps the white off the outer edge, where the
      // surrounding gridlines run.
      p_.rect_filled(item.rect.expand(-0.5f), {}, PaintColor::white());
    }
  }

  void paint_content(CellPaintItem& item) {
    const model::Sheet& sheet = in_.sheet;
    // Cell pictures are drawn by the picture layer; the cell shows nothing else.
    if (!sheet.cell_pictures->empty() && sheet.cell_pictures->count({item.row, item.col})) return;
    const core::Value* value_ptr = model::value_ref_at(sheet, item.row, item.col);
    // Shared by all cells without a stored value, so the reference below has an object to bind to
    // that outlives the call.
    static const core::Value kEmpty;
    const core::Value& value = value_ptr ? *value_ptr : kEmpty;
    const std::optional<cf::CellConditionalFormat>& cond = item.format->conditional;
    float icon_shift = 0;
    if (cond && cond->data_bar) paint_data_bar(p_, item.rect, *cond->data_bar);
    if (cond && cond->icon) {
      paint_cf_icon(p_, item.rect, *cond->icon, z_);
      icon_shift = 15 * z_;
    }
    // Any other value under this format, such as a number or a text, falls through and is painted
    // as text.
    if (item.format->style.num_fmt.view() == "checkbox" && (value.is_bool() || value.is_empty())) {
      paint_checkbox(p_, item.rect, value.is_bool() && value.as_bool(), z_);
      return;
    }
    // In formula view an empty value is not the end: the cell may hold a formula, and
    // compute_display_text looks at the cell itself.
    if (value.is_empty() && !sheet.show_formulas) return;
    // Tested after the data bar and icon are drawn, so a rule that hides the value still shows
    // those.
    if (cond && cond->hide_value) return;
    paint_text(item, value, icon_shift);
  }

  void paint_text(const CellPaintItem& item, const core::Value& value, float icon_shift);
  // What of a cell's text can show, by its alignment and the pane's edges.
  std::string_view shown_piece(std::string_view whole, const Rect& cell, HAlign align, bool rotated,
                               bool wrapped, const painter::FontKey& font, PaintColor color,
                               float wrap_width);

  void paint_borders(const CellPaintItem& item) {
    const model::Theme& theme = *in_.wb.theme;
    const PaintColor background = item.format->has_fill ? item.format->fill : in_.palette.sheet_bg;
    if (item.merge && item.row == item.merge->start.row && item.col == item.merge->start.col) {
      const core::RangeRef& m = *item.merge;
      // The outline of a merge is put together from the cells along its edges, as each may have
      // its own border: the top side above a column comes from the merge's first row in that
      // column. Hidden columns are not in cols_ and add nothing.
      for (const LineSpan& c : cols_) {
        if (c.index < m.start.col || c.index > m.end.col) continue;
        model::Borders top = edge_borders(m.start.row, c.index), bottom = edge_borders(m.end.row, c.index);
        side(top.top, {c.start, item.rect.min.y}, {c.end, item.rect.min.y}, theme, background);
        side(bottom.bottom, {c.start, item.rect.max.y}, {c.end, item.rect.max.y}, theme, background);
      }
      for (const LineSpan& r : rows_) {
        if (r.index < m.start.row || r.index > m.end.row) continue;
        model::Borders left = edge_borders(r.index, m.start.col), right = edge_borders(r.index, m.end.col);
        side(left.left, {item.rect.min.x, r.start}, {item.rect.min.x, r.end}, theme, background);
        side(right.right, {item.rect.max.x, r.start}, {item.rect.max.x, r.end}, theme, background);
      }
    } else {
      queue_cell_borders(item.rect, item.format->style.borders, theme, background);
    }
    if (!in_.sheet.comments.empty()) {
      auto it = in_.sheet.comments.find({item.row, item.col});
      if (it != in_.sheet.comments.end()) paint_note_marker(p_, item.rect, it->second.threaded, z_);
    }
  }

  // Solid sides wait to be joined into one line per run of cells, so a
  // bordered table costs a line per row, not per cell; the other patterns
  // keep their own phase per cell and draw at once.
  // A double side's gap shows the cell's background.
  void queue_cell_borders(const Rect& r, const model::Borders& b, const model::Theme& theme,
                          PaintColor background) {
    auto side = [&](const model::BorderLine& line, bool horizontal, float at, float from, float to) {
      if (line.style == model::BorderStyle::None) return;
      PaintColor color = border_color(line.color, theme);
      using S = model::BorderStyle;
      // Sides of any other style go straight to paint_border_line below, and so lie under the
      // joined solid lines, which are drawn after all items.
      if (line.style == S::Thin || line.style == S::Medium || line.style == S::Thick) {
        (horizontal ? horizontal_sides_ : vertical_sides_).push_back({at, from, to, line.style, color});
        return;
      }
      BorderSegment seg =
          horizontal ? BorderSegment{{from, at}, {to, at}} : BorderSegment{{at, from}, {at, to}};
      paint_border_line(p_, seg, line.style, color, background);
    };
    side(b.top, true, r.min.y, r.min.x, r.max.x);
    side(b.bottom, true, r.max.y, r.min.x, r.max.x);
    side(b.left, false, r.min.x, r.min.y, r.max.y);
    side(b.right, false, r.max.x, r.min.y, r.max.y);
    if (b.diag_down.style != model::BorderStyle::None)
      paint_border_line(p_, {r.min, r.max}, b.diag_down.style, border_color(b.diag_down.color, theme));
    if (b.diag_up.style != model::BorderStyle::None)
      paint_border_line(p_, {{r.min.x, r.max.y}, {r.max.x, r.min.y}}, b.diag_up.style,
                        border_color(b.diag_up.color, theme));
  }

  void paint_pending_sides() {
    auto flush = [&](std::vector<PendingSide>& sides, bool horizontal) {
      // Brings sides that can be joined next to each other, ordered by where they start. Where two
      // styles share a line, the one later in the enumeration is drawn on top, whatever order the
      // cells came in.
      std::sort(sides.begin(), sides.end(), [](const PendingSide& a, const PendingSide& b) {
        if (a.line != b.line) return a.line < b.line;
        if (a.style != b.style) return a.style < b.style;
        if (a.color != b.color) return packed_color(a.color) < packed_color(b.color);
        return a.from < b.from;
      });
      for (size_t i = 0; i < sides.size();) {
        PendingSide run = sides[i++];
        while (i < sides.size() && sides[i].line == run.line && sides[i].style == run.style &&
               sides[i].color == run.color && sides[i].from <= run.to + 0.01f) {
          // The maximum matters because two cells can queue the same edge, one as its bottom and
          // one as its top; a shorter side within the run must not pull the end back.
          run.to = std::max(run.to, sides[i].to);
          ++i;
        }
        BorderSegment seg = horizontal ? BorderSegment{{run.from, run.line}, {run.to, run.line}}
                                       : BorderSegment{{run.line, run.from}, {run.line, run.to}};
        paint_border_line(p_, seg, run.style, run.color);
      }
    };
    flush(horizontal_sides_, true);
    flush(vertical_sides_, false);
  }

  // Resolved afresh and not through format_of, because cells of a merge other than its anchor have
  // no item and so no stored format.
  model::Borders edge_borders(uint32_t row, uint32_t col) {
    return effective_cell_format(in_.wb, in_.sheet_index, in_.sheet, row, col, &in_.cache.conditional)
        .style.borders;
  }

  void side(const model::BorderLine& line, Vec2 a, Vec2 b, const model::Theme& theme, PaintColor background) {
    if (line.style != model::BorderStyle::None)
      paint_border_line(p_, {a, b}, line.style, border_color(line.color, theme), background);
  }

  void paint_sparklines() {
    const model::Sheet& sheet = in_.sheet;
    for (const model::Sparkline& s : sheet.sparklines) {
      const core::CellRef c = s.cell;
      if (c.row < pane_.first_row || c.row > pane_.last_row || c.col < pane_.first_col ||
          c.col > pane_.last_col)
        continue;
      Rect r = grid_cell_rect(in_.vp, sheet, c.row, c.col).expand(-3);
      // The inset takes 3 from every side, so a cell no more than 6 wide or high has no room left.
      // Hidden lines drop out here too, as the test above looks at the pane's limits alone.
      // Written as a negation, the test also rejects sizes that are not numbers.
      if (!(r.width() > 0 && r.height() > 0)) continue;
      // The source is read through one capped evaluation: a sparkline over a whole column must not stall the
      // frame.
      std::vector<double> values = chart::sparkline_values(in_.wb, in_.sheet_index, s.source, 4096);
      std::optional<model::Rgb> rgb = model::resolve_color(s.color, *in_.wb.theme);
      chart::Rgba color =
          rgb ? chart::Rgba{rgb->red, rgb->green, rgb->blue, 255} : chart::Rgba::hex(0x2B7CD3);
      chart::PrimitiveList prims =
          chart::sparkline_geometry(s.kind, values, color, s.markers, r.width(), r.height());
      ui::chartview::paint_chart(p_, r.min.x, r.min.y, prims, 1);
    }
  }

  // Glyph advances round to whole pixels at each size, so a text grows a
  // little faster than the zoom: whether it fits is asked at 100 %, scaled,
  // so that a number that fits its column does so at every zoom.
  bool fits_unzoomed(const std::string& text, painter::FontKey font, PaintColor color, float room) {
    // At zoom 1 the answer adds nothing, because the caller has already measured the text at this
    // very size and found it too wide. The division below needs a positive zoom.
    if (z_ == 1 || !(z_ > 0)) return false;
    font.size /= z_;
    // At zoom 1.5, a text 34 wide at 100 % counts as 51 even if its real layout measures 54, so it
    // fits a room of 52.5.
    return p_.layout(text, font, color)->size().x * z_ <= room;
  }

  void paint_filter_buttons() {
    const model::Sheet& sheet = in_.sheet;
    if (!sheet.autofilter && sheet.tables.empty()) return;
    for (const LineSpan& r : rows_)
      for (const LineSpan& c : cols_)
        if (auto button = filter_button_at(sheet, r.index, c.index))
          paint_filter_button(p_, filter_button_rect(in_.vp, sheet, r.index, c.index), button->filtered);
  }

  tk::Painter& p_;
  const CellPaintInput& in_;
  PaneCells pane_;
  CellPaintStats* stats_;
  float z_;
  std::vector<LineSpan> rows_, cols_;
  std::vector<core::RangeRef> merges_;
  std::vector<CellPaintItem> items_;
  // Kept after the cells are marked, since maybe_conditional still searches it for merge anchors
  // that are not among the visible lines.
  std::vector<core::RangeRef> conditional_ranges_;
  std::vector<uint8_t> conditional_cells_;                           // by visible row, then column
  std::unordered_map<uint32_t, EffectiveCellFormat> plain_formats_;  // by style index
  std::deque<EffectiveCellFormat> own_formats_;                      // stable addresses
  std::vector<PendingSide> horizontal_sides_, vertical_sides_;
  DigitWidths digits_;
  CellFamilies families_;
};

// An alignment set in the style wins. Formula text is tested before the value, because the formula
// of a numeric cell has to read from the left like any text.
HAlign effective_alignment(const model::Style& style, const core::Value& value, const DisplayText& text) {
  HAlign h = style.align.h;
  if (h != HAlign::General) return h;
  if (text.formula) return HAlign::Left;
  if (value.is_number()) return HAlign::Right;
  if (value.is_bool() || value.is_error()) return HAlign::Center;
  // A text under General begins where its reading begins: a Hebrew or
  // Arabic paragraph at the right.
  return text.numeric || text.right_to_left ? HAlign::Right : HAlign::Left;
}

// Keeps very long texts from being laid out in full on each pass. Each case passes visible_piece
// the end of the text that stays in view, the largest extent that can show and a way to measure a
// candidate. Texts of up to kWholeTextBytes are returned unchanged.
std::string_view PanePainter::shown_piece(std::string_view whole, const Rect& cell, HAlign align,
                                          bool rotated, bool wrapped, const painter::FontKey& font,
                                          PaintColor color, float wrap_width) {
  if (whole.size() <= kWholeTextBytes) return whole;
  const Rect clip = p_.clip_rect();
  const auto line_width = [&](std::string_view piece) {
    return p_.layout(std::string(piece), font, color)->size().x;
  };
  if (wrapped) {
    // Rows past the cell's bottom are clipped: the top rows always show.
    return visible_piece(whole, TextEnd::Start, cell.height(), [&](std::string_view piece) {
      return p_.ctx().layout(painter::text_job_simple(std::string(piece), font, color, wrap_width))->size().y;
    });
  }
  // The clip's diagonal is the longest straight line that fits in it, so it is enough for any
  // angle.
  if (rotated)
    return visible_piece(whole, TextEnd::Start, std::hypot(clip.width(), clip.height()), line_width);
  switch (align) {
    case HAlign::Right:
      // Right-aligned text grows leftwards from the cell's right edge: for a cell from 300 to 400
      // and a clip that starts at 50, 350 can show. The cell's own width is the least that is
      // asked for.
      return visible_piece(whole, TextEnd::End, std::max(cell.max.x - clip.min.x, cell.width()), line_width);
    case HAlign::Center:
    case HAlign::CenterAcross:
    case HAlign::Distributed: {
      const float middle = (cell.min.x + cell.max.x) / 2;
      // Centred text spreads equally to both sides, so the longer side decides and is doubled. A
      // cell from 100 to 200 in a clip from 0 to 1000 has its middle at 150, hence 850 on the
      // right and 1700 in all.
      const float half = std::max({clip.max.x - middle, middle - clip.min.x, cell.width() / 2});
      return visible_piece(whole, TextEnd::Middle, 2 * half, line_width);
    }
    default:
      return visible_piece(whole, TextEnd::Start, std::max(clip.max.x - cell.min.x, cell.width()),
                           line_width);
  }
}

// Gets the display text, picks font and alignment, fits the text to its room and draws it. Wrapped
// and rotated texts finish in their own branches, clipped to the cell; the rest goes on to the
// overflow step, where the text may widen into empty neighbours.
void PanePainter::paint_text(const CellPaintItem& item, const core::Value& value, float icon_shift) {
  const model::Sheet& sheet = in_.sheet;
  const model::Style& style = item.format->style;
  const float points = std::isfinite(style.font.size) && style.font.size > 0 ? style.font.size : 11.0f;
  // Done before the cache is touched, so a far zoomed-out pane does no text work at all. With one
  // pixel per point, 11 points are 14.7 pixels at 100 %: at 25 % they make 3.7 and are drawn, at
  // 10 % they make 1.5 and are skipped.
  if (points * 96.0f / 72.0f * z_ * p_.ctx().pixels_per_point() < kSmallestLegibleTextPixels) return;
  DisplayText* cached = in_.cache.find(item.row, item.col);
  if (!cached) {
    cached =
        &in_.cache.insert(item.row, item.col, compute_display_text(in_, item.row, item.col, value, style));
    if (stats_) ++stats_->texts_laid_out;
  }
  // Searched once per cached text. A text without a line break stores npos, which differs from
  // "not searched yet", so a long text is not scanned again on each frame.
  if (!cached->first_line_end) cached->first_line_end = cached->text.find('\n');
  const DisplayText& shown = *cached;
  // A General number has an empty text here by design and must go on.
  if (shown.text.empty() && !shown.general_number) return;

  const Rect& cell = item.rect;
  std::optional<FilterButton> button = filter_button_at(sheet, item.row, item.col);
  float reserve = button ? model::filter_button_width(sheet, item.row, item.col) * z_ : 0;
  float font_size = style.font.size * 96.0f / 72.0f * z_;
  if (!std::isfinite(font_size) || font_size <= 0) font_size = 11.0f * 96.0f / 72.0f * z_;
  painter::FontKey font{font_size, families_.of(p_.ctx().fonts().system.setup(), style.font)};
  PaintColor color = shown.section_color.value_or(item.format->font_color);
  const float pad = 2.5f * z_;
  const float indent = float(style.align.indent) * 9 * z_;
  const float width = cell.width() - reserve;
  const float w0 = digits_.of(p_, font);

  HAlign align = effective_alignment(style, value, shown);
  int rotation = style.align.rotation;
  // Angles from 91 to 180 stand for text that runs downwards: 135 becomes -45. Angles up to 90 run
  // upwards and stay as they are.
  if (rotation > 90 && rotation <= 180) rotation = 90 - rotation;
  const bool rotated = rotation != 0 && rotation != 255;
  // A number keeps to one line, where a value too wide turns into "#" marks: split digits
  // would read as two numbers.
  const bool wrapped =
      !rotated && (shown.formula || !value.is_number()) && (style.align.wrap || align == HAlign::Justify);
  std::string text;
  if (shown.general_number) {
    // Counted at 100 %, where whole-pixel advances do not grow faster than
    // the zoom: a number keeps its digits at every zoom.
    painter::FontKey unzoomed = font;
    if (z_ > 0) unzoomed.size /= z_;
    // The room is reckoned in digits of this font. A width of 64 with digits 7 wide gives 60 / 7 =
    // 8.57, so 8; at zoom 2 the width of 128 is halved first and gives the same 8. If
    // format_general finds no form that short, that many "#" marks are shown instead.
    const float digits = (z_ > 0 ? width / z_ - 4 : width - 4) / digits_.of(p_, unzoomed);
    size_t n = size_t(std::clamp(std::floor(digits), 1.0f, 11.0f));
    std::optional<std::string> general = numfmt::format_general(value.as_number(), n);
    text = general ? std::move(*general) : repeat_text("#", size_t(std::max(1.0f, std::floor(digits))));
  } else {
    std::string_view whole = shown.text;
    if (!rotated && !wrapped) {
      // Without wrapping a single line is shown, the part before the first break. The carriage
      // return of a "\r\n" pair is dropped as well: "a\r\nb" shows "a".
      const size_t nl = *shown.first_line_end;
      if (nl != std::string_view::npos) {
        whole = whole.substr(0, nl);
        if (!whole.empty() && whole.back() == '\r') whole.remove_suffix(1);
      }
    }
    // Shrink to fit and repeated fill characters measure the whole text.
    const bool measures_whole = (style.align.shrink && !rotated) || shown.fill_char || align == HAlign::Fill;
    text = measures_whole ? std::string(whole)
                          : std::string(shown_piece(whole, cell, align, rotated, wrapped, font, color,
                                                    std::max(width - 2 * pad - indent, 4.0f)));
  }
  if (wrapped) {
    painter::TextJob job =
        painter::text_job_simple(text, font, color, std::max(width - 2 * pad - indent, 4.0f));
    bool centred = align == HAlign::Center || align == HAlign::CenterAcross;
    job.align = centred                  ? painter::AxisAlign::Center
                : align == HAlign::Right ? painter::AxisAlign::End
                                         : painter::AxisAlign::Start;
    // Every row but a paragraph's last reaches from edge to edge.
    job.justified = align == HAlign::Justify;
    auto galley = p_.ctx().layout(std::move(job));
    float x = centred                  ? (cell.min.x + icon_shift + cell.max.x - reserve) / 2
              : align == HAlign::Right ? cell.max.x - reserve - pad
                                       : cell.min.x + icon_shift + pad + indent;
    float h = galley->size().y;
    // A text taller than its cell has bottom raised to top, so under every vertical alignment its
    // first rows are visible and the rest is clipped.
    float top = cell.min.y + 1.5f * z_, bottom = std::max(cell.max.y - h - 1.5f * z_, top);
    float y = style.align.v == model::VAlign::Top      ? top
              : style.align.v == model::VAlign::Bottom ? bottom
                                                       : (top + bottom) / 2;
    // The galley's rows are aligned about x; its rectangle starts where the alignment puts it.
    float gx = x -
               (centred                  ? galley->rect.width() / 2
                : align == HAlign::Right ? galley->rect.width()
                                         : 0) -
               galley->rect.min.x;
    p_.with_clip_rect(intersect_rects(p_.clip_rect(), cell)).galley({gx, y}, galley, color);
    return;
  }

  auto galley = p_.layout(text, font, color);
  float tw = galley->size().x, th = galley->size().y;
  bool shrunk = false;
  if (!rotated && style.align.shrink && !shown.fill_char && align != HAlign::Fill) {
    float w = std::max(width - 2 * pad - indent, 1.0f);
    if (tw > w) {
      // The size shrinks in proportion, and 0.97 leaves some slack because glyph advances do not
      // shrink evenly. A text 120 wide in a room of 60 goes from size 20 to 9.7. The floor of 1
      // keeps the font size valid.
      font.size = std::max(font.size * w / tw * 0.97f, 1.0f);
      galley = p_.layout(text, font, color);
      tw = galley->size().x;
      th = galley->size().y;
      shrunk = true;
    }
  }
  // A formula's text shown in place of its value is text, whatever it
  // computes: it is never turned into "#" and overflows like any text.
  const bool numeric = !shown.formula && (value.is_number() || shown.numeric);
  // A number turns into marks when it is wider than the cell, or when it reaches into the padding
  // and would not have fitted at 100 % either. At zoom 1.5 with a width of 60 the padded room is
  // 52.5: a text of 54 stays if its width at 100 % was 35 or less.
  if (numeric && align != HAlign::Fill && !shrunk && tw > width - 2 * pad &&
      (tw > width || !fits_unzoomed(text, font, color, width - 2 * pad))) {
    text = repeat_text("#", size_t(std::max(1.0f, std::floor((width - 2 * pad) / w0))));
    galley = p_.layout(text, font, color);
    tw = galley->size().x;
  }
  // fill_position counts bytes in the full display text, so the fill is put in only if that text
  // is unchanged: a text cut at a line break or replaced by "#" marks no longer matches it.
  if (shown.fill_char && !shown.general_number && text == shown.text) {
    std::string unit = numfmt::utf8::encode(*shown.fill_char);
    float cw = p_.layout(unit, font, color)->size().x;
    size_t k = repeat_fill_count(width - 2 * pad, tw, cw);
    if (k > 0) {
      text.insert(std::min(shown.fill_position, text.size()), repeat_text(unit, k));
      galley = p_.layout(text, font, color);
      tw = galley->size().x;
    }
  }

  if (rotated) {
    float angle = -float(rotation) * std::numbers::pi_v<float> / 180.0f;
    if (std::abs(rotation) == 90 && style.align.wrap) {
      // At a right angle the lines run along the cell's height, so that is the length at which
      // they wrap.
      galley = p_.ctx().layout(
          painter::text_job_simple(text, font, color, std::max(cell.height() - 2 * pad, 4.0f)));
    }
    // The galley turns about its own top left corner, so the turned bounds can reach into negative
    // coordinates. A galley of 40 by 10 turned upright spans x from 0 to 10 and y from -40 to 0;
    // subtracting local.min then puts its origin 40 below by, and the visible box begins at by.
    Rect local = Rect::from_min_size({0, 0}, galley->size()).rotated_bounds(angle, {0, 0});
    HAlign own = style.align.h;
    float bx;
    if (own == HAlign::Center || own == HAlign::CenterAcross || own == HAlign::Distributed)
      bx = (cell.min.x + cell.max.x) / 2 - local.width() / 2;
    else if (own == HAlign::Right)
      bx = cell.max.x - pad - indent - local.width();
    else
      bx = cell.min.x + pad + indent + icon_shift;
    float by;
    model::VAlign v = style.align.v;
    if (v == model::VAlign::Top || (v == model::VAlign::Bottom && angle >= 0))
      by = cell.min.y + pad;
    else if (v == model::VAlign::Bottom)
      by = cell.max.y - pad - local.height();
    else
      by = (cell.min.y + cell.max.y) / 2 - local.height() / 2;
    painter::TextShape shape;
    shape.galley = galley;
    shape.pos = {bx - local.min.x, by - local.min.y};
    shape.fallback_color = color;
    shape.angle = angle;
    p_.with_clip_rect(intersect_rects(p_.clip_rect(), cell)).add(std::move(shape));
    return;
  }

  // Overflow into empty neighbours.
  float span_left = cell.min.x, span_right = cell.max.x;
  const model::Sheet& sh = sheet;
  // A merge blocks the overflow even when it is empty, because it is painted as a cell of its own.
  auto free_column = [&](uint32_t col) {
    return !cell_holds_value(sh, item.row, col) && !model::merge_at(sh, item.row, col);
  };
  if (!item.merged && !button) {
    bool text_like = !numeric && std::abs(rotation) != 90;
    // Overflow is followed at most 20 columns past the pane, which bounds the work per text when
    // the rest of the row is empty.
    const uint32_t right_limit = std::min<uint32_t>(kColumnLimit - 1, pane_.last_col + 20);
    // Compared before subtracting, as the column numbers are unsigned and would wrap near the left
    // edge of the sheet.
    const uint32_t left_limit = pane_.first_col > 20 ? pane_.first_col - 20 : 0;
    auto grow_right = [&](uint32_t& next) {
      if (next > right_limit || !free_column(next)) return false;
      span_right += sane_size(*sh.cols, next, sh.default_col_width) * z_;
      ++next;
      return true;
    };
    auto grow_left = [&](int64_t& next) {
      if (next < int64_t(left_limit) || !free_column(uint32_t(next))) return false;
      span_left -= sane_size(*sh.cols, uint32_t(next), sh.default_col_width) * z_;
      --next;
      return true;
    };
    uint32_t next_right = item.col + 1;
    // Signed, so that a cell in column 0 gives -1, which lies below every left limit and stops the
    // growth.
    int64_t next_left = int64_t(item.col) - 1;
    if (align == HAlign::CenterAcross) {
      // Widens over empty neighbours that have the same alignment, whether or not the text needs
      // the room: the text is centred over the whole span and not over its first cell.
      while (next_right <= right_limit && free_column(next_right)) {
        const model::Style& st = numfmt::effective_style(in_.wb, sh, item.row, next_right);
        if (st.align.h != HAlign::CenterAcross) break;
        span_right += sane_size(*sh.cols, next_right, sh.default_col_width) * z_;
        ++next_right;
      }
    } else if (text_like && tw > cell.width() - 2 * pad) {
      bool right_ok = align == HAlign::Left || align == HAlign::Center || align == HAlign::Justify;
      bool left_ok = align == HAlign::Center || align == HAlign::Right;
      // Centred text grows on the side that has gained less, and on the other when that one is
      // blocked. A text needing 155 in a cell from 0 to 60, among empty columns of 60, first grows
      // right to 120 and then left to -60; the span of 180 is enough.
      while (tw + 2 * pad > span_right - span_left) {
        bool grew = false;
        if (right_ok && (!left_ok || span_right - cell.max.x <= cell.min.x - span_left))
          grew = grow_right(next_right);
        if (!grew && left_ok) grew = grow_left(next_left);
        if (!grew && right_ok) grew = grow_right(next_right);
        if (!grew) break;
      }
    }
    if (!item.format->has_fill) {
      const PaintColor bg = in_.palette.sheet_bg;
      // Wipes the gridlines between the cells that the text crosses. The patch starts 1 before the
      // cell's right edge to cover the line there, and ends 1 short of the span so that the line
      // at its far end stays.
      if (span_right > cell.max.x)
        p_.rect_filled({{cell.max.x - 1, cell.min.y + 0.5f}, {span_right - 1, cell.max.y - 1}}, {}, bg);
      if (span_left < cell.min.x)
        p_.rect_filled({{span_left + 1, cell.min.y + 0.5f}, {cell.min.x + 1, cell.max.y - 1}}, {}, bg);
    }
  }

  // A filter button takes the right of the text area: right-aligned and
  // centred text stays clear of it.
  const float left = cell.min.x + icon_shift, right = cell.max.x - reserve;
  float x;
  switch (align) {
    case HAlign::Center:
    case HAlign::Distributed:
      x = (left + right) / 2 - tw / 2;
      break;
    case HAlign::Right:
      x = right - pad - tw - indent;
      break;
    case HAlign::CenterAcross:
      x = (span_left + span_right) / 2 - tw / 2;
      break;
    default:
      x = left + pad + indent;
  }
  // A number reaching into its padding (see fits_unzoomed) stays within its cell.
  if (numeric && tw <= right - left) x = std::clamp(x, left, right - tw);
  float top = cell.min.y - z_, bottom = std::max(cell.max.y - th - 0.5f * z_, top);
  float y = style.align.v == model::VAlign::Top      ? top
            : style.align.v == model::VAlign::Bottom ? bottom
                                                     : (top + bottom) / 2;
  // Text that finds too few free neighbours is cut where its span ends, so it never runs over a
  // cell that holds a value.
  Rect clip = intersect_rects(p_.clip_rect(), {{span_left, cell.min.y}, {span_right, cell.max.y}});
  tk::Painter text_painter = p_.with_clip_rect(clip);
  text_painter.galley({x, y}, galley, color);
  painter::LineStyle line{1, color};
  using U = model::Underline;
  U u = style.font.underline;
  if (u == U::Single || u == U::SingleAccounting || u == U::Double || u == U::DoubleAccounting) {
    float uy = y + 0.82f * th + 1;
    text_painter.line_segment({x, uy}, {x + tw, uy}, line);
    if (u == U::Double || u == U::DoubleAccounting)
      text_painter.line_segment({x, uy + 2}, {x + tw, uy + 2}, line);
  }
  if (style.font.strike) text_painter.line_segment({x, y + 0.55f * th}, {x + tw, y + 0.55f * th}, line);
}

}  // namespace

// How many copies of the fill character fit beside the text, rounded down: a space of 100, a text
// of 30 and a character of 7 give 10. Widths that are zero, negative or not finite give 0, as does
// a text that already fills the space. The cap bounds the length of the string that paint_text
// builds.
size_t repeat_fill_count(float space, float text_width, float char_width) {
  if (!(char_width > 0) || !std::isfinite(char_width)) return 0;
  float k = std::floor((space - text_width) / char_width);
  if (!(k > 0)) return 0;
  return size_t(std::min(k, 4096.0f));
}

void paint_cells(tk::Painter& p, const CellPaintInput& in, PaneCells pane, CellPaintStats* stats) {
  // Corners given in reverse order are put right here, because visible_lines would take such a
  // range as empty.
  if (pane.first_row > pane.last_row) std::swap(pane.first_row, pane.last_row);
  if (pane.first_col > pane.last_col) std::swap(pane.first_col, pane.last_col);
  const Rect& clip = p.clip_rect();
  // An empty clip would show nothing, and one that is not finite would spoil the widths that
  // shown_piece derives from it.
  if (!(clip.width() > 0 && clip.height() > 0) || !std::isfinite(clip.width()) ||
      !std::isfinite(clip.height()))
    return;
  PanePainter(p, in, pane, stats).run();
}

}  // namespace ui::grid
