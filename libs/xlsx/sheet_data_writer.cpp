#include "xlsx/sheet_data_writer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/value.h"
#include "formula/print_template.h"
#include "model/formula_tree.h"
#include "model/formula_walk.h"
#include "model/sheet_cells.h"
#include "model/table.h"
#include "model/workbook.h"
#include "package/xml/xml_write.h"
#include "package/xml/xstring.h"
#include "package/zip/chunked_deflate.h"
#include "xlsx/array_formula.h"
#include "xlsx/cell_pictures_writer.h"
#include "xlsx/dynamic_marks.h"
#include "xlsx/formula_text.h"
#include "xlsx/implicit_intersection.h"
#include "xlsx/kept_rich_values.h"
#include "xlsx/save_package.h"
#include "xlsx/worksheet_layout_writer.h"

namespace xlsx {

namespace {

// A position some source other than the cell store puts a cell at.
struct ExtraCell {
  core::CellRef at;
  const model::CellPicturePtr* picture = nullptr;
  const std::string* header = nullptr;
  const core::Value* spill = nullptr;
};

// The three ordered maps merged into one ordered list of positions.
std::vector<ExtraCell> collect_extra_cells(const model::CellPictureMap& pictures,
                                           const SheetOverlays& overlays) {
  std::vector<ExtraCell> extras;
  extras.reserve(pictures.size() + overlays.headers.size() + overlays.spills.size());
  for (const auto& [at, picture] : pictures) extras.push_back(ExtraCell{at, &picture, nullptr, nullptr});
  for (const auto& [at, text] : overlays.headers) extras.push_back(ExtraCell{at, nullptr, &text, nullptr});
  for (const auto& [at, value] : overlays.spills) extras.push_back(ExtraCell{at, nullptr, nullptr, &value});
  std::stable_sort(extras.begin(), extras.end(),
                   [](const ExtraCell& a, const ExtraCell& b) { return a.at < b.at; });
  // Entries of one position fold into the first.
  size_t kept = 0;
  for (size_t i = 0; i < extras.size(); ++i) {
    if (kept > 0 && extras[kept - 1].at == extras[i].at) {
      ExtraCell& into = extras[kept - 1];
      if (extras[i].picture) into.picture = extras[i].picture;
      if (extras[i].header) into.header = extras[i].header;
      if (extras[i].spill) into.spill = extras[i].spill;
    } else {
      extras[kept++] = extras[i];
    }
  }
  extras.resize(kept);
  return extras;
}

bool row_has_settings(const model::LineInfo& l) {
  return l.hidden || l.outline != 0 || l.collapsed || l.custom || l.size || l.style;
}

// Asked once per package: every sheet written asks.
bool workbook_has_tables(const model::Workbook& workbook, PackageWriter& package) {
  if (!package.workbook_has_tables)
    package.workbook_has_tables = std::any_of(workbook.sheets.begin(), workbook.sheets.end(),
                                              [](const auto& s) { return !s->tables.empty(); });
  return *package.workbook_has_tables;
}

class SheetDataWriter {
 public:
  SheetDataWriter(std::string& out, const model::Workbook& workbook, size_t sheet_index,
                  const model::Sheet& sheet, PackageWriter& package)
      : out_(out),
        workbook_(workbook),
        sheet_index_(sheet_index),
        sheet_(sheet),
        package_(package),
        names_(workbook, sheet_index, &package.table_renames),
        style_count_(workbook.styles->styles.size()),
        any_table_(workbook_has_tables(workbook, package)),
        keeps_value_metadata_(sheet.passthrough && !sheet.passthrough->value_metadata.empty() &&
                              kept_rich_values_writable(workbook)),
        value_metadata_(sheet) {}

