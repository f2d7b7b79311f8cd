/*
 * Reads a Solver problem out of JSON parameters, checks it against the workbook and turns it into
 * what the solving code takes. parse_solver_model resolves the objective first, because its sheet
 * is the one that variables and constraints must lie on, then the variables, then the constraints
 * that may refer to them. Text references go through parse_solver_refs, which also enforces the
 * cell limits. solver_bounds later splits the parsed constraints into plain bounds on variables
 * and constraints that need a sheet evaluation, and solver_model_json writes a model back under
 * the parameter names the parser reads.
 */
#include "whatif/solver_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/ascii.h"
#include "core/text_space.h"
#include "core/typed_input.h"
#include "formula/printer.h"
#include "formula/sheet_prefix.h"
#include "model/sheet_cells.h"

namespace whatif {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = core::ascii_lower(c);
  return out;
}

// The pointer leads into `params` and lasts no longer than it does. A key that is present with a
// JSON null gives a pointer to that null, not nullptr, so callers still have to test the type.
const nlohmann::json* find_key(const nlohmann::json& params, std::string_view key) {
  if (!params.is_object()) return nullptr;
  auto it = params.find(key);
  return it == params.end() ? nullptr : &*it;
}

// The first of the keys that holds a text.
std::optional<std::string> first_text(const nlohmann::json& params,
                                      std::initializer_list<std::string_view> keys) {
  // A key holding something other than text is passed over for the next one: {"goal": 3, "to":
  // "min"} gives "min" for the keys goal and to.
  for (std::string_view key : keys)
    if (const nlohmann::json* v = find_key(params, key); v && v->is_string()) return v->get<std::string>();
  return std::nullopt;
}

// Takes 12 and "12" alike. A boolean, an array, a non-finite number or a text that isn't a number
// gives nothing, which callers treat like a missing key.
std::optional<double> number_or_text(const nlohmann::json* value) {
  if (!value) return std::nullopt;
  if (value->is_number()) {
    const double d = value->get<double>();
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
  }
  if (value->is_string()) return fixed_form_number(value->get_ref<const std::string&>());
  return std::nullopt;
}

// The result is an index into `workbook.sheets`, so slots without a sheet are skipped but still
// counted. Names match without regard to ASCII case.
std::optional<size_t> sheet_named(const model::Workbook& workbook, std::string_view name) {
  for (size_t i = 0; i < workbook.sheets.size(); ++i)
    if (const model::Sheet* sheet = model::sheet_at(workbook, i);
        sheet && core::ascii_iequals(sheet->name, name))
      return i;
  return std::nullopt;
}

std::string backticked(std::string_view text) {
  std::string out = "`";
  out += text;
  out += '`';
  return out;
}

}  // namespace

