// Static analysis of a cell formula: does it need the dynamic-array form?

#include "xlsx/array_formula.h"

#include <string_view>
#include <unordered_map>

#include "core/ascii.h"
#include "formula/parser.h"
#include "formula/rewrite.h"
#include "formula/walk.h"
#include "model/formula_tree.h"
#include "model/sheet_cells.h"
#include "model/table.h"
#include "model/workbook.h"

namespace xlsx {

using formula::Expr;
using formula::ExprKind;

namespace {

// Argument positions that take an array without lifting it.
enum class Accept : uint8_t {
  None,
  Every,
  First,
  Second,
  FromSecond,
  FromThird,
  FirstTwo,
  SecondAndThird,
  AllButSecond,
  FirstAndOdd,
  Even,
};

// How a call's own value can be an array.
enum class Shape : uint8_t { Other, Conditional, RowOrColumn, Offset, Index, Indirect, Xlookup, Always };

struct FunctionRule {
  Accept accept = Accept::None;
  Shape shape = Shape::Other;
  bool takes_arrays = false;  // every argument is consumed as a whole array
};

using RuleMap = std::unordered_map<std::string_view, FunctionRule>;

const RuleMap& function_rules() {
  static const RuleMap* rules = [] {
    auto* m = new RuleMap();
    auto accept = [&](Accept a, std::initializer_list<std::string_view> names) {
      for (auto n : names) (*m)[n].accept = a;
    };
    auto shape = [&](Shape s, std::initializer_list<std::string_view> names) {
      for (auto n : names) (*m)[n].shape = s;
    };
    accept(
        Accept::Every,
        {"OR",         "SUM",        "MIN",         "MAX",          "VAR",         "AND",       "XOR",
         "RSQ",        "ROW",        "MINA",        "MAXA",         "MODE",        "VARP",      "KURT",
         "SKEW",       "ROWS",       "COUNT",       "SUMSQ",        "STDEV",       "VAR.S",     "VAR.P",
         "DEVSQ",      "COVAR",      "SLOPE",       "STEYX",        "AREAS",       "ISREF",     "MMULT",
         "COUNTA",     "MEDIAN",     "STDEVP",      "AVEDEV",       "SKEW.P",      "CORREL",    "COLUMN",
         "CONCAT",     "VSTACK",     "HSTACK",      "AVERAGE",      "PRODUCT",     "STDEV.S",   "STDEV.P",
         "GEOMEAN",    "HARMEAN",    "SUMXMY2",     "PEARSON",      "COLUMNS",     "MDETERM",   "AVERAGEA",
         "SUMX2MY2",   "SUMX2PY2",   "MINVERSE",    "MODE.SNGL",    "INTERCEPT",   "TRANSPOSE", "FREQUENCY",
         "COUNTBLANK", "SUMPRODUCT", "ANCHORARRAY", "COVARIANCE.P", "COVARIANCE.S"});
    accept(Accept::First,
           {"IRR",          "MIRR",         "INDEX",      "LARGE",          "SMALL",          "QUARTILE",
            "QUARTILE.INC", "QUARTILE.EXC", "PERCENTILE", "PERCENTILE.INC", "PERCENTILE.EXC", "COUNTIF",
            "SORT",         "TAKE",         "DROP",       "TOROW",          "TOCOL",          "OFFSET",
            "UNIQUE",       "EXPAND",       "WRAPROWS",   "WRAPCOLS",       "CHOOSECOLS",     "CHOOSEROWS",
            "TRIMRANGE"});
    accept(Accept::Second, {"RANK", "RANK.EQ", "RANK.AVG", "VLOOKUP", "HLOOKUP", "MATCH", "XMATCH"});
    accept(Accept::FromSecond, {"NPV", "XNPV", "LOOKUP", "SUBTOTAL", "FORECAST", "FORECAST.LINEAR"});
    accept(Accept::FromThird, {"TEXTJOIN", "AGGREGATE"});
    accept(Accept::FirstTwo, {"XIRR", "FILTER", "SORTBY", "LINEST", "LOGEST", "TREND", "GROWTH",
                              "FORECAST.ETS.STAT", "FORECAST.ETS.SEASONALITY"});
    accept(Accept::SecondAndThird, {"XLOOKUP", "FORECAST.ETS", "FORECAST.ETS.CONFINT"});
    accept(Accept::AllButSecond, {"SUMIF", "AVERAGEIF"});
    accept(Accept::FirstAndOdd, {"SUMIFS", "MINIFS", "MAXIFS", "AVERAGEIFS"});
    accept(Accept::Even, {"COUNTIFS"});

    for (auto n : {"MMULT", "TREND", "LINEST", "LOGEST", "GROWTH", "MDETERM", "MINVERSE", "TRANSPOSE",
                   "FREQUENCY", "SUMPRODUCT"}) {
      (*m)[n].takes_arrays = true;
    }

    shape(Shape::Conditional, {"IF", "IFS", "IFNA", "IFERROR", "SWITCH", "CHOOSE"});
    shape(Shape::RowOrColumn, {"ROW", "COLUMN"});
    shape(Shape::Offset, {"OFFSET"});
    shape(Shape::Index, {"INDEX"});
    shape(Shape::Indirect, {"INDIRECT"});
    shape(Shape::Xlookup, {"XLOOKUP"});
    shape(Shape::Always,
          {"SORT",      "TAKE",       "DROP",       "SCAN",        "TOROW",     "TOCOL",     "MMULT",
           "TREND",     "BYROW",      "BYCOL",      "FILTER",      "SORTBY",    "UNIQUE",    "VSTACK",
           "HSTACK",    "EXPAND",     "LINEST",     "LOGEST",      "GROWTH",    "GROUPBY",   "PIVOTBY",
           "SEQUENCE",  "WRAPROWS",   "WRAPCOLS",   "MINVERSE",    "RANDARRAY", "TRANSPOSE", "FREQUENCY",
           "MAKEARRAY", "CHOOSEROWS", "CHOOSECOLS", "ANCHORARRAY", "MAP",       "MUNIT",     "MODE.MULT",
           "TRIMRANGE"});
    return m;
  }();
  return *rules;
}

FunctionRule rule_for(std::string_view name) {
  const auto& rules = function_rules();
  const auto it = rules.find(name);
  return it == rules.end() ? FunctionRule{} : it->second;
}

bool position_accepts(Accept accept, size_t k) {
  switch (accept) {
    case Accept::None:
      return false;
    case Accept::Every:
      return true;
    case Accept::First:
      return k == 0;
    case Accept::Second:
      return k == 1;
    case Accept::FromSecond:
      return k >= 1;
    case Accept::FromThird:
      return k >= 2;
    case Accept::FirstTwo:
      return k <= 1;
    case Accept::SecondAndThird:
      return k == 1 || k == 2;
    case Accept::AllButSecond:
      return k != 1;
    case Accept::FirstAndOdd:
      return k == 0 || k % 2 == 1;
    case Accept::Even:
      return k % 2 == 0;
  }
  return false;
}

constexpr ArrayNeed kUnsettled{true, true};

bool is_number_literal_one(const Expr& e) {
  const auto* n = e.get_if<formula::NumberNode>();
  return n && n->value == 1.0;
}

const Expr& without_parens(const Expr& e) {
  const Expr* at = &e;
  while (const auto* p = at->get_if<formula::ParenNode>()) at = p->inner.get();
  return *at;
}

bool spans_more_than_one_column(const formula::Reference& ref) {
  return formula::reference_rect(ref).cols() > 1;
}
bool spans_more_than_one_row(const formula::Reference& ref) {
  return formula::reference_rect(ref).rows() > 1;
}

ArrayNeed reference_need(const formula::Reference& ref) {
  const auto& area = ref.area;
  bool multi = false;
  switch (area.kind) {
    case formula::Area::Kind::Rows:
    case formula::Area::Kind::Cols:
      multi = true;
      break;
    case formula::Area::Kind::Range:
      multi = area.start.row != area.end.row || area.start.col != area.end.col;
      break;
    case formula::Area::Kind::Cell:
      break;
  }
  if (!multi) multi = ref.sheet.kind == formula::SheetSpec::Kind::Sheets;
  return {multi, false};
}

// A sheet name as written before "!" in a name node, unquoted.
std::string unquote_sheet_part(std::string_view text) {
  while (!text.empty() && text.front() == '\'') text.remove_prefix(1);
  while (!text.empty() && text.back() == '\'') text.remove_suffix(1);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '\'' && i + 1 < text.size() && text[i + 1] == '\'') ++i;
  }
  return out;
}