  void open_row(uint32_t row, const model::LineInfo* line) {
    row_len_ =
        size_t(std::to_chars(row_text_, row_text_ + sizeof row_text_, uint64_t(row) + 1).ptr - row_text_);
    out_ += "<row r=\"";
    out_.append(row_text_, row_len_);
    out_ += '"';
    if (!line) return;
    if (line->style) {
      out_ += " s=\"";
      append_uint(style_or_zero(*line->style));
      out_ += "\" customFormat=\"1\"";
    }
    if (line->size) {
      out_ += " ht=\"";
      append_xml_number(out_, row_height_points(*line->size));
      out_ += '"';
      if (line->custom) out_ += " customHeight=\"1\"";
    }
    if (line->hidden) out_ += " hidden=\"1\"";
    if (line->outline != 0) {
      out_ += " outlineLevel=\"";
      append_uint(std::min<uint8_t>(line->outline, 7));
      out_ += '"';
    }
    if (line->collapsed) out_ += " collapsed=\"1\"";
  }

  // One cell: the stored slot (null when none) and what else lands there.
  void write_cell(uint32_t row, uint32_t col, const model::CellSlot* slot, const model::FormulaPtr* formula,
                  const ExtraCell* extra) {
    out_ += "<c r=\"";
    char letters[8];
    out_.append(letters, core::write_column_letters(col, letters));
    out_.append(row_text_, row_len_);
    out_ += '"';
    const uint32_t style = slot ? style_or_zero(slot->style) : 0;
    if (style != 0) {
      out_ += " s=\"";
      append_uint(style);
      out_ += '"';
    }

    if (extra && extra->picture) {
      out_ += " t=\"e\" vm=\"";
      append_uint(picture_number(*extra->picture));
      out_ += "\"><v>#VALUE!</v></c>";
      return;
    }

    const core::Value* value = nullptr;
    const model::Formula* f = nullptr;
    static const core::Value kEmpty;
    if (extra && extra->header) {
      out_ += " t=\"s\"><v>";
      append_uint(shared_string_index(package_, *extra->header));
      out_ += "</v></c>";
      return;
    }
    if (slot) {
      value = &slot->value;
      if (formula) f = formula->get();
      if (value->is_empty() && extra && extra->spill) value = extra->spill;
    } else if (extra && extra->spill) {
      value = extra->spill;
    } else {
      value = &kEmpty;
    }
    if (keeps_value_metadata_ && slot) {
      if (auto number = value_metadata_.number(row, col, model::CellView(slot, formula))) {
        out_ += " vm=\"";
        append_uint(*number);
        out_ += '"';
      }
    }
    if (f) {
      write_formula_cell(row, col, *f, *value);
    } else {
      write_constant(*value);
    }
  }

 private:
  uint32_t style_or_zero(uint32_t style) const { return style < style_count_ ? style : 0; }

  void append_uint(uint64_t value) {
    char buf[24];
    out_.append(buf, size_t(std::to_chars(buf, buf + sizeof buf, value).ptr - buf));
  }

  void append_range(const core::RangeRef& range) {
    char buf[core::kRefTextMax];
    out_.append(buf, core::write_range_ref(range, buf));
  }

  uint32_t picture_number(const model::CellPicturePtr& picture) {
    return register_cell_picture(package_, picture);
  }

  // The value as the file holds it: an array shows its first element, a
  // circular reference is 0 (as other spreadsheet programs cache it), and
  // the other errors the file format does not know become #VALUE!.
  static const core::Value& written_value(const core::Value& value) {
    static const core::Value kEmpty;
    static const core::Value kZero = core::Value::number(0);
    const core::Value* scalar = &value;
    if (value.is_array()) {
      const core::Array& array = value.as_array();
      scalar = array.data.empty() ? &kEmpty : &array.data.front();
    }
    return scalar->is_error() && scalar->as_error() == core::CellError::Circ ? kZero : *scalar;
  }

  static core::CellError written_error(core::CellError e) {
    return e == core::CellError::Spill || e == core::CellError::Calc ? core::CellError::Value : e;
  }

