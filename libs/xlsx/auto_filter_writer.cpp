/*
 * Builds the "autoFilter" element as one string, appended strictly in document order. Columns with
 * a criterion come first, in the order given, followed by those that merely hide their button.
 * Each criterion becomes one child element chosen by its variant type. Colour criteria also put a
 * format in the shared `dxfs` list and write its index, so that list is complete only after this
 * code has run for every filter that uses it.
 */
#include "xlsx/auto_filter_writer.h"

#include <algorithm>
#include <optional>
#include <variant>

#include "core/ascii.h"
#include "package/xml/xml_write.h"
#include "xlsx/icon_set_names.h"
#include "xlsx/package_names.h"
#include "xlsx/styles_writer.h"

namespace xlsx {

namespace {

using model::FilterCriterion;

// Empty for equality, which is what a missing operator means.
std::string_view custom_operator_attr(std::string_view op) {
  // Unknown operators fall through to the empty result too and are thus written as equality. The
  // other results start with a space because they are appended directly after the tag name.
  op = core::trim_ascii(op);
  if (op == "<=") return " operator=\"lessThanOrEqual\"";
  if (op == "<>") return " operator=\"notEqual\"";
  if (op == ">=") return " operator=\"greaterThanOrEqual\"";
  if (op == "<") return " operator=\"lessThan\"";
  if (op == ">") return " operator=\"greaterThan\"";
  return {};
}

// The text tests have no operator of their own in the file: they are
// equality (or inequality) with a wildcard pattern around the text, whose own
// wildcard characters are escaped since the test takes them literally.
struct TextTest {
  // A comparison that custom_operator_attr understands; "=" yields no attribute.
  std::string_view op;
  bool star_before, star_after;
};

// None means a plain comparison, whose value is then written without wildcard escaping.
std::optional<TextTest> text_test(std::string_view op) {
  op = core::trim_ascii(op);
  if (op == "contains") return TextTest{"=", true, true};
  if (op == "notContains") return TextTest{"<>", true, true};
  if (op == "beginsWith") return TextTest{"=", false, true};
  if (op == "endsWith") return TextTest{"=", true, false};
  return std::nullopt;
}

void append_custom_filter(std::string& out, const FilterCriterion::Comparison& condition) {
  out += "<customFilter";
  const std::optional<TextTest> text = text_test(condition.first);
  out += custom_operator_attr(text ? text->op : condition.first);
  out += " val=\"";
  // A plain comparison keeps its wildcards active: "=" with a* is written as a*, whereas
  // "contains" with a* becomes *a~**, where only the outer stars are wildcards.
  if (!text) {
    append_xml_escaped_attr(out, condition.second);
  } else {
    std::string pattern = text->star_before ? "*" : "";
    for (char c : condition.second) {
      // The tilde is escaped as well, since it is the escape character itself: 5~ becomes 5~~.
      if (c == '*' || c == '?' || c == '~') pattern += '~';
      pattern += c;
    }
    if (text->star_after) pattern += '*';
    append_xml_escaped_attr(out, pattern);
  }
  out += "\"/>";
}

// "cellColor" is written for the font case alone, because color_filter in the reader takes its
// absence to mean the fill.
void append_color_filter(std::string& out, uint32_t dxf_id, bool font_color) {
  out += "<colorFilter dxfId=\"";
  out += std::to_string(dxf_id);
  out += font_color ? "\" cellColor=\"0\"/>" : "\"/>";
}

void append_criterion(std::string& out, const FilterCriterion& criterion, std::vector<model::Style>& dxfs) {
  // The branch is picked at compile time for each alternative of the variant. The static_assert in
  // the last one stops the build when an alternative is added without a branch here.
  std::visit(
      [&](const auto& c) {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, FilterCriterion::Values>) {
          out += c.blanks ? "<filters blank=\"1\">" : "<filters>";
          for (const std::string& value : c.values) {
            out += "<filter val=\"";
            append_xml_escaped_attr(out, value);
            out += "\"/>";
          }
          out += "</filters>";
        } else if constexpr (std::is_same_v<T, FilterCriterion::Custom>) {
          out += c.and_ ? "<customFilters and=\"1\">" : "<customFilters>";
          append_custom_filter(out, c.a);
          if (c.b) append_custom_filter(out, *c.b);
          out += "</customFilters>";
        } else if constexpr (std::is_same_v<T, FilterCriterion::Top10>) {
          out += "<top10";
          // Written only for the bottom case; top10 in the reader takes a missing "top" as the
          // largest values.
          if (c.bottom) out += " top=\"0\"";
          if (c.percent) out += " percent=\"1\"";
          out += " val=\"";
          out += std::to_string(c.count);
          out += "\"/>";
        } else if constexpr (std::is_same_v<T, FilterCriterion::AboveAverage>) {
          out +=
              c.above ? "<dynamicFilter type=\"aboveAverage\"/>" : "<dynamicFilter type=\"belowAverage\"/>";
        } else if constexpr (std::is_same_v<T, FilterCriterion::FillColor>) {
          // The format is a default style that differs only in the solid pattern and the colour,
          // and the reader takes the colour back from the same `fill.fg`.
          model::Style style = model::style_default();
          style.fill.pattern = model::PatternType::Solid;
          style.fill.fg = c.color;
          append_color_filter(out, intern_dxf(dxfs, style), false);
        } else if constexpr (std::is_same_v<T, FilterCriterion::FontColor>) {
          model::Style style = model::style_default();
          style.font.color = c.color;
          append_color_filter(out, intern_dxf(dxfs, style), true);
        } else {
          static_assert(std::is_same_v<T, FilterCriterion::Icon>);
          out += "<iconFilter iconSet=\"";
          out += valid_icon_set_name(c.set);
          out += '"';
          // A missing icon number is left out rather than written as 0, so it reads back as
          // missing.
          if (c.id) {
            out += " iconId=\"";
            out += std::to_string(*c.id);
            out += '"';
          }
          out += "/>";
        }
      },
      criterion.form);
}

}  // namespace

