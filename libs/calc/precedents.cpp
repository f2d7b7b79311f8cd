#include "calc/precedents.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "calc/evaluator.h"
#include "calc/hash64.h"
#include "core/ascii.h"
#include "core/cell_ref.h"
#include "formula/rewrite.h"
#include "formula/walk.h"
#include "functions/registry.h"
#include "model/workbook.h"

namespace calc {

namespace {

using formula::Expr;
using formula::ExprKind;

// Calls whose inputs or results cannot be known before evaluation.
constexpr std::array<std::string_view, 9> kVolatileCalls = {
    "NOW", "RAND", "CELL", "INFO", "TODAY", "OFFSET", "INDIRECT", "RANDARRAY", "RANDBETWEEN"};

// Forms the evaluator handles itself that the function registry does not
// hold; a call of one of them is not a call of a defined name.
constexpr std::array<std::string_view, 33> kEvaluatorForms = {
    "IF",        "IFS",       "ROW",       "LET",       "MAP",        "IFNA",     "ROWS",
    "CELL",      "TEXT",      "SCAN",      "AREAS",     "ISREF",      "SHEET",    "INDEX",
    "BYROW",     "BYCOL",     "CHOOSE",    "SWITCH",    "COLUMN",     "SHEETS",   "OFFSET",
    "LAMBDA",    "REDUCE",    "IFERROR",   "COLUMNS",   "INDIRECT",   "SUBTOTAL", "ISFORMULA",
    "TRIMRANGE", "AGGREGATE", "ISOMITTED", "MAKEARRAY", "FORMULATEXT"};

bool is_evaluator_form(std::string_view name) {
  return std::find(kEvaluatorForms.begin(), kEvaluatorForms.end(), name) != kEvaluatorForms.end();
}

// The sum range of SUMIF and AVERAGEIF takes the criteria range's size from
// its own first cell, cut at the sheet's edge.
core::RangeRef resized_sum_range(const core::RangeRef& criteria, const core::RangeRef& sum) {
  const uint64_t last_row = std::min<uint64_t>(uint64_t(sum.start.row) + criteria.rows() - 1, core::kLastRow);
  const uint64_t last_col = std::min<uint64_t>(uint64_t(sum.start.col) + criteria.cols() - 1, core::kLastCol);
  return core::RangeRef{
      sum.start, {std::max(sum.start.row, uint32_t(last_row)), std::max(sum.start.col, uint32_t(last_col))}};
}

class Scanner {
 public:
  Scanner(const model::Workbook& wb, uint32_t row, uint32_t col, PrecedentRecord& record, int32_t shape_rows,
          int32_t shape_cols)
      : wb_(wb),
        row_(row),
        col_(col),
        record_(record),
        out_(&record.areas),
        shape_rows_(shape_rows),
        shape_cols_(shape_cols) {}

  void scan(const Expr& tree, uint64_t sheet) {
    formula::walk_formula(tree, [&](const Expr& node) { scan_node(node, sheet); });
  }

  uint64_t signature() const { return hash_.finish(); }

 private:
  void add(uint64_t sheet, const core::RangeRef& r) {
    out_->push_back(RefArea{r.start.row, r.start.col, r.end.row, r.end.col, sheet});
  }

  // The rectangle of a reference of the tree being scanned, moved by the
  // shape offsets while that is the cell's own (shared) tree.
  core::RangeRef rect_of(const formula::Reference& ref) const {
    if ((shape_rows_ | shape_cols_) == 0) return formula::reference_rect(ref);
    // Only the area is copied: the sheet part does not enter the rectangle.
    formula::Reference moved{formula::SheetSpec{}, ref.area};
    formula::shift_area(moved.area, shape_rows_, shape_cols_);
    return formula::reference_rect(moved);
  }

  // Scans a defined name's tree, which never shares the cell's offsets.
  template <typename Fn>
  auto with_own_offsets(Fn&& fn) {
    const int32_t rows = shape_rows_, cols = shape_cols_;
    shape_rows_ = shape_cols_ = 0;
    auto restore = [&] { shape_rows_ = rows, shape_cols_ = cols; };
    if constexpr (std::is_void_v<decltype(fn())>) {
      fn();
      restore();
    } else {
      auto result = fn();
      restore();
      return result;
    }
  }

  std::optional<uint64_t> sheet_named(std::string_view name) const {
    auto index = model::sheet_index_by_name(wb_, name);
    if (!index) return std::nullopt;
    return uint64_t(*index);
  }

