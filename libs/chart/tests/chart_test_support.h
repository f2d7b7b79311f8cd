/*
 * Lets a test lay out a chart without real fonts and then examine the primitives it produced.
 * HalfEm supplies text widths, put and make_series supply the data, all_of and texts_of pick
 * primitives out of the result by type, and sound checks the geometry of the whole list. Nothing
 * here keeps state between calls.
 */
#pragma once

// Shared fixtures of the chart tests: a predictable text measure, workbook
// builders and views into a display list.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "chart/layout.h"
#include "chart/primitive.h"
#include "core/value.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace chart::testing {

// Every character (UTF-8 scalar) is half the font size wide.
struct HalfEm {
  float operator()(std::string_view text, float size, bool) const {
    // UTF-8 continuation bytes have the bit form 10xxxxxx, so skipping them counts characters
    // rather than bytes. A two-byte "é" at size 10 is one character and 5 wide.
    size_t chars = 0;
    for (char c : text)
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
    return float(chars) * size * 0.5f;
  }
};

inline void put(model::Workbook& wb, size_t sheet, uint32_t row, uint32_t col, core::Value v) {
  model::set_cell_value(model::make_sheet_mut(wb.sheets[sheet]), row, col, std::move(v));
}
// Shorthand for a number on the first sheet.
inline void put(model::Workbook& wb, uint32_t row, uint32_t col, double v) {
  put(wb, 0, row, col, core::Value::number(v));
}

// The pointers refer to elements of the list, so the list must outlive the result and must not be
// changed while they are in use.
template <typename T>
std::vector<const T*> all_of(const PrimitiveList& list) {
  std::vector<const T*> out;
  for (const ChartPrimitive& p : list)
    if (const T* t = std::get_if<T>(&p)) out.push_back(t);
  return out;
}

// The strings are copied, so unlike the result of all_of this one does not depend on the list
// afterwards.
inline std::vector<std::string> texts_of(const PrimitiveList& list) {
  std::vector<std::string> out;
  for (const TextPrim* t : all_of<TextPrim>(list)) out.push_back(t->text);
  return out;
}

inline SeriesData make_series(std::string name, std::vector<double> values,
                              Rgba color = Rgba::hex(0x156082)) {
  SeriesData s;
  s.name = std::move(name);
  s.values = std::move(values);
  s.color = color;
  return s;
}

// NaN is not equal even to itself, so look for it with std::isnan, not with a comparison.
inline constexpr double kMissing = NAN;
inline constexpr double kInf = std::numeric_limits<double>::infinity();

// Both ends count as inside and there is no tolerance: 480.0001 against a limit of 480 fails.
inline bool inside(float v, float hi) { return std::isfinite(v) && v >= 0 && v <= hi; }

// Every coordinate finite and in [0, W] x [0, H]; sizes finite and not negative.
inline ::testing::AssertionResult sound(const PrimitiveList& list, float W, float H) {
  // An empty list passes, since there is nothing to reject. A test that expects output must check
  // for that separately.
  auto point_ok = [&](float x, float y) { return inside(x, W) && inside(y, H); };
  size_t i = 0;
  for (const ChartPrimitive& p : list) {
    bool ok = std::visit(
        [&](const auto& q) -> bool {
          using T = std::decay_t<decltype(q)>;
          if constexpr (std::is_same_v<T, RectPrim>) {
            // Opposite corners cover the whole rectangle once width and height are positive. A bar
            // of zero height is rejected, so layouts have to give it some thickness.
            return point_ok(q.x, q.y) && point_ok(q.x + q.w, q.y + q.h) && q.w > 0 && q.h > 0 &&
                   std::isfinite(q.corner_radius) && (!q.stroke || std::isfinite(q.stroke->width));
          } else if constexpr (std::is_same_v<T, PolylinePrim>) {
            if (q.points.size() < 2 || !std::isfinite(q.width)) return false;
            for (Point pt : q.points)
              if (!point_ok(pt.x, pt.y)) return false;
            return true;
          } else if constexpr (std::is_same_v<T, PolygonPrim>) {
            if (q.points.size() < 3) return false;
            for (Point pt : q.points)
              if (!point_ok(pt.x, pt.y)) return false;
            return true;
          } else if constexpr (std::is_same_v<T, WedgePrim>) {
            // The square around the full circle is tested, whatever part of it the wedge sweeps. A
            // thin slice fails if its complete circle would leave the box.
            return point_ok(q.cx - q.outer_radius, q.cy - q.outer_radius) &&
                   point_ok(q.cx + q.outer_radius, q.cy + q.outer_radius) && std::isfinite(q.start_angle) &&
                   std::isfinite(q.end_angle) && q.inner_radius >= 0 && q.inner_radius <= q.outer_radius;
          } else if constexpr (std::is_same_v<T, CirclePrim>) {
            return point_ok(q.cx - q.r, q.cy - q.r) && point_ok(q.cx + q.r, q.cy + q.r) && q.r > 0;
          } else {
            // Every remaining primitive type ends up here and must have these text fields, or the
            // visit does not compile. Only the anchor point is checked, not how far the text
            // reaches.
            return !q.text.empty() && point_ok(q.x, q.y) && std::isfinite(q.size) && std::isfinite(q.angle);
          }
        },
        p);
    if (!ok)
      return ::testing::AssertionFailure() << "primitive " << i << " of kind " << p.index() << " is unsound";
    ++i;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace chart::testing
