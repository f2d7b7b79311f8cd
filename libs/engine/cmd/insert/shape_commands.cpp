/*
 * Adds floating shapes, text boxes and icons to the active sheet and replaces the text of an
 * existing shape. The insert handlers turn loose JSON into a complete model::Shape, filling gaps
 * with defaults, and pass it to run_edit_add_shape, which appends it in one edit. A text box is a
 * shape with its kind forced, and an icon is a shape whose text holds the icon's name. Setting
 * text is stricter: cmd_shape_set_text refuses bad arguments and checks the target shape before it
 * starts an edit.
 */
#include "engine/cmd/insert/shape_commands.h"

#include <algorithm>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/cmd/color_param.h"
#include "engine/edit_checks.h"
#include "engine/engine.h"
#include "engine/objects/object_placement.h"
#include "engine/objects/shape_defaults.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "formula/char_class.h"

namespace engine {
namespace {

// The limit is inclusive, so 32,767 characters pass and 32,768 are refused. The error text in
// cmd_shape_set_text repeats the number.
constexpr size_t kMaxShapeTextChars = 32767;

// The pointer leads into params itself and is valid only as long as params lives unchanged. Null
// means that the member is missing or params is no object; a member holding JSON null still gives
// a pointer.
const nlohmann::json* shape_member(const nlohmann::json& params, std::string_view key) {
  if (!params.is_object()) return nullptr;
  auto it = params.find(key);
  return it == params.end() ? nullptr : &*it;
}

// Text such as "120" is not converted; it counts as no number, and the caller's default applies.
std::optional<double> shape_number(const nlohmann::json& params, std::string_view key) {
  const nlohmann::json* value = shape_member(params, key);
  if (!value || !value->is_number()) return std::nullopt;
  return value->get<double>();
}

// The cell the object's top-left corner goes in: `at`, else the active cell.
Outcome<core::CellRef> placement_cell(Engine& engine, const Document& doc, const nlohmann::json& params) {
  // The address is resolved against the active sheet, the same one the shape is later added to. A
  // malformed address is an error; only an absent one falls back to the active cell.
  Outcome<std::optional<core::CellRef>> at =
      parse_cell_param(engine, params, "at", doc.workbook->active_sheet);
  if (!at) return std::move(at).error();
  return at.value().value_or(doc.selection.active);
}

Outcome<nlohmann::json> run_edit_shape_text(Engine& engine, size_t sheet_index, uint32_t id,
                                            std::string text) {
  // The shape is searched again by id, because the one the handler found belongs to the workbook
  // as it was before the edit.
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    model::Sheet* sheet = model::sheet_mut(ctx.workbook, sheet_index);
    if (!sheet) return failed_error("no such sheet");
    for (model::Shape& shape : sheet->shapes) {
      if (shape.id != id) continue;
      // The text is moved out of the captured variable, so the loop has to return right after the
      // first match.
      shape.text = std::move(text);
      return nlohmann::json();
    }
    return invalid_params_error("shape.setText", "no such text box");
  });
}

}  // namespace

// The shape must arrive complete, with its id already chosen. The caller's sheet index is checked
// again against the edit's workbook.
Outcome<nlohmann::json> run_edit_add_shape(Engine& engine, size_t sheet_index, model::Shape shape) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    model::Sheet* sheet = model::sheet_mut(ctx.workbook, sheet_index);
    if (!sheet) return failed_error("no such sheet");
    // Offsets are limited here and not in the handlers, because the helper needs the sheet that
    // receives the shape.
    clamp_anchor_offsets(*sheet, shape.anchor);
    // Taken before the move below, since the id is also the command's result.
    const uint32_t id = shape.id;
    sheet->shapes.push_back(std::move(shape));
    return nlohmann::json{{"shape", id}};
  });
}

CommandResult cmd_insert_shape(Engine& engine, const nlohmann::json& params) {
  const nlohmann::json* kind_value = shape_member(params, "kind");
  // A missing or non-text kind is not refused here: shape_defaults still supplies a full set of
  // kind, colours and size. The kind stored is the one it returns, not the caller's word.
  const ShapeDefaults defaults =
      shape_defaults(kind_value && kind_value->is_string() ? kind_value->get_ref<const std::string&>() : "");
  Outcome<Document*> active = active_document(engine);
  if (!active) return std::move(active).error();
  const Document& doc = *active.value();

  model::Shape shape;
  // The id is picked from the workbook as it stands now, so nothing else may add an object between
  // this line and the edit.
  shape.id = model::next_object_id(*doc.workbook);
  shape.kind = defaults.kind;
  Outcome<core::CellRef> cell = placement_cell(engine, doc, params);
  if (!cell) return std::move(cell).error();
  // The default colour of the kind applies whenever parse_color_param yields nothing, so a colour
  // never makes the insertion fail.
  shape.fill = parse_color_param(shape_member(params, "fill")).value_or(defaults.fill);
  shape.line = parse_color_param(shape_member(params, "line")).value_or(defaults.line);
  // Sizes are kept to what an object may have: a negative or astronomical
  // size would draw nothing, or everything, and not survive a save.
  shape.anchor.cell = cell.value();
  shape.anchor.width = defaults.width;
  shape.anchor.height = defaults.height;
  // The default is used twice over: when no width is given, and when the clamp yields no value for
  // the given one. Height works the same way.
  if (std::optional<double> width = shape_number(params, "width"))
    shape.anchor.width = clamp_object_width(*width).value_or(defaults.width);
  if (std::optional<double> height = shape_number(params, "height"))
    shape.anchor.height = clamp_object_height(*height).value_or(defaults.height);
  // Shapes move and resize with their cells unless told otherwise, while floating pictures default
  // to moving only.
  shape.anchor.mode = parse_anchor_mode_param(params).value_or(model::AnchorMode::MoveAndSize);
  if (const nlohmann::json* text = shape_member(params, "text"); text && text->is_string())
    shape.text = text->get<std::string>();
  return run_edit_add_shape(engine, doc.workbook->active_sheet, std::move(shape));
}

