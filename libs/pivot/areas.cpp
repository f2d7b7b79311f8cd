/*
 * Edits the layout of a pivot table: which fields sit in rows, columns, values and filters, and in
 * what order. Words and names from the caller are first parsed or matched without regard to ASCII
 * case, then fields are added, taken out or moved on the model directly. An empty status means
 * success, and an error is returned before the pivot has been changed. Row and column edits go
 * through insert_axis_field and remove_axis_field, which also keep the place of the Values
 * pseudo-field in step; an unset place means it comes last on its axis.
 */
#include "pivot/areas.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/ascii.h"
#include "core/ascii_case.h"
#include "core/text_space.h"
#include "pivot/compute.h"

namespace pivot {
namespace {

// Indexed by the numeric value of the aggregate function, so the order must follow that enum.
constexpr std::string_view kFuncLabels[] = {"Sum",           "Count",  "Average", "Max", "Min", "Product",
                                            "Count Numbers", "StdDev", "StdDevp", "Var", "Varp"};

// Anything other than Rows selects the columns, so callers pass only the two axis areas.
std::vector<model::PivotField>& axis_list(model::PivotTable& pivot, PivotArea axis) {
  return axis == PivotArea::Rows ? pivot.rows : pivot.columns;
}

bool axis_holds_values(const model::PivotTable& pivot, PivotArea axis) {
  return (axis == PivotArea::Rows) == pivot.values_on_rows;
}

template <typename Entry>
std::optional<size_t> first_named(const std::vector<Entry>& list, std::string_view name) {
  for (size_t i = 0; i < list.size(); ++i)
    if (core::eq_ignore_ascii_case(list[i].source_col, name)) return i;
  return std::nullopt;
}

// A missing position, or one at or past the end, appends: with three entries, 1 inserts before the
// second and 3 or 9 goes last.
size_t insertion_index(std::optional<uint64_t> position, size_t length) {
  return position && *position < length ? size_t(*position) : length;
}

// Spaces around the text are ignored here, as they are when resolve_pivot_field_name looks through
// the calculated fields.
bool is_calculated_name(const model::PivotTable& pivot, std::string_view text) {
  const std::string_view trimmed = core::trim_white_space(text);
  return std::any_of(
      pivot.calculated_fields.begin(), pivot.calculated_fields.end(),
      [&](const model::PivotCalcField& f) { return core::eq_ignore_ascii_case(f.name, trimmed); });
}

}  // namespace

PivotEditError invalid_pivot_params(std::string message) {
  return PivotEditError{PivotEditError::Kind::InvalidParams, std::move(message)};
}
PivotEditError failed_pivot_edit(std::string message) {
  return PivotEditError{PivotEditError::Kind::Failed, std::move(message)};
}

std::string_view pivot_area_name(PivotArea area) {
  switch (area) {
    case PivotArea::Rows:
      return "rows";
    case PivotArea::Columns:
      return "columns";
    case PivotArea::Values:
      return "values";
    case PivotArea::Filters:
      return "filters";
  }
  return "rows";
}

std::optional<PivotArea> parse_pivot_area_word(std::string_view word) {
  const std::string w = core::ascii_to_lower(word);
  if (w == "row" || w == "rows") return PivotArea::Rows;
  if (w == "cols" || w == "column" || w == "columns") return PivotArea::Columns;
  if (w == "data" || w == "value" || w == "values") return PivotArea::Values;
  if (w == "filter" || w == "filters") return PivotArea::Filters;
  return std::nullopt;
}

// An unknown word is not an error: it gives kDefaultFunc, which pivot_add_field_to_area later
// turns into Sum or Count according to the column's data.
uint8_t parse_pivot_func(std::string_view word) {
  const std::string w = core::ascii_to_lower(word);
  using F = model::AggFunc;
  const std::pair<std::string_view, F> words[] = {
      {"sum", F::Sum},
      {"count", F::Count},
      {"counta", F::Count},
      {"average", F::Average},
      {"avg", F::Average},
      {"mean", F::Average},
      {"max", F::Max},
      {"min", F::Min},
      {"product", F::Product},
      {"countnumbers", F::CountNumbers},
      {"countnums", F::CountNumbers},
      {"count numbers", F::CountNumbers},
      {"stddev", F::StdDev},
      {"stddevp", F::StdDevP},
      {"var", F::Var},
      {"varp", F::VarP},
  };
  for (const auto& [text, func] : words)
    if (w == text) return uint8_t(func);
  return kDefaultFunc;
}

uint8_t parse_pivot_show_as(std::string_view word) {
  const std::string w = core::ascii_to_lower(word);
  using S = model::ShowAs;
  const std::pair<std::string_view, S> words[] = {
      {"normal", S::Normal},
      {"none", S::Normal},
      {"percentofgrandtotal", S::PercentOfGrandTotal},
      {"percentofcolumntotal", S::PercentOfColumnTotal},
      {"percentofrowtotal", S::PercentOfRowTotal},
      {"runningtotal", S::RunningTotal},
      {"rank", S::Rank},
  };
  for (const auto& [text, show] : words)
    if (w == text) return uint8_t(show);
  // Unknown words share the sentinel of parse_pivot_func, so it has to be told apart from a real
  // code before any cast.
  return kDefaultFunc;
}

std::string default_value_name(model::AggFunc func, std::string_view field) {
  // A code past the table is clamped to its last label, so the lookup stays in range.
  const size_t code = std::min<size_t>(size_t(func), std::size(kFuncLabels) - 1);
  return fmt::format("{} of {}", kFuncLabels[code], field);
}

// Adds a number from 2 upward until the name is free: if "Sum of Sales" is taken, the next try is
// "Sum of Sales2". The entry at `except` is left out of the comparison, so a value field being
// renamed does not clash with itself. When the numbers run out at 9999 the base comes back
// unchanged.
std::string unique_value_name(const model::PivotTable& pivot, std::string_view base,
                              std::optional<size_t> except) {
  auto taken = [&](std::string_view candidate) {
    for (size_t i = 0; i < pivot.values.size(); ++i)
      if ((!except || *except != i) && core::eq_ignore_ascii_case(pivot.values[i].name, candidate))
        return true;
    return false;
  };
  if (!taken(base)) return std::string(base);
  for (int n = 2; n <= 9999; ++n) {
    std::string candidate = fmt::format("{}{}", base, n);
    if (!taken(candidate)) return candidate;
  }
  return std::string(base);
}

// Display names are tried across the whole list before any source column, so a caption wins over a
// column of the same name. When a column is summarized twice, its column name finds the first
// entry.
std::optional<size_t> find_value_field(const model::PivotTable& pivot, std::string_view text) {
  for (size_t i = 0; i < pivot.values.size(); ++i)
    if (core::eq_ignore_ascii_case(pivot.values[i].name, text)) return i;
  return first_named(pivot.values, text);
}

// Source columns win over calculated fields of the same name. The output takes the stored spelling
// rather than the caller's, and stays untouched on an error.
PivotEditStatus resolve_pivot_field_name(const model::PivotTable& pivot, const PivotSource& source,
                                         std::string_view text, std::string& name) {
  if (const auto column = core::position_ignore_case(source.names, text)) {
    name = source.names[*column];
    return std::nullopt;
  }
  const std::string_view trimmed = core::trim_white_space(text);
  for (const model::PivotCalcField& field : pivot.calculated_fields) {
    if (core::eq_ignore_ascii_case(field.name, trimmed)) {
      name = field.name;
      return std::nullopt;
    }
  }
  return invalid_pivot_params(fmt::format("no field `{}` in the source data", text));
}

void remove_axis_field(model::PivotTable& pivot, PivotArea axis, size_t index) {
  std::vector<model::PivotField>& list = axis_list(pivot, axis);
  if (index >= list.size()) return;
  list.erase(list.begin() + std::ptrdiff_t(index));
  // The place of Values counts only fields on the axis that holds it, so edits to the other axis
  // leave it alone.
  if (!axis_holds_values(pivot, axis) || !pivot.values_position) return;
  // With fields A, B, C and Values before C at 2, removing A moves it to 1. Removing C leaves 2
  // equal to the new length, so the place is cleared and Values comes last.
  if (index < *pivot.values_position) --*pivot.values_position;
  if (*pivot.values_position >= list.size()) pivot.values_position.reset();
}

void insert_axis_field(model::PivotTable& pivot, PivotArea axis, model::PivotField field,
                       std::optional<uint64_t> position) {
  std::vector<model::PivotField>& list = axis_list(pivot, axis);
  const size_t at = insertion_index(position, list.size());
  list.insert(list.begin() + std::ptrdiff_t(at), std::move(field));
  if (!axis_holds_values(pivot, axis) || !pivot.values_position) return;
  // A field inserted exactly at the place of Values goes in front of it: with Values at 1,
  // inserting at 1 moves it to 2.
  if (*pivot.values_position >= at) ++*pivot.values_position;
  if (*pivot.values_position >= list.size()) pivot.values_position.reset();
}

// Removes the field from both axes, however often it occurs, and returns a copy of the first
// occurrence, rows before columns, so that its settings can be carried to a new place. Each pass
// erases one entry, which ends the loop.
std::optional<model::PivotField> detach_axis_field(model::PivotTable& pivot, std::string_view name) {
  std::optional<model::PivotField> first;
  for (PivotArea axis : {PivotArea::Rows, PivotArea::Columns}) {
    while (const auto index = first_named(axis_list(pivot, axis), name)) {
      if (!first) first = axis_list(pivot, axis)[*index];
      remove_axis_field(pivot, axis, *index);
    }
  }
  return first;
}

PivotEditStatus pivot_add_field_to_area(model::PivotTable& pivot, const PivotSource& source,
                                        std::string_view text, PivotArea area, uint8_t func,
                                        std::optional<std::string_view> caption,
                                        std::optional<uint64_t> position) {
  // A calculated field hidden by a source column of the same name counts as that column, matching
  // the order in which the name is resolved below.
  const bool calculated =
      !core::position_ignore_case(source.names, text).has_value() && is_calculated_name(pivot, text);
  if (calculated && area != PivotArea::Values)
    return failed_pivot_edit("A calculated field can only be placed in the Values area.");
  std::string name;
  if (PivotEditStatus status = resolve_pivot_field_name(pivot, source, text, name)) return status;

  switch (area) {
    case PivotArea::Rows:
    case PivotArea::Columns: {
      // The limit covers rows and columns together. A field already on an axis is only being
      // moved, so it is let through even when the limit is reached.
      const bool placed = first_named(pivot.rows, name) || first_named(pivot.columns, name);
      if (pivot.rows.size() + pivot.columns.size() >= kMaxAxisFields && !placed)
        return failed_pivot_edit(
            fmt::format("A PivotTable can have at most {} row and column fields.", kMaxAxisFields));
      std::optional<model::PivotField> field = detach_axis_field(pivot, name);
      if (!field) {
        field.emplace();
        field->source_col = name;
      }
      // A filter with no selection only marked the field's place in the filters area, so it goes.
      // One with a selection stays and keeps filtering the field on its new axis.
      std::erase_if(pivot.filters, [&](const model::PivotFilter& f) {
        return !f.selected && core::eq_ignore_ascii_case(f.source_col, name);
      });
      // The position counts fields after the detach: moving A to 2 in A, B, C leaves B, C, so A is
      // appended and the order becomes B, C, A.
      insert_axis_field(pivot, area, std::move(*field), position);
      return std::nullopt;
    }
    case PivotArea::Values: {
      if (pivot.values.size() >= kMaxValueFields)
        return failed_pivot_edit(
            fmt::format("A PivotTable can have at most {} value fields.", kMaxValueFields));
      model::AggFunc function = model::AggFunc(func);
      // Calculated fields count as numeric and are summed. A column without an entry in the
      // numeric flags is counted.
      if (func == kDefaultFunc) {
        const auto column = core::position_ignore_case(source.names, name);
        const bool numeric =
            calculated || (column && *column < source.numeric.size() && source.numeric[*column]);
        function = numeric ? model::AggFunc::Sum : model::AggFunc::Count;
      }
      std::string base;
      if (caption && !core::trim_white_space(*caption).empty()) {
        // A caption equal to a source column is refused, whereas a clash with another value field
        // is settled below by adding a number.
        if (core::position_ignore_case(source.names, *caption))
          return failed_pivot_edit("PivotTable field name already exists.");
        base = std::string(*caption);
      } else {
        base = default_value_name(function, name);
      }
      model::PivotValue value;
      value.source_col = name;
      value.func = function;
      value.name = unique_value_name(pivot, base);
      const size_t at = insertion_index(position, pivot.values.size());
      // Nothing is detached here, so a column can be summarized several times and also stay on an
      // axis.
      pivot.values.insert(pivot.values.begin() + std::ptrdiff_t(at), std::move(value));
      return std::nullopt;
    }
    case PivotArea::Filters: {
      detach_axis_field(pivot, name);
      model::PivotFilter filter;
      // A filter already there, perhaps left over from the field's time on an axis, is moved with
      // its selection rather than replaced. It is erased first, so the position counts the
      // remaining filters.
      if (const auto index = first_named(pivot.filters, name)) {
        filter = pivot.filters[*index];
        pivot.filters.erase(pivot.filters.begin() + std::ptrdiff_t(*index));
      } else {
        filter.source_col = name;
      }
      const size_t at = insertion_index(position, pivot.filters.size());
      pivot.filters.insert(pivot.filters.begin() + std::ptrdiff_t(at), std::move(filter));
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Removes one entry from the given area and hands back its source column in the stored spelling.
// When nothing matches, both the pivot and the output name are left as they were.
PivotEditStatus take_field_from_area(model::PivotTable& pivot, std::string_view text, PivotArea area,
                                     std::string& name) {
  switch (area) {
    case PivotArea::Rows:
    case PivotArea::Columns: {
      const auto index = first_named(axis_list(pivot, area), text);
      if (!index)
        return invalid_pivot_params(fmt::format("`{}` isn't in the {} area", text, pivot_area_name(area)));
      // Copied before the removal, which destroys the entry it comes from.
      name = axis_list(pivot, area)[*index].source_col;
      remove_axis_field(pivot, area, *index);
      // Here even a filter with a selection goes, unlike in pivot_add_field_to_area, where a field
      // moved between axes keeps it.
      std::erase_if(pivot.filters, [&](const model::PivotFilter& f) {
        return core::eq_ignore_ascii_case(f.source_col, name);
      });
      return std::nullopt;
    }
    case PivotArea::Values: {
      // The text may be a caption or a column name, and only the one matching entry is removed.
      const auto index = find_value_field(pivot, text);
      if (!index) return invalid_pivot_params(fmt::format("`{}` isn't in the values area", text));
      name = pivot.values[*index].source_col;
      pivot.values.erase(pivot.values.begin() + std::ptrdiff_t(*index));
      return std::nullopt;
    }
    case PivotArea::Filters: {
      for (size_t i = 0; i < pivot.filters.size(); ++i) {
        const model::PivotFilter& f = pivot.filters[i];
        if (!core::eq_ignore_ascii_case(f.source_col, text)) continue;
        // A filter whose field is also on an axis belongs to that axis field and is not shown as
        // part of the filters area, so it cannot be taken from here.
        if (first_named(pivot.rows, f.source_col) || first_named(pivot.columns, f.source_col)) continue;
        name = f.source_col;
        pivot.filters.erase(pivot.filters.begin() + std::ptrdiff_t(i));
        return std::nullopt;
      }
      return invalid_pivot_params(fmt::format("`{}` isn't in the filters area", text));
    }
  }
  return std::nullopt;
}

bool is_values_pseudo_field(const PivotSource& source, std::string_view text) {
  const std::string_view trimmed = core::trim_white_space(text);
  if (trimmed == kValuesPseudoField) return true;
  // The plain word means the pseudo-field only when no source column has that name, while the
  // exact token above matches regardless.
  return core::ascii_iequals(trimmed, "values") && !core::position_ignore_case(source.names, trimmed);
}

PivotEditStatus move_values_pseudo_field(model::PivotTable& pivot, PivotArea from, PivotArea to,
                                         std::optional<uint64_t> position) {
  // Values sits on exactly one axis at a time, so a request naming the other one as its origin is
  // refused.
  const PivotArea holder = pivot.values_on_rows ? PivotArea::Rows : PivotArea::Columns;
  if (from != holder)
    return invalid_pivot_params(
        fmt::format("`{}` isn't in the {} area", kValuesPseudoField, pivot_area_name(from)));
  if (to != PivotArea::Rows && to != PivotArea::Columns)
    return failed_pivot_edit("The field you are moving cannot be placed in that PivotTable area.");
  pivot.values_on_rows = to == PivotArea::Rows;
  // The place is stored only on rows and only before an existing field: with three row fields, 1
  // is kept, while 3 clears it and puts Values last. On columns any requested position is dropped.
  if (position && to == PivotArea::Rows && *position < pivot.rows.size())
    pivot.values_position = *position;
  else
    pivot.values_position.reset();
  return std::nullopt;
}

}  // namespace pivot
