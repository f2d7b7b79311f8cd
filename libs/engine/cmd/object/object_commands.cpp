/*
 * Moves, reshapes and deletes floating objects of the active sheet and sets how they are anchored
 * to the cells. Each handler first reads the id and kind from the parameters, then looks up the
 * object inside run_edit, on the workbook being edited. Moving and setting the mode work through
 * the object's anchor, which the kinds share, while deletion goes to a separate list for each
 * kind. Parameters that are left out keep the object's present values.
 */
#include "engine/cmd/object/object_commands.h"

#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/cmd/slicer/slicer_commands.h"
#include "engine/engine.h"
#include "engine/objects/object_placement.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/chart.h"
#include "model/list_pruning.h"

namespace engine {
namespace {

// A non-negative JSON integer, saturated to 32 bits.
std::optional<uint32_t> object_id_param(const nlohmann::json& params) {
  if (!params.is_object()) return std::nullopt;
  auto it = params.find("id");
  if (it == params.end()) return std::nullopt;
  // Without the cap, an id of 4294967297 would wrap to 1 and pick out a different object; capped,
  // it becomes 4294967295.
  constexpr uint64_t kMax = std::numeric_limits<uint32_t>::max();
  if (it->is_number_unsigned()) return uint32_t(std::min(it->get<uint64_t>(), kMax));
  // A non-negative integer can also be stored as signed, for instance when the JSON was built in
  // code from an int, so both forms are accepted. Negative numbers and fractions, and even 3.0,
  // give no id.
  if (it->is_number_integer() && it->get<int64_t>() >= 0)
    return uint32_t(std::min(uint64_t(it->get<int64_t>()), kMax));
  return std::nullopt;
}

// A missing kind becomes "", so the callers have a single text to test.
std::string object_kind_param(const nlohmann::json& params) {
  std::optional<std::string_view> kind = params_str(params, "kind");
  return std::string(kind.value_or(""));
}

// Integers and fractions are both accepted; a value of another type counts as absent, so the
// property it would set stays unchanged.
std::optional<double> object_number(const nlohmann::json& params, std::string_view key) {
  auto it = params.find(key);
  if (it == params.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

// The texts are those that object.setAnchorMode names in its error message. MoveAndSize leaves the
// switch for the final return, which also serves a value that matches no case.
std::string_view anchor_mode_name(model::AnchorMode mode) {
  switch (mode) {
    case model::AnchorMode::MoveOnly:
      return "moveOnly";
    case model::AnchorMode::Absolute:
      return "absolute";
    case model::AnchorMode::MoveAndSize:
      break;
  }
  return "moveAndSize";
}

}  // namespace

CommandResult cmd_object_move(Engine& engine, const nlohmann::json& params) {
  constexpr std::string_view kId = "object.move";
  const std::optional<uint32_t> id = object_id_param(params);
  if (!id) return invalid_params_error(kId, "missing `id`");
  const std::string kind_text = object_kind_param(params);
  Outcome<Document*> active = active_document(engine);
  if (!active) return std::move(active).error();
  // The index is fixed before the edit, so `at` is parsed against the same sheet on which the
  // object is then looked up.
  const size_t sheet_index = active.value()->workbook->active_sheet;
  Outcome<std::optional<core::CellRef>> at = parse_cell_param(engine, params, "at", sheet_index);
  if (!at) return std::move(at).error();

  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    model::Sheet* sheet = model::sheet_mut(ctx.workbook, sheet_index);
    if (!sheet) return failed_error("no such sheet");
    const std::optional<ObjectKind> kind = object_kind_from_text(kind_text);
    // An unknown kind and an unknown id both leave the pointer null and give the same error. This
    // test must come before the writes below, and it also guarantees that `*kind` holds a value
    // further down.
    model::Anchor* anchor = kind ? find_object_anchor(*sheet, *kind, *id) : nullptr;
    if (!anchor) return invalid_params_error(kId, "no such object");
    // Without `at` the anchor cell stays, so an object can be nudged or resized where it is.
    if (at.value()) anchor->cell = *at.value();
    if (params.is_object()) {
      // Offsets are set, not added: sending `dx: 5` twice leaves the offset at 5, not 10.
      if (std::optional<double> dx = object_number(params, "dx")) anchor->dx = float(*dx);
      if (std::optional<double> dy = object_number(params, "dy")) anchor->dy = float(*dy);
      // When the clamp function gives no value for a number, the present size is kept; height
      // works the same way.
      if (std::optional<double> width = object_number(params, "width"))
        anchor->width = clamp_object_width(*width).value_or(anchor->width);
      if (std::optional<double> height = object_number(params, "height"))
        anchor->height = clamp_object_height(*height).value_or(anchor->height);
    }
    // An offset of 10^39 is infinite as a float, and one past the sheet's
    // edge puts the object where nobody can reach it.
    clamp_anchor_offsets(*sheet, *anchor);
    // Rotation and flips are stored in the shape's format, not in the anchor, so the shape itself
    // has to be found by id. For other kinds these parameters have no effect.
    if (*kind == ObjectKind::Shape && params.is_object()) {
      for (model::Shape& shape : sheet->shapes) {
        if (shape.id != *id) continue;
        if (std::optional<double> rotation = object_number(params, "rotation"))
          shape.format.rotation = normalized_rotation(*rotation);
        if (std::optional<bool> flip = params_bool(params, "flipH")) shape.format.flip_h = *flip;
        if (std::optional<bool> flip = params_bool(params, "flipV")) shape.format.flip_v = *flip;
        break;
      }
    }
    return nlohmann::json();
  });
}

CommandResult cmd_object_delete(Engine& engine, const nlohmann::json& params) {
  const std::optional<uint32_t> id = object_id_param(params);
  if (!id) return invalid_params_error("object.delete", "missing `id`");
  const std::string kind = object_kind_param(params);
  // The edit answers null without looking at what the removal calls return, so the reply doesn't
  // tell whether an object with that id was there.
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    model::Sheet* sheet = model::sheet_mut(ctx.workbook, ctx.workbook.active_sheet);
    if (!sheet) return failed_error("no such sheet");
    if (kind == "chart") {
      model::remove_chart_by_id(sheet->charts, *id);
    } else if (kind == "image") {
      model::remove_image_by_id(sheet->images, *id);
    } else if (kind == "slicer") {
      // Its filter goes with it: rows it hid would otherwise stay hidden with
      // nothing on the sheet to show them again.
      delete_slicer(ctx.workbook, ctx.workbook.active_sheet, *id);
      // Set for slicers alone: deleting one also reaches the sheet's filtered rows, whereas the
      // other branches only take an entry out of a list.
      ctx.structure_changed = true;
    } else {
      model::remove_shape_by_id(sheet->shapes, *id);
    }
    return nlohmann::json();
  });
}

