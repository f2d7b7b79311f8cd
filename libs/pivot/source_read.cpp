/*
 * Turns the source text of a PivotTable into one rectangle of a sheet, then reads that rectangle
 * into named columns and rows. resolve_source_reference tries a table name, a structured
 * reference, a range and last a defined name, whose formula it resolves by calling itself.
 * pivot_build_source takes the rectangle, refuses it by size before it touches a cell, names the
 * fields from the first row and collects the rows below. Failures go back to the caller as
 * core::Result values, and the workbook is only read.
 */
#include "pivot/source_read.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "calc/evaluator.h"
#include "core/ascii.h"
#include "core/text_space.h"
#include "formula/parser.h"
#include "model/sheet.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "model/table.h"
#include "numfmt/cell_display.h"
#include "numfmt/format_cache.h"
#include "numfmt/format_code.h"

namespace pivot {
namespace {

std::string unquote_source_sheet(std::string_view text) {
  while (!text.empty() && text.front() == '\'') text.remove_prefix(1);
  while (!text.empty() && text.back() == '\'') text.remove_suffix(1);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    // Skipping the second quote of a pair turns 'Bob''s' into Bob's.
    if (text[i] == '\'' && i + 1 < text.size() && text[i + 1] == '\'') ++i;
  }
  return out;
}

// Only whole columns or rows are cut; another range stays as typed, blank cells included. With
// cells used in B3:D20, B:C becomes B3:C20, so the header is then taken from row 3. None when the
// sheet is empty or the range misses the used cells.
std::optional<core::RangeRef> cut_source_to_used(const model::Sheet& sheet, core::RangeRef range) {
  if (!range.is_whole_columns() && !range.is_whole_rows()) return range;
  const std::optional<core::RangeRef> used = model::used_range(sheet);
  if (!used) return std::nullopt;
  core::RangeRef cut{{std::max(range.start.row, used->start.row), std::max(range.start.col, used->start.col)},
                     {std::min(range.end.row, used->end.row), std::min(range.end.col, used->end.col)}};
  if (cut.start.row > cut.end.row || cut.start.col > cut.end.col) return std::nullopt;
  return cut;
}

// A table's rectangle as a source: the header row and the data, without
// the totals row.
core::RangeRef table_source_range(const model::Table& table) {
  core::RangeRef range{{table.range.start.row, std::min(table.range.start.col, table.range.end.col)},
                       {table.range.end.row, std::max(table.range.start.col, table.range.end.col)}};
  // A1:C10 with a totals row reads as A1:C9. The comparison keeps the header of a table one row
  // high.
  if (table.totals_row && range.end.row > range.start.row) --range.end.row;
  return range;
}

// A structured reference to a named table ("Sales[#All]",
// "Sales[[Region]:[Amount]]"): its columns, from the header row, where the
// field names come from, down to the last data row it covers. A totals row
// is never read as data. None when the text is no such reference; a failure
// when it names what is not there.
std::optional<core::Result<SourceReference>> structured_source(const model::Workbook& workbook,
                                                               std::string_view text) {
  if (text.find('[') == std::string_view::npos) return std::nullopt;
  formula::ParseResult<formula::Expr> parsed = formula::parse_formula_default(text);
  if (!parsed) return std::nullopt;
  const formula::StructRefNode* node = parsed->get_if<formula::StructRefNode>();
  if (!node) return std::nullopt;
  const formula::StructRef& sref = *node->sref;
  const bool this_row =
      std::find(sref.items.begin(), sref.items.end(), formula::StructItem::ThisRow) != sref.items.end();
  const std::optional<model::TableLocation> at = model::find_table_by_name(workbook, sref.table);
  // From here on the text is a structured reference, so a problem is a failure and not none, which
  // would send the caller on to other readings. A this-row item depends on the cell holding the
  // formula, and a source text has no such cell.
  if (sref.table.empty() || this_row || !at) return reference_not_valid_error();
  const model::Table& table = workbook.sheets[at->sheet]->tables[at->table];
  if (!table.header_row) return core::fail(std::string(kTableNeedsHeader));
  const core::CellResult<calc::RefArea> area = calc::structured_ref_area(workbook, at->sheet, 0, 0, sref);
  if (!area) return reference_not_valid_error();
  const core::RangeRef whole = table_source_range(table);
  // The top is the header row whatever part was named, and the bottom never passes the last data
  // row: in a table A1:C10 with totals in row 10, Sales[#All] is cut to end at row 9.
  const core::RangeRef range{{whole.start.row, area.value().first_col},
                             {std::min(area.value().last_row, whole.end.row), area.value().last_col}};
  // Only a reference to the whole table can be recorded by the table's name.
  std::optional<std::string> name;
  if (range == whole) name = table.name;
  return SourceReference{at->sheet, range, std::move(name), std::nullopt};
}

bool format_shows_date(std::string_view code) {
  const numfmt::SharedFormat format = numfmt::compiled_format(code);
  return format && !format->sections.empty() &&
         format->sections.front().kind == numfmt::SectionKind::DateTime;
}

}  // namespace

