// Font, alignment and protection commands.

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/cmd/cells/format_cells_style.h"
#include "engine/cmd/format/format_commands.h"
#include "engine/cmd/format/format_params.h"
#include "engine/engine.h"
#include "engine/params.h"

namespace engine {
namespace {

// Must stay in ascending order: next_font_size takes the first larger step going up and the last
// smaller one going down.
constexpr std::array<float, 15> kSizeLadder = {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36, 48, 72, 96};
constexpr float kLargestSize = 409;
constexpr float kSmallestSize = 1;

// Superscript and Subscript read the same field, so at most one of them is on for a style. The
// toggle commands use this to find the state they have to reverse.
bool flag_value(const model::Style& s, StyleFlag flag) {
  switch (flag) {
    case StyleFlag::Bold:
      return s.font.bold;
    case StyleFlag::Italic:
      return s.font.italic;
    case StyleFlag::Strike:
      return s.font.strike;
    case StyleFlag::Superscript:
      return s.font.vert == model::VertAlign::Superscript;
    case StyleFlag::Subscript:
      return s.font.vert == model::VertAlign::Subscript;
    case StyleFlag::Wrap:
      return s.align.wrap;
    case StyleFlag::Shrink:
      return s.align.shrink;
    case StyleFlag::Locked:
      return s.protection.locked;
  }
  return false;
}

// "single", a missing style and any word not listed here all give a single underline; no error is
// raised for an unknown word.
model::Underline underline_kind(const nlohmann::json& params) {
  const std::string_view style = params_str(params, "style").value_or("");
  if (style == "none") return model::Underline::None;
  if (style == "double") return model::Underline::Double;
  if (style == "singleAccounting") return model::Underline::SingleAccounting;
  if (style == "doubleAccounting") return model::Underline::DoubleAccounting;
  return model::Underline::Single;
}

// A size as JSON: whole sizes as integers.
nlohmann::json size_json(float size) {
  // 11 is reported as the integer 11 and not as 11.0, while 10.5 stays a fraction.
  if (size == std::trunc(size)) return int64_t(size);
  return double(size);
}

CommandResult cmd_font_name(Engine& engine, const nlohmann::json& params) {
  const std::optional<std::string_view> name = params_str(params, "name");
  if (!name) return invalid_params_error("home.fontName", "missing `name`");
  const std::string kept(*name);
  // The font name is captured by reference from the local copy, which lives until the command
  // returns.
  return run_format_command(engine, params, [&](model::Style& s) { apply_font_name(s, kept); });
}

CommandResult cmd_font_size(Engine& engine, const nlohmann::json& params) {
  const std::optional<double> size = params_f64(params, "size");
  if (!size) return invalid_params_error("home.fontSize", "missing `size`");
  // Written as a negated range test so that a NaN, for which both comparisons are false, is
  // refused as well. Both limits are whole numbers, so the rounding below cannot carry an accepted
  // size past them.
  if (!(*size >= 1 && *size <= 409)) return failed_error("The number must be between 1 and 409.");
  // Sizes go to the nearest half point: 10.2 doubles to 20.4, rounds to 20 and gives 10, while
  // 10.25 doubles to 20.5, rounds to 21 and gives 10.5.
  const float rounded = float(std::round(*size * 2) / 2);  // halves away from zero
  return run_format_command(engine, params, [&](model::Style& s) { apply_font_size(s, rounded); });
}

// Shared by font colour and fill colour; `id` is used only in the error messages. A colour that is
// absent and one that cannot be read both parse to nothing, so the key is looked up again to
// choose the right message.
CommandResult color_command(Engine& engine, const nlohmann::json& params, std::string_view id, bool fill) {
  const std::optional<model::Color> color = parse_color_param(json_get(params, "color"));
  if (!color) {
    if (!json_get(params, "color")) return invalid_params_error(id, "missing `color`");
    return invalid_params_error_owned(id, std::string(kColorParamRefusal));
  }
  return run_format_command(engine, params, [&](model::Style& s) {
    if (fill) {
      apply_fill_color(s, *color);
    } else {
      apply_font_color(s, *color);
    }
  });
}

CommandResult cmd_orientation(Engine& engine, const nlohmann::json& params) {
  static constexpr std::string_view kAngleWords[] = {"up", "down", "counterclockwise", "clockwise",
                                                     "vertical"};
  // Unknown words have to be stopped here, because orientation_param would quietly turn them into
  // 0. Numbers are not checked but clamped there.
  if (const std::optional<std::string_view> word = params_str(params, "angle");
      word && std::find(std::begin(kAngleWords), std::end(kAngleWords), *word) == std::end(kAngleWords))
    return unknown_choice_error("home.orientation", "angle", *word, kAngleWords);
  const int16_t rotation = orientation_param(json_get(params, "angle"));
  return run_format_command(engine, params, [&](model::Style& s) { apply_orientation(s, rotation); });
}

// Works on a copy with `style` forced to "double", so a style sent by the caller has no effect.
// From there it behaves as cmd_underline, including the switch back to no underline when the
// active cell is already double underlined.
CommandResult cmd_double_underline(Engine& engine, const nlohmann::json& params) {
  nlohmann::json changed = params.is_object() ? params : nlohmann::json::object();
  changed["style"] = "double";
  return cmd_underline(engine, changed);
}

// The flag becomes a template argument so that each instance has the two parameters a command
// handler takes. halign and valign below do the same for the alignment commands.
template <StyleFlag F>
CommandResult toggle(Engine& engine, const nlohmann::json& params) {
  return cmd_toggle_style_flag(engine, params, F);
}
template <model::HAlign H>
CommandResult halign(Engine& engine, const nlohmann::json& params) {
  return cmd_horizontal_align(engine, params, H);
}
template <model::VAlign V>
CommandResult valign(Engine& engine, const nlohmann::json& params) {
  return cmd_vertical_align(engine, params, V);
}

}  // namespace

// Steps along the ladder from any size, also one between two steps: 11.5 goes up to 12 and down to
// 11. Above the ladder's end the next size up is 409, and from 8 or below the next size down is 1.
float next_font_size(float size, bool up) {
  if (up) {
    // 96 is the last step, so a size of 96 or more jumps straight to 409, and 409 stays at 409.
    if (size >= kSizeLadder.back()) return kLargestSize;
    for (float step : kSizeLadder)
      if (step > size) return step;
    return kLargestSize;
  }
  // A size above the maximum first comes back to 409. From 409 itself the next step down is 96.
  if (size > kLargestSize) return kLargestSize;
  if (size <= kSizeLadder.front()) return kSmallestSize;
  // The ladder ascends, so the last assignment that happens is the largest step below the size:
  // 100 ends at 96, and 12 ends at 11.
  float below = kSmallestSize;
  for (float step : kSizeLadder)
    if (step < size) below = step;
  return below;
}

// Gives the rotation in degrees, with 0 for a missing angle, an unknown word or any other JSON
// kind. It reports no errors, so callers that want them must check the words first, as
// cmd_orientation does.
int16_t orientation_param(const nlohmann::json* angle) {
  if (!angle) return 0;
  // Clamped before the conversion, so a huge number cannot overflow the 16-bit result. The
  // fraction is cut towards zero: 45.9 gives 45, -45.9 gives -45, and 120 gives 90.
  if (angle->is_number()) return int16_t(std::trunc(std::clamp(angle->get<double>(), -90.0, 90.0)));
  if (!angle->is_string()) return 0;
  const std::string& text = angle->get_ref<const std::string&>();
  if (text == "up") return 90;
  if (text == "down") return -90;
  if (text == "counterclockwise") return 45;
  if (text == "clockwise") return -45;
  // 255 lies outside the -90 to 90 that numbers are clamped to, so only the word "vertical" can
  // produce it.
  if (text == "vertical") return 255;
  return 0;
}

// Without `on`, the opposite of the active cell's state is applied to the whole target. A
// selection with mixed states therefore ends up uniform: if the active cell is bold, bold goes off
// everywhere, also where it was off already.
CommandResult cmd_toggle_style_flag(Engine& engine, const nlohmann::json& params, StyleFlag flag) {
  std::optional<bool> on = params_bool(params, "on");
  if (!on) {
    // The active cell is read only when it has to decide. With an explicit `on`, a failure to find
    // it cannot stop the command.
    auto current = active_cell_style(engine);
    if (!current) return std::move(current).error();
    on = !flag_value(current.value(), flag);
  }
  const bool value = *on;
  auto done = run_format_command(engine, params, [&](model::Style& s) { apply_style_flag(s, flag, value); });
  // A failed edit is passed on unchanged. After a successful one the edit's own result is replaced
  // by the state that was set, so the caller learns which way the toggle went.
  if (!done) return done;
  return nlohmann::json{{"on", value}};
}

// Toggles one kind of underline, not underlining as such. If the active cell has a double
// underline and single is asked for, the kinds differ and the target becomes single; asking for
// single again removes it. With the style "none" the underline goes whichever way `on` falls.
CommandResult cmd_underline(Engine& engine, const nlohmann::json& params) {
  const model::Underline kind = underline_kind(params);
  // Needed even when `on` is given, because the argument of value_or is evaluated in any case.
  // Without an active cell this command fails, unlike the flag toggles with an explicit `on`.
  auto current = active_cell_style(engine);
  if (!current) return std::move(current).error();
  const bool on = params_bool(params, "on").value_or(current.value().font.underline != kind);
  const model::Underline set = on ? kind : model::Underline::None;
  auto done = run_format_command(engine, params, [&](model::Style& s) { apply_underline(s, set); });
  if (!done) return done;
  return nlohmann::json{{"on", on}};
}

// The new size is worked out once, from the active cell, and given to the whole target. Cells of
// 10 and 20 points with the active one at 10 all become 11 on a step up. The result reports that
// size.
CommandResult cmd_font_size_step(Engine& engine, const nlohmann::json& params, bool up) {
  auto current = active_cell_style(engine);
  if (!current) return std::move(current).error();
  const float size = next_font_size(current.value().font.size, up);
  auto done = run_format_command(engine, params, [&](model::Style& s) { apply_font_size(s, size); });
  if (!done) return done;
  return nlohmann::json{{"size", size_json(size)}};
}

// Asking for the alignment the active cell already has puts the target back to General, so the
// same command switches it on and off.
CommandResult cmd_horizontal_align(Engine& engine, const nlohmann::json& params, model::HAlign h) {
  auto current = active_cell_style(engine);
  if (!current) return std::move(current).error();
  model::HAlign set = h;
  // The mere presence of `on` turns the switching off; its value is not looked at. A caller that
  // wants the alignment set in any case sends it.
  if (current.value().align.h == h && !json_get(params, "on")) set = model::HAlign::General;
  return run_format_command(engine, params, [&](model::Style& s) { apply_horizontal_align(s, set); });
}

// Has no way back as the horizontal commands do: repeating it sets the same alignment again. The
// active cell is not read.
CommandResult cmd_vertical_align(Engine& engine, const nlohmann::json& params, model::VAlign v) {
  return run_format_command(engine, params, [&](model::Style& s) { apply_vertical_align(s, v); });
}

// The step is handed to the callback and not turned into a fixed indent from the active cell, as
// the font size step does it. Each style that is edited moves from its own indent.
CommandResult cmd_indent_step(Engine& engine, const nlohmann::json& params, int step) {
  return run_format_command(engine, params, [&](model::Style& s) { apply_indent_step(s, step); });
}

namespace commands {

// Shared by the flag toggles and the four horizontal alignment commands. The latter need `on` in
// the list too, since cmd_horizontal_align looks for it.
constexpr ParamDef kStyleToggleParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},
    {.name = "on", .type = ParamType::Flag},
};
const CommandDef kHomeBold = {
    .id = "home.bold",
    .label = "Bold",
    .shortcut = "Cmd+B",
    .ribbon = {"Home", "Font"},
    .doc = R"~({range?, on?: bool})~",
    .params = kStyleToggleParams,
    .journal = true,
    .undo = true,
    .handler = toggle<StyleFlag::Bold>,
};

