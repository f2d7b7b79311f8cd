/*
 * Applies one copy or cut to a workbook, repeating the source block over as many tiles as the
 * request asks for. For a cut, paste_cells first lifts the cells and everything attached to them
 * off the source sheet. PasteRun then works out each destination cell into a buffer, stores the
 * buffer in one merge and brings over the merged areas. After that a cut gets its links, tables
 * and conditional formats placed and the references to the block rewritten. Source content is read
 * from the snapshot or the lifted cells, so source and destination may overlap.
 */
#include "paste/paste_core.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "core/number_locale.h"
#include "core/text_space.h"
#include "core/typed_input.h"
#include "datatools/formula_move.h"
#include "datatools/validation.h"
#include "formula/parser.h"
#include "formula/printer.h"
#include "formula/rewrite.h"
#include "formula/walk.h"
#include "model/cell_walk.h"
#include "model/formula_tree.h"
#include "model/sheet_cells.h"
#include "model/style_number_format.h"
#include "model/style_table.h"
#include "model/table.h"
#include "model/workbook_copy.h"
#include "paste/moved_block_references.h"
#include "paste/pasted_names.h"
#include "paste/paste_merges.h"
#include "structure/formula_records.h"

namespace paste {
namespace {

// Text counts as a number when the default locale's input rules can read it after trimming, so "
// 12 " is 12. An error value or unreadable text gives none, which callers must keep apart from 0,
// the reading of an empty cell.
std::optional<double> operand_number(const core::Value& v, bool date1904) {
  switch (v.kind()) {
    case core::ValueKind::Empty:
      return 0.0;
    case core::ValueKind::Number:
      return v.as_number();
    case core::ValueKind::Bool:
      return v.as_bool() ? 1.0 : 0.0;
    case core::ValueKind::Text: {
      auto parsed =
          core::parse_number_input(core::trim_white_space(v.as_text()), date1904, core::default_locale());
      if (!parsed) return std::nullopt;
      return parsed->value;
    }
    default:
      return std::nullopt;
  }
}

// "+", "-", "*" or "/" for the four arithmetic operations; none otherwise.
std::optional<char> operation_sign(PasteOperation operation) {
  switch (operation) {
    case PasteOperation::Add:
      return '+';
    case PasteOperation::Subtract:
      return '-';
    case PasteOperation::Multiply:
      return '*';
    case PasteOperation::Divide:
      return '/';
    case PasteOperation::None:
    case PasteOperation::Unrecognised:
      break;
  }
  return std::nullopt;
}

// None when either corner has no shifted position: a range is moved whole or not at all, never
// clipped at the edge of the sheet.
std::optional<core::RangeRef> moved_range(const core::RangeRef& r, int64_t dr, int64_t dc) {
  auto start = core::cell_ref_offset(r.start, dr, dc);
  auto end = core::cell_ref_offset(r.end, dr, dc);
  if (!start || !end) return std::nullopt;
  return core::RangeRef{*start, *end};
}

// A move leaves nothing of the cut block behind: its notes, the merged areas
// inside it and its share of every validation go with the cells, which the
// paste gives to the destination.
void clear_moved_block_extras(model::Sheet& sheet, const core::RangeRef& block) {
  std::erase_if(sheet.comments.mut(), [&](const auto& entry) { return block.contains(entry.first); });
  // A merged area that only partly overlaps the block stays on the sheet, hence the test of both
  // corners.
  std::erase_if(sheet.merges,
                [&](const core::RangeRef& m) { return block.contains(m.start) && block.contains(m.end); });
  // The last argument is the number of leading validations to look at. Here it is the full size,
  // while paste_validation passes a smaller count to spare the ones it appended itself.
  datatools::remove_validation_ranges(sheet.validations, {&block, 1}, sheet.validations.size());
}

// What a cut block takes along besides its cells: its hyperlinks, and its
// share of every conditional format, shifted to where the block lands.
struct MovedExtras {
  std::vector<std::pair<core::CellRef, model::Hyperlink>> links;
  struct RuleParts {
    // The index stays valid until place_moved_extras uses it, because a rule that loses all its
    // ranges is left in the list with none and is erased only at the end of that method.
    size_t index;                        // the rule on the source sheet
    core::CellRef anchor;                // where its formulas are written for, before the cut
    std::vector<core::RangeRef> inside;  // the parts of its ranges inside the block
  };
  std::vector<RuleParts> rule_parts;
  // The tables the block holds whole: they go where their cells go.
  std::vector<model::Table> tables;
};

// Lifts hyperlinks, conditional format parts and whole tables off the sheet before anything is
// pasted, so that clearing the landing area cannot remove them when it overlaps the block. The
// result must be handed to place_moved_extras, since the sheet no longer holds these items.
MovedExtras take_moved_extras(model::Sheet& sheet, const core::RangeRef& block) {
  MovedExtras out;
  for (auto it = sheet.hyperlinks.begin(); it != sheet.hyperlinks.end();) {
    if (!block.contains(it->first)) {
      ++it;
      continue;
    }
    out.links.emplace_back(it->first, std::move(it->second));
    it = sheet.hyperlinks.erase(it);
  }
  for (size_t i = 0; i < sheet.cond_formats.size(); ++i) {
    std::vector<core::RangeRef>& ranges = sheet.cond_formats[i].ranges;
    std::vector<core::RangeRef> inside, kept;
    for (const core::RangeRef& r : ranges) {
      const std::optional<core::RangeRef> part = core::range_intersection(r, block);
      if (!part) {
        kept.push_back(r);
        continue;
      }
      inside.push_back(*part);
      // A rule on A1:A10 with the block A4:A6 splits into the inside part A4:A6 and the kept
      // ranges A1:A3 and A7:A10.
      for (const core::RangeRef& rest : datatools::subtract_range(r, block)) kept.push_back(rest);
    }
    if (inside.empty()) continue;
    // The anchor has to be read before the kept ranges replace the old ones, because the first
    // range may lose its first cell. The list is not empty here, as at least one range met the
    // block.
    const core::CellRef anchor = ranges.front().start;
    ranges = std::move(kept);
    out.rule_parts.push_back({i, anchor, std::move(inside)});
  }
  std::vector<model::Table>& tables = sheet.tables.mut();
  for (auto it = tables.begin(); it != tables.end();) {
    // A table that reaches beyond the block is not moved and keeps its range.
    if (!block.contains(it->range.start) || !block.contains(it->range.end)) {
      ++it;
      continue;
    }
    out.tables.push_back(std::move(*it));
    it = tables.erase(it);
  }
  return out;
}

// Calls f on every formula text of a rule: operands, expressions and
// formula thresholds.
template <typename F>
void for_each_rule_formula(model::CfRule& rule, F&& f) {
  // Thresholds given in another form than a formula have no text to rewrite and are passed over.
  auto threshold = [&](model::CfValueKind& kind) {
    if (auto* formula = std::get_if<model::CfValueKind::Formula>(&kind.form)) f(formula->text);
  };
  // f gets each text by reference and may replace it in place. Rule forms not named below carry no
  // formula for it and are left as they are.
  std::visit(
      [&](auto& form) {
        using Form = std::decay_t<decltype(form)>;
        if constexpr (std::is_same_v<Form, model::CfRule::CellIs>) {
          f(form.a);
          if (form.b) f(*form.b);
        } else if constexpr (std::is_same_v<Form, model::CfRule::Expression>) {
          f(form.formula);
        } else if constexpr (std::is_same_v<Form, model::CfRule::ColorScale>) {
          for (auto& stop : form.stops) threshold(stop.first);
        } else if constexpr (std::is_same_v<Form, model::CfRule::DataBar>) {
          threshold(form.min);
          threshold(form.max);
        } else if constexpr (std::is_same_v<Form, model::CfRule::IconSet>) {
          for (auto& t : form.thresholds) threshold(t);
        }
      },
      rule.form);
}

// How a cut block went: the sheets it left and reached, and the change that
// the references into it follow.
struct BlockMove {
  // The names are views and the change is a reference, so the caller must keep all three alive
  // while the extras are placed. paste_cells holds them as locals.
  std::string_view source_sheet;
  std::string_view dest_sheet;
  const formula::StructuralChange& change;
};

// A rule formula written for `anchor`, rewritten for the first cell of a part
// of the rule's ranges that the cut took from `part_start`: at the new place
// its relative references name the cells they named for the part before (on
// the source sheet when the part went to another), and those into the block
// follow the block, as the moved cells' own formulas do.
std::string moved_rule_formula(const std::string& text, core::CellRef anchor, core::CellRef part_start,
                               const BlockMove& move) {
  // Works in three steps whose order matters: shift to the part's first cell, name the source
  // sheet where a reference has none, then let the references into the block follow it. For a rule
  // on A1:A10 with A1>0, moving A4:A6 to D4 gives A4>0 by the shift and D4>0 by the move. With
  // B1>0 the result stays B4>0, because B4 lies outside the block.
  const bool other_sheet = move.source_sheet != move.dest_sheet;
  auto touches = [](const formula::Expr&, std::string_view, structure::FormulaSite) { return true; };
  auto rewrite = [&](formula::Expr&& tree, std::string_view,
                     structure::FormulaSite) -> std::optional<formula::Expr> {
    // The offsets are widened to signed 64 bits before subtracting, since a part may start above
    // or to the left of the anchor.
    formula::Expr at_part = formula::shift_formula_references(
        std::move(tree), int64_t(part_start.row) - anchor.row, int64_t(part_start.col) - anchor.col);
    if (other_sheet) {
      at_part = formula::rewrite_formula(std::move(at_part), [&](formula::Expr&& e) -> formula::Expr {
        // The rule will live on the destination sheet, where a reference without a sheet would
        // name that sheet's cells instead of the source's.
        if (auto* ref = e.get_if<formula::RefNode>();
            ref && ref->ref.sheet.kind == formula::SheetSpec::Kind::None)
          ref->ref.sheet = formula::SheetSpec::sheet(std::string(move.source_sheet));
        return std::move(e);
      });
    }
    return formula::apply_structural_change(std::move(at_part), move.dest_sheet, move.source_sheet,
                                            move.change);
  };
  const structure::FormulaRewrite rw{touches, rewrite};
  std::optional<std::string> next =
      structure::rewrite_formula_record_text(text, move.dest_sheet, structure::FormulaSite::CondFormat, rw);
  // When the record rewriter hands back no new text, the formula is kept as it was written.
  return next ? std::move(*next) : text;
}

// The same text as the rule itself reads it at `to`.
std::string rule_formula_at(const std::string& text, core::CellRef anchor, core::CellRef to) {
  // A plain shift, without following the move. Comparing its result with that of
  // moved_rule_formula tells whether a moved part can still share its old rule.
  auto touches = [](const formula::Expr&, std::string_view, structure::FormulaSite) { return true; };
  auto rewrite = [&](formula::Expr&& tree, std::string_view,
                     structure::FormulaSite) -> std::optional<formula::Expr> {
    return formula::shift_formula_references(std::move(tree), int64_t(to.row) - anchor.row,
                                             int64_t(to.col) - anchor.col);
  };
  const structure::FormulaRewrite rw{touches, rewrite};
  std::optional<std::string> next =
      structure::rewrite_formula_record_text(text, {}, structure::FormulaSite::CondFormat, rw);
  return next ? std::move(*next) : text;
}

// Gives the destination the moved links and rule parts, after the block's
// landing area lost its own. A moved part whose formulas read differently at
// its new place than the rule it came from would read them there becomes a
// rule of its own; otherwise it joins its rule again, so that rankings and
// scales still span the whole rule.
void place_moved_extras(MovedExtras extras, model::Sheet& source, model::Sheet& dest, const BlockMove& move,
                        const core::RangeRef& landing, int64_t dr, int64_t dc) {
  // The comparison is by address: for a move within one sheet paste_cells passes the same object
  // twice, and source and dest are then two names for it.
  const bool same_sheet = &source == &dest;
  for (model::Table& table : extras.tables) {
    // The landing holds the whole block, so the table fits where it lands.
    if (std::optional<core::RangeRef> to = moved_range(table.range, dr, dc)) table.range = *to;
    dest.tables.mut().push_back(std::move(table));
  }
  // The block's own links were taken out earlier, so this drops only links that the moved cells
  // cover. It has to come before the loop below, or it would remove the links just placed.
  std::erase_if(dest.hyperlinks.mut(), [&](const auto& entry) { return landing.contains(entry.first); });
  for (auto& [cell, link] : extras.links) {
    if (std::optional<core::CellRef> to = core::cell_ref_offset(cell, dr, dc))
      dest.hyperlinks[*to] = std::move(link);
  }
  for (MovedExtras::RuleParts& moved : extras.rule_parts) {
    std::vector<core::RangeRef> shifted;
    core::CellRef part_start{};
    for (const core::RangeRef& part : moved.inside) {
      auto start = core::cell_ref_offset(part.start, dr, dc);
      auto end = core::cell_ref_offset(part.end, dr, dc);
      if (!start || !end) continue;
      // part_start must belong to the same part as shifted.front(), so it is taken from the first
      // part that fits on the sheet and not simply from the first part.
      if (shifted.empty()) part_start = part.start;
      shifted.push_back(core::RangeRef{*start, *end});
    }
    model::CondFormat& staying = source.cond_formats[moved.index];
    // Copied before the formulas of the staying rule are rewritten below. The moved part is worked
    // out from texts still written for moved.anchor, and would be shifted twice if it started from
    // the rewritten ones.
    const model::CondFormat rule_before = staying;
    // The ranges left behind may start elsewhere now: their formulas are
    // written for their new first cell.
    if (!staying.ranges.empty() && staying.ranges.front().start != moved.anchor) {
      const core::CellRef front = staying.ranges.front().start;
      for_each_rule_formula(staying.rule,
                            [&](std::string& text) { text = rule_formula_at(text, moved.anchor, front); });
    }
    if (shifted.empty()) continue;
    const core::CellRef new_anchor = shifted.front().start;
    model::CondFormat rebased = rule_before;
    bool reads_as_rule = true;
    for_each_rule_formula(rebased.rule, [&](std::string& text) {
      std::string next = moved_rule_formula(text, moved.anchor, part_start, move);
      // For a rule on A1:A10, with A4:A6 moved to D4, the formula A1>0 gives D4>0 both ways, so
      // the part can rejoin. B1>0 gives B4>0 for the moved part but E4>0 as the rule would read it
      // at D4, so the part needs a rule of its own.
      if (next != rule_formula_at(text, moved.anchor, new_anchor)) reads_as_rule = false;
      text = std::move(next);
    });
    if (same_sheet && reads_as_rule && !staying.ranges.empty()) {
      staying.ranges.insert(staying.ranges.end(), shifted.begin(), shifted.end());
      continue;
    }
    rebased.ranges = std::move(shifted);
    // A rule that lay wholly in the block is replaced in its own slot, which keeps its place among
    // the sheet's rules. A new rule is appended at the end, so the indexes of the parts still to
    // come stay right.
    if (same_sheet && staying.ranges.empty())
      staying = std::move(rebased);
    else
      dest.cond_formats.push_back(std::move(rebased));
  }
  // A rule whose every range went to another sheet is gone from the source.
  std::erase_if(source.cond_formats.mut(), [](const model::CondFormat& cf) { return cf.ranges.empty(); });
}

// One copied cell, as the paste reads it.
struct SourceCell {
  // The pointer refers either to `viewed`, for a cell read from the snapshot, or to an element of
  // PasteRun's moved cells. It is good only as long as that holder is.
  SourceCell() = default;
  SourceCell(const SourceCell&) = delete;  // `cell` may point into itself
  SourceCell& operator=(const SourceCell&) = delete;

