/*
 * Reads one worksheet substream into a sheet model with its calculation settings, filter and array
 * formula masters. read_xls_sheet checks the opening BOF record and hands the records at the outer
 * nesting level to SheetReader::handle, which stores cells and layout as they arrive. A formula
 * cell first gets its saved result, and the formula is laid over it if its tokens decode. Cells
 * that merely point at a shared or array formula wait in a list until finish, which must come last
 * and once because it moves the result out. Limits on cells, text and records are kept in counters
 * the caller passes in.
 */
#include "import/xls/xls_sheet.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "formula/printer.h"
#include "import/xls/biff_records.h"
#include "import/xls/xls_auto_filter.h"
#include "model/cell_store.h"
#include "model/formula_sharing.h"
#include "model/formula_tree.h"
#include "model/sheet_cells.h"
#include "model/style.h"

namespace imports {

namespace {

constexpr size_t kMaxMerges = 100'000;
constexpr size_t kMaxFilterColumns = 16'384;

using CellPos = std::pair<uint32_t, uint32_t>;

// The bytes after the tokens go to extra. The range is set for array formulas alone, and
// set_formula takes its presence as the sign of one.
struct StoredFormula {
  std::string tokens;
  std::string extra;
  std::optional<core::RangeRef> range;
};

// A formula cell whose text result is still to come in a following 0x0207 record.
struct PendingString {
  uint32_t row, col, style;
};

// A cell whose tokens just name a master cell. It is resolved in finish, since the master's
// formula is read after the cell that names it.
struct ExpCell {
  uint32_t row, col, master_row, master_col;
};

core::Value number_value(double d) {
  if (!std::isfinite(d)) return core::Value::error(core::CellError::Num);
  // Negative zero compares equal to 0, so it is stored as plain zero.
  return core::Value::number(d == 0 ? 0.0 : d);
}

float row_pixels(uint16_t twips) {
  // There are 20 twips to a point and 4/3 pixels to a point: 300 twips are 15 points, or 20
  // pixels. The top bit is not part of the height, and the cap of 409.5 points gives 546 pixels.
  const double points = double(twips & 0x7FFF) / 20;
  return points == 0 ? 0.0f : float(std::min(points, 409.5) * 4 / 3);
}

// The heights a file computed itself were measured for its default font.
// Text drawn in a font at least the default style's size (it stands in when
// the file names no font) needs at least what a new sheet gives that font;
// the file's heights for a smaller font it names are kept.
float least_fitted_row_height(const XlsGlobals& globals) {
  const float stand_in = model::style_default().font.size;
  const float drawn = globals.default_font ? globals.default_font->size : stand_in;
  return drawn < stand_in ? 0.0f : model::kDefaultRowHeight * drawn / stand_in;
}

// FORMULA, SHRFMLA and ARRAY records end with a length and the tokens, then
// any extra data.
package::XlsxResult<StoredFormula> read_formula_bytes(BiffRecord& r) {
  const uint16_t length = r.u16();
  if (r.failed()) return r.error_value();
  // rest() joins the segments, so tokens that run across a CONTINUE record become one contiguous
  // string.
  std::string rest = r.rest();
  if (rest.size() < length) return xls_error("formula runs past the end of its record");
  StoredFormula out;
  // Must be copied before the resize below cuts these bytes off.
  out.extra = rest.substr(length);
  rest.resize(length);
  out.tokens = std::move(rest);
  return out;
}

class SheetReader {
 public:
  SheetReader(const XlsSheetEntry& entry, const XlsGlobals& globals, const XfStyleMap& styles,
              XlsCounters& counters, package::NoticeList& notices)
      : globals_(globals),
        styles_(styles),
        counters_(counters),
        notices_(notices),
        least_row_height_(least_fitted_row_height(globals)) {
    read_.sheet = model::sheet_new(entry.name);
    read_.sheet.default_row_height = std::max(read_.sheet.default_row_height, least_row_height_);
  }