CommandResult cmd_object_set_anchor_mode(Engine& engine, const nlohmann::json& params) {
  constexpr std::string_view kId = "object.setAnchorMode";
  const std::optional<uint32_t> id = object_id_param(params);
  if (!id) return invalid_params_error(kId, "missing `id`");
  const std::string kind_text = object_kind_param(params);
  const std::optional<ObjectKind> kind = object_kind_from_text(kind_text);
  // Slicer is a kind that the lookup knows, so it has to be turned away by name. Kind and mode are
  // both checked before the edit begins.
  if (!kind || *kind == ObjectKind::Slicer)
    return invalid_params_error(kId, "kind must be chart, image or shape");
  const std::optional<model::AnchorMode> mode = parse_anchor_mode_param(params);
  if (!mode) return invalid_params_error(kId, "mode must be moveAndSize, moveOnly or absolute");
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    model::Sheet* sheet = model::sheet_mut(ctx.workbook, ctx.workbook.active_sheet);
    if (!sheet) return failed_error("no such sheet");
    model::Anchor* anchor = find_object_anchor(*sheet, *kind, *id);
    if (!anchor) return invalid_params_error(kId, "no such object");
    anchor->mode = *mode;
    // The reply gives the mode by its fixed name, derived from the stored value and not from the
    // caller's text.
    return nlohmann::json{{"mode", anchor_mode_name(*mode)}};
  });
}

namespace commands {

constexpr ParamDef kObjectDeleteParams[] = {
    {.name = "kind", .type = ParamType::TextOnly, .required = true},
    {.name = "id", .type = ParamType::Count, .required = true},
};
const CommandDef kObjectDelete = {
    .id = "object.delete",
    .label = "Delete Object",
    .doc = R"~({kind: chart|image|shape, id})~",
    .params = kObjectDeleteParams,
    .journal = true,
    .undo = true,
    .edits_objects = true,
    .handler = cmd_object_delete,
};

// Only `kind` and `id` are required. The last three entries are read for shapes alone.
constexpr ParamDef kObjectMoveParams[] = {
    {.name = "kind", .type = ParamType::TextOnly, .required = true},
    {.name = "id", .type = ParamType::Count, .required = true},
    {.name = "at", .type = ParamType::TextOnly},
    {.name = "dx", .type = ParamType::Finite},
    {.name = "dy", .type = ParamType::Finite},
    {.name = "width", .type = ParamType::Finite},
    {.name = "height", .type = ParamType::Finite},
    {.name = "flipH", .type = ParamType::Flag},
    {.name = "flipV", .type = ParamType::Flag},
    {.name = "rotation", .type = ParamType::Finite},
};
const CommandDef kObjectMove = {
    .id = "object.move",
    .label = "Move Object",
    .doc =
        R"~({kind: chart|image|shape, id, at?: "C3", dx?, dy?, width?, height?; shape: rotation?: degrees, flipH?, flipV?})~",
    .params = kObjectMoveParams,
    .journal = true,
    .undo = true,
    .edits_objects = true,
    .handler = cmd_object_move,
};

// A second key under which callers may send `mode`.
constexpr std::string_view kObjectSetAnchorModeModeAliases[] = {"anchorMode"};
constexpr ParamDef kObjectSetAnchorModeParams[] = {
    {.name = "kind", .type = ParamType::TextOnly, .required = true},
    {.name = "id", .type = ParamType::Count, .required = true},
    {.name = "mode",
     .type = ParamType::TextOnly,
     .required = true,
     .aliases = kObjectSetAnchorModeModeAliases},
};
const CommandDef kObjectSetAnchorMode = {
    .id = "object.setAnchorMode",
    .label = "Object Properties",
    .doc = R"~({kind: chart|image|shape, id, mode: moveAndSize|moveOnly|absolute})~",
    .params = kObjectSetAnchorModeParams,
    .journal = true,
    .undo = true,
    .edits_objects = true,
    .handler = cmd_object_set_anchor_mode,
};

}  // namespace commands

}  // namespace engine