  void write_constant(const core::Value& stored) {
    const core::Value& value = written_value(stored);
    switch (value.kind()) {
      case core::ValueKind::Number:
        out_ += "><v>";
        append_xml_number(out_, value.as_number());
        out_ += "</v></c>";
        return;
      case core::ValueKind::Text:
        out_ += " t=\"s\"><v>";
        append_uint(shared_string_index(package_, value.as_text()));
        out_ += "</v></c>";
        return;
      case core::ValueKind::Bool:
        out_ += value.as_bool() ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>";
        return;
      case core::ValueKind::Error:
        out_ += " t=\"e\"><v>";
        out_ += core::error_display_text(written_error(value.as_error()));
        out_ += "</v></c>";
        return;
      default:
        out_ += "/>";
        return;
    }
  }

  void write_formula_cell(uint32_t row, uint32_t col, const model::Formula& formula,
                          const core::Value& stored) {
    const core::CellRef at{row, col};
    home_ = sheet_.tables.empty() ? nullptr : model::table_at(sheet_, row, col);
    std::optional<core::RangeRef> dynamic;
    if (!sheet_.spill_anchors->empty()) {
      if (auto it = sheet_.spill_anchors->find(at); it != sheet_.spill_anchors->end()) dynamic = it->second;
    }
    // A formula read from the plain form, whose "@" stand where that form
    // intersects anyway, is stored in that form again.
    std::optional<model::Formula> plain;
    if (!dynamic && !formula.array() && kept_dynamic_mark(sheet_, row, col)) dynamic = core::RangeRef{at, at};
    if (!dynamic && !formula.array() && needs_array(row, col, formula)) {
      if (const auto tree =
              kept_plain_formula_mark(sheet_, row, col) ? model::formula_ast(formula) : nullptr) {
        if (auto stripped = without_explicit_intersections(workbook_, sheet_index_, row, col, *tree))
          plain = model::formula_from_ast(std::move(*stripped));
      }
      if (!plain) dynamic = core::RangeRef{at, at};
    }

    if (dynamic && !formula.array()) {
      out_ += " cm=\"1\"";
      package_.uses_dynamic_arrays = true;
    }
    const core::Value& value = written_value(stored);
    switch (value.kind()) {
      case core::ValueKind::Text:
        out_ += " t=\"str\"";
        break;
      case core::ValueKind::Bool:
        out_ += " t=\"b\"";
        break;
      case core::ValueKind::Error:
        out_ += " t=\"e\"";
        break;
      default:
        break;
    }
    out_ += '>';
    const std::optional<core::RangeRef> array_range = formula.array() ? formula.array() : dynamic;
    if (array_range) {
      out_ += "<f t=\"array\" ref=\"";
      append_range(*array_range);
      out_ += "\">";
    } else {
      out_ += "<f>";
    }
    if (plain || !append_shared_formula_text(formula)) {
      if (home_) {
        append_xml_escaped_text(out_, cell_formula_to_ooxml(plain ? *plain : formula, home_names()));
      } else {
        append_xml_escaped_text(out_, cell_formula_to_ooxml(plain ? *plain : formula, names_));
      }
    }
    out_ += "</f>";
    switch (value.kind()) {
      case core::ValueKind::Number:
        out_ += "<v>";
        append_xml_number(out_, value.as_number());
        out_ += "</v>";
        break;
      case core::ValueKind::Text:
        out_ += "<v>";
        append_cached_text(value.as_text());
        out_ += "</v>";
        break;
      case core::ValueKind::Bool:
        out_ += value.as_bool() ? "<v>1</v>" : "<v>0</v>";
        break;
      case core::ValueKind::Error:
        out_ += "<v>";
        out_ += core::error_display_text(written_error(value.as_error()));
        out_ += "</v>";
        break;
      default:
        package_.full_calc_on_load = true;
        break;
    }
    out_ += "</c>";
  }