std::optional<double> fixed_form_number(std::string_view text) {
  std::optional<double> value = core::parse_number_plain(core::trim_white_space(text));
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

// std::to_chars finds the shortest digits but may pick an exponent form; the rest of the method
// then moves the decimal point by hand. NaN and infinity come out as "0".
std::string decimal_text(double value) {
  if (!std::isfinite(value)) return "0";
  // Catches -0 as well, which std::to_chars would write as "-0".
  if (value == 0) return "0";
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  std::string text(buf, ec == std::errc() ? end : buf);
  const size_t e = text.find('e');
  if (e == std::string::npos) return text;
  // Expand the exponent so the text never needs it.
  const int exponent = std::stoi(text.substr(e + 1));
  std::string mantissa = text.substr(0, e);
  const bool negative = mantissa[0] == '-';
  if (negative) mantissa.erase(0, 1);
  std::string digits;
  // `point` counts the digits that stand before the decimal point. For "1.5e-07" the digits are
  // "15" and `point` is 1; adding the exponent makes it -6, so six zeros follow "0." and the text
  // is 0.00000015.
  int point = 0;
  for (char c : mantissa) {
    if (c == '.') {
      point = int(digits.size());
      continue;
    }
    digits += c;
  }
  // Without a '.' the whole mantissa stands before the point: "1e+22" has `point` 1, then 23, and
  // 22 zeros are added after the 1.
  if (mantissa.find('.') == std::string::npos) point = int(digits.size());
  point += exponent;
  std::string out;
  if (point <= 0) {
    out = "0." + std::string(size_t(-point), '0') + digits;
  } else if (size_t(point) >= digits.size()) {
    out = digits + std::string(size_t(point) - digits.size(), '0');
  } else {
    out = digits.substr(0, size_t(point)) + "." + digits.substr(size_t(point));
  }
  return negative ? "-" + out : out;
}

// Gives the cells in the order written, with duplicates kept. The first non-empty piece fixes the
// sheet for the list, and a piece without a prefix means `default_sheet`, not the sheet of the
// piece before it: "Sheet2!A1,B1" is refused unless Sheet2 is the default.
WhatIfResult<SolverRefs> parse_solver_refs(const model::Workbook& workbook, std::string_view text,
                                           size_t default_sheet, size_t limit) {
  SolverRefs refs;
  bool any_piece = false;
  size_t start = 0;
  uint64_t total = 0;
  // `start` ends at text.size() + 1, once the last piece is taken. Using <= lets an empty text or
  // a trailing comma pass through as an empty piece, which is skipped.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string_view piece = core::trim_white_space(text.substr(start, comma - start));
    start = comma + 1;
    if (piece.empty()) continue;
    const formula::SheetPrefixSplit split = formula::split_sheet_prefix(piece);
    size_t sheet = default_sheet;
    if (split.sheet) {
      std::optional<size_t> found = sheet_named(workbook, *split.sheet);
      if (!found) return invalid_params("no sheet named " + backticked(*split.sheet));
      sheet = *found;
    }
    if (!any_piece) {
      refs.sheet = sheet;
    } else if (sheet != refs.sheet) {
      return invalid_params("all cells of a reference must be on one sheet");
    }
    any_piece = true;
    const std::optional<core::RangeRef> range = core::parse_range_ref(split.reference);
    if (!range) return invalid_params("not a reference: " + backticked(piece));
    // Counted before the cells are listed, so an oversized range is turned down without filling
    // the vector. The limit covers all pieces together: with a limit of 3, "A1:A2,B1:B2" fails on
    // its second piece.
    const uint64_t count = range->rows() * range->cols();
    if (count > limit || total + count > limit)
      return invalid_params("too many cells (at most " + std::to_string(limit) + ")");
    total += count;
    // Both loops stop after handling the end cell instead of testing before it, so the counters
    // never step past the end. They rely on the start not lying beyond the end. Cells come row by
    // row: A1:B2 gives A1, B1, A2, B2, and the pairing of a constraint's two sides follows this
    // order.
    for (uint32_t r = range->start.row;; ++r) {
      for (uint32_t c = range->start.col;; ++c) {
        refs.cells.push_back({r, c});
        if (c == range->end.col) break;
      }
      if (r == range->end.row) break;
    }
  }
  // Reached with no cells when the text is empty or holds just commas and blanks. Callers pass ""
  // for a missing parameter and count on this refusal.
  if (refs.cells.empty()) return invalid_params("not a reference: " + backticked(text));
  return refs;
}

// Accepts the signs, their swapped spellings and the words, after trimming and ASCII lowercasing.
// The operator list in parse_solver_constraint is looked up here without a check, so a spelling
// added there has to be added here too.
std::optional<ConstraintKind> parse_relation(std::string_view text) {
  const std::string word = lower_ascii(core::trim_white_space(text));
  if (word == "<=" || word == "=<" || word == "le" || word == "\u2264") return ConstraintKind::LessEqual;
  if (word == "=" || word == "==" || word == "eq") return ConstraintKind::Equal;
  if (word == ">=" || word == "=>" || word == "ge" || word == "\u2265") return ConstraintKind::GreaterEqual;
  if (word == "int" || word == "integer") return ConstraintKind::Integer;
  if (word == "bin" || word == "binary") return ConstraintKind::Binary;
  return std::nullopt;
}

