#include "xlsx/kept_cell_ranges.h"

#include <algorithm>
#include <vector>

#include "formula/parser.h"
#include "formula/printer.h"
#include "formula/rewrite.h"
#include "model/sheet.h"
#include "package/xml/xml_reader.h"
#include "package/xml/xml_tokenizer.h"
#include "package/xml/xml_write.h"
#include "xlsx/formula_text.h"
#include "xlsx/kept_formula_rewrite.h"
#include "xlsx/passthrough.h"
#include "xlsx/sqref.h"
#include "xlsx/worksheet_ext_writer.h"

namespace xlsx {

namespace {

using formula::StructuralChange;

StructuralChange structural_change(const model::KeptLineChange& c) {
  const formula::Axis axis = c.columns ? formula::Axis::Cols : formula::Axis::Rows;
  if (c.insert) return formula::InsertLines{c.at, c.count, axis};
  return formula::DeleteLines{c.at, c.count, axis};
}

std::optional<core::RangeRef> moved_range(const core::RangeRef& range, const StructuralChange& change) {
  formula::Reference ref;
  ref.area.kind = formula::Area::Kind::Range;
  ref.area.start = {range.start.row, range.start.col, false, false};
  ref.area.end = {range.end.row, range.end.col, false, false};
  const std::optional<formula::Reference> moved = formula::adjust_reference(ref, change);
  if (!moved) return std::nullopt;
  const formula::Area& a = moved->area;
  return core::RangeRef{{std::min(a.start.row, a.end.row), std::min(a.start.col, a.end.col)},
                        {std::max(a.start.row, a.end.row), std::max(a.start.col, a.end.col)}};
}

std::vector<core::RangeRef> moved_ranges(std::span<const core::RangeRef> ranges,
                                         const StructuralChange& change) {
  std::vector<core::RangeRef> out;
  for (const core::RangeRef& r : ranges) {
    if (std::optional<core::RangeRef> m = moved_range(r, change)) out.push_back(*m);
  }
  return out;
}

// How far the relative references of a rule move when the first cell of its
// ranges is deleted and the ranges go on: the cell that becomes the first
// was `count` lines on, so the rule reads from there (rows, cols).
std::pair<int64_t, int64_t> anchor_move(std::span<const core::RangeRef> before,
                                        std::span<const core::RangeRef> after,
                                        const model::KeptLineChange& c) {
  if (before.empty() || after.empty() || c.insert) return {0, 0};
  const core::CellRef old_first = before.front().start;
  const uint32_t line = c.columns ? old_first.col : old_first.row;
  if (line < c.at || line - c.at >= c.count) return {0, 0};
  core::CellRef was = after.front().start;
  (c.columns ? was.col : was.row) += c.count;
  return {int64_t(was.row) - int64_t(old_first.row), int64_t(was.col) - int64_t(old_first.col)};
}

struct CellRangeEdit {
  size_t at = 0;
  size_t length = 0;
  std::string text;  // escaped, ready to write
};

// One range list of the element: where its text is, and the element that
// holds it, which goes when the list vanishes.
struct RangeSite {
  size_t at = 0, length = 0;
  size_t element_begin = 0, element_end = 0;
  size_t depth = 0;  // of the holding element; 0 is the root
};

struct FormulaSite {
  size_t at = 0, length = 0;
};

// The formula after the changes, escaped; none when it is unchanged or does
// not parse (it then stays as written, as the model's own formulas do).
std::optional<std::string> moved_formula(std::string_view raw, std::string_view sheet,
                                         std::span<const model::KeptLineChange> changes,
                                         std::span<const std::pair<int64_t, int64_t>> moves) {
  return rewritten_kept_formula(raw, [&](formula::Expr tree) {
    for (size_t i = 0; i < changes.size(); ++i) {
      if (moves[i].first != 0 || moves[i].second != 0)
        tree = formula::shift_formula_references(std::move(tree), moves[i].first, moves[i].second);
      tree = formula::apply_structural_change(std::move(tree), sheet, sheet, structural_change(changes[i]));
    }
    return tree;
  });
}

}  // namespace

std::optional<std::string> shift_kept_cell_ranges(std::string_view text, std::string_view sheet_name,
                                                 std::span<const model::KeptLineChange> changes) {
  std::vector<RangeSite> ranges;
  std::vector<FormulaSite> formulas;
  std::vector<size_t> open;  // the begin of each open element
  enum class Inside { None, Sqref, Formula } inside = Inside::None;
  XmlTokenizer tokens(text);
  for (;;) {
    const XmlToken t = tokens.next();
    if (t.kind == XmlTokenKind::Error) return std::nullopt;
    if (t.kind == XmlTokenKind::End) {
      if (!open.empty()) return std::nullopt;
      break;
    }
    if (t.kind == XmlTokenKind::StartTag || t.kind == XmlTokenKind::EmptyTag) {
      const std::string_view name = xml_local_name(t.name);
      const size_t depth = open.size();
      const size_t end = tokens.position();
      XmlAttributeScanner attrs(t.content);
      XmlRawAttribute a;
      while (attrs.next(a)) {
        if (!a.ok) return std::nullopt;
        if (a.name == "sqref")
          ranges.push_back({size_t(a.value.data() - text.data()), a.value.size(), t.offset,
                            t.kind == XmlTokenKind::EmptyTag ? end : 0, depth});
      }
      inside = Inside::None;
      if (t.kind == XmlTokenKind::StartTag) {
        if (name == "sqref") inside = Inside::Sqref;
        if (name == "f") inside = Inside::Formula;
        // A list held as text belongs to the element around it.
        if (inside == Inside::Sqref)
          ranges.push_back({end, 0, depth == 0 ? t.offset : open.back(), 0, depth == 0 ? 0 : depth - 1});
        open.push_back(t.offset);
        if (inside == Inside::Formula) formulas.push_back({end, 0});
      }
      continue;
    }
    if (t.kind == XmlTokenKind::Text && inside != Inside::None) {
      const size_t at = size_t(t.content.data() - text.data());
      if (inside == Inside::Sqref) {
        ranges.back().at = at;
        ranges.back().length = t.content.size();
      }
      if (inside == Inside::Formula) formulas.back() = {at, t.content.size()};
      continue;
    }
    if (t.kind == XmlTokenKind::EndTag) {
      if (open.empty()) return std::nullopt;
      const size_t begin = open.back();
      open.pop_back();
      // The element that holds a range list ends here.
      for (RangeSite& r : ranges) {
        if (r.element_begin == begin && r.element_end == 0) r.element_end = tokens.position();
      }
    }
    inside = Inside::None;
  }
  if (ranges.empty()) return std::string(text);

  std::vector<CellRangeEdit> edits;
  std::vector<std::pair<size_t, size_t>> removed;  // element spans that go
  std::vector<std::pair<int64_t, int64_t>> moves(changes.size(), {0, 0});
  size_t kept = 0;
  for (size_t k = 0; k < ranges.size(); ++k) {
    const RangeSite& site = ranges[k];
    std::string list;
    if (!append_xml_text(list, text.substr(site.at, site.length))) return std::nullopt;
    std::vector<core::RangeRef> now = parse_sqref(list);
    if (now.empty()) {  // named no cells as read: nothing to follow
      ++kept;
      continue;
    }
    for (size_t i = 0; i < changes.size() && !now.empty(); ++i) {
      std::vector<core::RangeRef> next = moved_ranges(now, structural_change(changes[i]));
      // The rules' formulas read from the first cell of the first list.
      if (k == 0) moves[i] = anchor_move(now, next, changes[i]);
      now = std::move(next);
    }
    if (now.empty()) {
      if (site.depth == 0) return std::nullopt;
      removed.emplace_back(site.element_begin, site.element_end);
      continue;
    }
    ++kept;
    std::string written = sqref_text(now);
    if (written != list) edits.push_back({site.at, site.length, xml_escape_text(written)});
  }
  if (kept == 0) return std::nullopt;
  for (const FormulaSite& f : formulas) {
    if (std::optional<std::string> moved =
            moved_formula(text.substr(f.at, f.length), sheet_name, changes, moves))
      edits.push_back({f.at, f.length, std::move(*moved)});
  }

  // Edits inside removed elements go with them.
  std::erase_if(edits, [&](const CellRangeEdit& e) {
    return std::any_of(removed.begin(), removed.end(),
                       [&](const auto& span) { return e.at >= span.first && e.at < span.second; });
  });
  for (const auto& [begin, end] : removed) edits.push_back({begin, end - begin, std::string()});
  std::sort(edits.begin(), edits.end(),
            [](const CellRangeEdit& a, const CellRangeEdit& b) { return a.at < b.at; });
  std::string out;
  out.reserve(text.size());
  size_t copied = 0;
  for (const CellRangeEdit& e : edits) {
    if (e.at < copied) continue;  // inside an element already removed
    out.append(text.substr(copied, e.at - copied));
    out += e.text;
    copied = e.at + e.length;
  }
  out.append(text.substr(copied));
  return out;
}

std::optional<std::string> kept_cell_ranges_written(const model::Sheet& sheet, const KeptXml& element) {
  if (sheet.kept_line_changes.empty()) return element.text;
  return shift_kept_cell_ranges(element.text, sheet.name, sheet.kept_line_changes);
}

}  // namespace xlsx