core::Failure reference_not_valid_error() { return core::fail(std::string(kReferenceNotValid)); }

// Each defined name followed adds one to depth, so a name that leads back to itself fails at depth
// 5 instead of recursing without end. The order of the attempts decides clashes: a table wins over
// a defined name spelled alike, and text that reads as a range is never looked up as a defined
// name.
core::Result<SourceReference> resolve_source_reference(const model::Workbook& workbook,
                                                       std::string_view source, size_t default_sheet,
                                                       int depth) {
  std::string_view text = core::trim_white_space(source);
  while (!text.empty() && text.front() == '=') text.remove_prefix(1);
  text = core::trim_white_space(text);
  if (text.empty() || depth > 4) return reference_not_valid_error();

  if (auto at = model::find_table_by_name(workbook, text)) {
    const model::Table& table = workbook.sheets[at->sheet]->tables[at->table];
    if (!table.header_row) return core::fail(std::string(kTableNeedsHeader));
    return SourceReference{at->sheet, table_source_range(table), table.name, std::nullopt};
  }
  if (auto structured = structured_source(workbook, text)) return std::move(*structured);

  // The last exclamation mark splits the text, since a quoted sheet name may hold one itself, as
  // in 'Q1!'!A1:B4.
  const size_t bang = text.rfind('!');
  std::optional<std::string> sheet_name;
  std::string_view range_text = text;
  if (bang != std::string_view::npos) {
    sheet_name = unquote_source_sheet(text.substr(0, bang));
    range_text = text.substr(bang + 1);
  }
  std::string plain(range_text);
  // $A$1:$B$4 and A1:B4 name the same cells; the lookup of a defined name below still uses the
  // text with its dollar signs.
  std::erase(plain, '$');
  const std::optional<core::RangeRef> range = core::parse_range_ref(plain);
  if (!range) {
    if (sheet_name) return reference_not_valid_error();
    const model::DefinedName* name = model::find_defined_name(workbook, text, default_sheet);
    if (!name) return reference_not_valid_error();
    core::Result<SourceReference> resolved =
        resolve_source_reference(workbook, name->formula, default_sheet, depth + 1);
    if (!resolved) return resolved;
    // The result is recorded under the name this text used, not the table or inner name it led to.
    // Each level overwrites on the way back, so the outermost name wins; one with a sheet scope
    // leaves no name at all.
    resolved->table.reset();
    resolved->workbook_name = name->scope ? std::nullopt : std::optional<std::string>(name->name);
    return resolved;
  }
  size_t sheet = default_sheet;
  if (sheet_name) {
    auto it = std::find_if(workbook.sheets.begin(), workbook.sheets.end(), [&](const model::SheetSlot& s) {
      return core::ascii_iequals(s->name, *sheet_name);
    });
    if (it == workbook.sheets.end()) return reference_not_valid_error();
    sheet = size_t(it - workbook.sheets.begin());
  }
  if (sheet >= workbook.sheets.size()) return reference_not_valid_error();
  const std::optional<core::RangeRef> cut = cut_source_to_used(*workbook.sheets[sheet], *range);
  if (!cut) return reference_not_valid_error();
  return SourceReference{sheet, *cut, std::nullopt, std::nullopt};
}

