#pragma once

// The display list a chart or sparkline is laid out into: device-independent
// shapes in chart units (origin top-left, y down), painted in list order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "formula/function_ref.h"

namespace chart {

// Straight (not premultiplied) alpha.
struct Rgba {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 255;
  static constexpr Rgba hex(uint32_t rgb) {
    return Rgba{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255};
  }
  friend constexpr bool operator==(Rgba, Rgba) = default;
};

struct Point {
  float x = 0;
  float y = 0;
  friend constexpr bool operator==(Point, Point) = default;
};

struct Stroke {
  Rgba color;
  float width = 1;
  friend constexpr bool operator==(Stroke, Stroke) = default;
};

struct RectPrim {
  std::optional<Stroke> stroke;
  float x = 0, y = 0, w = 0, h = 0;
  float corner_radius = 0;
  std::optional<Rgba> fill;
  friend bool operator==(const RectPrim&, const RectPrim&) = default;
};

struct PolylinePrim {
  std::vector<Point> points;
  Rgba color;
  float width = 1;
  bool dashed = false;
  friend bool operator==(const PolylinePrim&, const PolylinePrim&) = default;
};

struct PolygonPrim {
  std::vector<Point> points;
  std::optional<Stroke> stroke;
  Rgba fill;
  friend bool operator==(const PolygonPrim&, const PolygonPrim&) = default;
};

// Angles in radians, clockwise from 12 o'clock; inner_radius 0 is a slice.
struct WedgePrim {
  std::optional<Stroke> stroke;
  float cx = 0, cy = 0;
  float outer_radius = 0, inner_radius = 0;
  float start_angle = 0, end_angle = 0;
  Rgba fill;
  friend bool operator==(const WedgePrim&, const WedgePrim&) = default;
};

struct CirclePrim {
  std::optional<Stroke> stroke;
  float cx = 0, cy = 0, r = 0;
  std::optional<Rgba> fill;
  friend bool operator==(const CirclePrim&, const CirclePrim&) = default;
};

enum class HAlign : uint8_t { Left = 0, Center = 1, Right = 2 };
enum class VAlign : uint8_t { Top = 0, Middle = 1, Bottom = 2 };

// The texts of a chart that a person selects and edits on their own; every
// other text is None.
enum class ChartTextPart : uint8_t { None, Title, CategoryAxisTitle, ValueAxisTitle, SecondaryAxisTitle };

// The angle turns the text clockwise about its anchor.
struct TextPrim {
  std::string text;
  float x = 0, y = 0;
  float size = 9;
  Rgba color;
  float angle = 0;
  bool bold = false;
  HAlign h_align = HAlign::Left;
  VAlign v_align = VAlign::Top;
  ChartTextPart part = ChartTextPart::None;
  friend bool operator==(const TextPrim&, const TextPrim&) = default;
};

using ChartPrimitive = std::variant<RectPrim, PolylinePrim, PolygonPrim, WedgePrim, CirclePrim, TextPrim>;
using PrimitiveList = std::vector<ChartPrimitive>;

// Width of a text at a font size in chart units, measured with the painter's
// fonts. Results that are not finite or negative are read as 0.
using TextMeasure = formula::FunctionRef<float(std::string_view text, float size, bool bold)>;

}  // namespace chart
