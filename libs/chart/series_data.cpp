/*
 * Turns a chart model, whose series hold reference or formula texts, into plain values, names,
 * labels, colours and number formats. collect_series_data drives the work, and its texts go
 * through visit_ref_values, which splits unions, reads plain references from the cells and
 * evaluates the rest as formulas. One limit counts down across all pieces of a text, so its
 * callers receive a bounded list. resolve_series_ref only finds a sheet index and range; it serves
 * that direct read and also locates the cells whose number formats apply.
 */
#include "chart/series_data.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/eval_formula.h"
#include "core/ascii.h"
#include "core/cell_error.h"
#include "core/text_space.h"
#include "model/chart.h"
#include "model/color.h"
#include "model/sheet_cells.h"
#include "model/theme.h"
#include "numfmt/cell_display.h"
#include "numfmt/format_cache.h"
#include "numfmt/format_value.h"

namespace chart {
namespace {

// One tint for each round through the six accents; the first round is untinted.
constexpr double kTintCycle[6] = {0, 0.4, -0.25, 0.6, -0.5, 0.2};
constexpr int kMaxUnionDepth = 4;
constexpr size_t kMaxNameParts = 8;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

Rgba to_rgba(model::Rgb c) { return Rgba{c.red, c.green, c.blue, 255}; }

// Model colour of a series or trendline; none for an absent or automatic one.
std::optional<Rgba> resolve_model_color(const std::optional<model::Color>& color, const model::Theme& theme) {
  // An empty result lets the caller choose the default with value_or: the accent cycle for a
  // series, the series colour for a trendline.
  if (!color || color->is_auto()) return std::nullopt;
  if (color->is_rgb()) return Rgba::hex(color->rgb);
  // A theme index outside the table becomes black instead of reading past the array.
  if (color->theme >= model::kThemeColorCount) return Rgba{0, 0, 0, 255};
  return to_rgba(
      model::apply_tint(model::Rgb::from_packed(theme.colors[color->theme]), color->tint / 1000.0));
}

// Text, blanks, errors and infinities become NaN instead of being skipped, so each value keeps its
// position.
double finite_or_nan(const core::Value& v) {
  if (!v.is_number()) return kNaN;
  double x = v.as_number();
  return std::isfinite(x) ? x : kNaN;
}

// Splits "(a,b,...)" at top-level commas outside quoted sheet names; none
// when the parentheses do not balance or there is only one piece.
std::optional<std::vector<std::string_view>> split_union(std::string_view text) {
  if (text.size() < 2 || text.front() != '(' || text.back() != ')') return std::nullopt;
  std::string_view inner = text.substr(1, text.size() - 2);
  std::vector<std::string_view> pieces;
  int nest = 0;
  bool quoted = false;
  size_t start = 0;
  for (size_t i = 0; i < inner.size(); ++i) {
    char c = inner[i];
    if (c == '\'') {
      quoted = !quoted;  // a doubled quote toggles twice and stays inside
    } else if (quoted) {
      continue;
    } else if (c == '(') {
      ++nest;
    } else if (c == ')') {
      // A closing bracket with none open means the outer pair do not belong together: "(a),(b)"
      // leaves "a),(b" and is refused here.
      if (nest == 0) return std::nullopt;
      --nest;
    } else if (c == ',' && nest == 0) {
      pieces.push_back(inner.substr(start, i - start));
      start = i + 1;
    }
  }
  if (nest != 0 || quoted) return std::nullopt;
  pieces.push_back(inner.substr(start));
  if (pieces.size() < 2) return std::nullopt;
  return pieces;
}

// A sheet name that a formula may write without quotes.
bool bare_sheet_name(std::string_view name) {
  if (name.empty() || (name.front() >= '0' && name.front() <= '9')) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    // The high-bit test admits every non-ASCII byte, so names with accented or non-Latin letters
    // in UTF-8 count as bare.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || (static_cast<unsigned char>(c) & 0x80);
  });
}

