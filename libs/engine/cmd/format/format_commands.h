#pragma once

// The home formatting commands that set one attribute of the target cells'
// styles: the on/off toggles, underline, font name and size, colours,
// alignment, indent and orientation, and the number-format commands.
// Each runs as one format transaction over its sheet and ranges.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/value.h"
#include "engine/cmd/cells/format_transaction.h"
#include "engine/command_def.h"

namespace engine {

struct Engine;

// ---- Font, alignment and protection ----
// {on?}: `on` when it is a boolean, else the opposite of the active cell's
// setting; every target cell gets that value. Returns {"on": value}.
CommandResult cmd_toggle_style_flag(Engine& engine, const nlohmann::json& params, StyleFlag flag);
// {style?: single|double|singleAccounting|doubleAccounting|none, on?} → {"on": value}.
CommandResult cmd_underline(Engine& engine, const nlohmann::json& params);
// One step up or down the size ladder from the active cell's size → {"size": new size}.
CommandResult cmd_font_size_step(Engine& engine, const nlohmann::json& params, bool up);
// Pressing the alignment the active cell already has puts General back,
// unless the parameters hold `on`.
CommandResult cmd_horizontal_align(Engine& engine, const nlohmann::json& params, model::HAlign h);
CommandResult cmd_vertical_align(Engine& engine, const nlohmann::json& params, model::VAlign v);
CommandResult cmd_indent_step(Engine& engine, const nlohmann::json& params, int step);

// The size ladder's next size above or below `size`: past 96 comes 409, the
// largest size; at 8 or below, 1, the smallest.
float next_font_size(float size, bool up);
// `angle`: a number clamped to -90..90 and cut toward zero, or one of "up",
// "down", "counterclockwise", "clockwise", "vertical" (stacked, 255); else 0.
int16_t orientation_param(const nlohmann::json* angle);

// ---- Number formats ----
// The code of a named preset ("Number", "Short Date", "Comma", ..., letter
// case ignored); any other name is taken as the code itself.
std::string preset_format_code(std::string_view name);
// A number format a command was given in its parameter `parameter`: a preset
// name in any letter case, or a code the format grammar reads whole; else an
// invalid-parameters error of `command` that names the parameter and says
// what the grammar could not read.
Outcome<std::string> resolve_number_format(std::string_view command, std::string_view parameter,
                                           std::string_view text);
// A partial style (as Format Cells and conditional formats take) whose
// `num_fmt`, when it is a text, is resolved as above.
Outcome<nlohmann::json> style_patch_with_resolved_number_format(std::string_view command,
                                                                const nlohmann::json& patch);
// The optional number format of parameter `key`, resolved as above; none when
// it is absent, empty or not a text (the command's automatic format stays).
Outcome<std::optional<std::string>> optional_number_format_param(const nlohmann::json& params,
                                                                 std::string_view command,
                                                                 std::string_view key);
// The accounting code for a currency symbol or preset label; with none, or
// one that matches no preset, the regional currency's.
std::string accounting_format_code(std::optional<std::string_view> symbol);
// The code with one decimal place more (step +1) or fewer (-1) in every
// section; "General" becomes a fixed code with the value's decimals stepped.
std::string change_format_decimals(std::string_view code, const core::Value& value, int step);
// Sets one number-format code, shared by every changed style.
CommandResult cmd_number_format_body(Engine& engine, const nlohmann::json& params, std::string_view code);
CommandResult cmd_decimal_step(Engine& engine, const nlohmann::json& params, int step);

// The US accounting code and the comma style.
inline constexpr std::string_view kUsAccountingCode =
    R"(_("$"* #,##0.00_);_("$"* \(#,##0.00\);_("$"* "-"??_);_(@_))";
inline constexpr std::string_view kCommaCode = R"(_(* #,##0.00_);_(* \(#,##0.00\);_(* "-"??_);_(@_))";

namespace commands {
extern const CommandDef kHomeBold;
extern const CommandDef kHomeItalic;
extern const CommandDef kHomeStrikethrough;
extern const CommandDef kHomeSuperscript;
extern const CommandDef kHomeSubscript;
extern const CommandDef kHomeWrapText;
extern const CommandDef kHomeShrinkToFit;
extern const CommandDef kHomeLockCell;
extern const CommandDef kHomeUnderline;
extern const CommandDef kHomeDoubleUnderline;
extern const CommandDef kHomeFontName;
extern const CommandDef kHomeFontSize;
extern const CommandDef kHomeIncreaseFontSize;
extern const CommandDef kHomeDecreaseFontSize;
extern const CommandDef kHomeFontColor;
extern const CommandDef kHomeFillColor;
extern const CommandDef kHomeAlignLeft;
extern const CommandDef kHomeAlignCenter;
extern const CommandDef kHomeAlignRight;
extern const CommandDef kHomeJustify;
extern const CommandDef kHomeAlignTop;
extern const CommandDef kHomeAlignMiddle;
extern const CommandDef kHomeAlignBottom;
extern const CommandDef kHomeIncreaseIndent;
extern const CommandDef kHomeDecreaseIndent;
extern const CommandDef kHomeOrientation;
}  // namespace commands
namespace commands {
extern const CommandDef kHomeNumberFormat;
extern const CommandDef kHomeAccounting;
extern const CommandDef kHomePercent;
extern const CommandDef kHomeComma;
extern const CommandDef kHomeIncreaseDecimal;
extern const CommandDef kHomeDecreaseDecimal;
}  // namespace commands

}  // namespace engine