  const model::Cell* cell = nullptr;  // none: an empty position
  model::Cell viewed;                 // storage when read from the snapshot
  model::CellPicturePtr picture;
};

// Carries out one paste on one destination sheet. The calls must come in the order use_moved_cells
// (for a cut), paste_blocks, store_cells, paste_merges: the merges empty cells that have to be
// stored by then. It keeps references to the request, the workbook and the list of changes, so it
// must not outlive them.
class PasteRun {
 public:
  PasteRun(const PasteRequest& req, model::Workbook& workbook, std::vector<model::CellKey>& changed,
           const model::Sheet& src, model::Sheet& dest)
      : req_(req),
        workbook_(workbook),
        changed_(changed),
        src_(src),
        dest_(dest),
        date1904_(workbook.date_system == core::DateSystem::D1904),
        preexisting_validations_(dest.validations.size()) {}

  // Cells taken out of the source by a move, in row-major order.
  void use_moved_cells(std::vector<model::TakenCell> cells, model::CellPictureMap pictures,
                       std::string source_name) {
    // read_source looks cells up here by binary search, so the row-major order is a requirement
    // and not just a convenience.
    moved_ = std::move(cells);
    moved_pictures_ = std::move(pictures);
    move_source_name_ = std::move(source_name);
  }

  void paste_blocks() {
    const core::RangeRef& s = req_.source_range;
    const uint64_t positions = s.rows() * s.cols() * req_.repeat_rows * req_.repeat_cols;
    // Only a reservation, capped at 16,777,216 entries so that a huge request does not claim its
    // full size up front. The buffer still grows beyond that if needed.
    writes_.reserve(size_t(std::min<uint64_t>(positions, uint64_t(1) << 24)));
    for (uint32_t bi = 0; bi < req_.repeat_rows; ++bi) {
      for (uint32_t bj = 0; bj < req_.repeat_cols; ++bj) {
        moved_formulas_.clear();  // the offset changes with the block
        // 64-bit sums keep a tile beyond the last row or column from wrapping round to the top of
        // the sheet. Such positions are skipped one by one below, and the part that fits is still
        // pasted.
        const uint64_t top = uint64_t(req_.dest_top_left.row) + uint64_t(bi) * req_.block_rows;
        const uint64_t left = uint64_t(req_.dest_top_left.col) + uint64_t(bj) * req_.block_cols;
        for (uint32_t r = 0; r < s.rows(); ++r) {
          for (uint32_t c = 0; c < s.cols(); ++c) {
            // Transposing swaps the offsets inside the tile: the source cell at row 0, column 2 of
            // the block lands at row 2, column 0 of the tile.
            const uint64_t row = top + (req_.transpose ? c : r);
            const uint64_t col = left + (req_.transpose ? r : c);
            if (row > core::kLastRow || col > core::kLastCol) continue;
            paste_cell({s.start.row + r, s.start.col + c}, {uint32_t(row), uint32_t(col)});
          }
        }
      }
    }
  }