core::Result<PivotSource> pivot_build_source(const model::Workbook& workbook, std::string_view text,
                                             size_t default_sheet) {
  core::Result<SourceReference> reference = resolve_source_reference(workbook, text, default_sheet);
  if (!reference) return reference.failure();
  if (reference->sheet >= workbook.sheets.size()) return reference_not_valid_error();
  const core::RangeRef range = reference->range;
  // Widened before multiplying: 1,048,576 by 16,384 cells are 2^34, which would wrap to 0 in 32
  // bits and pass the limit.
  const uint64_t rows = uint64_t(range.end.row) - range.start.row + 1;
  const uint64_t cols = uint64_t(range.end.col) - range.start.col + 1;
  if (rows * cols > kMaxPivotSourceCells) return core::fail(std::string(kSourceTooLarge));

  const model::Sheet& sheet = *workbook.sheets[reference->sheet];
  PivotSource source;
  source.sheet = reference->sheet;
  source.range = range;
  source.names.reserve(cols);

  std::unordered_set<std::string> taken;
  // The next number to try for each lower-cased header, so a long run of equal headers doesn't
  // count up from 2 each time. After Region and Region2, another Region finds both taken and
  // becomes Region3.
  std::unordered_map<std::string, uint64_t> next_suffix;
  for (uint32_t col = range.start.col; col <= range.end.col; ++col) {
    const std::string shown = numfmt::cell_view_text(workbook, sheet, range.start.row, col);
    const std::string header(core::trim_white_space(shown));
    if (header.empty()) return core::fail(std::string(kFieldNameNotValid));
    const std::string key = core::ascii_to_lower(header);
    std::string candidate = header;
    auto [suffix, inserted] = next_suffix.try_emplace(key, 2);
    while (taken.contains(core::ascii_to_lower(candidate))) {
      candidate = header + std::to_string(suffix->second);
      ++suffix->second;
    }
    taken.insert(core::ascii_to_lower(candidate));
    source.names.push_back(std::move(candidate));
  }

  source.formats.assign(cols, "General");
  // With a header row alone the formats stay General; otherwise the first row below it speaks for
  // the column, even where that cell is empty.
  if (rows > 1) {
    const model::StyleTable& styles = *workbook.styles;
    for (uint32_t col = range.start.col; col <= range.end.col; ++col)
      source.formats[col - range.start.col] =
          model::style_at(styles, model::cell_style_index(sheet, range.start.row + 1, col)).num_fmt.str();
  }

  std::vector<uint8_t> has_value(cols, 0);
  std::vector<uint8_t> not_numeric(cols, 0);
  source.rows.reserve(rows - 1);
  for (uint64_t row = uint64_t(range.start.row) + 1; row <= range.end.row; ++row) {
    std::vector<core::Value> values =
        pivot_source_row_values(sheet, uint32_t(row), range.start.col, range.end.col);
    bool any = false;
    for (size_t c = 0; c < values.size(); ++c) {
      // Blanks neither make a column numeric nor stop it from being so: 1, blank, 3 is numeric,
      // while 1, n/a, 3 and a column of blanks are not.
      if (values[c].is_empty()) continue;
      any = true;
      has_value[c] = 1;
      if (!values[c].is_number()) not_numeric[c] = 1;
    }
    // Rows without a value are dropped, so an index into source.rows doesn't tell the sheet row.
    if (any) source.rows.push_back(std::move(values));
  }
  source.numeric.resize(cols);
  source.dates.resize(cols);
  for (size_t c = 0; c < cols; ++c) {
    source.numeric[c] = has_value[c] && !not_numeric[c];
    source.dates[c] = source.numeric[c] && format_shows_date(source.formats[c]);
  }
  return source;
}

}  // namespace pivot
