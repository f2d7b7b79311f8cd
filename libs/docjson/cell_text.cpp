/*
 * Streams a sheet's cells and in-cell pictures into a JsonWriter's text. cell_store_serialize
 * walks bands, rows and slots in turn and passes each slot to cell_serialize, which hands a
 * formula, if there is one, to formula_serialize. Map keys are numbers in quotes, so they go
 * through write_json_u32_map_key and the colon is appended straight to the writer's output.
 */
#include "docjson/cell_text.h"

#include "core/value_json.h"
#include "docjson/writer.h"
#include "model/band.h"
#include "model/base64.h"

namespace docjson {

core::Result<void> cell_store_serialize(core::JsonWriter& w, std::string_view key,
                                        const model::CellStore& store, size_t max_bytes) {
  w.key(key);
  w.begin_object();
  w.key("bands");
  w.begin_object();
  for (uint32_t b = store.next_band(0); b != model::kNoBand; b = store.next_band(b + 1)) {
    const model::Band* band = store.band(b);
    if (!band) break;
    write_json_u32_map_key(w, b);
    w.output() += ": ";
    w.begin_object();
    w.key("rows");
    w.begin_object();
    for (size_t r = 0; r < band->row_count(); ++r) {
      const uint32_t row = band->row_at(r);
      write_json_u32_map_key(w, row);
      w.output() += ": ";
      w.begin_object();
      for (const model::CellSlot& slot : band->row_slots(r)) {
        const uint32_t col = slot.col();
        write_json_u32_map_key(w, col);
        w.output() += ": ";
        // The formula is kept apart from the slot and is looked up by sheet row number, not by the
        // index r within the band.
        const model::FormulaPtr* formula = slot.has_formula() ? band->formula_at(row, col) : nullptr;
        cell_serialize(w, slot.value, formula ? formula->get() : nullptr, slot.style);
      }
      w.end_object();
    }
    w.end_object();
    w.end_object();
    // The size counts all text already in the writer, not just the cells. On failure the "bands"
    // object and the one around it are still open, so the output is incomplete JSON and must be
    // discarded.
    if (w.output().size() > max_bytes) {
      return core::fail(
          "the workbook is too large for a JSON file: its text passes 2 GB, which Varnell cannot open again. "
          "Save it as .xlsx instead.");
    }
  }
  w.end_object();
  write_json_u64_field(w, "len", store.len());
  w.end_object();
  return {};
}

void cell_serialize(core::JsonWriter& w, const core::Value& value, const model::Formula* formula,
                    uint32_t style) {
  w.begin_object();
  w.key("value");
  core::value_serialize(w, value);
  w.key("formula");
  if (formula) {
    formula_serialize(w, *formula);
  } else {
    w.null();
  }
  write_json_u32_field(w, "style", style);
  w.end_object();
}

void formula_serialize(core::JsonWriter& w, const model::Formula& formula) {
  w.begin_object();
  write_json_string_field(w, "text", formula.text());
  w.key("array");
  if (formula.array()) {
    core::range_ref_serialize(w, *formula.array());
  } else {
    w.null();
  }
  w.end_object();
}

void serialize_cell_picture_list(const model::CellPictureMap& pictures, core::JsonWriter& w) {
  w.begin_array();
  for (const auto& [cell, picture] : pictures) {
    // Skipped before w.element(), so a null picture starts no list item.
    if (!picture) continue;
    w.element();
    w.begin_array();
    w.element();
    core::cell_ref_serialize(w, cell);
    w.element();
    w.begin_object();
    w.key("data");
    base64_bytes_serialize(picture->data, w);
    write_json_string_field(w, "mime", picture->mime);
    write_json_string_field(w, "alt", picture->alt);
    w.end_object();
    w.end_array();
  }
  w.end_array();
}

void base64_bytes_serialize(std::span<const uint8_t> bytes, core::JsonWriter& w) {
  // Base64 text never needs escaping.
  std::string& out = w.output();
  out += '"';
  out += model::base64_encode_bytes(bytes);
  out += '"';
}

void optional_base64_bytes_serialize(const std::shared_ptr<const std::vector<uint8_t>>& bytes,
                                     core::JsonWriter& w) {
  // A null pointer gives null, while a present but empty vector gives an empty string, which keeps
  // the two cases apart.
  if (bytes) {
    base64_bytes_serialize(*bytes, w);
  } else {
    w.null();
  }
}

}  // namespace docjson