// The range of a text that evaluating would read as a plain reference; none
// for anything else (formulas, names, unquoted names a formula cannot parse).
std::optional<std::pair<size_t, core::RangeRef>> plain_reference(const model::Workbook& wb, size_t sheet,
                                                                 std::string_view text) {
  std::string_view t = text;
  if (!t.empty() && t.front() == '=') t.remove_prefix(1);
  // resolve_series_ref strips any number of equals signs, so a second one has to be refused here
  // to leave such a text to evaluation.
  if (!t.empty() && t.front() == '=') return std::nullopt;
  size_t bang = t.rfind('!');
  // The last exclamation mark is the separator, because a quoted sheet name may contain one
  // itself.
  if (bang != std::string_view::npos) {
    std::string_view name = t.substr(0, bang);
    bool quoted = name.size() >= 2 && name.front() == '\'' && name.back() == '\'';
    // An unquoted name with a space, as in "My Data!A1", would be resolved below although a
    // formula could not parse it, so it is turned away first.
    if (!quoted && !bare_sheet_name(name)) return std::nullopt;
  }
  return resolve_series_ref(wb.sheets, sheet, t);
}

// Calls `sink` with each value the text gives, row by row, until `limit`
// values were given. A plain reference is read straight from the cells (what
// evaluating it would give, without building an array of the whole range).
template <typename Sink>
void visit_ref_values(const model::Workbook& wb, size_t sheet, std::string_view text, int depth,
                      size_t& limit, Sink&& sink) {
  text = core::trim_white_space(text);
  // Returning on a zero limit also protects the decrements further down, which would wrap an
  // unsigned 0.
  if (text.empty() || limit == 0) return;
  // Nested unions are split only this deep, which bounds the recursion; a deeper one is handled
  // below as a single text.
  if (depth < kMaxUnionDepth) {
    if (auto pieces = split_union(text)) {
      for (std::string_view piece : *pieces) {
        if (limit == 0) break;
        // The limit is passed by reference, so the pieces share it: "(A1:A3,C1:C3)" with a limit
        // of 4 gives A1, A2, A3 and C1.
        visit_ref_values(wb, sheet, piece, depth + 1, limit, sink);
      }
      return;
    }
  }
  if (auto ref = plain_reference(wb, sheet, text)) {
    const model::Sheet& s = *wb.sheets[ref->first];
    const core::RangeRef& r = ref->second;
    static const core::Value kEmpty;
    // The 64-bit counters cannot wrap when a range ends at the largest 32-bit row or column, so
    // the loops end.
    for (uint64_t row = r.start.row; row <= r.end.row && limit > 0; ++row) {
      for (uint64_t col = r.start.col; col <= r.end.col && limit > 0; ++col) {
        const core::Value* v = model::value_ref_at(s, uint32_t(row), uint32_t(col));
        // A cell without a value still yields an empty one, which keeps values and categories in
        // step.
        sink(v ? *v : kEmpty);
        --limit;
      }
    }
    return;
  }
  core::Value result = calc::eval_formula_text(wb, sheet, 0, 0, text);
  // An array gives its elements in storage order; any other result, errors included, counts as one
  // value.
  if (result.is_array()) {
    const core::Array& a = result.as_array();
    for (const core::Value& v : a.data) {
      if (limit == 0) break;
      sink(v);
      --limit;
    }
  } else {
    sink(result);
    --limit;
  }
}

