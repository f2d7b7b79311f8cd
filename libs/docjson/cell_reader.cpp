/*
 * Reads cells, formulas, values, references and pictures from JSON text straight into the model,
 * without building a JSON tree. Each reader takes a TextReader, moves it past what it read, and
 * returns false after recording a failure. Records go through read_record, which calls back with a
 * field index that the lambdas map to members. A cell store is read as bands of rows of columns;
 * its cells are gathered in a CellCollector, which resolves repeated keys and sorts them before
 * they are merged into the store.
 */
#include "docjson/cell_reader.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "docjson/names.h"
#include "docjson/record_reader.h"
#include "model/band.h"
#include "model/base64.h"

namespace docjson {

namespace {

// Each entry applies to the field at the same position in the field list of its shape, so the two
// must be changed together.
constexpr std::array<FieldRule, 2> kTwoRequired = {FieldRule::Required, FieldRule::Required};
constexpr std::array<FieldRule, 3> kThreeRequired = {FieldRule::Required, FieldRule::Required,
                                                     FieldRule::Required};
constexpr std::array<FieldRule, 3> kCellRules = {FieldRule::Required, FieldRule::Optional,
                                                 FieldRule::Required};
constexpr std::array<FieldRule, 2> kFormulaRules = {FieldRule::Required, FieldRule::Optional};
constexpr std::array<FieldRule, 1> kOneRequired = {FieldRule::Required};

const RecordShape kCellRefShape{kCellRefFields, "struct CellRef", kTwoRequired};
const RecordShape kRangeRefShape{kRangeRefFields, "struct RangeRef", kTwoRequired};
const RecordShape kArrayShape{kArrayFields, "struct Array", kThreeRequired};
const RecordShape kFormulaShape{kFormulaFields, "struct Formula", kFormulaRules};
const RecordShape kCellShape{kCellFields, "struct Cell", kCellRules};
const RecordShape kCellPictureShape{kCellPictureFields, "struct CellPicture", kThreeRequired};
const RecordShape kCellStoreShape{kCellStoreFields, "struct CellStore", kTwoRequired};
const RecordShape kBandShape{kBandFields, "struct Band", kOneRequired};

constexpr std::string_view kValueDescription = "adjacently tagged enum Value";

// Reads the content that belongs to a kind already known. The kind is an index into
// kValueKindNames cast to ValueKind, so the names must stay in the order of the enum; the same
// holds for kCellErrorNames and CellError.
bool read_value_content(TextReader& r, size_t kind, core::Value& out) {
  switch (static_cast<core::ValueKind>(kind)) {
    case core::ValueKind::Empty:
      if (r.peek() == 'n') return r.read_literal("null");
      return fail_invalid_type(r, "unit variant Value::Empty");
    case core::ValueKind::Number: {
      // Written null when it was not finite, which no cell can hold.
      double x;
      if (r.peek() == 'n') return out = core::Value::error(core::CellError::Num), r.read_literal("null");
      if (!read_f64(r, x)) return false;
      out = core::Value::number(x);
      return true;
    }
    case core::ValueKind::Text: {
      std::string text;
      if (!read_text(r, text)) return false;
      out = core::Value::text(text);
      return true;
    }
    case core::ValueKind::Bool: {
      bool b;
      if (!read_bool(r, b)) return false;
      out = core::Value::boolean(b);
      return true;
    }
    case core::ValueKind::Error: {
      size_t index;
      if (!read_unit_variant(r, kCellErrorNames, index)) return false;
      out = core::Value::error(static_cast<core::CellError>(index));
      return true;
    }
    case core::ValueKind::Array: {
      core::Array array;
      if (!array_deserialize(r, array)) return false;
      out = core::Value::array(std::move(array));
      return true;
    }
  }
  return false;
}

// Reads the object form, whose members may come in either order. The content cannot be understood
// before its kind, so a `v` met first is skipped and read again once `t` is known. Unknown members
// are skipped, and a second `t` or `v` is an error. Expects the opening bracket to be consumed
// already.
bool value_object(TextReader& r, core::Value& out) {
  bool have_kind = false, have_content = false, more;
  size_t kind = 0;
  size_t content_offset = 0;  // of a `v` met before `t`
  bool content_waits = false;
  std::string key;
  for (bool first = true;; first = false) {
    if (!next_member(r, first, more)) return false;
    if (!more) break;
    if (!r.read_string(key)) return false;
    const bool is_kind = key == "t", is_content = key == "v";
    if (!is_kind && !is_content) {
      if (!r.skip_member_value()) return false;
      continue;
    }
    bool& seen = is_kind ? have_kind : have_content;
    if (seen) {
      r.skip_whitespace();
      return r.fail_consumed("duplicate field `" + key + "`");
    }
    seen = true;
    if (!r.expect_colon()) return false;
    if (is_kind) {
      if (!read_variant_name(r, kValueKindNames, kind)) return false;
      if (content_waits) {
        // For {"v":5,"t":...} the reader goes back to the 5, reads it as the kind now known, and
        // then returns to just after the kind to carry on with the remaining members.
        const size_t resume = r.offset();
        r.seek(content_offset);
        if (!read_value_content(r, kind, out)) return false;
        r.seek(resume);
        content_waits = false;
      }
    } else if (have_kind) {
      if (!read_value_content(r, kind, out)) return false;
    } else {
      r.skip_whitespace();
      content_offset = r.offset();
      content_waits = true;
      // Moves past the content without interpreting it; whether it suits the kind is decided in
      // the second reading.
      if (!r.skip_value()) return false;
    }
  }
  r.close_bracket();
  if (!have_kind) return r.fail_consumed("missing field `t`");
  // Empty is the one kind that may come without content.
  if (!have_content && kind != size_t(core::ValueKind::Empty)) return r.fail_consumed("missing field `v`");
  if (!have_content) out = core::Value();
  return true;
}

// Reads the form [kind, content], in that fixed order and with exactly two elements. Expects the
// opening bracket to be consumed already.
bool value_array(TextReader& r, core::Value& out) {
  bool more;
  size_t kind;
  if (!next_element(r, true, more)) return false;
  if (!more)
    return r.close_bracket(), r.fail_consumed("invalid length 0, expected adjacently tagged enum Value");
  if (!read_variant_name(r, kValueKindNames, kind)) return false;
  if (!next_element(r, false, more)) return false;
  if (!more)
    return r.close_bracket(), r.fail_consumed("invalid length 1, expected adjacently tagged enum Value");
  if (!read_value_content(r, kind, out)) return false;
  const int c = r.peek();
  if (c == ']') {
    r.close_bracket();
    return true;
  }
  if (c < 0) return r.fail_syntax("EOF while parsing a list");
  // A comma before the closing bracket gets its own message; a third element is reported as
  // trailing characters.
  if (c == ',') {
    r.advance();
    if (r.peek() == ']') return r.fail_syntax("trailing comma");
  }
  return r.fail_syntax("trailing characters");
}

// The limits are spelled out in the message, so they have to follow core::kLastRow and
// core::kLastCol if those change.
bool fail_outside_sheet(TextReader& r, uint32_t row, uint32_t col) {
  return r.fail_consumed("cell outside the sheet: row " + std::to_string(row) + ", column " +
                         std::to_string(col) + " (rows 0 to 1048575, columns 0 to 16383)");
}

// A cell with where it stood in the text: which occurrence of its band key
// and of its row key, so that a key given twice replaces the earlier value.
struct PendingCell {
  model::TakenCell taken;
  uint32_t band_occurrence;
  uint32_t row_occurrence;
};

// Gathers cells in text order. Calls must nest as the text does: begin_band, then begin_row, then
// add, since add files a cell under the latest band and row. While keys keep rising, the cells are
// already sorted and unique and take() hands them over as they are; otherwise settle() runs first.
class CellCollector {
 public:
  std::vector<PendingCell> cells;
  std::vector<uint32_t> band_keys;                  // per band occurrence
  std::vector<std::pair<uint32_t, uint32_t>> rows;  // per row occurrence: band occurrence, row
  bool ordered = true;

