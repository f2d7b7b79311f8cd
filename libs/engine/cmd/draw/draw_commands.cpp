/*
 * Keeps the current ink tool, colour and width on the Engine, and turns drawn points into ink
 * shapes on the active sheet. The tool commands change only that session state; cmd_draw_stroke
 * reads the colour and width from it when a call brings none. A stroke is stored as an ordinary
 * shape whose fill carries the pen width instead of a colour. cmd_draw_ink_to_shape later rewrites
 * such a shape in place, so it must replace the fill as well as the kind.
 */
#include "engine/cmd/draw/draw_commands.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/cell_ref.h"
#include "engine/cmd/insert/shape_commands.h"
#include "engine/engine.h"
#include "engine/objects/ink_strokes.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/sheet_geometry.h"

namespace engine {
namespace {

constexpr std::string_view kDefaultPenColor = "#1F5FC9";
constexpr double kDefaultPenWidth = 2;

// An explicit on sets or clears; without it the call toggles. With "eraser" current, a pen call
// switches to "pen" and a second one clears the tool. An explicit false clears whichever tool is
// current, not just the named one.
void set_tool(Engine& engine, const nlohmann::json& params, std::string_view tool) {
  const std::optional<bool> on = params_bool(params, "on");
  const bool active = on.value_or(engine.ink_tool != tool);
  if (active) {
    engine.ink_tool = std::string(tool);
  } else if (on.has_value() || engine.ink_tool == tool) {
    engine.ink_tool.clear();
  }
}

// Kinds without a case, Ink included, are reported as "Line".
std::string_view shape_kind_name(model::ShapeKind kind) {
  switch (kind) {
    case model::ShapeKind::Rectangle:
      return "Rectangle";
    case model::ShapeKind::Ellipse:
      return "Ellipse";
    case model::ShapeKind::Triangle:
      return "Triangle";
    default:
      break;
  }
  return "Line";
}

// Points past the sheet's far edges would anchor the stroke to the last
// row or column while its text says otherwise; they are skipped.
std::vector<SheetPoint> stroke_points(const nlohmann::json& points, const model::Sheet& sheet) {
  std::vector<SheetPoint> kept;
  if (!points.is_array()) return kept;
  // The left edge of the column one past the last is the right edge of the sheet; the bottom is
  // found the same way.
  const double right = model::column_left(sheet, core::kMaxCols);
  const double bottom = model::row_top(sheet, core::kMaxRows);
  for (const nlohmann::json& p : points) {
    // The limit counts kept points, not those read, and the rest of the stroke is dropped without
    // an error.
    if (kept.size() >= kMaxStrokePoints) break;
    // Malformed entries are skipped one by one instead of failing the stroke. Elements after the
    // first two are ignored.
    if (!p.is_array() || p.size() < 2 || !p[0].is_number() || !p[1].is_number()) continue;
    const double x = p[0].get<double>();
    const double y = p[1].get<double>();
    if (!std::isfinite(x) || !std::isfinite(y) || x > right || y > bottom) continue;
    kept.push_back({x, y});
  }
  return kept;
}

}  // namespace

CommandResult cmd_draw_pen(Engine& engine, const nlohmann::json& params) {
  set_tool(engine, params, "pen");
  // Colour and width are stored whether the call turned the pen on or off. The colour is not
  // parsed here; cmd_draw_stroke does that.
  if (std::optional<std::string_view> color = params_str(params, "color"))
    engine.ink_color = std::string(*color);
  // NaN is kept out because std::clamp would pass it through. Other values land in 0.5 to 40, so
  // 100 is stored as 40.
  if (std::optional<double> width = params_f64(params, "width"); width && !std::isnan(*width))
    engine.ink_width = std::clamp(*width, 0.5, 40.0);
  nlohmann::json result = {{"tool", engine.ink_tool}, {"color", engine.ink_color}};
  // JSON has no form for NaN or infinity, so a width that is not finite is reported as null.
  result["width"] = std::isfinite(engine.ink_width) ? nlohmann::json(engine.ink_width) : nlohmann::json();
  return result;
}

CommandResult cmd_draw_eraser(Engine& engine, const nlohmann::json& params) {
  set_tool(engine, params, "eraser");
  return nlohmann::json{{"tool", engine.ink_tool}};
}

// Lasso has no tool name of its own; it just ends the pen or eraser.
CommandResult cmd_draw_lasso(Engine& engine, const nlohmann::json&) {
  engine.ink_tool.clear();
  return nlohmann::json();
}

CommandResult cmd_draw_stroke(Engine& engine, const nlohmann::json& params) {
  Outcome<Document*> active = active_document(engine);
  if (!active) return std::move(active).error();
  const Document& doc = *active.value();
  const size_t sheet_index = doc.workbook->active_sheet;
  const model::Sheet* sheet = model::sheet_at(*doc.workbook, sheet_index);
  if (!sheet) return failed_error("no such sheet");
  // Read in place: a stroke's array is large, and a conditional between it
  // and a temporary would copy it.
  static const nlohmann::json kNoPoints;
  // Params that are no object, or that lack points, lead to the null kNoPoints, which
  // stroke_points turns into an empty list for the check below to reject.
  const auto given_points = params.is_object() ? params.find("points") : params.end();
  const std::vector<SheetPoint> points =
      stroke_points(given_points != params.end() ? *given_points : kNoPoints, *sheet);
  // Counted after filtering: three given points of which two lie off the sheet are refused.
  if (points.size() < 2) return invalid_params_error("draw.stroke", "a stroke needs at least two points");

  // The call's colour comes first, then the pen's, then the default. Text that does not parse goes
  // straight to the default blue, not back to the pen's colour.
  std::string color = engine.ink_color.empty() ? std::string(kDefaultPenColor) : engine.ink_color;
  if (std::optional<std::string_view> given = params_str(params, "color")) color = std::string(*given);
  const model::Color line = model::Color::from_rgb(model::parse_hex_color(color).value_or(0x1F5FC9));
  double width = engine.ink_width > 0 ? engine.ink_width : kDefaultPenWidth;
  if (std::optional<double> given = params_f64(params, "width"); given && !std::isnan(*given)) width = *given;
  // The width is limited before rounding, so 0.2 becomes 0.5 and then 1, and the result is a whole
  // number from 1 to 40.
  const uint32_t whole = uint32_t(std::clamp(std::round(std::clamp(width, 0.5, 40.0)), 0.0, 255.0));
  // The width sits in bits 16 to 23 of the fill value: a width of 2 gives 0x020000.
  const model::Color fill = model::Color::from_rgb(whole << 16);

  std::optional<model::Shape> stroke = build_ink_stroke(*sheet, points, line, fill);
  if (!stroke) return invalid_params_error("draw.stroke", "a stroke needs at least two points");
  stroke->id = model::next_object_id(*doc.workbook);
  return run_edit_add_shape(engine, sheet_index, std::move(*stroke));
}

CommandResult cmd_draw_ink_to_shape(Engine& engine, const nlohmann::json& params) {
  std::optional<uint32_t> id;
  if (params.is_object()) {
    auto it = params.find("id");
    constexpr uint64_t kMax = std::numeric_limits<uint32_t>::max();
    // Capped, not truncated: 4294967296 becomes 4294967295 instead of wrapping round to 0 and
    // naming another shape.
    if (it != params.end() && it->is_number_unsigned()) id = uint32_t(std::min(it->get<uint64_t>(), kMax));
    // JSON built from signed C++ integers is not marked unsigned, so non-negative ones are taken
    // here. A negative, fractional or text id leaves id empty, which means the last stroke.
    if (it != params.end() && it->is_number_integer() && !it->is_number_unsigned() && it->get<int64_t>() >= 0)
      id = uint32_t(std::min(uint64_t(it->get<int64_t>()), kMax));
  }
  Outcome<Document*> active = active_document(engine);
  if (!active) return std::move(active).error();
  const size_t sheet_index = active.value()->workbook->active_sheet;
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    model::Sheet* sheet = model::sheet_mut(ctx.workbook, sheet_index);
    if (!sheet) return failed_error("no such sheet");
    model::Shape* stroke = nullptr;
    // Without an id the loop runs to the end, so the last ink shape wins. An id that belongs to a
    // shape of another kind finds nothing.
    for (model::Shape& shape : sheet->shapes) {
      if (shape.kind != model::ShapeKind::Ink) continue;
      if (id && shape.id != *id) continue;
      stroke = &shape;
      if (id) break;
    }
    if (!stroke) return invalid_params_error("draw.inkToShape", "no ink stroke to convert");
    // Classification has to come first, while the kind, fill and text are still those of the ink
    // stroke.
    const model::ShapeKind kind = classify_ink_stroke(*stroke);
    stroke->kind = kind;
    // Either branch overwrites the pen width kept in the fill, which would otherwise show as a
    // colour.
    stroke->fill = kind == model::ShapeKind::Line ? stroke->line : model::Color::automatic();
    stroke->text.clear();
    return nlohmann::json{{"kind", shape_kind_name(kind)}};
  });
}

