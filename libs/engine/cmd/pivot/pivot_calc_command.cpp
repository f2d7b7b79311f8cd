// Adding, changing and deleting a PivotTable's calculated fields.

#include <fmt/format.h>

#include "core/ascii_case.h"
#include "core/text_space.h"
#include "core/unicode_text.h"
#include "engine/cmd/pivot/pivot_commands.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "pivot/calc_field.h"
#include "pivot/refresh.h"

namespace engine {
namespace {

// Handles one command that adds, changes or deletes a calculated field of a PivotTable, or asks
// for a dialog when no name is given. The dialog path just queues a UI effect with a proposed name
// and leaves the workbook alone. The other paths check the parameters first and then work on a
// copy of the PivotTable inside run_pivot_edit. There the formula is stored before it is compiled,
// so the error and cycle checks see the whole set of fields with the change in place. A new field
// may also be put into the Values area.
constexpr std::string_view kCalcId = "pivot.calculatedField";
// Compared with utf8_length, which counts one per core::utf8_next step, and not with the size in
// bytes.
constexpr size_t kMaxCalcNameChars = 255;

// Returns the first match, with both names trimmed. No match is an ordinary result: a formula may
// refer to a source column, which isn't in this set.
std::optional<size_t> calc_field_index_ignore_case(const pivot::CompiledCalcFields& set,
                                                   std::string_view name) {
  const std::string_view trimmed = core::trim_white_space(name);
  for (size_t i = 0; i < set.names.size(); ++i)
    if (core::eq_ignore_ascii_case(core::trim_white_space(set.names[i]), trimmed)) return i;
  return std::nullopt;
}

// Each compiled slot holds either a formula or an error message. A slot with a message has no
// known references and gives an empty list, so a broken field ends a path in the cycle search.
std::vector<size_t> calc_references(const pivot::CompiledCalcFields& set, size_t index) {
  std::vector<size_t> out;
  const auto* compiled = std::get_if<pivot::CompiledCalcFormula>(&set.compiled[index]);
  if (!compiled) return out;
  for (const std::string& reference : compiled->references)
    if (const auto k = calc_field_index_ignore_case(set, reference)) out.push_back(*k);
  return out;
}

// Following calculated-field references from the field leads back to it.
bool pivot_calc_field_is_circular(const pivot::CompiledCalcFields& set, size_t index) {
  // The search starts from the field's references and not from the field itself; otherwise the
  // first step would equal `index` and every field would count as circular.
  std::vector<size_t> stack = calc_references(set, index);
  std::vector<uint8_t> marked(set.names.size(), 0);
  while (!stack.empty()) {
    const size_t top = stack.back();
    stack.pop_back();
    if (top == index) return true;
    // Stops loops that don't pass through `index`. With A using B, B using C and C using B, a
    // check of A visits B, C and B again, skips the marked B and returns false.
    if (marked[top]) continue;
    marked[top] = 1;
    for (size_t next : calc_references(set, top)) stack.push_back(next);
  }
  return false;
}

// Gives the lowest free number: with Field1 and "field2 " present, the result is Field3. The loop
// ends because the list of fields is finite.
std::string next_calc_field_name(const model::PivotTable& pivot) {
  for (uint64_t n = 1;; ++n) {
    const std::string name = fmt::format("Field{}", n);
    const bool taken = std::any_of(pivot.calculated_fields.begin(), pivot.calculated_fields.end(),
                                   [&](const model::PivotCalcField& f) {
                                     return core::eq_ignore_ascii_case(core::trim_white_space(f.name), name);
                                   });
    if (!taken) return name;
  }
}

size_t utf8_length(std::string_view text) {
  size_t count = 0;
  for (size_t pos = 0; pos < text.size(); ++count) core::utf8_next(text, pos);
  return count;
}

// A value of another type counts as absent: "delete": "true" as text gives the fallback, not true.
bool flag_param(const nlohmann::json& params, std::string_view key, bool fallback) {
  if (!params.is_object()) return fallback;
  auto it = params.find(std::string(key));
  return it != params.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

}  // namespace

CommandResult cmd_pivot_calculated_field(Engine& engine, const nlohmann::json& params) {
  const bool has_name = params.is_object() && params.contains("name") && params["name"].is_string();
  if (!has_name) {
    Outcome<PivotTarget> target = resolve_pivot_target(engine, params);
    if (!target) return std::move(target).error();
    const model::Workbook& wb = *active_document_or_null(engine)->workbook;
    const PivotTarget at = target.value();
    if (at.sheet >= wb.sheets.size() || at.pivot >= wb.sheets[at.sheet]->pivots.size())
      return failed_error(std::string(pivot::kNoSuchPivot));
    const model::PivotTable& p = wb.sheets[at.sheet]->pivots[at.pivot];
    UiEffect effect;
    effect.kind = UiEffect::Kind::OpenDialog;
    effect.dialog = "pivotCalculatedField";
    // These values prefill the dialog; no field exists until the command is called again with a
    // name.
    effect.params = {{"pivot", p.name}, {"name", next_calc_field_name(p)}, {"formula", "= 0"}};
    engine.ui_effects.push_back(std::move(effect));
    return nlohmann::json();
  }
  const std::string name(core::trim_white_space(params["name"].get_ref<const std::string&>()));
  const size_t length = utf8_length(name);
  if (length == 0 || length > kMaxCalcNameChars)
    return invalid_params_error(kCalcId, "`name` must be 1 to 255 characters");
  const bool remove = flag_param(params, "delete", false);
  const bool add_to_values = flag_param(params, "values", true);
  std::optional<std::string> formula;
  if (params.contains("formula") && params["formula"].is_string()) {
    const std::string_view text = core::trim_white_space(params["formula"].get_ref<const std::string&>());
    // Both spellings are stored alike: "Sales*0.1" becomes "=Sales*0.1", and a text that already
    // starts with the sign is kept.
    formula = text.starts_with('=') ? std::string(text) : "=" + std::string(text);
  }
  // From here on `formula` holds a value whenever `remove` is false, which the unchecked
  // `*formula` below relies on.
  if (!formula && !remove) return invalid_params_error(kCalcId, "missing `formula`");
  Outcome<PivotTarget> target = resolve_pivot_target(engine, params);
  if (!target) return std::move(target).error();
  // The callback captures locals by reference, so it has to run before this function returns.
  return run_pivot_edit(
      engine, target.value(), replace_param(params),
      [&](model::PivotTable& copy, const pivot::PivotSource& source) -> Outcome<nlohmann::json> {
        std::vector<model::PivotCalcField>& fields = copy.calculated_fields;
        auto found = std::find_if(fields.begin(), fields.end(), [&](const model::PivotCalcField& f) {
          return core::eq_ignore_ascii_case(f.name, name);
        });
        if (remove) {
          if (found == fields.end())
            return invalid_params_error_owned(kCalcId, fmt::format("no calculated field `{}`", name));
          // Copied because erase invalidates `found`, while the name is still needed to clear
          // Values and for the reply.
          const std::string stored = found->name;
          fields.erase(found);
          // Takes out each value built on the deleted field, so that Values doesn't keep naming a
          // column that is gone.
          std::erase_if(copy.values, [&](const model::PivotValue& v) {
            return core::eq_ignore_ascii_case(v.source_col, stored);
          });
          return nlohmann::json{{"deleted", true}, {"name", stored}};
        }
        if (core::position_ignore_case(source.names, name))
          return failed_error("PivotTable field name already exists.");
        // Settled before push_back, which may move the list's storage and leave `found` unusable.
        // Below, `found` is read only when the field existed.
        const bool is_new = found == fields.end();
        if (!is_new) {
          found->formula = *formula;
        } else {
          if (fields.size() >= pivot::kMaxCalculatedFields)
            return failed_error(fmt::format("A PivotTable can have at most {} calculated fields.",
                                            pivot::kMaxCalculatedFields));
          fields.push_back(model::PivotCalcField{name, *formula});
        }
        // Compiled after the change, so other formulas that use this field are seen together with
        // its new text.
        const pivot::CompiledCalcFields compiled = pivot::compile_calc_fields(copy, source.names);
        const std::optional<size_t> index = calc_field_index_ignore_case(compiled, name);
        if (index) {
          if (const auto* message = std::get_if<std::string>(&compiled.compiled[*index]))
            return invalid_params_error_owned(kCalcId, *message);
          // Catches a loop through other fields too: with A as "=B*2", saving B as "=A+1" leads
          // from B to A and back to B.
          if (pivot_calc_field_is_circular(compiled, *index))
            return invalid_params_error_owned(
                kCalcId, fmt::format("`{}` refers to itself through its formula", compiled.names[*index]));
        }
        // A change keeps the spelling already stored: a call for "margin" on a field "Margin"
        // answers with "Margin".
        const std::string stored = is_new ? name : found->name;
        // Changing a formula leaves Values as it is, so a field the user took out there isn't put
        // back.
        if (is_new && add_to_values) {
          const bool in_values = std::any_of(
              copy.values.begin(), copy.values.end(),
              [&](const model::PivotValue& v) { return core::eq_ignore_ascii_case(v.source_col, stored); });
          if (!in_values) {
            if (pivot::PivotEditStatus status =
                    pivot::pivot_add_field_to_area(copy, source, stored, pivot::PivotArea::Values,
                                                   pivot::kDefaultFunc, std::nullopt, std::nullopt))
              return pivot_edit_error(kCalcId, std::move(*status));
          }
        }
        nlohmann::json list = nlohmann::json::array();
        for (const model::PivotCalcField& f : copy.calculated_fields)
          list.push_back({{"formula", f.formula}, {"name", f.name}});
        // An exact comparison is enough, since `stored` has the spelling held in the list, and the
        // search result can be used without an end check.
        const std::string& stored_formula =
            std::find_if(copy.calculated_fields.begin(), copy.calculated_fields.end(),
                         [&](const model::PivotCalcField& f) { return f.name == stored; })
                ->formula;
        return nlohmann::json{
            {"calculatedFields", std::move(list)}, {"formula", stored_formula}, {"name", stored}};
      });
}

}  // namespace engine
