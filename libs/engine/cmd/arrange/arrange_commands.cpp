/*
 * Reads loosely typed JSON parameters and turns them into changes to the shapes, images and charts
 * of the active sheet. The changing commands follow one path: read the parameters, refuse bad
 * ones, then open an edit, fetch the sheet inside it and hand the work to the object helpers.
 * Listing the objects only reads the workbook and opens no edit. The definitions at the end tie
 * each handler to its command id, its accepted parameters and its journal and undo flags.
 */
#include "engine/cmd/arrange/arrange_commands.h"

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/cell_ref.h"
#include "docjson/style_json.h"
#include "engine/edit_checks.h"
#include "engine/engine.h"
#include "engine/objects/object_arrangement.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/chart.h"
#include "model/object_names.h"

namespace engine {
namespace {

// An id is a non-negative integer written without fraction or exponent; ids
// past 32 bits saturate rather than wrap onto a small id.
std::optional<uint32_t> arrange_id_value(const nlohmann::json& value) {
  // The limit is 4294967295, so an id of 4294967296 becomes 4294967295 and not 0.
  constexpr uint64_t kMax = std::numeric_limits<uint32_t>::max();
  if (value.is_number_unsigned()) return uint32_t(std::min(value.get<uint64_t>(), kMax));
  // A JSON integer can also be stored as signed, even when it isn't negative, so both forms are
  // accepted. Fractions, texts and negative numbers give no id.
  if (value.is_number_integer() && value.get<int64_t>() >= 0)
    return uint32_t(std::min(uint64_t(value.get<int64_t>()), kMax));
  return std::nullopt;
}

// An absent id and one of the wrong form both come back empty, so callers can't tell them apart.
std::optional<uint32_t> arrange_id_param(const nlohmann::json& params) {
  if (!params.is_object()) return std::nullopt;
  auto it = params.find("id");
  return it == params.end() ? std::nullopt : arrange_id_value(*it);
}

// "chart" and "image" exactly; every other text, and none, means shapes.
ObjectKind arrange_kind_param(const nlohmann::json& params) {
  const std::string_view kind = params_str(params, "kind").value_or("shape");
  if (kind == "chart") return ObjectKind::Chart;
  if (kind == "image") return ObjectKind::Image;
  return ObjectKind::Shape;
}

// Only a JSON number counts; the text "90" is treated as if the key were absent.
std::optional<double> arrange_number(const nlohmann::json& params, std::string_view key) {
  if (!params.is_object()) return std::nullopt;
  auto it = params.find(key);
  if (it == params.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

// Shared body of the two stacking commands. The caller fixes the direction; the flags only say
// whether to go one step or all the way. The id is checked before the edit opens, so a call
// without one changes nothing.
CommandResult restack(Engine& engine, const nlohmann::json& params, StackDirection direction) {
  const std::optional<uint32_t> id = arrange_id_param(params);
  if (!id) return invalid_params_error("arrange", "missing `id`");
  const ObjectKind kind = arrange_kind_param(params);
  const std::optional<bool> to_front = params_bool(params, "toFront");
  // `toFront` wins whenever it is given, even as false: with toFront false and toBack true the
  // object moves one step. `toBack` is looked at only when `toFront` is absent.
  const bool all_the_way = to_front ? *to_front : params_bool(params, "toBack").value_or(false);
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    Outcome<model::Sheet*> sheet = sheet_mut_or_error(ctx.workbook, ctx.workbook.active_sheet);
    if (!sheet) return std::move(sheet).error();
    restack_object(*sheet.value(), kind, *id, direction, all_the_way);
    return nlohmann::json(nullptr);
  });
}

std::string_view arrange_anchor_mode_text(model::AnchorMode mode) {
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

// Builds the fields that the three kinds of object share. The anchor cell is given as text, and
// the mode uses the same words whatever the kind.
nlohmann::json pane_entry(std::string_view kind, uint32_t id, std::string name, const model::Anchor& anchor) {
  return nlohmann::json{{"kind", kind},
                        {"id", id},
                        {"name", std::move(name)},
                        {"at", core::cell_ref_text(anchor.cell)},
                        {"anchorMode", arrange_anchor_mode_text(anchor.mode)}};
}

}  // namespace

CommandResult cmd_arrange_bring_forward(Engine& engine, const nlohmann::json& params) {
  return restack(engine, params, StackDirection::Forward);
}

CommandResult cmd_arrange_send_backward(Engine& engine, const nlohmann::json& params) {
  return restack(engine, params, StackDirection::Backward);
}

CommandResult cmd_arrange_selection_pane(Engine& engine, const nlohmann::json&) {
  Outcome<Document*> doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  // Reads the workbook directly, since nothing is changed.
  const model::Workbook& book = *doc.value()->workbook;
  const model::Sheet* sheet = model::sheet_at(book, book.active_sheet);
  if (!sheet) return no_workbook_error();
  nlohmann::json pane = nlohmann::json::array();
  // Shapes come first, then images, then charts, each in the order the sheet stores them. Names
  // are built from the kind and the id, so an image with id 4 is listed as "Picture 4".
  for (const model::Shape& shape : sheet->shapes)
    pane.push_back(pane_entry(
        "shape", shape.id, std::string(model::shape_kind_name(shape.kind)) + " " + std::to_string(shape.id),
        shape.anchor));
  for (const model::Image& image : sheet->images)
    pane.push_back(pane_entry("image", image.id, "Picture " + std::to_string(image.id), image.anchor));
  for (const model::Chart& chart : sheet->charts) {
    nlohmann::json entry = pane_entry("chart", chart.id, "Chart " + std::to_string(chart.id), chart.anchor);
    // A chart without a title still gets the key, with null, so readers can rely on it being
    // there.
    entry["title"] = chart.title ? nlohmann::json(*chart.title) : nlohmann::json(nullptr);
    pane.push_back(std::move(entry));
  }
  return pane;
}

CommandResult cmd_arrange_align(Engine& engine, const nlohmann::json& params) {
  const ObjectKind kind = arrange_kind_param(params);
  // Keeps the order in which the ids were given. Elements that aren't valid ids are skipped
  // without an error: [3, -1, "x", 5] gives 3 and 5.
  std::vector<uint32_t> ids;
  if (params.is_object()) {
    auto it = params.find("ids");
    if (it != params.end() && it->is_array())
      for (const nlohmann::json& element : *it)
        if (std::optional<uint32_t> id = arrange_id_value(element)) ids.push_back(*id);
  }
  // A call without `align` lines up on the left.
  const std::string align(params_str(params, "align").value_or("left"));
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    Outcome<model::Sheet*> sheet = sheet_mut_or_error(ctx.workbook, ctx.workbook.active_sheet);
    if (!sheet) return std::move(sheet).error();
    align_objects(*sheet.value(), kind, ids, align);
    return nlohmann::json(nullptr);
  });
}