  void begin_band(uint32_t key) {
    if (!band_keys.empty() && key <= band_keys.back()) ordered = false;
    band_keys.push_back(key);
    // Rows are compared within their band; -1 lets row 0 pass as the first one. The column is
    // reset in the same way for each row.
    last_row_ = -1;
  }
  void begin_row(uint32_t row) {
    if (int64_t(row) <= last_row_) ordered = false;
    last_row_ = row;
    rows.emplace_back(uint32_t(band_keys.size() - 1), row);
    last_col_ = -1;
  }
  void add(uint32_t col, model::Cell cell) {
    if (int64_t(col) <= last_col_) ordered = false;
    last_col_ = col;
    const uint32_t row = rows.back().second;
    if (!cells.empty()) {
      const auto& prev = cells.back().taken;
      // Catches what the checks per band miss: a later band whose rows lie at or before those
      // already collected.
      if (prev.row > row || (prev.row == row && prev.col >= col)) ordered = false;
    }
    cells.push_back({{row, col, std::move(cell)}, uint32_t(band_keys.size() - 1), uint32_t(rows.size() - 1)});
  }

  // The cells that survive repeated keys, sorted by row then column.
  std::vector<model::TakenCell> take() {
    std::vector<model::TakenCell> out;
    out.reserve(cells.size());
    if (!ordered) settle();
    for (auto& c : cells) out.push_back(std::move(c.taken));
    return out;
  }

