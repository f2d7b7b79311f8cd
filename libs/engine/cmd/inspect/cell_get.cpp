// cell.get: everything about one cell of the active document.

#include "docjson/cell_json.h"
#include "docjson/note_json.h"
#include "docjson/style_json.h"
#include "engine/cmd/inspect/inspect_commands.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "numfmt/cell_display.h"

namespace engine {

namespace {

// Gives the size of the image data in bytes, not the data itself.
nlohmann::json cell_picture_json(const model::CellPicture& picture) {
  nlohmann::json out = nlohmann::json::object();
  out["alt"] = picture.alt;
  out["bytes"] = picture.data.size();
  out["mime"] = picture.mime;
  return out;
}

// The views point at string literals, so they stay valid after the value is gone. The return after
// the switch answers a kind that no case names.
std::string_view value_kind_text(const core::Value& value) {
  switch (value.kind()) {
    case core::ValueKind::Empty:
      return "empty";
    case core::ValueKind::Number:
      return "number";
    case core::ValueKind::Text:
      return "text";
    case core::ValueKind::Bool:
      return "boolean";
    case core::ValueKind::Error:
      return "error";
    case core::ValueKind::Array:
      return "array";
  }
  return "empty";
}

nlohmann::json range_or_null(const std::optional<core::RangeRef>& range) {
  return range ? nlohmann::json(core::range_ref_text(*range)) : nlohmann::json(nullptr);
}

}  // namespace

// Collects the cell, its value, picture and spill facts first and writes the reply afterwards,
// because several keys depend on more than one of them. Every key is written on each successful
// call, with null or an empty string where the cell has nothing to show.
CommandResult cmd_cell_get(Engine& engine, const nlohmann::json& params) {
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  const model::Workbook& workbook = *doc->workbook;
  Outcome<size_t> sheet_index = resolve_sheet_param(&workbook, params);
  if (!sheet_index) return std::move(sheet_index).error();
  const model::Sheet* sheet = model::sheet_at(workbook, sheet_index.value());
  if (!sheet) return no_workbook_error();
  Outcome<std::optional<core::CellRef>> given =
      parse_cell_param(&workbook, params, "cell", sheet_index.value());
  if (!given) return std::move(given).error();
  // The active cell's position is used even when `sheet` names another sheet: with B3 active and
  // sheet "Data" given, the answer describes B3 of Data.
  const core::CellRef at = given.value().value_or(doc->selection.active);
  const uint32_t row = at.row;
  const uint32_t col = at.col;

  const model::CellView stored = model::cell(*sheet, row, col);
  // Looked up apart from the stored cell, since a position without content of its own can hold a
  // value spilled from elsewhere.
  const core::Value value = model::cell_value(*sheet, row, col);
  const model::CellPicturePtr* picture = nullptr;
  // An entry whose picture pointer is null counts as no picture, which also makes the later double
  // dereference valid.
  if (auto it = sheet->cell_pictures->find(at); it != sheet->cell_pictures->end() && it->second) {
    picture = &it->second;
  }
  // A formula that protection hides is shown neither as formula nor as input.
  const bool hidden = stored && stored.has_formula() && numfmt::formula_hidden(workbook, *sheet, row, col);

  std::optional<core::RangeRef> spill;
  if (auto it = sheet->spill_anchors->find(at); it != sheet->spill_anchors->end()) spill = it->second;
  std::optional<core::CellRef> spilled_from;
  // Spills are keyed by anchor, so finding the one that covers this cell takes a scan. The anchor
  // itself is skipped: for a spill over A1:A3, A1 reports spill "A1:A3" and a null spilledFrom,
  // while A2 reports a null spill and spilledFrom "A1".
  for (const auto& [anchor, area] : *sheet->spill_anchors) {
    if (anchor != at && area.contains(at)) {
      spilled_from = anchor;
      break;
    }
  }

  nlohmann::json result = nlohmann::json::object();
  result["cell"] = core::cell_ref_text(at);
  if (auto it = sheet->comments.find(at); it != sheet->comments.end()) {
    result["comment"] = docjson::comment_to_json_value(it->second);
  } else {
    result["comment"] = nullptr;
  }
  if (stored && stored.has_formula() && !hidden) {
    result["formula"] = "=" + stored.formula()->text();
  } else {
    result["formula"] = nullptr;
  }
  if (auto it = sheet->hyperlinks.find(at); it != sheet->hyperlinks.end()) {
    result["hyperlink"] = docjson::hyperlink_to_json_value(it->second);
  } else {
    result["hyperlink"] = nullptr;
  }
  // A hidden formula blanks the input here and the formula above; text, type and value are still
  // filled in.
  if (picture || !stored || hidden) {
    result["input"] = "";
  } else {
    result["input"] = model::cell_input_text(stored.value(), stored.formula());
  }
  result["merge"] = range_or_null(model::merge_at(*sheet, row, col));
  result["picture"] = picture ? cell_picture_json(**picture) : nlohmann::json(nullptr);
  result["spill"] = range_or_null(spill);
  result["spilledFrom"] =
      spilled_from ? nlohmann::json(core::cell_ref_text(*spilled_from)) : nlohmann::json(nullptr);
  result["style"] = docjson::style_to_json_value(numfmt::effective_style(workbook, *sheet, row, col));
  result["text"] = numfmt::cell_view_text(workbook, *sheet, row, col);
  // A picture overrides the value's kind, but the value key below still carries the looked-up
  // value.
  result["type"] = picture ? std::string_view("picture") : value_kind_text(value);
  result["value"] = docjson::cell_value_to_json(value);
  return result;
}

}  // namespace engine
