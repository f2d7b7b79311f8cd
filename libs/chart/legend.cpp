/*
 * Turns a chart and its collected series data into legend entries, then packs those entries along
 * one side of a free box and draws them. legend_entries settles texts, colours and key shapes;
 * layout_legend measures the texts, draws through draw_entry and returns the box that is left for
 * the next layout step. Measuring and drawing both add key_width to the text, so a change to a
 * key's drawn size has to be matched there. Entries beyond the room available are left out without
 * any mark.
 */
#include "chart/legend.h"

#include <algorithm>
#include <cmath>

#include "chart/trend.h"

namespace chart {
namespace {

constexpr float kLegendText = 9;
constexpr float kRowPitch = 14.4f;
constexpr float kEntryGap = 11.7f;
constexpr size_t kMaxPointEntries = 20'000;
constexpr Rgba kIncrease = Rgba::hex(0x3E9B5F);
constexpr Rgba kDecrease = Rgba::hex(0xD64F45);

// Distance from the key's left edge to the start of its text: the drawn key plus a gap of 4. A
// square is 7.2 wide, giving 11.2; a line is 14.4 wide, giving 18.4, and a lone marker is centred
// in that same width.
float key_width(LegendKey key) { return key == LegendKey::Square ? 11.2f : 18.4f; }

LegendKey key_for_kind(model::ChartKind kind) {
  using K = model::ChartKind;
  switch (kind) {
    case K::Line:
    case K::LineStacked:
    case K::ScatterLines:
    case K::Radar:
      return LegendKey::Line;
    case K::LineMarkers:
      return LegendKey::LineMarker;
    case K::Scatter:
    case K::Bubble:
      return LegendKey::Marker;
    default:
      return LegendKey::Square;
  }
}

// y is the vertical centre of the row, and text_room is the width for the text alone, without the
// key.
void draw_entry(PrimitiveList& out, const LegendEntry& e, float x, float y, float text_room,
                TextMeasure measure) {
  legend_key(out, e.key, x, y, e.color);
  std::string text = fit_chart_text(measure, e.text, kLegendText, text_room);
  push_chart_text(out, x + key_width(e.key), y, text, kLegendText, kLabelGray, HAlign::Left, VAlign::Middle);
}

}  // namespace

// Pie-like kinds list the points of the first series, a waterfall lists three fixed roles, and the
// remaining kinds with a legend list one entry per series followed by trendlines.
std::vector<LegendEntry> legend_entries(const model::Chart& chart, const ChartSeriesData& data) {
  using K = model::ChartKind;
  std::vector<LegendEntry> entries;
  if (chart.legend == model::LegendPos::None) return entries;
  switch (chart.kind) {
    case K::Pie:
    case K::Doughnut:
    case K::Treemap:
    case K::Sunburst: {
      if (data.series.empty()) return entries;
      size_t n = std::min(data.series.front().values.size(), kMaxPointEntries);
      entries.reserve(n);
      for (size_t i = 0; i < n; ++i) {
        // A point without a category shows its 1-based position: with two categories and three
        // values the third entry reads "3".
        std::string label = i < data.categories.size() ? data.categories[i] : std::to_string(i + 1);
        entries.push_back({std::move(label), point_color(data, i), LegendKey::Square});
      }
      return entries;
    }
    // With no entries, layout_legend gives the free box back unchanged, so these kinds lose no
    // room.
    case K::Histogram:
    case K::Funnel:
    case K::Stock:
      return entries;
    case K::Waterfall:
      if (data.series.empty()) return entries;
      entries.push_back({"Increase", kIncrease, LegendKey::Square});
      entries.push_back({"Decrease", kDecrease, LegendKey::Square});
      entries.push_back({"Total", data.series.front().color, LegendKey::Square});
      return entries;
    default:
      break;
  }
  size_t n = std::min(data.series.size(), kMaxSeries);
  bool combo = chart.kind == K::Combo;
  for (size_t i = 0; i < n; ++i) {
    const SeriesData& s = data.series[i];
    // Only a combo chart takes the key from the series' own kind; elsewhere the chart's kind
    // decides for all series alike.
    entries.push_back({s.name, s.color, key_for_kind(combo ? s.kind : chart.kind)});
  }
  if (!draws_trendlines(chart.kind) && !combo) return entries;
  // Trendlines go in a second pass, so they follow all the series and entry i still belongs to
  // series i.
  for (size_t i = 0; i < n; ++i) {
    const SeriesData& s = data.series[i];
    if (combo && !draws_trendlines(s.kind)) continue;
    size_t t_count = std::min(s.trendlines.size(), kMaxTrendlines);
    for (size_t t = 0; t < t_count; ++t) {
      const TrendlineData& td = s.trendlines[t];
      entries.push_back(
          {td.name ? *td.name : trendline_default_name(td.kind, s.name), td.color, LegendKey::Line});
    }
  }
  return entries;
}

void legend_key(PrimitiveList& out, LegendKey key, float x, float y, Rgba color) {
  switch (key) {
    case LegendKey::Square:
      out.push_back(RectPrim{std::nullopt, x, y - 3.6f, 7.2f, 7.2f, 0, color});
      return;
    case LegendKey::Line:
    case LegendKey::LineMarker:
      out.push_back(PolylinePrim{{{x, y}, {x + 14.4f, y}}, color, 2, false});
      // The dot sits at 7.2, the middle of the 14.4 line.
      if (key == LegendKey::LineMarker) out.push_back(CirclePrim{std::nullopt, x + 7.2f, y, 2.52f, color});
      return;
    case LegendKey::Marker:
      out.push_back(CirclePrim{std::nullopt, x + 7.2f, y, 2.88f, color});
      return;
  }
}

Box layout_legend(PrimitiveList& out, const std::vector<LegendEntry>& entries, model::LegendPos pos, Box free,
                  TextMeasure measure) {
  if (entries.empty() || pos == model::LegendPos::None) return free;
  if (pos == model::LegendPos::Top || pos == model::LegendPos::Bottom) {
    // Rows may use about 30% of the height, but one is allowed even if it takes more. A height of
    // 200 gives 60 / 14.4 = 4.17, so 4 rows.
    size_t max_rows = std::max<size_t>(size_t(std::floor(free.h * 0.3f / kRowPitch)), 1);
    struct Row {
      // Half-open range of entry indices; width includes the gaps between entries but none at the
      // ends.
      size_t first, last;
      float width;
    };
    std::vector<Row> rows;
    std::vector<float> widths(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      // Capping at the box width lets an overlong entry still take a row of its own, with its text
      // fitted when drawn.
      float w =
          std::min(measure_text(measure, entries[i].text, kLegendText) + key_width(entries[i].key), free.w);
      widths[i] = w;
      // Greedy packing: in a width of 100, entries of 40, 40 and 30 give 40 + 11.7 + 40 = 91.7 for
      // the first row, and the third starts a new one.
      if (!rows.empty() && rows.back().width + kEntryGap + w <= free.w) {
        rows.back().last = i + 1;
        rows.back().width += kEntryGap + w;
        continue;
      }
      if (rows.size() >= max_rows) break;
      rows.push_back({i, i + 1, w});
    }
    float block = float(rows.size()) * kRowPitch;
    float top = pos == model::LegendPos::Top ? free.y : free.y + free.h - block;
    for (size_t r = 0; r < rows.size(); ++r) {
      float x = free.x + std::max(free.w - rows[r].width, 0.0f) / 2;
      // 7.2 is half the row pitch, which puts y at the centre of the row.
      float y = top + float(r) * kRowPitch + 7.2f;
      for (size_t i = rows[r].first; i < rows[r].last; ++i) {
        float kw = key_width(entries[i].key);
        // The half unit of slack absorbs float rounding from adding and then subtracting the key
        // width, which could otherwise make a text too wide for its own measured room.
        draw_entry(out, entries[i], x, y, std::max(widths[i] - kw, 0.0f) + 0.5f, measure);
        x += widths[i] + kEntryGap;
      }
    }
    float band = block + 4;
    if (pos == model::LegendPos::Top) free.y += band;
    free.h -= band;
    return free;
  }
  float column = 0;
  for (const LegendEntry& e : entries)
    column = std::max(column, measure_text(measure, e.text, kLegendText) + key_width(e.key));
  column = std::min(column, 0.35f * free.w);
  // The quotient is raised to 0 before the cast because converting a negative float to size_t is
  // undefined. A height of 100 gives 6 rows, so 10 entries lose their last 4.
  size_t rows =
      std::min(std::max<size_t>(size_t(std::max(std::floor(free.h / kRowPitch), 0.0f)), 1), entries.size());
  float edge = pos == model::LegendPos::Left ? free.x : free.x + free.w - column;
  // Centres the column vertically; when a single row is taller than the box, it starts at the top
  // instead of above it.
  float first = free.y + std::max(free.h - float(rows) * kRowPitch, 0.0f) / 2 + 7.2f;
  for (size_t i = 0; i < rows; ++i) {
    float kw = key_width(entries[i].key);
    draw_entry(out, entries[i], edge, first + float(i) * kRowPitch, std::max(column - kw, 0.0f) + 0.5f,
               measure);
  }
  // A left legend also moves the origin; on either side the width shrinks by the column and a gap
  // of 8.
  if (pos == model::LegendPos::Left) free.x += column + 8;
  free.w -= column + 8;
  return free;
}

}  // namespace chart
