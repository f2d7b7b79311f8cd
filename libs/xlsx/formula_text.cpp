// Conversion of formula text between the model's form and the file's form.

#include "xlsx/formula_text.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/ascii.h"
#include "core/value.h"
#include "formula/parser.h"
#include "formula/print_template.h"
#include "formula/printer.h"
#include "formula/rewrite.h"
#include "formula/walk.h"
#include "model/formula_sharing.h"
#include "model/formula_tree.h"
#include "model/workbook.h"
#include "xlsx/future_functions.h"

namespace xlsx {

using formula::Expr;
using formula::ExprKind;

namespace {

// Marks the parameters of LET and LAMBDA in the file's form: a parameter named rate is stored as
// _xlpm.rate.
constexpr std::string_view kParamPrefix = "_xlpm.";

// The context for callers without a workbook: no name counts as a table, so plain names are
// written unchanged.
class NoTables final : public FormulaNameContext {
 public:
  bool is_whole_table(std::string_view) const override { return false; }
};

std::string_view without_leading_equals(std::string_view text) {
  if (!text.empty() && text.front() == '=') text.remove_prefix(1);
  return text;
}

Expr strip_param_prefixes(Expr tree) {
  return formula::rewrite_formula(std::move(tree), [](Expr&& e) -> Expr {
    std::string* name = nullptr;
    if (auto* n = e.get_if<formula::NameNode>()) name = &n->name;
    if (auto* c = e.get_if<formula::CallNode>()) name = &c->name;
    // The size comparison tells whether the prefix is there, whatever its case; then exactly its
    // six characters are erased. Both names and calls are handled, since a parameter can be called
    // like a function.
    if (name && strip_param_prefix(*name).size() != name->size()) name->erase(0, kParamPrefix.size());
    return std::move(e);
  });
}

bool in_scope(const std::vector<std::string>& scope, std::string_view name) {
  return std::any_of(scope.begin(), scope.end(),
                     [&](const std::string& entry) { return core::ascii_iequals(entry, name); });
}

void add_param_prefix(std::string& name) { name.insert(0, kParamPrefix); }

// One node of the parameter walk. A LET or LAMBDA call restores the scope to
// `scope_len` when it is left; a LET parameter joins the scope only once its
// value (the next argument) has been walked.
struct PrefixFrame {
  // The walk changes names in place but does not move nodes, so these pointers stay valid while
  // their frames are on the stack.
  Expr* node = nullptr;
  uint32_t next = 0;
  uint32_t scope_len = 0;
  enum class Binder : uint8_t { None, Let, Lambda } binder = Binder::None;
  bool has_pending = false;
  uint32_t pending_at = 0;
  std::string pending;
};

// Gives the children of a node by number and null past the last, which tells the walk to leave the
// node. For a call on an expression, number 0 is the callee and number 1 the first argument. Kinds
// not listed are treated as leaves.
Expr* plain_child(Expr& e, uint32_t i) {
  switch (e.kind()) {
    case ExprKind::Unary:
      return i == 0 ? e.as<formula::UnaryNode>().operand.get() : nullptr;
    case ExprKind::Binary: {
      auto& b = e.as<formula::BinaryNode>();
      return i == 0 ? b.left.get() : i == 1 ? b.right.get() : nullptr;
    }
    case ExprKind::Paren:
      return i == 0 ? e.as<formula::ParenNode>().inner.get() : nullptr;
    case ExprKind::CallExpr: {
      auto& c = e.as<formula::CallExprNode>();
      if (i == 0) return c.callee.get();
      return i - 1 < c.args.size() ? &c.args[i - 1] : nullptr;
    }
    case ExprKind::Call: {
      auto& args = e.as<formula::CallNode>().args;
      return i < args.size() ? &args[i] : nullptr;
    }
    default:
      return nullptr;
  }
}

// Structured reference texts that hold "!" would be split by the printer as
// if they named a sheet, so they are printed through a placeholder: a
// control character that the source text does not contain, which therefore
// cannot come out of the printer except as the placeholder. The source text
// is asked for only then, as a stored formula may have to print it.
class HeldTexts {
 public:
  using SourceText = std::function<std::string()>;
  explicit HeldTexts(SourceText source) : source_(std::move(source)) {}

  // The placeholder for `text`, or none when no free marker exists.
  std::optional<std::string> hold(std::string text) {
    // The marker is chosen once, at the first held text, and then serves for all of them.
    if (!marker_) {
      const std::string source = source_();
      // The candidates are the characters 1 to 31; if the source uses every one, no placeholder is
      // possible and the caller prints the name as it stands.
      for (char c = 1; c < 32 && !marker_; ++c) {
        if (source.find(c) == std::string::npos) marker_ = c;
      }
      if (!marker_) return std::nullopt;
    }
    texts_.push_back(std::move(text));
    // The index stands between two markers, so with character 1 as the marker the third text
    // becomes character 1, the digit 2 and character 1. The closing marker keeps digits that
    // follow in the formula from joining the index.
    return std::string(1, *marker_) + std::to_string(texts_.size() - 1) + *marker_;
  }

