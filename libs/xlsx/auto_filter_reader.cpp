/*
 * Turns an "autoFilter" element into a model filter: the range is parsed first, then
 * "filterColumn" children are each matched to a criterion by the kind of element they hold. A
 * column whose criterion cannot be represented is left out, while the range and the other columns
 * stay. The import context supplies the differential formats that colour filters index, so those
 * must be loaded beforehand, and it collects the notices about date filters.
 */
#include "xlsx/auto_filter_reader.h"

#include <algorithm>
#include <cmath>

#include "package/notices.h"
#include "package/xml/xml_element.h"
#include "xlsx/import_context.h"

namespace xlsx {
namespace {

using model::FilterCriterion;

constexpr std::string_view kDateFilterNotice = "date filters in AutoFilters are not supported";
constexpr double kMaxTopCount = 1'000'000'000;

// A missing or unknown operator ends at "=", so the result is never null.
const char* operator_text(std::optional<std::string_view> op) {
  if (op == "lessThan") return "<";
  if (op == "lessThanOrEqual") return "<=";
  if (op == "notEqual") return "<>";
  if (op == "greaterThan") return ">";
  if (op == "greaterThanOrEqual") return ">=";
  return "=";
}

// The first two conditions are kept and further ones are ignored. Without an "and" attribute the
// two are alternatives.
std::optional<FilterCriterion> custom_filters(const XmlElement& element) {
  std::vector<const XmlElement*> conditions = children_named(element, "customFilter");
  if (conditions.empty()) return std::nullopt;
  FilterCriterion::Custom custom;
  custom.a = read_custom_filter(*conditions[0]);
  if (conditions.size() > 1) custom.b = read_custom_filter(*conditions[1]);
  custom.and_ = attr_bool_or(element, "and", false);
  return FilterCriterion{std::move(custom)};
}

FilterCriterion top10(const XmlElement& element) {
  FilterCriterion::Top10 top;
  // Compared with false rather than negated, so that a missing "top" still means the largest
  // values.
  top.bottom = attr_bool(element, "top") == false;
  top.percent = attr_bool_or(element, "percent", false);
  double count = attr_f64(element, "val").value_or(10);
  // The clamp comes before the cast because converting a double beyond the range of uint32_t is
  // undefined. A "val" of 10.9 gives 10, -3 gives 0 and 5e9 gives 1000000000.
  top.count = uint32_t(std::trunc(std::clamp(count, 0.0, kMaxTopCount)));
  return FilterCriterion{top};
}

std::optional<FilterCriterion> color_filter(const ImportContext& ctx, const XmlElement& element) {
  auto dxf = attr_u32(element, "dxfId");
  if (!dxf || *dxf >= ctx.dxfs.size()) return std::nullopt;
  const model::Style& style = ctx.dxfs[*dxf];
  // Only an explicit false selects the font colour; a missing "cellColor" means the fill.
  if (attr_bool(element, "cellColor") == false)
    return FilterCriterion{FilterCriterion::FontColor{style.font.color}};
  return FilterCriterion{FilterCriterion::FillColor{style.fill.fg}};
}

// The first kind found, in the order tested here, decides the criterion. None means that the
// column gets no entry in the filter.
std::optional<FilterCriterion> column_criterion(ImportContext& ctx, const XmlElement& column) {
  if (const XmlElement* filters = child(column, "filters")) {
    // Date groups keep rows the value list cannot name; a list without them
    // would hide those rows, so the column stays unfiltered instead.
    if (child(*filters, "dateGroupItem")) {
      push_notice_str(ctx.notices, kDateFilterNotice);
      return std::nullopt;
    }
    return FilterCriterion{
        FilterCriterion::Values{collect_filter_values(*filters), attr_bool_or(*filters, "blank", false)}};
  }
  if (const XmlElement* custom = child(column, "customFilters")) return custom_filters(*custom);
  if (const XmlElement* top = child(column, "top10")) return top10(*top);
  if (const XmlElement* dynamic = child(column, "dynamicFilter")) {
    auto type = attr(*dynamic, "type");
    if (type == "aboveAverage") return FilterCriterion{FilterCriterion::AboveAverage{true}};
    if (type == "belowAverage") return FilterCriterion{FilterCriterion::AboveAverage{false}};
    // Reached by every dynamic type other than the two averages, a missing type included.
    push_notice_str(ctx.notices, kDateFilterNotice);
    return std::nullopt;
  }
  if (const XmlElement* color = child(column, "colorFilter")) return color_filter(ctx, *color);
  if (const XmlElement* icon = child(column, "iconFilter")) {
    auto set = attr(*icon, "iconSet");
    if (!set) return std::nullopt;
    // The icon number stays optional, so a missing "iconId" remains distinct from icon 0.
    return FilterCriterion{FilterCriterion::Icon{std::string(*set), attr_u32(*icon, "iconId")}};
  }
  return std::nullopt;
}

}  // namespace

model::FilterCriterion::Comparison read_custom_filter(const XmlElement& element) {
  return {operator_text(attr(element, "operator")), std::string(attr(element, "val").value_or(""))};
}

std::vector<std::string> collect_filter_values(const XmlElement& element) {
  std::vector<std::string> values;
  for (const XmlElement& c : element.children) {
    if (c.name != "filter") continue;
    if (auto val = attr(c, "val")) values.emplace_back(*val);
  }
  return values;
}

std::optional<model::AutoFilter> read_auto_filter(ImportContext& ctx, const XmlElement& element) {
  auto ref = attr(element, "ref");
  std::optional<core::RangeRef> range = ref ? core::parse_range_ref(*ref) : std::nullopt;
  if (!range) return std::nullopt;
  model::AutoFilter filter;
  filter.range = *range;
  for (const XmlElement& column : element.children) {
    if (column.name != "filterColumn") continue;
    auto col_id = attr_u32(column, "colId");
    // A criterion is stored under its column number, so a column without a readable one is
    // skipped.
    if (!col_id) continue;
    if (auto criterion = column_criterion(ctx, column))
      filter.criteria.emplace_back(*col_id, std::move(*criterion));
  }
  return filter;
}

}  // namespace xlsx