WhatIfResult<SolverConstraint> parse_solver_constraint(const model::Workbook& workbook, size_t default_sheet,
                                                       const nlohmann::json& entry) {
  SolverConstraint constraint;
  // Holds the right side from either entry form, so that text and object entries share the checks
  // further down. It stays null when none was given.
  nlohmann::json rhs;
  if (entry.is_string()) {
    const std::string& text = entry.get_ref<const std::string&>();
    bool split = false;
    // Tried in list order, not by position in the text. These have to come before the lone '='
    // below, or "B5<=10" would split into "B5<" and "10". For "B5 <= 10" the sign is found at 3,
    // giving "B5" and "10".
    for (std::string_view op : {"<=", ">=", "=<", "=>", "\u2264", "\u2265", "=="}) {
      const size_t at = text.find(op);
      if (at == std::string::npos) continue;
      constraint.lhs_text = std::string(core::trim_white_space(std::string_view(text).substr(0, at)));
      rhs = std::string(core::trim_white_space(std::string_view(text).substr(at + op.size())));
      constraint.kind = *parse_relation(op);
      split = true;
      break;
    }
    if (!split) {
      if (const size_t at = text.find('='); at != std::string::npos) {
        constraint.lhs_text = std::string(core::trim_white_space(std::string_view(text).substr(0, at)));
        rhs = std::string(core::trim_white_space(std::string_view(text).substr(at + 1)));
        constraint.kind = ConstraintKind::Equal;
        split = true;
      }
    }
    if (!split) {
      const std::string_view trimmed = core::trim_white_space(text);
      // Lowercasing goes byte by byte, so this copy is as long as `trimmed` and a length measured
      // on it can cut the original, which keeps its case.
      const std::string lowered = lower_ascii(trimmed);
      struct Ending {
        std::string_view word;
        ConstraintKind kind;
      };
      // No blank is needed before the word. "B2:B4 Integer" has 13 characters; dropping 7 leaves
      // "B2:B4 ", and the loop below removes the trailing blank.
      for (Ending ending :
           {Ending{"integer", ConstraintKind::Integer}, Ending{"binary", ConstraintKind::Binary},
            Ending{"int", ConstraintKind::Integer}, Ending{"bin", ConstraintKind::Binary}}) {
        if (lowered.size() < ending.word.size() || !lowered.ends_with(ending.word)) continue;
        std::string_view left = trimmed.substr(0, trimmed.size() - ending.word.size());
        while (!left.empty() && core::trim_white_space(left.substr(left.size() - 1)).empty())
          left.remove_suffix(1);
        constraint.lhs_text = std::string(left);
        constraint.kind = ending.kind;
        split = true;
        break;
      }
    }
    if (!split) return invalid_params("not a constraint: " + backticked(text));
  } else if (entry.is_object()) {
    constraint.lhs_text = first_text(entry, {"lhs", "cell", "range"}).value_or("");
    // A missing relation becomes "", which parse_relation doesn't know, so it ends in the same
    // error as a misspelt one.
    const std::string op = first_text(entry, {"op", "relation"}).value_or("");
    const std::optional<ConstraintKind> kind = parse_relation(op);
    if (!kind) return invalid_params("unknown constraint relation " + backticked(op));
    constraint.kind = *kind;
    // `rhs` wins over `value` by being present, whatever it holds: a null `rhs` isn't replaced by
    // `value`.
    if (const nlohmann::json* v = find_key(entry, "rhs")) {
      rhs = *v;
    } else if (const nlohmann::json* w = find_key(entry, "value")) {
      rhs = *w;
    }
  } else {
    return invalid_params("a constraint is a string like \"B5 <= 10\" or {lhs, op, rhs}");
  }

  // The limit here is for one entry; parse_solver_model adds up the left cells of all entries. An
  // entry without a left side fails as an empty reference.
  WhatIfResult<SolverRefs> left =
      parse_solver_refs(workbook, constraint.lhs_text, default_sheet, kMaxSolverConstraints);
  if (auto* error = std::get_if<WhatIfError>(&left)) return *error;
  SolverRefs& lhs = std::get<SolverRefs>(left);
  if (lhs.sheet != default_sheet) return failed("Constraint cells must be on the objective cell's sheet.");
  constraint.lhs_cells = std::move(lhs.cells);
  // These kinds have no right side: `rhs` stays std::monostate, and one that was supplied is
  // ignored without an error.
  if (constraint.kind == ConstraintKind::Integer || constraint.kind == ConstraintKind::Binary)
    return constraint;

  if (rhs.is_number()) {
    const double value = rhs.get<double>();
    if (!std::isfinite(value)) return invalid_params("the constraint's right side must be a number");
    constraint.rhs = value;
    constraint.rhs_text = decimal_text(value);
    return constraint;
  }
  if (!rhs.is_string()) return invalid_params("missing the constraint's right side");
  std::string_view text = core::trim_white_space(rhs.get_ref<const std::string&>());
  while (!text.empty() && text.front() == '=') text.remove_prefix(1);
  // Leading '=' signs are dropped, so "=10" reads as the number 10 and "= C1" as the cell C1. The
  // second trim removes blanks that stood behind the sign.
  text = core::trim_white_space(text);
  constraint.rhs_text = std::string(text);
  // The number reading comes first; a text is tried as a reference when it fails.
  if (std::optional<double> number = fixed_form_number(text)) {
    constraint.rhs = *number;
    return constraint;
  }
  WhatIfResult<SolverRefs> right = parse_solver_refs(workbook, text, default_sheet, kMaxSolverConstraints);
  if (auto* error = std::get_if<WhatIfError>(&right)) return *error;
  SolverRefs& cells = std::get<SolverRefs>(right);
  if (cells.sheet != default_sheet) return failed("Constraint cells must be on the objective cell's sheet.");
  // solver_bounds depends on this when it pairs the sides by index. B1:B3 may go with C1:C3 or
  // with C1 alone, but not with C1:C2.
  if (cells.cells.size() != 1 && cells.cells.size() != constraint.lhs_cells.size())
    return failed("The constraint's two sides must be the same size (or the right side one cell).");
  constraint.rhs = std::move(cells.cells);
  return constraint;
}