// The name is tried in order as a formula starting with an equals sign, a quoted text, a reference
// with a sheet name, and finally literal text. "Series" with the 1-based index stands in when it
// is absent or blank.
std::string series_name(const model::Workbook& wb, size_t sheet, const model::Series& s, size_t index) {
  auto fallback = [&] { return "Series" + std::to_string(index + 1); };
  if (!s.name) return fallback();
  std::string_view t = core::trim_white_space(*s.name);
  if (t.empty()) return fallback();
  auto from_ref = [&](std::string_view ref) {
    std::string name;
    size_t parts = 0;
    size_t limit = kMaxRefValues;
    visit_ref_values(wb, sheet, ref, 0, limit, [&](const core::Value& v) {
      // Only the first 8 labels that are not empty are joined, with spaces between them; later
      // values are still visited but ignored.
      if (parts >= kMaxNameParts) return;
      std::string label = value_label_text(v);
      // Blank cells are passed over without using up one of the parts or adding a stray space.
      if (label.empty()) return;
      if (parts++ > 0) name += ' ';
      name += label;
    });
    return name.empty() ? fallback() : name;
  };
  if (t.front() == '=') return from_ref(t);
  if (std::optional<std::string> quoted = model::quoted_series_name_text(t)) return std::move(*quoted);
  // Text without a sheet name, such as "A1", stays literal, and so does text with an exclamation
  // mark that does not resolve, such as "Sales up!".
  if (t.find('!') != std::string_view::npos && resolve_series_ref(wb.sheets, sheet, t)) return from_ref(t);
  return std::string(t);
}

// Never returns Combo: a series without a kind of its own in a combo chart becomes columns when it
// is the first and a line otherwise.
model::ChartKind resolved_kind(const model::Chart& chart, const model::Series& s, size_t index) {
  if (s.kind && *s.kind != model::ChartKind::Combo) return *s.kind;
  if (chart.kind == model::ChartKind::Combo)
    return index == 0 ? model::ChartKind::ColumnClustered : model::ChartKind::Line;
  return chart.kind;
}

bool is_xy_kind(model::ChartKind k) {
  return k == model::ChartKind::Scatter || k == model::ChartKind::ScatterLines ||
         k == model::ChartKind::Bubble;
}

std::string_view format_code_at(const model::Workbook& wb, const model::Sheet& sheet, uint32_t row,
                                uint32_t col) {
  return numfmt::effective_style(wb, sheet, row, col).num_fmt.view();
}

// Gives one label per value, showing numbers in the format of the cell they came from. When the
// text is not a single reference there is no such cell, and numbers use their plain text.
std::vector<std::string> category_labels(const model::Workbook& wb, size_t sheet, std::string_view text,
                                         bool date1904) {
  auto ref = resolve_series_ref(wb.sheets, sheet, text);
  const model::Sheet* ref_sheet = ref ? wb.sheets[ref->first].get() : nullptr;
  uint64_t width = ref ? std::max<uint64_t>(ref->second.cols(), 1) : 1;
  std::vector<std::string> labels;
  size_t limit = kMaxRefValues;
  size_t k = 0;
  visit_ref_values(wb, sheet, text, 0, limit, [&](const core::Value& v) {
    std::string label;
    // Turns the running index back into a cell, matching the row-by-row visiting order. For a
    // range two columns wide starting at B3, index 3 gives one row down and one column across,
    // which is C4.
    uint64_t row = ref ? ref->second.start.row + k / width : 0;
    uint64_t col = ref ? ref->second.start.col + k % width : 0;
    // The bounds are checked before the casts to 32 bits, so a position past the sheet's last row
    // or column is never looked up.
    if (v.is_number() && ref_sheet && row <= core::kLastRow && col <= core::kLastCol) {
      std::string_view code = format_code_at(wb, *ref_sheet, uint32_t(row), uint32_t(col));
      if (core::ascii_iequals(code, "General"))
        label = value_label_text(v);
      else
        label = numfmt::format_value(v, numfmt::cached_format(code), date1904).text;
    } else {
      label = value_label_text(v);
    }
    labels.push_back(std::move(label));
    ++k;
  });
  return labels;
}

}  // namespace

Rgba accent_cycle_color(const model::Theme& theme, size_t i) {
  // The accent changes fastest and the tint moves on after every six: index 8 takes the third
  // accent with tint 0.4. The colours repeat after 36.
  model::Rgb accent = model::Rgb::from_packed(theme.colors[model::kThemeAccent1 + i % 6]);
  return to_rgba(model::apply_tint(accent, kTintCycle[(i / 6) % 6]));
}

