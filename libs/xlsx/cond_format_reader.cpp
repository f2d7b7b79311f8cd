/*
 * Reads conditional formats in two steps that meet in ctx.x14_cf_ids. read_conditional_formatting
 * turns the main rules into model rules and notes, for a rule with an extension id, its index in
 * sheet.cond_formats. apply_data_bar_extensions must run afterwards: it looks those ids up and
 * completes the data bars found there. The indices hold only while the list is appended to, not
 * reordered or cut, between the two steps. Rules the model cannot take end in a notice, are
 * dropped silently when their main child element is missing, or are recorded by position as
 * unmodelled.
 */
#include "xlsx/cond_format_reader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "model/sheet.h"
#include "package/notices.h"
#include "package/xml/xml_element.h"
#include "xlsx/compare_operator.h"
#include "xlsx/formula_text.h"
#include "xlsx/import_context.h"
#include "xlsx/sqref.h"
#include "xlsx/styles_reader.h"

namespace xlsx {
namespace {

using model::CfRule;
using model::CfValueKind;

constexpr std::string_view kExtensionsSkipped = "some Doded 2010 conditional format extensions were skipped";

// A threshold; numbers that do not read become formula thresholds.
CfValueKind cfvo_from(const XmlElement& cfvo, std::optional<std::string_view> val) {
  auto type = attr(cfvo, "type");
  // A threshold without any value becomes a formula made from empty text.
  auto formula = [&] { return CfValueKind{CfValueKind::Formula{formula_from_ooxml(val.value_or(""))}}; };
  // Minimum and maximum are settled before the value is looked at, since they need none.
  if (type == "min" || type == "autoMin") return CfValueKind{CfValueKind::Min{}};
  if (type == "max" || type == "autoMax") return CfValueKind{CfValueKind::Max{}};
  if (type == "formula") return formula();
  std::optional<double> number = val ? parse_xml_f64(*val) : std::nullopt;
  // With type "percent", "50" gives Percent 50, while "$A$1" is no number and gives a Formula.
  if (!number) return formula();
  const double value = *number;
  if (type == "percent") return CfValueKind{CfValueKind::Percent{value}};
  if (type == "percentile") return CfValueKind{CfValueKind::Percentile{value}};
  // Any other type, or none at all, counts as a plain number.
  return CfValueKind{CfValueKind::Number{value}};
}

// The extension elements write a threshold's value as an "f" child.
std::vector<CfValueKind> cfvo_list(const XmlElement& parent) {
  std::vector<CfValueKind> list;
  for (const XmlElement& c : parent.children) {
    if (c.name != "cfvo") continue;
    std::optional<std::string_view> val = attr(c, "val");
    if (!val) {
      // The attribute wins over the child. The view points into the parsed element, which must
      // outlive its use in cfvo_from.
      if (const XmlElement* f = child(c, "f")) val = std::string_view(f->text);
    }
    list.push_back(cfvo_from(c, val));
  }
  return list;
}

std::string extension_id(const XmlElement& rule) {
  const XmlElement* ext_list = child(rule, "extLst");
  if (!ext_list) return {};
  for (const XmlElement& ext : ext_list->children) {
    if (ext.name != "ext") continue;
    // Takes the first "ext" that has an "id" child. Trimming matters because the id is later
    // compared exactly with an attribute; an empty result means the rule has no extension.
    if (const XmlElement* id = child(ext, "id")) return std::string(trim_unicode_space(id->text));
  }
  return {};
}

// None drops the rule.
std::optional<CfRule> read_rule(const XmlElement& rule, ImportContext& ctx) {
  const auto& dxfs = ctx.dxfs;
  model::Style style;
  auto dxf = attr_u32(rule, "dxfId");
  // With three differential formats only the ids 0 to 2 are valid; a missing or larger one gives
  // the default style and keeps the rule.
  if (dxf && *dxf < dxfs.size()) {
    style = dxfs[*dxf];
  } else {
    style = model::style_default();
  }

  std::vector<std::string> formulas;
  for (const XmlElement& c : rule.children) {
    if (c.name == "formula") formulas.push_back(formula_from_ooxml(trim_unicode_space(c.text)));
  }
  // Moves the formula out of the list, so it may be called only once per rule.
  auto first_formula = [&] { return formulas.empty() ? std::string() : std::move(formulas[0]); };
  std::string text(attr(rule, "text").value_or(""));

  std::string_view type = attr(rule, "type").value_or("");
  if (type == "cellIs") {
    CfRule::CellIs r;
    r.op = parse_compare_operator(attr(rule, "operator"));
    // Only a second formula fills b: "between" with 1 and 10 sets a from the first and b from the
    // second, while "greaterThan" with 5 sets a alone.
    if (formulas.size() >= 2) r.b = std::move(formulas[1]);
    r.a = first_formula();
    r.style = std::move(style);
    return CfRule{std::move(r)};
  }
  if (type == "expression") return CfRule{CfRule::Expression{first_formula(), std::move(style)}};
  // The text rules take their operand from the "text" attribute; the formulas gathered above serve
  // only cellIs and expression.
  if (type == "containsText") return CfRule{CfRule::ContainsText{std::move(text), std::move(style)}};
  if (type == "notContainsText") return CfRule{CfRule::NotContainsText{std::move(text), std::move(style)}};
  if (type == "beginsWith") return CfRule{CfRule::BeginsWith{std::move(text), std::move(style)}};
  if (type == "endsWith") return CfRule{CfRule::EndsWith{std::move(text), std::move(style)}};
  if (type == "containsBlanks") return CfRule{CfRule::Blanks{std::move(style)}};
  if (type == "notContainsBlanks") return CfRule{CfRule::NoBlanks{std::move(style)}};
  if (type == "containsErrors") return CfRule{CfRule::Errors{std::move(style)}};
  if (type == "notContainsErrors") return CfRule{CfRule::NoErrors{std::move(style)}};
  if (type == "duplicateValues") return CfRule{CfRule::Duplicate{std::move(style)}};
  if (type == "uniqueValues") return CfRule{CfRule::Unique{std::move(style)}};
  if (type == "top10") {
    CfRule::Top10 r;
    r.bottom = attr_bool_or(rule, "bottom", false);
    r.percent = attr_bool_or(rule, "percent", false);
    // A rule that states no rank means the top or bottom ten.
    r.rank = attr_u32(rule, "rank").value_or(10);
    r.style = std::move(style);
    return CfRule{std::move(r)};
  }
  if (type == "aboveAverage") {
    CfRule::AboveAverage r;
    // Below only when the attribute is present and false; without it the rule means above the
    // average.
    r.below = attr_bool(rule, "aboveAverage") == false;
    r.equal = attr_bool_or(rule, "equalAverage", false);
    // Capped before the narrowing to eight bits: 256 becomes 3 instead of wrapping to 0.
    r.std_dev = uint8_t(std::min<uint32_t>(attr_u32(rule, "stdDev").value_or(0), 3));
    r.style = std::move(style);
    return CfRule{std::move(r)};
  }
  if (type == "timePeriod") {
    return CfRule{
        CfRule::TimePeriod{std::string(attr(rule, "timePeriod").value_or("today")), std::move(style)}};
  }
  if (type == "colorScale") {
    const XmlElement* scale = child(rule, "colorScale");
    // Without its child element the rule has nothing to show and is dropped, here and for data
    // bars and icon sets, without the notice unknown types get.
    if (!scale) return std::nullopt;
    std::vector<CfValueKind> thresholds = cfvo_list(*scale);
    CfRule::ColorScale r;
    size_t n = 0;
    for (const XmlElement& c : scale->children) {
      if (c.name != "color") continue;
      // Colours pair with thresholds by position, and whatever is left over on either side is
      // ignored: three thresholds with two colours give two stops.
      if (n >= thresholds.size()) break;
      r.stops.emplace_back(std::move(thresholds[n++]), read_color(c, ctx.palette));
    }
    return CfRule{std::move(r)};
  }
  if (type == "dataBar") {
    const XmlElement* bar = child(rule, "dataBar");
    if (!bar) return std::nullopt;
    std::vector<CfValueKind> thresholds = cfvo_list(*bar);
    CfRule::DataBar r;
    // Missing thresholds make the bar span from the lowest to the highest value.
    r.min = thresholds.size() >= 1 ? std::move(thresholds[0]) : CfValueKind{CfValueKind::Min{}};
    r.max = thresholds.size() >= 2 ? std::move(thresholds[1]) : CfValueKind{CfValueKind::Max{}};
    const XmlElement* color = child(*bar, "color");
    r.color = color ? read_color(*color, ctx.palette) : model::Color{};
    // Holds unless fill_data_bar later finds the extension's "gradient" attribute set to false.
    r.gradient = true;
    r.show_value = attr_bool_or(*bar, "showValue", true);
    return CfRule{std::move(r)};
  }
  if (type == "iconSet") {
    const XmlElement* icons = child(rule, "iconSet");
    if (!icons) return std::nullopt;
    CfRule::IconSet r;
    r.set = std::string(attr(*icons, "iconSet").value_or("3TrafficLights1"));
    r.thresholds = cfvo_list(*icons);
    r.reverse = attr_bool_or(*icons, "reverse", false);
    r.show_value = attr_bool_or(*icons, "showValue", true);
    return CfRule{std::move(r)};
  }
  // Only this rule is lost; the caller goes on with the next one.
  push_notice(ctx.notices, "conditional format type \"" + std::string(type) + "\" is not supported");
  return std::nullopt;
}

// The extension settings kept to be written back; false when a colour
// element had content of its own that had to be dropped.
bool fill_data_bar(const XmlElement& ext_bar, CfRule::DataBar& bar) {
  bool complete = true;
  bar.gradient = attr_bool_or(ext_bar, "gradient", true);
  model::DataBarExt ext;
  for (const XmlAttribute& a : ext_bar.attributes) {
    // The gradient has a field of its own, so keeping it here too would store it twice. The other
    // attributes are held as name and value, without being interpreted.
    if (a.name != "gradient") ext.attrs.emplace_back(a.name, a.value);
  }
  for (const XmlElement& c : ext_bar.children) {
    // The extension's thresholds are passed over; min and max stay as the main rule set them.
    if (c.name == "cfvo") continue;
    // Only a child's name and attributes are kept. One with elements inside still goes into the
    // list, but the false result makes the caller report the loss.
    if (!c.children.empty()) complete = false;
    std::vector<model::DataBarExt::Attr> attrs;
    attrs.reserve(c.attributes.size());
    for (const XmlAttribute& a : c.attributes) attrs.emplace_back(a.name, a.value);
    ext.colors.emplace_back(c.name, std::move(attrs));
  }
  // An ext that is present therefore has at least one attribute or colour, and settings from an
  // earlier call do not linger.
  if (ext.attrs.empty() && ext.colors.empty()) {
    bar.ext.reset();
  } else {
    bar.ext = std::move(ext);
  }
  return complete;
}

}  // namespace

void read_conditional_formatting(const XmlElement& element, ImportContext& ctx, model::Sheet& sheet) {
  auto sqref = attr(element, "sqref");
  if (!sqref) return;
  std::vector<core::RangeRef> ranges = parse_sqref(*sqref);
  // Without a usable range the rules would apply to nothing, so the whole element is dropped.
  if (ranges.empty()) return;
  for (const XmlElement& rule_element : element.children) {
    if (rule_element.name != "cfRule") continue;
    std::optional<CfRule> rule = read_rule(rule_element, ctx);
    if (!rule) continue;
    std::string id = extension_id(rule_element);
    // Must come before the push_back: the current size is the index the rule is about to get. With
    // four formats already stored, the id is paired with 4. Dropped rules never reach this line
    // and leave no id behind.
    if (!id.empty()) ctx.x14_cf_ids.emplace_back(std::move(id), sheet.cond_formats.size());
    // The ranges are copied, not moved, because the remaining rules of the element need them too.
    sheet.cond_formats.push_back(model::CondFormat{ranges, std::move(*rule),
                                                   attr_u32(rule_element, "priority").value_or(0),
                                                   attr_bool_or(rule_element, "stopIfTrue", false)});
  }
}

void apply_data_bar_extensions(const XmlElement& element, ImportContext& ctx, model::Sheet& sheet) {
  bool skipped = false;
  uint32_t position = 0;
  for (const XmlElement& formatting : element.children) {
    if (formatting.name != "conditionalFormatting") continue;
    // Counts only "conditionalFormatting" children, from 0 for this element, so other children do
    // not shift the positions. It advances for taken formats as well, since the recorded number is
    // a place among all of them.
    const uint32_t at = position++;
    // A format whose rules the model takes none of is kept whole.
    const bool any_taken =
        std::any_of(formatting.children.begin(), formatting.children.end(), [&](const XmlElement& rule) {
          if (rule.name != "cfRule" || !child(rule, "dataBar")) return false;
          auto id = attr(rule, "id");
          return id && std::any_of(ctx.x14_cf_ids.begin(), ctx.x14_cf_ids.end(), [&](const auto& e) {
                   return e.first == *id && e.second < sheet.cond_formats.size() &&
                          std::holds_alternative<CfRule::DataBar>(sheet.cond_formats[e.second].rule.form);
                 });
        });
    // One rule that leads to a stored data bar is enough to take the format; the check runs before
    // anything is changed, so a format is never recorded as unmodelled after being partly applied.
    if (!any_taken) {
      ctx.x14_cf_unmodelled.push_back(at);
      continue;
    }
    for (const XmlElement& rule : formatting.children) {
      if (rule.name != "cfRule") continue;
      CfRule::DataBar* bar = nullptr;
      const XmlElement* ext_bar = child(rule, "dataBar");
      if (auto id = attr(rule, "id"); id && ext_bar) {
        // Ids are compared exactly, and with duplicates the first rule read gets the settings.
        auto entry = std::find_if(ctx.x14_cf_ids.begin(), ctx.x14_cf_ids.end(),
                                  [&](const auto& e) { return e.first == *id; });
        if (entry != ctx.x14_cf_ids.end() && entry->second < sheet.cond_formats.size()) {
          // Yields null when the id belongs to another kind of rule, which then counts as skipped.
          bar = std::get_if<CfRule::DataBar>(&sheet.cond_formats[entry->second].rule.form);
        }
      }
      // Reached by the other rules of a format that had at least one match, such as an icon set
      // beside a data bar. They are not recorded by position, so the notice is their only trace.
      if (!bar) {
        skipped = true;
        continue;
      }
      if (!fill_data_bar(*ext_bar, *bar)) skipped = true;
    }
  }
  // The flag gathers all losses, so many skipped rules still give a single notice.
  if (skipped) push_notice_str(ctx.notices, kExtensionsSkipped);
}

}  // namespace xlsx