CommandResult cmd_insert_text_box(Engine& engine, const nlohmann::json& params) {
  // Params are constant, so the kind is set on a copy. Anything that is not an object is replaced
  // by an empty one, because assigning by key to a JSON array or number would throw; such a call
  // simply gives a default text box.
  nlohmann::json copy = params.is_object() ? params : nlohmann::json::object();
  copy["kind"] = "textBox";
  return cmd_insert_shape(engine, copy);
}

CommandResult cmd_insert_icons(Engine& engine, const nlohmann::json& params) {
  const nlohmann::json* name = shape_member(params, "name");
  std::string glyph = name && name->is_string() ? name->get<std::string>() : "check";
  double size = shape_number(params, "size").value_or(48);
  // NaN has to be caught before the clamp: it compares false with both bounds, so std::clamp would
  // let it through. Other values are pulled into range, so 5 becomes 8 and 2000 becomes 1000.
  if (std::isnan(size)) size = 48;
  size = std::clamp(size, 8.0, 1000.0);
  Outcome<Document*> active = active_document(engine);
  if (!active) return std::move(active).error();
  const Document& doc = *active.value();

  model::Shape shape;
  shape.id = model::next_object_id(*doc.workbook);
  shape.kind = model::ShapeKind::Icon;
  Outcome<core::CellRef> cell = placement_cell(engine, doc, params);
  if (!cell) return std::move(cell).error();
  shape.fill = parse_color_param(shape_member(params, "color")).value_or(model::Color::from_theme(1, 0));
  shape.line = model::Color::automatic();
  // One size serves as both width and height, so an icon starts out square.
  shape.anchor = model::Anchor{
      cell.value(), 4,           4,
      float(size),  float(size), parse_anchor_mode_param(params).value_or(model::AnchorMode::MoveAndSize)};
  // The icon's name is kept in the text field, so whatever handles shape text must look at the
  // kind before treating it as words to show.
  shape.text = std::move(glyph);
  return run_edit_add_shape(engine, doc.workbook->active_sheet, std::move(shape));
}

CommandResult cmd_shape_set_text(Engine& engine, const nlohmann::json& params) {
  constexpr std::string_view kId = "shape.setText";
  const nlohmann::json* id_value = shape_member(params, "id");
  std::optional<uint32_t> id;
  // The range is tested on the 64-bit value before narrowing; otherwise 4294967297 would turn into
  // id 1 and hit another shape.
  if (id_value && id_value->is_number_unsigned() &&
      id_value->get<uint64_t>() <= std::numeric_limits<uint32_t>::max())
    id = uint32_t(id_value->get<uint64_t>());
  // The JSON library stores a non-negative integer parsed from text as unsigned, but one built in
  // code from an int as signed, so both forms of 7 must be accepted. A value of -1 passes neither
  // branch, and 7.0 is a floating-point number and is refused as well.
  if (id_value && id_value->is_number_integer() && !id_value->is_number_unsigned() &&
      id_value->get<int64_t>() >= 0 &&
      id_value->get<int64_t>() <= int64_t(std::numeric_limits<uint32_t>::max()))
    id = uint32_t(id_value->get<int64_t>());
  if (!id) return invalid_params_error(kId, "`id` must be a text box id");
  const nlohmann::json* text = shape_member(params, "text");
  if (!text || !text->is_string()) return invalid_params_error(kId, "`text` must be a string");
  const std::string& new_text = text->get_ref<const std::string&>();
  if (formula::count_utf8_chars(new_text) > kMaxShapeTextChars)
    return invalid_params_error(kId, "`text` is longer than 32,767 characters");

  Outcome<Document*> active = active_document(engine);
  if (!active) return std::move(active).error();
  const model::Workbook& wb = *active.value()->workbook;
  const model::Sheet* sheet = model::sheet_at(wb, wb.active_sheet);
  if (!sheet) return failed_error("no such sheet");
  // Only the active sheet is searched, so the id of a shape on another sheet is reported as not
  // found.
  auto shape = std::find_if(sheet->shapes.begin(), sheet->shapes.end(),
                            [&](const model::Shape& s) { return s.id == *id; });
  if (shape == sheet->shapes.end()) return invalid_params_error(kId, "no such text box");
  // This guards the kinds whose text is not for the user to edit. It comes before the protection
  // check, so a wrong target is named as such even on a protected sheet.
  if (!model::shape_takes_text(shape->kind)) return invalid_params_error(kId, "the shape takes no text");
  if (sheet->protection) return failed_error(kProtectedSheetMessage);
  // Unchanged text returns early without calling run_edit, so it makes no edit. On a protected
  // sheet even this case is refused, because that check comes first.
  if (shape->text == new_text) return nlohmann::json();
  // The new text is copied into the parameter here, since new_text only refers to the caller's
  // JSON.
  return run_edit_shape_text(engine, wb.active_sheet, *id, new_text);
}