  bool holding() const { return !texts_.empty(); }

  void substitute(std::string& out) const {
    if (texts_.empty()) return;
    std::string result;
    result.reserve(out.size());
    size_t from = 0;
    for (size_t at = out.find(*marker_); at != std::string::npos; at = out.find(*marker_, from)) {
      const size_t end = out.find(*marker_, at + 1);
      result.append(out, from, at - from);
      result += texts_[std::stoul(out.substr(at + 1, end - at - 1))];
      // The search goes on behind the closing marker in the old text, so texts already put in are
      // not scanned for placeholders.
      from = end + 1;
    }
    result.append(out, from, std::string::npos);
    out = std::move(result);
  }

 private:
  SourceText source_;
  std::optional<char> marker_;
  std::vector<std::string> texts_;
};

// The tree in the file's form; structured references whose text holds "!"
// are kept in `held`.
Expr ooxml_tree(Expr tree, const FormulaNameContext& names, HeldTexts& held) {
  // Parameters must be prefixed before the nodes are rewritten: the walk knows the binding calls
  // by their bare names LET and LAMBDA, which the rewrite may replace. A prefixed parameter is
  // also no longer looked up under its bare name, which a table might share.
  tree = add_future_prefixes(std::move(tree));
  return formula::rewrite_formula(std::move(tree), [&](Expr&& e) -> Expr {
    // The kind is noted before the node is moved away. A structured reference comes back as a name
    // node holding its printed text, which the cast below relies on.
    const bool structured = e.kind() == ExprKind::StructRef;
    Expr out = ooxml_node_rewrite(std::move(e), names);
    if (structured) {
      auto& name = out.as<formula::NameNode>().name;
      if (name.find('!') != std::string::npos) {
        if (auto placeholder = held.hold(name)) name = std::move(*placeholder);
      }
    }
    return out;
  });
}

// Rewrites, prints, then puts the held texts back; the last step must follow the printing, because
// the printer is not to see their "!".
std::string tree_to_ooxml(Expr tree, const FormulaNameContext& names, HeldTexts::SourceText source) {
  HeldTexts held(std::move(source));
  tree = ooxml_tree(std::move(tree), names, held);
  std::string text = formula::print_formula_string(tree);
  held.substitute(text);
  return text;
}

Expr single_arg_call(std::string name, Expr arg) {
  std::vector<Expr> args;
  args.push_back(std::move(arg));
  return Expr::call(std::move(name), std::move(args));
}

}  // namespace

const FormulaNameContext& default_formula_name_context() {
  // Created at the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const NoTables context;
  return context;
}

namespace {
const std::string* find_rename(const TableRenames& renames, std::string_view stored) {
  auto it = renames.find(core::ascii_to_lower(stored));
  // Keys are lower-case, so the stored name is lowered for the lookup. A rename to the identical
  // spelling counts as none; one that changes only the case is still reported.
  if (it == renames.end() || it->second == stored) return nullptr;
  return &it->second;
}
}  // namespace

const std::string* FormulaNameContext::written_table_name(std::string_view) const { return nullptr; }

const std::string* TableRenameContext::written_table_name(std::string_view stored) const {
  return find_rename(renames_, stored);
}

const std::string* SheetFormulaNameContext::written_table_name(std::string_view stored) const {
  return renames_ ? find_rename(*renames_, stored) : nullptr;
}

// Tables are few and names may be many: the names are searched only for a
// table's name, so that a save of names that use names stays linear.
bool SheetFormulaNameContext::is_whole_table(std::string_view name) const {
  // A defined name found from this sheet takes precedence over a table of the same name, which is
  // then not written as a whole-table reference.
  return model::find_table_by_name(workbook_, name).has_value() &&
         model::find_defined_name(workbook_, name, sheet_index_) == nullptr;
}

std::string_view strip_param_prefix(std::string_view name) {
  if (core::ascii_istarts_with(name, kParamPrefix)) name.remove_prefix(kParamPrefix.size());
  return name;
}

std::string formula_from_ooxml(std::string_view text) {
  text = without_leading_equals(text);
  auto parsed = formula::parse_formula(text, U'.', false);
  // Text that does not parse is kept as it is, apart from one leading "=", so an unknown construct
  // is not lost.
  if (!parsed) return std::string(text);
  return formula::print_formula_string(strip_param_prefixes(std::move(parsed).value()));
}

// Tells whether a parsed tree can be kept without conversion. It looks for the parameter prefix in
// the same two node kinds that strip_param_prefixes changes, so the two must be extended together.
bool ooxml_tree_reads_back(const Expr& tree) {
  bool kept = true;
  const auto has_param_prefix = [](const std::string& name) {
    return strip_param_prefix(name).size() != name.size();
  };
  formula::walk_formula(tree, [&](const Expr& e) {
    // The walk cannot be stopped from here, so once one node has failed the remaining ones are
    // passed over.
    if (!kept) return;
    if (!model::formula_node_reads_back(e)) {
      kept = false;
    } else if (const auto* name = e.get_if<formula::NameNode>()) {
      if (has_param_prefix(name->name)) kept = false;
    } else if (const auto* call = e.get_if<formula::CallNode>()) {
      if (has_param_prefix(call->name)) kept = false;
    }
  });
  return kept;
}

// Prefers to keep the parsed tree and falls back to text where the tree would not survive a round
// trip. Empty input that does not parse, or a tree that prints as nothing, yields no formula.
std::optional<model::Formula> cell_formula_from_ooxml(std::string_view text) {
  text = without_leading_equals(text);
  auto parsed = formula::parse_formula(text, U'.', false);
  if (!parsed) {
    if (text.empty()) return std::nullopt;
    return model::formula_from_text(text);
  }
  Expr tree = std::move(parsed).value();
  if (!ooxml_tree_reads_back(tree)) {
    // Stripping the prefixes changes the tree, so the formula is stored from its new text instead
    // of from the tree.
    std::string converted = formula::print_formula_string(strip_param_prefixes(std::move(tree)));
    if (converted.empty()) return std::nullopt;
    return model::formula_from_text(converted);
  }
  std::string printed = formula::print_formula_string(tree);
  if (printed.empty()) return std::nullopt;
  // Text past the parser's length limit would not read back at all.
  if (printed.front() == '=' || printed.size() > formula::kMaxFormulaChars)
    return model::formula_from_text(printed);
  return model::Formula::printed(std::make_shared<const Expr>(std::move(tree)));
}

std::string formula_to_ooxml(std::string_view text) {
  return formula_to_ooxml(text, default_formula_name_context());
}

std::string formula_to_ooxml(std::string_view text, const FormulaNameContext& names) {
  text = without_leading_equals(text);
  auto parsed = formula::parse_formula(text, U'.', false);
  if (!parsed) return std::string(text);
  // The source text is copied only if a placeholder is needed. The captured view stays valid
  // because the callback is used within this call.
  return tree_to_ooxml(std::move(parsed).value(), names, [text] { return std::string(text); });
}

std::string cell_formula_to_ooxml(const model::Formula& f, const FormulaNameContext& names) {
  std::optional<Expr> tree = model::formula_ast_owned(f);
  // A formula without a tree is written with its own text, without any of the conversions.
  if (!tree) return f.text();
  return tree_to_ooxml(std::move(*tree), names, [&f] { return f.text(); });
}

std::optional<formula::FormulaTemplate> shape_to_ooxml_template(const formula::Expr& shape,
                                                                const FormulaNameContext& names) {
  // A template has no source text to search, so an empty one is given and a marker is always free.
  // Every text with "!" is thus held, and the check below catches it.
  HeldTexts held([] { return std::string(); });
  const Expr tree = ooxml_tree(shape, names, held);
  // Held texts are put back into the printed text, which would move the holes.
  if (held.holding()) return std::nullopt;
  formula::FormulaTemplate t;
  formula::print_formula_template(t, tree);
  return t;
}

// Prefixes the parameters of LET and LAMBDA where they are declared and wherever they are used in
// scope. Names in `outer_scope` count as parameters from the start and stay in scope throughout.
// The walk keeps its own stack, so deep nesting does not deepen the call stack here.
Expr add_future_prefixes(Expr tree, std::span<const std::string> outer_scope) {
  std::vector<std::string> scope(outer_scope.begin(), outer_scope.end());
  std::vector<PrefixFrame> stack;
  auto push = [&](Expr* node) {
    PrefixFrame frame;
    frame.node = node;
    if (auto* call = node->get_if<formula::CallNode>()) {
      if (call->name == "LET") frame.binder = PrefixFrame::Binder::Let;
      if (call->name == "LAMBDA") frame.binder = PrefixFrame::Binder::Lambda;
      if (frame.binder == PrefixFrame::Binder::None) {
        // A parameter called as a function.
        if (!scope.empty() && in_scope(scope, call->name)) add_param_prefix(call->name);
      } else {
        // Remembers how many names were in scope on entry, so that leaving the call drops its own
        // parameters and keeps the outer ones.
        frame.scope_len = uint32_t(scope.size());
      }
    } else if (auto* name = node->get_if<formula::NameNode>()) {
      if (!scope.empty() && in_scope(scope, name->name)) add_param_prefix(name->name);
    }
    stack.push_back(std::move(frame));
  };

  push(&tree);
  while (!stack.empty()) {
    PrefixFrame& f = stack.back();
    if (f.binder == PrefixFrame::Binder::None) {
      Expr* child = plain_child(*f.node, f.next++);
      if (child) {
        push(child);
      } else {
        stack.pop_back();
      }
      continue;
    }

    auto& args = f.node->as<formula::CallNode>().args;
    const uint32_t k = f.next;
    // In LET(a,1,a+1) the name a is declared at argument 0, its value is argument 1, and it joins
    // the scope on reaching argument 2. An a inside its own value therefore still means an outer
    // name.
    if (f.has_pending && k == f.pending_at + 2) {
      scope.push_back(std::move(f.pending));
      f.has_pending = false;
    }
    if (k >= args.size()) {
      // This runs after the pending name has joined, so a LET's last parameter is dropped here
      // too.
      scope.resize(f.scope_len);
      stack.pop_back();
      continue;
    }
    ++f.next;
    Expr& arg = args[k];
    auto* name = arg.get_if<formula::NameNode>();
    // The last argument is the body and is no parameter even when it is a bare name. Before it,
    // LAMBDA declares at every position and LET only at even ones, where names alternate with
    // values.
    const bool parameter_position =
        k + 1 < args.size() && (f.binder == PrefixFrame::Binder::Lambda || k % 2 == 0);
    if (name && parameter_position) {
      // The scope keeps the bare name, because uses further on are compared before they get their
      // prefix.
      std::string plain = name->name;
      add_param_prefix(name->name);
      if (f.binder == PrefixFrame::Binder::Lambda) {
        scope.push_back(std::move(plain));
      } else {
        f.pending = std::move(plain);
        f.pending_at = k;
        f.has_pending = true;
      }
      continue;
    }
    push(&arg);  // may reallocate the stack: `f` is not used after this
  }
  return tree;
}

// Rewrites one node and leaves its children to the caller's tree rewrite. Kinds without a special
// file form are returned unchanged.
Expr ooxml_node_rewrite(Expr&& node, const FormulaNameContext& names) {
  switch (node.kind()) {
    case ExprKind::Name: {
      auto& name = node.as<formula::NameNode>().name;
      if (names.is_whole_table(name)) {
        // The rename comes before the brackets, since renames are looked up by the bare table
        // name. A table Sales renamed to Sales_1 is written Sales_1[].
        if (const std::string* written = names.written_table_name(name)) name = *written;
        name += "[]";
      }
      return std::move(node);
    }
    case ExprKind::StructRef: {
      formula::StructRef& sref = *node.as<formula::StructRefNode>().sref;
      if (!sref.table.empty()) {
        if (const std::string* written = names.written_table_name(sref.table)) sref.table = *written;
      } else if (const std::string* home = names.home_table()) {
        // A reference without a table name, as used inside a table, gets the name of the home
        // table when the context has one.
        sref.table = *home;
      }
      return Expr::name(formula::print_structured_ref(sref, false));
    }
    case ExprKind::Unary: {
      auto& u = node.as<formula::UnaryNode>();
      switch (u.op) {
        case formula::UnaryOp::ImplicitIntersection:
          // The operators become function calls in the file: @A1 is written _xlfn.SINGLE(A1), and
          // A1# is written _xlfn.ANCHORARRAY(A1).
          return single_arg_call("_xlfn.SINGLE", std::move(*u.operand));
        case formula::UnaryOp::SpillRange:
          // An error as operand is written as the error alone, without a call around it.
          if (u.operand->kind() == ExprKind::Error) return std::move(*u.operand);
          return single_arg_call("_xlfn.ANCHORARRAY", std::move(*u.operand));
        case formula::UnaryOp::TrimLeading:
        case formula::UnaryOp::TrimTrailing:
        case formula::UnaryOp::TrimBoth: {
          // TRIMRANGE takes one mode for rows and one for columns: 1 trims leading blanks, 2
          // trailing and 3 both. The operators treat both directions alike, so the same number is
          // passed twice.
          const double mode = u.op == formula::UnaryOp::TrimLeading    ? 1
                              : u.op == formula::UnaryOp::TrimTrailing ? 2
                                                                       : 3;
          std::vector<Expr> args;
          args.reserve(3);
          args.push_back(std::move(*u.operand));
          args.push_back(Expr::number(mode));
          args.push_back(Expr::number(mode));
          return Expr::call("_xlfn.TRIMRANGE", std::move(args));
        }
        default:
          return std::move(node);
      }
    }
    case ExprKind::Call: {
      auto& call = node.as<formula::CallNode>();
      if (auto prefixed = future_function_name(call.name)) call.name = std::move(*prefixed);
      return std::move(node);
    }
    default:
      return std::move(node);
  }
}

}  // namespace xlsx
