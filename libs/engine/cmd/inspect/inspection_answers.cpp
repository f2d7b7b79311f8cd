/*
 * Turns one sheet into a flat JSON summary for replies about the workbook. Charts, tables and
 * merges are listed item by item, the first two through the row builders shared with other
 * answers, while comments, images, shapes and rules are reduced to counts. The workbook is passed
 * along because a tab colour may need its theme to resolve.
 */
#include "engine/cmd/inspect/inspection_answers.h"

#include <nlohmann/json.hpp>

#include <string>

#include "core/cell_ref.h"
#include "engine/cmd/inspect/result_rows.h"
#include "model/comments.h"
#include "model/rules.h"
#include "model/sheet_cells.h"

namespace engine {

namespace {

// The return after the switch covers a value outside the enumeration, which is reported as
// visible.
std::string_view visibility_text(model::Visibility visibility) {
  switch (visibility) {
    case model::Visibility::Visible:
      return "Visible";
    case model::Visibility::Hidden:
      return "Hidden";
    case model::Visibility::VeryHidden:
      return "VeryHidden";
  }
  return "Visible";
}

// A default-constructed json value is null, so a missing range reads as null and not as an empty
// string.
nlohmann::json optional_range_json(const std::optional<core::RangeRef>& range) {
  return range ? nlohmann::json(core::range_ref_text(*range)) : nlohmann::json();
}

}  // namespace

nlohmann::json tab_color_json(const model::Workbook& wb, const model::Sheet& sheet) {
  if (!sheet.tab_color) return nullptr;
  const std::optional<std::string> hex = model::color_to_hex(*sheet.tab_color, *wb.theme);
  // Null is reached in two ways: no tab colour is set, or the colour has no hex form.
  return hex ? nlohmann::json(*hex) : nlohmann::json();
}

nlohmann::json sheet_summary_json(const model::Workbook& wb, const model::Sheet& sheet) {
  nlohmann::json charts = nlohmann::json::array();
  for (const model::Chart& chart : sheet.charts) charts.push_back(chart_summary_json(chart));
  nlohmann::json tables = nlohmann::json::array();
  for (const model::Table& table : sheet.tables) tables.push_back(table_summary_json(table));
  nlohmann::json merges = nlohmann::json::array();
  for (const core::RangeRef& merge : sheet.merges) merges.push_back(core::range_ref_text(merge));
  // Null when nothing is frozen; otherwise the stored pair, in its stored order, as an array of
  // two.
  nlohmann::json freeze = nullptr;
  if (sheet.freeze) freeze = nlohmann::json::array({sheet.freeze->first, sheet.freeze->second});

  // nlohmann::json turns a braced list into an object only when each element is a pair that starts
  // with a string, so a new entry must keep that shape.
  return {{"autofilter", sheet.autofilter ? nlohmann::json(core::range_ref_text(sheet.autofilter->range))
                                          : nlohmann::json()},
          {"cells", sheet.cells.len()},
          {"charts", std::move(charts)},
          {"comments", sheet.comments.size()},
          {"conditionalFormats", sheet.cond_formats.size()},
          {"freeze", std::move(freeze)},
          {"images", sheet.images.size()},
          {"merges", std::move(merges)},
          {"name", sheet.name},
          {"protected", sheet.protection.has_value()},
          {"shapes", sheet.shapes.size()},
          {"tabColor", tab_color_json(wb, sheet)},
          {"tables", std::move(tables)},
          {"usedRange", optional_range_json(model::used_range(sheet))},
          {"validations", sheet.validations.size()},
          {"visibility", visibility_text(sheet.visibility)},
          {"zoom", sheet.zoom}};
}

}  // namespace engine
