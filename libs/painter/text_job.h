#pragma once

// A request to lay out one text: the text, its formatted spans and how its
// rows are wrapped, limited, aligned and rounded.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "painter/font_setup.h"
#include "painter/mesh.h"

namespace painter {

enum class AxisAlign : uint8_t { Start = 0, Center = 1, End = 2 };

struct WrapSettings {
  float width = std::numeric_limits<float>::infinity();
  size_t row_limit = std::numeric_limits<size_t>::max();
  bool break_in_words = false;
  std::optional<char32_t> elision_char = U'\u2026';
};

struct SpanFormat {
  FontKey font;
  float letter_spacing = 0;
  std::optional<float> row_height;
  PaintColor color = PaintColor::placeholder();
  PaintColor background;
  float background_margin = 1.0f;
  std::vector<VariationCoord> variations;
  bool italic = false;
  LineStyle underline;
  LineStyle strikethrough;
  AxisAlign vertical_align = AxisAlign::End;

  friend bool operator==(const SpanFormat& a, const SpanFormat& b);
};

struct TextSpan {
  float indent = 0;
  std::pair<size_t, size_t> bytes;  // [start, end) in the job's text
  SpanFormat format;
};

struct TextJob {
  std::string text;
  std::vector<TextSpan> spans;
  WrapSettings wrap;
  float first_row_height_min = 0;
  bool newline_starts_row = true;
  AxisAlign align = AxisAlign::Start;
  bool justified = false;
  bool snap_to_ui_grid = true;
  bool keep_trailing_spaces = false;
};

// Appends text; equally formatted text appended without indent extends the
// last span.
void text_job_add_span(TextJob& job, std::string_view text, float indent, SpanFormat format);
TextJob text_job_simple(std::string text, FontKey font, PaintColor color, float wrap_width);
// A 64-bit key over everything that decides the layout.
uint64_t text_job_key(const TextJob& job, float pixels_per_point);

}  // namespace painter
