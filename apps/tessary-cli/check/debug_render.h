#pragma once

// The debug rendering of model records: one line that shows every field, so
// equal records give equal texts and a change in any field changes the text.
// The round-trip check compares and prints these texts.
//
// Records with named fields render as `Name { field: value, ... }`, values
// with positional parts as `Name(a, b)`, plain variants as their name, lists
// as `[a, b]`, pairs as `(a, b)`, optionals as `None` or `Some(x)`, texts
// quoted with escapes. Each function appends to `out`.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/cell_ref.h"
#include "model/color.h"
#include "model/rules.h"
#include "model/style.h"

namespace cli {

// ---- Scalars ------------------------------------------------------------------
void debug_bool(std::string& out, bool value);
void debug_int(std::string& out, int64_t value);
// NaN, inf and -inf by name; exponent form ("1e16", "1.5e-5") at 1e16 and
// above or below 1e-4; otherwise the shortest digits with at least one after
// the point ("50.0", "-0.0").
void debug_f64(std::string& out, double value);
// The same rules at single precision: the shortest digits that read back as
// the same float.
void debug_f32(std::string& out, float value);
// In double quotes; `"` and `\` escaped, \n \r \t \0, and characters that do
// not print or that combine with the one before as \u{hex}. Bytes that are
// not UTF-8 show as \x and two hexadecimal digits.
void debug_text(std::string& out, std::string_view text);

// ---- Lists ----------------------------------------------------------------------
void debug_text_list(std::string& out, const std::vector<std::string>& texts);
void debug_range_list(std::string& out, const std::vector<core::RangeRef>& ranges);

// ---- Records ----------------------------------------------------------------------
void debug_render(std::string& out, const core::CellRef& cell);
void debug_render(std::string& out, const core::RangeRef& range);
void debug_render(std::string& out, const model::Color& color);
void debug_render(std::string& out, const model::Font& font);
void debug_render(std::string& out, const model::Fill& fill);
void debug_render(std::string& out, const model::BorderLine& line);
void debug_render(std::string& out, const model::Borders& borders);
void debug_render(std::string& out, const model::Alignment& align);
void debug_render(std::string& out, const model::Protection& protection);
void debug_render(std::string& out, const model::Style& style);
void debug_render(std::string& out, const model::CfValueKind& kind);
void debug_render(std::string& out, const model::DataBarExt& ext);
void debug_render(std::string& out, const model::CfRule& rule);

// ---- Names of plain variants ----------------------------------------------------------
std::string_view debug_name(model::CompareOp op);
std::string_view debug_name(model::HAlign h);
std::string_view debug_name(model::VAlign v);
std::string_view debug_name(model::VertAlign v);
std::string_view debug_name(model::Underline u);
std::string_view debug_name(model::BorderStyle s);
std::string_view debug_name(model::PatternType p);

}  // namespace cli
