#pragma once

// The per-cell format transaction: one style change applied to every cell,
// row and column of the target ranges. Each distinct old style is changed
// and interned once per transaction, so the cost follows the positions
// visited plus the distinct styles met.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "engine/edit_context.h"
#include "engine/engine_error.h"
#include "engine/transaction.h"
#include "formula/function_ref.h"
#include "model/style.h"

namespace engine {

// Changes a copy of one style; the same old style must always give the same
// new one within a transaction.
using StyleChange = formula::FunctionRef<void(model::Style&)>;

// A bounded range (neither whole rows nor whole columns) may hold at most
// this many cells, and lists its rows for refitting only up to this many rows.
inline constexpr uint64_t kMaxCellsToFormat = 4'000'000;
inline constexpr uint64_t kMaxRowsToRefitAfterFormat = 100'000;

// The body: whole columns (also a whole-sheet range) restyle their column
// settings and the stored cells inside; whole rows their row settings and
// stored cells; a bounded range every position, storing style-only cells
// where a position's effective style changes. Adds rows to refit, records no
// changed cell. A later range sees the writes of an earlier one.
Outcome<nlohmann::json> format_cells(EditContext& ctx, size_t sheet_index,
                                     std::span<const core::RangeRef> ranges, StyleChange change);

// format_cells inside its own edit transaction.
Outcome<nlohmann::json> run_edit_format(Engine& engine, size_t sheet_index,
                                        std::span<const core::RangeRef> ranges, StyleChange change);

// ---- The style changes of the format commands ----
// A named cell style: only its number format when `number_format_only`; else
// its whole format, and its number format too unless that is "General".
void apply_cell_style(model::Style& s, const model::Style& named, bool number_format_only);
// Auto clears the fill; any other colour fills solid.
void apply_fill_color(model::Style& s, const model::Color& color);
void apply_font_color(model::Style& s, const model::Color& color);
void apply_orientation(model::Style& s, int16_t rotation);
void apply_horizontal_align(model::Style& s, model::HAlign h);
void apply_vertical_align(model::Style& s, model::VAlign v);
// The indent moves by `step` within 0..250; an indent of 1 or more turns a
// General, Center, Fill, Justify or CenterAcross alignment into Left.
void apply_indent_step(model::Style& s, int step);
void apply_number_format(model::Style& s, const core::SharedText& code);
void apply_font_name(model::Style& s, std::string_view name);
void apply_font_size(model::Style& s, float size);
void apply_underline(model::Style& s, model::Underline underline);

// The on/off settings of the toggle commands. Superscript and subscript set
// the font's vertical position when on and put it back to the baseline when
// off; the others set their one flag.
enum class StyleFlag : uint8_t { Bold, Italic, Strike, Superscript, Subscript, Wrap, Shrink, Locked };
void apply_style_flag(model::Style& s, StyleFlag flag, bool on);

}  // namespace engine
