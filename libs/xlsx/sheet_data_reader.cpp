/*
 * Turns worksheet rows into stored cells, row records and lists of cells for later steps. A row
 * passes through two stages: prepare_sheet_cell settles position, style and value from a read-only
 * context, then read_prepared_row does the work that depends on order, such as row numbering,
 * notices, array ranges, formulas and storing. Formulas are either read in that second stage or
 * built beforehand by read_formula_apart with column trees of their own, then fitted in by
 * take_built_formula and join_built_rows. SheetDataState carries what later rows need from earlier
 * ones, so rows are passed in document order, with settle_row_heights after the last.
 */
#include "xlsx/sheet_data_reader.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/cell_error.h"
#include "core/value.h"
#include "model/cell.h"
#include "model/cell_store.h"
#include "model/formula_tree.h"
#include "model/sheet.h"
#include "model/sheet_cells.h"
#include "package/xml/xml_element.h"
#include "package/xml/xstring.h"
#include "xlsx/formula_text.h"
#include "xlsx/import_context.h"
#include "xlsx/style_table_build.h"
#include "xlsx/worksheet_layout.h"

namespace xlsx {

namespace {

constexpr std::string_view kNumericNotice = "some numeric cells could not be read";
constexpr std::string_view kDateNotice = "some date cells could not be read";
constexpr std::string_view kSharedStringNotice = "some cells refer to missing shared strings";
constexpr std::string_view kValueMetadataNotice =
    "some cells have unsupported or missing value metadata; kept their scalar fallback (cell pictures may "
    "be missing)";
constexpr std::string_view kPictureFormulaNotice =
    "formula-generated cell pictures were imported as static pictures; their formulas were not retained";
constexpr std::string_view kDataTableNotice = "what-if data tables are not supported; kept their values";
constexpr std::string_view kSharedMasterNotice =
    "a shared formula refers to a missing master cell; kept the cached value";

// The first value wins, so a repeated attribute changes nothing. The field is a view and does not
// own its text, which must outlive it.
void keep_first(std::optional<std::string_view>& field, std::string_view value) {
  if (!field) field = value;
}

SheetRowFields row_fields(const XmlElement& row) {
  SheetRowFields out;
  for (const XmlAttribute& a : row.attributes) take_row_attribute(out, a.name, a.value);
  return out;
}

// Flattens a "c" element into the same fields the attribute takers fill. Inline text stays a
// pointer into the tree, so the element must outlive the result.
SheetCellFields cell_fields(const XmlElement& c) {
  SheetCellFields out;
  for (const XmlAttribute& a : c.attributes) take_cell_attribute(out, a.name, a.value);
  for (const XmlElement& ch : c.children) {
    const std::string& n = ch.name;
    if (n == "v") {
      if (!out.v) out.v = ch.text;
    } else if (n == "f") {
      // A second "f" is skipped whole. Taking its attributes would mix two formulas, since
      // keep_first would fill from the second whatever the first left unset.
      if (!out.has_f) {
        out.has_f = true;
        out.f_text = ch.text;
        for (const XmlAttribute& a : ch.attributes) take_formula_attribute(out, a.name, a.value);
      }
    } else if (n == "is") {
      if (!out.is) out.is = &ch;
    }
  }
  return out;
}

// The fallback covers both an absent attribute and one that does not parse.
bool bool_or(std::optional<std::string_view> text, bool fallback) {
  return text ? parse_xml_bool(*text).value_or(fallback) : fallback;
}

std::optional<uint32_t> u32_of(std::optional<std::string_view> text) {
  return text ? parse_xml_u32(*text) : std::nullopt;
}

// Negative zero compares equal to 0.0, so it is stored as plain zero.
core::Value number_value(double x) { return core::Value::number(x == 0.0 ? 0.0 : x); }

// Cell text with the _xHHHH_ escapes decoded; most text has none.
core::Value escaped_text_value(std::string_view text) {
  if (text.find("_x") == std::string_view::npos) return core::Value::text(text);
  return core::Value::text(decode_xstring(text));
}

// Whether a run of the inline text has a format of its own, which the model,
// holding the cell's text alone, does not keep.
bool has_formatted_run(const XmlElement& inline_text) {
  // Only direct "r" children with an "rPr" count; a run without properties loses nothing when
  // flattened to text.
  return std::any_of(inline_text.children.begin(), inline_text.children.end(),
                     [](const XmlElement& run) { return run.name == "r" && child(run, "rPr") != nullptr; });
}

// The cell's value; a value that does not read gives a notice.
core::Value read_value(const ImportContext& ctx, const SheetCellFields& cell, CellNotice& notice) {
  // A missing type means a number. An unknown type also ends up at the number parse at the bottom,
  // since no branch takes it.
  std::string_view type = cell.t ? *cell.t : std::string_view("n");
  // Inline text is looked for in three places in turn: the element itself when the row came as a
  // tree, the text already flattened into the fields, and last a plain "v".
  if (type == "inlineStr") {
    if (cell.is) {
      if (has_formatted_run(*cell.is)) notice = CellNotice::FormattedInlineText;
      return core::Value::text(rich_text_plain(*cell.is));
    }
    if (cell.has_is) {
      if (cell.is_formatted) notice = CellNotice::FormattedInlineText;
      return escaped_text_value(cell.is_text);
    }
    if (cell.v) return escaped_text_value(*cell.v);
    return {};
  }
  if (!cell.v) return {};
  if (type == "str") return escaped_text_value(*cell.v);
  // Trimming starts only here, after "str" has returned, so that the spaces around string results
  // survive.
  const std::string_view text = trim_unicode_space(*cell.v);
  if (type == "s") {
    auto index = parse_xml_u32(text);
    // An index that is not a number leaves the cell empty without a notice; one past the end gives
    // the notice. With 3 shared strings, 2 is the last good index and 3 is reported.
    if (!index) return {};
    if (*index >= ctx.shared_strings.size()) {
      notice = CellNotice::SharedString;
      return {};
    }
    return core::Value::text(ctx.shared_strings[*index]);
  }
  if (type == "b") return core::Value::boolean(text == "1" || text == "true" || text == "TRUE");
  // An error name that is not recognised still gives an error cell, with the Value error in its
  // place.
  if (type == "e") return core::Value::error(core::parse_error_name(text).value_or(core::CellError::Value));
  if (type == "d") {
    // Blank text gives an empty cell silently, and other text that does not parse gives a notice.
    // A serial that is not finite becomes the Num error rather than a number.
    auto serial = parse_iso_datetime(text, ctx.date1904);
    if (!serial) {
      if (!text.empty()) notice = CellNotice::Date;
      return {};
    }
    if (!std::isfinite(*serial)) return core::Value::error(core::CellError::Num);
    return number_value(*serial);
  }
  if (text.empty()) return {};
  auto number = parse_xml_f64(text);
  if (!number) {
    notice = CellNotice::Numeric;
    return {};
  }
  return number_value(*number);
}

// Values are read against a const context, so a notice travels with the prepared cell and is
// recorded here. Formatted inline text only raises a flag on the context instead of adding a
// message.
void push_cell_notice(ImportContext& ctx, CellNotice notice) {
  switch (notice) {
    case CellNotice::None:
      return;
    case CellNotice::Numeric:
      return push_notice_str(ctx.notices, kNumericNotice);
    case CellNotice::Date:
      return push_notice_str(ctx.notices, kDateNotice);
    case CellNotice::SharedString:
      return push_notice_str(ctx.notices, kSharedStringNotice);
    case CellNotice::FormattedInlineText:
      ctx.inline_text_formats_left_out = true;
      return;
  }
}

// ---- Array ranges ---------------------------------------------------------

void add_array_range(SheetDataState& state, const core::RangeRef& range) {
  // array_ranges keeps the full history, while live_arrays holds indexes into it for the ranges
  // the row sweep can still meet. The bounds enclose the whole history, so they only grow.
  state.live_arrays.push_back(uint32_t(state.array_ranges.size()));
  state.array_ranges.push_back(range);
  state.array_bounds = state.array_bounds ? core::range_bounding(*state.array_bounds, range) : range;
}

// Whether a range read earlier covers the cell other than at its first cell.
bool covered_by_array(SheetDataState& state, core::CellRef cell) {
  // A cell outside the box around the recorded ranges is settled without walking either list.
  if (!state.array_bounds || !state.array_bounds->contains(cell)) return false;
  auto covers = [&](const core::RangeRef& r) { return r.contains(cell) && r.start != cell; };
  if (cell.row < state.sweep_row) {
    // Out-of-order rows: the live list may have let go of ranges above.
    return std::any_of(state.array_ranges.begin(), state.array_ranges.end(), covers);
  }
  // Moving down to a new row lets go of the ranges that ended above it: one over rows 2 to 5 is
  // still live at row 5 and dropped at row 6. Only the index goes, so the branch above can still
  // find the range.
  if (cell.row > state.sweep_row) {
    state.sweep_row = cell.row;
    std::erase_if(state.live_arrays,
                  [&](uint32_t i) { return state.array_ranges[i].end.row < state.sweep_row; });
  }
  for (uint32_t i : state.live_arrays) {
    if (covers(state.array_ranges[i])) return true;
  }
  return false;
}

// ---- Formulas ---------------------------------------------------------------

std::optional<model::Formula> read_formula(ImportContext& ctx, SheetDataState& state,
                                           const SheetCellFields& cell, core::CellRef at) {
  // Returning no formula makes the caller store the cell with its cached value alone, which is how
  // data tables, unparsed text and orphaned shared formulas end up.
  const std::string_view form = cell.f_t.value_or("normal");

  if (form == "dataTable") {
    push_notice_str(ctx.notices, kDataTableNotice);
    return std::nullopt;
  }
  const std::string_view text = trim_unicode_space(cell.f_text);
  if (form == "normal") {
    // A filled column written out cell by cell takes the tree above without a parse.
    if (std::optional<model::Formula> moved = state.column_trees.moved_down(text, at.row, at.col))
      return moved;
  }
  std::optional<model::Formula> formula = cell_formula_from_ooxml(text);
  if (form == "array") {
    if (!formula) return std::nullopt;
    // An absent or malformed "ref" leaves the array on its own cell.
    core::RangeRef range{at, at};
    if (auto ref = cell.f_ref) {
      if (auto parsed = core::parse_range_ref(*ref)) range = *parsed;
    }
    // A one-cell range covers no other cell, so there is nothing to record. With "cm" the range is
    // still recorded but the formula is not marked as an array, and that missing mark is what
    // makes read_cell_formula list the cell as dynamic.
    if (range.rows() * range.cols() > 1) add_array_range(state, range);
    if (!cell.has_cm) formula->set_array(range);
    return formula;
  }
  if (form == "shared") {
    auto si = u32_of(cell.f_si);
    if (!si) return std::nullopt;
    if (formula) {
      // A shared cell whose own text gives a formula becomes the master for its index, replacing
      // an earlier one. Cells that follow it can only find masters stored by then, so reading
      // order matters.
      state.shared_formulas[*si] = SharedFormulaMaster{*formula, at.row, at.col};
      return formula;
    }
    auto master = state.shared_formulas.find(*si);
    if (master == state.shared_formulas.end()) {
      push_notice_str(ctx.notices, kSharedMasterNotice);
      return std::nullopt;
    }
    const SharedFormulaMaster& m = master->second;
    // The offsets are signed because a dependent cell may lie above or left of its master. A
    // master at row 4 and a cell at row 9 in the same column give a move of 5 rows and 0 columns.
    return model::formula_moved_by(m.formula, int64_t(at.row) - int64_t(m.row),
                                   int64_t(at.col) - int64_t(m.col));
  }
  return formula;
}

std::optional<model::Formula> read_cell_formula(ImportContext& ctx, SheetDataState& state,
                                                const SheetCellFields& cell, core::CellRef at) {
  // read_formula must run before share, because it compares the text with the formula the column
  // trees hold from above, and share then puts this cell's formula there.
  std::optional<model::Formula> formula = read_formula(ctx, state, cell, at);
  if (formula) state.column_trees.share(*formula, at.row, at.col);
  if (formula && cell.has_cm && !formula->array())
    ctx.sheet_dynamic_cells.push_back(PendingCell{at.row, at.col});
  return formula;
}

// The formula built apart for the cell, as read_cell_formula would have read
// it in order.
std::optional<model::Formula> take_built_formula(ImportContext& ctx, SheetDataState& state,
                                                 BuiltFormula& built, core::CellRef at) {
  // A formula marked alone was the first of its column in its own set of trees and had nothing
  // above to be compared with, so its text is matched here against the trees of the rows already
  // read. If that yields a rebase, it is kept for the column and applied to the later built
  // formulas it fits.
  std::optional<model::Formula> formula = std::move(built.formula);
  if (built.alone) {
    model::TreeRebase rebase = state.column_trees.join_apart(formula, built.text, at.row, at.col);
    if (rebase.from != nullptr) {
      // The list is indexed by column and grows on demand: column 5 needs 6 entries.
      // rebased_columns notes which entries are in use, so join_built_rows resets only those.
      if (state.rebases.size() <= at.col) state.rebases.resize(size_t(at.col) + 1);
      state.rebases[at.col] = std::move(rebase);
      state.rebased_columns.push_back(at.col);
    }
  } else if (formula && at.col < state.rebases.size() && state.rebases[at.col].applies_to(*formula)) {
    state.rebases[at.col].apply(*formula);
  }
  if (formula && built.has_cm && !formula->array())
    ctx.sheet_dynamic_cells.push_back(PendingCell{at.row, at.col});
  return formula;
}

// ---- Rows ---------------------------------------------------------------------

// The row record; none when the row has nothing to record.
std::optional<model::LineInfo> read_row_record(const ImportContext& ctx, const SheetRowFields& row) {
  model::LineInfo info;
  if (auto ht = row.ht ? parse_xml_f64(*row.ht) : std::nullopt) {
    // Without "customHeight" the size is kept as read; settle_row_heights
    // drops it once the sheet's default height is known.
    info.custom = bool_or(row.custom_height, false);
    // Points become pixels by 4/3, so 15 points give 20, after the cap on points. A height of zero
    // or less is kept as size 0, which differs from having no size and still makes a record.
    info.size = *ht > 0 ? float(std::min(*ht, kMaxRowPoints) * 4.0 / 3.0) : 0.0f;
  }
  info.hidden = bool_or(row.hidden, false);
  info.collapsed = bool_or(row.collapsed, false);
  // Levels above 7 are cut to 7, before the narrowing to 8 bits.
  info.outline = uint8_t(std::min<uint32_t>(u32_of(row.outline_level).value_or(0), 7));
  // The row's "s" counts only when "customFormat" is set; otherwise it is ignored.
  if (bool_or(row.custom_format, false)) {
    if (auto s = u32_of(row.s)) info.style = xf_style_id(ctx.xf_map, *s);
  }
  if (info.style || info.custom || info.hidden || info.collapsed || info.outline != 0 || info.size)
    return info;
  return std::nullopt;
}

// The picture that value-metadata index `vm` names, or null.
model::CellPicturePtr picture_for(const ImportContext& ctx, std::string_view vm) {
  // The index counts from 1, so 1 names the first picture. Zero, a malformed number or one past
  // the list gives null, and the caller falls back to the scalar value.
  auto index = parse_xml_u32(vm);
  if (!index || *index == 0 || *index > ctx.cell_pictures.size()) return nullptr;
  return ctx.cell_pictures[*index - 1];
}

}  // namespace

// Attributes are taken one at a time, and unknown names are ignored.
void take_row_attribute(SheetRowFields& row, std::string_view name, std::string_view value) {
  if (name == "r")
    keep_first(row.r, value);
  else if (name == "ht")
    keep_first(row.ht, value);
  else if (name == "customHeight")
    keep_first(row.custom_height, value);
  else if (name == "hidden")
    keep_first(row.hidden, value);
  else if (name == "collapsed")
    keep_first(row.collapsed, value);
  else if (name == "outlineLevel")
    keep_first(row.outline_level, value);
  else if (name == "customFormat")
    keep_first(row.custom_format, value);
  else if (name == "s")
    keep_first(row.s, value);
}

// For "cm" only its presence is kept; its value is not looked at.
void take_cell_attribute(SheetCellFields& cell, std::string_view name, std::string_view value) {
  if (name == "r")
    keep_first(cell.r, value);
  else if (name == "s")
    keep_first(cell.s, value);
  else if (name == "t")
    keep_first(cell.t, value);
  else if (name == "vm")
    keep_first(cell.vm, value);
  else if (name == "cm")
    cell.has_cm = true;
}

void take_formula_attribute(SheetCellFields& cell, std::string_view name, std::string_view value) {
  if (name == "t")
    keep_first(cell.f_t, value);
  else if (name == "ref")
    keep_first(cell.f_ref, value);
  else if (name == "si")
    keep_first(cell.f_si, value);
}

// Brings a row held as an element tree to read_sheet_row, passing over children other than "c".
// The fields refer to the row's elements, so the tree must live through the call.
void read_sheet_data(ImportContext& ctx, model::Sheet& sheet, SheetDataState& state, const XmlElement& row) {
  // The list's storage is kept in the state from one row to the next.
  std::vector<SheetCellFields> cells = std::move(state.cell_fields);
  // Entries left from the previous row refer to that row's elements and must not be read again;
  // clearing drops them and keeps the capacity.
  cells.clear();
  for (const XmlElement& c : row.children) {
    if (c.name == "c") cells.push_back(cell_fields(c));
  }
  read_sheet_row(ctx, sheet, state, row_fields(row), cells);
  state.cell_fields = std::move(cells);
}

// Changes nothing but next_col, the column for a cell without a reference. After a cell at C5
// (column 2), next_col is 3, so an unreferenced cell lands in D. A dropped cell leaves next_col as
// it was.
PreparedCell prepare_sheet_cell(const ImportContext& ctx, const SheetCellFields& cell, uint32_t& next_col) {
  PreparedCell out;
  out.col = next_col;
  if (cell.r) {
    auto ref = core::parse_cell_ref_prefix(trim_unicode_space(*cell.r));
    // The whole reference must parse: trailing characters or a row past the last drop the cell.
    // The column is checked further down, where the check also covers a running column that has
    // passed the edge.
    if (!ref || !ref->rest.empty() || ref->row > core::kLastRow) {
      out.dropped = true;
      return out;
    }
    out.has_row = true;
    out.row = ref->row;
    out.col = ref->col;
  }
  if (out.col > core::kLastCol) {
    out.dropped = true;
    return out;
  }
  next_col = out.col + 1;
  if (cell.s) {
    if (auto s = parse_xml_u32(*cell.s)) out.style = xf_style_id(ctx.xf_map, *s);
  }
  out.value = read_value(ctx, cell, out.notice);
  // A plain cell has neither a formula nor a value-metadata index, "0" counting as none, so
  // read_prepared_row can store it without going back to its fields.
  out.plain = !cell.has_f && !(cell.vm && *cell.vm != "0");
  return out;
}

// Only normal formulas qualify. Shared ones need the masters, arrays the recorded ranges and data
// tables a notice, all of which live in the state or context that read_formula_apart does not get.
bool formula_reads_apart(const SheetCellFields& cell) {
  return cell.has_f && (!cell.f_t || *cell.f_t == "normal") && !(cell.vm && *cell.vm != "0");
}

BuiltFormula read_formula_apart(model::ColumnTreeSharing& trees, const SheetCellFields& cell,
                                core::CellRef at) {
  BuiltFormula out;
  out.row = at.row;
  // Has to be asked before share below, which gives the column a last formula and would make the
  // answer false.
  out.alone = !trees.has_last(at.col);
  out.no_cached = !cell.v && !cell.is && !cell.has_is;
  out.has_cm = cell.has_cm;
  // As read_formula and read_cell_formula read it.
  const std::string_view text = trim_unicode_space(cell.f_text);
  if (out.alone) out.text = text;
  out.formula = trees.moved_down(text, at.row, at.col);
  if (!out.formula) out.formula = cell_formula_from_ooxml(text);
  if (out.formula) trees.share(*out.formula, at.row, at.col);
  return out;
}

// To be called once the rows built with these trees have gone through read_prepared_row, which
// fills the rebases. continue_from needs them first; they are then reset so that they cannot touch
// formulas built with other trees.
void join_built_rows(SheetDataState& state, const model::ColumnTreeSharing& trees) {
  state.column_trees.continue_from(trees, state.rebases);
  for (uint32_t col : state.rebased_columns) state.rebases[col] = model::TreeRebase();
  state.rebased_columns.clear();
}

// A prepared cell's index points into `built` when its built flag is set and into `fields`
// otherwise. Without `records`, formulas are made one by one by make_formula.
void read_prepared_row(ImportContext& ctx, model::Sheet& sheet, SheetDataState& state,
                       const SheetRowFields& row, std::span<PreparedCell> cells,
                       std::span<const SheetCellFields> fields, std::span<BuiltFormula> built,
                       model::formula_record::Reserve* records) {
  state.rows_seen += 1;
  uint32_t row_index;
  // Row numbers count from 1: "5" gives index 4 and makes 5 the next row. A missing or malformed
  // number takes the row after the last one read.
  if (auto r = u32_of(row.r)) {
    if (*r == 0 || *r > core::kMaxRows) {
      // The row is dropped with its cells but counts once, and next_row stays where it was.
      state.dropped += 1;
      return;
    }
    row_index = *r - 1;
  } else {
    if (state.next_row > core::kLastRow) {
      state.dropped += 1;
      return;
    }
    row_index = state.next_row;
  }
  state.next_row = row_index + 1;

  if (auto info = read_row_record(ctx, row)) sheet.rows.mut().set(row_index, std::move(*info));

  for (PreparedCell& prepared : cells) {
    if (prepared.dropped) {
      state.dropped += 1;
      continue;
    }
    // A row in the cell's own reference wins over the number of the row element around it.
    const core::CellRef at{prepared.has_row ? prepared.row : row_index, prepared.col};
    const uint32_t style = prepared.style;
    core::Value value = std::move(prepared.value);
    push_cell_notice(ctx, prepared.notice);
    if (prepared.plain) {
      // Inside an array's range, other than at its first cell, the cached value is dropped and
      // only the style is kept.
      if (covered_by_array(state, at)) value = core::Value();
      model::cell_store_set(sheet.cells, at.row, at.col, model::Cell{std::move(value), nullptr, style});
      continue;
    }
    if (prepared.built) {
      BuiltFormula& b = built[prepared.fields];
      std::optional<model::Formula> formula = take_built_formula(ctx, state, b, at);
      if (formula) {
        const bool starts_last_array = !state.array_ranges.empty() && state.array_ranges.back().start == at;
        // A formula with no cached value is listed as pending, since the cell has no result to
        // show yet.
        if (b.no_cached || starts_last_array) ctx.pending_cells.push_back(PendingCell{at.row, at.col});
        model::FormulaPtr record = records ? model::make_formula_in(*records, std::move(*formula))
                                           : model::make_formula(std::move(*formula));
        model::cell_store_set(sheet.cells, at.row, at.col,
                              model::Cell{std::move(value), std::move(record), style});
        continue;
      }
      // The formula text did not parse, so the cell is stored like a plain one with its cached
      // value.
      if (covered_by_array(state, at)) value = core::Value();
      model::cell_store_set(sheet.cells, at.row, at.col, model::Cell{std::move(value), nullptr, style});
      continue;
    }
    const SheetCellFields& cell = fields[prepared.fields];

    // A picture replaces both value and formula, and the cell is done. If the index names none,
    // the metadata is noted as left out and the cell carries on below, keeping its formula and
    // scalar value.
    if (cell.vm && *cell.vm != "0") {
      if (model::CellPicturePtr picture = picture_for(ctx, *cell.vm)) {
        if (cell.has_f) push_notice_str(ctx.notices, kPictureFormulaNotice);
        model::set_cell_picture(sheet, at.row, at.col, std::move(picture));
        model::set_cell_style(sheet, at.row, at.col, style);
        continue;
      }
      push_notice_str(ctx.notices, kValueMetadataNotice);
      ctx.rich_values_left_out = true;
      if (auto number = parse_xml_u32(*cell.vm))
        ctx.sheet_value_metadata.push_back(ValueMetadataCell{at.row, at.col, *number});
    }

    std::optional<model::Formula> formula;
    if (cell.has_f) formula = read_cell_formula(ctx, state, cell, at);

    if (formula) {
      const bool no_cached = !cell.v && !cell.is && !cell.has_is;
      const bool multi_cell_array =
          formula->array() && formula->array()->rows() * formula->array()->cols() > 1;
      // Catches an array with "cm", whose formula carries no array mark: for one over B2:B4,
      // read_formula has just recorded the range, so its start equals this cell and the cell still
      // becomes pending.
      const bool starts_last_array = !state.array_ranges.empty() && state.array_ranges.back().start == at;
      if (no_cached || multi_cell_array || starts_last_array)
        ctx.pending_cells.push_back(PendingCell{at.row, at.col});
      model::cell_store_set(sheet.cells, at.row, at.col,
                            model::Cell{std::move(value), model::make_formula(std::move(*formula)), style});
      continue;
    }
    if (covered_by_array(state, at)) value = core::Value();
    model::cell_store_set(sheet.cells, at.row, at.col, model::Cell{std::move(value), nullptr, style});
  }
}

// Runs both stages for one row with no formulas built ahead, so read_cell_formula handles them in
// place. Unreferenced cells start again from column 0 in each row.
void read_sheet_row(ImportContext& ctx, model::Sheet& sheet, SheetDataState& state, const SheetRowFields& row,
                    std::span<const SheetCellFields> cells) {
  // The list's storage is kept in the state from one row to the next.
  std::vector<PreparedCell> prepared = std::move(state.prepared);
  prepared.clear();
  uint32_t next_col = 0;
  for (const SheetCellFields& cell : cells) {
    prepared.push_back(prepare_sheet_cell(ctx, cell, next_col));
    // One entry is added per cell, dropped ones included, so the index matches the cell's place in
    // `cells`.
    prepared.back().fields = uint32_t(prepared.size() - 1);
  }
  read_prepared_row(ctx, sheet, state, row, prepared, cells);
  state.prepared = std::move(prepared);
}

// Meant for after the rows are read and the default height is set, since heights without
// "customHeight" can only be judged against it.
void settle_row_heights(model::Sheet& sheet) {
  const double default_height = sheet.default_row_height;
  // Within half a unit counts as the default: against 20, a size of 20.4 is dropped and 21 is
  // kept. Custom heights are left alone.
  auto fitted_to_default = [&](const model::LineInfo& info) {
    return !info.custom && info.size && std::abs(double(*info.size) - default_height) <= 0.5;
  };
  const model::LineMap& rows = *sheet.rows;
  // With nothing to drop, the row map is left untouched instead of being rebuilt.
  if (std::none_of(rows.begin(), rows.end(), [&](const auto& e) { return fitted_to_default(e.second); }))
    return;
  model::LineMap settled;
  for (const auto& [index, info] : rows) {
    model::LineInfo kept = info;
    if (fitted_to_default(kept)) kept.size.reset();
    const bool empty =
        !kept.style && !kept.custom && !kept.hidden && !kept.collapsed && kept.outline == 0 && !kept.size;
    // A row recorded only for its size disappears here, while a hidden or styled one stays without
    // the size.
    if (!empty) settled.set(index, std::move(kept));
  }
  sheet.rows.set(std::move(settled));
}

}  // namespace xlsx