const CommandDef kHomeItalic = {
    .id = "home.italic",
    .label = "Italic",
    .shortcut = "Cmd+I",
    .ribbon = {"Home", "Font"},
    .doc = R"~({range?, on?})~",
    .params = kStyleToggleParams,
    .journal = true,
    .undo = true,
    .handler = toggle<StyleFlag::Italic>,
};

const CommandDef kHomeStrikethrough = {
    .id = "home.strikethrough",
    .label = "Strikethrough",
    .shortcut = "Cmd+Shift+X",
    .ribbon = {"Home", "Font"},
    .doc = R"~({range?, on?})~",
    .params = kStyleToggleParams,
    .journal = true,
    .undo = true,
    .handler = toggle<StyleFlag::Strike>,
};

const CommandDef kHomeSuperscript = {
    .id = "home.superscript",
    .label = "Superscript",
    .ribbon = {"Home", "Font"},
    .doc = R"~({range?, on?})~",
    .params = kStyleToggleParams,
    .journal = true,
    .undo = true,
    .handler = toggle<StyleFlag::Superscript>,
};

const CommandDef kHomeSubscript = {
    .id = "home.subscript",
    .label = "Subscript",
    .ribbon = {"Home", "Font"},
    .doc = R"~({range?, on?})~",
    .params = kStyleToggleParams,
    .journal = true,
    .undo = true,
    .handler = toggle<StyleFlag::Subscript>,
};

