#pragma once

// The row and column commands of the home formatting family: row heights,
// column widths, the default width, AutoFit, and hiding and unhiding rows
// and columns. All act on the workbook's active sheet; sizes are screen
// pixels (96 to the inch), as everywhere in the model.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/cmd/format/range_list.h"
#include "engine/command_def.h"
#include "engine/engine_error.h"
#include "formula/function_ref.h"
#include "model/line_map.h"

namespace model {
struct Sheet;
struct Workbook;
}

namespace engine {

struct Engine;

// The tallest row a user may set (409 typographic points) and the widest
// column (255 characters), in pixels.
inline constexpr double kMaxRowHeight = 546.0;
inline constexpr double kMaxColumnWidth = 1800.0;
// The widest an AutoFit column becomes, and the narrowest a fitted one.
inline constexpr float kMaxAutofitWidth = 1785.0f;
inline constexpr float kMinAutofitWidth = 8.0f;
// How far one span reaches in a row AutoFit and in a column AutoFit.
inline constexpr uint32_t kMaxAutofitRowSteps = 100'000;
inline constexpr uint32_t kMaxAutofitColumnSteps = 16'383;

// The spans of "rows" (rows) or "cols" (columns) when that member is a text,
// cut at every comma ("2:5,7:7", "B:D"); otherwise the rows or columns of the
// selection's ranges. A piece that is no A1 range fails with InvalidParams
// naming the key: "not a range: " and the piece.
Outcome<std::vector<LineSpan>> parse_lines_param(const Engine& engine, const nlohmann::json& params,
                                                 bool rows);

// Characters of the standard font to pixels: 0 for none, 12 a character
// below one, 7 a character plus 5 padding from one on; halves round away
// from zero (8.43 gives 64).
double chars_to_width(double chars);

// Calls `edit` on the line's settings for every line of the span, inserting
// default settings where a line has none. Costs the map's size plus the
// span's, whatever order the lines already have.
using LineEdit = formula::FunctionRef<void(model::LineInfo&)>;
void edit_lines(model::LineMap& lines, LineSpan span, LineEdit edit);

// ---- Edit transactions on the active sheet of the active document ----
// Fixed heights: a height of 0 hides the rows, a positive one shows them;
// the rows are marked user-sized. Structural (everything recalculates).
Outcome<nlohmann::json> run_edit_row_height(Engine& engine, std::span<const LineSpan> spans, float height);
// Fixed widths; a width of 0 hides the columns, a positive one shows them.
Outcome<nlohmann::json> run_edit_column_width(Engine& engine, std::span<const LineSpan> spans, float width);
// The sheet's default column width, clamped to 0..1800 (NaN gives 0).
Outcome<nlohmann::json> run_edit_default_width(Engine& engine, double width);
// Up to 100,001 rows a span: shown, no longer user-sized, and refit.
Outcome<nlohmann::json> run_edit_autofit_rows(Engine& engine, std::span<const LineSpan> spans);
// Up to 16,384 columns a span: measured, then sized and shown.
Outcome<nlohmann::json> run_edit_autofit_columns(Engine& engine, std::span<const LineSpan> spans);
// Hides, or unhides (one line unhides its neighbours too; a line hidden by
// a size of 0 comes back at the default size). Structural.
Outcome<nlohmann::json> run_edit_hide_lines(Engine& engine, std::span<const LineSpan> spans, bool rows,
                                            bool hide);

// The width each column of the spans needs for its widest stored text, as
// (column, width) in column order; columns with nothing to measure are left
// out. Reads the sheet only.
std::vector<std::pair<uint32_t, float>> autofit_column_widths(const model::Workbook& wb,
                                                              const model::Sheet& sheet,
                                                              std::span<const LineSpan> spans);

namespace commands {
extern const CommandDef kHomeRowHeight;
extern const CommandDef kHomeColumnWidth;
extern const CommandDef kHomeDefaultWidth;
}  // namespace commands
namespace commands {
extern const CommandDef kHomeHideRows;
extern const CommandDef kHomeHideColumns;
extern const CommandDef kHomeUnhideRows;
extern const CommandDef kHomeUnhideColumns;
}  // namespace commands
namespace commands {
extern const CommandDef kHomeAutofitRowHeight;
extern const CommandDef kHomeAutofitColumnWidth;
}  // namespace commands

}  // namespace engine
