#pragma once

// The cell data of a worksheet part: every "row" element, handed over while
// the part is still being parsed, becomes a row record and stored cells of
// the sheet under construction. Shared formulas are expanded from their
// master's tree, array ranges empty the cells they cover, and formula cells
// whose cached values cannot be trusted are listed for calculation after the
// load. Nothing here fails: problems become notices, dropped counts or
// fallback values.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/cell_ref.h"
#include "core/value.h"
#include "formula/expr.h"
#include "model/cell.h"
#include "model/formula_ptr.h"
#include "model/formula_sharing.h"
#include "xlsx/formula_text.h"
#include "xlsx/package_names.h"

namespace model {
struct Sheet;
}

namespace package {
struct XmlElement;
}  // namespace package

namespace xlsx {

struct ImportContext;

// What a "row" element says, the first attribute of each name kept.
struct SheetRowFields {
  std::optional<std::string_view> r, ht, custom_height, hidden, collapsed, outline_level, custom_format, s;
};

// What one "c" element says, the first attribute and child of each name kept.
struct SheetCellFields {
  std::optional<std::string_view> r, s, t, vm;
  bool has_cm = false;
  std::optional<std::string_view> v;  // the text of the "v" child
  bool has_f = false;
  std::string_view f_text;  // the text of the "f" child, untrimmed
  std::optional<std::string_view> f_t, f_ref, f_si;
  const XmlElement* is = nullptr;  // the "is" child, when read as a tree
  bool has_is = false;             // an "is" child read without its tree:
  std::string_view is_text;        // the text of its runs, joined
  bool is_formatted = false;       // and some run had its own format

  // Back to a fresh record, field by field: assigning a new one zeroes it
  // whole, which shows on a million cells.
  void reset() {
    r.reset();
    s.reset();
    t.reset();
    vm.reset();
    has_cm = false;
    v.reset();
    has_f = false;
    f_text = {};
    f_t.reset();
    f_ref.reset();
    f_si.reset();
    is = nullptr;
    has_is = false;
    is_text = {};
    is_formatted = false;
  }
};

// Keep an attribute of a "row", "c" or "f" element in the fields when it is
// one they hold and the first of its name.
void take_row_attribute(SheetRowFields& row, std::string_view name, std::string_view value);
void take_cell_attribute(SheetCellFields& cell, std::string_view name, std::string_view value);
void take_formula_attribute(SheetCellFields& cell, std::string_view name, std::string_view value);

// A notice reading a cell's value may give.
// A notice reading a cell's value may give; FormattedInlineText gives none
// but makes every save say that such text lost its formats.
enum class CellNotice : uint8_t { None, Numeric, Date, SharedString, FormattedInlineText };

// What a cell's fields say without the sheet's state: where it goes, its
// style and value. A plain cell (no formula, no value metadata) is then only
// stored; the others are read on from their fields.
struct PreparedCell {
  core::Value value;
  uint32_t row = 0;  // when has_row; else the row's own
  uint32_t col = 0;
  uint32_t style = 0;
  // For a cell not plain, where its fields are; for one built, where its
  // formula is among the built ones.
  uint32_t fields = 0;
  bool dropped = false;
  bool has_row = false;
  bool plain = false;
  bool built = false;  // its formula was read apart (see BuiltFormula)
  CellNotice notice = CellNotice::None;
};

// The formula of a cell read apart from the sheet's state, in rows read on
// another thread with a tree sharing of their own (see ColumnTreeSharing):
// only formulas of the plain form, whose reading needs nothing of the rows
// before but that sharing, are read so.
struct BuiltFormula {
  std::optional<model::Formula> formula;
  // The stored text, for a formula read while the rows' own sharing had
  // nothing in its column (`alone`): joining the rows reads it again.
  std::string_view text;
  uint32_t row = 0;
  bool alone = false;
  bool no_cached = false;  // the cell gives no value of its own
  bool has_cm = false;
};

// Whether the cell is one whose formula may be read apart: of the plain
// form, without value metadata.
bool formula_reads_apart(const SheetCellFields& cell);
// Reads such a cell's formula apart, at `at`, sharing trees in `trees`.
BuiltFormula read_formula_apart(model::ColumnTreeSharing& trees, const SheetCellFields& cell,
                                core::CellRef at);

// The master cell of one shared-formula group.
struct SharedFormulaMaster {
  model::Formula formula;  // the master's, whose tree its followers share
  uint32_t row = 0;
  uint32_t col = 0;
};

// The working state of one worksheet part.
struct SheetDataState {
  // Multi-cell array and dynamic-array ranges, in reading order.
  std::vector<core::RangeRef> array_ranges;
  std::unordered_map<uint32_t, SharedFormulaMaster> shared_formulas;
  // The formula read last in each column, so that a formula filled down a
  // column shares its tree, as the followers of a shared formula do, rather
  // than keeping an equal copy.
  model::ColumnTreeSharing column_trees{ooxml_tree_reads_back};
  uint64_t dropped = 0;    // rows and cells outside the grid or with an unreadable reference
  uint64_t rows_seen = 0;  // row elements handed in, dropped ones included
  uint32_t next_row = 0;   // the index of a row without a usable "r"