  // The rectangle on each sheet the reference's sheet part names.
  void add_for_sheets(const formula::SheetSpec& spec, const core::RangeRef& rect, uint64_t current) {
    switch (spec.kind) {
      case formula::SheetSpec::Kind::None:
        add(current, rect);
        return;
      case formula::SheetSpec::Kind::Sheet:
        if (auto s = sheet_named(spec.first)) add(*s, rect);
        return;
      case formula::SheetSpec::Kind::Sheets: {
        auto a = sheet_named(spec.first);
        auto b = sheet_named(spec.last);
        if (!a || !b) return;
        for (uint64_t s = std::min(*a, *b); s <= std::max(*a, *b); ++s) add(s, rect);
        return;
      }
    }
  }

  void scan_node(const Expr& node, uint64_t sheet) {
    switch (node.kind()) {
      case ExprKind::Ref: {
        const formula::Reference& ref = node.as<formula::RefNode>().ref;
        add_for_sheets(ref.sheet, rect_of(ref), sheet);
        return;
      }
      case ExprKind::Name:
        expand_name(node.as<formula::NameNode>().name, sheet);
        return;
      case ExprKind::StructRef: {
        record_.uses_names = true;
        auto area = structured_ref_area(wb_, sheet, row_, col_, *node.as<formula::StructRefNode>().sref);
        if (area) out_->push_back(*area);
        return;
      }
      case ExprKind::Binary: {
        const auto& bin = node.as<formula::BinaryNode>();
        if (bin.op == formula::BinaryOp::Range) add_range_bounds(bin, sheet);
        return;
      }
      case ExprKind::Call:
        scan_call(node.as<formula::CallNode>(), sheet);
        return;
      default:
        return;
    }
  }

  // A range operator covers the bounding rectangle of its operands, which
  // may hold cells that neither operand names. The operands are scanned on
  // their own to find it; the walk then visits them as usual. Range
  // operators nested inside the operands add nothing to this scan: their
  // bounds lie within those of their own operands, and scanning them again
  // would cost time exponential in the nesting.
  void add_range_bounds(const formula::BinaryNode& bin, uint64_t sheet) {
    if (in_range_operand_) return;
    std::vector<RefArea> operands;
    std::vector<RefArea>* saved = out_;
    out_ = &operands;
    in_range_operand_ = true;
    scan(*bin.left, sheet);
    scan(*bin.right, sheet);
    in_range_operand_ = false;
    out_ = saved;

    // One bounding rectangle per sheet, in the order the sheets first appear.
    size_t first_bound = out_->size();
    for (const RefArea& a : operands) {
      auto it = std::find_if(out_->begin() + ptrdiff_t(first_bound), out_->end(),
                             [&](const RefArea& b) { return b.sheet == a.sheet; });
      if (it == out_->end()) {
        out_->push_back(a);
        continue;
      }
      it->first_row = std::min(it->first_row, a.first_row);
      it->first_col = std::min(it->first_col, a.first_col);
      it->last_row = std::max(it->last_row, a.last_row);
      it->last_col = std::max(it->last_col, a.last_col);
    }
  }

  void scan_call(const formula::CallNode& call, uint64_t sheet) {
    const std::string_view name = call.name;
    if (is_volatile_call(name)) {
      record_.is_volatile = true;
      return;
    }
    if ((name == "SUMIF" || name == "AVERAGEIF") && call.args.size() == 3) {
      add_sum_range(call.args[0], call.args[2], sheet);
      return;
    }
    if (functions::find_function(name) != nullptr || is_evaluator_form(name)) return;
    // A call of a LAMBDA held by a defined name.
    expand_name(name, sheet);
  }

  void add_sum_range(const Expr& criteria, const Expr& sum, uint64_t sheet) {
    const auto* criteria_ref = criteria.get_if<formula::RefNode>();
    const auto* sum_ref = sum.get_if<formula::RefNode>();
    if (criteria_ref && sum_ref) {
      const core::RangeRef rect = resized_sum_range(rect_of(criteria_ref->ref), rect_of(sum_ref->ref));
      add_for_sheets(sum_ref->ref.sheet, rect, sheet);
      return;
    }
    switch (sum.kind()) {
      case ExprKind::Number:
      case ExprKind::Text:
      case ExprKind::Bool:
      case ExprKind::Error:
      case ExprKind::Array:
      case ExprKind::Missing:
        return;  // the sum range is then the criteria range itself
      default:
        break;
    }
    const std::optional<RefArea> c = single_area(criteria, sheet, kMaxNameNesting);
    const std::optional<RefArea> s = single_area(sum, sheet, kMaxNameNesting);
    if (!c || !s) {
      record_.is_volatile = true;
      return;
    }
    add(s->sheet, resized_sum_range(c->range(), s->range()));
  }

