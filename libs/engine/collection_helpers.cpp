/*
 * Removes records from the model's lists in place and supplies the text comparison, cell walk and
 * enum names that go with it. Nearly all removals pass a predicate to drop_if, and those that fold
 * case compare through eq_ignore_ascii_case, which works on whole 8-byte words before finishing
 * byte by byte. The functions keep no state between calls; a walk's position lives in the caller's
 * RangeCellWalk, and an ink scan's in the caller's span.
 */
#include "engine/collection_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "core/ascii.h"

namespace engine {

namespace {

// Every byte A-Z of the word lowered; bytes with the high bit (parts of
// non-ASCII characters) are left as they are. No byte carries into the next.
uint64_t ascii_lower_word(uint64_t x) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  // With the high bits cleared a byte is at most 0x7F, and the larger addend is 0x3F, so a sum
  // reaches at most 0xBE and cannot spill into its neighbour.
  const uint64_t low7 = x & ~kHigh;
  // The high bit of each byte now answers "at least 'A'": 0x41 + 0x3F = 0x80 sets it, 0x40 + 0x3F
  // = 0x7F does not.
  const uint64_t at_least_a = low7 + (0x80 - 'A') * kOnes;
  const uint64_t above_z = low7 + (0x80 - 'Z' - 1) * kOnes;
  // For 'A', above_z is 0x41 + 0x25 = 0x66 with the high bit clear, so the byte counts as upper
  // case. For '[' it is 0x5B + 0x25 = 0x80, which rules it out. `~x` drops bytes whose high bit
  // was set before masking, since low7 made them look like ASCII.
  const uint64_t upper = at_least_a & ~above_z & ~x & kHigh;
  return x | (upper >> 2);  // 0x80 >> 2 is the 0x20 between the cases
}

uint64_t load_word(const char* p) {
  uint64_t w;
  // memcpy allows a read from any address, where casting the pointer would break alignment and
  // aliasing rules. Byte order does not matter, as words are only compared with words loaded the
  // same way.
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Bounds are inclusive, so A1:B2 and B2:C3 meet in B2, while A1 and B1 merely touch and do not.
// Expects start not to lie after end.
bool rects_meet(const core::RangeRef& a, const core::RangeRef& b) {
  return a.start.row <= b.end.row && b.start.row <= a.end.row && a.start.col <= b.end.col &&
         b.start.col <= a.end.col;
}

template <typename T, typename Pred>
void drop_if(std::vector<T>& list, Pred pred) {
  // remove_if only moves the kept records forward; without the erase the list would keep its old
  // length with leftover records at the end.
  list.erase(std::remove_if(list.begin(), list.end(), pred), list.end());
}

}  // namespace

bool eq_ignore_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const char* pa = a.data();
  const char* pb = b.data();
  size_t n = a.size();
  while (n >= 16) {
    // The single | evaluates both words and branches once for the 16 bytes. A length of 35 takes
    // two rounds here and leaves 3 bytes to the loop below.
    if ((ascii_lower_word(load_word(pa)) != ascii_lower_word(load_word(pb))) |
        (ascii_lower_word(load_word(pa + 8)) != ascii_lower_word(load_word(pb + 8))))
      return false;
    pa += 16;
    pb += 16;
    n -= 16;
  }
  for (size_t i = 0; i < n; ++i)
    if (core::ascii_lower(pa[i]) != core::ascii_lower(pb[i])) return false;
  return true;
}

std::optional<size_t> position_ignore_case(std::span<const std::string> fields, std::string_view name) {
  for (size_t i = 0; i < fields.size(); ++i)
    if (eq_ignore_ascii_case(fields[i], name)) return i;
  return std::nullopt;
}

// Despite its name this keeps the ranges that meet no target. With no targets any_of is false, so
// nothing is dropped.
void ranges_intersect_any(std::vector<core::RangeRef>& ranges, std::span<const core::RangeRef> targets) {
  drop_if(ranges, [&](const core::RangeRef& r) {
    return std::any_of(targets.begin(), targets.end(),
                       [&](const core::RangeRef& t) { return rects_meet(r, t); });
  });
}

