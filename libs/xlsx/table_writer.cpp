/*
 * Turns a sheet's tables into table parts of the package and gives back the sheet's "tableParts"
 * element. The names for the whole workbook are settled first, because column formulas are written
 * with them; then each written table gets a number, its query table if that still fits, its header
 * names and its part text. What the calls share sits in the PackageWriter: taken names, the rename
 * map, the dxf list and the part numbers, so sheets saved one after another build on each other. A
 * table or query table that cannot be kept leaves a notice and the save goes on.
 */
#include "xlsx/table_writer.h"

#include <fmt/format.h>
#include <unicode/uchar.h>

#include <span>

#include "core/ascii.h"
#include "core/unicode_text.h"
#include "formula/char_class.h"
#include "model/sheet.h"
#include "model/workbook.h"
#include "package/xml/xml_write.h"
#include "package/xml/xstring.h"
#include "xlsx/auto_filter_writer.h"
#include "xlsx/formula_text.h"
#include "xlsx/model_collectors.h"
#include "xlsx/package_names.h"
#include "xlsx/part_xml.h"
#include "xlsx/styles_writer.h"
#include "xlsx/table_header_cells.h"
#include "xlsx/table_query.h"

namespace xlsx {
namespace {

using model::TotalsFunction;

// Stands in for an empty style name, so the tableStyleInfo element has a name in either case.
constexpr std::string_view kDefaultTableStyle = "TableStyleMedium2";

std::string_view totals_function_name(TotalsFunction f) {
  switch (f) {
    case TotalsFunction::None:
      return {};
    case TotalsFunction::Average:
      return "average";
    case TotalsFunction::Count:
      return "count";
    case TotalsFunction::CountNums:
      return "countNums";
    case TotalsFunction::Max:
      return "max";
    case TotalsFunction::Min:
      return "min";
    case TotalsFunction::Sum:
      return "sum";
    case TotalsFunction::StdDev:
      return "stdDev";
    case TotalsFunction::Var:
      return "var";
    case TotalsFunction::Custom:
      return "custom";
  }
  // Reached only by a value outside the enumerators; it gives the same empty text as None, which
  // append_table_column does not ask for.
  return {};
}

// ASCII is ruled out here because the caller has its own, shorter list of ASCII characters that
// may start a name.
bool is_non_ascii_letter(char32_t cp) { return cp >= 0x80 && u_isUAlphabetic(UChar32(cp)); }

// "$A$1", "AB12", "xfd1048576": one to three letters and a row number, each
// optionally after a "$", and nothing else.
bool is_a1_cell_text(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && s[i] == '$') ++i;
  const size_t letters = i;
  while (i < s.size() && core::is_ascii_alpha(s[i])) ++i;
  // Column references have at most three letters. "TAX2023" therefore counts as a cell and is
  // refused as a table name, while "Table1", with five letters, passes.
  if (i == letters || i - letters > 3) return false;
  if (i < s.size() && s[i] == '$') ++i;
  const size_t digits = i;
  while (i < s.size() && core::is_ascii_digit(s[i])) ++i;
  // Both conditions matter: "ABC" has no row digits, and "R1C1" stops after "R1" with text left
  // over, so neither is taken for a cell here. The row number itself is not checked against the
  // sheet's size.
  return i > digits && i == s.size();
}

// Key for comparing column names. Table names use core::ascii_to_lower instead, so the two kinds
// of key must not be mixed in one set.
std::string lower_key(std::string_view text) { return std::string(core::LowercaseText(text).view()); }

// Puts the defined names into the taken set before the first table is named, whatever their scope.
// With a defined name "Sales", a table stored as "sales" is written as "sales2". The flag makes
// later calls return at once, so names added to the set by tables stay as they are.
void seed_taken_names(const model::Workbook& workbook, PackageWriter& package) {
  if (package.table_names_seeded) return;
  package.table_names_seeded = true;
  for (const model::DefinedName& name : *workbook.names) {
    package.taken_table_names.insert(core::ascii_to_lower(name.name));
  }
}

// The element name is written as it stands, so it has to be a plain tag. The formula is first
// converted with the names in force and escaped afterwards; escaping first would hand entities to
// the converter.
void append_formula_child(std::string& out, std::string_view element, std::string_view formula,
                          const FormulaNameContext& names) {
  out += '<';
  out += element;
  out += '>';
  append_xml_escaped_text(out, formula_to_ooxml(formula, names));
  out += "</";
  out += element;
  out += '>';
}

void append_uint_attr(std::string& out, std::string_view name, uint32_t value) {
  out += ' ';
  out += name;
  out += "=\"";
  out += std::to_string(value);
  out += '"';
}

// Writes nothing for a missing style. Otherwise the style is interned in the caller's list, which
// may grow, and the attribute holds the resulting index.
void append_dxf_attr(std::string& out, std::string_view name, const std::optional<model::Style>& style,
                     std::vector<model::Style>& dxfs) {
  if (style) append_uint_attr(out, name, intern_dxf(dxfs, *style));
}

// `query`: the kept query table that fills the table, whose fields name the
// columns by their ids in the file that was read.
void append_table_column(std::string& out, size_t i, const std::string& header,
                         const model::TableColumn* column, bool totals_row, const KeptTableQuery* query,
                         const FormulaNameContext& names, std::vector<model::Style>& dxfs) {
  out += "<tableColumn";
  // Without a query the id is the one-based position, so the first column gets 1. With one,
  // column_ids and field_ids are indexed directly and must have an entry for each header written.
  append_uint_attr(out, "id", query ? query->column_ids[i] : uint32_t(i + 1));
  if (column && column->unique_name) append_xml_attr(out, "uniqueName", *column->unique_name);
  append_xml_attr(out, "name", encode_xstring(header));
  if (query) append_uint_attr(out, "queryTableFieldId", query->field_ids[i]);
  if (column) append_dxf_attr(out, "dataDxfId", column->data_style, dxfs);
  // The meaning of totals_label depends on the function: with None it is the text shown in the
  // totals row, with Custom it is the formula written further down as a child. With Sum, for
  // example, a label is not written at all.
  if (totals_row && column) {
    if (column->totals != TotalsFunction::None) {
      append_xml_attr(out, "totalsRowFunction", totals_function_name(column->totals));
    } else if (column->totals_label) {
      append_xml_attr(out, "totalsRowLabel", *column->totals_label);
    }
  }
  // The children are gathered apart so that a column without any can be closed as an empty
  // element. Their order is fixed by the file format's schema: calculated formula, totals formula,
  // then XML mapping.
  std::string children;
  if (column) {
    if (column->formula && !column->formula->empty()) {
      append_formula_child(children, "calculatedColumnFormula", *column->formula, names);
    }
    if (totals_row && column->totals == TotalsFunction::Custom && column->totals_label) {
      append_formula_child(children, "totalsRowFormula", *column->totals_label, names);
    }
    if (column->xml) {
      const model::XmlColumnPr& xml = *column->xml;
      children += "<xmlColumnPr mapId=\"";
      children += std::to_string(xml.map_id);
      children += '"';
      append_xml_attr(children, "xpath", xml.xpath);
      if (xml.denormalized) children += " denormalized=\"1\"";
      append_xml_attr(children, "xmlDataType", xml.data_type);
      children += "/>";
    }
  }
  if (children.empty()) {
    out += "/>";
  } else {
    out += '>';
    out += children;
    out += "</tableColumn>";
  }
}

// The table's criteria, and those of a sheet filter over the table: that
// filter has no place of its own in the file (it would overlap the table),
// so its criteria on the table's columns go into the table's filter.
std::vector<model::ColumnFilter> table_criteria(const model::Sheet& sheet, const model::Table& table) {
  // Starts from a copy, so the table in the model keeps its own criteria unchanged while the sheet
  // filter's are merged in.
  std::vector<model::ColumnFilter> criteria = table.filter;
  if (!sheet.autofilter || !core::range_intersection(sheet.autofilter->range, table.range)) return criteria;
  const core::RangeRef& over = sheet.autofilter->range;
  for (const model::ColumnFilter& c : sheet.autofilter->criteria) {
    // Criteria hold offsets from the left edge of their own filter, so they are moved over by way
    // of the sheet column. With the sheet filter starting at column 1 and the table at column 2,
    // offset 3 means sheet column 4 and table offset 2. The 64-bit sum cannot wrap.
    const uint64_t column = uint64_t(over.start.col) + c.first;
    if (column < table.range.start.col || column > table.range.end.col) continue;
    const uint32_t offset = uint32_t(column - table.range.start.col);
    // The sheet filter wins: a criterion the table already has for this column is removed first,
    // so the column does not end up with two.
    std::erase_if(criteria, [offset](const model::ColumnFilter& own) { return own.first == offset; });
    criteria.emplace_back(offset, c.second);
  }
  return criteria;
}

// Gives zero-based offsets from the table's left edge in ascending order, the same counting as the
// criteria use.
std::vector<uint32_t> hidden_filter_buttons(const model::Table& table) {
  std::vector<uint32_t> hidden;
  for (size_t i = 0; i < table.columns.size(); ++i)
    if (table.columns[i].filter_button_hidden) hidden.push_back(uint32_t(i));
  return hidden;
}

// Builds the whole part as text, with attributes and children in the order the format asks for.
// Styles met on the way are interned in the package's dxf list, so the call changes the package as
// well as returning text. A null `query` makes it an ordinary table with positional column ids.
std::string table_part_xml(const model::Table& table, const std::vector<model::ColumnFilter>& criteria,
                           uint32_t number, const std::string& name, const std::vector<std::string>& headers,
                           const KeptTableQuery* query, PackageWriter& package,
                           const FormulaNameContext& formula_names) {
  std::vector<model::Style>& dxfs = package.dxfs;
  std::string out(kXmlDeclaration);
  out += "<table xmlns=\"";
  out += kSpreadsheetMainNs;
  out += "\" id=\"";
  out += std::to_string(number);
  out += '"';
  append_xml_attr(out, "name", name);
  append_xml_attr(out, "displayName", name);
  append_xml_attr(out, "ref", core::range_ref_text(table.range));
  // The format takes one header row when the attribute is missing, so only a table without one has
  // to say so.
  if (!table.header_row) out += " headerRowCount=\"0\"";
  out += table.totals_row ? " totalsRowCount=\"1\"" : " totalsRowShown=\"0\"";
  // A query table's marks are valid only with the query table written beside it.
  const bool typed = table.table_type && (query || *table.table_type != "queryTable");
  if (typed) append_xml_attr(out, "tableType", *table.table_type);
  append_dxf_attr(out, "headerRowDxfId", table.header_style, dxfs);
  append_dxf_attr(out, "dataDxfId", table.data_style, dxfs);
  // Shares the condition of the type: a "queryTable" table whose query is null loses both marks
  // together.
  if (typed && table.connection_id) append_uint_attr(out, "connectionId", *table.connection_id);
  out += '>';
  // The filter sits in the header row, so a table without that row or with its button turned off
  // gets no filter element, and its criteria are not written.
  if (table.header_row && table.filter_button)
    out += write_auto_filter(model::table_filter_range(table), criteria, dxfs, hidden_filter_buttons(table));
  out += "<tableColumns count=\"";
  out += std::to_string(headers.size());
  out += "\">";
  // The headers decide how many columns are written. When the model describes fewer columns than
  // the range has, the rest get a null column and carry just an id and a name.
  for (size_t i = 0; i < headers.size(); ++i) {
    const model::TableColumn* column = i < table.columns.size() ? &table.columns[i] : nullptr;
    append_table_column(out, i, headers[i], column, table.totals_row, query, formula_names, dxfs);
  }
  out += "</tableColumns><tableStyleInfo";
  append_xml_attr(out, "name", table.style.empty() ? kDefaultTableStyle : std::string_view(table.style));
  out += " showFirstColumn=\"";
  out += table.first_col ? '1' : '0';
  out += "\" showLastColumn=\"";
  out += table.last_col ? '1' : '0';
  out += "\" showRowStripes=\"";
  out += table.banded_rows ? '1' : '0';
  out += "\" showColumnStripes=\"";
  out += table.banded_cols ? '1' : '0';
  out += "\"/></table>";
  return out;
}

// The table part's relationships to its query table; empty when the query
// table's part was not written.
RelationshipList table_query_rels(const KeptTableQuery* query, const KeptNameMap& kept,
                                  PackageWriter& package) {
  RelationshipList rels;
  // The single relationship is passed as a span of one. The caller reads an empty result as "no
  // query table" and drops the query's marks from the table part too.
  if (query) emit_kept_relationships(std::span(&query->rel, 1), kept, rels, &package.kept.written_names);
  return rels;
}

}  // namespace

