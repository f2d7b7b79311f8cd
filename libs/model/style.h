#pragma once

// A cell's look as one value: font, fill, six border lines, alignment, number
// format and protection. Styles have no identity; the workbook keeps each
// distinct one once in its StyleTable and cells refer to it by index.

#include <cstdint>
#include <string>

#include "core/shared_text.h"
#include "model/color.h"

namespace model {

enum class Underline : uint8_t { None, Single, Double, SingleAccounting, DoubleAccounting };
enum class VertAlign : uint8_t { Baseline, Superscript, Subscript };

struct Font {
  std::string name = "Calibri";
  float size = 11.0f;  // points
  bool bold = false;
  bool italic = false;
  Underline underline = Underline::None;
  bool strike = false;
  Color color;
  VertAlign vert = VertAlign::Baseline;

  friend bool operator==(const Font&, const Font&) = default;
};

enum class PatternType : uint8_t {
  None,
  Solid,
  Gray50,
  Gray75,
  Gray25,
  Gray125,
  Gray0625,
  DarkHorizontal,
  DarkVertical,
  DarkDown,
  DarkUp,
  DarkGrid,
  DarkTrellis,
  LightHorizontal,
  LightVertical,
  LightDown,
  LightUp,
  LightGrid,
  LightTrellis,
};

struct Fill {
  PatternType pattern = PatternType::None;
  Color fg;
  Color bg;

  friend bool operator==(const Fill&, const Fill&) = default;
};

enum class BorderStyle : uint8_t {
  None,
  Thin,
  Medium,
  Thick,
  Dashed,
  Dotted,
  Double,
  Hair,
  MediumDashed,
  DashDot,
  MediumDashDot,
  DashDotDot,
  MediumDashDotDot,
  SlantDashDot,
};

struct BorderLine {
  BorderStyle style = BorderStyle::None;
  Color color;

  friend bool operator==(const BorderLine&, const BorderLine&) = default;
};

// Every side is always present; a side without a line has style None.
struct Borders {
  BorderLine left;
  BorderLine right;
  BorderLine top;
  BorderLine bottom;
  BorderLine diag_down;
  BorderLine diag_up;

  friend bool operator==(const Borders&, const Borders&) = default;
};

enum class HAlign : uint8_t { General, Left, Center, Right, Fill, Justify, CenterAcross, Distributed };
enum class VAlign : uint8_t { Top, Center, Bottom, Justify, Distributed };

struct Alignment {
  HAlign h = HAlign::General;
  VAlign v = VAlign::Bottom;
  bool wrap = false;
  bool shrink = false;  // shrink to fit
  uint8_t indent = 0;
  int16_t rotation = 0;

  friend bool operator==(const Alignment&, const Alignment&) = default;
};

struct Protection {
  bool locked = true;
  bool hidden = false;

  friend bool operator==(const Protection&, const Protection&) = default;
};

// The shared text "General"; one allocation for the whole process.
const core::SharedText& general_format_code();

struct Style {
  Font font;
  Fill fill;
  Borders borders;
  Alignment align;
  core::SharedText num_fmt = general_format_code();  // number-format code, shared by reference
  Protection protection;

  // Field by field: texts by content, floats by value (a NaN size equals
  // nothing), colours by kind and value.
  friend bool operator==(const Style&, const Style&) = default;
};

Style style_default();

bool style_eq(const Style& a, const Style& b);
// Consistent with style_eq: equal styles hash equally.
uint64_t style_hash(const Style& style);

}  // namespace model