 private:
  // Drops cells under a band or row key that is given again later, sorts the rest, and then keeps
  // one cell per position. If band key 0 occurs twice, band_keys is {0, 0} and last_band[0] is 1,
  // so each cell of occurrence 0 goes, including rows the second occurrence does not mention.
  void settle() {
    std::unordered_map<uint32_t, uint32_t> last_band;
    for (uint32_t k = 0; k < band_keys.size(); ++k) last_band[band_keys[k]] = k;
    // The key pairs the band occurrence with the row, so the same row under two different bands is
    // not a repeat here; the last step deals with it.
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> last_row;
    for (uint32_t k = 0; k < rows.size(); ++k) last_row[rows[k]] = k;
    std::erase_if(cells, [&](const PendingCell& c) {
      return last_band[band_keys[c.band_occurrence]] != c.band_occurrence ||
             last_row[rows[c.row_occurrence]] != c.row_occurrence;
    });
    // The sort must be stable: cells at the same position stay in text order, which lets the loop
    // below keep the later one.
    std::stable_sort(cells.begin(), cells.end(), [](const PendingCell& a, const PendingCell& b) {
      return a.taken.row != b.taken.row ? a.taken.row < b.taken.row : a.taken.col < b.taken.col;
    });
    // A row given under two bands: the later in the text wins per cell.
    std::vector<PendingCell> kept;
    kept.reserve(cells.size());
    for (auto& c : cells) {
      if (!kept.empty() && kept.back().taken.row == c.taken.row && kept.back().taken.col == c.taken.col)
        kept.back() = std::move(c);
      else
        kept.push_back(std::move(c));
    }
    cells = std::move(kept);
  }

  int64_t last_row_ = -1;
  int64_t last_col_ = -1;
};

}  // namespace

// Reads a number used as an object key, starting at its opening quote. The first character is
// checked by hand so that a key such as " 5" is refused, and the closing quote must follow the
// digits directly, so "12a" fails as well.
bool read_u32_key(TextReader& r, uint32_t& number) {
  r.advance();  // the opening quote
  const int c = r.at_end() ? -1 : static_cast<unsigned char>(r.text()[r.offset()]);
  if (c != '-' && (c < '0' || c > '9'))
    return r.fail_consumed("invalid value: expected key to be a number in quotes");
  if (!read_u32(r, number)) return false;
  if (r.at_end()) return r.fail_syntax("EOF while parsing a value");
  if (r.text()[r.offset()] != '"') return r.fail_syntax("expected `\"`");
  r.advance();
  return true;
}

bool cell_ref_deserialize(TextReader& r, core::CellRef& out) {
  if (!read_record(r, kCellRefShape,
                   [&](TextReader& r, size_t field) { return read_u32(r, field == 0 ? out.row : out.col); }))
    return false;
  // Checked after the whole record, when both coordinates are known.
  if (out.row > core::kLastRow || out.col > core::kLastCol) return fail_outside_sheet(r, out.row, out.col);
  return true;
}

bool range_ref_deserialize(TextReader& r, core::RangeRef& out) {
  if (!read_record(r, kRangeRefShape, [&](TextReader& r, size_t field) {
        return cell_ref_deserialize(r, field == 0 ? out.start : out.end);
      }))
    return false;
  // Rows and columns are ordered separately, so any two opposite corners work: start (5, 1) and
  // end (2, 3) become start (2, 1) and end (5, 3).
  if (out.start.row > out.end.row) std::swap(out.start.row, out.end.row);
  if (out.start.col > out.end.col) std::swap(out.start.col, out.end.col);
  return true;
}

bool value_deserialize(TextReader& r, core::Value& out) {
  const int c = r.peek();
  if (c != '{' && c != '[') return fail_invalid_type(r, kValueDescription);
  if (!r.open_bracket()) return false;
  return c == '{' ? value_object(r, out) : value_array(r, out);
}

bool array_deserialize(TextReader& r, core::Array& out) {
  out = core::Array{};
  out.rows = out.cols = 0;
  if (!read_record(r, kArrayShape, [&](TextReader& r, size_t field) {
        if (field == 0) return read_usize(r, out.rows);
        if (field == 1) return read_usize(r, out.cols);
        out.data.clear();
        return read_list(r, [&](TextReader& r) {
          // Charged before the list grows, so a refusal stops the reading before the element is
          // added.
          if (!r.charge(sizeof(core::Value))) return false;
          out.data.emplace_back();
          // The reference to the last element stays valid during the nested read, because an inner
          // array is read into a list of its own.
          return value_deserialize(r, out.data.back());
        });
      }))
    return false;
  // The shape is compared with the data once all fields are in: 2 rows and 3 columns need exactly
  // 6 values. Zero sizes and a product that overflows 64 bits are refused too, so rows times cols
  // can be relied on afterwards.
  uint64_t cells = 0;
  if (out.rows == 0 || out.cols == 0 || __builtin_mul_overflow(out.rows, out.cols, &cells) ||
      cells != out.data.size())
    return r.fail_consumed("an array of " + std::to_string(out.rows) + " rows and " +
                           std::to_string(out.cols) + " columns cannot hold " +
                           std::to_string(out.data.size()) + " values");
  return true;
}

// Builds the formula from its text and optional array range. With sharing given, the formula is
// offered to the column's shared trees for its row and column; this happens before make_formula,
// which takes the finished formula over.
bool formula_deserialize(TextReader& r, model::FormulaPtr& out, const CellTreeSharing* sharing) {
  std::string text;
  std::optional<core::RangeRef> array;
  if (!read_record(r, kFormulaShape, [&](TextReader& r, size_t field) {
        if (field == 0) return read_text(r, text);
        return read_optional(r, array, range_ref_deserialize);
      }))
    return false;
  model::Formula formula(std::move(text));
  formula.set_array(array);
  if (sharing) sharing->columns.give_tree(formula, sharing->row, sharing->col);
  out = model::make_formula(std::move(formula));
  return true;
}

bool cell_deserialize(TextReader& r, model::Cell& out, const CellTreeSharing* sharing) {
  return read_record(r, kCellShape, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        return value_deserialize(r, out.value);
      case 1: {
        // A null formula clears the pointer, leaving a cell with just a value and a style.
        if (r.peek() == 'n') return out.formula.reset(), r.read_literal("null");
        return formula_deserialize(r, out.formula, sharing);
      }
      default:
        return read_u32(r, out.style);
    }
  });
}