  // The one rectangle an argument names, when that is known without
  // evaluating anything.
  std::optional<RefArea> single_area(const Expr& e, uint64_t sheet, uint32_t names_left) {
    switch (e.kind()) {
      case ExprKind::Paren:
        return single_area(*e.as<formula::ParenNode>().inner, sheet, names_left);
      case ExprKind::Ref: {
        const formula::Reference& ref = e.as<formula::RefNode>().ref;
        uint64_t s = sheet;
        if (ref.sheet.kind == formula::SheetSpec::Kind::Sheets) return std::nullopt;
        if (ref.sheet.kind == formula::SheetSpec::Kind::Sheet) {
          auto named = sheet_named(ref.sheet.first);
          if (!named) return std::nullopt;
          s = *named;
        }
        return RefArea::from_range(s, rect_of(ref));
      }
      case ExprKind::Name: {
        if (names_left == 0) return std::nullopt;
        DefinedNameMeaning meaning =
            resolve_defined_name(wb_, sheet, row_, col_, e.as<formula::NameNode>().name);
        if (auto* area = std::get_if<RefArea>(&meaning)) return *area;
        if (auto* def = std::get_if<DefinedFormula>(&meaning); def && def->tree) {
          return with_own_offsets([&] { return single_area(*def->tree, def->sheet, names_left - 1); });
        }
        return std::nullopt;
      }
      case ExprKind::StructRef: {
        auto area = structured_ref_area(wb_, sheet, row_, col_, *e.as<formula::StructRefNode>().sref);
        if (!area) return std::nullopt;
        return *area;
      }
      default:
        return std::nullopt;
    }
  }

  void expand_name(std::string_view text, uint64_t sheet) {
    record_.uses_names = true;
    if (nesting_ >= kMaxNameNesting || expansions_ >= kMaxNameExpansions) {
      record_.is_volatile = true;
      return;
    }
    ++expansions_;
    hash_.text(core::ascii_to_upper(text));
    DefinedNameMeaning meaning = resolve_defined_name(wb_, sheet, row_, col_, text);
    if (auto* area = std::get_if<RefArea>(&meaning)) {
      hash_.byte(2);
      out_->push_back(*area);
      return;
    }
    auto* def = std::get_if<DefinedFormula>(&meaning);
    if (def == nullptr || !def->tree) {
      hash_.byte(0);
      return;
    }
    hash_.byte(1);
    hash_.u64(def->sheet);
    hash_.text(def->text);
    ++nesting_;
    with_own_offsets([&] { scan(*def->tree, def->sheet); });
    --nesting_;
  }

  const model::Workbook& wb_;
  const uint32_t row_;
  const uint32_t col_;
  PrecedentRecord& record_;
  std::vector<RefArea>* out_;  // the record's areas, or a range operator's operands
  Hash64 hash_;
  uint32_t nesting_ = 0;     // defined-name expansions in progress
  uint32_t expansions_ = 0;  // defined-name expansions made
  bool in_range_operand_ = false;
  int32_t shape_rows_;
  int32_t shape_cols_;
};

}  // namespace

uint64_t plain_signature() {
  static const uint64_t plain = Hash64().finish();
  return plain;
}

bool is_volatile_call(std::string_view name) {
  return std::find(kVolatileCalls.begin(), kVolatileCalls.end(), name) != kVolatileCalls.end();
}

void scan_precedents_into(const model::Workbook& wb, uint64_t sheet, uint32_t row, uint32_t col,
                          const formula::Expr& tree, PrecedentRecord& record, int32_t shape_rows,
                          int32_t shape_cols) {
  record.areas.clear();
  record.is_volatile = false;
  record.uses_names = false;
  Scanner scanner(wb, row, col, record, shape_rows, shape_cols);
  scanner.scan(tree, sheet);
  record.signature = scanner.signature();
}

PrecedentRecord scan_precedents(const model::Workbook& wb, uint64_t sheet, uint32_t row, uint32_t col,
                                const formula::Expr& tree) {
  // Areas gather in a reused list and are copied out once at their final
  // size, rather than growing the record's list step by step.
  thread_local PrecedentRecord scratch;
  scan_precedents_into(wb, sheet, row, col, tree, scratch, 0, 0);
  PrecedentRecord record = scratch;
  return record;
}

}  // namespace calc