const model::Table* table_by_name(const model::Workbook& wb, std::string_view name) {
  const auto loc = model::find_table_by_name(wb, name);
  if (!loc) return nullptr;
  const model::Sheet* sheet = model::sheet_at(wb, loc->sheet);
  if (!sheet || loc->table >= sheet->tables.size()) return nullptr;
  return &sheet->tables[loc->table];
}

class Analyser {
 public:
  explicit Analyser(NeedsArrayContext& ctx) : ctx_(ctx) {}

  ArrayNeed node(const Expr& e, size_t sheet, bool accepts, uint32_t depth) {
    if (depth >= kArrayAnalysisDepth || ctx_.budget == 0) return kUnsettled;
    --ctx_.budget;
    switch (e.kind()) {
      case ExprKind::Number:
      case ExprKind::Text:
      case ExprKind::Bool:
      case ExprKind::Error:
      case ExprKind::Missing:
        return {};
      case ExprKind::Array: {
        const auto& rows = e.as<formula::ArrayNode>().rows;
        return {rows.size() >= 2 || (rows.size() == 1 && rows[0].size() >= 2), false};
      }
      case ExprKind::Ref:
        return reference_need(e.as<formula::RefNode>().ref);
      case ExprKind::Name:
        return name(e.as<formula::NameNode>().name, sheet, accepts, depth);
      case ExprKind::StructRef:
        return {structured_reference_is_array(*e.as<formula::StructRefNode>().sref, sheet), false};
      case ExprKind::Unary:
        return unary(e.as<formula::UnaryNode>(), sheet, accepts, depth);
      case ExprKind::Binary:
        return binary(e.as<formula::BinaryNode>(), sheet, accepts, depth);
      case ExprKind::Call:
        return call(e.as<formula::CallNode>(), sheet, accepts, depth);
      case ExprKind::CallExpr:
        return {true, false};
      case ExprKind::Paren:
        return node(*e.as<formula::ParenNode>().inner, sheet, accepts, depth + 1);
    }
    return kUnsettled;
  }