const CommandDef kHomeWrapText = {
    .id = "home.wrapText",
    .label = "Wrap Text",
    .ribbon = {"Home", "Alignment"},
    .doc = R"~({range?, on?})~",
    .params = kStyleToggleParams,
    .journal = true,
    .undo = true,
    .handler = toggle<StyleFlag::Wrap>,
};

// The one toggle here without a ribbon place or a shortcut.
const CommandDef kHomeShrinkToFit = {
    .id = "home.shrinkToFit",
    .label = "Shrink to Fit",
    .doc = R"~({range?, on?})~",
    .params = kStyleToggleParams,
    .journal = true,
    .undo = true,
    .handler = toggle<StyleFlag::Shrink>,
};

// With no `on`, this reverses the protection flag of the active cell's style like any other
// toggle, so running it on a locked cell unlocks the target.
const CommandDef kHomeLockCell = {
    .id = "home.lockCell",
    .label = "Lock Cell",
    .ribbon = {"Home", "Cells", "Format"},
    .doc = R"~({range?, on?})~",
    .params = kStyleToggleParams,
    .journal = true,
    .undo = true,
    .handler = toggle<StyleFlag::Locked>,
};

// The toggle parameters plus `style`. Double Underline uses the same list, so it accepts a `style`
// although its handler overwrites it.
constexpr ParamDef kUnderlineParams[] = {
    {.name = "range", .type = ParamType::Reference}, {.name = "cell", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},     {.name = "on", .type = ParamType::Flag},
    {.name = "style", .type = ParamType::TextOnly},
};
const CommandDef kHomeUnderline = {
    .id = "home.underline",
    .label = "Underline",
    .shortcut = "Cmd+U",
    .ribbon = {"Home", "Font"},
    .doc = R"~({range?, on?, style?: single|double|singleAccounting|doubleAccounting})~",
    .params = kUnderlineParams,
    .journal = true,
    .undo = true,
    .handler = cmd_underline,
};

