// Settings of a field's items: their order, date grouping, collapsed items
// and the item filters and report filters.

#include <fmt/format.h>

#include "core/ascii.h"
#include "core/ascii_case.h"
#include "engine/cmd/pivot/pivot_commands.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "pivot/collapsed_labels.h"
#include "pivot/pivot_fields.h"
#include "pivot/pivot_items.h"

namespace engine {
namespace {

// Changes the settings kept per field of an existing PivotTable. The commands share one path:
// parameters are parsed into locals and bad ones refused, the target is resolved, and a lambda
// given to `run_pivot_edit` applies the change to the pivot it receives. Sorting, grouping and
// collapsing act on a field of the rows or columns area, while filtering looks the name up in the
// source data and may add or remove a filter entry. Field names match without regard to ASCII
// case. Grouping also affects collapsing, because collapsed items are stored as labels and the
// labels depend on the grouping.
constexpr size_t kMaxItemLabels = 100'000;

// The pointer leads into `params`, so it is good only while `params` lives. A key holding JSON
// null gives a non-null pointer to a null value, which callers must tell apart from a missing key.
const nlohmann::json* item_param(const nlohmann::json& params, std::string_view key) {
  if (!params.is_object()) return nullptr;
  auto it = params.find(std::string(key));
  return it == params.end() ? nullptr : &*it;
}

// A value of another type counts as missing, so a numeric `field` ends in the same "missing
// `field`" error as no field at all.
std::optional<std::string> item_text_param(const nlohmann::json& params, std::string_view key) {
  const nlohmann::json* v = item_param(params, key);
  if (!v || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

// The first match wins. The pointer leads into `list`, so adding or erasing entries there makes it
// unusable.
template <typename Entry>
Entry* named_entry(std::vector<Entry>& list, std::string_view name) {
  for (Entry& e : list)
    if (core::eq_ignore_ascii_case(e.source_col, name)) return &e;
  return nullptr;
}

// Rows are searched before columns, so a name present in both areas resolves to the rows entry.
// The returned pointer belongs to `pivot` and is for changing the field in place.
Outcome<model::PivotField*> find_axis_field(std::string_view command, model::PivotTable& pivot,
                                            std::string_view text) {
  if (model::PivotField* f = named_entry(pivot.rows, text)) return f;
  if (model::PivotField* f = named_entry(pivot.columns, text)) return f;
  return invalid_params_error_owned(command, fmt::format("`{}` isn't in the rows or columns area", text));
}

}  // namespace

// Keeps two results apart: `None` is a valid request to remove grouping, while nullopt means the
// word is unknown. For example "Quarters" is lowered to "quarters" and gives `Quarters`, but
// "week" gives nullopt.
std::optional<model::DateGroup> parse_pivot_date_group(std::string_view word) {
  const std::string w = core::ascii_to_lower(word);
  if (w == "none" || w == "ungroup") return model::DateGroup::None;
  if (w == "year" || w == "years") return model::DateGroup::Years;
  if (w == "quarter" || w == "quarters") return model::DateGroup::Quarters;
  if (w == "month" || w == "months") return model::DateGroup::Months;
  if (w == "day" || w == "days") return model::DateGroup::Days;
  return std::nullopt;
}

CommandResult cmd_pivot_sort(Engine& engine, const nlohmann::json& params) {
  constexpr std::string_view kId = "pivot.sort";
  const std::optional<std::string> field = item_text_param(params, "field");
  if (!field) return invalid_params_error(kId, "missing `field`");
  // A missing or non-string `order` means ascending; only a string that matches no known word is
  // refused.
  const std::string word = core::ascii_to_lower(item_text_param(params, "order").value_or("asc"));
  // Left without a value here because each branch below either assigns it or returns.
  model::SortOrder order;
  if (word == "asc" || word == "ascending" || word == "a-z")
    order = model::SortOrder::Asc;
  else if (word == "desc" || word == "descending" || word == "z-a")
    order = model::SortOrder::Desc;
  else if (word == "none" || word == "manual" || word == "source")
    order = model::SortOrder::None;
  else
    return invalid_params_error_owned(kId, fmt::format("unknown order `{}` (asc|desc|none)", word));
  Outcome<PivotTarget> target = resolve_pivot_target(engine, params);
  if (!target) return std::move(target).error();
  return run_pivot_edit(engine, target.value(), replace_param(params),
                        [&](model::PivotTable& copy, const pivot::PivotSource&) -> Outcome<nlohmann::json> {
                          Outcome<model::PivotField*> entry = find_axis_field(kId, copy, *field);
                          if (!entry) return std::move(entry).error();
                          entry.value()->sort = order;
                          return nlohmann::json::object();
                        });
}

CommandResult cmd_pivot_group(Engine& engine, const nlohmann::json& params) {
  constexpr std::string_view kId = "pivot.group";
  const std::optional<std::string> field = item_text_param(params, "field");
  if (!field) return invalid_params_error(kId, "missing `field`");
  // Grouping defaults to months when `by` is missing or isn't a string.
  const std::string by = item_text_param(params, "by").value_or("months");
  const std::optional<model::DateGroup> group = parse_pivot_date_group(by);
  if (!group)
    return invalid_params_error_owned(
        kId, fmt::format("unknown grouping `{}` (years|quarters|months|days|none)", by));
  Outcome<PivotTarget> target = resolve_pivot_target(engine, params);
  if (!target) return std::move(target).error();
  return run_pivot_edit(
      engine, target.value(), replace_param(params),
      [&](model::PivotTable& copy, const pivot::PivotSource& source) -> Outcome<nlohmann::json> {
        // Only real grouping needs a date column. Ungrouping skips these checks, so it still works
        // on a field whose column has left the source or no longer holds dates.
        if (*group != model::DateGroup::None) {
          const std::optional<size_t> column = core::position_ignore_case(source.names, *field);
          if (!column)
            return invalid_params_error_owned(kId, fmt::format("no field `{}` in the source data", *field));
          // The size test must come first: it keeps the lookup in range should `dates` have fewer
          // entries than `names`.
          if (*column >= source.dates.size() || !source.dates[*column])
            return failed_error("Cannot group that selection.");
        }
        Outcome<model::PivotField*> entry = find_axis_field(kId, copy, *field);
        if (!entry) return std::move(entry).error();
        entry.value()->date_group = *group;
        // Collapsed items are remembered by label, and labels made under one grouping don't name
        // the items of another: a collapsed month means nothing once the field shows years. The
        // list is cleared even if the grouping stays the same.
        entry.value()->collapsed_items.clear();
        return nlohmann::json::object();
      });
}

CommandResult cmd_pivot_collapse(Engine& engine, const nlohmann::json& params) {
  constexpr std::string_view kId = "pivot.collapse";
  const std::optional<std::string> field = item_text_param(params, "field");
  if (!field) return invalid_params_error(kId, "missing `field`");
  const nlohmann::json* collapse_value = item_param(params, "collapse");
  // Collapsing is the default, and only a boolean false asks for expanding. A 0 or the text
  // "false" still collapses.
  const bool collapse = !(collapse_value && collapse_value->is_boolean() && !collapse_value->get<bool>());
  // Empty means every item of the field. An empty `items` array is different: it sets an empty
  // list, so no label is added or removed.
  std::optional<std::vector<std::string>> items;
  if (const nlohmann::json* v = item_param(params, "items"); v && v->is_array()) {
    items.emplace();
    // The limit counts array positions, including the non-string ones that are skipped. Entries
    // past it are ignored, unlike in `cmd_pivot_filter`, which refuses a list that is too long.
    for (size_t i = 0; i < v->size() && i < kMaxItemLabels; ++i)
      if ((*v)[i].is_string()) items->push_back((*v)[i].get<std::string>());
  }
  Outcome<PivotTarget> target = resolve_pivot_target(engine, params);
  if (!target) return std::move(target).error();
  // Item labels are read from the document's workbook and not from the pivot being edited. The raw
  // pointer holds no ownership, so it is good only while the document keeps this workbook.
  const model::Workbook* published = active_document_or_null(engine)->workbook.get();
  return run_pivot_edit(
      engine, target.value(), replace_param(params),
      [&](model::PivotTable& copy, const pivot::PivotSource& source) -> Outcome<nlohmann::json> {
        std::vector<std::string> labels;
        if (items) {
          labels = *items;
        } else {
          // The labels have to be built with the field's own grouping or they wouldn't match its
          // items. Rows come before columns here, the same order `find_axis_field` uses, so both
          // pick the same entry.
          model::DateGroup group = model::DateGroup::None;
          if (const model::PivotField* f = named_entry(copy.rows, *field))
            group = f->date_group;
          else if (const model::PivotField* g = named_entry(copy.columns, *field))
            group = g->date_group;
          // A field the source lacks yields no labels, so collapsing adds nothing, while expanding
          // everything still works because it doesn't use them.
          if (const auto column = core::position_ignore_case(source.names, *field))
            labels = pivot::pivot_field_items(*published, source, *column, group, kMaxItemLabels);
        }
        Outcome<model::PivotField*> entry = find_axis_field(kId, copy, *field);
        if (!entry) return std::move(entry).error();
        std::vector<std::string>& collapsed = entry.value()->collapsed_items;
        if (collapse) {
          pivot::add_collapsed_labels(collapsed, labels);
        } else if (!items) {
          // Expanding without a list empties the whole set instead of removing the computed
          // labels, so labels of items that have since left the source go too.
          collapsed.clear();
        } else {
          pivot::remove_collapsed_labels(collapsed, labels);
        }
        return nlohmann::json{{"collapsed", collapsed}};
      });
}

CommandResult cmd_pivot_filter(Engine& engine, const nlohmann::json& params) {
  constexpr std::string_view kId = "pivot.filter";
  const std::optional<std::string> field = item_text_param(params, "field");
  if (!field) return invalid_params_error(kId, "missing `field`");
  // Empty means the filter is to be cleared; a missing `selected` and a null one both lead here.
  std::optional<std::vector<std::string>> selected;
  if (const nlohmann::json* v = item_param(params, "selected"); v && !v->is_null()) {
    if (v->is_string()) {
      selected = std::vector<std::string>{v->get<std::string>()};
    } else if (v->is_array()) {
      // Too long a list is refused and not cut, since a shortened one would select fewer items
      // than the caller asked for.
      if (v->size() > kMaxItemLabels) return invalid_params_error(kId, "too many items");
      if (v->empty()) return failed_error("You must select at least one item.");
      selected.emplace();
      // Array items needn't be strings: `filter_item_label` turns each JSON value into a label.
      // The single-string form above is taken as it stands.
      for (const nlohmann::json& item : *v) selected->push_back(pivot::filter_item_label(item));
    } else {
      return invalid_params_error(kId, "`selected` is a list of item labels or null");
    }
  }
  Outcome<PivotTarget> target = resolve_pivot_target(engine, params);
  if (!target) return std::move(target).error();
  return run_pivot_edit(
      engine, target.value(), replace_param(params),
      [&](model::PivotTable& copy, const pivot::PivotSource& source) -> Outcome<nlohmann::json> {
        const std::optional<size_t> column = core::position_ignore_case(source.names, *field);
        if (!column)
          return invalid_params_error_owned(kId, fmt::format("no field `{}` in the source data", *field));
        // From here on the source's own spelling is used, so a request for "region" on a column
        // named "Region" stores and returns "Region".
        const std::string name = source.names[*column];
        model::PivotFilter* entry = named_entry(copy.filters, name);
        // Decides what clearing means below: a field in the rows or columns area can lose its
        // filter entry, since the axis entry still keeps it in the pivot.
        const bool on_axis = named_entry(copy.rows, name) || named_entry(copy.columns, name);
        if (entry && selected) {
          entry->selected = selected;
        } else if (entry) {
          // A field on no axis keeps its entry and loses only the selection, because erasing the
          // entry would take the field out of the filters area. The pointer difference gives the
          // index to erase, 2 for the third entry, and `entry` must not be used afterwards.
          if (on_axis)
            copy.filters.erase(copy.filters.begin() + (entry - copy.filters.data()));
          else
            entry->selected.reset();
        } else if (selected) {
          // Without an entry, a selection creates one. When there is neither an entry nor a
          // selection, nothing changes and the command still succeeds.
          copy.filters.push_back(model::PivotFilter{name, selected});
        }
        return nlohmann::json{{"field", name}};
      });
}

}  // namespace engine