namespace commands {

// The default width is kDefaultPenWidth written as text; change both together.
constexpr ParamDef kDrawPenParams[] = {
    {.name = "on", .type = ParamType::Flag},
    {.name = "color", .type = ParamType::TextOnly},
    {.name = "width", .type = ParamType::Finite, .default_value = "2"},
};
// Not marked undo, unlike the stroke commands: the handler changes the Engine's tool state and no
// workbook content.
const CommandDef kDrawPen = {
    .id = "draw.pen",
    .label = "Pen",
    .ribbon = {"Draw", "Tools"},
    .doc = R"~({on?: bool, color?: hex, width?: 2})~",
    .params = kDrawPenParams,
    .journal = true,
    .handler = cmd_draw_pen,
};

constexpr ParamDef kDrawEraserParams[] = {
    {.name = "on", .type = ParamType::Flag},
};
const CommandDef kDrawEraser = {
    .id = "draw.eraser",
    .label = "Eraser",
    .ribbon = {"Draw", "Tools"},
    .doc = R"~({on?: bool})~",
    .params = kDrawEraserParams,
    .journal = true,
    .handler = cmd_draw_eraser,
};

const CommandDef kDrawLasso = {
    .id = "draw.lasso",
    .label = "Lasso Select",
    .ribbon = {"Draw", "Tools"},
    .doc = R"~({} (selects ink by dragging; same as Select Objects))~",
    .journal = true,
    .handler = cmd_draw_lasso,
};

constexpr ParamDef kDrawStrokeParams[] = {
    {.name = "points", .type = ParamType::Array, .required = true},
    {.name = "color", .type = ParamType::TextOnly},
    {.name = "width", .type = ParamType::Finite, .default_value = "2"},
};
const CommandDef kDrawStroke = {
    .id = "draw.stroke",
    .label = "Ink Stroke",
    .doc = R"~({points: [[x,y],…] in sheet points, color?: hex, width?: 2})~",
    .params = kDrawStrokeParams,
    .journal = true,
    .undo = true,
    .edits_objects = true,
    .handler = cmd_draw_stroke,
};

constexpr ParamDef kDrawInkToShapeParams[] = {
    {.name = "id", .type = ParamType::Count},
};
const CommandDef kDrawInkToShape = {
    .id = "draw.inkToShape",
    .label = "Ink to Shape",
    .ribbon = {"Draw", "Convert"},
    .doc =
        R"~({id?} converts an ink stroke (default: the last) into a rectangle, ellipse, triangle or line)~",
    .params = kDrawInkToShapeParams,
    .journal = true,
    .undo = true,
    .edits_objects = true,
    .handler = cmd_draw_ink_to_shape,
};

}  // namespace commands

}  // namespace engine