  // Lookup aids over array_ranges: their bounding box, and the ranges that
  // may still cover rows at or after `sweep_row` (rows normally come in
  // order, so this list holds only the ranges the reader is inside of).
  std::optional<core::RangeRef> array_bounds;
  std::vector<uint32_t> live_arrays;
  uint32_t sweep_row = 0;

  std::vector<SheetCellFields> cell_fields;  // reused by each row read from a tree
  std::vector<PreparedCell> prepared;        // reused by each row
  // While rows read apart are joined: how each column's later built
  // formulas are rebased (indexed by column), and the columns set.
  std::vector<model::TreeRebase> rebases;
  std::vector<uint32_t> rebased_columns;
};

// Prepares one cell of a row; `next_col` is the column after the row's cell
// read before, and is moved on. Reads only the context's shared strings,
// styles and date system, so that rows may be prepared on several threads.
PreparedCell prepare_sheet_cell(const ImportContext& ctx, const SheetCellFields& cell, uint32_t& next_col);

// Reads a row of prepared cells into the sheet, as read_sheet_row would;
// `fields` holds the fields of the cells that are not plain nor built,
// `built` the formulas of those built, whose records go in `records` while
// it holds memory for them.
void read_prepared_row(ImportContext& ctx, model::Sheet& sheet, SheetDataState& state,
                       const SheetRowFields& row, std::span<PreparedCell> cells,
                       std::span<const SheetCellFields> fields, std::span<BuiltFormula> built = {},
                       model::formula_record::Reserve* records = nullptr);
// After the rows whose formulas were built with `trees`: the sheet's
// sharing takes what those rows left in it, and the rebases are let go.
void join_built_rows(SheetDataState& state, const model::ColumnTreeSharing& trees);

// Reads one "row" element into the sheet. A row height given without
// "customHeight" is stored as read; `settle_row_heights` later drops the
// ones that match the sheet's default row height.
void read_sheet_data(ImportContext& ctx, model::Sheet& sheet, SheetDataState& state, const XmlElement& row);
// The same for a row whose fields were gathered without a tree; the views
// need to last only for the call.
void read_sheet_row(ImportContext& ctx, model::Sheet& sheet, SheetDataState& state, const SheetRowFields& row,
                    std::span<const SheetCellFields> cells);

// Drops the non-custom row sizes within half a pixel of the sheet's default
// row height, and row records left with nothing. Run once the sheet's
// default is known, so a default other than the new-sheet one decides.
void settle_row_heights(model::Sheet& sheet);

// The serial of an ISO 8601 date, time or date-time text in the 1900 or
// 1904 date system; none when the text does not read.
std::optional<double> parse_iso_datetime(std::string_view text, bool date1904);

}  // namespace xlsx