std::string value_label_text(const core::Value& value) {
  switch (value.kind()) {
    case core::ValueKind::Number:
      return core::number_to_text(value.as_number());
    case core::ValueKind::Text:
      return std::string(value.as_text());
    case core::ValueKind::Bool:
      return value.as_bool() ? "TRUE" : "FALSE";
    case core::ValueKind::Error:
      return std::string(core::error_display_text(value.as_error()));
    case core::ValueKind::Array: {
      const core::Array& a = value.as_array();
      // An array is represented by its first element, whatever its size.
      if (a.rows >= 1 && a.cols >= 1 && !a.data.empty()) return value_label_text(a.data.front());
      return {};
    }
    case core::ValueKind::Empty:
      break;
  }
  return {};
}

std::vector<core::Value> evaluate_series_ref(const model::Workbook& wb, size_t sheet, std::string_view text,
                                             int depth) {
  std::vector<core::Value> out;
  size_t limit = kMaxRefValues;
  visit_ref_values(wb, sheet, text, depth, limit, [&](const core::Value& v) { out.push_back(v); });
  return out;
}

std::vector<double> series_ref_numbers(const model::Workbook& wb, size_t sheet, std::string_view text,
                                       size_t limit) {
  std::vector<double> out;
  // One number is stored per visited value, with NaN for those that are not numbers, so indices
  // match those of the category labels.
  visit_ref_values(wb, sheet, text, 0, limit, [&](const core::Value& v) { out.push_back(finite_or_nan(v)); });
  return out;
}

std::optional<std::pair<size_t, core::RangeRef>> resolve_series_ref(std::span<const model::SheetSlot> sheets,
                                                                    size_t sheet, std::string_view text) {
  text = core::trim_white_space(text);
  while (!text.empty() && text.front() == '=') text = core::trim_white_space(text.substr(1));
  size_t bang = text.rfind('!');
  if (bang == std::string_view::npos) {
    // A reference without a sheet name belongs to the given sheet, whose index is checked here
    // because callers use the returned index directly.
    if (sheet >= sheets.size()) return std::nullopt;
    auto range = core::parse_range_ref(text);
    if (!range) return std::nullopt;
    return std::pair{sheet, *range};
  }
  std::string_view name = core::trim_white_space(text.substr(0, bang));
  std::string unquoted;
  if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') {
    std::string_view body = name.substr(1, name.size() - 2);
    for (size_t i = 0; i < body.size(); ++i) {
      unquoted += body[i];
      // Skips the second of two doubled quotes, so 'Q1''s data' names the sheet Q1's data.
      if (body[i] == '\'' && i + 1 < body.size() && body[i + 1] == '\'') ++i;
    }
  } else {
    unquoted = std::string(name);
  }
  for (size_t i = 0; i < sheets.size(); ++i) {
    // Sheet names match without regard to ASCII case. The first match decides: if the range after
    // it does not parse, no further sheet is tried.
    if (!core::ascii_iequals(sheets[i]->name, unquoted)) continue;
    auto range = core::parse_range_ref(core::trim_white_space(text.substr(bang + 1)));
    if (!range) return std::nullopt;
    return std::pair{i, *range};
  }
  return std::nullopt;
}

