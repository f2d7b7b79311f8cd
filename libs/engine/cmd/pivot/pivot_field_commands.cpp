// Adding, moving and removing PivotTable fields, and the settings of one
// value field.

#include <fmt/format.h>

#include <algorithm>

#include "core/ascii.h"
#include "core/ascii_case.h"
#include "core/text_space.h"
#include "engine/cmd/format/format_commands.h"
#include "engine/cmd/pivot/pivot_commands.h"
#include "engine/engine.h"
#include "engine/params.h"

namespace engine {
namespace {

// Turns JSON parameters into checked edits of a PivotTable's field areas and of one value field.
// The commands share a shape: parameters are read and refused up front, resolve_pivot_target finds
// the PivotTable, and a lambda given to run_pivot_edit changes a copy of it. Checks that depend on
// the fields now in the PivotTable sit inside the lambda, where the copy and its source can be
// seen. What the lambda returns is the command's answer or its error.
constexpr std::string_view kMissingArea = "missing `area` (rows|columns|values|filters)";

// Nothing is copied: the pointer leads into `params` and lasts no longer than it does. Null stands
// for a missing key and for parameters that aren't an object, while a key holding JSON null gives
// a pointer to that null; "numberFormat" relies on the difference.
const nlohmann::json* param(const nlohmann::json& params, std::string_view key) {
  if (!params.is_object()) return nullptr;
  auto it = params.find(std::string(key));
  return it == params.end() ? nullptr : &*it;
}

// A value of another type counts as not given, so {"field": 5} reads the same as no `field` at
// all.
std::optional<std::string> optional_text_param(const nlohmann::json& params, std::string_view key) {
  const nlohmann::json* v = param(params, key);
  if (!v || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

// A non-negative JSON integer, at most 4294967295.
std::optional<uint64_t> position_param(const nlohmann::json& params, std::string_view key) {
  // Values that aren't whole or are negative give none, which callers treat as no position given.
  // Large ones are held at the limit, not refused: 3 and 3.0 both give 3, 2.5 and -1 give none,
  // and 5000000000 gives 4294967295.
  const nlohmann::json* v = param(params, key);
  if (!v) return std::nullopt;
  if (v->is_number_unsigned()) return std::min<uint64_t>(v->get<uint64_t>(), UINT32_MAX);
  if (v->is_number_integer()) {
    const int64_t x = v->get<int64_t>();
    return x < 0 ? std::nullopt : std::optional<uint64_t>(std::min<uint64_t>(uint64_t(x), UINT32_MAX));
  }
  if (v->is_number_float()) {
    const double x = v->get<double>();
    if (x < 0 || x != std::floor(x)) return std::nullopt;
    // The bound is tested before the cast, since converting a double too large for uint64_t is
    // undefined.
    return x >= double(UINT32_MAX) ? UINT32_MAX : uint64_t(x);
  }
  return std::nullopt;
}

// Both failures come back as finished parameter errors under the command's id, so callers pass
// them on unchanged. The message for an unknown word shows it in lower case.
Outcome<pivot::PivotArea> area_param(std::string_view command, const nlohmann::json& params,
                                     std::string_view key) {
  std::optional<std::string> word = optional_text_param(params, key);
  if (!word) return invalid_params_error(command, kMissingArea);
  std::optional<pivot::PivotArea> area = pivot::parse_pivot_area_word(*word);
  if (!area)
    return invalid_params_error_owned(
        command, fmt::format("unknown area `{}` (rows|columns|values|filters)", core::ascii_to_lower(*word)));
  return *area;
}

// Fits entries that have a source_col, here the axis fields and the filters. ASCII case is
// ignored, and the lowest index wins if a column is listed twice.
template <typename Entry>
std::optional<size_t> first_named(const std::vector<Entry>& list, std::string_view name) {
  for (size_t i = 0; i < list.size(); ++i)
    if (core::eq_ignore_ascii_case(list[i].source_col, name)) return i;
  return std::nullopt;
}

}  // namespace

CommandResult cmd_pivot_add_field(Engine& engine, const nlohmann::json& params) {
  constexpr std::string_view kId = "pivot.addField";
  const std::optional<std::string> field = optional_text_param(params, "field");
  if (!field) return invalid_params_error(kId, "missing `field`");
  Outcome<pivot::PivotArea> area = area_param(kId, params, "area");
  if (!area) return std::move(area).error();
  // kDefaultFunc plays two parts: it is what the edit gets when no function was asked for, and
  // what parse_pivot_func returns for a word it doesn't know. That is why the comparison is made
  // inside the branch where a word was given.
  uint8_t func = pivot::kDefaultFunc;
  if (const std::optional<std::string> word = optional_text_param(params, "func")) {
    func = pivot::parse_pivot_func(*word);
    if (func == pivot::kDefaultFunc)
      return invalid_params_error_owned(kId, fmt::format("unknown function `{}`", *word));
  }
  Outcome<PivotTarget> target = resolve_pivot_target(engine, params);
  if (!target) return std::move(target).error();
  const std::optional<std::string> caption = optional_text_param(params, "name");
  const std::optional<uint64_t> position = position_param(params, "position");
  const pivot::PivotArea to = area.value();
  // The lambda captures locals by reference, which holds because it has run by the time
  // run_pivot_edit returns its result.
  return run_pivot_edit(
      engine, target.value(), replace_param(params),
      [&](model::PivotTable& copy, const pivot::PivotSource& source) -> Outcome<nlohmann::json> {
        // A status that tests true holds an error; an empty one means the field was placed.
        if (pivot::PivotEditStatus status = pivot::pivot_add_field_to_area(
                copy, source, *field, to, func,
                caption ? std::optional<std::string_view>(*caption) : std::nullopt, position))
          return pivot_edit_error(kId, std::move(*status));
        // Looked up after the edit so that the answer carries the resolved name instead of the
        // caller's text. The lookup's own status is dropped, as the field has already been added.
        std::string name;
        (void)pivot::resolve_pivot_field_name(copy, source, *field, name);
        return nlohmann::json{{"area", pivot::pivot_area_name(to)}, {"field", name}};
      });
}

// With an area, the field must be in that area or the command fails. Without one, it is taken out
// of whichever areas hold it, and the command fails when none did.
CommandResult cmd_pivot_remove_field(Engine& engine, const nlohmann::json& params) {
  constexpr std::string_view kId = "pivot.removeField";
  const std::optional<std::string> field = optional_text_param(params, "field");
  if (!field) return invalid_params_error(kId, "missing `field`");
  std::optional<pivot::PivotArea> area;
  if (optional_text_param(params, "area")) {
    Outcome<pivot::PivotArea> parsed = area_param(kId, params, "area");
    if (!parsed) return std::move(parsed).error();
    area = parsed.value();
  }
  Outcome<PivotTarget> target = resolve_pivot_target(engine, params);
  if (!target) return std::move(target).error();
  return run_pivot_edit(
      engine, target.value(), replace_param(params),
      [&](model::PivotTable& copy, const pivot::PivotSource&) -> Outcome<nlohmann::json> {
        std::string name;
        if (area) {
          if (pivot::PivotEditStatus status = pivot::take_field_from_area(copy, *field, *area, name))
            return pivot_edit_error(kId, std::move(*status));
          return nlohmann::json::object();
        }
        bool removed = false;
        // The call stands left of `||` on purpose: with `removed` first, short-circuiting would
        // skip the remaining areas after the first hit, and a field in both rows and values would
        // stay in values.
        for (pivot::PivotArea each : {pivot::PivotArea::Rows, pivot::PivotArea::Columns,
                                      pivot::PivotArea::Values, pivot::PivotArea::Filters})
          removed = !pivot::take_field_from_area(copy, *field, each, name) || removed;
        if (!removed)
          return invalid_params_error_owned(kId, fmt::format("`{}` isn't in the PivotTable", *field));
        return nlohmann::json::object();
      });
}

// Three cases in turn: the values pseudo-field has its own move; a move between areas is a removal
// followed by an addition, with settings carried over by hand; a move within an area just changes
// the order.
CommandResult cmd_pivot_move_field(Engine& engine, const nlohmann::json& params) {
  constexpr std::string_view kId = "pivot.moveField";
  const std::optional<std::string> field = optional_text_param(params, "field");
  if (!field) return invalid_params_error(kId, "missing `field`");
  Outcome<pivot::PivotArea> from = area_param(kId, params, "from");
  if (!from) return std::move(from).error();
  Outcome<pivot::PivotArea> to = area_param(kId, params, "to");
  if (!to) return std::move(to).error();
  Outcome<PivotTarget> target = resolve_pivot_target(engine, params);
  if (!target) return std::move(target).error();
  const std::optional<uint64_t> position = position_param(params, "position");
  const pivot::PivotArea source_area = from.value();
  const pivot::PivotArea target_area = to.value();
  return run_pivot_edit(
      engine, target.value(), replace_param(params),
      [&](model::PivotTable& copy, const pivot::PivotSource& source) -> Outcome<nlohmann::json> {
        // Tested first because this name stands for the placing of the value fields and not for a
        // source column, so the lookups by source_col below don't apply to it.
        if (pivot::is_values_pseudo_field(source, *field)) {
          if (pivot::PivotEditStatus status =
                  pivot::move_values_pseudo_field(copy, source_area, target_area, position))
            return pivot_edit_error(kId, std::move(*status));
          return nlohmann::json{{"field", pivot::kValuesPseudoField},
                                {"to", pivot::pivot_area_name(target_area)}};
        }
        if (source_area != target_area) {
          // Settings and filter are copied before the field is taken out, since the removal may
          // drop the entries that hold them. Rows are searched before columns.
          std::optional<model::PivotField> axis_settings;
          if (auto i = first_named(copy.rows, *field))
            axis_settings = copy.rows[*i];
          else if (auto j = first_named(copy.columns, *field))
            axis_settings = copy.columns[*j];
          std::optional<model::PivotFilter> filter;
          if (auto k = first_named(copy.filters, *field)) filter = copy.filters[*k];
          std::string name;
          if (pivot::PivotEditStatus status = pivot::take_field_from_area(copy, *field, source_area, name))
            return pivot_edit_error(kId, std::move(*status));
          // Uses the name the removal gave back, not the caller's text. The field is added with
          // the default function and no caption, so a value field's own function and caption don't
          // travel with it.
          if (pivot::PivotEditStatus status = pivot::pivot_add_field_to_area(
                  copy, source, name, target_area, pivot::kDefaultFunc, std::nullopt, position))
            return pivot_edit_error(kId, std::move(*status));
          if (target_area == pivot::PivotArea::Rows || target_area == pivot::PivotArea::Columns) {
            std::vector<model::PivotField>& axis =
                target_area == pivot::PivotArea::Rows ? copy.rows : copy.columns;
            // The addition made a fresh axis entry; the saved one replaces it, so a field going
            // from rows to columns keeps its settings.
            if (axis_settings)
              if (auto i = first_named(axis, name)) axis[*i] = *axis_settings;
            // A field dragged from the filters to an axis keeps its selection: the saved filter
            // goes back in the list, unless an entry for the field is there already.
            if (filter && filter->selected && !first_named(copy.filters, name))
              copy.filters.push_back(*filter);
          }
          return nlohmann::json{{"field", name}, {"to", pivot::pivot_area_name(target_area)}};
        }
        // `index` must hold a value; both callers return an error first when it doesn't.
        auto reinsert = [&](auto& list, std::optional<size_t> index) {
          auto entry = list[*index];
          list.erase(list.begin() + std::ptrdiff_t(*index));
          // The position counts in the list after the entry is out. Moving A to 2 in A, B, C, D
          // leaves B, C, D and gives B, C, A, D. No position, or one at or past the shortened
          // length, puts the entry last.
          const size_t at = position && *position < list.size() ? size_t(*position) : list.size();
          list.insert(list.begin() + std::ptrdiff_t(at), std::move(entry));
        };
        switch (source_area) {
          case pivot::PivotArea::Rows:
          case pivot::PivotArea::Columns: {
            std::vector<model::PivotField>& axis =
                source_area == pivot::PivotArea::Rows ? copy.rows : copy.columns;
            const auto index = first_named(axis, *field);
            if (!index)
              return invalid_params_error_owned(
                  kId, fmt::format("`{}` isn't in the {} area", *field, pivot::pivot_area_name(source_area)));
            // Copied before remove_axis_field, which ends the life of the element in the vector.
            // The axes go through the pivot helpers for both steps, with the position handed on as
            // given.
            model::PivotField entry = axis[*index];
            pivot::remove_axis_field(copy, source_area, *index);
            pivot::insert_axis_field(copy, source_area, std::move(entry), position);
            break;
          }
          case pivot::PivotArea::Values: {
            const auto index = pivot::find_value_field(copy, *field);
            if (!index)
              return invalid_params_error_owned(kId, fmt::format("`{}` isn't in the values area", *field));
            reinsert(copy.values, index);
            break;
          }
          case pivot::PivotArea::Filters: {
            const auto index = first_named(copy.filters, *field);
            if (!index)
              return invalid_params_error_owned(kId, fmt::format("`{}` isn't in the filters area", *field));
            reinsert(copy.filters, index);
            break;
          }
        }
        return nlohmann::json::object();
      });
}

// Settings not given are left as they are. Words and the number format are checked before the edit
// starts; the choice of value field and the new name need the copy, so they are checked inside it.
CommandResult cmd_pivot_value_settings(Engine& engine, const nlohmann::json& params) {
  constexpr std::string_view kId = "pivot.valueSettings";
  std::optional<uint8_t> func;
  if (const std::optional<std::string> word = optional_text_param(params, "func")) {
    func = pivot::parse_pivot_func(*word);
    if (*func == pivot::kDefaultFunc)
      return invalid_params_error_owned(kId, fmt::format("unknown function `{}`", *word));
  }
  std::optional<uint8_t> show;
  if (const std::optional<std::string> word = optional_text_param(params, "showAs")) {
    show = pivot::parse_pivot_show_as(*word);
    if (*show == pivot::kDefaultFunc)
      return invalid_params_error_owned(kId, fmt::format("unknown showAs `{}`", *word));
  }
  Outcome<PivotTarget> target = resolve_pivot_target(engine, params);
  if (!target) return std::move(target).error();
  const std::optional<std::string> field = optional_text_param(params, "field");
  const std::optional<uint64_t> index = position_param(params, "index");
  const std::optional<std::string> caption = optional_text_param(params, "name");
  // Given, the new format: none (null or "") puts the source's back.
  std::optional<std::optional<std::string>> number_format;
  if (const nlohmann::json* given = param(params, "numberFormat")) {
    // The outer optional says whether a format was given, the inner one whether it names a code.
    // emplace() with no argument sets the outer and leaves the inner empty, which clears the
    // field's format further down.
    if (given->is_null() || (given->is_string() && given->get_ref<const std::string&>().empty())) {
      number_format.emplace();
    } else if (given->is_string() && given->get_ref<const std::string&>().size() <= 255) {
      Outcome<std::string> code =
          resolve_number_format(kId, "numberFormat", given->get_ref<const std::string&>());
      if (!code) return std::move(code).error();
      number_format.emplace(std::move(code).value());
    } else {
      // Reached by numbers, booleans, arrays and objects, and also by strings longer than 255
      // bytes.
      return invalid_params_error(kId, "`numberFormat` is a format code or null");
    }
  }
  return run_pivot_edit(
      engine, target.value(), replace_param(params),
      [&](model::PivotTable& copy, const pivot::PivotSource& source) -> Outcome<nlohmann::json> {
        size_t chosen = 0;
        // `index` wins over `field` when both are given. With neither, a lone value field is
        // taken; with none or several the caller has to say which.
        if (index) {
          if (*index >= copy.values.size()) return invalid_params_error(kId, "no value field at that index");
          chosen = size_t(*index);
        } else if (field) {
          const auto found = pivot::find_value_field(copy, *field);
          if (!found)
            return invalid_params_error_owned(kId, fmt::format("`{}` isn't in the values area", *field));
          chosen = *found;
        } else if (copy.values.size() == 1) {
          chosen = 0;
        } else {
          return invalid_params_error(kId, "pass `field` or `index`");
        }
        model::PivotValue value = copy.values[chosen];
        if (func) {
          // Finds out whether the present name was made from the function, so that a name the user
          // chose survives a change of function. If the default is "Sum of Sales", then "sum of
          // sales" and "Sum of Sales2" count as made, while "Sum of Sales 2" doesn't, because a
          // space isn't a digit.
          const std::string old_default = pivot::default_value_name(value.func, value.source_col);
          bool is_default = core::eq_ignore_ascii_case(value.name, old_default);
          if (!is_default && value.name.size() > old_default.size() && value.name.starts_with(old_default)) {
            const std::string_view digits = std::string_view(value.name).substr(old_default.size());
            is_default =
                std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
          }
          value.func = model::AggFunc(*func);
          if (is_default)
            value.name = pivot::unique_value_name(
                copy, pivot::default_value_name(value.func, value.source_col), chosen);
        }
        // Comes after the function change, so a given name replaces one just generated.
        if (caption) {
          const std::string trimmed(core::trim_white_space(*caption));
          if (trimmed.empty()) return failed_error("The name isn't valid.");
          // A name may match neither a source column nor another value field, ignoring case. The
          // field's own entry is passed over, which lets a caller change just the capitals of its
          // name.
          bool taken = core::position_ignore_case(source.names, trimmed).has_value();
          for (size_t i = 0; i < copy.values.size() && !taken; ++i)
            taken = i != chosen && core::eq_ignore_ascii_case(copy.values[i].name, trimmed);
          if (taken) return failed_error("PivotTable field name already exists.");
          value.name = trimmed;
        }
        if (show) value.show_as = model::ShowAs(*show);
        if (number_format) value.number_format = *number_format;
        // The settings are gathered in `value` and written back once, after the last check that
        // can fail.
        copy.values[chosen] = value;
        return nlohmann::json{{"name", value.name}};
      });
}

}  // namespace engine