// Accepts `on` as well through the shared list and passes it along to cmd_underline, though its
// doc line names only the range.
const CommandDef kHomeDoubleUnderline = {
    .id = "home.doubleUnderline",
    .label = "Double Underline",
    .ribbon = {"Home", "Font"},
    .doc = R"~({range?})~",
    .params = kUnderlineParams,
    .journal = true,
    .undo = true,
    .handler = cmd_double_underline,
};

constexpr ParamDef kHomeFontNameParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},
    {.name = "name", .type = ParamType::TextOnly, .required = true},
};
const CommandDef kHomeFontName = {
    .id = "home.fontName",
    .label = "Font",
    .ribbon = {"Home", "Font"},
    .doc = R"~({range?, name: "Calibri"})~",
    .params = kHomeFontNameParams,
    .journal = true,
    .undo = true,
    .handler = cmd_font_name,
};

// A size must be a number here; the range of 1 to 409 is checked by the handler, which has its own
// message for it.
constexpr ParamDef kHomeFontSizeParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},
    {.name = "size", .type = ParamType::Finite, .required = true},
};
const CommandDef kHomeFontSize = {
    .id = "home.fontSize",
    .label = "Font Size",
    .ribbon = {"Home", "Font"},
    .doc = R"~({range?, size: 11})~",
    .params = kHomeFontSizeParams,
    .journal = true,
    .undo = true,
    .handler = cmd_font_size,
};

