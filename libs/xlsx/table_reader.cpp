/*
 * Reads the table parts a worksheet points to and appends the resulting tables to the sheet. Each
 * part is found through its relationship, turned into a model table, and then matched with the
 * query table that fills it, if it has one. The import context is shared by all these steps: it
 * supplies the differential formats and the next table id, and collects kept query parts, notices
 * and the table ids that slicer caches use.
 */
#include "xlsx/table_reader.h"

#include <algorithm>
#include <limits>
#include <span>
#include <string>

#include <fmt/format.h>

#include "model/sheet.h"
#include "package/package.h"
#include "package/xml/xml_element.h"
#include "package/xml/xstring.h"
#include "xlsx/auto_filter_reader.h"
#include "xlsx/formula_text.h"
#include "xlsx/home_table_refs.h"
#include "xlsx/import_context.h"

namespace xlsx {
namespace {

using model::TotalsFunction;

// An absent or unknown function name both give None, so an unfamiliar value does not stop the
// import.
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

// The attribute is an index into ctx.dxfs, which must be filled before tables are read. An index
// past the end gives no style.
std::optional<model::Style> dxf_style(const XmlElement& element, std::string_view name,
                                      const ImportContext& ctx) {
  auto id = attr_u32(element, name);
  if (!id || *id >= ctx.dxfs.size()) return std::nullopt;
  return ctx.dxfs[*id];
}

std::optional<std::string> attr_text_if_present(const XmlElement& element, std::string_view name) {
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
  // An absent attribute differs from 0 in this comparison, so a table has a header row unless the
  // file says 0. The totals row below is the reverse: absent means none.
  table.header_row = attr_u32(root, "headerRowCount") != 0u;
  auto totals = attr_u32(root, "totalsRowCount");
  table.totals_row = totals && *totals != 0;
  if (const XmlElement* columns = child(root, "tableColumns")) {
    for (const XmlElement& c : columns->children) {
      if (c.name != "tableColumn") continue;
      table.columns.push_back(read_table_column(c));
      // Set here because read_table_column gets no import context and cannot look up formats.
      table.columns.back().data_style = dxf_style(c, "dataDxfId", ctx);
    }
  }
  shorten_home_table_references(table);
  table.header_style = dxf_style(root, "headerRowDxfId", ctx);
  table.data_style = dxf_style(root, "dataDxfId", ctx);
  if (const XmlElement* style = child(root, "tableStyleInfo")) {
    table.style = std::string(attr(*style, "name").value_or(""));
    table.banded_rows = attr_bool_or(*style, "showRowStripes", false);
    table.banded_cols = attr_bool_or(*style, "showColumnStripes", false);
    table.first_col = attr_bool_or(*style, "showFirstColumn", false);
    table.last_col = attr_bool_or(*style, "showLastColumn", false);
  }
  // Any other table type is dropped, and the connection id is read only for these two.
  if (auto type = attr(root, "tableType"); type == "xml" || type == "queryTable") {
    table.table_type = std::string(*type);
    table.connection_id = attr_u32(root, "connectionId");
  }
  if (const XmlElement* filter = child(root, "autoFilter")) {
    // The element's presence turns the buttons on, even when its criteria cannot be read.
    table.filter_button = true;
    if (auto read = read_auto_filter(ctx, *filter)) table.filter = std::move(read->criteria);
    for (const XmlElement& c : filter->children) {
      // colId is a zero-based position in the table, so the columns must already be read; a
      // position past the last column is ignored.
      auto column = attr_u32(c, "colId");
      if (c.name == "filterColumn" && column && *column < table.columns.size() &&
          attr_bool_or(c, "hiddenButton", false))
        table.columns[*column].filter_button_hidden = true;
    }
  }
  // The model id comes from a counter in the context, not from the part's own id. At the largest
  // value the counter stays put instead of wrapping to 0.
  table.id = ctx.next_table_id;
  if (ctx.next_table_id < std::numeric_limits<uint32_t>::max()) ++ctx.next_table_id;
  return table;
}

// Keeps the query table that fills the table, or makes the table a plain one
// when that cannot be kept: without it the query's marks are meaningless.
void keep_table_query(ImportContext& ctx, std::string_view table_part, const XmlElement& root,
                      model::Table& table) {
  // Relies on the id and the column field ids that read_table has set.
  if (table.table_type != "queryTable") return;
  KeptTableQuery query;
  query.table_id = table.id;
  // A column without a query field is recorded as 0, which the completeness test below treats as
  // missing.
  for (const model::TableColumn& c : table.columns) query.field_ids.push_back(c.query_field_id.value_or(0));
  if (const XmlElement* columns = child(root, "tableColumns")) {
    // The column ids come from the XML again because the model column does not hold them. The same
    // element filter as in read_table keeps the two lists in step.
    for (const XmlElement& c : columns->children)
      if (c.name == "tableColumn") query.column_ids.push_back(attr_u32(c, "id").value_or(0));
  }
  bool kept = false;
  const bool complete =
      query.column_ids.size() == table.columns.size() &&
      std::none_of(query.field_ids.begin(), query.field_ids.end(), [](uint32_t id) { return id == 0; });
  // This is the reason given if no later step fails with an error of its own.
  std::string reason = complete ? "the file holds none for it" : "a column names no query field";
  auto rels = read_kept_part_rels(ctx.package, table_part);
  if (!rels) reason = rels.error();
  // The loop runs over a temporary list, so the chosen relationship is copied into the query
  // before the loop ends. The first internal queryTable relationship settles the outcome; later
  // ones are not tried.
  for (const KeptRelationship& r : rels ? *rels : std::vector<KeptRelationship>{}) {
    if (!complete || r.external || !rel_type_is(r, "queryTable")) continue;
    auto done = keep_part_tree(ctx.passthrough.types, ctx.package, ctx.table_queries, std::span(&r, 1),
                               ctx.passthrough.kept_names, {});
    if (!done) {
      reason = done.error();
      break;
    }
    // A call without an error is not enough: the query counts as kept only if its target's
    // normalised name is among the kept names.
    kept = ctx.passthrough.kept_names.count(normalize_part_name(r.target)) != 0;
    query.rel = r;
    break;
  }
  if (kept) {
    ctx.table_queries.table_queries.push_back(std::move(query));
    return;
  }
  if (ctx.passthrough.types.enabled)
    push_notice(ctx, fmt::format("table \"{}\": its query table was dropped: {}", table.name, reason));
  // Type, connection and field ids go together, so that fitting_table_query no longer matches this
  // table.
  table.table_type.reset();
  table.connection_id.reset();
  for (model::TableColumn& c : table.columns) c.query_field_id.reset();
}

}  // namespace

model::TableColumn read_table_column(const XmlElement& element) {
  model::TableColumn column;
  column.name = decode_xstring(attr(element, "name").value_or(""));
  column.totals = totals_function(attr(element, "totalsRowFunction"));
  // totals_label has two meanings: the formula text when the function is Custom, otherwise the
  // label shown in the totals row. Code that uses it must check `totals` first.
  if (column.totals == TotalsFunction::Custom) {
    column.totals_label = child_formula(element, "totalsRowFormula");
  } else {
    column.totals_label = attr_text_if_present(element, "totalsRowLabel");
  }
  column.formula = child_formula(element, "calculatedColumnFormula");
  column.unique_name = attr_text_if_present(element, "uniqueName");
  column.query_field_id = attr_u32(element, "queryTableFieldId");
  if (const XmlElement* xml = child(element, "xmlColumnPr")) {
    auto map_id = attr_u32(*xml, "mapId");
    auto xpath = attr(*xml, "xpath");
    // The XML mapping needs both the map id and the path; with either missing the column stays
    // unmapped. An absent data type is read as "string".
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
    // A read error ends the whole import of table parts, while an entry with no id, relationship,
    // document or usable range is just skipped.
    if (!xml) return std::move(xml).error();
    if (!*xml) continue;
    auto table = read_table(**xml, ctx);
    if (!table) continue;
    keep_table_query(ctx, rel->target, **xml, *table);
    // Slicer caches name their table by this id.
    if (auto file_id = attr_u32(**xml, "id"))
      ctx.slicers.table_ids.emplace_back(*file_id, sheet.tables.size());
    // Must follow the slicer entry above, which records the list's size before the push as this
    // table's position: the third table is recorded as 2.
    sheet.tables.push_back(std::move(*table));
  }
  return {};
}

}  // namespace xlsx
