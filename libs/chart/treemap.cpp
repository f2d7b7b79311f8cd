/*
 * Divides a rectangle into tiles sized by a series' values and draws them with names and, where
 * there is room, values. squarify sorts and scales the values, then packs them greedily into rows
 * along the shorter side of the space still free. layout_treemap_plot draws the tiles in that
 * order and uses the index carried by each to find its colour, category and number.
 */
#include "chart/treemap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "chart/axis.h"
#include "chart/plots.h"

namespace chart {
namespace {

constexpr size_t kMaxTiles = 5000;
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Item {
  size_t index;
  double value;
};

// Running figures of the current row, so each try costs O(1).
struct Row {
  size_t first = 0;  // into the sorted areas
  size_t count = 0;
  double sum = 0;
  double largest = 0;
  double smallest = kInf;
};

// The worst side ratio in a row of the given areas. A row is sum / short_side thick, so the
// extremes come from the largest and smallest area alone. Areas 6 and 6 on a side of 4 give max(6
// * 16 / 144, 144 / (16 * 6)) = 1.5, that is, tiles of 3 by 2.
double worst(double sum, double largest, double smallest, double short_side, size_t count) {
  if (count == 0 || !(short_side > 0) || !(sum > 0)) return kInf;
  double s2 = sum * sum, w2 = short_side * short_side;
  return std::max(largest * w2 / s2, s2 / (w2 * smallest));
}

}  // namespace

std::vector<TreemapTile> squarify(const std::vector<double>& values, Box region) {
  std::vector<Item> items;
  // The cap counts input positions, before values that are zero, negative or NaN are dropped.
  size_t n = std::min(values.size(), kMaxTiles);
  for (size_t i = 0; i < n; ++i)
    if (values[i] > 0) items.push_back({i, values[i]});
  // A stable sort keeps equal values in series order.
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return a.value > b.value; });
  double total = 0;
  for (const Item& it : items) total += it.value;
  double area = double(region.w) * double(region.h);
  std::vector<TreemapTile> tiles;
  if (!(area > 0) || !(total > 0) || !std::isfinite(total)) return tiles;
  std::vector<double> areas(items.size());
  for (size_t i = 0; i < items.size(); ++i) areas[i] = items[i].value * (area / total);

  Box rem = region;
  Row row;
  auto lay_row = [&] {
    if (!(row.sum > 0)) return;
    // A wide remainder gets a column at its left edge, a tall one a row at its top. With 6 by 4
    // left, areas 6 and 6 make a column 12 / 4 = 3 wide with two tiles 2 high. The 1e-6 floors
    // avoid dividing by zero once a side is used up.
    if (rem.w >= rem.h) {
      float c = float(row.sum / std::max(double(rem.h), 1e-6));
      float y = rem.y;
      for (size_t k = row.first; k < row.first + row.count; ++k) {
        float h = float(areas[k] / std::max(double(c), 1e-6));
        tiles.push_back({items[k].index, {rem.x, y, c, h}});
        y += h;
      }
      rem.x += c;
      rem.w = std::max(rem.w - c, 0.0f);
    } else {
      float r = float(row.sum / std::max(double(rem.w), 1e-6));
      float x = rem.x;
      for (size_t k = row.first; k < row.first + row.count; ++k) {
        float w = float(areas[k] / std::max(double(r), 1e-6));
        tiles.push_back({items[k].index, {x, rem.y, w, r}});
        x += w;
      }
      rem.y += r;
      rem.h = std::max(rem.h - r, 0.0f);
    }
  };
  for (size_t k = 0; k < items.size();) {
    double short_side = std::min(rem.w, rem.h);
    double a = areas[k];
    double with =
        worst(row.sum + a, std::max(row.largest, a), std::min(row.smallest, a), short_side, row.count + 1);
    double without = worst(row.sum, row.largest, row.smallest, short_side, row.count);
    // An item joins as long as the worst ratio does not grow; ties join too.
    if (with <= without) {
      if (row.count == 0) row.first = k;
      ++row.count;
      row.sum += a;
      row.largest = std::max(row.largest, a);
      row.smallest = std::min(row.smallest, a);
      ++k;
      continue;
    }
    if (row.count == 0) {
      // Nothing fits even alone (the rectangle is used up): place the item
      // in a row of its own so the layout always moves on.
      row = {k, 1, a, a, a};
      ++k;
    }
    // When a filled row is closed here, k has not moved, so the same item is tried again in the
    // new row.
    lay_row();
    row = Row{};
  }
  // The last row is still open when the items run out.
  if (row.count > 0) lay_row();
  return tiles;
}

void layout_treemap_plot(const PlotInput& in) {
  const ChartSeriesData& data = in.data;
  if (data.series.empty()) return;
  const SeriesData& s = data.series.front();
  const AxisFormat format = normalize_format_code(s.number_format, data.date1904);
  for (const TreemapTile& t : squarify(s.values, in.region)) {
    Rgba fill = point_color(data, t.index);
    const Box& b = t.box;
    in.out.push_back(RectPrim{Stroke{kWhite, 1.5f}, b.x, b.y, b.w, b.h, 0, fill});
    // A small tile keeps its rectangle but gets no text.
    if (!(b.w > 24 && b.h > 14.4f)) continue;
    Rgba text_color = contrast_text_color(fill);
    std::string name =
        t.index < data.categories.size() ? data.categories[t.index] : std::to_string(t.index + 1);
    push_chart_text(in.out, b.x + 4, b.y + 4, fit_chart_text(in.measure, name, 9, b.w - 8), 9, text_color,
                    HAlign::Left, VAlign::Top);
    if (b.h > 28.8f && in.chart.data_labels) {
      std::string value = format_tick_label(format, s.values[t.index], std::nullopt);
      push_chart_text(in.out, b.x + 4, b.y + 16.6f, fit_chart_text(in.measure, value, 9, b.w - 8), 9,
                      text_color, HAlign::Left, VAlign::Top);
    }
  }
}

}  // namespace chart