// Used by more commands than its name says: both size steps, the three vertical alignments and
// both indent steps. A parameter added here is accepted by all of them.
constexpr ParamDef kHomeIncreaseFontSizeParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},
};
const CommandDef kHomeIncreaseFontSize = {
    .id = "home.increaseFontSize",
    .label = "Increase Font Size",
    .shortcut = "Cmd+Shift+>",
    .ribbon = {"Home", "Font"},
    .doc = R"~({range?})~",
    .params = kHomeIncreaseFontSizeParams,
    .journal = true,
    .undo = true,
    .handler = [](Engine& e, const nlohmann::json& p) { return cmd_font_size_step(e, p, true); },
};

const CommandDef kHomeDecreaseFontSize = {
    .id = "home.decreaseFontSize",
    .label = "Decrease Font Size",
    .shortcut = "Cmd+Shift+<",
    .ribbon = {"Home", "Font"},
    .doc = R"~({range?})~",
    .params = kHomeIncreaseFontSizeParams,
    .journal = true,
    .undo = true,
    .handler = [](Engine& e, const nlohmann::json& p) { return cmd_font_size_step(e, p, false); },
};

// One list for both colour commands. It requires `color`, and color_command also checks for it,
// with a message that carries the id of the command that ran.
constexpr ParamDef kColorParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},
    {.name = "color", .type = ParamType::Color, .required = true},
};
// The id appears twice, as the command's own and as the one color_command puts in its errors; the
// two must be changed together. The same holds for the fill colour below.
const CommandDef kHomeFontColor = {
    .id = "home.fontColor",
    .label = "Font Color",
    .ribbon = {"Home", "Font"},
    .doc = R"~({range?, color: "#C00000" | "auto" | {theme: 4, tint: -0.25}})~",
    .params = kColorParams,
    .journal = true,
    .undo = true,
    .handler = [](Engine& e,
                  const nlohmann::json& p) { return color_command(e, p, "home.fontColor", false); },
};

// Differs from the font colour only in the id and the last argument, which sends the colour to the
// cell's fill.
const CommandDef kHomeFillColor = {
    .id = "home.fillColor",
    .label = "Fill Color",
    .ribbon = {"Home", "Font"},
    .doc = R"~({range?, color: "#FFFF00" | "none" | {theme, tint}})~",
    .params = kColorParams,
    .journal = true,
    .undo = true,
    .handler = [](Engine& e, const nlohmann::json& p) { return color_command(e, p, "home.fillColor", true); },
};

// Runs as a switch: used on a cell that is already left aligned, it restores General. The doc line
// leaves out `on`, which the list accepts and which prevents that.
const CommandDef kHomeAlignLeft = {
    .id = "home.alignLeft",
    .label = "Align Left",
    .shortcut = "Cmd+L",
    .ribbon = {"Home", "Alignment"},
    .doc = R"~({range?})~",
    .params = kStyleToggleParams,
    .journal = true,
    .undo = true,
    .handler = halign<model::HAlign::Left>,
};