std::vector<std::string> table_header_names(const model::Table& table, std::span<const std::string> cells) {
  const uint64_t count = table.range.cols();
  std::vector<std::string> names;
  names.reserve(count);
  std::unordered_set<std::string> taken;
  for (uint64_t i = 0; i < count; ++i) {
    std::string base;
    // A cell holding only spaces still counts as a name here, because the test is for empty text;
    // the blank test below applies to the model's column names.
    if (i < cells.size() && !cells[i].empty()) {
      base = cells[i];
    } else if (i < table.columns.size() && !formula::trim_unicode_space(table.columns[i].name).empty()) {
      base = table.columns[i].name;
    } else {
      base = "Column" + std::to_string(i + 1);
    }
    std::string name = base;
    // The insert both tests and records the name, so the loop ends with the name already reserved.
    // The number goes onto the base, not onto the last attempt: cells "A2", "A", "A" give "A2",
    // "A", "A3".
    for (uint64_t n = 2; !taken.insert(lower_key(name)).second; ++n) name = base + std::to_string(n);
    names.push_back(std::move(name));
  }
  return names;
}

// Works by decoded character, so one unsupported character of several bytes becomes a single "_".
// "My Table\1" becomes "My_Table_1", since a backslash is kept only in first place.
std::string clean_table_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    const formula::DecodedChar c = formula::decode_utf8(name, i);
    // Has to be read before the index moves on to the next character.
    const bool first = i == 0;
    i += c.len;
    if (c.cp < 0x80) {
      const char ch = char(c.cp);
      const bool keep =
          core::is_ascii_alpha(ch) || core::is_ascii_digit(ch) || ch == '.' || (ch == '\\' && first);
      // An underscore is not in the list of kept characters, but its replacement is itself.
      out += keep ? ch : '_';
    } else if (formula::is_unicode_alphanumeric(c.cp)) {
      core::append_utf8(out, c.cp);
    } else {
      out += '_';
    }
  }
  return out;
}

