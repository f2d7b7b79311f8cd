#include "xlsx/table_reader.h"

#include <limits>
#include <string>

#include "model/sheet.h"
#include "xlsx/auto_filter_reader.h"
#include "xlsx/formula_text.h"
#include "xlsx/import_context.h"
#include "xlsx/package.h"
#include "xlsx/xml/xml_element.h"
#include "xlsx/xml/xstring.h"

namespace xlsx {
namespace {

using model::TotalsFunction;

TotalsFunction totals_function(std::optional<std::string_view> text) {
  if (!text) return TotalsFunction::None;
  if (*text == "average") return TotalsFunction::Average;
  if (*text == "count") return TotalsFunction::Count;
  if (*text == "countNums") return TotalsFunction::CountNums;
  if (*text == "max") return TotalsFunction::Max;
  if (*text == "min") return TotalsFunction::Min;
  if (*text == "sum") return TotalsFunction::Sum;
  if (*text == "stdDev") return TotalsFunction::StdDev;
  if (*text == "var") return TotalsFunction::Var;
  if (*text == "custom") return TotalsFunction::Custom;
  return TotalsFunction::None;
}

std::optional<std::string> child_formula(const XmlElement& element, std::string_view name) {
  const XmlElement* c = child(element, name);
  if (!c) return std::nullopt;
  return formula_from_ooxml(trim_unicode_space(c->text));
}

std::optional<std::string> attr_text(const XmlElement& element, std::string_view name) {
  auto value = attr(element, name);
  return value ? std::optional<std::string>(*value) : std::nullopt;
}

// None skips the table.
std::optional<model::Table> read_table(const XmlElement& root, ImportContext& ctx) {
  auto ref = attr(root, "ref");
  std::optional<core::RangeRef> range = ref ? core::parse_range_ref(*ref) : std::nullopt;
  if (!range) return std::nullopt;
  model::Table table;
  table.range = *range;
  table.name = std::string(attr(root, "displayName").value_or(attr(root, "name").value_or("Table")));
  table.header_row = attr_u32(root, "headerRowCount") != 0u;
  auto totals = attr_u32(root, "totalsRowCount");
  table.totals_row = totals && *totals != 0;
  if (const XmlElement* columns = child(root, "tableColumns")) {
    for (const XmlElement& c : columns->children) {
      if (c.name == "tableColumn") table.columns.push_back(read_table_column(c));
    }
  }
  if (const XmlElement* style = child(root, "tableStyleInfo")) {
    table.style = std::string(attr(*style, "name").value_or(""));
    table.banded_rows = attr_bool_or(*style, "showRowStripes", false);
    table.banded_cols = attr_bool_or(*style, "showColumnStripes", false);
    table.first_col = attr_bool_or(*style, "showFirstColumn", false);
    table.last_col = attr_bool_or(*style, "showLastColumn", false);
  }
  if (attr(root, "tableType") == "xml") {
    table.table_type = "xml";
    table.connection_id = attr_u32(root, "connectionId");
  }
  if (const XmlElement* filter = child(root, "autoFilter")) {
    table.filter_button = true;
    if (auto read = read_auto_filter(ctx, *filter)) table.filter = std::move(read->criteria);
  }
  table.id = ctx.next_table_id;
  if (ctx.next_table_id < std::numeric_limits<uint32_t>::max()) ++ctx.next_table_id;
  return table;
}

}  // namespace

model::TableColumn read_table_column(const XmlElement& element) {
  model::TableColumn column;
  column.name = decode_xstring(attr(element, "name").value_or(""));
  column.totals = totals_function(attr(element, "totalsRowFunction"));
  if (column.totals == TotalsFunction::Custom) {
    column.totals_label = child_formula(element, "totalsRowFormula");
  } else {
    column.totals_label = attr_text(element, "totalsRowLabel");
  }
  column.formula = child_formula(element, "calculatedColumnFormula");
  column.unique_name = attr_text(element, "uniqueName");
  if (const XmlElement* xml = child(element, "xmlColumnPr")) {
    auto map_id = attr_u32(*xml, "mapId");
    auto xpath = attr(*xml, "xpath");
    if (map_id && xpath) {
      column.xml = model::XmlColumnPr{*map_id, std::string(*xpath),
                                      std::string(attr(*xml, "xmlDataType").value_or("string")),
                                      attr_bool_or(*xml, "denormalized", false)};
    }
  }
  return column;
}

XlsxStatus read_table_parts(const XmlElement& element, const std::vector<Relationship>& relationships,
                            ImportContext& ctx, model::Sheet& sheet) {
  for (const XmlElement& part : element.children) {
    if (part.name != "tablePart") continue;
    auto id = attr(part, "id");
    const Relationship* rel = id ? relationship_by_id(relationships, *id) : nullptr;
    if (!rel) continue;
    auto xml = read_related_xml(ctx, rel->target);
    if (!xml) return std::move(xml).error();
    if (!*xml) continue;
    auto table = read_table(**xml, ctx);
    if (!table) continue;
    // Slicer caches name their table by this id.
    if (auto file_id = attr_u32(**xml, "id"))
      ctx.slicers.table_ids.emplace_back(*file_id, sheet.tables.size());
    sheet.tables.push_back(std::move(*table));
  }
  return {};
}

}  // namespace xlsx
