// Names in formulas: local bindings first, then defined names, then tables.

#include <memory>
#include <string>
#include <unordered_map>

#include "calc/eval_context.h"
#include "calc/evaluator.h"
#include "calc/name_evaluations.h"
#include "core/ascii.h"
#include "formula/parser.h"
#include "formula/rewrite.h"
#include "formula/walk.h"
#include "model/table.h"
#include "model/workbook.h"

namespace calc {

using core::CellError;

namespace {

EvalResult eval_defined_formula(EvalFrame& frame, const DefinedFormula& f) {
  if (!take_call(frame)) [[unlikely]]
    return EvalResult::error(CellError::Calc);
  const uint64_t saved = frame.sheet;
  frame.sheet = f.sheet;
  EvalResult r;
  {
    OwnTreeScope own(frame);
    r = eval_nested_result(frame, *f.tree);
  }
  frame.sheet = saved;
  return r;
}

}  // namespace

EvalResult resolve_name(EvalFrame& frame, std::string_view name) {
  for (size_t i = frame.bindings.size(); i-- > 0;)
    if (core::ascii_iequals(frame.bindings[i].name, name)) return frame.bindings[i].value;

  DefinedNameMeaning meaning =
      resolve_defined_name(frame.context->context_workbook(), frame.sheet, frame.row, frame.col, name);
  if (const RefArea* area = std::get_if<RefArea>(&meaning)) return EvalResult(*area);
  if (const DefinedFormula* f = std::get_if<DefinedFormula>(&meaning)) {
    if (!f->may_use_names) return eval_defined_formula(frame, *f);
    if (!frame.names) frame.names.reset(new NameEvaluations());
    NameEvaluations& names = *frame.names;
    std::string key = NameEvaluations::key_of(f->text, f->sheet);
    if (names.is_circular(key)) return EvalResult::error(CellError::Circ);
    const NameEvaluations::Setting setting{frame.bindings.empty() ? 0 : frame.bindings.back().id, frame.depth,
                                           frame.legacy_array};
    if (const EvalResult* known = names.known(key, setting)) return *known;

    names.begin(std::move(key));
    const uint64_t volatile_before = frame.volatile_calls;
    EvalResult r = eval_defined_formula(frame, *f);
    return names.end(setting, std::move(r), frame.volatile_calls == volatile_before);
  }
  return EvalResult::error(CellError::Name);
}

namespace {

// A name is resolved for every formula that uses it, in evaluation and in
// dependency scans alike; its text is parsed once per thread and kept. A
// name with relative references is placed per cell and parsed each time.
struct ParsedName {
  std::shared_ptr<const formula::Expr> tree;  // null: the text did not parse
  bool relative = false;
  bool may_use_names = false;  // it names something or calls a function, which may be a name's
};

bool may_use_names(const formula::Expr& tree) {
  // A lambda is made without evaluating its body: a name that stands for
  // one, such as a function that calls itself, uses no name while it is
  // evaluated.
  if (const auto* call = tree.get_if<formula::CallNode>(); call && core::ascii_iequals(call->name, "LAMBDA"))
    return false;
  bool found = false;
  formula::walk_formula(tree, [&](const formula::Expr& node) {
    const formula::ExprKind kind = node.kind();
    found = found || kind == formula::ExprKind::Name || kind == formula::ExprKind::Call ||
            kind == formula::ExprKind::CallExpr;
  });
  return found;
}

constexpr size_t kMaxParsedNames = 4096;

const ParsedName& parsed_name(const std::string& text) {
  thread_local std::unordered_map<std::string, ParsedName> parsed;
  if (auto it = parsed.find(text); it != parsed.end()) return it->second;
  if (parsed.size() >= kMaxParsedNames) parsed.clear();
  ParsedName entry;
  if (auto tree = formula::parse_formula_default(text)) {
    entry.relative = formula::has_relative_reference(*tree);
    entry.may_use_names = may_use_names(*tree);
    entry.tree = std::make_shared<const formula::Expr>(std::move(*tree));
  }
  return parsed.emplace(text, std::move(entry)).first->second;
}

std::string_view trim_quotes(std::string_view s) {
  while (!s.empty() && s.front() == '\'') s.remove_prefix(1);
  while (!s.empty() && s.back() == '\'') s.remove_suffix(1);
  return s;
}

}  // namespace

DefinedNameMeaning resolve_defined_name(const model::Workbook& wb, uint64_t sheet, uint32_t row, uint32_t col,
                                        std::string_view text) {
  uint64_t lookup_sheet = sheet;
  std::string_view name = text;
  if (size_t bang = text.find('!'); bang != std::string_view::npos) {
    auto index = model::sheet_index_by_name(wb, trim_quotes(text.substr(0, bang)));
    if (!index) return std::monostate{};
    lookup_sheet = *index;
    name = text.substr(bang + 1);
  }

  if (const model::DefinedName* dn = model::find_defined_name(wb, name, lookup_sheet)) {
    const uint64_t eval_sheet = dn->scope ? uint64_t(*dn->scope) : sheet;
    const ParsedName& parsed = parsed_name(dn->formula);
    if (!parsed.tree) return std::monostate{};
    if (!parsed.relative) return DefinedFormula{parsed.tree, eval_sheet, dn->formula, parsed.may_use_names};
    auto reparsed = formula::parse_formula_default(dn->formula);
    if (!reparsed) return std::monostate{};
    // A name's relative references are written as seen from A1; the rewrite
    // wraps around the sheet edges.
    formula::Expr tree =
        formula::rewrite_formula_with_offsets(std::move(*reparsed), int32_t(row), int32_t(col));
    return DefinedFormula{std::make_shared<const formula::Expr>(std::move(tree)), eval_sheet, dn->formula,
                          parsed.may_use_names};
  }

  if (auto loc = model::find_table_by_name(wb, name)) {
    const model::Sheet* s = model::sheet_at(wb, loc->sheet);
    if (s == nullptr || loc->table >= s->tables.size()) return std::monostate{};
    auto data = model::table_data_range(s->tables[loc->table]);
    if (!data) return std::monostate{};
    return RefArea::from_range(loc->sheet, *data);
  }
  return std::monostate{};
}

}  // namespace calc