namespace commands {

constexpr ParamDef kInsertShapeParams[] = {
    {.name = "kind", .type = ParamType::TextOnly, .required = true},
    {.name = "at", .type = ParamType::TextOnly},
    {.name = "width", .type = ParamType::Finite},
    {.name = "height", .type = ParamType::Finite},
    {.name = "text", .type = ParamType::TextOnly, .required = true},
    {.name = "fill", .type = ParamType::Color},
    {.name = "line", .type = ParamType::Color, .required = true},
    {.name = "anchorMode", .type = ParamType::TextOnly},
    {.name = "mode", .type = ParamType::TextOnly},
};
const CommandDef kInsertShape = {
    .id = "insert.shape",
    .label = "Shapes",
    .ribbon = {"Insert", "Illustrations"},
    .doc =
        R"~({kind: rectangle|roundedRectangle|ellipse|triangle|line|arrow|textBox, at?, width?, height?, text?, fill?, line?})~",
    .params = kInsertShapeParams,
    .journal = true,
    .undo = true,
    .edits_objects = true,
    .handler = cmd_insert_shape,
};

// The default of 48 is also written twice in cmd_insert_icons, for a missing size and for NaN;
// change all three together.
constexpr ParamDef kInsertIconsParams[] = {
    {.name = "name", .type = ParamType::TextOnly, .required = true},
    {.name = "at", .type = ParamType::TextOnly},
    {.name = "size", .type = ParamType::Finite, .default_value = "48"},
    {.name = "color", .type = ParamType::Color},
    {.name = "anchorMode", .type = ParamType::TextOnly},
    {.name = "mode", .type = ParamType::TextOnly},
};
const CommandDef kInsertIcons = {
    .id = "insert.icons",
    .label = "Icons",
    .ribbon = {"Insert", "Illustrations"},
    .doc =
        R"~({name: chart|table|sum|filter|lock|comment|picture|book|folder|search|calc|check|… , at?, size?: 48, color?: hex})~",
    .params = kInsertIconsParams,
    .journal = true,
    .undo = true,
    .edits_objects = true,
    .handler = cmd_insert_icons,
};

constexpr ParamDef kInsertTextBoxParams[] = {
    {.name = "at", .type = ParamType::TextOnly},
    {.name = "width", .type = ParamType::Finite},
    {.name = "height", .type = ParamType::Finite},
    {.name = "text", .type = ParamType::TextOnly},
    // Taken and overridden: a text box is always of the text-box kind.
    {.name = "kind", .type = ParamType::TextOnly},
    // Handed on to insert.shape, which checks them.
    {.name = "fill", .type = ParamType::Color},
    {.name = "line", .type = ParamType::Color},
    {.name = "anchorMode", .type = ParamType::TextOnly},
    {.name = "mode", .type = ParamType::TextOnly},
};
// The entry has its own handler but adds no drawing logic: the work is done by cmd_insert_shape,
// so changes to its sizes, colours or placement reach text boxes too.
const CommandDef kInsertTextBox = {
    .id = "insert.textBox",
    .label = "Text Box",
    .ribbon = {"Insert", "Text"},
    .doc = R"~({at?, width?, height?, text?})~",
    .params = kInsertTextBoxParams,
    .journal = true,
    .undo = true,
    .edits_objects = true,
    .handler = cmd_insert_text_box,
};

constexpr ParamDef kShapeSetTextParams[] = {
    {.name = "id", .type = ParamType::TextOrNumber, .required = true},
    // The handler names a value that is no text.
    {.name = "text", .required = true},
};
// Unlike the insert commands above, this one has no ribbon place. Its id is repeated as text in
// cmd_shape_set_text and run_edit_shape_text for their errors, so a rename has to reach all three.
const CommandDef kShapeSetText = {
    .id = "shape.setText",
    .label = "Edit Text Box",
    .doc = R"~({id: id of a text box or of a closed shape (rectangle, ellipse, triangle), text: string})~",
    .params = kShapeSetTextParams,
    .journal = true,
    .undo = true,
    .edits_objects = true,
    .handler = cmd_shape_set_text,
};

}  // namespace commands

}  // namespace engine
