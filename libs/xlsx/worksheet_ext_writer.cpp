/*
 * Builds the worksheet's extension list as text, working from the model and the kept XML pieces.
 * write_worksheet_ext_list picks the conditional formats whose data bar needs extended settings,
 * appends the kept formats after them and then adds the sparklines, each kind inside its own "ext"
 * element. The caller first computes the priorities with cond_format_priorities and passes them
 * in, because the id of an extended bar is derived from its priority. The append helpers add to a
 * string they are given and keep no state of their own.
 */
#include "xlsx/worksheet_ext_writer.h"

#include <algorithm>
#include <numeric>
#include <variant>

#include "core/ascii.h"
#include "core/text_space.h"
#include "formula/printer.h"
#include "model/chart.h"
#include "model/sheet.h"
#include "package/xml/xml_write.h"
#include "xlsx/cond_format_writer.h"
#include "xlsx/formula_text.h"
#include "xlsx/kept_cell_ranges.h"
#include "xlsx/package_names.h"
#include "xlsx/passthrough.h"
#include "xlsx/styles_writer.h"

namespace xlsx {

namespace {

using model::CfValueKind;

constexpr std::string_view kDefaultSparklineColorAttrs = " rgb=\"FF376092\"";

// Null means that the format gets no extended entry: it covers no cells, its rule is no data bar,
// or the bar needs no extension. The result points into `format`, so it is valid only as long as
// that format is.
const model::CfRule::DataBar* extended_data_bar(const model::CondFormat& format) {
  if (format.ranges.empty()) return nullptr;
  const auto* bar = std::get_if<model::CfRule::DataBar>(&format.rule.form);
  return bar && data_bar_needs_ext(*bar) ? bar : nullptr;
}

// Names go out unescaped, so one that fails the simple-name check is dropped with its value;
// values are escaped and may hold anything.
void append_simple_attrs(std::string& out, std::span<const model::DataBarExt::Attr> attrs) {
  for (const auto& [name, value] : attrs) {
    if (!is_simple_xml_name(name)) continue;
    out += ' ';
    out += name;
    out += "=\"";
    append_xml_escaped_attr(out, value);
    out += '"';
  }
}

// The thresholds carry no mark of which is which: the lower is known by coming first, so the order
// of the two calls matters. The colours follow them, as the schema's element order asks.
void append_data_bar_ext(std::string& out, const model::CondFormat& format, const model::CfRule::DataBar& bar,
                         uint32_t priority) {
  out += "<x14:conditionalFormatting><x14:cfRule type=\"dataBar\" id=\"";
  out += data_bar_ext_id(priority);
  out += "\"><x14:dataBar";
  if (bar.ext) append_simple_attrs(out, bar.ext->attrs);
  out += bar.gradient ? " gradient=\"1\">" : " gradient=\"0\">";
  out += write_x14_cfvo(bar.min);
  out += write_x14_cfvo(bar.max);
  if (bar.ext) {
    for (const auto& [name, attrs] : bar.ext->colors) {
      if (!is_simple_xml_name(name)) continue;
      out += "<x14:";
      out += name;
      append_simple_attrs(out, attrs);
      out += "/>";
    }
  }
  out += "</x14:dataBar></x14:cfRule><xm:sqref>";
  out += sqref_text(format.ranges);
  out += "</xm:sqref></x14:conditionalFormatting>";
}

// Each sparkline becomes a group of its own, since type, markers and colour are settings of the
// group and may differ from line to line.
void append_sparkline_group(std::string& out, const model::Sparkline& line, std::string_view sheet_name) {
  out += "<x14:sparklineGroup displayEmptyCellsAs=\"gap\"";
  if (line.kind == model::SparklineKind::Column) out += " type=\"column\"";
  if (line.kind == model::SparklineKind::WinLoss) out += " type=\"stacked\"";
  if (line.markers) out += " markers=\"1\"";
  out += "><x14:colorSeries";
  out += line.color.is_auto() ? std::string(kDefaultSparklineColorAttrs) : write_color_attrs(line.color);
  out += "/><x14:sparklines><x14:sparkline>";
  // A sparkline read without a source keeps none: a sheet name alone is no
  // formula a reader could parse.
  if (!core::trim_white_space(line.source).empty()) {
    out += "<xm:f>";
    // A source with a '!' already names its sheet and is written as it stands. Otherwise the
    // sheet's own name is put before it: B2:F2 becomes the quoted name, then "!B2:F2".
    if (line.source.find('!') != std::string::npos) {
      append_xml_escaped_text(out, line.source);
    } else {
      append_xml_escaped_text(out, formula::quote_sheet_name(sheet_name) + "!" + line.source);
    }
    out += "</xm:f>";
  }
  out += "<xm:sqref>";
  out += core::cell_ref_text(line.cell);
  out += "</xm:sqref></x14:sparkline></x14:sparklines></x14:sparklineGroup>";
}

// The kept format with the priority of each of its rules renumbered from
// `next` on, in order, so that they follow the model's rules without
// taking a number one of them has.
std::string with_priorities_from(std::string_view text, uint32_t& next) {
  constexpr std::string_view kPriority = " priority=\"";
  std::string out;
  out.reserve(text.size());
  size_t copied = 0;
  // The blank that opens the pattern stops a match inside a longer attribute name. With `next` at
  // 4, values "7" and "9" become "4" and "5" and `next` is left at 6. A value without a closing
  // quote ends the loop, and the rest is copied unchanged.
  for (size_t at = text.find(kPriority); at != std::string_view::npos; at = text.find(kPriority, at + 1)) {
    const size_t value = at + kPriority.size();
    const size_t end = text.find('"', value);
    if (end == std::string_view::npos) break;
    out.append(text.substr(copied, value - copied));
    out += std::to_string(next++);
    copied = end;
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace

// Equal stored priorities still get distinct numbers, in their order of appearance. Stored 5, 2, 5
// sort to the indices 1, 0, 2, and the result, which is indexed like `formats`, is 2, 1, 3.
std::vector<uint32_t> cond_format_priorities(std::span<const model::CondFormat> formats) {
  std::vector<size_t> order(formats.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return formats[a].priority < formats[b].priority; });
  std::vector<uint32_t> priorities(formats.size());
  for (size_t k = 0; k < order.size(); ++k) priorities[order[k]] = uint32_t(k + 1);
  return priorities;
}

std::string sqref_text(std::span<const core::RangeRef> ranges) {
  std::string out;
  for (const auto& range : ranges) {
    if (!out.empty()) out += ' ';
    out += core::range_ref_text(range);
  }
  return out;
}

// The empty check comes first because both front() and begin() + 1 need at least one character.
bool is_simple_xml_name(std::string_view name) {
  if (name.empty() || !core::is_ascii_alpha(name.front())) return false;
  return std::all_of(name.begin() + 1, name.end(), [](char c) {
    return core::is_ascii_alpha(c) || core::is_ascii_digit(c) || c == '-' || c == '_';
  });
}

std::string write_x14_cfvo(const CfValueKind& value) {
  std::string out;
  auto with_value = [&](std::string_view type, const std::string& text) {
    out += "<x14:cfvo type=\"";
    out += type;
    out += "\"><xm:f>";
    append_xml_escaped_text(out, text);
    out += "</xm:f></x14:cfvo>";
  };
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, CfValueKind::Min>) {
          out = "<x14:cfvo type=\"min\"/>";
        } else if constexpr (std::is_same_v<T, CfValueKind::Max>) {
          out = "<x14:cfvo type=\"max\"/>";
        } else if constexpr (std::is_same_v<T, CfValueKind::Number>) {
          with_value("num", xml_number_text(v.value));
        } else if constexpr (std::is_same_v<T, CfValueKind::Percent>) {
          with_value("percent", xml_number_text(v.value));
        } else if constexpr (std::is_same_v<T, CfValueKind::Percentile>) {
          with_value("percentile", xml_number_text(v.value));
        } else {
          // A new threshold kind fails to compile here instead of being written as a formula.
          static_assert(std::is_same_v<T, CfValueKind::Formula>);
          with_value("formula", formula_to_ooxml(v.text));
        }
      },
      value.form);
  return out;
}