// Writes the references as the user typed them, not rebuilt from the cells, in the text forms that
// parse_solver_constraint takes.
std::vector<std::string> format_solver_constraints(const std::vector<SolverConstraint>& constraints) {
  std::vector<std::string> texts;
  texts.reserve(constraints.size());
  for (const SolverConstraint& c : constraints) {
    switch (c.kind) {
      case ConstraintKind::Integer:
        texts.push_back(c.lhs_text + " int");
        break;
      case ConstraintKind::Binary:
        texts.push_back(c.lhs_text + " bin");
        break;
      case ConstraintKind::LessEqual:
        texts.push_back(c.lhs_text + " <= " + c.rhs_text);
        break;
      case ConstraintKind::Equal:
        texts.push_back(c.lhs_text + " = " + c.rhs_text);
        break;
      case ConstraintKind::GreaterEqual:
        texts.push_back(c.lhs_text + " >= " + c.rhs_text);
        break;
    }
  }
  return texts;
}

// Never fails: a missing or unreadable value leaves the default in place, and a number out of
// range is moved to the nearest end of it.
solver::EvolutionaryOptions parse_solver_options(const nlohmann::json& params) {
  solver::EvolutionaryOptions options;
  // Clamping before the cast keeps the double inside what uint64_t can hold, as every `lo` is at
  // least 0. The cast drops the fraction: for populationSize 12.7 becomes 12, while 5 is raised to
  // 10.
  auto whole = [&](std::string_view key, double lo, double hi, uint64_t& out) {
    if (std::optional<double> v = number_or_text(find_key(params, key)))
      out = uint64_t(std::clamp(*v, lo, hi));
  };
  auto fraction = [&](std::string_view key, double& out) {
    if (std::optional<double> v = number_or_text(find_key(params, key))) out = std::clamp(*v, 0.0, 1.0);
  };
  whole("populationSize", 10, 1000, options.population_size);
  fraction("mutationRate", options.mutation_rate);
  whole("randomSeed", 0, 4294967295.0, options.random_seed);
  fraction("convergence", options.convergence);
  whole("generationsWithoutImprovement", 1, 100000, options.generations_without_improvement);
  if (const nlohmann::json* v = find_key(params, "requireBounds"); v && v->is_boolean())
    options.require_bounds = v->get<bool>();
  return options;
}