// Cleaning leaves some names that still cannot be used, since it does not look at how a name
// starts: "2024 Sales" becomes "2024_Sales", which is refused here for its leading digit. The
// argument must be cleaned already, as just the first character and the cell form are tested.
bool is_usable_table_name(std::string_view cleaned) {
  if (cleaned.empty() || is_a1_cell_text(cleaned)) return false;
  const char first = cleaned[0];
  if (core::is_ascii_alpha(first) || first == '_' || first == '\\') return true;
  return is_non_ascii_letter(formula::decode_utf8(cleaned, 0).cp);
}

std::string unique_table_name(std::string_view stored, uint32_t number,
                              std::unordered_set<std::string>& taken) {
  std::string base = clean_table_name(stored);
  // "Q1" reads as a cell, so with number 3 it becomes "Table3"; if "table3" is taken, the loop
  // below tries "Table32" next.
  if (!is_usable_table_name(base)) base = "Table" + std::to_string(number);
  std::string name = base;
  for (uint64_t n = 2; !taken.insert(core::ascii_to_lower(name)).second; ++n) name = base + std::to_string(n);
  return name;
}

// Names the tables of all sheets in one pass, so a formula on an early sheet can already use the
// written name of a table on a later one.
void plan_table_names(const model::Workbook& workbook, PackageWriter& package) {
  if (package.table_names_planned) return;
  package.table_names_planned = true;
  // A local copy: planning counts ahead without moving the package's own counter, which is left
  // for the parts to use.
  uint32_t number = package.table_count;
  package.table_names.resize(workbook.sheets.size());
  for (size_t s = 0; s < workbook.sheets.size(); ++s) {
    std::vector<std::string>& names = package.table_names[s];
    for (const model::Table& table : workbook.sheets[s]->tables) {
      // Stays empty for a table that is not written, and is still pushed so that the list keeps
      // the same indexes as the sheet's tables. In the rename map the first table with a given
      // name keeps the entry, as try_emplace does not replace it.
      std::string name;
      if (table_is_written(table)) {
        seed_taken_names(workbook, package);
        name = unique_table_name(table.name, ++number, package.taken_table_names);
      }
      // A table that is not written keeps its name in formulas.
      package.table_renames.try_emplace(core::ascii_to_lower(table.name), name.empty() ? table.name : name);
      names.push_back(std::move(name));
    }
  }
}