 private:
  ArrayNeed unary(const formula::UnaryNode& u, size_t sheet, bool accepts, uint32_t depth) {
    const ArrayNeed x = node(*u.operand, sheet, accepts, depth + 1);
    switch (u.op) {
      case formula::UnaryOp::ImplicitIntersection:
        return {false, x.needs_array_eval};
      case formula::UnaryOp::SpillRange:
      case formula::UnaryOp::TrimLeading:
      case formula::UnaryOp::TrimTrailing:
      case formula::UnaryOp::TrimBoth:
        return {true, x.needs_array_eval};
      case formula::UnaryOp::Negate:
      case formula::UnaryOp::Plus:
      case formula::UnaryOp::Percent:
        return {x.array_valued, x.needs_array_eval || (x.array_valued && !accepts)};
    }
    return kUnsettled;
  }

  ArrayNeed binary(const formula::BinaryNode& b, size_t sheet, bool accepts, uint32_t depth) {
    const ArrayNeed l = node(*b.left, sheet, accepts, depth + 1);
    const ArrayNeed r = node(*b.right, sheet, accepts, depth + 1);
    const bool reference_op = b.op == formula::BinaryOp::Range || b.op == formula::BinaryOp::Union ||
                              b.op == formula::BinaryOp::Intersect;
    ArrayNeed out;
    out.array_valued = reference_op || l.array_valued || r.array_valued;
    out.needs_array_eval = l.needs_array_eval || r.needs_array_eval;
    if (!reference_op && !out.needs_array_eval && (l.array_valued || r.array_valued)) {
      out.needs_array_eval = !accepts;
    }
    return out;
  }

  ArrayNeed name(std::string_view text, size_t sheet, bool accepts, uint32_t depth) {
    for (auto it = ctx_.bindings.rbegin(); it != ctx_.bindings.rend(); ++it) {
      if (core::ascii_iequals(it->name, text)) return it->need;
    }
    std::string_view bare = text;
    if (const size_t bang = text.rfind('!'); bang != std::string_view::npos) {
      if (auto index = model::sheet_index_by_name(ctx_.workbook, unquote_sheet_part(text.substr(0, bang)))) {
        sheet = *index;
      }
      bare = text.substr(bang + 1);
    }
    const model::DefinedName* defined = model::find_defined_name(ctx_.workbook, bare, sheet);
    if (!defined) return {model::find_table_by_name(ctx_.workbook, bare).has_value(), false};
    const Expr* tree = defined_name_tree(*defined);
    if (!tree) return {true, false};
    return node(*tree, defined->scope ? *defined->scope : sheet, accepts, depth + 1);
  }

  const Expr* defined_name_tree(const model::DefinedName& defined) {
    for (const auto& [key, tree] : ctx_.parsed_names) {
      if (key == &defined) return tree.get();
    }
    std::string_view text = defined.formula;
    while (!text.empty() && text.front() == '=') text.remove_prefix(1);
    std::shared_ptr<const Expr> tree;
    if (auto parsed = formula::parse_formula(text, U'.', false)) {
      tree = std::make_shared<const Expr>(std::move(parsed).value());
    }
    ctx_.parsed_names.emplace_back(&defined, tree);
    return tree.get();
  }