  // What is found once for a tree several cells share; null for a formula
  // whose tree is its own. Neighbouring cells mostly share the last one.
  struct SharedShape {
    bool text_tried = false;
    const model::Table* text_home = nullptr;       // the table `text` was printed for
    std::optional<formula::FormulaTemplate> text;  // none: printed on its own
    std::optional<bool> needs_array;
  };
  SharedShape* shared_shape(const model::Formula& formula) {
    if (!formula.shape || formula.shape.use_count() < 2) return nullptr;
    if (formula.shape.get() != last_shape_) {
      last_shape_ = formula.shape.get();
      last_shared_ = &shared_[last_shape_];
    }
    return last_shared_;
  }

  // The answer depends on the cell only through the table it stands in, so
  // where no sheet has a table a shared tree's answer holds for every cell.
  bool needs_array(uint32_t row, uint32_t col, const model::Formula& formula) {
    SharedShape* shared = any_table_ ? nullptr : shared_shape(formula);
    if (!shared) return cell_formula_needs_array(workbook_, sheet_index_, row, col, formula);
    if (!shared->needs_array)
      shared->needs_array = cell_formula_needs_array(workbook_, sheet_index_, row, col, formula);
    return *shared->needs_array;
  }

  // The escaped file text of a formula whose tree other cells share, filled
  // into its tree's template; false when it has to be printed on its own.
  bool append_shared_formula_text(const model::Formula& formula) {
    SharedShape* shared = shared_shape(formula);
    if (!shared) return false;
    if (!shared->text_tried || shared->text_home != home_) {
      shared->text_tried = true;
      shared->text_home = home_;
      shared->text.reset();
      auto t = home_ ? shape_to_ooxml_template(*formula.shape, home_names())
                     : shape_to_ooxml_template(*formula.shape, names_);
      if (t) shared->text = xml_escaped(*t);
    }
    return shared->text &&
           formula::append_moved_template(out_, *shared->text, formula.shape_rows, formula.shape_cols);
  }

  // The template with its literal text escaped; the references' places hold
  // only letters, digits, "$", ":" and ".", which need no escaping.
  static formula::FormulaTemplate xml_escaped(const formula::FormulaTemplate& t) {
    formula::FormulaTemplate out;
    out.holes.reserve(t.holes.size());
    size_t from = 0;
    for (const formula::FormulaTemplate::Hole& hole : t.holes) {
      append_xml_escaped_text(out.text, std::string_view(t.text).substr(from, hole.at - from));
      formula::FormulaTemplate::Hole& moved = out.holes.emplace_back(hole);
      moved.at = out.text.size();
      out.text.append(t.text, hole.at, hole.size);
      from = hole.at + hole.size;
    }
    append_xml_escaped_text(out.text, std::string_view(t.text).substr(from));
    return out;
  }

  // Plain printable text is escaped in place; anything the "_xHHHH_" form
  // must carry goes through it first.
  void append_cached_text(std::string_view text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char ch) {
      auto b = static_cast<unsigned char>(ch);
      return b >= 0x20 && b < 0x7F && b != '_';
    });
    if (plain) {
      append_xml_escaped_text(out_, text);
    } else {
      append_xml_escaped_text(out_, encode_xstring(text));
    }
  }

  std::string& out_;
  const model::Workbook& workbook_;
  size_t sheet_index_;
  const model::Sheet& sheet_;
  PackageWriter& package_;
  // The names of a formula in the table `home_`, the one written now.
  InTableNameContext home_names() const {
    const std::string* written = names_.written_table_name(home_->name);
    return InTableNameContext(names_, written ? *written : home_->name);
  }

  SheetFormulaNameContext names_;
  const model::Table* home_ = nullptr;
  std::unordered_map<const formula::Expr*, SharedShape> shared_;  // by tree
  const formula::Expr* last_shape_ = nullptr;
  SharedShape* last_shared_ = nullptr;
  size_t style_count_;
  bool any_table_;
  // The sheet has cells whose kept rich values this save writes back.
  bool keeps_value_metadata_;
  KeptValueMetadataLookup value_metadata_;
  char row_text_[16];
  size_t row_len_ = 0;
};

}  // namespace