void retain_live_cond_formats(std::vector<model::CondFormat>& formats) {
  drop_if(formats, [](const model::CondFormat& f) { return f.ranges.empty(); });
}

void retain_live_range_items(std::vector<model::Table>& tables) {
  drop_if(tables, [](const model::Table& t) { return t.range == core::RangeRef{} || t.columns.empty(); });
}

void remove_empty_edit_ranges(std::vector<model::EditRange>& ranges) {
  drop_if(ranges, [](const model::EditRange& r) { return r.ranges.empty(); });
}

void remove_sheet_background(std::vector<model::Image>& images) {
  drop_if(images, [](const model::Image& i) { return i.alt == kSheetBackgroundAlt; });
}

void remove_image_by_id(std::vector<model::Image>& images, uint32_t id) {
  drop_if(images, [id](const model::Image& i) { return i.id == id; });
}

void remove_shape_by_id(std::vector<model::Shape>& shapes, uint32_t id) {
  drop_if(shapes, [id](const model::Shape& s) { return s.id == id; });
}

void remove_chart_by_id(std::vector<model::Chart>& charts, uint32_t id) {
  drop_if(charts, [id](const model::Chart& c) { return c.id == id; });
}

void remove_slicer_by_id(std::vector<model::Slicer>& slicers, uint32_t id) {
  drop_if(slicers, [id](const model::Slicer& s) { return s.id == id; });
}

void remove_sparkline_at(std::vector<model::Sparkline>& sparklines, core::CellRef cell) {
  drop_if(sparklines, [cell](const model::Sparkline& s) { return s.cell == cell; });
}

// A workbook-level name has no scope, and an empty optional never equals an index, so such names
// stay.
void remove_sheet_scoped_names(std::vector<model::DefinedName>& names, size_t sheet) {
  drop_if(names, [sheet](const model::DefinedName& n) { return n.scope == sheet; });
}

void remove_name_in_scope(std::vector<model::DefinedName>& names, std::string_view name,
                          std::optional<size_t> scope) {
  drop_if(names, [&](const model::DefinedName& n) {
    // Two empty scopes compare equal, so passing none as the scope selects the workbook-level
    // names.
    return n.scope == scope && eq_ignore_ascii_case(n.name, name);
  });
}

// With a workbook-level "Rate" and a "RATE" on sheet 1, workbook_only() removes the first,
// on_sheet(1) the second and any() both.
void remove_defined_name(std::vector<model::DefinedName>& names, std::string_view name,
                         NameScopeFilter filter) {
  drop_if(names, [&](const model::DefinedName& n) {
    switch (filter.kind) {
      case NameScopeFilter::Kind::Any:
        break;
      case NameScopeFilter::Kind::WorkbookOnly:
        if (n.scope) return false;
        break;
      case NameScopeFilter::Kind::Sheet:
        if (n.scope != filter.sheet) return false;
        break;
    }
    return eq_ignore_ascii_case(n.name, name);
  });
}

void remove_names_named(std::vector<model::DefinedName>& names, std::string_view name) {
  drop_if(names, [&](const model::DefinedName& n) { return !n.scope && eq_ignore_ascii_case(n.name, name); });
}

void remove_names_exact(std::vector<model::DefinedName>& names, std::string_view name) {
  drop_if(names, [&](const model::DefinedName& n) { return n.name == name; });
}

// Matches exactly and in any scope, unlike the scenarios store below, which folds case but leaves
// sheet-scoped names alone.
void remove_watch_store(std::vector<model::DefinedName>& names) {
  remove_names_exact(names, kWatchStoreName);
}

void remove_scenarios_store(std::vector<model::DefinedName>& names) {
  remove_names_named(names, kScenariosStoreName);
}

