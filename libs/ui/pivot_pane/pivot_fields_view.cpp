/*
 * Converts the JSON answer about a PivotTable's fields into plain strings and flags. Lookups go
 * through small helpers that turn a missing name or a wrong type into null, empty text or false,
 * so an oddly shaped answer yields fewer entries rather than an error. read_pivot_fields reads the
 * fields, then the four areas, and last inserts the combined values entry, which depends on how
 * many value captions were found. Helpers return views into the JSON, whereas the finished result
 * owns its text.
 */
#include "ui/pivot_pane/pivot_fields_view.h"

#include <nlohmann/json.hpp>

namespace ui {
namespace {

using Json = nlohmann::json;

// Both tables are indexed by PivotArea and must keep its order; the keys are also the member names
// looked up in the answer.
constexpr std::string_view kAreaKeys[] = {"filters", "columns", "rows", "values"};
constexpr std::string_view kAreaLabels[] = {"Filters", "Columns", "Rows", "Values"};

// The pointer leads into `object` and is good only while that lives unchanged; the same holds for
// the text view below.
const Json* member(const Json& object, std::string_view name) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

std::string_view text_member(const Json& object, std::string_view name) {
  const Json* m = member(object, name);
  return m && m->is_string() ? std::string_view(m->get_ref<const std::string&>()) : std::string_view();
}

bool true_member(const Json& object, std::string_view name) {
  const Json* m = member(object, name);
  return m && m->is_boolean() && m->get<bool>();
}

// An area's items: from the object `pivot` when it holds the array, else
// from the answer itself.
const Json* area_items(const Json& answer, std::string_view key) {
  // The fallback is decided per area, so one answer may supply some areas from `pivot` and others
  // from its top level.
  if (const Json* pivot = member(answer, "pivot"); pivot && pivot->is_object())
    if (const Json* items = member(*pivot, key); items && items->is_array()) return items;
  const Json* items = member(answer, key);
  return items && items->is_array() ? items : nullptr;
}

}  // namespace

std::string_view pivot_area_key(PivotArea area) { return kAreaKeys[size_t(area)]; }
std::string_view pivot_area_label(PivotArea area) { return kAreaLabels[size_t(area)]; }

std::optional<std::string_view> area_item_caption(const Json& item) {
  if (item.is_string()) return item.get_ref<const std::string&>();
  // A name whose value is not text is passed over: {"name": 5, "field": "Region"} gives Region. An
  // empty text still counts as found.
  for (std::string_view name : {"name", "field", "sourceCol"})
    if (const Json* m = member(item, name); m && m->is_string()) return m->get_ref<const std::string&>();
  return std::nullopt;
}

PivotFieldsView read_pivot_fields(const Json& answer) {
  PivotFieldsView view;
  if (const Json* fields = member(answer, "fields"); fields && fields->is_array()) {
    view.fields.reserve(fields->size());
    for (const Json& f : *fields) {
      PivotFieldEntry e;
      // A field without a usable name is kept with an empty one, so entries match the answer's
      // array one to one.
      e.name = std::string(text_member(f, "name"));
      const Json* areas = member(f, "areas");
      e.placed = areas && areas->is_array() && !areas->empty();
      e.numeric = true_member(f, "numeric");
      if (const Json* samples = member(f, "samples"); samples && samples->is_array()) {
        for (const Json& s : *samples) {
          if (!s.is_string()) continue;
          if (!e.samples.empty()) e.samples += ", ";
          e.samples += s.get_ref<const std::string&>();
        }
      }
      view.fields.push_back(std::move(e));
    }
  }
  for (size_t a = 0; a < kPivotAreaCount; ++a) {
    const Json* items = area_items(answer, kAreaKeys[a]);
    if (!items) continue;
    for (const Json& item : *items)
      if (std::optional<std::string_view> caption = area_item_caption(item)) view.areas[a].emplace_back(*caption);
  }
  // With two or more value fields the values take a place of their own on one axis.
  if (view.areas[size_t(PivotArea::Values)].size() >= 2) {
    // With Columns holding only Year, position 0 puts the values entry before Year, and position 1
    // or 5 puts it after.
    std::vector<std::string>& axis =
        view.areas[size_t(true_member(answer, "valuesOnRows") ? PivotArea::Rows : PivotArea::Columns)];
    size_t at = axis.size();
    // A position past the end, negative or not a whole number puts it last.
    if (const Json* pos = member(answer, "valuesPosition"); pos && pos->is_number_unsigned()) {
      if (pos->get<uint64_t>() <= axis.size()) at = size_t(pos->get<uint64_t>());
    } else if (pos && pos->is_number_integer() && pos->get<int64_t>() >= 0) {
      if (uint64_t(pos->get<int64_t>()) <= axis.size()) at = size_t(pos->get<int64_t>());
    }
    axis.insert(axis.begin() + ptrdiff_t(at), std::string(kSigmaValues));
  }
  return view;
}

}  // namespace ui