  // Stores the written cells in one pass per band: every destination cell
  // was read before any was written, and no position is written twice.
  void store_cells() {
    // Writes arrive tile by tile, so two tiles side by side, or a transposed block, are not in
    // row-major order. The merge below needs that order; a single plain tile already has it and
    // skips the sort.
    auto row_major = [](const model::TakenCell& a, const model::TakenCell& b) {
      return a.row != b.row ? a.row < b.row : a.col < b.col;
    };
    if (!std::is_sorted(writes_.begin(), writes_.end(), row_major))
      std::sort(writes_.begin(), writes_.end(), row_major);
    for (const model::TakenCell& w : writes_) {
      // The merge is given cells with content only, so an empty result has to remove what the
      // destination held, or the old cell would survive the paste.
      if (model::cell_is_empty(w.cell)) model::remove_cell(dest_.cells, w.row, w.col);
    }
    std::erase_if(writes_, [](const model::TakenCell& w) { return model::cell_is_empty(w.cell); });
    model::cell_store_merge_sorted(dest_.cells, writes_);
    writes_.clear();
  }

  void paste_merges() {
    if (!paste_carries_merges(req_)) return;
    // The block's formats replace those of the cells it covers, merged
    // areas among them: the areas wholly under it go, and its own come.
    const core::RangeRef area = pasted_area(req_);
    std::erase_if(dest_.merges,
                  [&](const core::RangeRef& d) { return area.contains(d.start) && area.contains(d.end); });
    const core::RangeRef& s = req_.source_range;
    const int64_t dr = int64_t(req_.dest_top_left.row) - s.start.row;
    const int64_t dc = int64_t(req_.dest_top_left.col) - s.start.col;
    for (const core::RangeRef& m : src_.merges) {
      // The list read here is the snapshot's, so a cut block's merged areas are still found
      // although paste_cells has already removed them from the live sheet. An area reaching
      // outside the source block is not carried.
      if (!s.contains(m.start) || !s.contains(m.end)) continue;
      std::optional<core::RangeRef> to = moved_range(m, dr, dc);
      if (!to) continue;
      // An area that sticks out of the pasted block survives the first sweep. It must go as soon
      // as it meets an incoming one, because merged areas may not overlap.
      std::erase_if(dest_.merges,
                    [&](const core::RangeRef& d) { return core::range_intersection(d, *to).has_value(); });
      dest_.merges.push_back(*to);
      empty_covered_cells(*to);
    }
  }