// Runs the align handler on the parameters with `align` replaced, so kind and ids follow the same
// rules as there. Nothing here records that the objects belong together.
CommandResult cmd_arrange_group(Engine& engine, const nlohmann::json& params) {
  // Grouping lines the objects up on their left edges whatever was asked.
  return cmd_arrange_align(engine, docjson::json_merge(params, nlohmann::json{{"align", "left"}}));
}

// Turns or flips one shape and answers with its resulting state. The checks run on the workbook as
// it stands before the edit, so a refused call opens no edit.
CommandResult cmd_arrange_rotate(Engine& engine, const nlohmann::json& params) {
  constexpr std::string_view kId = "arrange.rotate";
  ShapeTurn turn;
  if (std::optional<std::string_view> flip = params_str(params, "flip")) {
    if (*flip == "horizontal")
      turn.flip = ShapeFlip::Horizontal;
    else if (*flip == "vertical")
      turn.flip = ShapeFlip::Vertical;
    else
      return invalid_params_error(kId, "flip must be horizontal or vertical");
  }
  turn.angle = arrange_number(params, "angle");
  turn.by = arrange_number(params, "by");
  // The quarter turn applies only when nothing at all was asked for: {} turns by 90 degrees, while
  // {flip: "horizontal"} flips without turning.
  if (!turn.by && !turn.angle && !turn.flip) turn.by = 90.0;

  Outcome<Document*> doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  const model::Workbook& book = *doc.value()->workbook;
  const size_t sheet_index = book.active_sheet;
  const model::Sheet* published = model::sheet_at(book, sheet_index);
  if (!published) return invalid_params_error(kId, "no such shape");
  // The number of shapes serves as the mark for "not found", as no shape has that index. On a
  // sheet without shapes it is 0 and stays so, which gives the same refusal.
  size_t target = published->shapes.size();
  if (std::optional<uint32_t> id = arrange_id_param(params)) {
    for (size_t i = 0; i < published->shapes.size(); ++i)
      if (published->shapes[i].id == *id) {
        // The first shape with a matching id is taken.
        target = i;
        break;
      }
  } else if (!published->shapes.empty()) {
    // Without a usable id the shape stored last is turned.
    target = published->shapes.size() - 1;
  }
  if (target == published->shapes.size()) return invalid_params_error(kId, "no such shape");
  // Protection is checked here in the handler. The definition of this command doesn't set
  // `edits_objects`, unlike those for aligning, grouping and restacking.
  if (published->protection) return failed_error(kProtectedSheetMessage);

  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    // The sheet is fetched again inside the edit, because the one checked above is read-only. The
    // sheet index and shape position found there are reused, so both must mean the same in the
    // edit's workbook.
    Outcome<model::Sheet*> sheet = sheet_mut_or_error(ctx.workbook, sheet_index);
    if (!sheet) return std::move(sheet).error();
    model::ShapeFormat& format = sheet.value()->shapes.at(target).format;
    turn_shape(format, turn);
    // Read after the turn, so the caller gets the final angle and flips and not the amounts it
    // asked for.
    return nlohmann::json{
        {"rotation", double(format.rotation)}, {"flipH", format.flip_h}, {"flipV", format.flip_v}};
  });
}

