#include "formula/operand_place.h"

#include <string_view>

#include "core/ascii.h"
#include "formula/char_class.h"

namespace formula {

namespace {

using Slot = OperandPlace::Slot;

bool is_range_operator(const Expr& e) {
  const BinaryNode* b = e.get_if<BinaryNode>();
  return b && b->op == BinaryOp::Range;
}

// Whether a name is written as a word that could also be a reference, such
// as 'nm', which pairs with 'A' across a range operator ('nm:A' reads as
// columns).
bool name_reads_like_reference(std::string_view name) {
  name = name.substr(name.rfind('!') + 1);
  for (char c : name)
    if (!core::is_ascii_alpha(c) && !core::is_ascii_digit(c) && c != '$') return false;
  return true;
}

// How many nodes the questions below look at before they give up: a trim's
// form depends on the words its left operand ends in, which may be another
// trim's form, and so on down a chain of trims. Beyond the budget the text
// is taken to end in a lone word, as a chain of operator forms does; only a
// chain of more than about thirty trims whose first one needs its function
// form prints in a form that reads back otherwise. The budget keeps each
// question short, so that printing a long chain stays linear.
struct Lookback {
  int steps = 32;
  bool spent() { return --steps < 0; }
};

bool ends_in_lone_word(const Expr& e, OperandPlace place, Lookback& lookback);
bool trim_form_is_function(const UnaryNode& trim, OperandPlace place, Lookback& lookback);
OperandPlace operand_place_of(const BinaryNode& b, bool left, OperandPlace parent, Lookback& lookback);

// Whether the text of `e`, printed at `place`, ends in a lone word that
// pairs with a reference word after a range operator: a cell address, or a
// name that reads like one.
bool ends_in_lone_word(const Expr& e, OperandPlace place, Lookback& lookback) {
  const Expr* at = &e;
  for (;;) {
    if (lookback.spent()) return true;
    if (const RefNode* ref = at->get_if<RefNode>()) return ref->ref.area.kind == Area::Kind::Cell;
    if (const NameNode* name = at->get_if<NameNode>()) return name_reads_like_reference(name->name);
    if (const BinaryNode* b = at->get_if<BinaryNode>()) {
      if (union_needs_parentheses(*at, place)) return false;
      // Right of a range a trim prints as a call or a trimmed area, which
      // end in no lone word whether a lone cell stands before it or not.
      place = b->op == BinaryOp::Range ? OperandPlace{place.union_reads, Slot::RightOfRange}
                                       : operand_place_of(*b, false, place, lookback);
      at = b->right.get();
      continue;
    }
    const UnaryNode* u = at->get_if<UnaryNode>();
    if (!u || u->op == UnaryOp::Percent || u->op == UnaryOp::SpillRange) return false;
    if (is_trim(u->op)) {
      // The function form ends in ")", the operator form as its range does.
      if (trim_form_is_function(*u, place, lookback)) return false;
      place = {place.union_reads, Slot::Tight};
    } else {
      if (u->op == UnaryOp::ImplicitIntersection && intersection_prints_as_function(*u->operand))
        return false;
      place = unary_operand_place(*u, place);
    }
    at = u->operand.get();
  }
}

// Whether `e` may stand before a trim operator: its text ends where the
// operator's "." cannot join it ('TRUE.' would be one word) and a prefix
// sign before it would not take in the range. A chain of ranges fits as its
// first operand does.
bool fits_left_of_trim(const Expr& chain) {
  const Expr* at = &chain;
  while (at->kind() == ExprKind::Binary && at->as<BinaryNode>().op == BinaryOp::Range)
    at = at->as<BinaryNode>().left.get();
  switch (at->kind()) {
    case ExprKind::Bool:
    case ExprKind::Missing:
    case ExprKind::Binary:
      return false;
    case ExprKind::Unary: {
      const UnaryOp op = at->as<UnaryNode>().op;
      return op != UnaryOp::Negate && op != UnaryOp::Plus && op != UnaryOp::ImplicitIntersection;
    }
    default:
      return true;
  }
}

// Whether `e` may stand after the trim operator `op`, the trim standing at
// `place`: its text reads back as `e` whole and, after ':.' and '.:.',
// starts with what keeps the operator's "." (a letter, "$", a digit or a
// quoted sheet; a sheet prefix there is always one of these). A value or a
// sign there reads as meant only where no tighter operator follows the trim.
bool fits_right_of_trim(const Expr& e, UnaryOp op, OperandPlace place) {
  // The "." of '.:' comes before its ":", so any word may follow it.
  const bool any_start = op == UnaryOp::TrimLeading;
  const bool nothing_tighter_follows = place.slot != Slot::LeftOfRange;
  switch (e.kind()) {
    case ExprKind::Ref:
      return true;
    case ExprKind::Name: {
      const std::string_view name = e.as<NameNode>().name;
      return any_start || name.find('!') != std::string_view::npos ||
             (!name.empty() && begins_trimmed_operand(name.front()));
    }
    case ExprKind::Call: {
      const std::string_view name = e.as<CallNode>().name;
      return any_start || (!name.empty() && begins_trimmed_operand(name.front()));
    }
    case ExprKind::StructRef: {
      const std::string_view table = e.as<StructRefNode>().sref->table;
      return any_start || (!table.empty() && begins_trimmed_operand(table.front()));
    }
    case ExprKind::Number:
    case ExprKind::Bool:
      return nothing_tighter_follows;
    case ExprKind::Error:
    case ExprKind::Text:
    case ExprKind::Array:
      return any_start && nothing_tighter_follows;
    case ExprKind::Paren:
      return any_start;
    case ExprKind::Unary: {
      const UnaryNode& u = e.as<UnaryNode>();
      switch (u.op) {
        case UnaryOp::TrimLeading:
        case UnaryOp::TrimTrailing:
        case UnaryOp::TrimBoth:
          // There a trim prints in its function form, or as its error.
          return u.operand->kind() != ExprKind::Error || any_start;
        case UnaryOp::Negate:
        case UnaryOp::Plus:
        case UnaryOp::ImplicitIntersection:
          return any_start && nothing_tighter_follows;
        default:
          return false;
      }
    }
    default:
      return false;
  }
}

// Whether a range's text ends in a word no reference word before it took
// in, so that it pairs with a word after another range operator
// ('SUM(1):B2' then ':C3' reads 'B2:C3').
bool ends_in_unpaired_word(const BinaryNode& range, OperandPlace place, Lookback& lookback) {
  const Expr& right = *range.right;
  const bool word = right.kind() == ExprKind::Ref    ? right.as<RefNode>().ref.area.kind == Area::Kind::Cell
                    : right.kind() == ExprKind::Name ? name_reads_like_reference(right.as<NameNode>().name)
                                                     : false;
  return word && !ends_in_lone_word(*range.left, {place.union_reads, Slot::LeftOfRange}, lookback);
}

// Whether the text of `e` ends in a prefix sign whose operand would take in
// a comma or "%" written right after it ('A1,-B1,C1' reads the sign over
// 'B1,C1').
bool ends_in_prefix_sign(const Expr& e, OperandPlace place) {
  const Expr* at = &e;
  for (;;) {
    if (const BinaryNode* b = at->get_if<BinaryNode>()) {
      place = binary_operand_place(*b, false, place);
      at = b->right.get();
      continue;
    }
    const UnaryNode* u = at->get_if<UnaryNode>();
    if (!u) return false;
    switch (u->op) {
      case UnaryOp::Negate:
      case UnaryOp::Plus:
        return true;
      case UnaryOp::ImplicitIntersection:
        // A binary operand is written in parentheses of one form or another.
        if (u->operand->kind() == ExprKind::Binary) return false;
        break;
      case UnaryOp::TrimLeading:
      case UnaryOp::TrimTrailing:
      case UnaryOp::TrimBoth:
        if (trim_prints_as_function(*u, place)) return false;
        break;
      case UnaryOp::Percent:
      case UnaryOp::SpillRange:
        return false;
    }
    place = unary_operand_place(*u, place);
    at = u->operand.get();
  }
}

OperandPlace operand_place_of(const BinaryNode& b, bool left, OperandPlace parent, Lookback& lookback) {
  switch (b.op) {
    case BinaryOp::Union:
      return {parent.union_reads, left ? Slot::LeftOfUnion : Slot::Tight};
    case BinaryOp::Intersect:
      return {parent.union_reads, Slot::Tight};
    case BinaryOp::Range:
      if (left) return {parent.union_reads, Slot::LeftOfRange};
      return {parent.union_reads,
              ends_in_lone_word(*b.left, {parent.union_reads, Slot::LeftOfRange}, lookback)
                  ? Slot::RightOfLoneCell
                  : Slot::RightOfRange};
    default:
      // Every other operator binds less tightly than a union.
      return {parent.union_reads, Slot::Free};
  }
}

bool trim_form_is_function(const UnaryNode& trim, OperandPlace place, Lookback& lookback) {
  const Expr& operand = *trim.operand;
  if (operand.kind() == ExprKind::Error) return false;
  const RefNode* ref = operand.get_if<RefNode>();
  // A trimmed area is one pair of words, which a range operator before it
  // leaves whole unless a lone cell there takes its first word.
  if (ref) return ref->ref.area.kind == Area::Kind::Cell || place.slot == Slot::RightOfLoneCell;
  const BinaryNode* range = operand.get_if<BinaryNode>();
  if (!range || range->op != BinaryOp::Range) return true;
  // An operator form to the right of another range operator would be read
  // into it, and a lone cell it ends in would pair with the word after it.
  if (place.slot == Slot::RightOfRange || place.slot == Slot::RightOfLoneCell) return true;
  if (place.slot == Slot::LeftOfRange && ends_in_unpaired_word(*range, place, lookback)) return true;
  return !fits_left_of_trim(*range->left) || !fits_right_of_trim(*range->right, trim.op, place);
}

}  // namespace

bool union_needs_parentheses(const Expr& e, OperandPlace place) {
  const BinaryNode* b = e.get_if<BinaryNode>();
  if (!b || b->op != BinaryOp::Union) return false;
  if (!place.union_reads) return true;
  switch (place.slot) {
    case Slot::Free:
      return false;
    case Slot::LeftOfUnion:
    case Slot::BeforePercent:
      return ends_in_prefix_sign(e, place);
    case Slot::Tight:
    case Slot::LeftOfRange:
    case Slot::RightOfRange:
    case Slot::RightOfLoneCell:
      return true;
  }
  return true;
}

OperandPlace binary_operand_place(const BinaryNode& b, bool left, OperandPlace parent) {
  Lookback lookback;
  return operand_place_of(b, left, parent, lookback);
}

bool intersection_prints_as_function(const Expr& operand) {
  // "@" takes only what binds tighter than any operator; a union is written
  // in parentheses of its own, '@(A1,B1)'.
  switch (operand.kind()) {
    case ExprKind::Binary:
      return operand.as<BinaryNode>().op != BinaryOp::Union;
    case ExprKind::Unary: {
      const UnaryNode& u = operand.as<UnaryNode>();
      switch (u.op) {
        case UnaryOp::Percent:
          return true;
        case UnaryOp::SpillRange:
          return u.operand->kind() != ExprKind::Ref && u.operand->kind() != ExprKind::Error;
        case UnaryOp::TrimLeading:
        case UnaryOp::TrimTrailing:
        case UnaryOp::TrimBoth:
          // The operator form of a trim; its function form reads after "@".
          return is_range_operator(*u.operand) && !trim_prints_as_function(u, {false, Slot::Tight});
        default:
          return false;
      }
    }
    default:
      return false;
  }
}

bool trim_prints_as_function(const UnaryNode& trim, OperandPlace place) {
  Lookback lookback;
  return trim_form_is_function(trim, place, lookback);
}

OperandPlace unary_operand_place(const UnaryNode& u, OperandPlace parent) {
  switch (u.op) {
    case UnaryOp::Negate:
    case UnaryOp::Plus:
      return {parent.union_reads, Slot::Free};
    case UnaryOp::Percent:
      return {parent.union_reads, Slot::BeforePercent};
    case UnaryOp::SpillRange:
      return {parent.union_reads, Slot::Tight};
    case UnaryOp::ImplicitIntersection:
      if (intersection_prints_as_function(*u.operand)) return kSingleOperandPlace;
      return {parent.union_reads, Slot::Tight};
    case UnaryOp::TrimLeading:
    case UnaryOp::TrimTrailing:
    case UnaryOp::TrimBoth:
      if (trim_prints_as_function(u, parent)) return kSingleOperandPlace;
      return {parent.union_reads, Slot::Tight};
  }
  return kSingleOperandPlace;
}

bool is_trim(UnaryOp op) {
  return op == UnaryOp::TrimLeading || op == UnaryOp::TrimTrailing || op == UnaryOp::TrimBoth;
}

}  // namespace formula