std::string write_table_parts(const model::Workbook& workbook, size_t sheet_index, PackageWriter& package,
                              RelationshipList& sheet_relationships, const KeptNameMap& kept) {
  const model::Sheet* sheet = model::sheet_at(workbook, sheet_index);
  if (!sheet) return {};
  // Must come before the formula context below, which reads the rename map this call fills.
  plan_table_names(workbook, package);
  // A bare table name in a column formula is the whole table, as in a cell.
  const SheetFormulaNameContext formula_names(workbook, sheet_index, &package.table_renames);
  std::string parts;
  size_t written = 0;
  for (size_t t = 0; t < sheet->tables.size(); ++t) {
    const model::Table& table = sheet->tables[t];
    if (!table_is_written(table)) {
      package.notices.push(fmt::format("sheet \"{}\": table \"{}\" was not saved: its one row cannot also "
                                       "hold its totals row",
                                       sheet->name, table.name));
      continue;
    }
    const uint32_t number = next_free_part_number(package, package.table_count, {"xl/tables/table{}.xml"});
    const std::string& name = package.table_names[sheet_index][t];
    const std::string part_name = "xl/tables/table" + std::to_string(number) + ".xml";
    // Grown when first needed, one list per sheet and one slot per table. A table that is skipped
    // keeps 0 in its slot.
    if (package.table_ids.size() <= sheet_index) package.table_ids.resize(workbook.sheets.size());
    std::vector<uint32_t>& ids = package.table_ids[sheet_index];
    if (ids.size() < sheet->tables.size()) ids.resize(sheet->tables.size());
    ids[t] = number;
    const KeptTableQuery* query = fitting_table_query(*sheet, table);
    if (!query && kept_query_of(*sheet, table))
      package.notices.push(fmt::format("sheet \"{}\": table \"{}\" lost its query table on save: its "
                                       "columns were changed",
                                       sheet->name, name));
    const RelationshipList query_rels = table_query_rels(query, kept, package);
    // Has to happen before the part text is built. With the query cleared, the text falls back to
    // positional ids and drops the query marks, and no relationships part is added below.
    if (query_rels.entries.empty()) query = nullptr;
    const std::vector<std::string> headers = written_column_names(workbook, *sheet, table);
    // Compares the names actually written with the model's, so a rename caused by a header cell, a
    // blank name or a duplicate is reported per column.
    for (size_t k = 0; k < headers.size() && k < table.columns.size(); ++k)
      if (headers[k] != table.columns[k].name)
        package.notices.push(fmt::format("sheet \"{}\": table \"{}\": column \"{}\" was saved as \"{}\"",
                                         sheet->name, name, table.columns[k].name, headers[k]));
    add_part(package, part_name, kTableContentType,
             table_part_xml(table, table_criteria(*sheet, table), number, name, headers, query, package,
                            InTableNameContext(formula_names, name)));
    if (query)
      add_part(package, "xl/tables/_rels/table" + std::to_string(number) + ".xml.rels", std::nullopt,
               relationships_xml(query_rels));
    const std::string id =
        add_relationship(sheet_relationships, "table", "../tables/table" + std::to_string(number) + ".xml");
    parts += "<tablePart r:id=\"";
    parts += id;
    parts += "\"/>";
    // Counts the tables written, which can be fewer than the sheet has; the count attribute must
    // match the tablePart elements.
    ++written;
  }
  if (written == 0) return {};
  return "<tableParts count=\"" + std::to_string(written) + "\">" + parts + "</tableParts>";
}

}  // namespace xlsx