std::string write_worksheet_ext_list(const model::Sheet& sheet, std::span<const uint32_t> priorities) {
  std::string bars;
  // Formats and priorities are paired by index, so a format without a priority at its index is not
  // written.
  for (size_t i = 0; i < sheet.cond_formats.size() && i < priorities.size(); ++i) {
    const model::CondFormat& format = sheet.cond_formats[i];
    if (const auto* bar = extended_data_bar(format)) append_data_bar_ext(bars, format, *bar, priorities[i]);
  }
  if (sheet.passthrough) {
    // The model's rules hold 1 to n, counting also those without an extended bar, so with three
    // formats the kept ones start at 4. `next` is passed by reference and runs on from one kept
    // piece to the next.
    uint32_t next = uint32_t(sheet.cond_formats.size()) + 1;
    for (const KeptXml& piece : sheet.passthrough->xml) {
      if (piece.name != kKeptX14FormatPiece) continue;
      if (std::optional<std::string> text = kept_cell_ranges_written(sheet, piece))
        bars += with_priorities_from(*text, next);
    }
  }
  // Leaving before the opening tag means that a sheet with nothing to extend gets no empty
  // "extLst".
  if (bars.empty() && sheet.sparklines.empty()) return {};

  std::string out = "<extLst>";
  if (!bars.empty()) {
    out += "<ext uri=\"";
    out += kDataBarExtListUri;
    out += "\" xmlns:x14=\"";
    out += kX14Ns;
    out += "\" xmlns:xm=\"";
    out += kXmNs;
    out += "\"><x14:conditionalFormattings>";
    out += bars;
    out += "</x14:conditionalFormattings></ext>";
  }
  if (!sheet.sparklines.empty()) {
    out += "<ext uri=\"";
    out += kSparklineExtListUri;
    out += "\" xmlns:x14=\"";
    out += kX14Ns;
    out += "\"><x14:sparklineGroups xmlns:xm=\"";
    out += kXmNs;
    out += "\">";
    for (const auto& line : sheet.sparklines) append_sparkline_group(out, line, sheet.name);
    out += "</x14:sparklineGroups></ext>";
  }
  out += "</extLst>";
  return out;
}

}  // namespace xlsx
