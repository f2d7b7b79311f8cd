/*
 * Turns the shared-string part into a table and a worksheet part into a model::Sheet. The table
 * has to be read first, because cells refer to its entries by index. XlsbSheetReader runs one loop
 * over the records, uses a few flags to enforce their order, and collects cells in a vector that
 * goes into the sheet at the end record. Both readers charge the caller's XlsbBudget, so passing
 * the same one for the whole workbook makes its limits cover the sum of the parts. A failed check
 * abandons the part.
 */
#include "import/xlsb/xlsb_sheet.h"

#include <algorithm>
#include <cmath>

#include "import/xls/biff_formula.h"
#include "import/xls/biff_records.h"
#include "import/xlsb/xlsb_records.h"
#include "model/cell_store.h"

namespace imports {

namespace {

constexpr uint16_t kSstItem = 19;
constexpr uint16_t kBeginSst = 159;
constexpr uint16_t kEndSst = 160;

constexpr uint16_t kRowHeader = 0;
constexpr uint16_t kCellBlank = 1;
constexpr uint16_t kCellRk = 2;
constexpr uint16_t kCellError = 3;
constexpr uint16_t kCellBool = 4;
constexpr uint16_t kCellReal = 5;
constexpr uint16_t kCellSt = 6;
constexpr uint16_t kCellIsst = 7;
constexpr uint16_t kFormulaString = 8;
constexpr uint16_t kFormulaNumber = 9;
constexpr uint16_t kFormulaBool = 10;
constexpr uint16_t kFormulaError = 11;
constexpr uint16_t kCellRichString = 62;
constexpr uint16_t kBeginSheet = 129;
constexpr uint16_t kEndSheet = 130;
constexpr uint16_t kBeginSheetData = 145;
constexpr uint16_t kEndSheetData = 146;
constexpr uint16_t kMergeCell = 176;

// Rows and columns are zero-based, so these allow 1,048,576 rows and 16,384 columns.
constexpr uint32_t kLastRow = 1'048'575;
constexpr uint32_t kLastCol = 16'383;
constexpr uint32_t kMaxRowSpans = 16;
constexpr uint32_t kMaxFormulaTokens = 16'384;

// A value read into `out` or the read's error, so that a group of reads
// returns on its first failure.
#define XLSB_READ(out, expr)                             \
  auto out##_read = (expr);                              \
  if (!out##_read) return std::move(out##_read).error(); \
  auto out = std::move(*out##_read)

// Expands to an if without else, so it can be the body of another if, as in cell(). XLSB_READ
// expands to several statements and declares variables, so it needs a block of its own inside a
// switch case and cannot follow an unbraced if.
#define XLSB_CHECK(expr) \
  if (auto status_ = (expr); !status_) return std::move(status_).error()

package::XlsxStatus spend_text(XlsbBudget& budget, size_t bytes) {
  // A sum that wraps comes out smaller than before and is set to the maximum, so the limit test
  // below still fails. The bytes counted are those of the UTF-8 text; a total of exactly 64 MiB
  // passes.
  budget.text_bytes = budget.text_bytes + bytes < budget.text_bytes ? UINT64_MAX : budget.text_bytes + bytes;
  if (budget.text_bytes > kXlsbMaxTextBytes)
    return package::XlsxError::too_large("XLSB decoded text exceeds 64 MiB");
  return {};
}

package::XlsxResult<core::Value> error_cell(uint8_t byte) {
  const std::optional<core::CellError> e = biff_error_code(byte);
  if (!e) return xlsb_error("unknown cell error code");
  return core::Value::error(*e);
}

package::XlsxResult<core::Value> bool_cell(uint8_t byte) {
  if (byte > 1) return xlsb_error("invalid boolean value");
  return core::Value::boolean(byte == 1);
}

package::XlsxResult<core::Value> finite_number(double d, std::string_view message) {
  // Both RK and plain numbers pass through here, so NaN and infinity do not enter the model.
  if (!std::isfinite(d)) return xlsb_error(message);
  return core::Value::number(d);
}

// The formula after a formula cell's value: its tokens and extra data are
// checked for length and skipped; only the saved result is kept.
package::XlsxStatus skip_formula(XlsbCursor& c) {
  XLSB_READ(flags, take_xlsb_bytes(c, 2));
  (void)flags;
  XLSB_READ(token_bytes, read_xlsb_u32(c));
  // A formula cell needs at least one token byte; the lower bound rejects a record that claims a
  // formula and has none.
  if (token_bytes < 1 || token_bytes > kMaxFormulaTokens) return xlsb_error("invalid formula token length");
  XLSB_CHECK(take_xlsb_bytes(c, token_bytes));
  // The extra data has no limit of its own; take_xlsb_bytes fails if the length goes beyond the
  // record.
  XLSB_READ(extra_bytes, read_xlsb_u32(c));
  XLSB_CHECK(take_xlsb_bytes(c, extra_bytes));
  return {};
}

// The value of a cell record after its column and style fields.
package::XlsxResult<core::Value> xlsb_cell_value(uint16_t id, XlsbCursor& c,
                                                 const std::vector<core::SharedText>& shared,
                                                 XlsbBudget& budget) {
  // A formula record starts with the same value layout as its plain counterpart, hence the shared
  // cases. The cursor stops after the value, and cell() then steps over the formula.
  switch (id) {
    case kCellBlank:
      return core::Value();
    case kCellRk: {
      XLSB_READ(rk, read_xlsb_u32(c));
      return finite_number(biff_rk_number(rk), "nonfinite RK number");
    }
    case kCellError:
    case kFormulaError: {
      XLSB_READ(byte, read_xlsb_u8(c));
      return error_cell(byte);
    }
    case kCellBool:
    case kFormulaBool: {
      XLSB_READ(byte, read_xlsb_u8(c));
      return bool_cell(byte);
    }
    case kCellReal:
    case kFormulaNumber: {
      XLSB_READ(d, read_xlsb_f64(c));
      return finite_number(d, "nonfinite numeric value");
    }
    case kCellSt:
    case kFormulaString: {
      XLSB_READ(text, read_xlsb_wide_string(c, kXlsbMaxCellText, false));
      // Inline text is charged for every cell that carries it, unlike shared text, which is
      // charged once when the table is read.
      XLSB_CHECK(spend_text(budget, text->size()));
      return core::Value::text(*text);
    }
    case kCellIsst: {
      XLSB_READ(index, read_xlsb_u32(c));
      // The index is zero-based: a table of 3 accepts 0 to 2. Without a shared-string part the
      // table is empty and any index fails.
      if (index >= shared.size()) return xlsb_error("shared-string index is out of bounds");
      return core::Value::text(shared[index]);
    }
    default: {  // a rich string
      XLSB_READ(text, read_xlsb_string(c));
      XLSB_CHECK(spend_text(budget, text.size()));
      return core::Value::text(text);
    }
  }
}

// Accepts ids 1 to 11 and 62. xlsb_cell_value relies on this, as its default case reads whatever
// is left as a rich string.
bool is_cell_record(uint16_t id) {
  return (id >= kCellBlank && id <= kFormulaError) || id == kCellRichString;
}

// Reads one worksheet part and serves for a single read() call, since the order flags and
// collected cells are not reset. It borrows the shared table, budget and notices, which must
// outlive it.
class XlsbSheetReader {
 public:
  XlsbSheetReader(std::string_view part, const std::vector<core::SharedText>& shared, XlsbBudget& budget,
                  package::NoticeList& notices)
      : records_(part), shared_(shared), budget_(budget), notices_(notices) {}

  package::XlsxResult<model::Sheet> read(std::string name) {
    XLSB_READ(first, next_xlsb_record(records_, notices_));
    if (!first || first->id != kBeginSheet || !first->payload.empty())
      return xlsb_error("missing part begin record");
    model::Sheet sheet = model::sheet_new(std::move(name));
    for (;;) {
      XLSB_READ(record, next_xlsb_record(records_, notices_));
      if (!record) return xlsb_error("missing worksheet end record");
      XlsbCursor c{record->payload};
      switch (record->id) {
        case kBeginSheetData:
          // data_seen_ stays set after the data block closes, while in_data_ follows its start and
          // end, so a second block is refused even when the first has ended.
          if (data_seen_) return xlsb_error("duplicate worksheet data");
          XLSB_CHECK(expect_xlsb_end(c));
          data_seen_ = in_data_ = true;
          break;
        case kEndSheetData:
          if (!in_data_) return xlsb_error("unexpected worksheet data end");
          XLSB_CHECK(expect_xlsb_end(c));
          in_data_ = false;
          break;
        case kRowHeader:
          XLSB_CHECK(row_header(c));
          break;
        case kMergeCell:
          XLSB_CHECK(merge(c, sheet));
          break;
        case kEndSheet:
          // The end record counts only after a data block that was opened and closed; an empty
          // block is enough.
          if (!data_seen_ || in_data_) return xlsb_error("incomplete worksheet data");
          XLSB_CHECK(finish_xlsb_part(records_, record->payload.size(), notices_));
          // The checks in row_header() and cell() have put these cells in ascending row and column
          // order without duplicates, as a sorted merge needs.
          if (!cells_.empty()) model::cell_store_merge_sorted(sheet.cells, cells_);
          return sheet;
        default:
          // Other record types are ignored without looking at their payload or position.
          if (is_cell_record(record->id)) XLSB_CHECK(cell(record->id, c));
          break;
      }
    }
  }

 private:
  package::XlsxStatus row_header(XlsbCursor& c) {
    if (!in_data_) return xlsb_error("row outside worksheet data");
    XLSB_READ(row, read_xlsb_u32(c));
    // Rows must strictly increase but may leave gaps: after row 5, row 9 is fine and a second row
    // 5 fails.
    if (row > kLastRow || (row_seen_ && row <= row_)) return xlsb_error("row is out of bounds or unordered");
    XLSB_CHECK(take_xlsb_bytes(c, 9));
    XLSB_READ(spans, read_xlsb_u32(c));
    if (spans > kMaxRowSpans) return xlsb_error("too many row spans");
    // Spans take 8 bytes each, at most 128 in all; they are checked for length and not used to
    // bound the columns.
    XLSB_CHECK(take_xlsb_bytes(c, uint64_t(spans) * 8));
    XLSB_CHECK(expect_xlsb_end(c));
    // The position moves only once the whole record has passed. Clearing col_seen_ lets the new
    // row start again at column 0.
    row_ = row;
    row_seen_ = true;
    col_seen_ = false;
    return {};
  }

  package::XlsxStatus cell(uint16_t id, XlsbCursor& c) {
    if (!in_data_) return xlsb_error("cell outside worksheet data");
    if (!row_seen_) return xlsb_error("cell before row header");
    XLSB_READ(col, read_xlsb_u32(c));
    if (col > kLastCol || (col_seen_ && col <= col_))
      return xlsb_error("column is out of bounds or unordered");
    // The style field is stepped over, since formatting is not imported.
    XLSB_CHECK(take_xlsb_bytes(c, 4));
    XLSB_READ(value, xlsb_cell_value(id, c, shared_, budget_));
    // The formula comes between the value and the end of the record, so it has to be consumed
    // before the end check, which would otherwise report trailing bytes.
    if (id >= kFormulaString && id <= kFormulaError) XLSB_CHECK(skip_formula(c));
    XLSB_CHECK(expect_xlsb_end(c));
    col_ = col;
    col_seen_ = true;
    // A blank cell has already moved col_, so a later cell in the same column still fails, but it
    // is neither stored nor charged to the budget.
    if (value.is_empty()) return {};
    // The count runs on across sheets that share the budget; the 1,000,000th cell is accepted and
    // the next one fails.
    if (++budget_.cells > kXlsbMaxCells)
      return package::XlsxError::too_large("XLSB exceeds 1 million imported cells");
    cells_.push_back(model::TakenCell{row_, col, model::Cell{std::move(value), nullptr, 0}});
    return {};
  }

  package::XlsxStatus merge(XlsbCursor& c, model::Sheet& sheet) {
    // Merges may come before or after the data block, but not inside it.
    if (in_data_) return xlsb_error("merge inside worksheet data");
    XLSB_READ(first_row, read_xlsb_u32(c));
    XLSB_READ(last_row, read_xlsb_u32(c));
    XLSB_READ(first_col, read_xlsb_u32(c));
    XLSB_READ(last_col, read_xlsb_u32(c));
    XLSB_CHECK(expect_xlsb_end(c));
    // Unlike a bad row or column, a range that is reversed or off the sheet costs only a notice
    // and the import goes on. A record of the wrong length still fails above.
    if (last_col > kLastCol || last_row > kLastRow || first_row > last_row || first_col > last_col) {
      notices_.push("Invalid XLSB merged ranges were skipped.");
      return {};
    }
    // This limit is per sheet; it is not part of the shared budget.
    if (sheet.merges.size() >= kXlsbMaxMerges)
      return package::XlsxError::too_large("XLSB exceeds 100000 merges");
    sheet.merges.push_back(
        core::RangeRef{core::CellRef{first_row, first_col}, core::CellRef{last_row, last_col}});
    return {};
  }

  XlsbRecordReader records_;
  const std::vector<core::SharedText>& shared_;
  XlsbBudget& budget_;
  package::NoticeList& notices_;
  std::vector<model::TakenCell> cells_;
  bool data_seen_ = false, in_data_ = false, row_seen_ = false, col_seen_ = false;
  uint32_t row_ = 0, col_ = 0;
};

}  // namespace

package::XlsxResult<std::vector<core::SharedText>> read_xlsb_shared_strings(std::string_view part,
                                                                            XlsbBudget& budget,
                                                                            package::NoticeList& notices) {
  XlsbRecordReader records(part);
  XLSB_READ(first, next_xlsb_record(records, notices));
  if (!first || first->id != kBeginSst) return xlsb_error("missing shared-string begin record");
  XlsbCursor head{first->payload};
  XLSB_READ(total, read_xlsb_u32(head));
  XLSB_READ(unique, read_xlsb_u32(head));
  XLSB_CHECK(expect_xlsb_end(head));
  // Total may exceed unique because strings repeat, but never the reverse: 10 uses of 4 strings is
  // valid, 3 uses of 4 is not.
  if (total < unique || unique > kXlsbMaxSharedStrings)
    return package::XlsxError::too_large("invalid or oversized shared-string count");
  std::vector<core::SharedText> table;
  // An item record takes at least seven bytes; the count alone reserves nothing.
  table.reserve(std::min<size_t>(unique, part.size() / 7));
  for (;;) {
    XLSB_READ(record, next_xlsb_record(records, notices));
    if (!record) return xlsb_error("missing shared-string end record");
    if (record->id == kSstItem) {
      // Refuses an extra item before decoding it. Together with the test at the end record, the
      // table must hold exactly the declared number of items.
      if (table.size() >= unique) return xlsb_error("too many shared-string items");
      XlsbCursor c{record->payload};
      XLSB_READ(text, read_xlsb_string(c));
      XLSB_CHECK(expect_xlsb_end(c));
      XLSB_CHECK(spend_text(budget, text.size()));
      table.emplace_back(text);
    } else if (record->id == kEndSst) {
      XLSB_CHECK(finish_xlsb_part(records, record->payload.size(), notices));
      if (table.size() < unique) return xlsb_error("shared-string count does not match records");
      return table;
    } else {
      // Stricter than the worksheet loop: outside extension blocks only items and the end record
      // may appear, since a passed-over record could shift the indexes cells use.
      return xlsb_error("unexpected shared-string record");
    }
  }
}

package::XlsxResult<model::Sheet> read_xlsb_sheet(std::string_view part, std::string name,
                                                  const std::vector<core::SharedText>& shared,
                                                  XlsbBudget& budget, package::NoticeList& notices) {
  // A fresh reader per part starts with clear order flags, while the budget carries its totals
  // over from earlier parts.
  return XlsbSheetReader(part, shared, budget, notices).read(std::move(name));
}

}  // namespace imports

#undef XLSB_READ
#undef XLSB_CHECK