// Stops at the first problem and gives its error, so the order of the steps decides which message
// a user with several mistakes sees. An absent goal, method or nonNegative isn't an error and
// takes its default.
WhatIfResult<SolverModel> parse_solver_model(const model::Workbook& workbook, size_t active_sheet,
                                             const nlohmann::json& params) {
  SolverModel model;
  const std::string objective_text = first_text(params, {"objective", "setObjective", "set"}).value_or("");
  {
    // With a limit of 1 a larger range already fails in the parser. Each of its errors, such as an
    // unknown sheet or no text, is replaced by the one message about a single cell.
    WhatIfResult<SolverRefs> objective = parse_solver_refs(workbook, objective_text, active_sheet, 1);
    auto* refs = std::get_if<SolverRefs>(&objective);
    if (!refs || refs->cells.size() != 1) return failed("The objective must be a single cell.");
    model.sheet = refs->sheet;
    model.objective = refs->cells[0];
  }
  const model::Sheet* sheet = model::sheet_at(workbook, model.sheet);
  if (!sheet) return failed("The objective must be a single cell.");
  const model::CellView objective_cell =
      model::find_cell(sheet->cells, model.objective.row, model.objective.col);
  if (!objective_cell || !objective_cell.has_formula())
    return failed("The objective cell must contain a formula.");

  const std::string goal = lower_ascii(first_text(params, {"goal", "to"}).value_or("max"));
  if (goal == "max" || goal == "maximize" || goal == "maximum") {
    model.goal = solver::Goal::Max;
  } else if (goal == "min" || goal == "minimize" || goal == "minimum") {
    model.goal = solver::Goal::Min;
  } else if (goal == "value" || goal == "valueof" || goal == "value of") {
    model.goal = solver::Goal::Value;
    // `value` is looked at for this goal alone, and accepts a number or a text holding one.
    std::optional<double> target = number_or_text(find_key(params, "value"));
    if (!target) return invalid_params("goal `value` needs a number in `value`");
    model.target = *target;
  } else {
    return invalid_params("unknown goal " + backticked(goal) + " (max, min or value)");
  }

  model.variables_text = first_text(params, {"variables", "changing", "byChanging"}).value_or("");
  {
    WhatIfResult<SolverRefs> variables =
        parse_solver_refs(workbook, model.variables_text, model.sheet, kMaxSolverVariables);
    if (auto* error = std::get_if<WhatIfError>(&variables)) {
      // Picks the message by how the parser's error text begins, so rewording "too many cells" in
      // parse_solver_refs would change what is shown here.
      if (error->message.starts_with("too many"))
        return failed("Too many variable cells (at most " + std::to_string(kMaxSolverVariables) + ").");
      return failed("The variable cells must be a reference like B2:B4.");
    }
    SolverRefs& refs = std::get<SolverRefs>(variables);
    if (refs.sheet != model.sheet) return failed("The variable cells must be on the objective cell's sheet.");
    // Repeated cells are dropped at their first position kept: "B2:B3,B2" gives B2, B3. The index
    // in this list is the variable's coordinate in every point and in the bounds, so a cell must
    // not appear twice.
    for (core::CellRef cell : refs.cells)
      if (std::find(model.variables.begin(), model.variables.end(), cell) == model.variables.end())
        model.variables.push_back(cell);
    for (core::CellRef cell : model.variables) {
      // A cell that isn't stored on the sheet gives an empty view and is accepted as a variable.
      const model::CellView view = model::find_cell(sheet->cells, cell.row, cell.col);
      if (view && view.has_formula()) return failed("Variable cells must hold constants, not formulas.");
    }
  }

  if (const nlohmann::json* constraints = find_key(params, "constraints")) {
    if (!constraints->is_array()) return invalid_params("`constraints` must be an array");
    if (constraints->size() > kMaxSolverConstraints)
      return failed("Too many constraints (at most " + std::to_string(kMaxSolverConstraints) + ").");
    // Caps the expanded cells on top of the number of entries: two entries of 600 left cells each
    // pass on their own but make 1200 together and are refused.
    uint64_t left_cells = 0;
    for (const nlohmann::json& entry : *constraints) {
      WhatIfResult<SolverConstraint> parsed = parse_solver_constraint(workbook, model.sheet, entry);
      if (auto* error = std::get_if<WhatIfError>(&parsed)) return *error;
      SolverConstraint& constraint = std::get<SolverConstraint>(parsed);
      left_cells += constraint.lhs_cells.size();
      if (left_cells > kMaxSolverConstraints)
        return failed("Too many constraints (at most " + std::to_string(kMaxSolverConstraints) + " cells).");
      // Needs the finished variable list, which is why constraints are read after it.
      if (constraint.kind == ConstraintKind::Integer || constraint.kind == ConstraintKind::Binary)
        for (core::CellRef cell : constraint.lhs_cells)
          if (std::find(model.variables.begin(), model.variables.end(), cell) == model.variables.end())
            return failed("Integer and binary constraints must be on variable cells.");
      model.constraints.push_back(std::move(constraint));
    }
  }

  if (const nlohmann::json* v = find_key(params, "nonNegative"); v && v->is_boolean())
    model.non_negative = v->get<bool>();
  if (std::optional<std::string> method = first_text(params, {"method"})) {
    // Blanks, underscores and hyphens are dropped before comparing, so "GRG Nonlinear" and
    // "grg-nonlinear" both become "grgnonlinear".
    std::string word;
    for (char c : *method)
      if (c != ' ' && c != '_' && c != '-') word += core::ascii_lower(c);
    if (word == "simplex" || word == "simplexlp" || word == "lp" || word == "linear") {
      model.method = solver::Method::SimplexLp;
    } else if (word == "grg" || word == "nonlinear" || word == "grgnonlinear") {
      model.method = solver::Method::GrgNonlinear;
    } else if (word == "evolutionary" || word == "evo" || word == "genetic") {
      model.method = solver::Method::Evolutionary;
    } else {
      return invalid_params("unknown method " + backticked(word) + " (grg, simplex or evolutionary)");
    }
  }
  model.options = parse_solver_options(params);
  return model;
}