  package::XlsxStatus handle(BiffRecord& r) {
    // A text result belongs to the formula just before it, with only these record types allowed in
    // between. Any other record drops the wait, so a stray string cannot overwrite an earlier
    // cell.
    if (r.type != 0x0207 && r.type != 0x0221 && r.type != 0x0236 && r.type != 0x04BC) pending_string_.reset();
    switch (r.type) {
      case 0x0006:
        return formula_record(r);
      case 0x000C: {
        const uint16_t v = r.u16();
        // Keeps the count between 1 and 32,767.
        read_.calc.max_iterations = v == 0 ? 1 : std::min<uint32_t>(v, 32'767);
        break;
      }
      case 0x000D: {
        const uint16_t v = r.u16();
        read_.calc.mode = v == 0        ? model::CalcMode::Manual
                          : v == 0xFFFF ? model::CalcMode::AutomaticExceptTables
                                        : model::CalcMode::Automatic;
        break;
      }
      case 0x0010: {
        const double d = r.f64();
        // A value that is not finite leaves the existing setting alone, and a negative one loses
        // its sign.
        if (!r.failed() && std::isfinite(d)) read_.calc.max_change = std::fabs(d);
        break;
      }
      case 0x0011:
        read_.calc.iterative = r.u16() == 1;
        break;
      case 0x001C:
        notices_.push("Cell comments in .xls files are not imported yet.");
        break;
      case 0x007D:
        colinfo(r);
        break;
      case 0x009D:
        // An empty list already says that the sheet has a filter, even if no column conditions
        // follow.
        if (!read_.auto_filter) read_.auto_filter.emplace();
        break;
      case 0x009E:
        if (!read_.auto_filter) read_.auto_filter.emplace();
        if (std::optional<model::ColumnFilter> column = read_xls_auto_filter(r)) {
          if (read_.auto_filter->size() < kMaxFilterColumns) read_.auto_filter->push_back(std::move(*column));
        } else {
          notices_.push(
              "Some AutoFilter conditions of .xls files could not be read; those columns show all rows.");
        }
        // Returns ahead of the failure check after the switch, so a damaged filter record costs a
        // notice and not the whole sheet.
        return {};
      case 0x087E:
        notices_.push(
            "AutoFilter conditions of more than two values in .xls files are not read; those columns "
            "show all rows.");
        break;
      case 0x00B0:
        notices_.push("PivotTables in .xls files are not imported yet; their values were kept.");
        break;
      case 0x00BD: {
        // Declarators in one statement are evaluated left to right, so the fields come off in file
        // order. Passing the reads as function arguments would lose that order.
        const uint16_t row = r.u16(), first = r.u16();
        if (r.failed()) break;
        // Each cell takes six bytes, and two bytes for the last column close the record. With 20
        // bytes left there are (20 - 2) / 6 = 3 cells.
        const uint64_t pairs = r.remaining() >= 2 ? (r.remaining() - 2) / 6 : 0;
        for (uint64_t i = 0; i < pairs; ++i) {
          const uint16_t xf = r.u16();
          const uint32_t rk = r.u32();
          if (r.failed()) break;
          if (auto st = put_cell(row, uint32_t(first + i), xf, number_value(biff_rk_number(rk))); !st)
            return st;
        }
        break;
      }
      case 0x00BE: {
        const uint16_t row = r.u16(), first = r.u16();
        if (r.failed()) break;
        // The same layout with two bytes a cell: 10 bytes left mean (10 - 2) / 2 = 4 blank cells.
        const uint64_t count = r.remaining() >= 2 ? (r.remaining() - 2) / 2 : 0;
        for (uint64_t i = 0; i < count; ++i) {
          const uint16_t xf = r.u16();
          if (r.failed()) break;
          if (auto st = put_cell(row, uint32_t(first + i), xf, core::Value()); !st) return st;
        }
        break;
      }
      case 0x00E5:
        return merges(r);
      case 0x00EC:
        notices_.push("Pictures, charts and shapes in .xls files are not imported yet.");
        break;
      case 0x00FD: {
        const uint16_t row = r.u16(), col = r.u16(), xf = r.u16();
        const uint32_t index = r.u32();
        if (r.failed()) break;
        // A bad index leaves one cell empty and reading goes on.
        if (index >= globals_.shared_strings.size()) {
          notices_.push("Some cells refer to missing shared strings and were left empty.");
          break;
        }
        return put_cell(row, col, xf, core::Value::text(globals_.shared_strings[index]));
      }
      case 0x01B0:
      case 0x0879:
        notices_.push("Conditional formatting in .xls files is not imported yet.");
        break;
      case 0x01B2:
        notices_.push("Data validation in .xls files is not imported yet.");
        break;
      case 0x01B8:
        notices_.push("Hyperlinks in .xls files are not imported yet.");
        break;
      case 0x0201: {
        const uint16_t row = r.u16(), col = r.u16(), xf = r.u16();
        if (r.failed()) break;
        return put_cell(row, col, xf, core::Value());
      }
      case 0x0203: {
        const uint16_t row = r.u16(), col = r.u16(), xf = r.u16();
        const double d = r.f64();
        if (r.failed()) break;
        return put_cell(row, col, xf, number_value(d));
      }
      case 0x0204: {
        const uint16_t row = r.u16(), col = r.u16(), xf = r.u16();
        std::string text = r.unicode_string();
        if (r.failed()) break;
        // Text held in the record itself is charged to the running total before it is stored.
        if (auto st = count_xls_text(counters_, text.size()); !st) return st;
        return put_cell(row, col, xf, core::text_value_from_string(std::move(text)));
      }
      case 0x0205: {
        const uint16_t row = r.u16(), col = r.u16(), xf = r.u16();
        // Here the value comes before the error flag, the reverse of their order in a filter
        // condition.
        const uint8_t value = r.u8(), is_error = r.u8();
        if (r.failed()) break;
        return put_cell(
            row, col, xf,
            is_error ? core::Value::error(biff_error_value(value)) : core::Value::boolean(value != 0));
      }
      case 0x0207:
        return string_record(r);
      case 0x0208:
        row_record(r);
        break;
      case 0x0221: {
        const uint16_t first_row = r.u16(), last_row = r.u16();
        const uint8_t first_col = r.u8(), last_col = r.u8();
        r.skip(6);
        if (r.failed()) break;
        package::XlsxResult<StoredFormula> f = read_formula_bytes(r);
        if (!f) return f.error();
        // A last row or column before the first is raised to it, so rows 5 to 3 become row 5 alone
        // and the range is never reversed.
        f->range = core::RangeRef{{first_row, first_col},
                                  {std::max(first_row, last_row), uint32_t(std::max(first_col, last_col))}};
        // Filed under the formula cell read last, which is the position that pointing cells give
        // as their master. With no formula cell so far, the record is dropped.
        if (last_formula_cell_) array_formulas_[*last_formula_cell_] = std::move(f).value();
        break;
      }
      case 0x0225: {
        const uint16_t options = r.u16(), twips = r.u16();
        // A failed read also leaves here and is reported by the check after the switch.
        if (r.failed() || twips == 0 || (options & 0x02)) break;
        // Remembered for row_record: when the default height was set by hand, later rows are not
        // raised to the least fitted height.
        default_height_by_hand_ = options & 0x01;
        read_.sheet.default_row_height =
            default_height_by_hand_ ? row_pixels(twips) : std::max(row_pixels(twips), least_row_height_);
        break;
      }
      case 0x0236:
        notices_.push("What-if data tables are not supported; their values were kept.");
        break;
      case 0x027E: {
        const uint16_t row = r.u16(), col = r.u16(), xf = r.u16();
        const uint32_t rk = r.u32();
        if (r.failed()) break;
        return put_cell(row, col, xf, number_value(biff_rk_number(rk)));
      }
      case 0x04BC: {
        r.skip(8);
        if (r.failed()) break;
        package::XlsxResult<StoredFormula> f = read_formula_bytes(r);
        if (!f) return f.error();
        // Filed like an array formula, under the last formula cell, but without a range.
        if (last_formula_cell_) shared_formulas_[*last_formula_cell_] = std::move(f).value();
        break;
      }
      default:
        break;
    }
    // One check serves all the cases that break out, including those that stopped on a failed
    // read.
    if (r.failed()) return r.error_value();
    return {};
  }

  // The first pass sets formulas and the second clears cells covered by arrays. The order matters,
  // because the second looks for the array on the master's formula.
  XlsSheetRead finish() {
    for (const ExpCell& e : exp_cells_) {
      const CellPos master{e.master_row, e.master_col};
      if (auto a = array_formulas_.find(master); a != array_formulas_.end()) {
        // Only the master cell carries an array formula. The other cells pointing at it get none
        // here.
        if (e.row == e.master_row && e.col == e.master_col)
          set_formula(e.row, e.col, a->second.tokens, a->second.extra, 0, a->second.range);
      } else if (auto s = shared_formulas_.find(master); s != shared_formulas_.end()) {
        // Decoded afresh for each cell with that cell's own row and column, in mode 1, and not
        // copied from the master.
        set_formula(e.row, e.col, s->second.tokens, s->second.extra, 1, std::nullopt);
      } else {
        add_phrase("a shared formula that is missing from the file");
      }
    }
    for (const ExpCell& e : exp_cells_) {
      if (e.row == e.master_row && e.col == e.master_col) continue;
      const model::CellView master = model::find_cell(read_.sheet.cells, e.master_row, e.master_col);
      const model::Formula* f = master ? master.formula() : nullptr;
      // If the master's formula did not decode, or its range does not reach this cell, the saved
      // value stays.
      if (!f || !f->array() || !f->array()->contains(core::CellRef{e.row, e.col})) continue;
      const uint32_t style = model::cell_style_index(read_.sheet, e.row, e.col);
      // Removes the saved value but keeps the style, as the array formula in the master now covers
      // this cell.
      model::cell_store_set(read_.sheet.cells, e.row, e.col, model::Cell{core::Value(), nullptr, style});
    }
    if (outside_cells_) notices_.push(fmt::format("{} cells outside the grid were skipped.", outside_cells_));
    for (const std::string& phrase : phrases_)
      notices_.push(fmt::format("Some formulas use {}; their saved results were kept as values.", phrase));
    return std::move(read_);
  }

 private:
  package::XlsxStatus put_cell(uint32_t row, uint32_t col, uint16_t xf, core::Value value) {
    // Columns run from 0 to 255. A cell beyond them is counted for one summary notice and is not
    // an error. Rows come from 16-bit fields and need no check here.
    if (col > 255) {
      ++outside_cells_;
      return {};
    }
    // An unknown format index falls back to style 0.
    const uint32_t style = xf < styles_.size() ? styles_[xf] : 0;
    // An empty cell without a style is neither stored nor counted towards the cell limit.
    if (value.is_empty() && style == 0) return {};
    if (auto st = count_xls_cells(counters_); !st) return st;
    model::cell_store_set(read_.sheet.cells, row, col, model::Cell{std::move(value), nullptr, style});
    return {};
  }

  void add_phrase(std::string_view phrase) {
    // Each phrase is kept once, so a thousand formulas with the same problem still give one
    // notice.
    if (std::find(phrases_.begin(), phrases_.end(), phrase) == phrases_.end()) phrases_.emplace_back(phrase);
  }

  // Decodes tokens to an expression, prints it as text and builds the cell's formula from that
  // text. Each early return leaves the cell as it was, with its saved result, and adds a phrase
  // for the notices.
  void set_formula(uint32_t row, uint32_t col, std::string_view tokens, std::string_view extra, uint8_t mode,
                   const std::optional<core::RangeRef>& range) {
    // An array formula was evaluated as arrays throughout; any other took one
    // value where its tokens asked for one.
    BiffFormulaResult decoded =
        decode_biff_formula(tokens, extra, row, col, mode, !range.has_value(), globals_.links);
    if (const auto* failure = std::get_if<BiffFormulaFailure>(&decoded)) {
      add_phrase(failure->phrase);
      return;
    }
    const std::string text = formula::print_formula_string(std::get<formula::Expr>(decoded));
    // A one-cell array formula keeps its range too: evaluated as an array, it
    // shows the first value of its result rather than spilling it.
    const bool array = range && (range->rows() > 1 || range->cols() > 1);
    // A column of formulas filled down shares the first one's tree.
    std::optional<model::Formula> moved = range ? std::nullopt : column_trees_.moved_down(text, row, col);
    // Parsing is needed only when no tree could be reused from the column.
    model::Formula f = moved ? std::move(*moved) : model::formula_from_text(text);
    if (!f.shape) {
      add_phrase("syntax Varnell can't parse yet");
      return;
    }
    if (range) f.set_array(*range);
    if (array) read_.array_masters.emplace_back(row, col);
    if (!moved) column_trees_.share(f, row, col);
    // The cell is rebuilt whole, so the saved value and style are carried over from the stored
    // one.
    const model::CellView existing = model::find_cell(read_.sheet.cells, row, col);
    model::Cell cell{existing ? existing.value() : core::Value(), model::make_formula(std::move(f)),
                     existing ? existing.style() : 0u};
    model::cell_store_set(read_.sheet.cells, row, col, std::move(cell));
  }

  package::XlsxStatus formula_record(BiffRecord& r) {
    const uint16_t row = r.u16(), col = r.u16(), xf = r.u16();
    uint8_t result[8];
    for (uint8_t& b : result) b = r.u8();
    r.u16();
    r.skip(4);
    if (r.failed()) return r.error_value();
    package::XlsxResult<StoredFormula> f = read_formula_bytes(r);
    if (!f) return f.error();
    core::Value value;
    bool string_result = false;
    // Two 0xFF bytes at the end mark a result that is not a number. Byte 0 then gives its kind and
    // byte 2 its value: 01 00 01 00 00 00 FF FF is TRUE.
    if (result[6] != 0xFF || result[7] != 0xFF) {
      double d;
      std::memcpy(&d, result, 8);
      value = number_value(d);
    } else if (result[0] == 0) {
      // The text itself comes in a later record, so the cell is stored empty for now.
      string_result = true;
    } else if (result[0] == 1) {
      value = core::Value::boolean(result[2] != 0);
    } else if (result[0] == 2) {
      value = core::Value::error(biff_error_value(result[2]));
    } else if (result[0] == 3) {
      value = core::Value::text(std::string_view());
    }
    if (col > 255) {
      ++outside_cells_;
      return {};
    }
    // Unlike in put_cell, the cell is stored and counted even when it is empty and has no style,
    // since it is about to receive a formula or text.
    if (auto st = count_xls_cells(counters_); !st) return st;
    const uint32_t style = xf < styles_.size() ? styles_[xf] : 0;
    model::cell_store_set(read_.sheet.cells, row, col, model::Cell{std::move(value), nullptr, style});
    // Shared and array formula records name no formula cell of their own here, so they attach to
    // this one.
    last_formula_cell_ = CellPos{row, col};
    if (string_result) pending_string_ = PendingString{row, col, style};
    // Five bytes starting with 0x01 are a pointer to a master cell, row then column, low byte
    // first: 01 04 00 02 00 means row 4, column 2.
    if (f->tokens.size() == 5 && uint8_t(f->tokens[0]) == 0x01) {
      const auto* t = reinterpret_cast<const uint8_t*>(f->tokens.data());
      exp_cells_.push_back(ExpCell{row, col, uint32_t(t[1] | t[2] << 8), uint32_t(t[3] | t[4] << 8)});
    } else {
      set_formula(row, col, f->tokens, f->extra, 0, std::nullopt);
    }
    return {};
  }

  package::XlsxStatus string_record(BiffRecord& r) {
    // A string record with no formula waiting for it is ignored.
    if (!pending_string_) return {};
    const PendingString pending = *pending_string_;
    pending_string_.reset();
    std::string text = r.unicode_string();
    if (r.failed()) return r.error_value();
    if (auto st = count_xls_text(counters_, text.size()); !st) return st;
    const model::CellView existing = model::find_cell(read_.sheet.cells, pending.row, pending.col);
    // Starts from the stored cell because formula_record may already have set its formula. Only
    // the value is replaced.
    model::Cell cell = existing ? existing.to_cell() : model::Cell{core::Value(), nullptr, pending.style};
    cell.value = core::text_value_from_string(std::move(text));
    model::cell_store_set(read_.sheet.cells, pending.row, pending.col, std::move(cell));
    return {};
  }

  void colinfo(BiffRecord& r) {
    const uint16_t first = r.u16();
    const uint16_t last = std::min<uint16_t>(r.u16(), 255);
    const uint16_t width = r.u16(), xf = r.u16(), options = r.u16();
    // With last capped at 255, this also drops a span that starts beyond the grid.
    if (r.failed() || first > last) return;
    const double chars = double(width) / 256;
    // Widths are in 1/256 of a character, at 7 pixels a character: 2340 gives (2340 + 18) / 256 *
    // 7 = 64.48, cut to 64.
    const float pixels =
        chars == 0 ? 0.0f : float(std::trunc(((std::min(chars, 255.0) * 256 + 18) / 256) * 7));
    model::LineInfo info;
    if ((options & 0x02) || pixels != read_.sheet.default_col_width) info.size = pixels;
    info.hidden = options & 0x01;
    info.outline = uint8_t((options >> 8) & 0x07);
    info.collapsed = options & 0x1000;
    if (xf < styles_.size() && styles_[xf] != 0) info.style = styles_[xf];
    // Columns that differ in nothing from the defaults are left out of the map.
    if (info == model::LineInfo{}) return;
    model::LineMap& cols = read_.sheet.cols.mut();
    for (uint32_t c = first; c <= last; ++c) cols.set(c, info);
  }

  void row_record(BiffRecord& r) {
    const uint16_t row = r.u16();
    r.skip(4);
    const uint16_t height = r.u16();
    r.skip(4);
    const uint32_t options = r.u32();
    if (r.failed()) return;
    float pixels = row_pixels(height);
    // A zero height hides the row, whatever font it was measured for.
    if (!(options & 0x40) && !default_height_by_hand_ && pixels > 0)
      pixels = std::max(pixels, least_row_height_);
    model::LineInfo info;
    // A height within half a pixel of the sheet's default counts as the default, unless bit 0x40
    // is set, which always keeps the row's own height.
    if ((options & 0x40) || std::fabs(pixels - read_.sheet.default_row_height) > 0.5f) info.size = pixels;
    info.outline = uint8_t(options & 0x07);
    info.collapsed = options & 0x10;
    info.hidden = options & 0x20;
    info.custom = options & 0x40;
    if (options & 0x80) {
      // The format index sits in bits 16 to 27 and counts only with bit 0x80 set: options
      // 0x000F0080 name format 15.
      const uint32_t xf = (options >> 16) & 0x0FFF;
      if (xf < styles_.size() && styles_[xf] != 0) info.style = styles_[xf];
    }
    if (info == model::LineInfo{}) return;
    read_.sheet.rows.mut().set(row, info);
  }

  package::XlsxStatus merges(BiffRecord& r) {
    const uint16_t count = r.u16();
    if (r.failed()) return r.error_value();
    // Reads no more ranges than the record holds: a count of 10 with 24 bytes left gives 3.
    const uint64_t n = std::min<uint64_t>(count, r.remaining() / 8);
    for (uint64_t i = 0; i < n; ++i) {
      // Both rows come before both columns in the record.
      const uint16_t r1 = r.u16(), r2 = r.u16(), c1 = r.u16(), c2 = r.u16();
      if (r.failed()) return r.error_value();
      if (r2 < r1 || c2 < c1 || c2 > 255) continue;
      if (read_.sheet.merges.size() >= kMaxMerges)
        return package::XlsxError::too_large("XLS: too many merged ranges");
      // A merge of a single cell has no effect and is not kept.
      if (r1 == r2 && c1 == c2) continue;
      read_.sheet.merges.push_back(core::RangeRef{{r1, c1}, {r2, c2}});
    }
    return {};
  }

  // The reader holds references to what the caller passed, so those objects must outlive it.
  const XlsGlobals& globals_;
  const XfStyleMap& styles_;
  XlsCounters& counters_;
  package::NoticeList& notices_;
  const float least_row_height_;
  bool default_height_by_hand_ = false;
  XlsSheetRead read_;
  std::optional<CellPos> last_formula_cell_;
  std::optional<PendingString> pending_string_;
  uint64_t outside_cells_ = 0;
  std::vector<std::string> phrases_;
  // Keyed by master cell and looked up in finish, where an array formula at the same cell takes
  // precedence.
  std::map<CellPos, StoredFormula> shared_formulas_;
  std::map<CellPos, StoredFormula> array_formulas_;
  std::vector<ExpCell> exp_cells_;
  model::ColumnTreeSharing column_trees_;
};

}  // namespace

package::XlsxStatus count_xls_cells(XlsCounters& counters) {
  // Counts first and compares after, so exactly kXlsCellLimit cells still pass.
  if (++counters.cells > kXlsCellLimit)
    return package::XlsxError::too_large("XLS: more than 4 million cells");
  return {};
}

package::XlsxStatus count_xls_text(XlsCounters& counters, uint64_t bytes) {
  // An unsigned sum smaller than its first part has wrapped. It is then pinned to the maximum, so
  // the limit check still fails.
  counters.text_bytes =
      counters.text_bytes + bytes < counters.text_bytes ? UINT64_MAX : counters.text_bytes + bytes;
  if (counters.text_bytes > kXlsTextLimit)
    return package::XlsxError::too_large("XLS: more than 256 MB of text");
  return {};
}

package::XlsxStatus count_xls_record(XlsCounters& counters) {
  if (++counters.records > counters.record_limit)
    return package::XlsxError::too_large("XLS: too many records");
  return {};
}

package::XlsxResult<std::optional<XlsSheetRead>> read_xls_sheet(
    std::string_view stream, const XlsSheetEntry& entry, const XlsGlobals& globals, const XfStyleMap& styles,
    XlsCounters& counters, package::NoticeList& notices) {
  // Covers an empty stream as well, and keeps the reader's start position inside the bytes.
  if (entry.offset >= stream.size())
    return xls_error(fmt::format("sheet '{}' points outside the Workbook stream", entry.name));
  BiffStream records(stream, entry.offset);
  package::XlsxResult<std::optional<BiffRecord>> first = records.next();
  if (!first) return first.error();
  if (!first->has_value()) return xls_error("missing sheet substream");
  BiffRecord& bof = **first;
  if (bof.type != kBiffBof) return xls_error("a substream does not start with a BOF record");
  const uint16_t version = bof.u16(), kind = bof.u16();
  if (bof.failed()) return bof.error_value();
  // A substream of another version or kind gives none and not an error, so the caller can tell it
  // from a damaged sheet.
  if (version != 0x0600 || kind != 0x0010) return std::optional<XlsSheetRead>();

  SheetReader reader(entry, globals, styles, counters, notices);
  // Depth starts at 1 for the BOF already read. Each nested BOF adds one and each EOF takes one
  // away, so an inner EOF does not end the sheet.
  for (uint32_t depth = 1;;) {
    package::XlsxResult<std::optional<BiffRecord>> next = records.next();
    if (!next) return next.error();
    // A stream that ends without the closing EOF still yields the cells read so far.
    if (!next->has_value()) break;
    // Placed before the nesting checks, so records inside nested substreams use up the limit too.
    if (auto st = count_xls_record(counters); !st) return st.error();
    BiffRecord& r = **next;
    if (r.type == kBiffBof) {
      ++depth;
      continue;
    }
    if (r.type == kBiffEof) {
      if (--depth == 0) break;
      continue;
    }
    // Records of a nested substream are passed over, or their contents would land in this sheet.
    if (depth != 1) continue;
    if (auto st = reader.handle(r); !st) return st.error();
  }
  return std::optional<XlsSheetRead>(reader.finish());
}

}  // namespace imports