 private:
  bool what_is(PasteWhat a) const { return req_.what == a; }

  // A merged area shows its first cell only: what the paste left in the
  // others (a skipped blank keeps the old value) would count unseen.
  void empty_covered_cells(const core::RangeRef& area) {
    std::vector<core::CellRef> covered;
    // The positions are collected first, since writing to the cell store while walking it could
    // upset the walk.
    for (const model::CellEntry& e : model::cells_in_range(dest_.cells, area))
      if (e.row != area.start.row || e.col != area.start.col) covered.push_back({e.row, e.col});
    for (const core::CellRef& c : covered) {
      // The value and formula go but the style stays, and the position is reported as changed so
      // that dependents can take notice.
      const uint32_t style = model::cell_style_index(dest_, c.row, c.col);
      model::sheet_set_cell(dest_, c.row, c.col, model::Cell{core::Value(), nullptr, style});
      changed_.push_back({req_.dest_sheet, c.row, c.col});
    }
  }

  void read_source(core::CellRef at, SourceCell& out) {
    // A cut reads the cells lifted from the workbook, and a copy reads the snapshot. A position
    // without a stored cell leaves out.cell null, which the callers treat as empty with style 0.
    if (req_.cut_move) {
      auto it =
          std::lower_bound(moved_.begin(), moved_.end(), at, [](const model::TakenCell& t, core::CellRef p) {
            return core::CellRef{t.row, t.col} < p;
          });
      if (it != moved_.end() && it->row == at.row && it->col == at.col) out.cell = &it->cell;
      auto pic = moved_pictures_.find(at);
      if (pic != moved_pictures_.end()) out.picture = pic->second;
      return;
    }
    if (model::CellView v = model::find_cell(src_.cells, at.row, at.col)) {
      out.viewed = v.to_cell();
      out.cell = &out.viewed;
    }
    if (!src_.cell_pictures->empty()) {
      auto pic = src_.cell_pictures->find(at);
      if (pic != src_.cell_pictures->end()) out.picture = pic->second;
    }
  }