bool cell_picture_deserialize(TextReader& r, model::CellPicture& out) {
  return read_record(r, kCellPictureShape, [&](TextReader& r, size_t field) {
    if (field == 1) return read_text(r, out.mime);
    if (field == 2) return read_text(r, out.alt);
    std::string text;
    if (!read_text(r, text)) return false;
    // The picture's bytes are replaced after decoding succeeds; text that is not base64 fails the
    // read.
    auto bytes = model::base64_decode_bytes(text);
    if (!bytes) {
      r.skip_whitespace();
      return r.fail_consumed("invalid base64");
    }
    out.data = std::move(*bytes);
    return true;
  });
}

// Reads into a collector and replaces the store at the end, so a failed read leaves the old store
// as it was. The notes are filled along the way and may have changed even then.
bool cell_store_deserialize(TextReader& r, model::CellStore& out, CellReadNotes* notes) {
  CellCollector collect;
  model::ColumnTreeSharing columns;
  uint64_t len = 0;
  auto read_cell = [&](TextReader& r, uint32_t col) {
    // A cell outside the sheet is reported from this position, before its content. The check
    // itself comes after the cell is read, so an error inside the cell is reported first.
    const size_t key_end = r.offset();
    model::Cell cell;
    const uint32_t row = collect.rows.back().second;
    // The column sharing lives for the whole store, while this small wrapper adds the position of
    // the current cell.
    const CellTreeSharing sharing{columns, row, col};
    if (!r.charge(sizeof(PendingCell)) || !cell_deserialize(r, cell, &sharing)) return false;
    if (row > core::kLastRow || col > core::kLastCol) {
      r.seek(key_end);
      return fail_outside_sheet(r, row, col);
    }
    // The strict comparison keeps the offset of the first cell with the highest style. It runs
    // before empty cells are left out, so their styles count as well.
    if (notes && cell.style > notes->max_style) {
      notes->max_style = cell.style;
      notes->max_style_offset = r.offset();
    }
    if (model::cell_is_empty(cell)) return true;
    collect.add(col, std::move(cell));
    return true;
  };
  // The row key is used as the sheet row without adding anything from the band key, which serves
  // to find repeated and unordered bands.
  auto read_band = [&](TextReader& r, uint32_t key) {
    collect.begin_band(key);
    return read_record(r, kBandShape, [&](TextReader& r, size_t) {
      return read_u32_map(r, [&](TextReader& r, uint32_t row) {
        collect.begin_row(row);
        return read_u32_map(r, read_cell);
      });
    });
  };
  if (!read_record(r, kCellStoreShape, [&](TextReader& r, size_t field) {
        return field == 0 ? read_u32_map(r, read_band) : read_usize(r, len);
      }))
    return false;
  std::vector<model::TakenCell> cells = collect.take();
  out = model::CellStore();
  // The merge needs cells sorted by row and column without repeats, which take() provides.
  model::cell_store_merge_sorted(out, cells);
  return true;
}

}  // namespace docjson
