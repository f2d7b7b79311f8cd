/*
 * Removes matching records from the model's lists in place: each remove function supplies a test,
 * directly or through another remover, and one shared helper does the erasing. The removers for
 * defined names differ in how they treat scope and whether they fold case. Only keep_watch_entry
 * leaves its list alone; it returns a copy, which stays valid when the list is pruned afterwards.
 */
#include "model/list_pruning.h"

#include <algorithm>

#include "core/ascii.h"
#include "core/ascii_case.h"
#include "model/chart.h"
#include "model/table.h"

namespace model {

namespace {

// remove_if moves the kept records forward and erase cuts off the leftover tail, so one pass
// handles all matches. Pointers and iterators to the removed records or anything behind them
// become invalid.
template <typename T, typename Pred>
void drop_if(std::vector<T>& list, Pred pred) {
  list.erase(std::remove_if(list.begin(), list.end(), pred), list.end());
}

using core::eq_ignore_ascii_case;

}  // namespace

void remove_empty_edit_ranges(std::vector<EditRange>& ranges) {
  drop_if(ranges, [](const EditRange& r) { return r.ranges.empty(); });
}

void remove_sheet_background(std::vector<Image>& images) {
  drop_if(images, [](const Image& i) { return i.alt == kSheetBackgroundAlt; });
}

void remove_image_by_id(std::vector<Image>& images, uint32_t id) {
  drop_if(images, [id](const Image& i) { return i.id == id; });
}

void remove_shape_by_id(std::vector<Shape>& shapes, uint32_t id) {
  drop_if(shapes, [id](const Shape& s) { return s.id == id; });
}

void remove_chart_by_id(std::vector<Chart>& charts, uint32_t id) {
  drop_if(charts, [id](const Chart& c) { return c.id == id; });
}

void remove_slicer_by_id(std::vector<Slicer>& slicers, uint32_t id) {
  drop_if(slicers, [id](const Slicer& s) { return s.id == id; });
}

void remove_sparkline_at(std::vector<Sparkline>& sparklines, core::CellRef cell) {
  drop_if(sparklines, [cell](const Sparkline& s) { return s.cell == cell; });
}

void remove_sheet_scoped_names(std::vector<DefinedName>& names, size_t sheet) {
  // An empty scope never equals an index, so workbook-level names stay.
  drop_if(names, [sheet](const DefinedName& n) { return n.scope == sheet; });
}

void remove_name_in_scope(std::vector<DefinedName>& names, std::string_view name,
                          std::optional<size_t> scope) {
  // Both scopes are optional: an empty one matches only names without a scope, not names on every
  // sheet.
  drop_if(names,
          [&](const DefinedName& n) { return n.scope == scope && eq_ignore_ascii_case(n.name, name); });
}

void remove_defined_name(std::vector<DefinedName>& names, std::string_view name, NameScopeFilter filter) {
  drop_if(names, [&](const DefinedName& n) {
    switch (filter.kind) {
      case NameScopeFilter::Kind::Any:
        break;
      case NameScopeFilter::Kind::WorkbookOnly:
        // Tests presence, not value, so a name scoped to sheet index 0 is kept too.
        if (n.scope) return false;
        break;
      case NameScopeFilter::Kind::Sheet:
        // Also keeps names without a scope, since an empty optional differs from every index.
        if (n.scope != filter.sheet) return false;
        break;
    }
    return eq_ignore_ascii_case(n.name, name);
  });
}

void remove_names_named(std::vector<DefinedName>& names, std::string_view name) {
  drop_if(names, [&](const DefinedName& n) { return !n.scope && eq_ignore_ascii_case(n.name, name); });
}

void remove_names_exact(std::vector<DefinedName>& names, std::string_view name) {
  // Case counts here: removing "_qv_watch" leaves "_QV_Watch" in place.
  drop_if(names, [&](const DefinedName& n) { return n.name == name; });
}

void remove_watch_store(std::vector<DefinedName>& names) { remove_names_exact(names, kWatchStoreName); }

std::optional<DefinedName> keep_watch_entry(const std::vector<DefinedName>& names) {
  for (const DefinedName& n : names)
    if (n.name == kWatchStoreName) return n;
  return std::nullopt;
}

void remove_cell_style_named(std::vector<NamedCellStyle>& styles, std::string_view name) {
  drop_if(styles, [&](const NamedCellStyle& s) { return eq_ignore_ascii_case(s.first, name); });
}

}  // namespace model