  uint32_t map_style(uint32_t index) {
    // Style indexes mean something only within their own table. From another document, each
    // distinct index is interned into the workbook once and then answered from the map.
    if (req_.same_document) return index;
    auto [it, inserted] = style_map_.try_emplace(index, 0);
    if (inserted)
      it->second =
          model::intern_style(workbook_.styles.mut(), model::style_at(*req_.snapshot->styles, index));
    return it->second;
  }

  uint32_t with_source_number_format(uint32_t style, uint32_t source_style) {
    // The format is carried over by its value, not by an index, so this works for a source in
    // another document without map_style.
    const model::Style& from = model::style_at(*req_.snapshot->styles, source_style);
    return model::style_with_number_format(workbook_.styles.mut(), style, from.num_fmt);
  }

  // The source formula as it goes to `to`; null when it does not parse.
  model::FormulaPtr move_pasted_formula(const model::FormulaPtr& f, core::CellRef from, core::CellRef to) {
    // Within one untransposed tile every cell moves by the same offset, so cells that share a
    // formula object go on sharing its moved copy. Transposed, the offset varies: the cell at row
    // 0, column 1 moves by +1 and -1 while the one at 0, 0 stays. A null result is cached too,
    // which saves parsing a bad formula again.
    const bool cacheable = !req_.transpose;
    if (cacheable) {
      auto hit = moved_formulas_.find(f.get());
      if (hit != moved_formulas_.end()) return hit->second;
    }
    model::FormulaPtr out = move_formula_uncached(f, from, to);
    if (cacheable) moved_formulas_.emplace(f.get(), out);
    return out;
  }

  model::FormulaPtr move_formula_uncached(const model::FormulaPtr& f, core::CellRef from, core::CellRef to) {
    const int64_t dr = int64_t(to.row) - from.row;
    const int64_t dc = int64_t(to.col) - from.col;
    std::shared_ptr<const formula::Expr> tree = model::formula_ast(*f);
    // With null, take_content falls back to the cell's stored value.
    if (!tree) return nullptr;
    if (!req_.cut_move) {
      // A copy has no array area; a formula without relative references
      // reads the same anywhere.
      if (!f->array() && ((dr == 0 && dc == 0) || !formula::has_relative_reference(*tree))) return f;
      return model::make_formula(model::formula_moved_by(*f, dr, dc));
    }
    std::optional<core::RangeRef> array;
    if (f->array()) array = moved_range(*f->array(), dr, dc);
    // A cut formula keeps its text on the same sheet, because its references go on naming the same
    // cells. Those that point into the block are dealt with at the end by
    // rewrite_references_to_moved_block. Only an array area has to be shifted here.
    if (req_.dest_sheet == req_.source_sheet) {
      if (!f->array()) return f;
      model::Formula moved(f->text(), tree);
      moved.set_array(array);
      return model::make_formula(std::move(moved));
    }
    // Onto another sheet, references without a sheet keep naming the source.
    formula::Expr qualified = formula::rewrite_formula(*tree, [&](formula::Expr&& e) -> formula::Expr {
      if (auto* ref = e.get_if<formula::RefNode>();
          ref && ref->ref.sheet.kind == formula::SheetSpec::Kind::None)
        ref->ref.sheet = formula::SheetSpec::sheet(move_source_name_);
      return std::move(e);
    });
    // The text is rebuilt from the tree because sheet names were added to it, whereas the branch
    // above can reuse the original text.
    model::Formula moved = model::formula_from_ast(std::move(qualified));
    moved.set_array(array);
    return model::make_formula(std::move(moved));
  }

  model::FormulaPtr link_formula(core::CellRef from) {
    std::string text = "=";
    // The sheet name is left out only when source and destination are the same sheet of the same
    // document.
    if (!(req_.same_document && req_.dest_sheet == req_.source_sheet)) {
      text += formula::quote_sheet_name(req_.source_sheet_name);
      text += '!';
    }
    text += core::cell_ref_text(from);
    return model::make_formula(model::formula_from_text(text));
  }

  // The content of a copied cell: its formula moved, else its stored value.
  void take_content(model::Cell& out, const SourceCell& source, core::CellRef from, core::CellRef to) {
    // Both fields are cleared first, because the cell passed in is a copy of the destination and
    // would otherwise keep old content when the source is empty.
    out.formula = nullptr;
    out.value = core::Value();
    if (!source.cell) return;
    if (source.cell->formula) {
      out.formula = move_pasted_formula(source.cell->formula, from, to);
      if (out.formula) return;
    }
    out.value = source.cell->value;
  }