namespace commands {

constexpr ParamDef kArrangeAlignParams[] = {
    {.name = "kind", .type = ParamType::TextOnly, .required = true},
    {.name = "ids", .type = ParamType::Array, .required = true},
    {.name = "align", .type = ParamType::TextOnly, .required = true},
};
// A const at namespace scope is private to its source file unless it was declared extern first.
// The header included at the top does that, so a new definition needs its extern line there too.
// The named fields must stay in the order in which the struct declares them.
const CommandDef kArrangeAlign = {
    .id = "arrange.align",
    .label = "Align",
    .ribbon = {"Page Layout", "Arrange"},
    .doc = R"~({kind: chart|image|shape, ids: [..], align: left|center|right|top|middle|bottom})~",
    .params = kArrangeAlignParams,
    .journal = true,
    .undo = true,
    .edits_objects = true,
    .handler = cmd_arrange_align,
};

// Both flags are accepted because the shared restacking code reads either one.
constexpr ParamDef kArrangeBringForwardParams[] = {
    {.name = "kind", .type = ParamType::TextOnly, .required = true},
    {.name = "id", .type = ParamType::TextOrNumber, .required = true},
    {.name = "toFront", .type = ParamType::Flag},
    {.name = "toBack", .type = ParamType::Flag},
};
const CommandDef kArrangeBringForward = {
    .id = "arrange.bringForward",
    .label = "Bring Forward",
    .ribbon = {"Page Layout", "Arrange"},
    .doc = R"~({kind: chart|image|shape, id, toFront?: bool})~",
    .params = kArrangeBringForwardParams,
    .journal = true,
    .undo = true,
    .edits_objects = true,
    .handler = cmd_arrange_bring_forward,
};

constexpr ParamDef kArrangeGroupParams[] = {
    {.name = "kind", .type = ParamType::TextOnly, .required = true},
    {.name = "ids", .type = ParamType::Array, .required = true},
    // Taken and overridden: grouping always aligns to the first object's left.
    {.name = "align", .type = ParamType::TextOnly},
};
const CommandDef kArrangeGroup = {
    .id = "arrange.group",
    .label = "Group",
    .ribbon = {"Page Layout", "Arrange"},
    .doc =
        R"~({kind, ids, align?: always left} (moves objects together: aligns their anchors to the first))~",
    .params = kArrangeGroupParams,
    .journal = true,
    .undo = true,
    .edits_objects = true,
    .handler = cmd_arrange_group,
};

// The id is optional here, unlike for restacking, because the handler falls back to the last
// shape. The three kinds of turn are optional too and may be combined, as the handler passes on
// all that were given.
constexpr ParamDef kArrangeRotateParams[] = {
    {.name = "kind", .type = ParamType::TextOnly, .required = true},
    {.name = "id", .type = ParamType::TextOrNumber},
    {.name = "by", .type = ParamType::Finite},
    {.name = "angle", .type = ParamType::Finite},
    {.name = "flip", .type = ParamType::TextOnly},
};
const CommandDef kArrangeRotate = {
    .id = "arrange.rotate",
    .label = "Rotate",
    .ribbon = {"Page Layout", "Arrange"},
    .doc =
        R"~({kind: shape, id?, by?: degrees (default 90 = Rotate Right 90°, -90 = Rotate Left 90°), angle?: degrees (absolute), flip?: horizontal|vertical} → {rotation, flipH, flipV})~",
    .params = kArrangeRotateParams,
    .journal = true,
    .undo = true,
    .handler = cmd_arrange_rotate,
};

// No journal or undo flag and no parameters: the handler only reads and ignores what it is passed.
const CommandDef kArrangeSelectionPane = {
    .id = "arrange.selectionPane",
    .label = "Selection Pane",
    .ribbon = {"Page Layout", "Arrange"},
    .doc = R"~({} → objects on the sheet in stacking order)~",
    .handler = cmd_arrange_selection_pane,
};

constexpr ParamDef kArrangeSendBackwardParams[] = {
    {.name = "kind", .type = ParamType::TextOnly, .required = true},
    {.name = "id", .type = ParamType::TextOrNumber, .required = true},
    {.name = "toBack", .type = ParamType::Flag},
    {.name = "toFront", .type = ParamType::Flag},
};
const CommandDef kArrangeSendBackward = {
    .id = "arrange.sendBackward",
    .label = "Send Backward",
    .ribbon = {"Page Layout", "Arrange"},
    .doc = R"~({kind: chart|image|shape, id, toBack?: bool})~",
    .params = kArrangeSendBackwardParams,
    .journal = true,
    .undo = true,
    .edits_objects = true,
    .handler = cmd_arrange_send_backward,
};

}  // namespace commands

}  // namespace engine