  bool structured_reference_is_array(const formula::StructRef& sref, size_t sheet) {
    const model::Table* table = nullptr;
    if (sref.table.empty()) {
      if (const model::Sheet* s = model::sheet_at(ctx_.workbook, sheet)) {
        table = model::table_at(*s, ctx_.row, ctx_.col);
      }
    } else {
      table = table_by_name(ctx_.workbook, sref.table);
    }
    bool single_column = false;
    if (!sref.first_col) {
      single_column = table && table->columns.size() == 1;
    } else {
      single_column = !sref.last_col || core::ascii_iequals(*sref.first_col, *sref.last_col);
    }
    bool single_row_item = false;
    for (formula::StructItem item : sref.items) {
      if (item == formula::StructItem::Headers || item == formula::StructItem::Totals ||
          item == formula::StructItem::ThisRow) {
        single_row_item = true;
      }
    }
    return !(single_column && single_row_item);
  }

  ArrayNeed let(const formula::CallNode& c, size_t sheet, bool accepts, uint32_t depth) {
    const size_t mark = ctx_.bindings.size();
    const size_t n = c.args.size();
    bool values_need_eval = false;
    for (size_t i = 0; i + 1 < n - 1; i += 2) {
      const auto* param = c.args[i].get_if<formula::NameNode>();
      if (!param) continue;
      const ArrayNeed value = node(c.args[i + 1], sheet, accepts, depth + 1);
      values_need_eval = values_need_eval || value.needs_array_eval;
      ctx_.bindings.push_back({param->name, value});
    }
    const ArrayNeed body = node(c.args[n - 1], sheet, accepts, depth + 1);
    ctx_.bindings.resize(mark);
    return {body.array_valued, body.needs_array_eval || values_need_eval};
  }

  ArrayNeed call(const formula::CallNode& c, size_t sheet, bool accepts, uint32_t depth) {
    const size_t n = c.args.size();
    if (c.name == "LET" && n >= 3) return let(c, sheet, accepts, depth);
    if (n > formula::kMaxCallArguments) return kUnsettled;

    const FunctionRule rule = rule_for(c.name);
    const bool is_index = rule.shape == Shape::Index;
    ArrayNeed out;
    bool lifted = false;
    bool any_array = false;
    bool first_array = false;
    for (size_t k = 0; k < n; ++k) {
      const bool own_accepts = rule.takes_arrays || accepts || (is_index && k == 0);
      const ArrayNeed arg = node(c.args[k], sheet, own_accepts, depth + 1);
      out.needs_array_eval = out.needs_array_eval || arg.needs_array_eval;
      if (arg.array_valued && !position_accepts(rule.accept, k)) {
        lifted = true;
        out.needs_array_eval = out.needs_array_eval || !own_accepts;
      }
      any_array = any_array || arg.array_valued;
      if (k == 0) first_array = arg.array_valued;
    }

    out.array_valued = call_is_array(c, sheet, accepts, depth, any_array, first_array, lifted);
    if (rule.shape == Shape::RowOrColumn)
      out.needs_array_eval = out.needs_array_eval || (first_array && !accepts);
    return out;
  }

 public:
  bool call_is_array(const formula::CallNode& c, size_t sheet, bool accepts, uint32_t depth, bool any_array,
                     bool first_array, bool lifted) {
    switch (rule_for(c.name).shape) {
      case Shape::Conditional:
        return any_array;
      case Shape::RowOrColumn:
        return first_array;
      case Shape::Offset:
        return offset_is_array(c, first_array);
      case Shape::Index:
        return index_is_array(c);
      case Shape::Indirect:
        return indirect_is_array(c, sheet, accepts, depth);
      case Shape::Xlookup:
        return xlookup_is_array(c, lifted);
      case Shape::Always:
        return true;
      case Shape::Other:
        return lifted || model::find_defined_name(ctx_.workbook, c.name, sheet) != nullptr;
    }
    return true;
  }

 private:
  static bool offset_is_array(const formula::CallNode& c, bool first_array) {
    const size_t n = c.args.size();
    if (n < 4) return first_array;
    if (!is_number_literal_one(c.args[3])) return true;
    if (n == 4) return first_array;
    return !is_number_literal_one(c.args[4]);
  }

  static bool index_is_array(const formula::CallNode& c) {
    const size_t n = c.args.size();
    if (n < 2) return true;
    if (!is_scalar_index_argument(c.args[1])) return true;
    if (n == 2) {
      const auto* ref = c.args[0].get_if<formula::RefNode>();
      return !ref || spans_more_than_one_column(ref->ref);
    }
    return !is_scalar_index_argument(c.args[2]);
  }