// A constant limit on a variable cell becomes a bound, and the tightest one wins. Everything else
// becomes a record in `cell_constraints`, one for each left cell. Bounds that cross are passed on
// as they stand: B2 >= 5 with B2 <= 3 gives lower 5 and upper 3.
SolverBounds solver_bounds(const SolverModel& model) {
  const size_t n = model.variables.size();
  SolverBounds bounds;
  bounds.lower.assign(n, -kInf);
  bounds.upper.assign(n, kInf);
  bounds.integer.assign(n, 0);
  // Marks variables given a lower limit of their own, which the non-negative default must leave
  // alone. `lower` can't tell this by itself: with B2 >= -5 it holds -5, and raising it to 0 would
  // override the constraint.
  std::vector<uint8_t> bounded_below(n, 0);
  auto variable_index = [&](core::CellRef cell) -> std::optional<size_t> {
    auto it = std::find(model.variables.begin(), model.variables.end(), cell);
    if (it == model.variables.end()) return std::nullopt;
    return size_t(it - model.variables.begin());
  };
  // Integer and binary kinds are dealt with before this is called, so the default case stands for
  // LessEqual.
  auto relation_of = [](ConstraintKind kind) {
    switch (kind) {
      case ConstraintKind::GreaterEqual:
        return solver::Relation::GreaterEqual;
      case ConstraintKind::Equal:
        return solver::Relation::Equal;
      default:
        return solver::Relation::LessEqual;
    }
  };
  for (const SolverConstraint& c : model.constraints) {
    for (size_t j = 0; j < c.lhs_cells.size(); ++j) {
      const core::CellRef cell = c.lhs_cells[j];
      const std::optional<size_t> var = variable_index(cell);
      if (c.kind == ConstraintKind::Integer || c.kind == ConstraintKind::Binary) {
        if (!var) continue;
        bounds.integer[*var] = 1;
        if (c.kind == ConstraintKind::Binary) {
          // Narrows what other constraints have set instead of replacing it, so the result doesn't
          // depend on their order.
          bounds.lower[*var] = std::max(bounds.lower[*var], 0.0);
          bounds.upper[*var] = std::min(bounds.upper[*var], 1.0);
          bounded_below[*var] = 1;
        }
        continue;
      }
      // Stays a cell constraint even when the left cell is a variable, because the right cell's
      // value can change with the point.
      if (const auto* cells = std::get_if<std::vector<core::CellRef>>(&c.rhs)) {
        SolverCellConstraint record;
        record.lhs = cell;
        record.rhs_is_cell = true;
        record.rhs_cell = cells->size() == 1 ? (*cells)[0] : (*cells)[j];
        record.relation = relation_of(c.kind);
        bounds.cell_constraints.push_back(record);
        continue;
      }
      const double w = std::get_if<double>(&c.rhs) ? std::get<double>(c.rhs) : 0.0;
      if (var) {
        // Equal passes both tests and closes the range from both ends: B2 = 4 gives lower 4 and
        // upper 4.
        if (c.kind != ConstraintKind::GreaterEqual && w < bounds.upper[*var]) bounds.upper[*var] = w;
        if (c.kind != ConstraintKind::LessEqual) {
          if (w > bounds.lower[*var]) bounds.lower[*var] = w;
          bounded_below[*var] = 1;
        }
      } else {
        SolverCellConstraint record;
        record.lhs = cell;
        record.rhs_value = w;
        record.relation = relation_of(c.kind);
        bounds.cell_constraints.push_back(record);
      }
    }
  }
  // Has to wait until all constraints are seen, as a later one may still set `bounded_below`.
  if (model.non_negative)
    for (size_t i = 0; i < n; ++i)
      if (!bounded_below[i]) bounds.lower[i] = std::max(bounds.lower[i], 0.0);
  return bounds;
}

