/*
 * Walks the sparkline groups of one extension-list element and appends a model sparkline to the
 * sheet for each usable entry, copying the group's kind, colour and markers flag into it. An entry
 * whose location is not a single cell is dropped, while one without a source formula is kept with
 * an empty source.
 */
#include "xlsx/sparkline_reader.h"

#include <string>

#include "model/chart.h"
#include "model/sheet.h"
#include "package/xml/xml_element.h"
#include "xlsx/styles_reader.h"

namespace xlsx {
namespace {

// An absent type equals neither name, so it gives Line just as an unknown one does.
model::SparklineKind sparkline_kind(std::optional<std::string_view> type) {
  if (type == "stacked") return model::SparklineKind::WinLoss;
  if (type == "column") return model::SparklineKind::Column;
  return model::SparklineKind::Line;
}

// Exactly one cell, dollar signs allowed.
std::optional<core::CellRef> single_cell(std::string_view text) {
  auto prefix = core::parse_cell_ref_prefix(trim_unicode_space(text));
  // Text left after the first reference, as ":B2" in "A1:B2", means this is not one cell.
  if (!prefix || !prefix->rest.empty()) return std::nullopt;
  return core::CellRef{prefix->row, prefix->col};
}

}  // namespace

void read_sparkline_groups(const XmlElement& element, std::span<const uint32_t> palette,
                           model::Sheet& sheet) {
  for (const XmlElement& group : element.children) {
    if (group.name != "sparklineGroup") continue;
    model::SparklineKind kind = sparkline_kind(attr(group, "type"));
    const XmlElement* series = child(group, "colorSeries");
    model::Color color = series ? read_color(*series, palette) : model::Color{};
    bool markers = attr_bool_or(group, "markers", false);
    const XmlElement* list = child(group, "sparklines");
    if (!list) continue;
    for (const XmlElement* line : children_named(*list, "sparkline")) {
      const XmlElement* sqref = child(*line, "sqref");
      std::optional<core::CellRef> cell = sqref ? single_cell(sqref->text) : std::nullopt;
      if (!cell) continue;
      const XmlElement* f = child(*line, "f");
      std::string source = f ? std::string(trim_unicode_space(f->text)) : std::string();
      sheet.sparklines.push_back(model::Sparkline{*cell, std::move(source), kind, color, markers});
    }
  }
}

}  // namespace xlsx
