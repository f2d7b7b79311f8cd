/*
 * Writes a Solver model into hidden names on its sheet and reads it back as JSON command
 * parameters. Saving removes the old names, then appends one per setting, with constraints as lhs,
 * rel and rhs names numbered from 1; loading asks find_solver_name for each by name. References
 * pass through absolute_reference_text on the way out and plain_reference_text on the way in. The
 * numeric codes in the two directions mirror each other, so a change to one needs the matching
 * change in the other.
 */
#include "whatif/solver_saved_model.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/ascii.h"
#include "core/text_space.h"
#include "model/list_pruning.h"
#include "whatif/solver_texts.h"
#include "whatif/stored_names.h"

namespace whatif {
namespace {

// Appends without looking for an existing name, so save_solver_model has to clear the old ones
// first: lookup takes the first match, and a leftover would hide the new value.
void append_name(model::Workbook& workbook, size_t sheet, std::string name, std::string formula) {
  model::DefinedName defined;
  defined.name = std::move(name);
  defined.scope = sheet;
  defined.formula = std::move(formula);
  defined.hidden = true;
  workbook.names.mut().push_back(std::move(defined));
}

// A missing name and a text that is not a number both give none, so callers apply a single default
// to either case.
std::optional<double> saved_number(std::span<const model::DefinedName> names, size_t sheet,
                                   std::string_view name) {
  std::optional<std::string> text = find_solver_name(names, sheet, name);
  if (!text) return std::nullopt;
  return fixed_form_number(*text);
}

}  // namespace

std::optional<std::string> find_solver_name(std::span<const model::DefinedName> names, size_t sheet,
                                            std::string_view name) {
  for (const model::DefinedName& defined : names) {
    if (!core::ascii_iequals(defined.name, name)) continue;
    // An unscoped name also matches. List order decides, so a workbook-wide name placed earlier
    // wins over the sheet's own.
    if (defined.scope && *defined.scope != sheet) continue;
    std::string_view formula = core::trim_white_space(defined.formula);
    while (!formula.empty() && formula.front() == '=') formula.remove_prefix(1);
    return std::string(formula);
  }
  return std::nullopt;
}

void save_solver_model(model::Workbook& workbook, const SolverModel& model) {
  const model::Sheet* sheet = model::sheet_at(workbook, model.sheet);
  if (!sheet) return;
  const std::string sheet_name = sheet->name;
  // Removal comes before the appends so that a model with two constraints doesn't keep the third
  // one of its predecessor.
  remove_solver_names(workbook.names.mut(), model.sheet);
  const size_t s = model.sheet;
  append_name(workbook, s, "solver_opt",
              absolute_reference_text(sheet_name, core::cell_ref_text(model.objective)));
  // The code is the enumerator's position plus one. Loading reads 3 as value and 2 as min, so the
  // order of solver::Goal is part of the saved format.
  append_name(workbook, s, "solver_typ", std::to_string(int(model.goal) + 1));
  append_name(workbook, s, "solver_val",
              model.goal == solver::Goal::Value ? decimal_text(model.target) : "0");
  append_name(workbook, s, "solver_adj", absolute_reference_text(sheet_name, model.variables_text));
  for (size_t i = 0; i < model.constraints.size(); ++i) {
    const SolverConstraint& c = model.constraints[i];
    const std::string n = std::to_string(i + 1);
    append_name(workbook, s, "solver_lhs" + n, absolute_reference_text(sheet_name, c.lhs_text));
    static constexpr const char* kCodes[] = {"1", "2", "3", "4", "5"};
    // Indexed by the position of the kind: the first three load as <=, = and >=, the fourth as
    // int, the fifth as bin. Reordering ConstraintKind would change the meaning of saved models.
    append_name(workbook, s, "solver_rel" + n, kCodes[size_t(c.kind)]);
    std::string rhs;
    if (c.kind == ConstraintKind::Integer) {
      rhs = "\"integer\"";
    } else if (c.kind == ConstraintKind::Binary) {
      rhs = "\"binary\"";
    } else if (const double* number = std::get_if<double>(&c.rhs)) {
      rhs = decimal_text(*number);
    } else {
      rhs = absolute_reference_text(sheet_name, c.rhs_text);
    }
    append_name(workbook, s, "solver_rhs" + n, std::move(rhs));
  }
  append_name(workbook, s, "solver_num", std::to_string(model.constraints.size()));
  append_name(workbook, s, "solver_neg", model.non_negative ? "1" : "2");
  // Not in counting order: the first method saves as 2, which loads as simplex, the second as 1,
  // which loads as grg.
  static constexpr const char* kEngines[] = {"2", "1", "3"};
  append_name(workbook, s, "solver_eng", kEngines[size_t(model.method)]);
  // Other methods save none of these four, so loading leaves their keys out of the parameters.
  if (model.method == solver::Method::Evolutionary) {
    append_name(workbook, s, "solver_ssz", std::to_string(model.options.population_size));
    append_name(workbook, s, "solver_mrt", decimal_text(model.options.mutation_rate));
    append_name(workbook, s, "solver_rsd", std::to_string(model.options.random_seed));
    append_name(workbook, s, "solver_rbv", model.options.require_bounds ? "1" : "2");
  }
  append_name(workbook, s, "solver_ver", "3");
}

std::optional<nlohmann::json> load_solver_model(std::span<const model::DefinedName> names, size_t sheet,
                                                std::optional<size_t>* first_unreadable) {
  const std::optional<std::string> opt = find_solver_name(names, sheet, "solver_opt");
  if (!opt) return std::nullopt;
  const std::string objective = plain_reference_text(*opt);
  if (objective.empty()) return std::nullopt;
  nlohmann::json params = nlohmann::json::object();
  params["objective"] = objective;
  const std::string typ = find_solver_name(names, sheet, "solver_typ").value_or("");
  // A missing or unknown code means max.
  params["goal"] = typ == "3" ? "value" : typ == "2" ? "min" : "max";
  params["value"] = saved_number(names, sheet, "solver_val").value_or(0.0);
  // The clamp keeps the cast to size_t in range and bounds the loop: -3 gives 0 and 5000 gives
  // 1000. A fraction is cut off, so 2.7 reads two constraints.
  const double count = std::clamp(saved_number(names, sheet, "solver_num").value_or(0.0), 0.0, 1000.0);
  nlohmann::json constraints = nlohmann::json::array();
  for (size_t n = 1; n <= size_t(count); ++n) {
    const std::string suffix = std::to_string(n);
    const std::optional<std::string> lhs = find_solver_name(names, sheet, "solver_lhs" + suffix);
    const std::string rel = find_solver_name(names, sheet, "solver_rel" + suffix).value_or("");
    // The length is tested before rel[0] is read, and the range test keeps the kOps index below
    // within 0 to 2 once codes 4 and 5 have been handled.
    if (!lhs || rel.size() != 1 || rel[0] < '1' || rel[0] > '5') {
      // Set only while empty, so later bad constraints don't replace the first number.
      if (first_unreadable && !*first_unreadable) *first_unreadable = n;
      continue;
    }
    const std::string left = plain_reference_text(*lhs);
    if (rel == "4") {
      constraints.push_back(left + " int");
      continue;
    }
    if (rel == "5") {
      constraints.push_back(left + " bin");
      continue;
    }
    const std::string rhs = find_solver_name(names, sheet, "solver_rhs" + suffix).value_or("");
    // Tests whether a number was found, not its value, so 0 counts as one. With left side
    // "Sheet1!$A$1:$A$3", code 3 and right side "10" the result is "A1:A3 >= 10".
    const std::string right = fixed_form_number(rhs) ? rhs : plain_reference_text(rhs);
    static constexpr const char* kOps[] = {"<=", "=", ">="};
    constraints.push_back(left + " " + kOps[rel[0] - '1'] + " " + right);
  }
  params["constraints"] = std::move(constraints);
  const std::optional<std::string> adj = find_solver_name(names, sheet, "solver_adj");
  params["variables"] = adj ? plain_reference_text(*adj) : std::string();
  params["nonNegative"] = find_solver_name(names, sheet, "solver_neg").value_or("") != "2";
  const std::string eng = find_solver_name(names, sheet, "solver_eng").value_or("");
  params["method"] = eng == "3" ? "evolutionary" : eng == "2" ? "simplex" : "grg";
  if (std::optional<double> v = saved_number(names, sheet, "solver_ssz")) params["populationSize"] = *v;
  if (std::optional<double> v = saved_number(names, sheet, "solver_mrt")) params["mutationRate"] = *v;
  if (std::optional<double> v = saved_number(names, sheet, "solver_rsd")) params["randomSeed"] = *v;
  if (std::optional<std::string> rbv = find_solver_name(names, sheet, "solver_rbv"))
    params["requireBounds"] = *rbv != "2";
  return params;
}

}  // namespace whatif