void write_sheet_data(std::string& out, const model::Workbook& workbook, size_t sheet_index,
                      const SheetOverlays& overlays, PackageWriter& package, PartDeflater* deflater) {
  const model::Sheet& sheet = *workbook.sheets[sheet_index];
  const model::CellStore& store = sheet.cells;
  const model::LineMap& lines = *sheet.rows;
  const std::vector<ExtraCell> extras = collect_extra_cells(*sheet.cell_pictures, overlays);

  // Room for the usual cell up front: growing a buffer of tens of megabytes
  // copies it. A buffer handed to a deflater holds a few chunks at most; a
  // small sheet takes only what it needs, as mapping a large buffer for
  // each of many sheets costs more than writing them.
  const size_t hand_over_at = 3 * kDeflateChunkBytes;
  const size_t expected = out.size() + (store.len() + extras.size()) * 64 + 4096;
  out.reserve(deflater ? std::min(expected, hand_over_at + kDeflateChunkBytes) : expected);
  out += "<sheetData>";
  SheetDataWriter writer(out, workbook, sheet_index, sheet, package);

  constexpr uint32_t kNone = UINT32_MAX;
  uint32_t band_index = store.next_band(0);
  const model::Band* band = band_index == model::kNoBand ? nullptr : store.band(band_index);
  size_t band_row = 0;
  size_t next_formula = 0;  // in the band's formulas, for a walk without searches
  auto stored_row = [&] { return band ? band->row_at(band_row) : kNone; };
  auto next_stored_row = [&] {
    if (++band_row < band->row_count()) return;
    band_row = 0;
    next_formula = 0;
    band_index = store.next_band(band_index + 1);
    band = band_index == model::kNoBand ? nullptr : store.band(band_index);
  };
  size_t extra = 0;
  auto line = lines.begin();

  for (;;) {
    const uint32_t from_store = stored_row();
    const uint32_t from_extra = extra < extras.size() ? extras[extra].at.row : kNone;
    const uint32_t from_line = line != lines.end() ? line->first : kNone;
    const uint32_t row = std::min({from_store, from_extra, from_line});
    if (row == kNone) break;

    std::span<const model::CellSlot> slots;
    if (from_store == row) slots = band->row_slots(band_row);
    size_t extra_end = extra;
    while (extra_end < extras.size() && extras[extra_end].at.row == row) ++extra_end;
    const model::LineInfo* info = from_line == row ? &line->second : nullptr;

    const bool has_cells = !slots.empty() || extra_end > extra;
    if (has_cells || (info && row_has_settings(*info))) {
      writer.open_row(row, info);
      if (!has_cells) {
        out += "/>";
      } else {
        out += '>';
        // Stored cells and extra cells, merged in column order.
        size_t s = 0, e = extra;
        while (s < slots.size() || e < extra_end) {
          const uint32_t slot_col = s < slots.size() ? slots[s].col() : kNone;
          const uint32_t extra_col = e < extra_end ? extras[e].at.col : kNone;
          const uint32_t col = std::min(slot_col, extra_col);
          const model::CellSlot* slot = slot_col == col ? &slots[s++] : nullptr;
          const ExtraCell* more = extra_col == col ? &extras[e++] : nullptr;
          const model::FormulaPtr* formula =
              slot && slot->has_formula() ? model::formula_in_walk(*band, row, col, next_formula) : nullptr;
          writer.write_cell(row, col, slot, formula, more);
        }
        out += "</row>";
      }
    }
    if (deflater && out.size() >= hand_over_at) deflater->take(out);
    if (from_store == row) next_stored_row();
    extra = extra_end;
    if (from_line == row) ++line;
  }
  out += "</sheetData>";
}

}  // namespace xlsx