  void apply_operation(model::Cell& cell, model::CellPicturePtr& picture, const model::Cell& dest,
                       bool dest_had_picture) {
    // No arithmetic is possible with a picture on either side, so the result is #VALUE! and no
    // picture is left in the cell.
    if (picture || dest_had_picture) {
      cell.value = core::Value::error(core::CellError::Value);
      picture = nullptr;
      return;
    }
    // Copied because the next line overwrites cell.value, while the formula branch below still
    // needs the operand.
    const core::Value pasted = cell.value;
    cell.value = combine_pasted_value(dest.value, pasted, req_.operation, date1904_);
    const std::optional<char> sign = operation_sign(req_.operation);
    // A destination formula stays live by being wrapped: A1+B1 with 5 pasted by Multiply becomes
    // =(A1+B1)*5. The parentheses keep the old formula together whatever its operators. An empty
    // operand is written as 0, and other kinds of value replace the formula.
    if (dest.formula && sign && (pasted.is_empty() || pasted.is_number())) {
      std::string text = "=(";
      text += dest.formula->text();
      text += ')';
      text += *sign;
      core::append_number_text(text, pasted.is_number() ? pasted.as_number() : 0.0);
      cell.formula = model::make_formula(model::formula_from_text(text));
      cell.value = core::Value();
    }
  }

  void paste_validation(core::CellRef from, core::CellRef to) {
    const model::Validation* found = nullptr;
    // The first validation that covers the cell wins.
    for (const model::Validation& v : src_.validations) {
      if (std::any_of(v.ranges.begin(), v.ranges.end(),
                      [&](const core::RangeRef& r) { return r.contains(from); })) {
        found = &v;
        break;
      }
    }
    // Validations this paste appended cover cells already pasted, never `to`.
    const core::RangeRef target{to, to};
    // Done before the test for `found`, so a source cell without validation clears the
    // destination's. The returned count has to be stored, since removing ranges may drop whole
    // validations and shift the line between the old and the appended ones.
    preexisting_validations_ =
        datatools::remove_validation_ranges(dest_.validations, {&target, 1}, preexisting_validations_);
    if (!found) return;
    model::Validation copy = clone_validation(*found);
    // The formulas are written for the first cell of the first range, not for the copied cell. For
    // a validation on A1:A10 with B1, copying A4 to D7 moves the text by 6 rows and 3 columns to
    // E7, which is the cell to the right of D7 just as B4 is to the right of A4.
    const core::CellRef anchor = copy.ranges.empty() ? from : copy.ranges.front().start;
    copy.f1 = datatools::move_formula_text(copy.f1, anchor, to);
    if (copy.f2) copy.f2 = datatools::move_formula_text(*copy.f2, anchor, to);
    copy.ranges = {core::RangeRef{to, to}};
    dest_.validations.push_back(std::move(copy));
  }

  void paste_comment(core::CellRef from, core::CellRef to) {
    auto it = src_.comments.find(from);
    // A source cell without a note leaves the destination's note alone.
    if (it != src_.comments.end()) dest_.comments.insert_or_assign(to, clone_comment(it->second));
  }

  // Works out one destination cell. It starts from a copy of what is there, lets the kind of paste
  // replace its share, and puts the result in writes_ instead of the sheet. Notes, validations,
  // pictures and column settings are written straight away.
  void paste_cell(core::CellRef from, core::CellRef to) {
    SourceCell source;
    read_source(from, source);
    // What the source position shows: its stored value, else a spilled one.
    const core::Value* shown = nullptr;
    if (!req_.cut_move && source.cell && (!source.cell->value.is_empty() || source.cell->formula))
      shown = &source.cell->value;
    else
      shown = model::value_ref_at(src_, from.row, from.col);
    // A formula is never blank, even when its stored value is empty, and neither is a position
    // with a picture. A skipped position is not reported as changed.
    if (req_.skip_blanks && !source.picture && (!shown || shown->is_empty()) &&
        !(source.cell && source.cell->formula))
      return;

    model::Cell dest_cell;
    if (model::CellView d = model::find_cell(dest_.cells, to.row, to.col)) {
      dest_cell = d.to_cell();
    } else {
      // Without a stored cell the position shows the style of its row or column, so the new cell
      // must take that over to look the same.
      dest_cell.style = model::line_style_index(dest_, to.row, to.col);
    }
    model::CellPicturePtr dest_picture;
    if (!dest_.cell_pictures->empty()) {
      auto pic = dest_.cell_pictures->find(to);
      if (pic != dest_.cell_pictures->end()) dest_picture = pic->second;
    }
    model::Cell cell = dest_cell;
    model::CellPicturePtr picture = dest_picture;
    const uint32_t source_style = source.cell ? source.cell->style : 0;

    if (req_.link) {
      cell.formula = link_formula(from);
      cell.value = core::Value();
      picture = nullptr;
    } else {
      switch (req_.what) {
        case PasteWhat::All:
        case PasteWhat::AllExceptBorders:
          picture = source.picture;
          take_content(cell, source, from, to);
          cell.style = map_style(source_style);
          if (what_is(PasteWhat::AllExceptBorders)) {
            // map_style brought the source's borders along, and this puts back those the
            // destination had.
            cell.style = style_for_paste_special(cell.style,
                                                 model::style_at(*workbook_.styles, dest_cell.style).borders);
          }
          break;
        case PasteWhat::Formulas:
        case PasteWhat::FormulasAndNumberFormats:
          picture = source.picture;
          take_content(cell, source, from, to);
          if (what_is(PasteWhat::FormulasAndNumberFormats))
            cell.style = with_source_number_format(cell.style, source_style);
          break;
        case PasteWhat::Values:
        case PasteWhat::ValuesAndNumberFormats:
          picture = source.picture;
          cell.formula = nullptr;
          // `shown` includes spilled values, so a cell within a spilled result is pasted as a
          // constant although it stores nothing itself.
          cell.value = shown ? *shown : core::Value();
          if (what_is(PasteWhat::ValuesAndNumberFormats))
            cell.style = with_source_number_format(cell.style, source_style);
          break;
        case PasteWhat::Formats:
          cell.style = map_style(source_style);
          break;
        case PasteWhat::Comments:
        case PasteWhat::Validation:
        case PasteWhat::ColumnWidths:
          break;
      }
      const bool operates = what_is(PasteWhat::All) || what_is(PasteWhat::Formulas) ||
                            what_is(PasteWhat::Values) || what_is(PasteWhat::ValuesAndNumberFormats);
      // A pasted formula goes in as it is, without the operation. A destination formula does not
      // block the operation, since the content modes have replaced cell.formula by now;
      // apply_operation finds the old one in dest_cell.
      if (operates && req_.operation != PasteOperation::None && !cell.formula)
        apply_operation(cell, picture, dest_cell, dest_picture != nullptr);
      if (what_is(PasteWhat::All) || what_is(PasteWhat::Validation) || what_is(PasteWhat::AllExceptBorders))
        paste_validation(from, to);
    }

    switch (req_.what) {
      case PasteWhat::Comments:
        paste_comment(from, to);
        break;
      case PasteWhat::ColumnWidths:
        // The column is set again for each row of the block with the same settings, which is
        // harmless. A source column without settings leaves the destination's unchanged.
        if (const model::LineInfo* info = src_.cols->find(from.col)) dest_.cols.mut().set(to.col, *info);
        break;
      default:
        if (what_is(PasteWhat::All)) paste_comment(from, to);
        // The old picture is erased even when none replaces it. In modes that keep the picture,
        // `picture` still holds the destination's own and is put back by the next line.
        if (dest_picture) dest_.cell_pictures.mut().erase(to);
        if (picture) dest_.cell_pictures.mut().insert_or_assign(to, std::move(picture));
        writes_.push_back(model::TakenCell{to.row, to.col, std::move(cell)});
        break;
    }
    changed_.push_back({req_.dest_sheet, to.row, to.col});
  }