const CommandDef kHomeAlignCenter = {
    .id = "home.alignCenter",
    .label = "Center",
    .shortcut = "Cmd+E",
    .ribbon = {"Home", "Alignment"},
    .doc = R"~({range?})~",
    .params = kStyleToggleParams,
    .journal = true,
    .undo = true,
    .handler = halign<model::HAlign::Center>,
};

const CommandDef kHomeAlignRight = {
    .id = "home.alignRight",
    .label = "Align Right",
    .ribbon = {"Home", "Alignment"},
    .doc = R"~({range?})~",
    .params = kStyleToggleParams,
    .journal = true,
    .undo = true,
    .handler = halign<model::HAlign::Right>,
};

const CommandDef kHomeJustify = {
    .id = "home.justify",
    .label = "Justify",
    .ribbon = {"Home", "Alignment"},
    .doc = R"~({range?})~",
    .params = kStyleToggleParams,
    .journal = true,
    .undo = true,
    .handler = halign<model::HAlign::Justify>,
};

// Takes the list without `on`, because vertical alignment is only ever set and never switched
// back.
const CommandDef kHomeAlignTop = {
    .id = "home.alignTop",
    .label = "Top Align",
    .ribbon = {"Home", "Alignment"},
    .doc = R"~({range?})~",
    .params = kHomeIncreaseFontSizeParams,
    .journal = true,
    .undo = true,
    .handler = valign<model::VAlign::Top>,
};

const CommandDef kHomeAlignMiddle = {
    .id = "home.alignMiddle",
    .label = "Middle Align",
    .ribbon = {"Home", "Alignment"},
    .doc = R"~({range?})~",
    .params = kHomeIncreaseFontSizeParams,
    .journal = true,
    .undo = true,
    .handler = valign<model::VAlign::Center>,
};

const CommandDef kHomeAlignBottom = {
    .id = "home.alignBottom",
    .label = "Bottom Align",
    .ribbon = {"Home", "Alignment"},
    .doc = R"~({range?})~",
    .params = kHomeIncreaseFontSizeParams,
    .journal = true,
    .undo = true,
    .handler = valign<model::VAlign::Bottom>,
};

// Both indent commands go through cmd_indent_step and differ only in the sign of the step.
const CommandDef kHomeIncreaseIndent = {
    .id = "home.increaseIndent",
    .label = "Increase Indent",
    .shortcut = "Ctrl+Alt+Tab",
    .ribbon = {"Home", "Alignment"},
    .doc = R"~({range?})~",
    .params = kHomeIncreaseFontSizeParams,
    .journal = true,
    .undo = true,
    .handler = [](Engine& e, const nlohmann::json& p) { return cmd_indent_step(e, p, 1); },
};

const CommandDef kHomeDecreaseIndent = {
    .id = "home.decreaseIndent",
    .label = "Decrease Indent",
    .shortcut = "Ctrl+Alt+Shift+Tab",
    .ribbon = {"Home", "Alignment"},
    .doc = R"~({range?})~",
    .params = kHomeIncreaseFontSizeParams,
    .journal = true,
    .undo = true,
    .handler = [](Engine& e, const nlohmann::json& p) { return cmd_indent_step(e, p, -1); },
};

// The angle may be a word or a number of degrees, which is why it has a mixed type. Words are
// checked against a fixed list and numbers are clamped, so 120 is taken as 90 while "sideways" is
// refused.
constexpr ParamDef kHomeOrientationParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},
    {.name = "angle", .type = ParamType::TextOrNumber, .required = true},
};
const CommandDef kHomeOrientation = {
    .id = "home.orientation",
    .label = "Orientation",
    .ribbon = {"Home", "Alignment"},
    .doc =
        R"~({range?, angle: -90..90 | "vertical" | "counterclockwise" | "clockwise" | "up" | "down" | 0})~",
    .params = kHomeOrientationParams,
    .journal = true,
    .undo = true,
    .handler = cmd_orientation,
};

}  // namespace commands

}  // namespace engine