  bool indirect_is_array(const formula::CallNode& c, size_t sheet, bool accepts, uint32_t depth) {
    if (c.args.empty()) return true;
    const auto* text = c.args[0].get_if<formula::TextNode>();
    if (!text) return true;
    if (c.args.size() >= 2) {
      const auto* a1 = c.args[1].get_if<formula::BoolNode>();
      if (a1 && !a1->value) return true;
    }
    auto parsed = formula::parse_formula(text->text.view(), U'.', false);
    if (!parsed) return true;
    return node(parsed.value(), sheet, accepts, depth + 1).array_valued;
  }

  static bool xlookup_is_array(const formula::CallNode& c, bool lifted) {
    if (c.args.size() < 3 || lifted) return true;
    const auto* lookup = c.args[1].get_if<formula::RefNode>();
    const auto* result = c.args[2].get_if<formula::RefNode>();
    if (!lookup || !result) return true;
    if (formula::reference_rect(lookup->ref).cols() == 1) return spans_more_than_one_column(result->ref);
    return spans_more_than_one_row(result->ref);
  }

  NeedsArrayContext& ctx_;
};

}  // namespace

bool gives_one_value(const Expr& node) {
  switch (node.kind()) {
    case formula::ExprKind::Number:
    case formula::ExprKind::Text:
    case formula::ExprKind::Bool:
    case formula::ExprKind::Error:
      return true;
    case formula::ExprKind::Ref: {
      const formula::Reference& ref = node.as<formula::RefNode>().ref;
      const core::RangeRef rect = formula::reference_rect(ref);
      return rect.rows() == 1 && rect.cols() == 1 && ref.sheet.kind != formula::SheetSpec::Kind::Sheets;
    }
    default:
      return false;
  }
}

bool is_scalar_index_argument(const Expr& e) {
  const Expr& inner = without_parens(e);
  if (const auto* n = inner.get_if<formula::NumberNode>()) return n->value >= 1;
  if (const auto* c = inner.get_if<formula::CallNode>()) {
    return c->name == "MATCH" || c->name == "XMATCH" || c->name == "ROWS" || c->name == "COLUMNS";
  }
  return false;
}

ArgumentUse argument_use(std::string_view function, size_t k, bool call_accepts_array) {
  const FunctionRule rule = rule_for(function);
  return {position_accepts(rule.accept, k),
          rule.takes_arrays || call_accepts_array || (rule.shape == Shape::Index && k == 0)};
}

bool is_conditional_function(std::string_view function) {
  return rule_for(function).shape == Shape::Conditional;
}

bool returns_array_per_row_or_column(std::string_view function) {
  return rule_for(function).shape == Shape::RowOrColumn;
}

bool may_return_array_itself(std::string_view function) {
  const Shape shape = rule_for(function).shape;
  return shape != Shape::Other && shape != Shape::Conditional;
}

bool call_value_is_array(NeedsArrayContext& ctx, const formula::CallNode& call, size_t sheet_index,
                         bool accepts_array, uint32_t depth, const CallArguments& args) {
  return Analyser(ctx).call_is_array(call, sheet_index, accepts_array, depth, args.any_array,
                                     args.first_array, args.lifted);
}

ArrayNeed formula_needs_array(NeedsArrayContext& ctx, const Expr& node, size_t sheet_index,
                              bool accepts_array, uint32_t depth) {
  return Analyser(ctx).node(node, sheet_index, accepts_array, depth);
}

bool cell_formula_needs_array(const model::Workbook& workbook, size_t sheet_index, uint32_t row, uint32_t col,
                              const model::Formula& formula) {
  // The answer depends on the shapes of references, never on where they
  // point, so a tree shared with other cells is read as it is rather than
  // moved here first; the cell's own position still finds its table.
  const std::shared_ptr<const Expr> tree = formula.shape ? formula.shape : model::formula_ast(formula);
  if (!tree) return false;
  NeedsArrayContext ctx{{}, workbook, row, col, kArrayAnalysisBudget, {}};
  const ArrayNeed need = formula_needs_array(ctx, *tree, sheet_index, false, 0);
  if (need.array_valued || need.needs_array_eval) return true;
  bool intersection = false;
  formula::walk_formula(*tree, [&](const Expr& e) {
    const auto* u = e.get_if<formula::UnaryNode>();
    if (u && u->op == formula::UnaryOp::ImplicitIntersection) intersection = true;
  });
  return intersection;
}

}  // namespace xlsx