nlohmann::json solver_model_json(const model::Workbook& workbook, const SolverModel& model) {
  nlohmann::json out = nlohmann::json::object();
  const model::Sheet* sheet = model::sheet_at(workbook, model.sheet);
  out["objective"] =
      formula::quote_sheet_name(sheet ? sheet->name : "") + "!" + core::cell_ref_text(model.objective);
  // Indexed by the enum's numeric value, so the words must stay in the order of solver::Goal;
  // `kMethods` below is tied to solver::Method in the same way.
  static constexpr const char* kGoals[] = {"max", "min", "value"};
  out["goal"] = kGoals[size_t(model.goal)];
  const double value = model.goal == solver::Goal::Value ? model.target : 0.0;
  // JSON has no form for NaN or infinity, so such a value is written as null.
  out["value"] = std::isfinite(value) ? nlohmann::json(value) : nlohmann::json(nullptr);
  out["variables"] = model.variables_text;
  out["constraints"] = format_solver_constraints(model.constraints);
  out["nonNegative"] = model.non_negative;
  static constexpr const char* kMethods[] = {"simplex", "grg", "evolutionary"};
  out["method"] = kMethods[size_t(model.method)];
  if (model.method == solver::Method::Evolutionary) {
    out["populationSize"] = model.options.population_size;
    out["mutationRate"] = model.options.mutation_rate;
    out["randomSeed"] = model.options.random_seed;
    out["convergence"] = model.options.convergence;
    out["generationsWithoutImprovement"] = model.options.generations_without_improvement;
    out["requireBounds"] = model.options.require_bounds;
  }
  return out;
}

// An absent key and an empty array are told apart: the first gives an empty optional, the second a
// list with no kinds. Repeats are dropped and the order of first mention is kept.
WhatIfResult<std::optional<std::vector<SolverReportKind>>> parse_solver_reports(
    std::string_view, const nlohmann::json& params) {
  const nlohmann::json* reports = find_key(params, "reports");
  if (!reports) return std::optional<std::vector<SolverReportKind>>();
  if (!reports->is_array()) return invalid_params("`reports` must be an array of answer and limits");
  std::vector<SolverReportKind> kinds;
  for (const nlohmann::json& entry : *reports) {
    std::optional<SolverReportKind> kind;
    if (entry.is_string()) {
      const std::string word = lower_ascii(core::trim_white_space(entry.get_ref<const std::string&>()));
      if (word == "answer") kind = SolverReportKind::Answer;
      if (word == "limits") kind = SolverReportKind::Limits;
    }
    // dump() lets the message show entries that aren't text, such as 5 or null.
    if (!kind) return invalid_params("unknown report " + entry.dump() + " (answer or limits)");
    if (std::find(kinds.begin(), kinds.end(), *kind) == kinds.end()) kinds.push_back(*kind);
  }
  return std::optional<std::vector<SolverReportKind>>(std::move(kinds));
}

}  // namespace whatif