ChartSeriesData collect_series_data(const model::Workbook& wb, size_t sheet, const model::Chart& chart) {
  ChartSeriesData data;
  data.date1904 = core::is_1904(wb.date_system);
  const model::Theme& theme = *wb.theme;
  // The chart has one list of categories, taken from the first series whose reference gives any
  // label.
  bool categories_set = false;
  size_t count = std::min(chart.series.size(), kMaxSeries);
  data.series.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const model::Series& ms = chart.series[i];
    SeriesData sd;
    sd.values = series_ref_numbers(wb, sheet, ms.values);
    sd.name = series_name(wb, sheet, ms, i);
    // The default colour follows the series' position, so a series with its own colour still uses
    // up its place in the cycle.
    sd.color = resolve_model_color(ms.color, theme).value_or(accent_cycle_color(theme, i));
    sd.kind = resolved_kind(chart, ms, i);
    sd.own_kind = ms.kind && *ms.kind != model::ChartKind::Combo;
    if ((is_xy_kind(chart.kind) || is_xy_kind(sd.kind)) && ms.categories) {
      std::vector<core::Value> xs = evaluate_series_ref(wb, sheet, *ms.categories);
      // A single text among the x values means they are labels, not coordinates, so x_values is
      // left unfilled for the whole series.
      bool has_text = std::any_of(xs.begin(), xs.end(), [](const core::Value& v) { return v.is_text(); });
      if (!has_text) {
        std::vector<double> x;
        x.reserve(xs.size());
        for (const core::Value& v : xs) x.push_back(finite_or_nan(v));
        sd.x_values = std::move(x);
      }
    }
    if (!categories_set && ms.categories) {
      std::vector<std::string> labels = category_labels(wb, sheet, *ms.categories, data.date1904);
      // A reference that yields nothing does not settle the categories; the next series still gets
      // a chance.
      if (!labels.empty()) {
        data.categories = std::move(labels);
        categories_set = true;
      }
    }
    if (chart.kind == model::ChartKind::Bubble || sd.kind == model::ChartKind::Bubble) {
      // Bubbles without a size reference are sized by the series' own values.
      sd.bubble_sizes = ms.bubble_sizes ? series_ref_numbers(wb, sheet, *ms.bubble_sizes) : sd.values;
    } else if (ms.bubble_sizes) {
      sd.bubble_sizes = series_ref_numbers(wb, sheet, *ms.bubble_sizes);
    }
    size_t trend_count = std::min(ms.trendlines.size(), kMaxTrendlines);
    for (size_t t = 0; t < trend_count; ++t) {
      const model::Trendline& mt = ms.trendlines[t];
      TrendlineData td;
      td.kind = mt.kind;
      td.name = mt.name;
      td.forward = mt.forward;
      td.backward = mt.backward;
      td.intercept = mt.intercept;
      td.display_equation = mt.display_equation;
      td.display_r_squared = mt.display_r_squared;
      // A width of zero or less keeps the default of TrendlineData.
      if (mt.width > 0) td.width = mt.width;
      td.dash = mt.dash.value_or(model::DashStyle::Solid);
      td.raw_color = mt.color;
      // Falls back to the series colour, so sd.color has to be set before this loop.
      td.color = resolve_model_color(mt.color, theme).value_or(sd.color);
      sd.trendlines.push_back(std::move(td));
    }
    // The top-left cell of the values sets the number format for the whole series; values that are
    // not a single reference leave the field at its default.
    if (auto ref = resolve_series_ref(wb.sheets, sheet, ms.values)) {
      const core::RangeRef& r = ref->second;
      sd.number_format = std::string(format_code_at(wb, *wb.sheets[ref->first], r.start.row, r.start.col));
    }
    sd.secondary = ms.secondary;
    sd.smooth = ms.smooth;
    data.series.push_back(std::move(sd));
  }
  size_t longest = 0;
  for (const SeriesData& s : data.series) longest = std::max(longest, s.values.size());
  // Without usable categories the points are numbered from 1 to the length of the longest series.
  if (!categories_set) {
    data.categories.reserve(longest);
    for (size_t k = 1; k <= longest; ++k) data.categories.push_back(std::to_string(k));
  }
  // One accent colour per point of the longest series, up to the cap; this cycle runs over points,
  // whereas the series colours above run over series.
  size_t palette = std::min(longest, kMaxPalette);
  for (size_t j = 0; j < palette; ++j) data.palette.push_back(accent_cycle_color(theme, j));
  return data;
}

}  // namespace chart