std::string write_auto_filter(const core::RangeRef& range, std::span<const model::ColumnFilter> criteria,
                              std::vector<model::Style>& dxfs, std::span<const uint32_t> hidden_buttons) {
  std::string out = "<autoFilter ref=\"";
  out += core::range_ref_text(range);
  // With nothing to say about any column, the element closes itself and has no children.
  if (criteria.empty() && hidden_buttons.empty()) return out += "\"/>";
  out += "\">";
  auto hidden = [&](uint32_t column) {
    // The binary search relies on the ascending order of `hidden_buttons`; in an unsorted list it
    // could miss a column.
    return std::binary_search(hidden_buttons.begin(), hidden_buttons.end(), column);
  };
  auto open_column = [&](uint32_t column) {
    out += "<filterColumn colId=\"";
    out += std::to_string(column);
    // The tag is left open here, so that the caller can end it with ">" before a criterion or with
    // "/>" when there is none.
    out += hidden(column) ? "\" hiddenButton=\"1\"" : "\"";
  };
  for (const auto& [column, criterion] : criteria) {
    open_column(column);
    out += '>';
    append_criterion(out, criterion, dxfs);
    out += "</filterColumn>";
  }
  for (uint32_t column : hidden_buttons) {
    // A column that is both filtered and hidden already got its "hiddenButton" in the loop above,
    // and a second element would repeat its "colId". With a criterion on column 2 and hidden
    // columns 1 and 2, the output holds column 2 and then column 1.
    const bool filtered = std::any_of(criteria.begin(), criteria.end(),
                                      [column](const model::ColumnFilter& c) { return c.first == column; });
    if (filtered) continue;
    open_column(column);
    out += "/>";
  }
  out += "</autoFilter>";
  return out;
}

}  // namespace xlsx