  uint32_t style_for_paste_special(uint32_t style, const model::Borders& borders) {
    const model::Style& current = model::style_at(*workbook_.styles, style);
    if (current.borders == borders) return style;
    // Both references may point into the workbook's style table, which interning can enlarge. The
    // copy is therefore complete before the table is touched.
    model::Style changed = current;
    changed.borders = borders;
    return model::intern_style(workbook_.styles.mut(), std::move(changed));
  }

  const PasteRequest& req_;
  model::Workbook& workbook_;
  std::vector<model::CellKey>& changed_;
  const model::Sheet& src_;
  model::Sheet& dest_;
  const bool date1904_;
  // How many validations at the front of the destination's list were there before this paste;
  // those behind them were appended by it.
  size_t preexisting_validations_;
  std::unordered_map<uint32_t, uint32_t> style_map_;
  // Keyed by the address of the source formula and valid for one tile only, because the offset is
  // not part of the key.
  std::unordered_map<const model::Formula*, model::FormulaPtr> moved_formulas_;
  std::vector<model::TakenCell> moved_;
  std::vector<model::TakenCell> writes_;
  model::CellPictureMap moved_pictures_;
  std::string move_source_name_;
};

}  // namespace

core::Value combine_pasted_value(const core::Value& dest, const core::Value& pasted, PasteOperation operation,
                                 bool date1904) {
  // An empty pasted cell counts as 0, so multiplying by it gives 0 and dividing by it gives
  // #DIV/0!. Text, booleans and errors are not operands and simply replace the destination.
  const bool pasted_number = pasted.is_empty() || pasted.is_number();
  if (!pasted_number) return pasted;
  std::optional<double> d;
  if (dest.is_empty() || dest.is_number() || dest.is_text()) d = operand_number(dest, date1904);
  if (d) {
    const std::optional<char> sign = operation_sign(operation);
    if (!sign) return pasted;
    const double p = pasted.is_number() ? pasted.as_number() : 0.0;
    double r = 0;
    switch (*sign) {
      case '+':
        r = *d + p;
        break;
      case '-':
        r = *d - p;
        break;
      case '*':
        r = *d * p;
        break;
      default:
        if (p == 0) return core::Value::error(core::CellError::Div0);
        r = *d / p;
    }
    // Overflow ends here: 1e308 times 10 is infinite and becomes #NUM!.
    if (!std::isfinite(r)) return core::Value::error(core::CellError::Num);
    // Turns a negative zero, such as -5 * 0, into a plain 0.
    return core::Value::number(r == 0 ? 0.0 : r);
  }
  // Text that does not read as a number and errors survive the operation, while a boolean
  // destination is replaced by the pasted value.
  if (dest.is_text() || dest.is_error()) return dest;
  return pasted;
}

std::optional<PasteOutcome> paste_cells(const PasteRequest& req, model::Workbook& workbook,
                                        std::vector<model::CellKey>& changed) {
  // All checks come before the first change, so a none result means that the workbook was not
  // touched.
  if (req.dest_sheet >= workbook.sheets.size()) return std::nullopt;
  if (req.cut_move && req.source_sheet >= workbook.sheets.size()) return std::nullopt;
  const model::Sheet* src = req.snapshot ? model::sheet_at(*req.snapshot, req.snapshot_sheet) : nullptr;
  if (!src) return std::nullopt;

  std::string move_source_name;
  MovedExtras moved_extras;
  std::vector<model::TakenCell> moved;
  model::CellPictureMap moved_pictures;
  if (req.cut_move) {
    model::Sheet& from = model::make_sheet_mut(workbook.sheets[req.source_sheet]);
    move_source_name = from.name;
    // Pictures live in a map of their own beside the cells, so the cells that clear_range returns
    // do not include them.
    for (const auto& [at, pic] : *from.cell_pictures) {
      if (req.source_range.contains(at)) moved_pictures.emplace(at, pic);
    }
    moved = model::clear_range(from, req.source_range);
    clear_moved_block_extras(from, req.source_range);
    moved_extras = take_moved_extras(from, req.source_range);
    changed.reserve(changed.size() + moved.size());
    // The emptied source positions are changes as well, even where nothing is pasted over them.
    for (const model::TakenCell& t : moved) changed.push_back({req.source_sheet, t.row, t.col});
  }

  model::Sheet& dest = model::make_sheet_mut(workbook.sheets[req.dest_sheet]);
  const uint64_t positions =
      req.source_range.rows() * req.source_range.cols() * req.repeat_rows * req.repeat_cols;
  changed.reserve(changed.size() + size_t(std::min<uint64_t>(positions, 1u << 24)));
  PasteRun run(req, workbook, changed, *src, dest);
  if (req.cut_move) run.use_moved_cells(std::move(moved), std::move(moved_pictures), move_source_name);
  run.paste_blocks();
  run.store_cells();
  run.paste_merges();

  PasteOutcome outcome;
  const bool takes_formulas = req.what == PasteWhat::All || req.what == PasteWhat::AllExceptBorders ||
                              req.what == PasteWhat::Formulas ||
                              req.what == PasteWhat::FormulasAndNumberFormats;
  // Formulas from another document may use names that this workbook lacks. Links are left out
  // because they carry no source formula.
  if (!req.same_document && !req.link && takes_formulas) {
    const PastedBlock block{req.snapshot.get(), req.snapshot_sheet, req.source_range,
                            req.dest_sheet,     req.dest_top_left,  req.transpose};
    if (add_names_used_by_pasted_formulas(block, workbook)) outcome.structure_changed = true;
  }
  if (req.cut_move) {
    const core::RangeRef& s = req.source_range;
    const core::CellRef to = req.dest_top_left;
    const int64_t dr = int64_t(to.row) - s.start.row, dc = int64_t(to.col) - s.start.col;
    // Copied into locals because the BlockMove below holds only views of the names, and the change
    // has to last until the references are rewritten.
    const std::string dest_name = workbook.sheets[req.dest_sheet]->name;
    formula::StructuralChange change;
    if (req.dest_sheet == req.source_sheet)
      change = formula::MoveRange{s.start.row, s.start.col, s.end.row, s.end.col, to.row, to.col};
    else
      change = formula::MoveRangeToSheet{dest_name, s.start.row, s.start.col, s.end.row,
                                         s.end.col, to.row,      to.col};
    if (std::optional<core::RangeRef> landing = moved_range(s, dr, dc)) {
      // For a move within one sheet both calls yield the same object, which place_moved_extras
      // relies on to tell the two cases apart.
      model::Sheet& source = model::make_sheet_mut(workbook.sheets[req.source_sheet]);
      model::Sheet& target = model::make_sheet_mut(workbook.sheets[req.dest_sheet]);
      place_moved_extras(std::move(moved_extras), source, target,
                         BlockMove{move_source_name, dest_name, change}, *landing, dr, dc);
    }
    // Comes after the moved cells are stored, so that their own references into the block are
    // rewritten along with those elsewhere.
    rewrite_references_to_moved_block(workbook, move_source_name, change);
    outcome.structure_changed = true;
  }

  const core::CellRef top_left = req.dest_top_left;
  // The pasted area covers all tiles: from row 4, blocks of 3 rows repeated twice end at row 4 + 6
  // - 1 = 9. The sum is 64-bit and is cut to the last row and column, matching the positions
  // paste_blocks skips.
  const uint64_t bottom = uint64_t(top_left.row) + uint64_t(req.block_rows) * req.repeat_rows - 1;
  const uint64_t right = uint64_t(top_left.col) + uint64_t(req.block_cols) * req.repeat_cols - 1;
  outcome.pasted = core::RangeRef{top_left,
                                  {uint32_t(std::min<uint64_t>(bottom, core::kLastRow)),
                                   uint32_t(std::min<uint64_t>(right, core::kLastCol))}};
  return outcome;
}

std::optional<PasteWhat> parse_paste_what(std::string_view word) {
  static constexpr std::pair<std::string_view, PasteWhat> kWords[] = {
      {"all", PasteWhat::All},
      {"formulas", PasteWhat::Formulas},
      {"values", PasteWhat::Values},
      {"formats", PasteWhat::Formats},
      {"comments", PasteWhat::Comments},
      {"notes", PasteWhat::Comments},
      {"validation", PasteWhat::Validation},
      {"allExceptBorders", PasteWhat::AllExceptBorders},
      {"columnWidths", PasteWhat::ColumnWidths},
      {"formulasAndNumberFormats", PasteWhat::FormulasAndNumberFormats},
      {"valuesAndNumberFormats", PasteWhat::ValuesAndNumberFormats},
  };
  // The match is exact and case-sensitive, and an unknown word gives none.
  for (const auto& [text, what] : kWords) {
    if (text == word) return what;
  }
  return std::nullopt;
}

PasteOperation parse_paste_operation(std::string_view word) {
  static constexpr std::pair<std::string_view, PasteOperation> kWords[] = {
      {"none", PasteOperation::None},         {"add", PasteOperation::Add},
      {"subtract", PasteOperation::Subtract}, {"multiply", PasteOperation::Multiply},
      {"divide", PasteOperation::Divide},
  };
  for (const auto& [text, operation] : kWords) {
    if (text == word) return operation;
  }
  // Unlike parse_paste_what, an unknown word still gives a value. operation_sign has no sign for
  // it, so no arithmetic is done with it.
  return PasteOperation::Unrecognised;
}

}  // namespace paste
