/*
 * Writes a workbook as one JSON document, in the layout that the workbook reader takes back.
 * workbook_document reserves a buffer from an estimate, puts a JsonWriter over it and calls
 * workbook_serialize, which goes through the parts in a fixed order and calls a serializer for
 * each nested record. Every array item is announced with element() and every member with a key
 * before its value is written. A size limit travels along, and passing it turns the save into an
 * error instead of a text.
 */
#include "docjson/workbook_text.h"

#include "core/value_json.h"
#include "docjson/names.h"
#include "docjson/sheet_text.h"
#include "docjson/style_text.h"
#include "docjson/writer.h"

namespace docjson {
namespace {

// Bytes of text per stored cell in a typical document, and for the rest of a
// sheet; a good guess keeps the buffer from growing (and copying) mid-save.
constexpr size_t kBytesPerCell = 260;
constexpr size_t kBytesPerSheet = 4096;

// One sheet with 1,000 cells and 10 styles gives 4096 + 10240 + 4096 + 260000 = 278432 bytes. It
// affects speed alone, as the string still grows when the guess is low.
size_t estimated_document_size(const model::Workbook& workbook) {
  size_t size = 4096 + 1024 * (workbook.styles ? workbook.styles->styles.size() : 0);
  for (const model::SheetSlot& slot : workbook.sheets) {
    if (slot) size += kBytesPerSheet + kBytesPerCell * slot->cells.len();
  }
  return size;
}

}  // namespace

core::Result<void> workbook_serialize(const model::Workbook& workbook, core::JsonWriter& w,
                                      size_t max_bytes) {
  w.begin_object();
  w.key("sheets");
  w.begin_array();
  for (const model::SheetSlot& slot : workbook.sheets) {
    // An empty slot is passed over before element() is called, so no array item is announced
    // without a value.
    if (!slot) continue;
    w.element();
    core::Result<void> sheet = sheet_serialize(*slot, w, max_bytes);
    // The limit is also handed to each sheet, so a failure there ends the save before the
    // remaining parts are written.
    if (!sheet) return sheet;
  }
  w.end_array();

  w.key("names");
  w.begin_array();
  if (workbook.names) {
    for (const model::DefinedName& name : *workbook.names) {
      w.element();
      defined_name_serialize(name, w);
    }
  }
  w.end_array();

  w.key("styles");
  // The style table is an object holding one list, hence `styles` inside `styles`.
  w.begin_object();
  w.key("styles");
  w.begin_array();
  if (workbook.styles) {
    for (const model::Style& style : workbook.styles->styles) {
      w.element();
      style_serialize(style, w);
    }
  }
  w.end_array();
  w.end_object();

  w.key("theme");
  // The reader requires a theme, so a workbook without one is written with the default.
  theme_serialize(workbook.theme ? *workbook.theme : model::theme_default(), w);
  write_json_variant_field(w, "date_system", kDateSystemNames, workbook.date_system);
  w.key("calc");
  calc_settings_serialize(workbook.calc, w);
  write_json_u64_field(w, "active_sheet", workbook.active_sheet);
  w.key("props");
  doc_props_serialize(workbook.props, w);
  write_json_bool_field(w, "protected_structure", workbook.protected_structure);
  // Left out when unset; the reader's rule for this field is Defaulted.
  if (workbook.structure_password) {
    w.key("structure_password");
    password_hash_serialize(*workbook.structure_password, w);
  }

  w.key("custom_lists");
  w.begin_array();
  if (workbook.custom_lists) {
    for (const std::vector<std::string>& list : *workbook.custom_lists) {
      w.element();
      write_json_string_list(w, list);
    }
  }
  w.end_array();

  w.key("cell_styles");
  w.begin_array();
  if (workbook.cell_styles) {
    for (const auto& [name, style] : *workbook.cell_styles) {
      w.element();
      w.begin_array();
      w.element();
      w.string(name);
      w.element();
      style_serialize(style, w);
      w.end_array();
    }
  }
  w.end_array();

  w.key("vba_project");
  optional_base64_bytes_serialize(workbook.vba_project, w);
  if (workbook.csv_delimiter) write_json_u8_field(w, "csv_delimiter", *workbook.csv_delimiter);
  w.end_object();
  // Measured again at the end, because names, styles, lists and the VBA project are added after
  // the sheets. A text of exactly max_bytes still passes.
  if (w.output().size() > max_bytes) {
    return core::fail(
        "the workbook is too large for a JSON file: its text passes 2 GB, which Varnell cannot open again. "
        "Save it as .xlsx instead.");
  }
  return {};
}

core::Result<std::string> workbook_document(const model::Workbook& workbook, size_t max_bytes) {
  std::string out;
  // Capped one byte above the limit, so a very high estimate does not reserve far more than an
  // acceptable document could use.
  out.reserve(std::min(estimated_document_size(workbook), max_bytes + 1));
  // The writer appends to `out`, so the string must outlive it. On failure the partial text is
  // discarded and just the error is returned.
  core::JsonWriter w(out);
  core::Result<void> written = workbook_serialize(workbook, w, max_bytes);
  if (!written) return written.failure();
  return out;
}

void defined_name_serialize(const model::DefinedName& name, core::JsonWriter& w) {
  w.begin_object();
  write_json_string_field(w, "name", name.name);
  std::optional<uint64_t> scope;
  // Widens the size_t index to the 64-bit type that defined_name_deserialize reads back.
  if (name.scope) scope = *name.scope;
  write_optional_u64_field(w, "scope", scope);
  write_json_string_field(w, "formula", name.formula);
  write_json_string_field(w, "comment", name.comment);
  write_json_bool_field(w, "hidden", name.hidden);
  w.end_object();
}

void theme_serialize(const model::Theme& theme, core::JsonWriter& w) {
  w.begin_object();
  write_json_string_field(w, "name", theme.name);
  w.key("colors");
  // theme_deserialize accepts the list only at its full fixed length, so no color may be skipped.
  write_json_u32_list(w, theme.colors);
  write_json_string_field(w, "major_font", theme.major_font);
  write_json_string_field(w, "minor_font", theme.minor_font);
  w.end_object();
}

void calc_settings_serialize(const model::CalcSettings& calc, core::JsonWriter& w) {
  w.begin_object();
  write_json_variant_field(w, "mode", kCalcModeNames, calc.mode);
  write_json_bool_field(w, "iterative", calc.iterative);
  write_json_u32_field(w, "max_iterations", calc.max_iterations);
  // calc_settings_deserialize reads a null in this place as 0.001, so a value that JSON cannot
  // express does not come back unchanged.
  write_json_f64_field(w, "max_change", calc.max_change);
  write_json_bool_field(w, "precision_as_displayed", calc.precision_as_displayed);
  w.end_object();
}

// Empty properties are written as well, because the reader marks each of these fields Required.
void doc_props_serialize(const model::DocProps& props, core::JsonWriter& w) {
  w.begin_object();
  write_json_string_field(w, "title", props.title);
  write_json_string_field(w, "subject", props.subject);
  write_json_string_field(w, "author", props.author);
  write_json_string_field(w, "company", props.company);
  write_json_string_field(w, "keywords", props.keywords);
  write_json_string_field(w, "description", props.description);
  w.end_object();
}

}  // namespace docjson