void remove_solver_names(std::vector<model::DefinedName>& names, size_t sheet) {
  drop_if(names, [sheet](const model::DefinedName& n) {
    return n.scope == sheet && core::ascii_istarts_with(n.name, kSolverNamePrefix);
  });
}

void remove_cell_style_named(std::vector<model::NamedCellStyle>& styles, std::string_view name) {
  drop_if(styles, [&](const model::NamedCellStyle& s) { return eq_ignore_ascii_case(s.first, name); });
}

void remove_watch_entry(std::vector<std::string>& watches, std::string_view entry) {
  drop_if(watches, [&](const std::string& w) { return w == entry; });
}

// Compares neighbours only: a, a, b, a becomes a, b, a. Equal texts must be adjacent, for instance
// by sorting, for each to remain once.
void dedup_strings(std::vector<std::string>& texts) {
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
}

void keep_first_cells(std::vector<core::CellRef>& cells) {
  std::set<core::CellRef> seen;
  // insert reports false for a cell already seen, which marks the repeat. The set is captured by
  // reference so that copies of the predicate made inside remove_if share it.
  drop_if(cells, [&](core::CellRef c) { return !seen.insert(c).second; });
}

RangeCellWalk range_cells(uint32_t top, uint32_t left, uint32_t bottom, uint32_t right) {
  return RangeCellWalk{top, left, bottom, right, top, left};
}

std::optional<core::CellRef> range_cells_next(RangeCellWalk& walk) {
  // Checking left against right first matters, because an inverted rectangle would otherwise yield
  // one cell per row. For B1:C2 the walk gives B1, C1, B2, C2 and then none.
  if (walk.left > walk.right || walk.row > walk.bottom) return std::nullopt;
  const core::CellRef cell{uint32_t(walk.row), uint32_t(walk.col)};
  if (walk.col < walk.right) {
    ++walk.col;
  } else {
    walk.col = walk.left;
    ++walk.row;  // 64-bit: passing a bottom row of 4294967295 still ends the walk
  }
  return cell;
}

bool stroke_closes_near_start(std::span<const model::ShapePoint>& remaining, model::ShapePoint p, float width,
                              float height) {
  // A 100 by 40 shape gives 0.15 * 40 = 6. The floor of 8 keeps a tiny or flat stroke at 1.2, so
  // the threshold never shrinks to zero.
  const float threshold = 0.15f * std::max(std::min(width, height), 8.0f);
  while (!remaining.empty()) {
    const model::ShapePoint q = remaining.front();
    // Shortened before the test, so a point that matches is consumed too and the next call starts
    // after it.
    remaining = remaining.subspan(1);
    if (std::hypot(q.x - p.x, q.y - p.y) < threshold) return true;
  }
  return false;
}

std::string_view shape_kind_name(model::ShapeKind kind) {
  switch (kind) {
    case model::ShapeKind::Rectangle:
      return "Rectangle";
    case model::ShapeKind::RoundedRectangle:
      return "RoundedRectangle";
    case model::ShapeKind::Ellipse:
      return "Ellipse";
    case model::ShapeKind::Triangle:
      return "Triangle";
    case model::ShapeKind::Line:
      return "Line";
    case model::ShapeKind::Arrow:
      return "Arrow";
    case model::ShapeKind::TextBox:
      return "TextBox";
    case model::ShapeKind::Icon:
      return "Icon";
    case model::ShapeKind::Ink:
      return "Ink";
  }
  // Reached only by a value outside the enum. The switch has no default, which lets compilers warn
  // when a new kind lacks a case.
  return "Rectangle";
}

std::string_view calc_mode_name(model::CalcMode mode) {
  switch (mode) {
    case model::CalcMode::Automatic:
      return "Automatic";
    case model::CalcMode::AutomaticExceptTables:
      return "AutomaticExceptTables";
    case model::CalcMode::Manual:
      return "Manual";
  }
  return "Automatic";
}

}  // namespace engine
